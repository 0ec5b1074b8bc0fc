/*
 * Answers static size queries from the current engine's Screen service, or with the defaults when
 * no engine is current; setting a size then fails.
 */
#include "engine/core/Screen.h"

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
    return Engine::HasCurrent() && Engine::Current().Service<Screen>().Resize(width, height);
}

bool Screen::Resize(int width, int height) {
    // Both sides are checked before either is stored: 16384 passes, 16385 changes nothing.
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return false;
    width_ = width;
    height_ = height;
    return true;
}

}  // namespace bw
