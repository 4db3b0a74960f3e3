/*
 * A single-line text field. Keys and characters go through ProcessKey, which edits mText, the
 * cursor and the selection anchor, then applies the character and pixel limits, scrolls, lets the
 * listener veto the whole result, and saves one undo step. Mouse presses and drags turn an x
 * position into a character index with GetCharIndexAt, double clicks select a word, and Update
 * blinks the caret. Drawing shows mText, or its password mask, from mScrollPos on. The text is
 * drawn twice: once plainly and once clipped to the selection or caret in the highlight colours.
 * The field owns its fonts as duplicates, and the display font is created from the host the first
 * time it is needed.
 */
#include "ovraappframework/widgets/EditWidget.h"

#include "ovraappframework/graphics/Font.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/widgets/EditListener.h"
#include "ovraappframework/widgets/WidgetHost.h"
#include "ovraappframework/widgets/WidgetManager.h"
#include "platform/win32/Caret.h"
#include "platform/win32/VirtualKeys.h"

#include <algorithm>
#include <cstdlib>

namespace Ovra
{
namespace
{
// Colour-table indices. A background alpha below 255 makes MarkDirty do a full redraw.
enum EditColors
{
    COLOR_BKG = 0,
    COLOR_OUTLINE = 1,
    COLOR_TEXT = 2,
    COLOR_HILITE = 3,
    COLOR_HILITE_TEXT = 4,
};

const int DEFAULT_COLORS[5][3] = {{255, 255, 255}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255}};

// The control characters that KeyChar delivers for copy, paste, cut and undo.
const char CHAR_COPY = 3;
const char CHAR_PASTE = 22;
const char CHAR_CUT = 24;
const char CHAR_UNDO = 26;

// The first theCount characters; positions past either end are held to the string.
std::string Prefix(const std::string& theString, int theCount)
{
    return theString.substr(0,
                            static_cast<size_t>(std::clamp(theCount, 0, static_cast<int>(theString.size()))));
}

// Returns the tail from thePos. A position past the end gives an empty string, and a negative one
// gives the whole string.
std::string From(const std::string& theString, int thePos)
{
    return theString.substr(static_cast<size_t>(std::clamp(thePos, 0, static_cast<int>(theString.size()))));
}

// Removes [theStart, theEnd), both held to the string.
void Erase(std::string& theString, int theStart, int theEnd)
{
    const int aSize = static_cast<int>(theString.size());
    theStart = std::clamp(theStart, 0, aSize);
    theEnd = std::clamp(theEnd, theStart, aSize);
    theString.erase(static_cast<size_t>(theStart), static_cast<size_t>(theEnd - theStart));
}

void Insert(std::string& theString, int thePos, const std::string& theText)
{
    // thePos is held to the string, so an insert at −1 goes at the start.
    theString.insert(static_cast<size_t>(std::clamp(thePos, 0, static_cast<int>(theString.size()))), theText);
}
} // namespace

// An mSelectAnchor of −1 means no selection, an mMaxChars or mMaxPixels of −1 means no limit, and
// an mPasswordChar of 0 shows the text unmasked.
EditWidget::EditWidget(int theId, EditListener* theListener)
    : mId(theId), mFont(nullptr), mListener(theListener), mCaretVisible(false), mHiliteWithoutFocus(false),
      mWordSelectPending(false), mCursorPos(0), mSelectAnchor(-1), mBlinkCount(0), mBlinkPeriod(40),
      mScrollPos(0), mMaxChars(-1), mMaxPixels(-1), mPasswordChar(0), mUndoCursorPos(0), mUndoSelectAnchor(0),
      mLastEditPos(0)
{
    SetColors(DEFAULT_COLORS, 5);
}

EditWidget::~EditWidget()
{
    delete mFont;
    ClearWidthCheckFonts();
}

WidgetHost* EditWidget::Host() const
{
    // This is null until the field is added to a manager. While it is null, font creation, the
    // clipboard and cursor changes are all skipped.
    return mWidgetManager != nullptr ? mWidgetManager->mApp : nullptr;
}

