/*
 * Reads and changes the resolution held by the current engine's Screen service: reads give the
 * default size while no engine is current, and SetResolution stores both sides or, when it
 * refuses, neither.
 */
#include "engine/view/Screen.h"

namespace bw {

int Screen::width() {
    if (!Engine::HasCurrent()) return kDefaultWidth;
    return Engine::Current().Service<Screen>().width_;
}

int Screen::height() {
    if (!Engine::HasCurrent()) return kDefaultHeight;
    return Engine::Current().Service<Screen>().height_;
}

bool Screen::SetResolution(int width, int height) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return false;
    if (!Engine::HasCurrent()) return false;
    Screen& s = Engine::Current().Service<Screen>();
    s.width_ = width;
    s.height_ = height;
    return true;
}

}  // namespace bw
