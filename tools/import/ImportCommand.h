#pragma once
// The clavora-import command: reads a MIDI file, writes the song document (and the catalogue
// entry when asked), reports to `err`. Exit status: 0 done, 1 bad arguments or an output that
// could not be written, 2 a MIDI file that cannot be read or has no notes to play.
#include <iosfwd>
#include <string>
#include <vector>

namespace songimport {

class ImportCommand {
public:
    static constexpr int kOk = 0;
    static constexpr int kUsage = 1;
    static constexpr int kBadInput = 2;
    // Larger files are no piano song; refusing them keeps a stray path from filling memory.
    static constexpr size_t kMaxFileBytes = 16u * 1024u * 1024u;

    // Arguments after the program name.
    [[nodiscard]] static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

}  // namespace songimport
