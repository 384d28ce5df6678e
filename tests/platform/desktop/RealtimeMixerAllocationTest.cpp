// Counts heap traffic on the thread that renders, to show Fill neither allocates nor frees.
// The replacement operators below serve the whole test program; they only count while a thread
// has switched counting on.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "TestClips.h"
#include "desktop/audio/RealtimeMixer.h"

namespace {

thread_local bool counting = false;
std::atomic<int> heapCalls{0};

void* Allocate(std::size_t size) {
    if (counting) heapCalls.fetch_add(1);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void Free(void* p) {
    if (counting && p) heapCalls.fetch_add(1);
    std::free(p);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, std::size_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t) noexcept { Free(p); }
// The no-throw forms too, so every allocation and release goes through the same pair.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (counting) heapCalls.fetch_add(1);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Free(p); }

namespace {

using desktop::RealtimeMixer;
using desktop_test::Constant;
using desktop_test::kRate;

TEST(RealtimeMixerAllocationTest, FillNeverTouchesTheHeap) {
    RealtimeMixer mixer(kRate, 8);
    auto buffer = desktop_test::Buffer(256);
    auto fill = [&] {
        counting = true;
        mixer.Fill(buffer.data(), 256);
        counting = false;
    };
    // Every path that hands a clip back: voices that end, are stopped, are taken over, and
    // commands waiting for a later buffer.
    for (int round = 0; round < 20; ++round) {
        std::vector<RealtimeMixer::VoiceHandle> voices;
        for (int i = 0; i < 12; ++i)
            voices.push_back(mixer.StartVoice(Constant(0.01f, 100 + 200 * i), 0.5f, 0.5f + 0.1f * i,
                                              i % 5 == 0, mixer.RenderedFrames() + 37 * i));
        (void)mixer.SetVolume(voices[1], 0.2f, mixer.RenderedFrames() + 300);
        (void)mixer.SetPitch(voices[2], 2.0f);
        (void)mixer.StopVoice(voices[3], mixer.RenderedFrames() + 400);
        fill();
        fill();
        if (round % 3 == 0) (void)mixer.StopAll();
        (void)mixer.SetMasterVolume(round % 2 ? 0.5f : 1.0f);
        fill();
        mixer.CollectReleased();
    }
    EXPECT_EQ(heapCalls.load(), 0);
    EXPECT_EQ(mixer.ReleaseOverflows(), 0u);

    // The counter itself works: the same thread allocating is seen.
    counting = true;
    auto* probe = new int(1);
    delete probe;
    counting = false;
    EXPECT_EQ(heapCalls.load(), 2);
}

}  // namespace
