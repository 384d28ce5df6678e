/*
 * Exercises a fixed-capacity ring queue on one thread first, where full, empty, wrap-around and
 * ownership can be checked exactly, then with one thread pushing while another pops. Consecutive
 * integers go in, so a popped value must equal a running counter, which shows loss, duplication
 * and reordering alike. TryPush and TryPop report failure through their result instead of waiting,
 * so the threaded test brings its own retry loops.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "desktop/util/SpscQueue.h"

namespace {

using desktop::SpscQueue;

TEST(SpscQueueTest, FillsToCapacityThenRefusesAndDrainsInOrder) {
    SpscQueue<int, 8> queue;
    int out = -1;
    EXPECT_FALSE(queue.TryPop(out));
    EXPECT_EQ(out, -1);
    EXPECT_TRUE(queue.Empty());

    for (int i = 0; i < 8; ++i) ASSERT_TRUE(queue.TryPush(i)) << i;
    EXPECT_EQ(queue.Size(), 8u);
    // All 8 slots are in use: no slot is given up to tell full from empty.
    EXPECT_FALSE(queue.TryPush(99));

    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(queue.TryPop(out));
        EXPECT_EQ(out, i);
    }
    EXPECT_FALSE(queue.TryPop(out));
    // A failed pop leaves the output alone, so the last popped value is still there.
    EXPECT_EQ(out, 7);
    EXPECT_TRUE(queue.Empty());
}

TEST(SpscQueueTest, WrapsAroundTheRingManyTimes) {
    SpscQueue<int, 4> queue;
    int next = 0, expected = 0, out = 0;
    // Uneven push and pop counts move the boundary to every slot of the ring.
    for (int round = 0; round < 50; ++round) {
        const int pushes = 1 + round % 4;
        // A refused value is not counted, so it is offered again in a later round and the sequence
        // has no holes.
        for (int i = 0; i < pushes && queue.TryPush(next); ++i) ++next;
        const int pops = 1 + (round * 7) % 3;
        for (int i = 0; i < pops && queue.TryPop(out); ++i) EXPECT_EQ(out, expected++);
        ASSERT_EQ(queue.Size(), static_cast<size_t>(next - expected));
    }
    while (queue.TryPop(out)) EXPECT_EQ(out, expected++);
    EXPECT_EQ(expected, next);
    EXPECT_GT(next, 8);
}

TEST(SpscQueueTest, MovesElementsAndKeepsNoReferenceBehind) {
    SpscQueue<std::shared_ptr<int>, 2> queue;
    auto value = std::make_shared<int>(7);
    ASSERT_TRUE(queue.TryPush(std::move(value)));
    ASSERT_TRUE(queue.TryPush(std::make_shared<int>(8)));

    // A refused push leaves the caller's element where it was.
    auto extra = std::make_shared<int>(9);
    EXPECT_FALSE(queue.TryPush(std::move(extra)));
    ASSERT_TRUE(extra);

    std::shared_ptr<int> out;
    ASSERT_TRUE(queue.TryPop(out));
    EXPECT_EQ(*out, 7);
    EXPECT_EQ(out.use_count(), 1);  // the ring's slot let go of it

    SpscQueue<std::unique_ptr<int>, 2> moveOnly;
    ASSERT_TRUE(moveOnly.TryPush(std::make_unique<int>(3)));
    std::unique_ptr<int> taken;
    ASSERT_TRUE(moveOnly.TryPop(taken));
    EXPECT_EQ(*taken, 3);
}

// A small ring makes both sides hit full and empty constantly.
TEST(SpscQueueTest, TwoThreadsPassAMillionItemsInOrder) {
    constexpr uint64_t kItems = 1'000'000;
    SpscQueue<uint64_t, 64> queue;
    std::thread producer([&] {
        for (uint64_t i = 0; i < kItems; ++i)
            while (!queue.TryPush(i)) std::this_thread::yield();
    });
    uint64_t expected = 0, mismatches = 0, value = 0;
    while (expected < kItems) {
        if (!queue.TryPop(value)) {
            std::this_thread::yield();
            continue;
        }
        if (value != expected) ++mismatches;
        // Resynchronises on the value received, so one lost item counts as one mismatch, not as
        // one for every item after it.
        expected = value + 1;
    }
    producer.join();
    EXPECT_EQ(mismatches, 0u);
    EXPECT_EQ(expected, kItems);
    EXPECT_TRUE(queue.Empty());
}

}  // namespace
