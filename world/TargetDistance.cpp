#include "world/TargetDistance.h"

#include <cmath>
#include <string>

#include "engine/core/Mathf.h"
#include "engine/core/Screen.h"
#include "engine/ui/UIImage.h"
#include "engine/view/Camera.h"

std::string TargetDistance::DistanceText(float distance) {
    // Truncated towards zero; a distance too large for a whole number shows as the largest.
    double whole = std::trunc(static_cast<double>(distance));
    if (!(whole == whole)) whole = 0.0;
    whole = std::fmin(std::fmax(whole, -9.0e15), 9.0e15);
    return std::to_string(static_cast<long long>(whole)) + "m";
}

void TargetDistance::Update() {
    const bw::UIRect rect = bw::Deref(Icon->GetComponent<bw::UIImage>()).pixelAdjustedRect();
    const float screenW = static_cast<float>(bw::Screen::width());
    const float screenH = static_cast<float>(bw::Screen::height());
    // Half the icon in from every edge, so it stays wholly on screen.
    const float minX = rect.width / 2.0f;
    const float maxX = screenW - minX;
    const float minY = rect.height / 2.0f;
    const float maxY = screenH - minY;

    bw::Camera* cam = bw::Camera::main();
    if (!cam) return;

    const glm::vec3 own = transform().position();
    const glm::vec3 screen = cam->WorldToScreenPoint(own);

    // The teacher in front of the marker's face: pin the icon to a side edge.
    float x = screen.x;
    const float side = glm::dot(Player->transform().position() - own, transform().forward());
    if (side > 0.0f) x = screen.x > screenW ? maxX : minX;

    x = bw::Mathf::Clamp(x, minX, maxX);
    const float y = bw::Mathf::Clamp(screen.y, minY, maxY);
    Icon->transform().setPosition({x, y, 0.0f});

    Distance->SetText(DistanceText(
        glm::distance(Player->transform().position(), TargetObject->transform().position())));
}

BW_REGISTER_COMPONENT(TargetDistance)
