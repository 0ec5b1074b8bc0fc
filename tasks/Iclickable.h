#pragma once

// What every interactable object offers the teacher's detector.
class Iclickable {
public:
    virtual ~Iclickable() = default;
    // The teacher came into reach.
    virtual void OnClick() = 0;
    // The teacher left.
    virtual void Disable() = 0;
};
