#pragma once
#include <exception>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace sdksim {

// Runs game code on behalf of an SDK. One that throws costs one error line, `failed` with the
// exception's text after it, and never reaches the SDK's own bookkeeping or the other callbacks.
template <class F>
void Guarded(std::string_view failed, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        bw::Log::Error(std::string(failed) + ": " + e.what());
    } catch (...) {
        bw::Log::Error(std::string(failed));
    }
}

// The current engine's service `T` (made on first use); null, after one error line naming the
// SDK, when no engine is running.
template <class T>
T* CurrentService(std::string_view sdk) {
    if (!bw::Engine::HasCurrent()) {
        bw::Log::Error(std::string(sdk) + ": no engine is running");
        return nullptr;
    }
    return &bw::Engine::Current().Service<T>();
}

}  // namespace sdksim
