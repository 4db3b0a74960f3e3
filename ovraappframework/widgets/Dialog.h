// The framework's message box: a framed panel with a header line, a word-wrapped body,
// a footer line and none, one or two buttons (ids 1000 and 1001) that report to a
// DialogListener by dialog id. The buttons are top-level widgets of the manager kept just
// in front of the dialog; the dialog can be dragged by a press anywhere on it.
//
// Colour table: 0 header, 1 body, 2 footer, 3 and 4 the buttons' label colours 0 and 1,
// 5 fill and 6 outline of the drawn frame.
#pragma once

#include "ovraappframework/widgets/ButtonListener.h"
#include "ovraappframework/widgets/Insets.h"
#include "ovraappframework/widgets/Widget.h"

#include <climits>
#include <memory>
#include <string>

namespace Ovra
{
class DialogButton;
class DialogListener;
class Font;

extern std::string gDialogYesString;
extern std::string gDialogNoString;
extern std::string gDialogOkString;
extern std::string gDialogCancelString;

enum DialogButtonMode
{
    BUTTONS_NONE = 0,
    BUTTONS_YES_NO = 1,
    BUTTONS_OK_CANCEL = 2,
    BUTTONS_FOOTER = 3,
};

constexpr int DIALOG_ID_YES = 1000; // also OK and the footer button
constexpr int DIALOG_ID_NO = 1001;  // also CANCEL
constexpr int DIALOG_NO_RESULT = INT_MAX;

class Dialog : public Widget, public ButtonListener
{
public:
    DialogListener* mDialogListener; // not owned; may be null
    Image* mComponentImage;          // not owned; null draws the frame
    DialogButton* mYesButton;        // owned
    DialogButton* mNoButton;         // owned
    std::string mDialogHeader;
    std::string mDialogFooter; // the single button's label in button mode 3, not drawn then
    std::string mDialogLines;
    int mButtonMode;
    Font* mHeaderFont; // owned; header and footer
    Font* mLinesFont;  // owned; body
    int mTextAlign;
    int mExtraLineSpacing;
    int mButtonHeight;
    Insets mBackgroundInsets;
    Insets mContentInsets;
    int mSpaceAfterHeader;
    bool mDragging;
    int mDragMouseX;
    int mDragMouseY;
    int mId;
    bool mIsModal;
    int mResult; // DIALOG_NO_RESULT until a button is clicked
    int mButtonHorzSpacing;
    int mButtonSideMargin;

    Dialog(Image* theComponentImage, Image* theButtonComponentImage, int theId, bool isModal,
           const std::string& theDialogHeader, const std::string& theDialogLines,
           const std::string& theDialogFooter, int theButtonMode);
    ~Dialog() override;

    void AddedToManager(WidgetManager* theWidgetManager) override;
    void RemovedFromManager(WidgetManager* theWidgetManager) override;
    void Draw(Graphics* g) override;
    void ZOrderChanged() override;
    void SetColor(int theIdx, const Color& theColor) override;
    using Widget::Resize;
    void Resize(int theX, int theY, int theWidth, int theHeight) override;
    void MouseDown(int x, int y, int theBtnNum, int theClickCount) override;
    void MouseDown(int x, int y, int theClickCount) override;
    void MouseUp(int x, int y, int theBtnNum, int theClickCount) override;
    void MouseUp(int x, int y, int theClickCount) override;
    void MouseUp(int x, int y) override;
    void MouseDrag(int x, int y) override;

    // The buttons keep copies of theFont, which may be one of their own.
    virtual void SetButtonFont(Font* theFont);
    // Keep a copy of theFont, which may be the dialog's own.
    virtual void SetHeaderFont(Font* theFont);
    virtual void SetLinesFont(Font* theFont);
    virtual int GetPreferredHeight(int theWidth);
    virtual bool IsModal();
    // Runs the application's loop until a button is clicked, the dialog leaves the manager
    // or the application shuts down; then, with autoKill, kills the dialog. Returns the
    // result. A dialog deleted during the wait ends it with the result it had.
    virtual int WaitForResult(bool autoKill);

    using ButtonListener::ButtonPress;
    void ButtonPress(int theId) override;
    void ButtonClicked(int theId) override;
    void ButtonDownTick(int theId) override;

private:
    // Creates the fonts still missing.
    void EnsureFonts();
    void LayoutButtons();

    struct Life
    {
        bool mAlive = true;
        int mResult = DIALOG_NO_RESULT;
    };
    std::shared_ptr<Life> mLife;
};
} // namespace Ovra
