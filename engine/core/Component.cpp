#include "engine/core/Component.h"

#include <cstddef>
#include <mutex>
#include <new>
#include <unordered_set>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace bw {

Component::~Component() = default;

// GCC says so with a macro, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define BW_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BW_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef BW_ADDRESS_SANITIZER
#define BW_ADDRESS_SANITIZER 0
#endif

namespace {

// Size classes of 16 bytes up to 512; bigger components use the global heap. Freed blocks go
// back to their class's list and are reused; slabs stay for the process's life. Address
// sanitizer builds use the global heap, so a use after free is still caught.
class ComponentPool {
public:
    static constexpr std::size_t kGranule = 16;
    static constexpr std::size_t kLargest = 512;
    static constexpr std::size_t kSlab = 64 * 1024;

    static bool Pooled(std::size_t size) {
#if BW_ADDRESS_SANITIZER
        (void)size;
        return false;
#else
        return size <= kLargest;
#endif
    }

    void* Allocate(std::size_t size) {
        std::size_t cls = ClassOf(size);
        std::lock_guard<std::mutex> lock(mutex_);
        if (FreeBlock* b = free_[cls]) {
            free_[cls] = b->next;
            return b;
        }
        std::size_t bytes = (cls + 1) * kGranule;
        Slab& slab = slabs_[cls];
        if (slab.left < bytes) {
            slab.next = static_cast<std::byte*>(::operator new(kSlab));
            slab.left = kSlab;
        }
        void* p = slab.next;
        slab.next += bytes;
        slab.left -= bytes;
        return p;
    }

    void Free(void* p, std::size_t size) {
        std::size_t cls = ClassOf(size);
        std::lock_guard<std::mutex> lock(mutex_);
        auto* b = static_cast<FreeBlock*>(p);
        b->next = free_[cls];
        free_[cls] = b;
    }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    struct Slab {
        std::byte* next = nullptr;
        std::size_t left = 0;
    };
    static std::size_t ClassOf(std::size_t size) {
        return size == 0 ? 0 : (size - 1) / kGranule;
    }

    std::mutex mutex_;
    FreeBlock* free_[kLargest / kGranule] = {};
    Slab slabs_[kLargest / kGranule];
};

ComponentPool& Pool() {
    static auto* pool = new ComponentPool;  // never freed: components may outlive static teardown
    return *pool;
}

}  // namespace

void* Component::operator new(std::size_t size) {
    if (!ComponentPool::Pooled(size)) return ::operator new(size);
    return Pool().Allocate(size);
}

void Component::operator delete(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (!ComponentPool::Pooled(size)) {
        ::operator delete(p);
        return;
    }
    Pool().Free(p, size);
}

const std::string& Component::InternTypeName(std::string name) {
    // Scenes may be built off the main thread; a node-based set keeps the strings in place.
    // Never freed, so a component torn down during exit still has its name.
    static auto* mutex = new std::mutex;
    static auto* names = new std::unordered_set<std::string>;
    std::lock_guard<std::mutex> lock(*mutex);
    return *names->insert(std::move(name)).first;
}

Transform& Component::transform() const {
    return owner_->transform();
}
const std::string& Component::name() const {
    return owner_->name;
}
const std::string& Component::tag() const {
    return owner_->tag;
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    RefreshLive();
    if (owner_ && Engine::HasCurrent()) Engine::Current().OnComponentEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const {
    return runnable();
}

RoutineId Component::StartCoroutine(Routine routine) {
    return Engine::Current().StartRoutine(this, std::move(routine));
}

void Component::Invoke(const std::string& name, double delay, std::function<void()> step) {
    Engine::Current().ScheduleStep(this, name, delay, 0.0, std::move(step));
}
void Component::InvokeRepeating(const std::string& name, double delay, double rate,
                                std::function<void()> step) {
    Engine::Current().ScheduleStep(this, name, delay, rate, std::move(step));
}
void Component::CancelInvoke(const std::string& name) {
    Engine::Current().CancelSteps(this, &name);
}
void Component::CancelInvoke() {
    Engine::Current().CancelSteps(this, nullptr);
}
bool Component::IsInvoking(const std::string& name) const {
    return Engine::Current().HasStep(this, name);
}

}  // namespace bw
