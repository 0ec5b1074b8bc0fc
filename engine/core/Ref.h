#pragma once
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace bw {

// Shared between an engine object and every handle to it; outlives the object.
struct LifeToken {
    bool alive = true;
};

// Base of everything a Ref can point at: scene objects and components.
class Object {
public:
    Object() : token_(std::make_shared<LifeToken>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { token_->alive = false; }

    // False once destruction was requested, even before the memory goes.
    bool alive() const { return token_->alive; }
    const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }

protected:
    void MarkDead() { token_->alive = false; }

private:
    std::shared_ptr<LifeToken> token_;
};

// Thrown when code dereferences an empty or dead handle; the engine catches it around every
// callback and logs it, so a missing reference costs one error line, never the process.
class NullReference : public std::runtime_error {
public:
    explicit NullReference(const char* what) : std::runtime_error(what) {}
};

// A weak handle: reads as null once its target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : ptr_(other.get()), token_(other.token()) {}

    Ref& operator=(T* p) {
        Reset(p);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        ptr_ = nullptr;
        token_.reset();
        return *this;
    }

    T* get() const { return (token_ && token_->alive) ? ptr_ : nullptr; }
    T* operator->() const {
        T* p = get();
        if (!p) throw NullReference("dereferenced a missing or destroyed object");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }

    template <class U>
    bool operator==(const Ref<U>& o) const {
        return static_cast<const void*>(get()) == static_cast<const void*>(o.get());
    }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    const std::shared_ptr<LifeToken>& token() const { return token_; }

private:
    void Reset(T* p) {
        ptr_ = p;
        token_.reset();
        if (!p) return;
        if constexpr (std::is_base_of_v<Object, T>) {
            token_ = static_cast<const Object*>(p)->lifeToken();
        } else {
            // An interface implemented by a component.
            if (auto* o = dynamic_cast<const Object*>(p))
                token_ = o->lifeToken();
            else
                ptr_ = nullptr;
        }
    }

    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> token_;
};

// Dereference helper for plain pointers found at run time (GetComponent results).
template <class T>
T& Deref(T* p) {
    if (!p) throw NullReference("dereferenced a missing object");
    return *p;
}

}  // namespace bw
