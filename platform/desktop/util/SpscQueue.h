#pragma once
// A bounded lock-free queue between exactly one producer thread and one consumer thread, for
// handing work to and from real-time threads (the audio callback, MIDI readers).
//
// Storage is allocated once by the constructor; TryPush and TryPop never allocate, lock or
// block, and fail instead when the queue is full or empty. Indices run freely and are masked
// into the power-of-two ring, so all N slots are usable. Each side caches the other side's
// index and reloads it only when the cached value says full or empty, which keeps the shared
// cache lines quiet under steady traffic.
//
// A popped element is moved out of its slot; the moved-from slot is left as it is, so for types
// such as std::shared_ptr no reference stays behind in the ring.
#include <atomic>
#include <cstddef>
#include <memory>
#include <utility>

namespace desktop {

template <typename T, size_t N>
class SpscQueue {
    static_assert(N >= 2 && (N & (N - 1)) == 0, "capacity must be a power of two");

  public:
    SpscQueue() : slots_(std::make_unique<T[]>(N)) {}
    SpscQueue(const SpscQueue&) = delete;
    SpscQueue& operator=(const SpscQueue&) = delete;

    [[nodiscard]] static constexpr size_t Capacity() { return N; }

    // Producer side. Returns false (and leaves `value` untouched) when the queue is full.
    template <typename U>
    [[nodiscard]] bool TryPush(U&& value) {
        const size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail - cachedHead_ == N) {
            cachedHead_ = head_.load(std::memory_order_acquire);
            if (tail - cachedHead_ == N) return false;
        }
        slots_[tail & kMask] = std::forward<U>(value);
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Consumer side. Returns false (and leaves `out` untouched) when the queue is empty.
    [[nodiscard]] bool TryPop(T& out) {
        const size_t head = head_.load(std::memory_order_relaxed);
        if (head == cachedTail_) {
            cachedTail_ = tail_.load(std::memory_order_acquire);
            if (head == cachedTail_) return false;
        }
        out = std::move(slots_[head & kMask]);
        head_.store(head + 1, std::memory_order_release);
        return true;
    }

    // Exact when called from either side while the other side is idle; a snapshot otherwise.
    [[nodiscard]] size_t Size() const {
        const size_t head = head_.load(std::memory_order_acquire);
        const size_t tail = tail_.load(std::memory_order_acquire);
        return tail - head;
    }
    [[nodiscard]] bool Empty() const { return Size() == 0; }

  private:
    static constexpr size_t kMask = N - 1;
    // Producer and consumer state sit on separate cache lines so the two threads do not
    // invalidate each other's line on every operation.
    static constexpr size_t kLine = 64;

    alignas(kLine) std::atomic<size_t> tail_{0};  // next slot to fill; written by the producer
    size_t cachedHead_ = 0;                       // producer's last view of head_
    alignas(kLine) std::atomic<size_t> head_{0};  // next slot to read; written by the consumer
    size_t cachedTail_ = 0;                       // consumer's last view of tail_
    alignas(kLine) std::unique_ptr<T[]> slots_;
};

}  // namespace desktop