Font* EditWidget::GetFont()
{
    // The default font is created only once a host exists; until then, text without a set font is
    // neither measured nor drawn.
    if (mFont == nullptr && Host() != nullptr)
        mFont = Host()->CreateSysFont("Arial Unicode MS", 10, 0, false, false, false);
    return mFont;
}

bool EditWidget::HasSelection() const
{
    // An anchor equal to the cursor counts as an empty selection.
    return mSelectAnchor != -1 && mSelectAnchor != mCursorPos;
}

bool EditWidget::KeyHeld(int theKey) const
{
    // Reads the manager's table of held keys, so a detached field sees no modifiers held.
    return mWidgetManager != nullptr && mWidgetManager->mKeyDown[theKey];
}

// Returns the pixel x of position thePos relative to the first visible character. It measures the
// display string so that password masks count. Example: at 7 pixels per character, scroll 3 and
// position 5 give 35 − 21 = 14.
int EditWidget::VisibleX(int thePos)
{
    Font* aFont = GetFont();
    if (aFont == nullptr)
        return 0;
    const std::string aDisplay = GetDisplayString();
    return aFont->StringWidth(Prefix(aDisplay, thePos)) - aFont->StringWidth(Prefix(aDisplay, mScrollPos));
}

std::string EditWidget::GetDisplayString()
{
    if (mPasswordChar == 0)
        return mText;
    // The mask is cached and rebuilt only when its length no longer matches mText.
    if (mMaskedText.size() != mText.size())
        mMaskedText.assign(mText.size(), mPasswordChar);
    return mMaskedText;
}

void EditWidget::AddWidthCheckFont(Font* theFont, int theMaxPixels)
{
    if (theFont == nullptr)
        return;
    // The font is duplicated. A limit below 1 makes EnforceMaxPixels use mMaxPixels for this font.
    mWidthChecks.push_back({theFont->Duplicate(), theMaxPixels});
}

void EditWidget::ClearWidthCheckFonts()
{
    for (WidthCheck& aCheck : mWidthChecks)
        delete aCheck.mFont;
    mWidthChecks.clear();
}

void EditWidget::SetFont(Font* theFont, Font* theWidthCheckFont)
{
    // Copies first: either font may be one this field is about to delete.
    Font* aFont = theFont != nullptr ? theFont->Duplicate() : nullptr;
    Font* aCheckFont = theWidthCheckFont != nullptr ? theWidthCheckFont->Duplicate() : nullptr;
    delete mFont;
    mFont = aFont;
    // Earlier width checks are dropped. A new check font gets the limit −1, so it is measured
    // against mMaxPixels.
    ClearWidthCheckFonts();
    if (aCheckFont != nullptr)
        mWidthChecks.push_back({aCheckFont, -1});
}

void EditWidget::SetText(const std::string& theText, bool scrollToStart)
{
    mText = theText;
    // The cursor goes to the end and the anchor to 0, which selects all of the new text.
    mCursorPos = static_cast<int>(mText.size());
    mSelectAnchor = 0;
    if (scrollToStart)
        mScrollPos = 0;
    else
        ScrollToCursor(true);
    MarkDirty();
}

bool EditWidget::IsWordChar(char theChar)
{
    // Only ASCII letters, digits and underscore count as word characters; every other byte,
    // including those above 127, breaks a word.
    return (theChar >= 'A' && theChar <= 'Z') || (theChar >= 'a' && theChar <= 'z') ||
           (theChar >= '0' && theChar <= '9') || theChar == '_';
}

// Trims characters from the end until the text fits. Without width-check fonts, the display font
// is measured against mMaxPixels. With them, each check font trims against its own limit, or
// against mMaxPixels if its limit is below 1, and a check with no usable limit is skipped.
void EditWidget::EnforceMaxPixels()
{
    if (mMaxPixels < 1 && mWidthChecks.empty())
        return;
    if (mWidthChecks.empty())
    {
        Font* aFont = GetFont();
        if (aFont == nullptr)
            return;
        while (!mText.empty() && aFont->StringWidth(mText) > mMaxPixels)
            mText.pop_back();
        return;
    }
    for (WidthCheck& aCheck : mWidthChecks)
    {
        const int aLimit = aCheck.mWidthLimit < 1 ? mMaxPixels : aCheck.mWidthLimit;
        if (aLimit < 1)
            continue;
        while (!mText.empty() && aCheck.mFont->StringWidth(mText) > aLimit)
            mText.pop_back();
    }
}

