/*
 * Tests the MessageBoxA and MessageBoxW emulation. The MB_* and ID* constants must equal their
 * Windows values. With no script installed, a box is written to stderr and answered with its
 * default button. A MessageBoxScript installed for a scope answers boxes from its queue and
 * records each one. When its scope ends, the script installed before it is active again.
 */
#include "platform/win32/MessageBox.h"
#include "tests/support/MessageBoxScript.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using ovratest::MessageBoxScript;

// Each constant is checked against its Windows number, the streamed name marking which one
// differs.
TEST(MessageBoxTest, FlagsAndResultsHaveTheWindowsValues)
{
    struct Case
    {
        long mValue;
        long mExpected;
        const char* mName;
    } aCases[] = {
        {MB_OK, 0x0, "MB_OK"},
        {MB_OKCANCEL, 0x1, "MB_OKCANCEL"},
        {MB_ABORTRETRYIGNORE, 0x2, "MB_ABORTRETRYIGNORE"},
        {MB_YESNOCANCEL, 0x3, "MB_YESNOCANCEL"},
        {MB_YESNO, 0x4, "MB_YESNO"},
        {MB_RETRYCANCEL, 0x5, "MB_RETRYCANCEL"},
        {MB_CANCELTRYCONTINUE, 0x6, "MB_CANCELTRYCONTINUE"},
        {MB_ICONERROR, 0x10, "MB_ICONERROR"},
        {MB_ICONQUESTION, 0x20, "MB_ICONQUESTION"},
        {MB_ICONEXCLAMATION, 0x30, "MB_ICONEXCLAMATION"},
        {MB_ICONINFORMATION, 0x40, "MB_ICONINFORMATION"},
        {MB_DEFBUTTON2, 0x100, "MB_DEFBUTTON2"},
        {MB_DEFBUTTON3, 0x200, "MB_DEFBUTTON3"},
        {MB_DEFBUTTON4, 0x300, "MB_DEFBUTTON4"},
        {MB_SYSTEMMODAL, 0x1000, "MB_SYSTEMMODAL"},
        {MB_TASKMODAL, 0x2000, "MB_TASKMODAL"},
        {MB_HELP, 0x4000, "MB_HELP"},
        {MB_SETFOREGROUND, 0x10000, "MB_SETFOREGROUND"},
        {MB_TOPMOST, 0x40000, "MB_TOPMOST"},
        {IDOK, 1, "IDOK"},
        {IDCANCEL, 2, "IDCANCEL"},
        {IDABORT, 3, "IDABORT"},
        {IDRETRY, 4, "IDRETRY"},
        {IDIGNORE, 5, "IDIGNORE"},
        {IDYES, 6, "IDYES"},
        {IDNO, 7, "IDNO"},
        {IDCLOSE, 8, "IDCLOSE"},
        {IDHELP, 9, "IDHELP"},
        {IDTRYAGAIN, 10, "IDTRYAGAIN"},
        {IDCONTINUE, 11, "IDCONTINUE"},
    };
    for (const Case& aCase : aCases)
        EXPECT_EQ(aCase.mValue, aCase.mExpected) << aCase.mName;
}

// The low four bits choose the button set and MB_DEFBUTTON2/3 the second or third button;
// MB_ABORTRETRYIGNORE | MB_DEFBUTTON2 answers the second button, IDRETRY. Icon and position flags
// do not change the answer.
TEST(MessageBoxTest, DefaultResponderWritesTheBoxAndAnswersTheDefaultButton)
{
    struct Case
    {
        UINT mType;
        int mExpected;
    } aCases[] = {
        {MB_OK, IDOK},
        {MB_OK | MB_ICONERROR | MB_TOPMOST, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_YESNO, IDYES},
        {MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION, IDNO},
        {MB_RETRYCANCEL, IDRETRY},
        {MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, IDCONTINUE},
        {MB_OKCANCEL | MB_DEFBUTTON3, IDOK},         // past the last button: the first
        {MB_YESNO | MB_HELP | MB_DEFBUTTON3, IDYES}, // the Help button closes nothing
    };
    for (const Case& aCase : aCases)
    {
        // Stderr is captured around each call so the printed caption and text can be checked.
        testing::internal::CaptureStderr();
        int anAnswer = MessageBoxA(nullptr, "Something happened", "Title", aCase.mType);
        std::string anOutput = testing::internal::GetCapturedStderr();
        EXPECT_EQ(anAnswer, aCase.mExpected) << std::hex << aCase.mType;
        EXPECT_NE(anOutput.find("Title"), std::string::npos) << anOutput;
        EXPECT_NE(anOutput.find("Something happened"), std::string::npos) << anOutput;
    }
}

TEST(MessageBoxTest, UnknownButtonTypeFailsWithoutAskingAnybody)
{
    MessageBoxScript aScript{IDOK};
    // 0x7 and 0xF name no button set, MB_CANCELTRYCONTINUE (0x6) being the last. The call returns
    // 0 without consulting the script, which records no box and keeps its queued answer.
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", 0x7), 0);
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", 0xF | MB_ICONERROR), 0);
    EXPECT_TRUE(aScript.Boxes().empty());
    EXPECT_EQ(aScript.PendingAnswers(), 1u);
}

