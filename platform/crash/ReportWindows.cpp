/*
 * Draws and runs the crash reporter's dialog windows in software. Each window's controls are
 * painted into its own 32-bit pixel buffer, which is handed to a DDPresenter, while input arrives
 * as Win32-style window messages. Update creates a window from a ReportWindowSpec the first time
 * its id is seen; afterwards it only copies each control's text, its enabled state and the
 * window's visibility. Pump dispatches pending messages: WindowProc finds the Impl through
 * GWLP_USERDATA, and the handlers change focus, caret, scrolling and the pressed state and append
 * ReportInput records. Pump then redraws every dirty visible window and returns the inputs.
 * WrapReportText and ReportEditText hold the text rules: wrapping at spaces, with "\r\n" line
 * breaks kept as one unit.
 */
#include "platform/crash/ReportWindows.h"

#include "platform/ddraw/DDPresenter.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/win32/VirtualKeys.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

namespace platform
{
namespace
{
// Pictures are kept opaque, so that they can be saved as they are.
constexpr uint32_t OPAQUE = 0xFF000000;
// Colours are written as 0xRRGGBB. Fill ORs in OPAQUE to form 0xAARRGGBB pixels, which match the
// masks that Draw gives the presenter.
constexpr uint32_t FACE = 0xD4D0C8;
constexpr uint32_t LIGHT = 0xFFFFFF;
constexpr uint32_t SHADOW = 0x808080;
constexpr uint32_t DARK = 0x404040;
constexpr uint32_t BLACK = 0x000000;
constexpr uint32_t WHITE = 0xFFFFFF;
constexpr uint32_t GREY_TEXT = 0x808080;
constexpr uint32_t TRACK = 0xE8E6E2;

// AdjustWindowRect and CreateWindowExA both receive this style, so the client area comes out at
// exactly the spec's size.
constexpr DWORD WINDOW_STYLE = 0x82CA0000u;
// Pixel sizes: the scroll bar's width (also each arrow box's height), a scrolled control's sunken
// border, and the text's inset from that border.
constexpr int SCROLL_BAR = 16;
constexpr int BORDER = 2;
constexpr int MARGIN = 3;
// Number of lines scrolled per wheel notch.
constexpr int WHEEL_LINES = 3;
// Longest edit text in bytes, where a "\r\n" pair counts as two.
constexpr size_t EDIT_MAX = 8191;
} // namespace

// Splits theText at each '\n' into paragraphs, dropping one '\r' before the break. Each paragraph
// is broken into lines no wider than theWidth as theMeasure reports it. Lines are byte ranges into
// theText. Every paragraph gives at least one line, even an empty one, so an empty text yields one
// empty line and a trailing '\n' adds a final empty line.
std::vector<ReportTextLine> WrapReportText(std::string_view theText, int theWidth,
                                           const std::function<int(std::string_view)>& theMeasure)
{
    std::vector<ReportTextLine> aLines;
    size_t aStart = 0;
    while (true)
    {
        size_t aBreak = theText.find('\n', aStart);
        size_t anEnd = aBreak == std::string_view::npos ? theText.size() : aBreak;
        size_t aTextEnd = anEnd > aStart && theText[anEnd - 1] == '\r' ? anEnd - 1 : anEnd;
        // Break the paragraph [aStart, aTextEnd) into lines that fit.
        size_t aLineStart = aStart;
        // Example with room for four characters and the text "ab cd": aFit grows to 4 ("ab c") and
        // the last space before it is at index 2. The line becomes [0,3), "ab " with its space
        // kept, and "cd" follows on the next line.
        while (theMeasure(theText.substr(aLineStart, aTextEnd - aLineStart)) > theWidth)
        {
            // At least one character goes on each line, even when that character alone is too
            // wide, so the loop always advances.
            size_t aFit = aLineStart + 1;
            while (aFit < aTextEnd &&
                   theMeasure(theText.substr(aLineStart, aFit + 1 - aLineStart)) <= theWidth)
                ++aFit;
            size_t aSpace = theText.rfind(' ', aFit - 1);
            // A space counts only inside the current line and only if it is not the paragraph's
            // last character. Otherwise the cut falls after the last character that fits,
            // splitting the word.
            size_t aCut = aSpace != std::string_view::npos && aSpace >= aLineStart && aSpace + 1 < aTextEnd
                              ? aSpace + 1
                              : aFit;
            aLines.push_back({aLineStart, aCut});
            aLineStart = aCut;
        }
        aLines.push_back({aLineStart, aTextEnd});
        if (aBreak == std::string_view::npos)
            break;
        aStart = aBreak + 1;
    }
    return aLines;
}

// Inserts at the caret and moves the caret past the insertion; returns false when nothing was
// inserted. Enter becomes the pair "\r\n", which Backspace, Delete, Left and Right then treat as a
// single step. mMax is a byte limit, so the pair needs room for both bytes.
bool ReportEditText::Type(uint8_t theChar)
{
    if (theChar == '\r')
    {
        if (mText.size() + 2 > mMax)
            return false;
        mText.insert(mCaret, "\r\n");
        mCaret += 2;
        return true;
    }
    // Control characters and DEL are not typed; 0x80 and up are Windows-1252 characters.
    if (theChar < 0x20 || theChar == 0x7F || mText.size() + 1 > mMax)
        return false;
    mText.insert(mCaret, 1, static_cast<char>(theChar));
    ++mCaret;
    return true;
}

// Removes the character before the caret, or the whole "\r\n" pair when the caret stands right
// after one. Returns false at the start of the text.
bool ReportEditText::Backspace()
{
    if (mCaret == 0)
        return false;
    size_t aLength = mCaret >= 2 && mText.compare(mCaret - 2, 2, "\r\n") == 0 ? 2 : 1;
    mText.erase(mCaret - aLength, aLength);
    mCaret -= aLength;
    return true;
}

// Removes the character at the caret, or the whole pair when one begins there; the caret does not
// move. Returns false at the end of the text.
bool ReportEditText::Delete()
{
    if (mCaret >= mText.size())
        return false;
    size_t aLength = mText.compare(mCaret, 2, "\r\n") == 0 ? 2 : 1;
    mText.erase(mCaret, aLength);
    return true;
}

// Steps over a "\r\n" pair in one move, as Right does too, so the caret never rests between the
// pair's two bytes.
void ReportEditText::Left()
{
    if (mCaret > 0)
        mCaret -= mCaret >= 2 && mText.compare(mCaret - 2, 2, "\r\n") == 0 ? 2 : 1;
}

void ReportEditText::Right()
{
    if (mCaret < mText.size())
        mCaret += mText.compare(mCaret, 2, "\r\n") == 0 ? 2 : 1;
}

// Moves to just after the last '\n' before the caret, or to 0 if there is none. This is the
// paragraph's start, not the wrapped line's start. A caret already at a line start stays, because
// the search begins at mCaret - 1.
void ReportEditText::Home()
{
    size_t aBreak = mCaret == 0 ? std::string::npos : mText.rfind('\n', mCaret - 1);
    mCaret = aBreak == std::string::npos ? 0 : aBreak + 1;
}

// Moves to the next "\r\n" at or after the caret, which is the end of the paragraph, not of the
// wrapped line. A caret already on the '\r' stays put.
void ReportEditText::End()
{
    size_t aBreak = mText.find("\r\n", mCaret);
    mCaret = aBreak == std::string::npos ? mText.size() : aBreak;
}

// True when an X or Wayland display is named and SDL is not told to use a driver that shows
// nothing. An empty variable counts as unset.
bool ReportDisplayAvailable()
{
    const char* aDisplay = std::getenv("DISPLAY");
    const char* aWayland = std::getenv("WAYLAND_DISPLAY");
    if ((aDisplay == nullptr || *aDisplay == '\0') && (aWayland == nullptr || *aWayland == '\0'))
        return false;
    const char* aDriver = std::getenv("SDL_VIDEODRIVER");
    return aDriver == nullptr ||
           (std::strcmp(aDriver, "dummy") != 0 && std::strcmp(aDriver, "offscreen") != 0);
}

namespace
{
// Fonts are shared by face, height and weight. A LogFont that differs only in other fields gets
// the font made for the first one with this key.
struct FontKey
{
    std::string mFace;
    int32_t mHeight;
    int32_t mWeight;
    auto operator<=>(const FontKey&) const = default;
};

// Holds the spec as last given, the edit buffer (used by EDIT controls only), the index of the
// first visible wrapped line, and a font owned by Impl::mFonts.
struct ControlState
{
    ReportControl mSpec;
    ReportEditText mEdit{EDIT_MAX};
    int mTopLine = 0;
    GdiFont* mFont = nullptr;
};

// mPixels is the client area, mWidth by mHeight, stored row by row; it stays empty until the first
// Draw. mDirty starts true so the first Pump after the window is shown draws it.
struct WindowState
{
    int mId = 0;
    HWND mHwnd = nullptr;
    int mWidth = 0;
    int mHeight = 0;
    bool mVisible = false;
    std::vector<ControlState> mControls;
    int mFocus = -1;   // index into mControls
    int mPressed = -1; // the button held down with the mouse
    // Whether the pointer is over the button in mPressed. A held button looks pressed only while
    // this is true.
    bool mPressedInside = false;
    // Last pointer position in client coordinates, used to pick the control the wheel scrolls; -1
    // until any mouse message arrives.
    int mMouseX = -1;
    int mMouseY = -1;
    bool mDirty = true;
    std::vector<uint32_t> mPixels;
};

struct Rect
{
    int mX, mY, mWidth, mHeight;
    // Half-open: the right and bottom edges lie outside.
    bool Holds(int theX, int theY) const
    {
        return theX >= mX && theY >= mY && theX < mX + mWidth && theY < mY + mHeight;
    }
};

Rect RectOf(const ReportControl& theControl)
{
    return {theControl.mX, theControl.mY, theControl.mWidth, theControl.mHeight};
}

// EDIT controls count as scrolled too, so they get the border, the scroll bar and the narrowed
// wrap width of TextArea.
bool IsScrolled(const ControlState& theControl)
{
    return theControl.mSpec.mKind == ReportControlKind::SCROLLED ||
           theControl.mSpec.mKind == ReportControlKind::EDIT;
}

// Only enabled edits and buttons take the focus, whether by click or by Tab.
bool TakesFocus(const ControlState& theControl)
{
    return theControl.mSpec.mEnabled && (theControl.mSpec.mKind == ReportControlKind::EDIT ||
                                         theControl.mSpec.mKind == ReportControlKind::BUTTON);
}

// Where a scrolled control's text goes.
Rect TextArea(const ControlState& theControl)
{
    // Example: for a scrolled control 200 by 100, text starts 5 pixels in and 3 down and is 174
    // wide and 94 high. That allows 2 border plus 3 margin on each side and the 16-pixel bar.
    // Other controls use their whole rectangle.
    Rect aRect = RectOf(theControl.mSpec);
    if (!IsScrolled(theControl))
        return aRect;
    return {aRect.mX + BORDER + MARGIN, aRect.mY + BORDER + 1,
            aRect.mWidth - 2 * BORDER - SCROLL_BAR - 2 * MARGIN, aRect.mHeight - 2 * BORDER - 2};
}

// The bar sits in the column just inside the right border and spans the full height inside the
// border. Its top and bottom SCROLL_BAR pixels are the arrow boxes; the rest is the track.
Rect ScrollBarArea(const ControlState& theControl)
{
    Rect aRect = RectOf(theControl.mSpec);
    return {aRect.mX + aRect.mWidth - BORDER - SCROLL_BAR, aRect.mY + BORDER, SCROLL_BAR,
            aRect.mHeight - 2 * BORDER};
}
} // namespace

// Owns each window's state, the shared fonts and the inputs gathered during one Pump. Windows are
// found by linear search, either by the caller's id or by HWND.
struct ReportWindows::Impl
{
    std::vector<WindowState> mWindows;
    std::map<FontKey, std::unique_ptr<GdiFont>> mFonts;
    std::vector<ReportInput> mInputs;