// Scrolls left until the cursor is no longer before mScrollPos, then scrolls right until the
// cursor's x lies within the width less 8. Big jumps move 10 characters at a time. Example: cursor
// 2 and scroll 15 go to scroll 5 and then 0.
void EditWidget::ScrollToCursor(bool bigJump)
{
    const int aStep = bigJump ? 10 : 1;
    while (mCursorPos < mScrollPos)
    {
        mScrollPos = std::max(mScrollPos - aStep, 0);
        MarkDirty();
    }
    if (GetFont() == nullptr)
        return;
    // Scrolling right stops at the index of the last character, so mScrollPos stays inside the
    // text.
    const int aLast = static_cast<int>(mText.size()) - 1;
    while (mWidth - 8 > 0 && VisibleX(mCursorPos) >= mWidth - 8)
    {
        const int anOldScroll = mScrollPos;
        mScrollPos = std::min(mScrollPos + aStep, aLast);
        MarkDirty();
        // A field narrower than its last character can never show the cursor.
        if (mScrollPos <= anOldScroll)
            break;
    }
}

// A character counts as passed once the middle of its span, plus 5, lies at or left of theX, and
// the index just after it is returned. The y argument is ignored. Example: with 8-pixel characters
// from scroll 0, character 0 has its middle at 4, so index 1 is returned once theX reaches 9.
int EditWidget::GetCharIndexAt(int theX, int)
{
    int anIndex = mScrollPos;
    Font* aFont = GetFont();
    if (aFont == nullptr)
        return anIndex;
    const std::string aDisplay = GetDisplayString();
    for (int i = mScrollPos; i < static_cast<int>(aDisplay.size()); i++)
    {
        const int aWidth1 = aFont->StringWidth(
            aDisplay.substr(static_cast<size_t>(mScrollPos), static_cast<size_t>(i - mScrollPos)));
        const int aWidth2 = aFont->StringWidth(
            aDisplay.substr(static_cast<size_t>(mScrollPos), static_cast<size_t>(i - mScrollPos + 1)));
        if ((aWidth1 + aWidth2) / 2 + 5 <= theX)
            anIndex = i + 1;
    }
    return anIndex;
}

void EditWidget::SelectWord()
{
    const std::string aDisplay = GetDisplayString();
    const int aLength = static_cast<int>(aDisplay.size());
    // A cursor at or past the end selects nothing.
    if (mCursorPos >= aLength)
        return;
    // The anchor moves back over the word characters before the cursor. The cursor moves forward
    // while the next character is a word character, then steps once more. Example: in "ab cd" with
    // the cursor at 3, the anchor stays at 3 and the cursor ends at 5, selecting "cd".
    mSelectAnchor = mCursorPos;
    while (mSelectAnchor > 0 && IsWordChar(aDisplay[static_cast<size_t>(mSelectAnchor - 1)]))
        mSelectAnchor--;
    while (mCursorPos < aLength - 1 && IsWordChar(aDisplay[static_cast<size_t>(mCursorPos + 1)]))
        mCursorPos++;
    if (mCursorPos < aLength)
        mCursorPos++;
}