TEST(MessageBoxTest, ScriptAnswersInOrderRecordsEveryBoxAndRestoresThePrevious)
{
    // The outer script queues IDRETRY; the inner script shadows it for the block.
    MessageBoxScript anOuter{IDRETRY};
    {
        MessageBoxScript aScript{IDNO, IDCANCEL};
        EXPECT_EQ(MessageBoxA(nullptr, "Save?", "Quit", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
        EXPECT_EQ(MessageBoxA(nullptr, "Really?", "Quit", MB_OKCANCEL), IDCANCEL);
        // The queue is empty: the test fails, and the default button answers.
        static int sAnswer = 0;
        // The static is needed because EXPECT_NONFATAL_FAILURE's statement cannot refer to local
        // non-static variables.
        EXPECT_NONFATAL_FAILURE(sAnswer = MessageBoxA(nullptr, "Done", "Info", MB_YESNO | MB_DEFBUTTON2),
                                "A message box without an answer queued: [Info] Done");
        // With the queue empty, the default second button of Yes/No answers IDNO.
        EXPECT_EQ(sAnswer, IDNO);
        // A missing caption reads "Error", a missing text "".
        aScript.Answer(IDOK);
        // The answer queued just above serves this box, whose missing caption and text are
        // recorded as "Error" and "".
        EXPECT_EQ(MessageBoxA(nullptr, nullptr, nullptr, MB_OK), IDOK);

        std::vector<ovratest::MessageBoxRecord> aBoxes = aScript.Boxes();
        ASSERT_EQ(aBoxes.size(), 4u);
        EXPECT_EQ(aBoxes[0].mCaption, "Quit");
        EXPECT_EQ(aBoxes[0].mText, "Save?");
        EXPECT_EQ(aBoxes[0].mType, UINT(MB_YESNOCANCEL | MB_ICONQUESTION));
        EXPECT_EQ(aBoxes[1].mText, "Really?");
        EXPECT_EQ(aBoxes[2].mType, UINT(MB_YESNO | MB_DEFBUTTON2));
        EXPECT_EQ(aBoxes[3].mCaption, "Error");
        EXPECT_EQ(aBoxes[3].mText, "");
        // Boxes shown while the inner script is active go to it alone.
        EXPECT_TRUE(anOuter.Boxes().empty());
    }
    // After the inner scope the outer script answers with its queued IDRETRY, although
    // MB_DEFBUTTON2 would pick IDCANCEL.
    EXPECT_EQ(MessageBoxA(nullptr, "again", "Outer", MB_RETRYCANCEL | MB_DEFBUTTON2), IDRETRY);
    ASSERT_EQ(anOuter.Boxes().size(), 1u);
    EXPECT_EQ(anOuter.Boxes()[0].mCaption, "Outer");
}

TEST(MessageBoxTest, ScriptRecordsOwnerAndWideTexts)
{
    MessageBoxScript aScript{IDYES};
    // The queue now reads IDYES, IDOK, IDOK, one answer for each of the three boxes below.
    aScript.Answer(IDOK, 2);
    // An arbitrary handle value, only compared with what the record holds.
    HWND anOwner = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1234));
    EXPECT_EQ(MessageBoxW(anOwner, u"Gr\u00fc\u00dfe \u2713", u"\u00dcber", MB_YESNO), IDYES);
    EXPECT_EQ(MessageBoxA(nullptr, "plain", "byte", MB_OK), IDOK);
    EXPECT_EQ(MessageBoxW(nullptr, nullptr, nullptr, MB_OK), IDOK);

    std::vector<ovratest::MessageBoxRecord> aBoxes = aScript.Boxes();
    ASSERT_EQ(aBoxes.size(), 3u);
    EXPECT_EQ(aBoxes[0].mOwner, anOwner);
    EXPECT_TRUE(aBoxes[0].mWide);
    EXPECT_EQ(aBoxes[0].mWideText, u"Gr\u00fc\u00dfe \u2713");
    EXPECT_EQ(aBoxes[0].mWideCaption, u"\u00dcber");
    EXPECT_EQ(aBoxes[0].mText, "Gr\xFC\xDF" "e ?"); // Windows-1252, '?' for what it lacks
    EXPECT_EQ(aBoxes[0].mCaption, "\xDC" "ber");
    // A narrow box leaves the wide fields empty, and missing texts default in both forms.
    EXPECT_EQ(aBoxes[1].mOwner, nullptr);
    EXPECT_FALSE(aBoxes[1].mWide);
    EXPECT_TRUE(aBoxes[1].mWideText.empty());
    EXPECT_EQ(aBoxes[2].mWideCaption, u"Error");
    EXPECT_EQ(aBoxes[2].mCaption, "Error");
    EXPECT_EQ(aBoxes[2].mWideText, u"");
}
