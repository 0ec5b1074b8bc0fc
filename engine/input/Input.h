#pragma once
#include <string_view>

namespace bw {

class InputService;

// The input package as game code sees it, on the current engine's InputService.
struct Input {
    static float GetAxis(std::string_view axis);
    static float GetAxisRaw(std::string_view axis);
    static bool GetKey(std::string_view key);
    static bool GetKeyDown(std::string_view key);
    static bool GetKeyUp(std::string_view key);
    static InputService& Service();
};

}  // namespace bw
