#pragma once
#include <memory>

namespace primaryads {

// Keeps a callback given to the SDK wanted. Dropping the handle (or Cancel) withdraws it: the
// SDK will not call it any more, so an owner that goes away takes its callbacks with it.
class CallbackHandle {
public:
    CallbackHandle() = default;
    explicit CallbackHandle(std::shared_ptr<void> token) : token_(std::move(token)) {}
    CallbackHandle(CallbackHandle&&) noexcept = default;
    CallbackHandle& operator=(CallbackHandle&&) noexcept = default;
    CallbackHandle(const CallbackHandle&) = delete;
    CallbackHandle& operator=(const CallbackHandle&) = delete;

    void Cancel() { token_.reset(); }

private:
    std::shared_ptr<void> token_;
};

}  // namespace primaryads
