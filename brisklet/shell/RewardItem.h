// One reward item: its id, kind and parameters, whether the player still has it to earn,
// and its picture (owned by the image cache).
#pragma once

#include <cstdint>

namespace Ovra
{
class Image;
}

class RewardItem
{
public:
    int32_t mId = 0;
    int32_t mKind = 0;
    int32_t mParamA = 0;
    int32_t mParamB = 0;
    bool mAvailable = true; // true = not yet earned
    int32_t mSize = 0;
    Ovra::Image* mImage = nullptr;
    int32_t mCount = 0;

public:
    void Set(int theId, int theKind, int theA, int theB);
    void SetImage(Ovra::Image* theImage);
};