    // Creates the font the first time its key is used. Map entries do not move, so the returned
    // pointer stays valid for the Impl's lifetime.
    GdiFont* Font(const LogFont& theFont)
    {
        FontKey aKey{theFont.mFaceName, theFont.mHeight, theFont.mWeight};
        auto& aSlot = mFonts[aKey];
        if (!aSlot)
            aSlot.reset(GdiFont::Create(theFont));
        return aSlot.get();
    }

    WindowState* Find(int theId)
    {
        for (WindowState& aWindow : mWindows)
            if (aWindow.mId == theId)
                return &aWindow;
        return nullptr;
    }

    WindowState* Find(HWND theHwnd)
    {
        for (WindowState& aWindow : mWindows)
            if (aWindow.mHwnd == theHwnd)
                return &aWindow;
        return nullptr;
    }

    int Measure(const ControlState& theControl, std::string_view theText) const
    {
        return theControl.mFont->GetTextExtent(theText);
    }

    // Kept at least 1 so VisibleLines never divides by zero.
    int LineHeight(const ControlState& theControl) const
    {
        return std::max(1, theControl.mFont->GetHeight());
    }

    const std::string& TextOf(const ControlState& theControl) const
    {
        return theControl.mSpec.mKind == ReportControlKind::EDIT ? theControl.mEdit.GetText()
                                                                 : theControl.mSpec.mText;
    }

