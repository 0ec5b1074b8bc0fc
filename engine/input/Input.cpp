/*
 * Forwards the static calls to the InputService of Engine::Current(), looked up afresh each time,
 * so no state is kept here and a call needs a current engine to exist.
 */
#include "engine/input/Input.h"

#include "engine/core/Engine.h"
#include "engine/input/InputService.h"

namespace bw {

InputService& Input::Service() {
    return Engine::Current().Service<InputService>();
}

float Input::GetAxis(std::string_view axis) {
    return Service().GetAxis(axis);
}

float Input::GetAxisRaw(std::string_view axis) {
    return Service().GetAxisRaw(axis);
}

bool Input::GetKey(std::string_view key) {
    return Service().GetKey(key);
}

bool Input::GetKeyDown(std::string_view key) {
    return Service().GetKeyDown(key);
}

bool Input::GetKeyUp(std::string_view key) {
    return Service().GetKeyUp(key);
}

}  // namespace bw
