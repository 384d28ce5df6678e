#pragma once
// Weak handles to engine objects. A Ref reads as null once its target has been destroyed
// (destruction happens at the end of the frame, as in game engines).
#include <memory>

#include "engine/core/Assert.h"

namespace engine {

// Base of everything a Ref can point to: carries the liveness token.
class Trackable {
public:
    Trackable() : token_(std::make_shared<char>(0)) {}
    Trackable(const Trackable&) : token_(std::make_shared<char>(0)) {}
    Trackable& operator=(const Trackable&) { return *this; }
    virtual ~Trackable() = default;

    [[nodiscard]] std::weak_ptr<char> LifeToken() const { return token_; }

protected:
    // Makes every Ref to this object read null from now on.
    void ReleaseRefs() { token_.reset(); }

private:
    std::shared_ptr<char> token_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) token_ = static_cast<const Trackable*>(target)->LifeToken();
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    [[nodiscard]] T* Get() const { return token_.expired() ? nullptr : ptr_; }
    // Dereferencing needs a live target: use Get() or a bool test where null is expected.
    T* operator->() const { return Live(); }
    T& operator*() const { return *Live(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* p) const { return Get() == p; }

    void Reset() {
        ptr_ = nullptr;
        token_.reset();
    }

private:
    T* Live() const {
        T* target = Get();
        CLAVORA_ASSERT(target || !ptr_, "Ref dereferenced after its target was destroyed");
        CLAVORA_ASSERT(target, "null Ref dereferenced");
        return target;
    }

    T* ptr_ = nullptr;
    std::weak_ptr<char> token_;
};

}  // namespace engine