    // Recomputed on every call, since nothing caches the wrap. Each scroll, caret move and draw
    // therefore measures the text again.
    std::vector<ReportTextLine> Lines(const ControlState& theControl) const
    {
        return WrapReportText(TextOf(theControl), TextArea(theControl).mWidth,
                              [&](std::string_view theText) { return Measure(theControl, theText); });
    }

    // At least 1, even when the area is shorter than one line.
    int VisibleLines(const ControlState& theControl) const
    {
        return std::max(1, TextArea(theControl).mHeight / LineHeight(theControl));
    }

    // Clamped so the last page stays full. With 20 lines and 5 visible, the top line ranges from 0
    // to 15.
    void ScrollTo(ControlState& theControl, int theTopLine)
    {
        int aMax = std::max(0, static_cast<int>(Lines(theControl).size()) - VisibleLines(theControl));
        theControl.mTopLine = std::clamp(theTopLine, 0, aMax);
    }

    // Keeps the caret's line in view.
    void ShowCaret(ControlState& theControl)
    {
        std::vector<ReportTextLine> aLines = Lines(theControl);
        int aLine = CaretLine(theControl, aLines);
        // Scrolls by the least amount. A caret above the view becomes the top line; one below the
        // view becomes the bottom line.
        if (aLine < theControl.mTopLine)
            theControl.mTopLine = aLine;
        else if (aLine >= theControl.mTopLine + VisibleLines(theControl))
            theControl.mTopLine = aLine - VisibleLines(theControl) + 1;
    }

    // Finds the last line starting at or before the caret. Lines come in rising order, so a caret
    // exactly at a wrap cut belongs to the line after the cut.
    static int CaretLine(const ControlState& theControl, const std::vector<ReportTextLine>& theLines)
    {
        size_t aCaret = theControl.mEdit.GetCaret();
        int aLine = 0;
        for (size_t i = 0; i < theLines.size(); ++i)
            if (theLines[i].mStart <= aCaret)
                aLine = static_cast<int>(i);
        return aLine;
    }

    // Thumb position and size inside the track.
    void Thumb(const ControlState& theControl, int* theTop, int* theSize) const
    {
        Rect aBar = ScrollBarArea(theControl);
        int aTrack = aBar.mHeight - 2 * SCROLL_BAR;
        int aTotal = static_cast<int>(Lines(theControl).size());
        int aVisible = VisibleLines(theControl);
        // Size 0 means no thumb: either everything fits or the track is 8 pixels or less. The
        // arrows are then greyed and page clicks do nothing.
        if (aTotal <= aVisible || aTrack <= 8)
        {
            *theTop = aBar.mY + SCROLL_BAR;
            *theSize = 0;
            return;
        }
        *theSize = std::max(8, aTrack * aVisible / aTotal);
        *theTop = aBar.mY + SCROLL_BAR + (aTrack - *theSize) * theControl.mTopLine / (aTotal - aVisible);
    }

    // Drawing.
    static void Fill(WindowState& theWindow, Rect theRect, uint32_t theColor)
    {
        // Clipped to the window, so a control partly outside draws only its inside part. Every
        // colour gets OPAQUE.
        int x0 = std::max(0, theRect.mX);
        int y0 = std::max(0, theRect.mY);
        int x1 = std::min(theWindow.mWidth, theRect.mX + theRect.mWidth);
        int y1 = std::min(theWindow.mHeight, theRect.mY + theRect.mHeight);
        for (int y = y0; y < y1; ++y)
            std::fill(theWindow.mPixels.begin() + y * theWindow.mWidth + x0,
                      theWindow.mPixels.begin() + y * theWindow.mWidth + x1, OPAQUE | theColor);
    }

