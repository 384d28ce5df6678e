// clavora-cloud: the local stand-in of the outside services as a standalone server. Prints the
// address and the key once it accepts connections and runs until SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <iostream>
#include <pthread.h>
#include <string>
#include <vector>

#include "localcloud/CloudServer.h"
#include "localcloud/CommandLine.h"
#include "localcloud/RandomKey.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    localcloud::CommandLine::ParseResult parsed = localcloud::CommandLine::Parse(args);
    if (!parsed.commandLine) {
        std::cerr << "clavora-cloud: " << parsed.error << "\n" << localcloud::CommandLine::Usage();
        return 2;
    }
    localcloud::CommandLine& line = *parsed.commandLine;
    if (line.help) {
        std::cout << localcloud::CommandLine::Usage();
        return 0;
    }
    if (line.options.apiKey.empty()) {
        const std::optional<std::string> key = localcloud::RandomKey::Hex();
        if (!key) {
            std::cerr << "clavora-cloud: cannot read /dev/urandom for a key\n";
            return 1;
        }
        line.options.apiKey = *key;
    }
    if (line.logRequests) {
        line.options.requestLog = [](const std::string& entry) { std::cerr << entry << std::endl; };
    }

    // The signals are taken by sigwait below; blocking them first keeps them away from the
    // server's threads, which inherit this mask. A shell starts background jobs with SIGINT
    // ignored, and an ignored signal never reaches sigwait, so the default action comes back
    // first. A client that goes away must not kill us (SIGPIPE).
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    localcloud::CloudServer server(line.options);
    const localcloud::CloudServer::StartResult started = server.Start();
    if (!started.ok) {
        std::cerr << "clavora-cloud: " << started.error << "\n";
        return 1;
    }
    std::cout << "listening on " << server.BaseUrl() << "\n" << line.options.apiKey << std::endl;

    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.Stop();
    return 0;
}
