/*
 * Keeps clips as files in one directory, going through WavFile for both directions. Load compares
 * the decoded clip with the shape the caller expects before sharing it as an immutable object, and
 * Store creates the directory on demand.
 */
#include "engine/audio/SampleCache.h"

#include <cstdio>

namespace engine {

std::string SampleCache::Digest(std::string_view description) {
    uint64_t hash = 1469598103934665603ull;  // FNV-1a, 64 bit
    for (unsigned char c : description) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char text[17];
    // Zero padding keeps the text at 16 digits; the 17th byte holds the terminator.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::filesystem::path SampleCache::PathOf(std::string_view name) const {
    return dir_ / (std::string(name) + ".wav");
}

AudioClipPtr SampleCache::Load(std::string_view name, int sampleRate, int channels, size_t frames,
                               std::string& problem) const {
    problem.clear();
    if (dir_.empty()) return nullptr;
    const std::filesystem::path path = PathOf(name);
    std::error_code ec;
    // Problem is still empty here, which lets a caller tell a plain miss from a damaged entry.
    if (!std::filesystem::exists(path, ec)) return nullptr;
    WavReadResult read = WavFile::Read(path);
    if (!read.Ok()) {
        problem = read.error;
        return nullptr;
    }
    const AudioClip& clip = read.clip;
    if (clip.sampleRate != sampleRate || clip.channels != channels || clip.Frames() != frames) {
        problem = path.string() + ": expected " + std::to_string(frames) + " frames of " +
                  std::to_string(channels) + " channel(s) at " + std::to_string(sampleRate) +
                  " Hz, found " + std::to_string(clip.Frames()) + " of " +
                  std::to_string(clip.channels) + " at " + std::to_string(clip.sampleRate) + " Hz";
        return nullptr;
    }
    read.clip.name = std::string(name);
    return std::make_shared<const AudioClip>(std::move(read.clip));
}

WavWriteResult SampleCache::Store(const AudioClip& clip) const {
    // A disabled cache reports success, since the result carries no error text.
    if (dir_.empty()) return {};
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    if (ec) return {"cannot create " + dir_.string() + ": " + ec.message()};
    // Float samples come back bit for bit, so a cached clip matches the rendered one.
    return WavFile::Write(PathOf(clip.name), clip, WavSampleFormat::Float32);
}

}  // namespace engine