    // Draws a one-pixel outline: top and left in theTopLeft, bottom and right in theBottomRight,
    // which overwrite the shared corners. Light over dark looks raised; dark over light looks
    // sunken.
    static void Frame(WindowState& theWindow, Rect theRect, uint32_t theTopLeft, uint32_t theBottomRight)
    {
        Fill(theWindow, {theRect.mX, theRect.mY, theRect.mWidth, 1}, theTopLeft);
        Fill(theWindow, {theRect.mX, theRect.mY, 1, theRect.mHeight}, theTopLeft);
        Fill(theWindow, {theRect.mX, theRect.mY + theRect.mHeight - 1, theRect.mWidth, 1}, theBottomRight);
        Fill(theWindow, {theRect.mX + theRect.mWidth - 1, theRect.mY, 1, theRect.mHeight}, theBottomRight);
    }

    // Draws every other pixel of the outline; it serves as the focus mark on buttons.
    static void DottedFrame(WindowState& theWindow, Rect theRect)
    {
        for (int x = theRect.mX; x < theRect.mX + theRect.mWidth; x += 2)
        {
            Fill(theWindow, {x, theRect.mY, 1, 1}, BLACK);
            Fill(theWindow, {x, theRect.mY + theRect.mHeight - 1, 1, 1}, BLACK);
        }
        for (int y = theRect.mY; y < theRect.mY + theRect.mHeight; y += 2)
        {
            Fill(theWindow, {theRect.mX, y, 1, 1}, BLACK);
            Fill(theWindow, {theRect.mX + theRect.mWidth - 1, y, 1, 1}, BLACK);
        }
    }

    // Draws straight into the window's buffer through a GdiBitmap view of it, at four bytes per
    // pixel. theClip is converted from position and size into end coordinates.
    static void Text(WindowState& theWindow, const GdiFont& theFont, int theX, int theY,
                     std::string_view theText, uint32_t theColor, Rect theClip)
    {
        GdiBitmap aBitmap;
        aBitmap.mPixels = reinterpret_cast<uint8_t*>(theWindow.mPixels.data());
        aBitmap.mWidth = theWindow.mWidth;
        aBitmap.mHeight = theWindow.mHeight;
        aBitmap.mPitch = theWindow.mWidth * 4;
        GdiClip aClip{theClip.mX, theClip.mY, theClip.mX + theClip.mWidth, theClip.mY + theClip.mHeight};
        theFont.TextOut(aBitmap, theX, theY, theText, theColor, aClip);
    }

    // Draws a triangle 7 wide and 4 high around the box centre, with rows 1, 3, 5 and 7 pixels
    // wide. The single-pixel point is at the top for up and at the bottom for down.
    static void Arrow(WindowState& theWindow, Rect theBox, bool theUp, uint32_t theColor)
    {
        int aCentreX = theBox.mX + theBox.mWidth / 2;
        int aCentreY = theBox.mY + theBox.mHeight / 2;
        for (int i = 0; i < 4; ++i)
        {
            int y = theUp ? aCentreY - 2 + i : aCentreY + 1 - i;
            Fill(theWindow, {aCentreX - i, y, 2 * i + 1, 1}, theColor);
        }
    }

    void DrawScrollBar(WindowState& theWindow, const ControlState& theControl)
    {
        Rect aBar = ScrollBarArea(theControl);
        Fill(theWindow, aBar, TRACK);
        int aThumbTop = 0;
        int aThumbSize = 0;
        Thumb(theControl, &aThumbTop, &aThumbSize);
        // Arrows are drawn grey when there is nothing to scroll.
        const uint32_t anArrowColor = aThumbSize > 0 ? BLACK : GREY_TEXT;
        Rect anUp{aBar.mX, aBar.mY, SCROLL_BAR, SCROLL_BAR};
        Rect aDown{aBar.mX, aBar.mY + aBar.mHeight - SCROLL_BAR, SCROLL_BAR, SCROLL_BAR};
        for (const Rect& aBox : {anUp, aDown})
        {
            Fill(theWindow, aBox, FACE);
            Frame(theWindow, aBox, LIGHT, DARK);
        }
        Arrow(theWindow, anUp, true, anArrowColor);
        Arrow(theWindow, aDown, false, anArrowColor);
        if (aThumbSize > 0)
        {
            Rect aThumb{aBar.mX, aThumbTop, SCROLL_BAR, aThumbSize};
            Fill(theWindow, aThumb, FACE);
            Frame(theWindow, aThumb, LIGHT, DARK);
        }
    }

