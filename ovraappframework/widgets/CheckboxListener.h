// What a check box tells its owner when it is toggled.
#pragma once

namespace Ovra
{
class CheckboxListener
{
public:
    virtual void CheckboxChecked(int, bool) {}

protected:
    ~CheckboxListener() = default;
};
} // namespace Ovra
