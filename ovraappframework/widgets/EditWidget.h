// The single-line text field: a byte string with a cursor, a selection, a horizontal
// scroll, a blinking caret, an optional password character, limits in characters and
// pixels, one level of undo, clipboard cut, copy and paste through the host, word
// selection by double click and word jumps with Ctrl. An optional EditListener vetoes keys,
// characters and whole texts and hears Enter; without one everything is allowed.
//
// Keys are virtual-key codes; characters are Windows-1252 bytes. Colour table: 0
// background, 1 outline, 2 text, 3 caret and selection fill, 4 text over the caret or
// selection.
#pragma once

#include "ovraappframework/widgets/Widget.h"

#include <string>
#include <vector>

namespace Ovra
{
class EditListener;
class Font;
class WidgetHost;

// An extra font the pixel limit is enforced against.
struct WidthCheck
{
    Font* mFont;     // owned
    int mWidthLimit; // below 1: the field's mMaxPixels applies
};

class EditWidget : public Widget
{
public:
    int mId;
    std::string mText;
    std::string mMaskedText;
    Font* mFont; // owned; made on the first need when missing
    std::vector<WidthCheck> mWidthChecks;
    EditListener* mListener; // not owned; may be null
    bool mCaretVisible;
    bool mHiliteWithoutFocus;
    bool mWordSelectPending; // a double click's release selects the word again
    int mCursorPos;          // before the character of that index
    int mSelectAnchor;       // -1: none; a selection when it differs from the cursor
    int mBlinkCount;
    int mBlinkPeriod; // the caret changes phase when mBlinkCount exceeds it
    int mScrollPos;   // first visible character
    int mMaxChars;    // -1: no limit
    int mMaxPixels;   // below 1: no limit
    char mPasswordChar;
    std::string mUndoText;
    int mUndoCursorPos;
    int mUndoSelectAnchor;
    int mLastEditPos; // lets a run of typing or deleting form one undo step

    EditWidget(int theId, EditListener* theListener);
    ~EditWidget() override;

    void MarkDirty() override;
    void MarkDirty(WidgetContainer* theWidget) override;
    void Update() override;
    void Draw(Graphics* g) override;
    void Resize(int theX, int theY, int theWidth, int theHeight) override;
    void Resize(const TRectangle<int>& theRect) override;
    bool WantsFocus() override;
    void GotFocus() override;
    void LostFocus() override;
    void KeyChar(char theChar) override;
    void KeyDown(int theKey) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseDown(int x, int y, int theBtnNum, int theClickCount) override;
    void MouseDown(int x, int y, int theClickCount) override;
    void MouseUp(int x, int y, int theBtnNum, int theClickCount) override;
    void MouseUp(int x, int y, int theClickCount) override;
    void MouseUp(int x, int y) override;
    void MouseDrag(int x, int y) override;

    // One editing step: KeyDown passes (key, 0), KeyChar (0, character).
    virtual void ProcessKey(int theKey, char theChar);
    virtual void SelectWord();
    // Keeps copies of the fonts (either may be one the field already holds).
    virtual void SetFont(Font* theFont, Font* theWidthCheckFont = nullptr);
    // Selects the whole text, the cursor at its end; asks no listener.
    virtual void SetText(const std::string& theText, bool scrollToStart = true);
    // Letters, digits and the underscore.
    virtual bool IsWordChar(char theChar);
    // theY is not used.
    virtual int GetCharIndexAt(int theX, int theY);
    virtual void ScrollToCursor(bool bigJump);

    // The text as shown: a run of mPasswordChar when one is set.
    std::string GetDisplayString();
    // A null font is ignored.
    void AddWidthCheckFont(Font* theFont, int theMaxPixels = -1);
    void ClearWidthCheckFonts();
    void EnforceMaxPixels();
    void UpdateCaretPos();

protected:
    // Text, selection and caret, without the background and the outline.
    void DrawTextAndSelection(Graphics* g);
    // mFont, made from the host's system font when missing; null without a host.
    Font* GetFont();

private:
    bool HasSelection() const;
    bool KeyHeld(int theKey) const;
    // The display string's width from the first visible character to thePos.
    int VisibleX(int thePos);
    WidgetHost* Host() const;
};
} // namespace Ovra