void EditWidget::ProcessKey(int theKey, char theChar)
{
    // A modifier press alone changes nothing; the modifiers are read from the key table when other
    // keys arrive.
    if (theKey == VK_SHIFT || theKey == VK_CONTROL)
        return;

    const bool isShift = KeyHeld(VK_SHIFT);
    const bool isCtrl = KeyHeld(VK_CONTROL);
    bool clearSelection = !isShift;
    bool textChanged = false;
    // With Shift held and no anchor yet, the anchor is set at the current cursor, so the movement
    // keys below extend a selection.
    if (isShift && mSelectAnchor == -1)
        mSelectAnchor = mCursorPos;

    // A snapshot taken for the listener's veto and for the undo step.
    const std::string anOldText = mText;
    const int anOldCursorPos = mCursorPos;
    const int anOldSelectAnchor = mSelectAnchor;

    const bool hasSelection = HasSelection();
    const int aMin = std::min(mCursorPos, mSelectAnchor);
    const int aMax = std::max(mCursorPos, mSelectAnchor);
    const int aLength = static_cast<int>(mText.size());
    WidgetHost* aHost = Host();
    std::string aClipboard;
    // The clipboard is read only for the paste character, before any branch changes the state.
    if (theChar == CHAR_PASTE && aHost != nullptr)
        aClipboard = aHost->GetClipboard();

    // Copy and cut take the selected span of the display string, so a password field copies mask
    // characters.
    if ((theChar == CHAR_COPY || theChar == CHAR_CUT) && hasSelection)
    {
        if (aHost != nullptr)
            aHost->CopyToClipboard(From(Prefix(GetDisplayString(), aMax), aMin));
        if (theChar == CHAR_COPY)
            clearSelection = false;
        else
        {
            Erase(mText, aMin, aMax);
            mCursorPos = aMin;
            mSelectAnchor = -1;
            textChanged = true;
        }
    }
    else if (theChar == CHAR_PASTE && !aClipboard.empty())
    {
        // Paste keeps only the first line, and from it only characters the font draws with
        // non-zero width and the listener allows. The result replaces any selection. With no font,
        // nothing is inserted.
        aClipboard = aClipboard.substr(0, aClipboard.find_first_of("\r\n"));
        Font* aFont = GetFont();
        std::string anInserted;
        for (char aChar : aClipboard)
        {
            if (aFont != nullptr && aFont->CharWidth(aChar) != 0 &&
                (mListener == nullptr || mListener->AllowChar(mId, aChar)))
                anInserted += aChar;
        }
        if (hasSelection)
        {
            Erase(mText, aMin, aMax);
            mCursorPos = aMin;
            mSelectAnchor = -1;
        }
        Insert(mText, mCursorPos, anInserted);
        mCursorPos += static_cast<int>(anInserted.size());
        textChanged = true;
    }
    else if (theChar == CHAR_UNDO)
    {
        // Undo swaps the text, cursor and anchor with the saved step, so a second undo redoes. It
        // leaves textChanged false, so the saved step is not overwritten.
        mLastEditPos = -1;
        std::swap(mText, mUndoText);
        std::swap(mCursorPos, mUndoCursorPos);
        std::swap(mSelectAnchor, mUndoSelectAnchor);
        clearSelection = false;
    }
    else if (theKey == VK_LEFT && isCtrl)
    {
        // Ctrl+Left skips the non-word characters and then the word characters to its left,
        // landing at the start of a word.
        while (mCursorPos > 0 && mCursorPos <= aLength &&
               !IsWordChar(mText[static_cast<size_t>(mCursorPos - 1)]))
            mCursorPos--;
        while (mCursorPos > 0 && mCursorPos <= aLength &&
               IsWordChar(mText[static_cast<size_t>(mCursorPos - 1)]))
            mCursorPos--;
    }
    else if (theKey == VK_LEFT)
    {
        // Left without Shift, when an anchor is set, jumps to the selection's left end. Otherwise
        // the cursor steps back, and the clamp further down keeps it at 0 or more.
        if (!isShift && mSelectAnchor != -1)
            mCursorPos = aMin;
        else
            mCursorPos--;
    }
    else if (theKey == VK_RIGHT)
    {
        // Ctrl+Right advances to the last character of the word and across the gap after it, and
        // then the usual step adds one. Example: in "ab cd", starting from 0 it lands on 3, the
        // start of "cd".
        if (isCtrl)
        {
            while (mCursorPos >= 0 && mCursorPos < aLength - 1 &&
                   IsWordChar(mText[static_cast<size_t>(mCursorPos + 1)]))
                mCursorPos++;
            while (mCursorPos >= 0 && mCursorPos < aLength - 1 &&
                   !IsWordChar(mText[static_cast<size_t>(mCursorPos + 1)]))
                mCursorPos++;
        }
        // Right without Shift, when an anchor is set, collapses the selection to its right end.
        if (!isShift && mSelectAnchor != -1)
            mCursorPos = std::max(mCursorPos, mSelectAnchor);
        else
            mCursorPos++;
    }
    else if (theKey == VK_BACK && aLength > 0)
    {
        if (hasSelection)
        {
            Erase(mText, aMin, aMax);
            mCursorPos = aMin;
            mSelectAnchor = -1;
            textChanged = true;
        }
        else
        {
            // Backspace at 0 removes nothing; the cursor goes to −1 and is clamped back to 0
            // below.
            if (mCursorPos > 0)
                Erase(mText, mCursorPos - 1, mCursorPos);
            mCursorPos--;
            mSelectAnchor = -1;
            // Repeated backspaces form one run: after each one mLastEditPos is one less than the
            // cursor, so the next backspace gives textChanged false and the undo step from before
            // the run is kept.
            textChanged = mCursorPos != mLastEditPos;
            mLastEditPos = mCursorPos - 1;
        }
    }
    else if (theKey == VK_DELETE && aLength > 0)
    {
        if (hasSelection)
        {
            Erase(mText, aMin, aMax);
            mCursorPos = aMin;
            mSelectAnchor = -1;
            textChanged = true;
        }
        else
        {
            Erase(mText, mCursorPos, mCursorPos + 1);
            // Repeated deletes at the same position form one run in the same way, so one undo
            // restores them all.
            textChanged = mCursorPos != mLastEditPos;
            mLastEditPos = mCursorPos;
        }
    }
    else if (theKey == VK_HOME)
        mCursorPos = 0;
    else if (theKey == VK_END)
        mCursorPos = aLength;
    else if (theKey == VK_RETURN)
    {
        // Enter only reports the current text to the listener; it does not edit.
        if (mListener != nullptr)
            mListener->EditTextEntered(mId, mText);
    }
    else
    {
        // Any other input is treated as a character. Codes 32 to 255 are accepted, or 32 to 127 if
        // the host disallows extended characters; a font is also required. Keys passed from
        // KeyDown with a character of 0 land here and are rejected without clearing the selection.
        const int aCode = static_cast<unsigned char>(theChar);
        const int aHighest = aHost == nullptr || aHost->AllowsExtendedChars() ? 255 : 127;
        Font* aFont = GetFont();
        const bool isAccepted = aCode >= 32 && aCode <= aHighest && aFont != nullptr &&
                                aFont->StringWidth(std::string(1, theChar)) >= 1 &&
                                (mListener == nullptr || mListener->AllowChar(mId, theChar));
        if (!isAccepted)
            clearSelection = false;
        else
        {
            if (!hasSelection)
            {
                Insert(mText, mCursorPos, std::string(1, theChar));
                // Typing right after the previous typed character continues the run, so
                // textChanged stays false and one undo removes the whole run. Example: typing at 0
                // and then at 1 gives 1 == 0 + 1.
                textChanged = mCursorPos != mLastEditPos + 1;
                mLastEditPos = mCursorPos;
                mSelectAnchor = -1;
            }
            else
            {
                Erase(mText, aMin, aMax);
                Insert(mText, aMin, std::string(1, theChar));
                mCursorPos = aMin;
                mSelectAnchor = -1;
                textChanged = true;
            }
            mCursorPos++;
            ScrollToCursor(false);
        }
    }

    // After every branch the character limit is applied first, then the pixel limits, and then the
    // cursor is held to the new length.
    if (mMaxChars != -1 && static_cast<int>(mText.size()) > mMaxChars)
        mText.resize(static_cast<size_t>(std::max(mMaxChars, 0)));
    EnforceMaxPixels();
    mCursorPos = std::clamp(mCursorPos, 0, static_cast<int>(mText.size()));
    // Moving the cursor restarts the blink with the caret shown.
    if (mCursorPos != anOldCursorPos)
    {
        mBlinkCount = 0;
        mCaretVisible = true;
    }
    ScrollToCursor(true);
    // Without Shift the selection ends, except after copy or undo; a selection that has become
    // empty is cleared too.
    if (clearSelection || mSelectAnchor == mCursorPos)
        mSelectAnchor = -1;

    // A listener veto restores the text, cursor and anchor. Otherwise an actual change stores the
    // previous state as the single undo step.
    if (mListener != nullptr && !mListener->AllowText(mId, mText))
    {
        mText = anOldText;
        mCursorPos = anOldCursorPos;
        mSelectAnchor = anOldSelectAnchor;
    }
    else if (textChanged)
    {
        mUndoText = anOldText;
        mUndoCursorPos = anOldCursorPos;
        mUndoSelectAnchor = anOldSelectAnchor;
    }
    MarkDirty();
}

