#pragma once

// What a level script offers the level controller: the new checkpoint count (1 for the first
// checkpoint of the level, then 2, 3 ...). The script decides when its level is complete.
class LevelInt {
public:
    virtual ~LevelInt() = default;
    virtual void CheckPoint(int checkpoint) = 0;
};
