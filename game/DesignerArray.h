#pragma once
#include <string>
#include <vector>

#include "engine/core/Log.h"

// Arrays in the scenes are indexed by designer numbers or by the player's choices; a number
// the scene does not provide costs one error line instead of a read past the end.
struct DesignerArray {
    template <class T>
    static T* At(std::vector<T>& items, long long index, const std::string& what) {
        if (index < 0 || index >= static_cast<long long>(items.size())) {
            bw::Log::Error(what + "[" + std::to_string(index) + "] is not set up (it has " +
                           std::to_string(items.size()) + " entries)");
            return nullptr;
        }
        return &items[static_cast<size_t>(index)];
    }
    template <class T>
    static const T* At(const std::vector<T>& items, long long index, const std::string& what) {
        return At(const_cast<std::vector<T>&>(items), index, what);
    }
};