void EditWidget::KeyDown(int theKey)
{
    // Letters arrive again as characters.
    if (theKey < 'A' || theKey > 'Z')
    {
        // AllowKey can veto any non-letter key, but the base widget is told about every key either
        // way.
        if (mListener == nullptr || mListener->AllowKey(mId, theKey))
            ProcessKey(theKey, 0);
    }
    Widget::KeyDown(theKey);
}

void EditWidget::KeyChar(char theChar)
{
    // Characters are not offered to AllowKey; only AllowChar and AllowText judge them.
    ProcessKey(0, theChar);
    Widget::KeyChar(theChar);
}

void EditWidget::MarkDirty()
{
    // What shows through a background that is not opaque must be redrawn too.
    if (GetColor(COLOR_BKG).mAlpha == 255)
        Widget::MarkDirty();
    else
        MarkDirtyFull();
}

void EditWidget::MarkDirty(WidgetContainer* theWidget)
{
    Widget::MarkDirty(theWidget);
}

void EditWidget::Resize(int theX, int theY, int theWidth, int theHeight)
{
    Widget::Resize(theX, theY, theWidth, theHeight);
    // Keeps the cursor visible after the width changes.
    ScrollToCursor(false);
}

void EditWidget::Resize(const TRectangle<int>& theRect)
{
    Widget::Resize(theRect);
}

