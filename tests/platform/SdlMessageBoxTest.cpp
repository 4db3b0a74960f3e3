/*
 * Tests Win32 message boxes shown through SDL. MakeSdlMessageBoxSpec turns MB_ flags into buttons,
 * keys and an icon. MessageBoxA and MessageBoxW pass UTF-8 texts to a replaceable shower, and the
 * answer is the chosen button or one picked by a close rule. ShowerScope swaps in a recording
 * shower for one scope and restores the previous one on exit. When the shower can't show a box, or
 * SDL boxes aren't available, the box is written to stderr and answered with its default button.
 */
#include "platform/ddraw/DDPresenter.h"
#include "platform/sdl/SdlMessageBox.h"
#include "platform/sdl/SdlWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace
{
// Hands every message to DefWindowProcA, since the owner window needs no handling of its own.
LRESULT PlainProc(HWND theWindow, UINT theMessage, WPARAM theWParam, LPARAM theLParam)
{
    return DefWindowProcA(theWindow, theMessage, theWParam, theLParam);
}

// Replaces what shows SDL boxes for one test, and records what it was asked.
class ShowerScope
{
public:
    // Each spec the shower was given, in order.
    std::vector<platform::SdlMessageBoxSpec> mShown;
    int mChoice = 0;    // the answer the "user" gives, -1 for closing the box
    // Returned to the caller. False makes the box count as not shown, which sends it to stderr.
    bool mCanShow = true;

    ShowerScope()
    {
        // SetSdlMessageBoxShower returns the shower it replaces, kept so the destructor can put it
        // back. The lambda holds this, so it must not be called after the scope ends.
        mPrevious = platform::SetSdlMessageBoxShower(
            [this](const platform::SdlMessageBoxSpec& theSpec, int* theAnswer)
            {
                mShown.push_back(theSpec);
                *theAnswer = mChoice;
                return mCanShow;
            });
    }
    ~ShowerScope() { platform::SetSdlMessageBoxShower(mPrevious); }

private:
    platform::SdlMessageBoxShower mPrevious;
};

// One expected button: the answer it gives, its label, and whether Return and Escape pick it.
struct ButtonText
{
    int mAnswer;
    const char* mLabel;
    bool mReturnKey;
    bool mEscapeKey;
};

void ExpectButtons(const platform::SdlMessageBoxSpec& theSpec, const std::vector<ButtonText>& theButtons,
                   UINT theType)
{
    // ASSERT leaves the function before the loop can index past a shorter list. Each message
    // carries the type in hex to name the failing case.
    ASSERT_EQ(theSpec.mButtons.size(), theButtons.size()) << std::hex << theType;
    for (size_t i = 0; i < theButtons.size(); ++i)
    {
        EXPECT_EQ(theSpec.mButtons[i].mAnswer, theButtons[i].mAnswer) << std::hex << theType << " " << i;
        EXPECT_EQ(theSpec.mButtons[i].mLabel, theButtons[i].mLabel) << std::hex << theType << " " << i;
        EXPECT_EQ(theSpec.mButtons[i].mReturnKey, theButtons[i].mReturnKey) << std::hex << theType << " " << i;
        EXPECT_EQ(theSpec.mButtons[i].mEscapeKey, theButtons[i].mEscapeKey) << std::hex << theType << " " << i;
    }
}
} // namespace

TEST(SdlMessageBoxTest, FlagsGiveButtonsKeysAndIcon)
{
    struct Case
    {
        UINT mType;
        std::vector<ButtonText> mButtons;
        // Return goes to the button that MB_DEFBUTTONn names, counting from 1, or else the first.
        // Escape goes to Cancel where there is one, or to OK when it stands alone, so
        // Abort/Retry/Ignore and Yes/No have none. MB_ICONQUESTION maps to the information icon.
        int mIcon;
    } aCases[] = {
        {MB_OK, {{IDOK, "OK", true, true}}, platform::SDL_BOX_ICON_NONE},
        {MB_OK | MB_ICONERROR, {{IDOK, "OK", true, true}}, platform::SDL_BOX_ICON_ERROR},
        {MB_OKCANCEL | MB_DEFBUTTON2 | MB_ICONEXCLAMATION,
         {{IDOK, "OK", false, false}, {IDCANCEL, "Cancel", true, true}},
         platform::SDL_BOX_ICON_WARNING},
        {MB_YESNO | MB_ICONQUESTION, {{IDYES, "Yes", true, false}, {IDNO, "No", false, false}},
         platform::SDL_BOX_ICON_INFORMATION},
        {MB_YESNOCANCEL | MB_DEFBUTTON2 | MB_ICONINFORMATION,
         {{IDYES, "Yes", false, false}, {IDNO, "No", true, false}, {IDCANCEL, "Cancel", false, true}},
         platform::SDL_BOX_ICON_INFORMATION},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3,
         {{IDABORT, "Abort", false, false}, {IDRETRY, "Retry", false, false}, {IDIGNORE, "Ignore", true, false}},
         platform::SDL_BOX_ICON_NONE},
        {MB_RETRYCANCEL, {{IDRETRY, "Retry", true, false}, {IDCANCEL, "Cancel", false, true}},
         platform::SDL_BOX_ICON_NONE},
        {MB_CANCELTRYCONTINUE | MB_DEFBUTTON2,
         {{IDCANCEL, "Cancel", false, true}, {IDTRYAGAIN, "Try Again", true, false}, {IDCONTINUE, "Continue", false, false}},
         platform::SDL_BOX_ICON_NONE},
    };
    for (const Case& aCase : aCases)
    {
        platform::MessageBoxRequest aRequest;
        aRequest.mType = aCase.mType;
        platform::SdlMessageBoxSpec aSpec = platform::MakeSdlMessageBoxSpec(aRequest);
        EXPECT_EQ(aSpec.mIcon, aCase.mIcon) << std::hex << aCase.mType;
        // With no owner window, the spec names no SDL window.
        EXPECT_EQ(aSpec.mWindow, nullptr);
        ExpectButtons(aSpec, aCase.mButtons, aCase.mType);
    }
}

