/*
 * Checks how the crash reporter turns its dialog state machine into window specs for the platform
 * layer, how it builds the upload form from the hand-over data, and what it does when no window
 * can be shown. The spec test drives one CrashDialogMachine through Send Report, a failed upload
 * and Retry. It rebuilds the specs after each step, so the window list grows and shrinks with the
 * machine's state. Control texts and rectangles are compared with the machine's own controls, so
 * only kinds, fonts and default flags are fixed values here.
 */
#include "ovraappframework/crash/CrashReporterRun.h"
#include "platform/crash/ReportWindows.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace Ovra;
using platform::ReportControlKind;
using platform::ReportWindowSpec;

namespace
{
// Linear search by id; returns null when the spec has no control with that id.
const platform::ReportControl* FindControl(const ReportWindowSpec& theSpec, int theId)
{
    for (const platform::ReportControl& aControl : theSpec.mControls)
        if (aControl.mId == theId)
            return &aControl;
    return nullptr;
}

// Casts so that control ids can be compared with the plain int ids the specs carry.
int Id(CrashControlId theId)
{
    return static_cast<int>(theId);
}
} // namespace

TEST(CrashReporterRunTest, WindowSpecsFollowTheMachine)
{
    CrashDialogMachine aMachine("Report", "example.org", true, true);
    // The false second argument keeps the dialog fonts; passing true drops them, as the last loop
    // checks. Before any press only the error window is listed.
    std::vector<ReportWindowSpec> aSpecs = CrashReportWindowSpecs(aMachine, false);
    ASSERT_EQ(aSpecs.size(), 1u);
    const ReportWindowSpec& anError = aSpecs[0];
    EXPECT_EQ(anError.mId, static_cast<int>(CrashWindowId::ERROR_WINDOW));
    EXPECT_EQ(anError.mClass, "SEHWindow");
    EXPECT_EQ(anError.mTitle, "Fatal Error!");
    EXPECT_EQ((std::vector<int>{anError.mX, anError.mY, anError.mClientWidth, anError.mClientHeight}),
              (std::vector<int>{64, 64, 400, 300}));
    // The error window gives -1 here, while the second window and the box name a control id as
    // their focus.
    EXPECT_EQ(anError.mFocus, -1);
    // Per control: the expected kind, font face, font height and weight, and default flag. Both
    // Arial buttons are flagged default.
    struct Case
    {
        CrashControlId mId;
        ReportControlKind mKind;
        const char* mFace;
        int mHeight;
        int mWeight;
        bool mDefault;
    } CASES[] = {
        {CrashControlId::HEADER, ReportControlKind::LABEL, "Arial", -12, 700, false},
        {CrashControlId::REPORT, ReportControlKind::SCROLLED, "Courier New", -11, 400, false},
        {CrashControlId::SEND_REPORT, ReportControlKind::BUTTON, "Arial", -12, 700, true},
        {CrashControlId::CLOSE_NOW, ReportControlKind::BUTTON, "Arial", -12, 700, true},
    };
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(Id(aCase.mId));
        const platform::ReportControl* aControl = FindControl(anError, Id(aCase.mId));
        ASSERT_NE(aControl, nullptr);
        // Text and rectangle come from the machine's own control, so the spec must copy them
        // unchanged rather than match fixed values.
        const CrashControl* aSource = aMachine.FindWindow(CrashWindowId::ERROR_WINDOW)->Find(aCase.mId);
        EXPECT_EQ(aControl->mKind, aCase.mKind);
        EXPECT_EQ(aControl->mText, aSource->mText);
        EXPECT_EQ((std::vector<int>{aControl->mX, aControl->mY, aControl->mWidth, aControl->mHeight}),
                  (std::vector<int>{aSource->mRect.mX, aSource->mRect.mY, aSource->mRect.mWidth,
                                    aSource->mRect.mHeight}));
        EXPECT_EQ(aControl->mFont.mFaceName, aCase.mFace);
        EXPECT_EQ(aControl->mFont.mHeight, aCase.mHeight);
        EXPECT_EQ(aControl->mFont.mWeight, aCase.mWeight);
        EXPECT_EQ(aControl->mDefault, aCase.mDefault);
    }

    // "Send Report": the first window hidden, the second with the focus in the user's field.
    aMachine.Press(CrashControlId::SEND_REPORT);
    // Specs are rebuilt from scratch after each press. The hidden first window is still listed, so
    // the count is 2, not 1.
    aSpecs = CrashReportWindowSpecs(aMachine, false);
    ASSERT_EQ(aSpecs.size(), 2u);
    EXPECT_FALSE(aSpecs[0].mVisible);
    EXPECT_TRUE(aSpecs[1].mVisible);
    EXPECT_EQ(aSpecs[1].mFocus, Id(CrashControlId::USER_TEXT));
    EXPECT_EQ(FindControl(aSpecs[1], Id(CrashControlId::USER_TEXT))->mKind, ReportControlKind::EDIT);

    // A failed upload adds the box, with Retry focused.
    aMachine.Press(CrashControlId::CONTINUE);
    // Polling with 4 makes the upload fail, as the fourth spec for the box shows.
    aMachine.Poll(4);
    aSpecs = CrashReportWindowSpecs(aMachine, false);
    ASSERT_EQ(aSpecs.size(), 4u);
    // The box comes after the three dialog windows and uses its own ids rather than CrashControlId
    // values.
    const ReportWindowSpec& aBox = aSpecs[3];
    EXPECT_EQ(aBox.mId, CRASH_BOX_WINDOW);
    EXPECT_EQ(aBox.mTitle, "Connection Failed");
    EXPECT_EQ(aBox.mFocus, CRASH_BOX_RETRY);
    // There are three controls: the message label first, then Retry and Cancel, which are looked
    // up by id.
    ASSERT_EQ(aBox.mControls.size(), 3u);
    EXPECT_EQ(aBox.mControls[0].mText, "Failed to connect to server.");
    EXPECT_EQ(FindControl(aBox, CRASH_BOX_RETRY)->mText, "Retry");
    EXPECT_EQ(FindControl(aBox, CRASH_BOX_CANCEL)->mText, "Cancel");
    aMachine.AnswerConnectionFailed(true);
    // Answering the box with Retry takes it away and leaves the three dialog windows.
    EXPECT_EQ(CrashReportWindowSpecs(aMachine, false).size(), 3u);

    // Without dialog fonts every control keeps the system font.
    for (const ReportWindowSpec& aSpec : CrashReportWindowSpecs(aMachine, true))
        for (const platform::ReportControl& aControl : aSpec.mControls)
        {
            // An empty face and a zero height leave the control on the system font.
            EXPECT_EQ(aControl.mFont.mFaceName, "");
            EXPECT_EQ(aControl.mFont.mHeight, 0);
        }
}

