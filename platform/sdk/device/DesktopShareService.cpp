/*
 * Exports a shared picture and its caption as two files in one folder. Share checks the file name
 * first, then loads the whole picture into memory, and only then touches the target folder, so a
 * refused name or unreadable source leaves nothing behind there. The picture is written before the
 * text, and the text is skipped when the picture fails. Each step reports through the same error
 * string, which stays empty on success.
 */
#include "sdk/device/DesktopShareService.h"

#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "engine/io/AtomicFile.h"
#include "engine/log/Log.h"
#include "engine/settings/DataDirectory.h"

namespace sdk {
namespace {

// One line of the text file: line breaks and other control characters become spaces.
std::string Line(const char* label, const std::string& value) {
    std::string out = std::string(label) + ": ";
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
    // count as a control character. As unsigned it passes, so accented text survives.
    for (char c : value) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? ' ' : c;
    return out + "\n";
}

// The picture's bytes; false (with the reason) when it is missing, not a file or too large.
bool ReadPicture(const std::filesystem::path& file, std::vector<uint8_t>& bytes,
                 std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "no picture at " + file.string();
        return false;
    }
    const auto size = std::filesystem::file_size(file, ec);
    // The size is checked before any byte is read, which bounds the memory used; a file of exactly
    // the limit passes.
    if (ec || size > DesktopShareService::kMaxPictureBytes) {
        error = "picture " + file.string() + " is unreadable or too large";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        error = "cannot read " + file.string();
        return false;
    }
    return true;
}

}  // namespace

std::filesystem::path DesktopShareService::Folder() const {
    return folder_.empty() ? engine::DataDirectory::Path() / "shared" : folder_;
}

bool DesktopShareService::IsPlainPictureName(const std::string& name) {
    constexpr std::string_view kSuffix = ".png";
    // The name must be longer than the suffix, so ".png" alone fails while "a.png" passes; the
    // leading dot rule also excludes hidden files.
    if (name.size() <= kSuffix.size() || name.size() > 128 || name.front() == '.') return false;
    if (name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0) return false;
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        if (!plain) return false;
    }
    return true;
}

ShareResult DesktopShareService::Share(const ShareRequest& request) {
    ShareResult result;
    const std::string name = request.file.filename().string();
    std::vector<uint8_t> picture;
    if (!IsPlainPictureName(name)) {
        result.error =
            "refused to share a picture named \"" + name + "\" (a plain .png name is needed)";
    } else if (ReadPicture(request.file, picture, result.error)) {
        const std::filesystem::path folder = Folder();
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        const std::string text = Line("title", request.title) + Line("subject", request.subject) +
                                 Line("text", request.text) + Line("link", request.url);
        // Both paths are filled in before writing, so they may be set in a failed result too;
        // check Ok() first.
        result.imageFile = folder / name;
        result.textFile = folder / kTextFileName;
        result.error = engine::AtomicFile::Write(result.imageFile, picture);
        if (result.Ok())
            result.error = engine::AtomicFile::Write(
                result.textFile, std::vector<uint8_t>(text.begin(), text.end()));
    }
    if (result.Ok())
        engine::Log::Info("Shared " + result.imageFile.string() + " with its text in " +
                          result.textFile.string());
    else
        engine::Log::Warning("Share failed: " + result.error);
    return result;
}

}  // namespace sdk
