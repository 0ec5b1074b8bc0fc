#include <gtest/gtest.h>

#include "world/TargetPinClearance.h"

TEST(TargetPinClearanceTest, APinOnTheCarIsLiftedAboveItAndOtherwiseLeftAlone) {
    // The car's box on a 720-pixel screen: x 500..780, y 100..260.
    const glm::vec4 car(500, 100, 780, 260);
    const glm::vec2 half(45, 45);
    struct Case {
        glm::vec2 pin;
        float want;
    };
    const Case cases[] = {
        {{640, 200}, 260 + 60 + 45},  // on the car: its foot and label now clear the roof
        {{640, 330}, 260 + 60 + 45},  // only the label touches the roof
        {{640, 420}, 420},            // already above, label and all
        {{300, 200}, 200},            // beside the car
        {{840, 150}, 150},            // just right of it
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(TargetPinClearance::ClearY(c.pin, half, 60, car, 720), c.want)
            << c.pin.x << "," << c.pin.y;
    // No room above a car that reaches the top of the screen: the pin stays where it was.
    EXPECT_FLOAT_EQ(TargetPinClearance::ClearY({640, 300}, half, 60, {500, 100, 780, 700}, 720),
                    300);
}
