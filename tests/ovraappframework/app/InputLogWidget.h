// A widget over the whole screen that logs the input it gets, each entry stamped with the
// application's update count.
#pragma once

#include "ovraappframework/app/OvraAppBase.h"
#include "ovraappframework/widgets/Widget.h"
#include "ovraappframework/widgets/WidgetManager.h"

#include <string>
#include <vector>

namespace ovratest
{
// Every override adds one entry made of the update count, a blank and the call, such as "12
// MouseDown(5,7,1)"; the calls are only logged, never passed on to Widget.
class InputLogWidget : public Ovra::Widget
{
public:
    Ovra::OvraAppBase* mApp;
    // Neither pointer is owned: the log and the app must outlive the widget, whose destructor uses
    // the app's manager.
    std::vector<std::string>* mLog;

    InputLogWidget(Ovra::OvraAppBase* theApp, std::vector<std::string>* theLog) : mApp(theApp), mLog(theLog)
    {
        // The manager is sized to the 800 x 600 screen and the widget covers all of it, then is
        // added and focused, so every mouse position and key reaches it from construction on.
        Ovra::TRectangle<int> aScreen(0, 0, 800, 600);
        mApp->mWidgetManager->Resize(aScreen, aScreen);
        Resize(0, 0, 800, 600);
        mApp->mWidgetManager->AddWidget(this);
        mApp->mWidgetManager->SetFocus(this);
    }
    ~InputLogWidget() override { mApp->mWidgetManager->RemoveWidget(this); }

    void Add(const std::string& theText) { mLog->push_back(std::to_string(mApp->mUpdateCount) + " " + theText); }
    static std::string Args(int a, int b) { return "(" + std::to_string(a) + "," + std::to_string(b) + ")"; }
    static std::string Args(int a, int b, int c)
    {
        return "(" + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + ")";
    }

    using Widget::MouseDown;
    using Widget::MouseUp;
    void MouseMove(int x, int y) override { Add("MouseMove" + Args(x, y)); }
    void MouseDrag(int x, int y) override { Add("MouseDrag" + Args(x, y)); }
    void MouseDown(int x, int y, int theClickCount) override { Add("MouseDown" + Args(x, y, theClickCount)); }
    void MouseUp(int x, int y, int theClickCount) override { Add("MouseUp" + Args(x, y, theClickCount)); }
    void MouseLeave() override { Add("MouseLeave"); }
    void MouseWheel(int theDelta) override { Add("MouseWheel(" + std::to_string(theDelta) + ")"); }
    void KeyDown(int theKey) override { Add("KeyDown(" + std::to_string(theKey) + ")"); }
    void KeyUp(int theKey) override { Add("KeyUp(" + std::to_string(theKey) + ")"); }
    void KeyChar(char theChar) override
    {
        // The byte goes through unsigned char so that values above 127 are logged as 128 to 255,
        // not as negatives.
        Add("KeyChar(" + std::to_string(static_cast<unsigned char>(theChar)) + ")");
    }
};
} // namespace ovratest
