#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/ui/UIImage.h"

namespace bw {

// The outline of the part of an image's rectangle that its fill shows, in the rectangle's own
// space (any units, y up). Empty when nothing shows.
class ImageGeometry {
public:
    // Horizontal and vertical fills are a rectangle; a radial fill is a fan around the centre
    // (its first point), from `origin` (0 bottom, 1 right, 2 top, 3 left) clockwise or not.
    static std::vector<glm::vec2> FillOutline(glm::vec2 min, glm::vec2 max, FillMethod method,
                                              int origin, float amount, bool clockwise);
    // The texture coordinate of a point of the rectangle (v = 0 at the top edge).
    static glm::vec2 UvAt(glm::vec2 p, glm::vec2 min, glm::vec2 max);
};

}  // namespace bw
