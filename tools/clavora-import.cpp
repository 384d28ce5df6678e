// clavora-import: converts a Standard MIDI File into a Clavora song document.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "tools/import/ImportCommand.h"

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);  // a reader that goes away is a write error, not the end
    std::vector<std::string> args(argv + 1, argv + argc);
    return songimport::ImportCommand::Run(args, std::cout, std::cerr);
}
