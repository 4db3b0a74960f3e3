// What a dialog tells its owner about its buttons (1000 yes or OK, 1001 no or cancel).
#pragma once

namespace Ovra
{
class DialogListener
{
public:
    virtual void DialogButtonPress(int, int) {}
    // The dialog has stored the button id as its result before this call.
    virtual void DialogButtonClicked(int, int) {}

protected:
    ~DialogListener() = default;
};
} // namespace Ovra
