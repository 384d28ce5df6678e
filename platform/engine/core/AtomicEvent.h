#pragma once
// An event whose handlers may be attached and detached from any thread: the handler list is
// immutable and replaced by compare-and-swap, so raising it (on the main thread) never sees a
// list half-changed and never locks.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

template <class... Args>
class AtomicEvent {
public:
    using Handler = std::function<void(Args...)>;
    using Token = uint64_t;

    AtomicEvent() : handlers_(std::make_shared<const List>()) {}
    AtomicEvent(const AtomicEvent&) = delete;
    AtomicEvent& operator=(const AtomicEvent&) = delete;

    Token Attach(Handler handler) {
        const Token token = nextToken_.fetch_add(1) + 1;
        auto current = handlers_.load();
        for (;;) {
            auto next = std::make_shared<List>(*current);
            next->push_back({token, handler});
            if (handlers_.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next)))) return token;
        }
    }

    void Detach(Token token) {
        auto current = handlers_.load();
        for (;;) {
            auto next = std::make_shared<List>();
            for (const auto& e : *current)
                if (e.token != token) next->push_back(e);
            if (next->size() == current->size()) return;
            if (handlers_.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next)))) return;
        }
    }

    [[nodiscard]] bool HasHandlers() const { return !handlers_.load()->empty(); }
    [[nodiscard]] size_t HandlerCount() const { return handlers_.load()->size(); }

    void Raise(Args... args) const {
        auto list = handlers_.load();  // handlers attached during the raise wait for the next one
        for (const auto& e : *list) e.handler(args...);
    }

private:
    struct Entry {
        Token token;
        Handler handler;
    };
    using List = std::vector<Entry>;
    std::atomic<std::shared_ptr<const List>> handlers_;
    std::atomic<Token> nextToken_{0};
};

}  // namespace engine