bool EditWidget::WantsFocus()
{
    return true;
}

void EditWidget::GotFocus()
{
    Widget::GotFocus();
    WidgetHost* aHost = Host();
    // A system caret exists only on a tablet host, and only while the field has focus; LostFocus
    // hides and destroys it.
    if (aHost != nullptr && aHost->IsTabletPC())
    {
        CreateCaret(aHost->GetMainWindow(), nullptr, 0, 0);
        UpdateCaretPos();
        ShowCaret(aHost->GetMainWindow());
    }
    mCaretVisible = true;
    mBlinkCount = 0;
    MarkDirty();
}

void EditWidget::LostFocus()
{
    Widget::LostFocus();
    WidgetHost* aHost = Host();
    if (aHost != nullptr && aHost->IsTabletPC())
    {
        HideCaret(aHost->GetMainWindow());
        DestroyCaret();
    }
    mCaretVisible = false;
    MarkDirty();
}

void EditWidget::UpdateCaretPos()
{
    WidgetHost* aHost = Host();
    if (aHost == nullptr || !aHost->IsTabletPC())
        return;
    const TPoint<int> aPos = GetAbsPos();
    // The caret is kept at least 10 pixels inside the application area.
    const int x = std::max(std::min(aPos.mX, aHost->GetAppWidth() - 10), 10);
    const int y = std::max(std::min(aPos.mY, aHost->GetAppHeight() - 10), 10);
    SetCaretPos(x, y);
}

void EditWidget::Update()
{
    Widget::Update();
    if (!mHasFocus)
        return;
    UpdateCaretPos();
    // The caret toggles once every mBlinkPeriod + 1 updates, which is 41 by default.
    if (++mBlinkCount > mBlinkPeriod)
    {
        MarkDirty();
        mBlinkCount = 0;
        mCaretVisible = !mCaretVisible;
    }
}

void EditWidget::Draw(Graphics* g)
{
    GetFont();
    g->SetColor(GetColor(COLOR_BKG));
    g->FillRect(0, 0, mWidth, mHeight);
    DrawTextAndSelection(g);
    g->SetColor(GetColor(COLOR_OUTLINE));
    g->DrawRect(0, 0, mWidth - 1, mHeight - 1);
}

