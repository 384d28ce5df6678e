/*
 * Gives the device a lasting random id held in one small file. Get returns the stored id when it
 * is valid; otherwise it generates one and passes it to Store, which writes a temporary file and
 * then publishes it under the final name, so readers do not see a half-written id. When several
 * processes start for the first time together, the first to publish wins and the others adopt its
 * id. A storage failure costs only persistence, since the caller still gets a usable id.
 */
#include "sdk/device/DeviceIdentity.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

#include "engine/log/Log.h"

namespace sdk {
namespace {

constexpr const char* kFileName = "device-id";
constexpr std::size_t kIdLength = 36;
constexpr std::size_t kMaxFileSize = 4096;  // anything larger is not an id; do not read it

// Collects 16 random bytes, carrying on after short or interrupted reads. If getrandom fails
// otherwise, the fallback refills the whole array, not just the rest.
std::array<std::uint8_t, 16> RandomBytes() {
    std::array<std::uint8_t, 16> bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        ssize_t n = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (n > 0) {
            filled += static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EINTR) {
            break;  // no getrandom (very old kernel): use std::random_device below
        }
    }
    if (filled < bytes.size()) {
        std::random_device device;
        for (auto& b : bytes) b = static_cast<std::uint8_t>(device() & 0xff);
    }
    return bytes;
}

// Reads a regular file; false when it is absent, not a regular file or unreadable.
bool ReadSmallFile(const std::filesystem::path& file, std::string& text) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    auto size = std::filesystem::file_size(file, ec);
    if (ec) return false;
    if (size > kMaxFileSize) {
        // 4097 zero characters cannot pass IsValid, so Get sees a file that exists but is invalid
        // and replaces it.
        text.assign(kMaxFileSize + 1, '\0');  // too large: reported as invalid content
        return true;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

// WriteTemp ends the id with a newline, which has to go before the length check in IsValid.
// Leading blanks are kept and make the id invalid.
std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' ||
                             text.back() == '\t'))
        text.pop_back();
    return text;
}

// Flushing a file does not make its directory entry durable, so the directory is flushed as well.
// This is best effort: a failure here is ignored.
void SyncDirectory(const std::filesystem::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Writes the id to a new file `temp` and flushes it to disk.
bool WriteTemp(const std::filesystem::path& temp, const std::string& id, std::string& error) {
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::generic_category().message(errno);
        return false;
    }
    std::string line = id + "\n";
    const char* data = line.data();
    std::size_t left = line.size();
    bool ok = true;
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    // errno is read before close and remove, which could change it.
    if (!ok) error = std::generic_category().message(errno);
    ::close(fd);
    if (!ok) {
        std::error_code ec;
        std::filesystem::remove(temp, ec);
    }
    return ok;
}

// Publishes `id` as the device id. With `replace` false an id another process stored in the
// meantime wins, and is returned through `id`.
bool Store(const std::filesystem::path& dir, std::string& id, bool replace, std::string& error) {
    std::filesystem::path target = dir / kFileName;
    // The temporary file sits in the target's directory because link and rename do not work across
    // file systems. Process id and eight random hex digits keep concurrent writers apart.
    std::filesystem::path temp =
        dir / (std::string(kFileName) + ".tmp-" + std::to_string(::getpid()) + "-" +
               DeviceIdentity::Generate().substr(0, 8));
    if (!WriteTemp(temp, id, error)) return false;
    std::error_code ec;
    if (!replace) {
        // link() fails if the target exists, so a concurrent first run cannot overwrite an id.
        if (::link(temp.c_str(), target.c_str()) == 0) {
            std::filesystem::remove(temp, ec);
            SyncDirectory(dir);
            return true;
        }
        int linkError = errno;
        if (linkError == EEXIST) {
            std::filesystem::remove(temp, ec);
            std::string text;
            if (ReadSmallFile(target, text) && DeviceIdentity::IsValid(Trimmed(text))) {
                id = Trimmed(text);
                return true;
            }
        }
        // Hard links unsupported, or the winner's file is unusable: fall through to rename.
        if (linkError == EEXIST && !WriteTemp(temp, id, error)) return false;
    }
    // rename replaces an existing file in one step. If link failed for a reason other than EEXIST,
    // the first temporary file is still there; after EEXIST it had to be written again.
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        error = ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    SyncDirectory(dir);
    return true;
}

}  // namespace

std::string DeviceIdentity::Generate() {
    std::array<std::uint8_t, 16> b = RandomBytes();
    // The high four bits become 0100 and the low four stay random: 0xff turns into 0x4f, so the
    // text has '4' at index 14.
    b[6] = static_cast<std::uint8_t>((b[6] & 0x0f) | 0x40);  // version 4
    // The top two bits become 10: 0xff turns into 0xbf, which limits the digit at index 19 to 8,
    // 9, a or b.
    b[8] = static_cast<std::uint8_t>((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    id.reserve(kIdLength);
    for (std::size_t i = 0; i < b.size(); ++i) {
        // Dashes go before bytes 4, 6, 8 and 10, at text positions 8, 13, 18 and 23; 32 digits and
        // 4 dashes give the 36 characters.
        if (i == 4 || i == 6 || i == 8 || i == 10) id += '-';
        id += kHex[b[i] >> 4];
        id += kHex[b[i] & 0x0f];
    }
    return id;
}

bool DeviceIdentity::IsValid(std::string_view id) {
    if (id.size() != kIdLength) return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        char c = id[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    char variant = id[19];
    return id[14] == '4' && (variant == '8' || variant == '9' || variant == 'a' || variant == 'b');
}

std::string DeviceIdentity::Get(const std::filesystem::path& dataDir) {
    std::filesystem::path file = dataDir / kFileName;
    std::string text;
    bool exists = ReadSmallFile(file, text);
    if (exists) {
        std::string id = Trimmed(text);
        if (IsValid(id)) return id;
    }

    std::string id = Generate();
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    std::string error = ec ? ec.message() : "";
    // A missing file is published without replacing, an invalid one with replacing. Store may
    // change id to one that another process stored first.
    bool stored = !ec && Store(dataDir, id, exists, error);
    if (exists && stored)
        engine::Log::Warning("device id file " + file.string() +
                             " held an invalid id; replaced it with a new one");
    if (!stored)
        engine::Log::Warning("cannot store device id in " + file.string() + ": " + error +
                             "; using a temporary id for this run");
    return id;
}

}  // namespace sdk
