// What a slider tells its owner: the value from 0 to 1, during a drag and on release.
#pragma once

namespace Ovra
{
class SliderListener
{
public:
    virtual void SliderValueChanged(int, double) {}

protected:
    ~SliderListener() = default;
};
} // namespace Ovra