    void DrawControl(WindowState& theWindow, int theIndex, bool hasFocus)
    {
        const ControlState& aControl = theWindow.mControls[static_cast<size_t>(theIndex)];
        const ReportControl& aSpec = aControl.mSpec;
        const Rect aRect = RectOf(aSpec);
        // For buttons, a default button gets an outer black line, and everything else moves one
        // pixel inward. A pressed button shows a flat shadow line and shifts its caption one pixel
        // right and down; otherwise it looks raised.
        if (aSpec.mKind == ReportControlKind::BUTTON)
        {
            const bool isPressed = theWindow.mPressed == theIndex && theWindow.mPressedInside;
            Fill(theWindow, aRect, FACE);
            Rect anInner = aRect;
            if (aSpec.mDefault)
            {
                Frame(theWindow, aRect, BLACK, BLACK);
                anInner = {aRect.mX + 1, aRect.mY + 1, aRect.mWidth - 2, aRect.mHeight - 2};
            }
            if (isPressed)
                Frame(theWindow, anInner, SHADOW, SHADOW);
            else
            {
                Frame(theWindow, anInner, LIGHT, DARK);
                Frame(theWindow, {anInner.mX + 1, anInner.mY + 1, anInner.mWidth - 2, anInner.mHeight - 2},
                      FACE, SHADOW);
            }
            const GdiFont& aFont = *aControl.mFont;
            int aShift = isPressed ? 1 : 0;
            // The caption is centred using its measured width and the font height.
            int x = aRect.mX + (aRect.mWidth - aFont.GetTextExtent(aSpec.mText)) / 2 + aShift;
            int y = aRect.mY + (aRect.mHeight - aFont.GetHeight()) / 2 + aShift;
            if (aSpec.mEnabled)
                Text(theWindow, aFont, x, y, aSpec.mText, BLACK, aRect);
            else
            {
                // The engraved look of a disabled button.
                Text(theWindow, aFont, x + 1, y + 1, aSpec.mText, LIGHT, aRect);
                Text(theWindow, aFont, x, y, aSpec.mText, GREY_TEXT, aRect);
            }
            // The focus mark sits 4 pixels inside the button's edge.
            if (hasFocus)
                DottedFrame(theWindow, {aRect.mX + 4, aRect.mY + 4, aRect.mWidth - 8, aRect.mHeight - 8});
            return;
        }

        const bool isEdit = aSpec.mKind == ReportControlKind::EDIT;
        // Scrolled controls are white for edits and face-coloured for read-only text, inside a
        // two-pixel sunken border.
        if (IsScrolled(aControl))
        {
            Fill(theWindow, aRect, isEdit ? WHITE : FACE);
            Frame(theWindow, aRect, SHADOW, LIGHT);
            Frame(theWindow, {aRect.mX + 1, aRect.mY + 1, aRect.mWidth - 2, aRect.mHeight - 2}, DARK, FACE);
            DrawScrollBar(theWindow, aControl);
        }
        const Rect anArea = TextArea(aControl);
        const std::string& aText = TextOf(aControl);
        std::vector<ReportTextLine> aLines = Lines(aControl);
        const int aLineHeight = LineHeight(aControl);
        // Draws from the top line until either the lines or the area run out. A last line that
        // only partly fits is cut off by the text clip.
        for (int i = aControl.mTopLine, y = anArea.mY;
             i < static_cast<int>(aLines.size()) && y < anArea.mY + anArea.mHeight; ++i, y += aLineHeight)
        {
            const ReportTextLine& aLine = aLines[static_cast<size_t>(i)];
            Text(theWindow, *aControl.mFont, anArea.mX, y,
                 std::string_view(aText).substr(aLine.mStart, aLine.mEnd - aLine.mStart), BLACK, anArea);
        }
        // The caret is a one-pixel bar placed at the measured width of the text before it on its
        // line. It is drawn only when that line is in view, and kept within the area's last
        // column.
        if (isEdit && hasFocus)
        {
            int aLine = CaretLine(aControl, aLines);
            if (aLine >= aControl.mTopLine && aLine < aControl.mTopLine + VisibleLines(aControl))
            {
                const ReportTextLine& aCaretLine = aLines[static_cast<size_t>(aLine)];
                int x = anArea.mX + Measure(aControl, std::string_view(aText).substr(
                                                          aCaretLine.mStart,
                                                          aControl.mEdit.GetCaret() - aCaretLine.mStart));
                Fill(theWindow,
                     {std::min(x, anArea.mX + anArea.mWidth - 1),
                      anArea.mY + (aLine - aControl.mTopLine) * aLineHeight, 1, aLineHeight},
                     BLACK);
            }
        }
    }

    // Repaints the whole buffer: the background first, then the controls in order, so a later
    // control covers an earlier one. The buffer is presented when the window has a presenter.
    // mDirty is cleared either way, and the picture stays for GetPicture.
    void Draw(WindowState& theWindow)
    {
        theWindow.mPixels.assign(static_cast<size_t>(theWindow.mWidth) * theWindow.mHeight, OPAQUE | FACE);
        for (size_t i = 0; i < theWindow.mControls.size(); ++i)
            DrawControl(theWindow, static_cast<int>(i), static_cast<int>(i) == theWindow.mFocus);
        if (DDPresenter* aPresenter = FindPresenter(theWindow.mHwnd))
        {
            DDFrame aFrame;
            aFrame.mPixels = reinterpret_cast<const uint8_t*>(theWindow.mPixels.data());
            aFrame.mWidth = theWindow.mWidth;
            aFrame.mHeight = theWindow.mHeight;
            aFrame.mPitch = theWindow.mWidth * 4;
            aFrame.mBitCount = 32;
            // These masks match the 0xAARRGGBB pixels that Fill writes.
            aFrame.mRedMask = 0x00FF0000;
            aFrame.mGreenMask = 0x0000FF00;
            aFrame.mBlueMask = 0x000000FF;
            aFrame.mTarget = {0, 0, theWindow.mWidth, theWindow.mHeight};
            aPresenter->Present(aFrame);
        }
        theWindow.mDirty = false;
    }

    // Input.
    int ControlAt(const WindowState& theWindow, int theX, int theY) const
    {
        // Returns the first control in list order whose rectangle holds the point, or -1 for none.
        for (size_t i = 0; i < theWindow.mControls.size(); ++i)
            if (RectOf(theWindow.mControls[i].mSpec).Holds(theX, theY))
                return static_cast<int>(i);
        return -1;
    }

    // Only enabled buttons report a press, and BUTTON inputs come from nowhere else.
    void Press(WindowState& theWindow, int theIndex)
    {
        const ControlState& aControl = theWindow.mControls[static_cast<size_t>(theIndex)];
        if (aControl.mSpec.mKind == ReportControlKind::BUTTON && aControl.mSpec.mEnabled)
            mInputs.push_back({ReportInput::Kind::BUTTON, theWindow.mId, aControl.mSpec.mId, {}});
    }

    // To the next control that takes the focus, round to the first.
    void MoveFocus(WindowState& theWindow)
    {
        const int aCount = static_cast<int>(theWindow.mControls.size());
        for (int aStep = 1; aStep <= aCount; ++aStep)
        {
            // A focus of -1 makes the first step land on index 0, and adding aCount keeps the sum
            // non-negative. If no control takes the focus, it stays unchanged; with no controls at
            // all the loop never runs.
            int anIndex = (std::max(theWindow.mFocus, -1) + aStep + aCount) % aCount;
            if (TakesFocus(theWindow.mControls[static_cast<size_t>(anIndex)]))
            {
                theWindow.mFocus = anIndex;
                return;
            }
        }
    }