void EditWidget::DrawTextAndSelection(Graphics* g)
{
    Font* aFont = GetFont();
    if (aFont == nullptr)
        return;
    const std::string aVisible = From(GetDisplayString(), mScrollPos);
    // The text is centred vertically, and its baseline is the top plus the ascent.
    const int aTop = (mHeight - aFont->GetHeight()) / 2;
    const int aBaseline = aTop + aFont->GetAscent();

    {
        // The text is drawn on a copy of the context so its clip stays local; it is clipped to a
        // 4-pixel inset on each side.
        Graphics aText(*g);
        aText.SetFont(aFont);
        aText.IntersectClipRect(4, 0, mWidth - 8, mHeight);
        aText.SetColor(GetColor(COLOR_TEXT));
        aText.DrawString(aVisible, 4, aBaseline);
    }

    // Without a selection, the highlighted span is the 2-pixel caret. When the caret is hidden, x1
    // moves 2 pixels right, so that span becomes empty.
    int x1 = VisibleX(mCursorPos);
    int x2 = x1 + 2;
    if (HasSelection())
        x2 = VisibleX(mSelectAnchor);
    if (!mCaretVisible)
        x1 += 2;
    const int aRight = mWidth - 8;
    // Both ends are held to the visible text area.
    x1 = std::max(std::min(x1, aRight), 0);
    x2 = std::max(std::min(x2, aRight), 0);

    // The second pass draws the same text again, clipped to the span, so selected characters show
    // in the highlight text colour over the fill. An unfocused field without mHiliteWithoutFocus
    // gets no fill and draws them in the normal colour.
    Graphics aHilite(*g);
    aHilite.SetFont(aFont);
    const int aLeft = std::min(x1, x2) + 4;
    const int aWidth = std::abs(x2 - x1);
    aHilite.IntersectClipRect(aLeft, aTop, aWidth, aFont->GetHeight());
    if (mHasFocus || mHiliteWithoutFocus)
    {
        aHilite.SetColor(GetColor(COLOR_HILITE));
        aHilite.FillRect(aLeft, aTop, aWidth, aFont->GetHeight());
        aHilite.SetColor(GetColor(COLOR_HILITE_TEXT));
    }
    else
        aHilite.SetColor(GetColor(COLOR_TEXT));
    aHilite.DrawString(aVisible, 4, aBaseline);
}

void EditWidget::MouseEnter()
{
    Widget::MouseEnter();
    if (Host() != nullptr)
        Host()->SetCursor(CURSOR_TEXT);
}

void EditWidget::MouseLeave()
{
    Widget::MouseLeave();
    if (Host() != nullptr)
        Host()->SetCursor(CURSOR_POINTER);
}

void EditWidget::MouseDown(int x, int y, int theBtnNum, int theClickCount)
{
    Widget::MouseDown(x, y, theBtnNum, theClickCount);
    // A press drops the selection and puts the cursor at the clicked character. A double click
    // selects the word and flags MouseUp to select it again at the release point.
    mSelectAnchor = -1;
    mCursorPos = GetCharIndexAt(x, y);
    if (theClickCount > 1)
    {
        mWordSelectPending = true;
        SelectWord();
    }
    MarkDirty();
    ScrollToCursor(false);
}

void EditWidget::MouseDown(int x, int y, int theClickCount)
{
    Widget::MouseDown(x, y, theClickCount);
}

void EditWidget::MouseUp(int x, int y, int theBtnNum, int theClickCount)
{
    Widget::MouseUp(x, y, theBtnNum, theClickCount);
    // A click without a drag leaves the anchor equal to the cursor, which is cleared here as no
    // selection.
    if (mSelectAnchor == mCursorPos)
        mSelectAnchor = -1;
    if (mWordSelectPending)
    {
        mSelectAnchor = -1;
        mCursorPos = GetCharIndexAt(x, y);
        mWordSelectPending = false;
        SelectWord();
    }
    MarkDirty();
}

void EditWidget::MouseUp(int x, int y, int theClickCount)
{
    Widget::MouseUp(x, y, theClickCount);
}

void EditWidget::MouseUp(int x, int y)
{
    Widget::MouseUp(x, y);
}

void EditWidget::MouseDrag(int x, int y)
{
    Widget::MouseDrag(x, y);
    // The first drag event anchors the selection at the press position, and the cursor then
    // follows the mouse.
    if (mSelectAnchor == -1)
        mSelectAnchor = mCursorPos;
    mCursorPos = GetCharIndexAt(x, y);
    MarkDirty();
    ScrollToCursor(false);
}
} // namespace Ovra
