#pragma once
#include <glm/glm.hpp>

namespace bw {

// An axis-aligned rectangle: corner (x, y) and size. Which way y grows depends on the space
// it is given in (the functions that return one say so).
struct UIRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }

    // Edges on the low side belong to the rectangle, those on the high side don't, so two
    // rectangles that touch never both contain a point. An empty rectangle contains nothing.
    bool Contains(glm::vec2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    bool operator==(const UIRect&) const = default;
};

}  // namespace bw