    // A click focuses an edit or a button. An enabled button is held and the mouse captured, so
    // the release still arrives when the pointer has left the window.
    void OnButtonDown(WindowState& theWindow, int theX, int theY)
    {
        int anIndex = ControlAt(theWindow, theX, theY);
        if (anIndex < 0)
            return;
        ControlState& aControl = theWindow.mControls[static_cast<size_t>(anIndex)];
        if (TakesFocus(aControl))
            theWindow.mFocus = anIndex;
        if (aControl.mSpec.mKind == ReportControlKind::BUTTON && aControl.mSpec.mEnabled)
        {
            theWindow.mPressed = anIndex;
            theWindow.mPressedInside = true;
            SetCapture(theWindow.mHwnd);
            return;
        }
        // On the scroll bar, an arrow box moves one line and the track above or below the thumb
        // moves one page. A click on the thumb itself, or on a track with no thumb, does nothing.
        if (IsScrolled(aControl) && ScrollBarArea(aControl).Holds(theX, theY))
        {
            Rect aBar = ScrollBarArea(aControl);
            int aThumbTop = 0;
            int aThumbSize = 0;
            Thumb(aControl, &aThumbTop, &aThumbSize);
            if (theY < aBar.mY + SCROLL_BAR)
                ScrollTo(aControl, aControl.mTopLine - 1);
            else if (theY >= aBar.mY + aBar.mHeight - SCROLL_BAR)
                ScrollTo(aControl, aControl.mTopLine + 1);
            else if (aThumbSize > 0 && theY < aThumbTop)
                ScrollTo(aControl, aControl.mTopLine - VisibleLines(aControl));
            else if (aThumbSize > 0 && theY >= aThumbTop + aThumbSize)
                ScrollTo(aControl, aControl.mTopLine + VisibleLines(aControl));
        }
    }

    // Only a held button reacts. It fires only when the release is over it, so dragging off before
    // releasing cancels the press.
    void OnButtonUp(WindowState& theWindow, int theX, int theY)
    {
        if (theWindow.mPressed < 0)
            return;
        int anIndex = theWindow.mPressed;
        theWindow.mPressed = -1;
        ReleaseCapture();
        if (RectOf(theWindow.mControls[static_cast<size_t>(anIndex)].mSpec).Holds(theX, theY))
            Press(theWindow, anIndex);
    }

    void OnWheel(WindowState& theWindow, int theNotches)
    {
        // The scrolled control under the pointer, else the one with the focus, else the first.
        int anIndex = ControlAt(theWindow, theWindow.mMouseX, theWindow.mMouseY);
        if (anIndex < 0 || !IsScrolled(theWindow.mControls[static_cast<size_t>(anIndex)]))
            anIndex = theWindow.mFocus;
        if (anIndex < 0 || !IsScrolled(theWindow.mControls[static_cast<size_t>(anIndex)]))
        {
            anIndex = -1;
            for (size_t i = 0; i < theWindow.mControls.size() && anIndex < 0; ++i)
                if (IsScrolled(theWindow.mControls[i]))
                    anIndex = static_cast<int>(i);
        }
        if (anIndex < 0)
            return;
        ControlState& aControl = theWindow.mControls[static_cast<size_t>(anIndex)];
        // A forward (positive) notch scrolls up three lines.
        ScrollTo(aControl, aControl.mTopLine - theNotches * WHEEL_LINES);
    }

    // Enter or Space presses a focused button. In an edit, the arrows, Home, End and Delete act;
    // any other key returns early, without scrolling to the caret, and typed characters come
    // through OnChar.
    void OnKeyDown(WindowState& theWindow, WPARAM theKey)
    {
        if (theWindow.mFocus < 0)
            return;
        ControlState& aControl = theWindow.mControls[static_cast<size_t>(theWindow.mFocus)];
        if (aControl.mSpec.mKind == ReportControlKind::BUTTON)
        {
            if (theKey == VK_RETURN || theKey == VK_SPACE)
                Press(theWindow, theWindow.mFocus);
            return;
        }
        if (aControl.mSpec.mKind != ReportControlKind::EDIT)
            return;
        bool isChanged = false;
        switch (theKey)
        {
        case VK_LEFT:
            aControl.mEdit.Left();
            break;
        case VK_RIGHT:
            aControl.mEdit.Right();
            break;
        case VK_HOME:
            aControl.mEdit.Home();
            break;
        case VK_END:
            aControl.mEdit.End();
            break;
        case VK_DELETE:
            isChanged = aControl.mEdit.Delete();
            break;
        default:
            return;
        }
        // Runs after plain caret moves as well, so the caret stays in view.
        ShowCaret(aControl);
        if (isChanged)
            TextChanged(theWindow, aControl);
    }

    // Tab moves the focus from any control, even when none is focused. Backspace arrives here as
    // '\b' and Enter as '\r'; other characters are typed into a focused edit.
    void OnChar(WindowState& theWindow, WPARAM theChar)
    {
        if (theChar == '\t')
        {
            MoveFocus(theWindow);
            return;
        }
        if (theWindow.mFocus < 0)
            return;
        ControlState& aControl = theWindow.mControls[static_cast<size_t>(theWindow.mFocus)];
        if (aControl.mSpec.mKind != ReportControlKind::EDIT)
            return;
        bool isChanged =
            theChar == '\b' ? aControl.mEdit.Backspace() : aControl.mEdit.Type(static_cast<uint8_t>(theChar));
        ShowCaret(aControl);
        if (isChanged)
            TextChanged(theWindow, aControl);
    }

