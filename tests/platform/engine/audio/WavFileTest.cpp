/*
 * Exercises WAV coding in memory through Encode and Decode, on disk through Write and Read, and as
 * a stream through WavFileOutput fed by a mixer. Small helpers assemble or patch raw bytes, so
 * that a test can build a file by hand or spoil one header field of a good one. The patches use
 * fixed offsets and therefore depend on Encode writing a 44-byte header directly followed by the
 * samples.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>

#include "AudioTestSignals.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/WavFile.h"
#include "engine/audio/WavFileOutput.h"
#include "support/TempDir.h"

namespace {

using engine::AudioClip;
using engine::WavFile;
using engine::WavSampleFormat;

// Joins the parts without their terminators. strlen ends a part at its first zero byte, so a part
// cannot carry binary zeros.
std::vector<uint8_t> Bytes(std::initializer_list<const char*> parts) {
    std::vector<uint8_t> out;
    for (const char* p : parts) out.insert(out.end(), p, p + std::strlen(p));
    return out;
}

// Overwrites two bytes in little-endian order, as WAV files store numbers. The vector must already
// reach past at + 1, since nothing here grows it.
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    // Lowest byte first: 44100 is 0xAC44 and becomes 44 AC 00 00.
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    // Binary mode keeps the bytes from being translated as text.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

AudioClip TestClip(int channels, int sampleRate) {
    // The channel number shifts the phase, so swapped or mixed-up channels would not compare
    // equal, and the factor 0.9 keeps samples clear of clamping.
    return *audio_test::MakeClip(sampleRate, channels, 1000, [](size_t i, int c) {
        return static_cast<float>(0.9 * std::sin(0.05 * i + c));
    });
}

TEST(WavFileTest, RoundTripsEveryFormatAndChannelCount) {
    testing_support::TempDir dir;
    for (auto format : {WavSampleFormat::Pcm16, WavSampleFormat::Float32}) {
        for (int channels : {1, 2}) {
            for (int rate : {22050, 48000}) {
                SCOPED_TRACE(testing::Message()
                             << (format == WavSampleFormat::Pcm16 ? "pcm16 " : "float ") << channels
                             << " ch " << rate << " Hz");
                const AudioClip clip = TestClip(channels, rate);
                const auto path = dir / "round trip.wav";
                ASSERT_TRUE(WavFile::Write(path, clip, format).Ok());
                const auto read = WavFile::Read(path);
                ASSERT_TRUE(read.Ok()) << read.error;
                // The clip takes its name from the file name without the extension.
                EXPECT_EQ(read.clip.name, "round trip");
                EXPECT_EQ(read.clip.sampleRate, rate);
                EXPECT_EQ(read.clip.channels, channels);
                ASSERT_EQ(read.clip.samples.size(), clip.samples.size());
                // Rounding to 16 bits is off by at most half a step of 1/32767, plus a little for
                // float arithmetic; float samples must come back unchanged.
                const float tolerance =
                    format == WavSampleFormat::Float32 ? 0.0f : 0.5f / 32767 + 1e-7f;
                for (size_t i = 0; i < clip.samples.size(); ++i)
                    ASSERT_NEAR(read.clip.samples[i], clip.samples[i], tolerance) << i;
            }
        }
    }
}

TEST(WavFileTest, Pcm16ClampsOutOfRangeSamples) {
    AudioClip clip{"loud", 48000, 1, {1.5f, -3.0f, 0.5f, std::nanf("")}};
    const auto read = WavFile::Decode(WavFile::Encode(clip, WavSampleFormat::Pcm16));
    ASSERT_TRUE(read.Ok()) << read.error;
    EXPECT_EQ(read.clip.samples[0], 1.0f);
    EXPECT_EQ(read.clip.samples[1], -1.0f);
    // 0.5 falls between two 16-bit steps (16383.5 of 32767), so it cannot come back exactly,
    // unlike the clamped ends. NaN has no 16-bit form and is stored as 0.
    EXPECT_NEAR(read.clip.samples[2], 0.5f, 1e-4);
    EXPECT_EQ(read.clip.samples[3], 0.0f);
}

// Appends a RIFF chunk, padded to an even size.
void Chunk(std::vector<uint8_t>& b, const char* tag, const std::vector<uint8_t>& body) {
    b.insert(b.end(), tag, tag + 4);
    // Makes room for the length, which is then written into the last four bytes. It counts the
    // body without the pad byte, so the three-byte LIST chunk records 3 but occupies 4.
    b.resize(b.size() + 4);
    Put32(b, b.size() - 4, uint32_t(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() % 2) b.push_back(0);
}

TEST(WavFileTest, ReadsExtensibleFormatAndSkipsOtherChunks) {
    // The word "size" only holds the place of the RIFF length, which is filled in once all chunks
    // have been added.
    std::vector<uint8_t> b = Bytes({"RIFF", "size", "WAVE"});
    Chunk(b, "LIST", {'a', 'b', 'c'});  // odd size, so a pad byte follows
    std::vector<uint8_t> fmt(40, 0);
    Put16(fmt, 0, 0xFFFE);  // WAVE_FORMAT_EXTENSIBLE
    Put16(fmt, 2, 2);
    Put32(fmt, 4, 44100);
    // Bytes per second and bytes per frame have to agree with the rest: two channels of 4 bytes
    // make 8 per frame, times 44100 frames.
    Put32(fmt, 8, 44100 * 8);
    Put16(fmt, 12, 8);
    Put16(fmt, 14, 32);
    Put16(fmt, 24, 3);  // sub-format: IEEE float
    Chunk(b, "fmt ", fmt);
    const float samples[] = {0.25f, -0.5f, 1.0f, 0.0f};
    std::vector<uint8_t> data(sizeof samples);
    std::memcpy(data.data(), samples, sizeof samples);
    Chunk(b, "data", data);
    // The RIFF length leaves out the tag and the length field itself, hence the 8.
    Put32(b, 4, uint32_t(b.size() - 8));

    const auto read = WavFile::Decode(b, "ext");
    ASSERT_TRUE(read.Ok()) << read.error;
    EXPECT_EQ(read.clip.sampleRate, 44100);
    EXPECT_EQ(read.clip.channels, 2);
    EXPECT_EQ(read.clip.samples, std::vector<float>(std::begin(samples), std::end(samples)));
}

TEST(WavFileTest, RejectsMalformedInputWithAReason) {
    const std::vector<uint8_t> good = WavFile::Encode(TestClip(2, 48000), WavSampleFormat::Pcm16);
    // Every change is made to a fresh copy of the good file, so the cases do not add up.
    auto with = [&](auto change) {
        std::vector<uint8_t> b = good;
        change(b);
        return b;
    };
    // Offsets used below: 16 is the fmt length, 20 the format tag, 22 the channels, 24 the rate,
    // 32 the bytes per frame, 34 the bits per sample and 40 the data length.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"header only", Bytes({"RIFF"})},
        {"not RIFF", with([](auto& b) { std::memcpy(b.data(), "RIFX", 4); })},
        {"not WAVE", with([](auto& b) { std::memcpy(b.data() + 8, "AVI ", 4); })},
        {"text file", Bytes({"this is not a sound file at all, just some words"})},
        {"truncated data", with([](auto& b) { b.resize(b.size() - 3); })},
        {"only the header", with([](auto& b) { b.resize(44); })},
        {"no fmt chunk", with([](auto& b) { std::memcpy(b.data() + 12, "junk", 4); })},
        {"no data chunk", with([](auto& b) { std::memcpy(b.data() + 36, "junk", 4); })},
        {"huge chunk size", with([](auto& b) { Put32(b, 16, 0xFFFFFFF0u); })},
        {"short fmt", with([](auto& b) { Put32(b, 16, 8); })},
        {"8-bit", with([](auto& b) { Put16(b, 34, 8); })},
        {"24-bit", with([](auto& b) { Put16(b, 34, 24); })},
        {"a-law", with([](auto& b) { Put16(b, 20, 6); })},
        {"no channels", with([](auto& b) { Put16(b, 22, 0); })},
        {"six channels", with([](auto& b) { Put16(b, 22, 6); })},
        {"zero rate", with([](auto& b) { Put32(b, 24, 0); })},
        {"bad block align", with([](auto& b) { Put16(b, 32, 3); })},
        {"partial frame", with([](auto& b) {
             // 4002 bytes are 1000 stereo frames of 4 bytes and half a frame more. The file is
             // resized to match, so the length is consistent and only the split frame is wrong.
             Put32(b, 40, 4002);
             b.resize(44 + 4002);
         })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto read = WavFile::Decode(c.bytes);
        EXPECT_FALSE(read.Ok());
        EXPECT_FALSE(read.error.empty());
        // A failed decode must not hand out the samples it had read so far.
        EXPECT_TRUE(read.clip.samples.empty());
    }

    // Float samples can carry a NaN into the file, so here it is the decoder that has to refuse
    // it.
    AudioClip nan{"nan", 48000, 1, {0.0f, std::nanf(""), 0.0f}};
    EXPECT_FALSE(WavFile::Decode(WavFile::Encode(nan, WavSampleFormat::Float32)).Ok());
}

TEST(WavFileTest, SurvivesRandomCorruption) {
    const std::vector<uint8_t> good = WavFile::Encode(TestClip(2, 48000), WavSampleFormat::Float32);
    // The fixed seed repeats the same damage on every run, so a failing round can be reproduced.
    std::mt19937 random(1234);
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> b = good;
        // Runs from 1 to 8 edits: round 0 makes one, round 7 makes eight.
        const int edits = 1 + round % 8;
        for (int e = 0; e < edits; ++e) {
            // Favour the header, where a flipped byte changes how everything after it is read.
            const size_t at = random() % (round % 2 ? 64 : b.size());
            b[at] = static_cast<uint8_t>(random());
        }
        // Every third round also cuts the file to a random length, which may be zero.
        if (round % 3 == 0) b.resize(random() % b.size());
        const auto read = WavFile::Decode(b);
        // Damage may hit only sample values or write back the same byte, so success is allowed;
        // the clip must then still have one or two channels, whole frames and finite samples.
        if (read.Ok()) {
            ASSERT_TRUE(read.clip.channels == 1 || read.clip.channels == 2);
            ASSERT_EQ(read.clip.samples.size() % read.clip.channels, 0u);
            for (float s : read.clip.samples) ASSERT_TRUE(std::isfinite(s));
        } else {
            ASSERT_FALSE(read.error.empty());
        }
    }
}

TEST(WavFileTest, FileErrorsNameThePath) {
    testing_support::TempDir dir;
    const auto missing = WavFile::Read(dir / "missing.wav");
    EXPECT_FALSE(missing.Ok());
    EXPECT_NE(missing.error.find("missing.wav"), std::string::npos);

    const auto garbage = dir / "garbage.wav";
    WriteBytes(garbage, Bytes({"RIFF\x10\x00\x00\x00WAVEgarbage"}));
    const auto read = WavFile::Read(garbage);
    EXPECT_FALSE(read.Ok());
    // Decode sees only bytes, so the path has to be added to the message by Read.
    EXPECT_NE(read.error.find("garbage.wav"), std::string::npos);

    EXPECT_FALSE(WavFile::Read(dir.Path()).Ok());  // a directory
    // Write does not create missing directories.
    EXPECT_FALSE(WavFile::Write(dir / "no such dir" / "x.wav", TestClip(1, 48000)).Ok());
    // Three samples make one whole frame of three channels, so only the channel count can be the
    // reason for refusal.
    EXPECT_FALSE(WavFile::Write(dir / "bad.wav", AudioClip{"bad", 48000, 3, {0, 0, 0}}).Ok());
    EXPECT_FALSE(WavFile::Write(dir / "bad.wav", AudioClip{"bad", 0, 1, {0}}).Ok());
}

TEST(WavFileTest, WriteReplacesAtomicallyAndLeavesNoTemporaries) {
    testing_support::TempDir dir;
    const auto path = dir / "clip.wav";
    ASSERT_TRUE(WavFile::Write(path, TestClip(1, 48000)).Ok());
    // The second clip differs in channel count, so reading the file back shows which of the two
    // writes it holds.
    ASSERT_TRUE(WavFile::Write(path, TestClip(2, 22050)).Ok());
    EXPECT_EQ(WavFile::Read(path).clip.channels, 2);
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        ++files;
    // Only clip.wav may remain; a temporary file left by either write would raise the count.
    EXPECT_EQ(files, 1);
}

TEST(WavFileOutputTest, StreamsTheMixIntoA16BitStereoFile) {
    testing_support::TempDir dir;
    const auto path = dir / "mix.wav";
    {
        engine::AudioMixer mixer(44100);
        engine::WavFileOutput wav;
        ASSERT_TRUE(wav.Open(path, 44100)) << wav.Error();
        ASSERT_TRUE(mixer.AddOutput(&wav));
        const auto voice = mixer.CreateVoice();
        // Left is louder than full scale (clamped in the file), right is half scale.
        mixer.SetClip(voice, audio_test::MakeClip(44100, 2, 1000,
                                                  [](size_t, int c) { return c ? -0.5f : 1.7f; }));
        mixer.Play(voice);
        // Renders 500 frames more than the clip has, and the file must receive that silence too.
        mixer.Render(1500);
        EXPECT_EQ(wav.FramesWritten(), 1500u);
        // The destructor finalises the header.
    }
    const auto read = WavFile::Read(path);
    ASSERT_TRUE(read.Ok()) << read.error;
    EXPECT_EQ(read.clip.sampleRate, 44100);
    EXPECT_EQ(read.clip.channels, 2);
    ASSERT_EQ(read.clip.Frames(), 1500u);
    // Stereo samples alternate, so index 2 * 10 is the left sample of frame 10 and the one after
    // it the right.
    EXPECT_NEAR(read.clip.samples[2 * 10], 1.0f, 1e-4);
    EXPECT_NEAR(read.clip.samples[2 * 10 + 1], -0.5f, 1e-4);
    // Frame 1200 lies past the end of the 1000-frame clip.
    EXPECT_EQ(read.clip.samples[2 * 1200], 0.0f);
    // A 44-byte header and 4 bytes per stereo frame: 44 + 6000 = 6044.
    EXPECT_EQ(std::filesystem::file_size(path), 44u + 1500u * 4u);
}

TEST(WavFileOutputTest, ReportsOpenErrorsAndCanBeReopened) {
    testing_support::TempDir dir;
    engine::WavFileOutput wav;
    EXPECT_FALSE(wav.Open(dir / "missing" / "x.wav", 48000));
    EXPECT_FALSE(wav.Error().empty());
    EXPECT_FALSE(wav.IsOpen());
    // The directory exists this time, so it is the zero rate that is refused.
    EXPECT_FALSE(wav.Open(dir / "x.wav", 0));

    // The same object must open normally after two failed attempts.
    ASSERT_TRUE(wav.Open(dir / "a.wav", 48000));
    const float frame[] = {0.5f, 0.5f};
    wav.Write(frame, 1);
    ASSERT_TRUE(wav.Open(dir / "b.wav", 48000));  // closes a.wav first
    EXPECT_TRUE(wav.Close());
    // a.wav was never closed explicitly, yet its header must already count the one frame, which
    // belongs to it and not to b.wav.
    EXPECT_EQ(WavFile::Read(dir / "a.wav").clip.Frames(), 1u);
    EXPECT_EQ(WavFile::Read(dir / "b.wav").clip.Frames(), 0u);
}

}  // namespace