TEST(SdlMessageBoxTest, TextsReachSdlAsUtf8FromEitherForm)
{
    ShowerScope aShower;
    aShower.mChoice = IDOK;
    // The A form's bytes are read as Windows-1252, giving the UTF-8 expected below.
    EXPECT_EQ(MessageBoxA(nullptr, "\x80 5, caf\xE9", "\xC4rger", MB_OK), IDOK);
    EXPECT_EQ(MessageBoxW(nullptr, u"\u2713 d\u00f6ne \U0001F600", u"\u00dcber", MB_OK), IDOK);
    // An unpaired high surrogate becomes U+FFFD, and a null caption becomes "Error".
    const char16_t aLoneSurrogate[] = {u'a', 0xD800, u'b', 0};
    EXPECT_EQ(MessageBoxW(nullptr, aLoneSurrogate, nullptr, MB_OK), IDOK);
    ASSERT_EQ(aShower.mShown.size(), 3u);
    EXPECT_EQ(aShower.mShown[0].mText, "\u20ac 5, caf\u00e9");
    EXPECT_EQ(aShower.mShown[0].mTitle, "\u00c4rger");
    EXPECT_EQ(aShower.mShown[1].mText, "\u2713 d\u00f6ne \U0001F600");
    EXPECT_EQ(aShower.mShown[1].mTitle, "\u00dcber");
    EXPECT_EQ(aShower.mShown[2].mText, "a\uFFFDb");
    EXPECT_EQ(aShower.mShown[2].mTitle, "Error");
}

TEST(SdlMessageBoxTest, AnswersComeFromTheChosenButtonOrTheCloseRule)
{
    struct Case
    {
        UINT mType;
        int mChoice; // what the shower reports
        // A close (-1), or an answer the box has no button for, gives Cancel if the box has one,
        // else the Return button: OK when alone, or No under MB_DEFBUTTON2.
        int mExpected;
    } aCases[] = {
        {MB_YESNO, IDNO, IDNO},
        {MB_YESNOCANCEL, -1, IDCANCEL}, // closed: Cancel
        {MB_OK, -1, IDOK},              // closed: the only button
        {MB_YESNO | MB_DEFBUTTON2, -1, IDNO},
        {MB_OKCANCEL, IDYES, IDCANCEL}, // not one of the box's buttons
    };
    ShowerScope aShower;
    for (const Case& aCase : aCases)
    {
        aShower.mChoice = aCase.mChoice;
        EXPECT_EQ(MessageBoxA(nullptr, "t", "c", aCase.mType), aCase.mExpected) << std::hex << aCase.mType;
    }

    // A box SDL cannot show is answered on stderr.
    aShower.mCanShow = false;
    testing::internal::CaptureStderr();
    // With mCanShow false the shower reports failure, so the box goes to stderr and answers its
    // default button, Cancel under MB_DEFBUTTON2.
    EXPECT_EQ(MessageBoxA(nullptr, "Unseen text", "Caption", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Unseen text"), std::string::npos);
}

TEST(SdlMessageBoxTest, TheOwnersSdlWindowOwnsTheBoxAndWithoutVideoStderrAnswers)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    // Under the dummy video driver with the null presenter, the window still gets an SDL window,
    // which the spec below must name as owner.
    platform::SetPresenterDriver("null");
    WNDCLASSA aClass{0, PlainProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "BoxOwner"};
    ASSERT_NE(RegisterClassA(&aClass), 0);
    HWND aMain = CreateWindowExA(0, "BoxOwner", "Owner", WS_POPUP, 0, 0, 320, 200, nullptr, nullptr, nullptr,
                                 nullptr);
    ASSERT_NE(aMain, nullptr);
    ASSERT_NE(platform::GetSdlWindow(aMain), nullptr);
    {
        // The enclosing braces end this ShowerScope before the stderr part, so the previous shower
        // is back in place there.
        ShowerScope aShower;
        aShower.mChoice = IDOK;
        MessageBoxW(aMain, u"text", u"caption", MB_OK);
        ASSERT_EQ(aShower.mShown.size(), 1u);
        EXPECT_EQ(aShower.mShown[0].mWindow, platform::GetSdlWindow(aMain));
    }

    // SDL's dummy driver shows nothing: the stderr responder answers the default button.
    EXPECT_FALSE(platform::SdlMessageBoxesAvailable());
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxW(aMain, u"Wide \u00e9", u"Cap", MB_YESNO | MB_DEFBUTTON2), IDNO);
    std::string anOutput = testing::internal::GetCapturedStderr();
    // Stderr shows the caption in brackets before the text.
    EXPECT_NE(anOutput.find("[Cap] Wide \u00e9"), std::string::npos) << anOutput;
    DestroyWindow(aMain);
    platform::ClearPresenterDriver();
}