    // Each change reports the whole new text, not just the edit.
    void TextChanged(WindowState& theWindow, const ControlState& theControl)
    {
        mInputs.push_back(
            {ReportInput::Kind::TEXT, theWindow.mId, theControl.mSpec.mId, theControl.mEdit.GetText()});
    }

    // Handlers only mark the window dirty; drawing waits for Pump. Every message except WM_CLOSE
    // also goes on to DefWindowProcA.
    LRESULT OnMessage(HWND theHwnd, UINT theMessage, WPARAM theWParam, LPARAM theLParam)
    {
        WindowState* aWindow = Find(theHwnd);
        if (aWindow == nullptr)
            return DefWindowProcA(theHwnd, theMessage, theWParam, theLParam);
        switch (theMessage)
        {
        case WM_CLOSE:
            // The window stays; the caller decides.
            mInputs.push_back({ReportInput::Kind::CLOSE, aWindow->mId, 0, {}});
            return 0;
        case WM_TIMER:
            // The timer id given to SetTimer arrives in the control field.
            mInputs.push_back({ReportInput::Kind::TIMER, aWindow->mId, static_cast<int>(theWParam), {}});
            break;
        case WM_MOUSEMOVE:
            aWindow->mMouseX = GET_X_LPARAM(theLParam);
            aWindow->mMouseY = GET_Y_LPARAM(theLParam);
            if (aWindow->mPressed >= 0)
            {
                bool isInside = RectOf(aWindow->mControls[static_cast<size_t>(aWindow->mPressed)].mSpec)
                                    .Holds(aWindow->mMouseX, aWindow->mMouseY);
                // Redraws only when the pointer crosses the held button's edge, so the button pops
                // up or down.
                aWindow->mDirty = aWindow->mDirty || isInside != aWindow->mPressedInside;
                aWindow->mPressedInside = isInside;
            }
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            aWindow->mMouseX = GET_X_LPARAM(theLParam);
            aWindow->mMouseY = GET_Y_LPARAM(theLParam);
            OnButtonDown(*aWindow, aWindow->mMouseX, aWindow->mMouseY);
            aWindow->mDirty = true;
            break;
        case WM_LBUTTONUP:
            OnButtonUp(*aWindow, GET_X_LPARAM(theLParam), GET_Y_LPARAM(theLParam));
            aWindow->mDirty = true;
            break;
        case WM_MOUSEWHEEL:
            // Counts whole notches of WHEEL_DELTA. Integer division truncates a partial delta to
            // zero, which scrolls nothing.
            OnWheel(*aWindow, GET_WHEEL_DELTA_WPARAM(theWParam) / WHEEL_DELTA);
            aWindow->mDirty = true;
            break;
        case WM_KEYDOWN:
            OnKeyDown(*aWindow, theWParam);
            aWindow->mDirty = true;
            break;
        case WM_CHAR:
            OnChar(*aWindow, theWParam);
            aWindow->mDirty = true;
            break;
        case WM_PAINT:
            aWindow->mDirty = true;
            break;
        default:
            break;
        }
        return DefWindowProcA(theHwnd, theMessage, theWParam, theLParam);
    }

    // Messages that arrive before Make stores the Impl pointer, such as those sent during
    // CreateWindowExA, get default handling.
    static LRESULT WindowProc(HWND theHwnd, UINT theMessage, WPARAM theWParam, LPARAM theLParam)
    {
        auto* anImpl = reinterpret_cast<Impl*>(GetWindowLongPtrA(theHwnd, GWLP_USERDATA));
        if (anImpl == nullptr)
            return DefWindowProcA(theHwnd, theMessage, theWParam, theLParam);
        return anImpl->OnMessage(theHwnd, theMessage, theWParam, theLParam);
    }

