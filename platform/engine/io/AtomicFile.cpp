/*
 * Writes content through an OutputFile in three steps: open, write, commit. The byte vector and
 * text overloads forward to the pointer and size one, while the stream overload puts
 * OutputFileBuffer between the caller's stream and the file. An error comes back as the
 * OutputFile's own message.
 */
#include "engine/io/AtomicFile.h"

#include <array>
#include <ostream>
#include <streambuf>

#include "engine/io/OutputFile.h"

namespace engine {
namespace {

// A stream buffer that hands what is written to an OutputFile in large chunks.
class OutputFileBuffer : public std::streambuf {
  public:
    explicit OutputFileBuffer(OutputFile& file) : file_(file) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }
    int sync() override { return Flush() ? 0 : -1; }
    // Runs when the buffer is full, for instance on the 65,537th character put one at a time.
    // Flush empties the buffer first, which makes room for `c`; an eof argument asks for the flush
    // alone.
    int_type overflow(int_type c) override {
        if (!Flush()) return traits_type::eof();
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
        return c;
    }

  private:
    bool Flush() {
        // Count before setp, which moves pptr back to the start. The buffer is reset even if the
        // write fails, so those bytes are not tried again.
        const auto n = static_cast<size_t>(pptr() - pbase());
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        return n == 0 || file_.Write(buffer_.data(), n);
    }
    OutputFile& file_;
    std::array<char, 1 << 16> buffer_{};
};

}  // namespace

std::string AtomicFile::Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    return Write(path, bytes.data(), bytes.size());
}

std::string AtomicFile::Write(const std::filesystem::path& path, std::string_view text) {
    return Write(path, text.data(), text.size());
}

std::string AtomicFile::Write(const std::filesystem::path& path, const void* data, size_t size) {
    OutputFile file;
    if (!file.Open(path)) return file.Error();
    file.Write(data, size);
    if (!file.Commit()) return file.Error();
    return {};
}

std::string AtomicFile::Write(const std::filesystem::path& path, const std::function<void(std::ostream&)>& fill) {
    OutputFile file;
    if (!file.Open(path)) return file.Error();
    {
        OutputFileBuffer buffer(file);
        std::ostream out(&buffer);
        fill(out);
        // A stream buffer's destructor does not flush, so without this the last partial chunk
        // would be missing at Commit. If `fill` throws, Commit is never reached.
        out.flush();
    }
    if (!file.Commit()) return file.Error();
    return {};
}

}  // namespace engine
