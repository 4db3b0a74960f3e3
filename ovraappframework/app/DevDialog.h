// The developer dialogs drawn with the widget toolkit over the game's screen: a caption strip
// and a framed client area laid out in dialog units (8-point units: 6 / 4 pixels across,
// 13 / 8 down). The application's modal runner gives them the window's input; Enter is "Ok",
// Escape and a close request end with 0.
#pragma once

#include "ovraappframework/widgets/ButtonListener.h"
#include "ovraappframework/widgets/EditListener.h"
#include "ovraappframework/widgets/ListWidget.h"
#include "ovraappframework/widgets/Widget.h"

#include <climits>
#include <string>
#include <vector>

namespace Ovra
{
class ButtonWidget;
class EditWidget;
class Font;
class ScrollbarWidget;

class DevDialog : public Widget
{
public:
    static constexpr int FRAME = 2;
    static constexpr int NOT_DONE = INT_MAX;

    std::string mTitle;
    Font* mCaptionFont; // owned
    int mResult = NOT_DONE;

    // The dialog's place and client size in dialog units.
    DevDialog(const std::string& theTitle, int theX, int theY, int theWidth, int theHeight);
    ~DevDialog() override;

    static int UnitsToPixelsX(int theUnits) { return theUnits * 6 / 4; }
    static int UnitsToPixelsY(int theUnits) { return theUnits * 13 / 8; }
    // The client area in dialog coordinates.
    TRectangle<int> GetClientRect() const;
    // A rectangle in dialog units inside the client area, in dialog coordinates.
    TRectangle<int> UnitRect(int theX, int theY, int theWidth, int theHeight) const;

    bool IsDone() const { return mResult != NOT_DONE; }
    void End(int theResult) { mResult = theResult; }
    // Enter: the default button's action. Nothing by default.
    virtual void Ok() {}
    // The control that gets the keyboard first.
    virtual Widget* GetFirstFocus() { return nullptr; }

    void Draw(Graphics* g) override;

private:
    int mCaptionHeight;
};

// "Jump To Time": a time typed as [[h:]m:]s; "Ok" keeps the text and ends with 0.
class JumpToTimeDialog : public DevDialog, public EditListener, public ButtonListener
{
public:
    EditWidget* mEdit;     // owned, id 100
    ButtonWidget* mOk;     // owned, id 1
    ButtonWidget* mCancel; // owned, id 2
    bool mAccepted = false;
    std::string mText;

    JumpToTimeDialog();
    ~JumpToTimeDialog() override;

    // Shows theText with all of it selected.
    void SetInitialText(const std::string& theText);
    void Ok() override;
    Widget* GetFirstFocus() override;

    void EditTextEntered(int theId, const std::string& theText) override;
    using ButtonListener::ButtonPress;
    void ButtonClicked(int theId) override;
};

// "Marker List": one line per marker; a double click picks it and ends with 0.
class MarkerListDialog : public DevDialog, public ListListener
{
public:
    ListWidget* mList;           // owned, id 100
    ScrollbarWidget* mScrollbar; // owned
    Font* mListFont;             // owned
    std::vector<int> mItemData;  // the update count of each line
    int mPicked = -1;            // the update count double-clicked, -1 for none

    MarkerListDialog();
    ~MarkerListDialog() override;

    void AddItem(const std::string& theLine, int theData);
    Widget* GetFirstFocus() override;

    void ListClicked(int theId, int theIdx, int theClickCount) override;
};
} // namespace Ovra