    // Creates the window with a client area of the spec's size, ties it to this Impl and builds
    // its controls. It fails, leaving no window behind, when creation fails or the video driver
    // shows nothing.
    bool Make(const ReportWindowSpec& theSpec)
    {
        WNDCLASSA aClass{};
        aClass.lpfnWndProc = &WindowProc;
        aClass.lpszClassName = theSpec.mClass.c_str();
        // Already known from an earlier set of windows is as good.
        RegisterClassA(&aClass);
        RECT aRect{theSpec.mX, theSpec.mY, theSpec.mX + theSpec.mClientWidth,
                   theSpec.mY + theSpec.mClientHeight};
        AdjustWindowRect(&aRect, WINDOW_STYLE, FALSE);
        HWND aHwnd = CreateWindowExA(0, theSpec.mClass.c_str(), theSpec.mTitle.c_str(), WINDOW_STYLE,
                                     aRect.left, aRect.top, aRect.right - aRect.left,
                                     aRect.bottom - aRect.top, nullptr, nullptr, nullptr, nullptr);
        if (aHwnd == nullptr)
            return false;
        const std::string aDriver = GetVideoDriverName();
        if (aDriver == "dummy" || aDriver == "offscreen")
        {
            DestroyWindow(aHwnd);
            return false;
        }
        SetWindowLongPtrA(aHwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        WindowState aWindow;
        aWindow.mId = theSpec.mId;
        aWindow.mHwnd = aHwnd;
        aWindow.mWidth = theSpec.mClientWidth;
        aWindow.mHeight = theSpec.mClientHeight;
        for (const ReportControl& aSpec : theSpec.mControls)
        {
            ControlState aControl;
            aControl.mSpec = aSpec;
            aControl.mFont = Font(aSpec.mFont);
            // Edit text goes in through Type. Each '\r' becomes "\r\n" and the '\n' that follows
            // is skipped; other control characters are dropped, the text stops at EDIT_MAX, and
            // the caret ends after it.
            for (char aChar : aSpec.mText)
                if (aSpec.mKind == ReportControlKind::EDIT && aChar != '\n')
                    aControl.mEdit.Type(static_cast<uint8_t>(aChar));
            aWindow.mControls.push_back(std::move(aControl));
            // The initial focus is the control whose id equals the spec's mFocus.
            if (aSpec.mId == theSpec.mFocus)
                aWindow.mFocus = static_cast<int>(aWindow.mControls.size()) - 1;
        }
        mWindows.push_back(std::move(aWindow));
        return true;
    }
};

ReportWindows::ReportWindows() : mImpl(std::make_unique<Impl>()) {}

// Destroys every window; the fonts and control states go with mImpl.
ReportWindows::~ReportWindows()
{
    for (WindowState& aWindow : mImpl->mWindows)
        DestroyWindow(aWindow.mHwnd);
}

// Matches windows to specs by id, and an unseen id creates a window. A failed creation stops the
// update and returns false, with earlier specs already applied. Later calls change only text,
// enabled state and visibility; position, size and the set of controls stay as first made.
bool ReportWindows::Update(const std::vector<ReportWindowSpec>& theSpecs)
{
    for (const ReportWindowSpec& aSpec : theSpecs)
    {
        WindowState* aWindow = mImpl->Find(aSpec.mId);
        if (aWindow == nullptr)
        {
            if (!mImpl->Make(aSpec))
                return false;
            aWindow = &mImpl->mWindows.back();
        }
        // Only controls already present are updated. An edit's typed text lives in mEdit and is
        // not replaced by a new mText.
        for (ControlState& aControl : aWindow->mControls)
        {
            for (const ReportControl& aNew : aSpec.mControls)
            {
                if (aNew.mId != aControl.mSpec.mId)
                    continue;
                if (aControl.mSpec.mText != aNew.mText || aControl.mSpec.mEnabled != aNew.mEnabled)
                    aWindow->mDirty = true;
                aControl.mSpec.mText = aNew.mText;
                aControl.mSpec.mEnabled = aNew.mEnabled;
            }
        }
        // mVisible starts false, so a spec that is visible at creation is shown here.
        if (aWindow->mVisible != aSpec.mVisible)
        {
            aWindow->mVisible = aSpec.mVisible;
            ShowWindow(aWindow->mHwnd, aSpec.mVisible ? SW_SHOWNORMAL : SW_HIDE);
            aWindow->mDirty = true;
        }
    }
    // Windows no longer asked for are hidden.
    for (WindowState& aWindow : mImpl->mWindows)
    {
        bool isAsked =
            std::any_of(theSpecs.begin(), theSpecs.end(),
                        [&](const ReportWindowSpec& theSpec) { return theSpec.mId == aWindow.mId; });
        if (!isAsked && aWindow.mVisible)
        {
            aWindow.mVisible = false;
            ShowWindow(aWindow.mHwnd, SW_HIDE);
        }
    }
    return true;
}

// Timer ticks come back from Pump as TIMER inputs carrying theTimer. Returns false for an unknown
// window.
bool ReportWindows::SetTimer(int theWindow, int theTimer, unsigned theMillis)
{
    WindowState* aWindow = mImpl->Find(theWindow);
    if (aWindow == nullptr)
        return false;
    ::SetTimer(aWindow->mHwnd, static_cast<UINT_PTR>(theTimer), theMillis, nullptr);
    return true;
}

// Returns the inputs gathered while messages were dispatched. When no message was pending, it may
// wait up to theWaitMillis but does not dispatch afterwards, so anything that arrives is handled
// on the next call. Only visible dirty windows are drawn; a hidden one stays dirty until it is
// shown.
std::vector<ReportInput> ReportWindows::Pump(uint32_t theWaitMillis)
{
    mImpl->mInputs.clear();
    MSG aMessage;
    bool isAny = false;
    while (PeekMessageA(&aMessage, nullptr, 0, 0, PM_REMOVE))
    {
        isAny = true;
        TranslateMessage(&aMessage);
        DispatchMessageA(&aMessage);
    }
    // Waiting requires SDL video to be initialised.
    if (!isAny && theWaitMillis > 0 && SDL_WasInit(SDL_INIT_VIDEO) != 0)
        SDL_WaitEventTimeout(nullptr, static_cast<int>(theWaitMillis));
    for (WindowState& aWindow : mImpl->mWindows)
        if (aWindow.mDirty && aWindow.mVisible)
            mImpl->Draw(aWindow);
    // The list is moved out; the next Pump clears it first.
    return std::move(mImpl->mInputs);
}

SDL_Window* ReportWindows::GetSdlWindow(int theWindow) const
{
    WindowState* aWindow = mImpl->Find(theWindow);
    return aWindow != nullptr ? platform::GetSdlWindow(aWindow->mHwnd) : nullptr;
}

// Returns a copy of the last drawn pixels, empty before the first draw. For an unknown window the
// width and height are left untouched.
std::vector<uint32_t> ReportWindows::GetPicture(int theWindow, int* theWidth, int* theHeight) const
{
    WindowState* aWindow = mImpl->Find(theWindow);
    if (aWindow == nullptr)
        return {};
    *theWidth = aWindow->mWidth;
    *theHeight = aWindow->mHeight;
    return aWindow->mPixels;
}

// Returns 0 for an unknown window or control, the same value as an unscrolled control.
int ReportWindows::GetTopLine(int theWindow, int theControl) const
{
    WindowState* aWindow = mImpl->Find(theWindow);
    if (aWindow != nullptr)
        for (const ControlState& aControl : aWindow->mControls)
            if (aControl.mSpec.mId == theControl)
                return aControl.mTopLine;
    return 0;
}

// Returns the focused control's id, or -1 when nothing is focused or the window is unknown.
int ReportWindows::GetFocus(int theWindow) const
{
    WindowState* aWindow = mImpl->Find(theWindow);
    return aWindow != nullptr && aWindow->mFocus >= 0
               ? aWindow->mControls[static_cast<size_t>(aWindow->mFocus)].mSpec.mId
               : -1;
}
} // namespace platform
