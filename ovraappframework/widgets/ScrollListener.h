// What a scroll bar tells its owner when its position is set or changes.
#pragma once

namespace Ovra
{
class ScrollListener
{
public:
    virtual void ScrollPositionChanged(int, double) {}

protected:
    ~ScrollListener() = default;
};
} // namespace Ovra
