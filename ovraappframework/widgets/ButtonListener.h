// What a button tells its owner, by the id the owner gave it. Every operation has a
// default, so an owner overrides only what it needs. Owners are never deleted through
// a listener pointer, hence the protected destructor.
#pragma once

namespace Ovra
{
class ButtonListener
{
public:
    // theClickCount: 1 for a single press, 2 for a double click, of any button.
    virtual void ButtonPress(int theId, int) { ButtonPress(theId); }
    virtual void ButtonPress(int) {}
    virtual void ButtonClicked(int) {}
    virtual void ButtonDownTick(int) {}
    virtual void ButtonMouseEnter(int) {}
    virtual void ButtonMouseLeave(int) {}
    virtual void ButtonMouseMove(int, int, int) {}

protected:
    ~ButtonListener() = default;
};
} // namespace Ovra