TEST(CrashReporterRunTest, FormComesFromTheHandOver)
{
    // The attachment file is written while the case table is built, so the second case reads bytes
    // that already exist. The first case points at the same file but must still carry nothing,
    // because its flag is off.
    ovratest::TempDir aDir;
    // Built with an explicit length so that the embedded NUL byte is kept and the comparison
    // covers binary data.
    const std::string DEMO("DM\0\xFF", 4);
    CrashHandOver aHandOver;
    aHandOver.mTitle = "Title";
    aHandOver.mReport = "Report";
    aHandOver.mProductName = "Brisklet";
    aHandOver.mProductVersion = "1.2";
    aHandOver.mSubmitHost = "example.org:8080";
    // The fields are given out of order; the form holds them in a std::map, so the expected map
    // lists alpha first.
    aHandOver.mFields = {{"zeta", "1"}, {"alpha", "2"}};
    struct Case
    {
        const char* mName;
        bool mHasAttachment;
        std::string mPath;
        std::string mAttachment;
    } CASES[] = {
        {"no attachment", false, aDir.Write("demo.dmo", DEMO), ""},
        {"readable attachment", true, aDir / "demo.dmo", DEMO},
        {"unreadable attachment", true, aDir / "missing.dmo", ""},
    };
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mName);
        aHandOver.mHasAttachment = aCase.mHasAttachment;
        aHandOver.mAttachmentPath = aCase.mPath;
        CrashReportForm aForm = CrashReportFormOf(aHandOver, "typed");
        EXPECT_EQ(aForm.mHost, "example.org:8080");
        EXPECT_EQ(aForm.mFields, (std::map<std::string, std::string>{{"alpha", "2"}, {"zeta", "1"}}));
        EXPECT_EQ(aForm.mProductName, "Brisklet");
        EXPECT_EQ(aForm.mProductVersion, "1.2");
        EXPECT_EQ(aForm.mUserText, "typed");
        EXPECT_EQ(aForm.mTitle, "Title");
        EXPECT_EQ(aForm.mReport, "Report");
        EXPECT_EQ(aForm.mHasAttachment, aCase.mHasAttachment);
        // A missing file leaves the attachment empty while mHasAttachment stays true.
        EXPECT_EQ(aForm.mAttachment, aCase.mAttachment);
    }
}

TEST(CrashReporterRunTest, WithoutAWindowToShowTheReportGoesToStderr)
{
    // SDL's dummy driver draws nothing a person could see.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    CrashHandOver aHandOver;
    aHandOver.mTitle = "Title";
    aHandOver.mReport = "Report line";
    testing::internal::CaptureStderr();
    // The callback would run for each pass with a shown window. With no usable window it must
    // never run, and the function returns CRASH_REPORTER_CLOSED.
    EXPECT_EQ(RunCrashReporter(aHandOver, [](platform::ReportWindows&, const CrashDialogMachine&)
                               { ADD_FAILURE() << "no pass expected"; }),
              CRASH_REPORTER_CLOSED);
    // The title and the report each end with a newline on stderr.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Title\nReport line\n");
}
