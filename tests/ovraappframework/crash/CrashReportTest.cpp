/*
 * Drives CrashReporter::HandleException with a fault built from the test's own registers, then
 * checks the report text in the crash globals, in crash.txt and in the clipboard and attachment
 * globals. SyntheticCrash captures the context and computes the section:offset pair the report
 * should print. Registering the version, DDraw, DSound and image-help modules switches on the
 * extra version lines and the symbol-helper walk. CrashReportTest resets the globals before each
 * test and unregisters the image helper after, since both outlive a single handler call. A last
 * test checks the signal-to-exception-code table on its own.
 */
#include "ovraappframework/app/OvraAppBase.h"
#include "ovraappframework/crash/CrashReporter.h"
#include "ovraappframework/foundation/Common.h"
#include "platform/crash/ImageHelp.h"
#include "platform/ddraw/DDrawStandIn.h"
#include "platform/dsound/DSound.h"
#include "platform/win32/Modules.h"
#include "platform/win32/Threads.h"
#include "platform/win32/VersionInfo.h"
#include "tests/ovraappframework/app/DemoStream.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/utsname.h>
#include <ucontext.h>

#include <filesystem>

using Ovra::CrashReporter;

// Exported, so the symbol helper can name it.
__attribute__((noinline)) void CaptureCrashContext(ucontext_t* theContext)
{
    // The saved instruction pointer is the return point inside this function, so the fault address
    // lies in it and the symbol walk can name CaptureCrashContext.
    getcontext(theContext);
}

namespace
{

// A SIGSEGV CrashInfo at the captured instruction pointer. mInfo.mContext points at this object's
// own mContext, so a copy would still point at the original's context; the tests use each one only
// in place.
struct SyntheticCrash
{
    ucontext_t mContext{};
    platform::CrashInfo mInfo{};
    std::string mPair; // "SSSS:OOOOOOOO" of the address

    SyntheticCrash()
    {
        CaptureCrashContext(&mContext);
        mInfo.mSignal = SIGSEGV;
        mInfo.mCode = platform::CODE_ACCESS_VIOLATION;
        mInfo.mRegisters = platform::RegistersOf(&mContext);
        // The fault address is the captured RIP, which the expected head, first frame and register
        // line all reuse.
        mInfo.mAddress = mInfo.mRegisters.mRip;
        mInfo.mContext = &mContext;
        char aModule[512];
        uint32_t aSection = 0;
        uint64_t anOffset = 0;
        EXPECT_TRUE(
            platform::GetLogicalAddress(mInfo.mAddress, aModule, sizeof(aModule), &aSection, &anOffset));
        // The test requires the address to resolve to a section numbered 1 or above.
        EXPECT_GE(aSection, 1u);
        // For example, section 1 at offset 0x1A2B gives "0001:00001A2B"; an offset wider than
        // eight hex digits prints in full.
        mPair = Ovra::StrFormat("%04X:%08llX", aSection, static_cast<unsigned long long>(anOffset));
    }
};

// The report's system line: the four uname fields joined by single spaces and ended by CRLF.
std::string OSLine()
{
    utsname aName{};
    uname(&aName);
    return Ovra::StrFormat("OS Ver: %s %s %s %s\r\n", aName.sysname, aName.release, aName.version,
                           aName.machine);
}

// Counts HideAndMute calls and supplies fixed product lines, which the tests expect as the
// report's last lines; an empty mAttachment means the application offers no file.
class StubApp : public Ovra::OvraAppBase
{
public:
    int mHideCalls = 0;
    std::string mAttachment;
    void HideAndMute() override { ++mHideCalls; }
    std::string GetCrashReportInfo() override { return "Product: Stub\r\nVersion: 9\r\n"; }
    std::string GetCrashReportAttachment() override { return mAttachment; }
};

// The tests read crash.txt back through mDir.
class CrashReportTest : public ovratest::TempDirTest
{
protected:
    // HandleException sets these globals, so each test starts with no dialog, no clipboard text
    // and no attachment.
    void SetUp() override
    {
        Ovra::gCrashShowDialog = false;
        Ovra::gCrashClipboardText.clear();
        Ovra::gCrashAttachmentFile.clear();
        Ovra::gCrashHasAttachment = false;
    }
    // Unregistering the image helper makes later tests fall back to the frame-pointer walk.
    void TearDown() override { platform::UnregisterModule("IMAGEHLP.DLL"); }
};

// The size check keeps the start position from wrapping below zero when theEnd is the longer
// string.
bool EndsWith(const std::string& theText, const std::string& theEnd)
{
    return theText.size() >= theEnd.size() &&
           theText.compare(theText.size() - theEnd.size(), theEnd.size(), theEnd) == 0;
}
} // namespace

TEST_F(CrashReportTest, ReportWithoutApplication)
{
    // The test relies on no application being registered with the crash reporter.
    ASSERT_EQ(Ovra::gCrashReportApp, nullptr);
    SyntheticCrash aCrash;
    CrashReporter::HandleException(aCrash.mInfo);
    const std::string& aReport = Ovra::gCrashErrorText;

    // The exact head: the address as at least eight hex digits, the thread id in hex, then module,
    // logical address and a blank line.
    std::string aHead =
        Ovra::StrFormat("Exception: Access Violation (code 0xc0000005) at address %08llX in thread %X\r\n"
                        "Module: crash_tests\r\nLogical Address: %s\r\n\r\n",
                        static_cast<unsigned long long>(aCrash.mInfo.mAddress),
                        static_cast<unsigned>(GetCurrentThreadId()), aCrash.mPair.c_str());
    EXPECT_EQ(aReport.substr(0, aHead.size()), aHead);
    EXPECT_EQ(Ovra::gCrashErrorTitle, "Exception at " + aCrash.mPair);
    // Without the symbol helper: the frame-pointer walk, its first frame the address itself.
    std::string aFirstFrame = Ovra::StrFormat(
        "%08llX  %08llX  %s crash_tests\r\n", static_cast<unsigned long long>(aCrash.mInfo.mAddress),
        static_cast<unsigned long long>(aCrash.mInfo.mRegisters.mRbp), aCrash.mPair.c_str());
    // The walk starts right after the head; each line is address, frame pointer, section:offset
    // pair and module, with two spaces after each of the first two.
    EXPECT_EQ(aReport.compare(aHead.size(), aFirstFrame.size(), aFirstFrame), 0) << aReport;
    EXPECT_EQ(aReport.find("Params: "), std::string::npos);
    EXPECT_NE(aReport.find(Ovra::StrFormat("\r\nRIP:%016llX RSP:%016llX  RBP:%016llX\r\n",
                                           static_cast<unsigned long long>(aCrash.mInfo.mRegisters.mRip),
                                           static_cast<unsigned long long>(aCrash.mInfo.mRegisters.mRsp),
                                           static_cast<unsigned long long>(aCrash.mInfo.mRegisters.mRbp))),
              std::string::npos)
        << aReport;
    // The register dump also carries the extended registers.
    EXPECT_NE(aReport.find("\r\nR8:"), std::string::npos);
    // The report ends with the system line; no application block, no clipboard text.
    EXPECT_TRUE(EndsWith(aReport, "\r\n\r\n" + OSLine())) << aReport;
    // crash.txt holds the report followed by one more CRLF.
    EXPECT_EQ(mDir.Read("crash.txt"), aReport + "\r\n");
    EXPECT_EQ(Ovra::gCrashClipboardText, "");
    EXPECT_FALSE(Ovra::gCrashHasAttachment);
}

TEST_F(CrashReportTest, ApplicationBlockDemoAndMapRewrite)
{
    platform::RegisterVersionModule("1.0.0");
    platform::RegisterDDrawModule();
    platform::RegisterDSoundModule();
    platform::RegisterImageHelpModule();
    StubApp anApp;
    ovratest::StartRecording(anApp);
    // Five bits of value 7 as input recorded before the fault; aBitsBefore marks where the crash's
    // additions must begin.
    anApp.mDemoBuffer.WriteNumBits(5, 7); // some recorded input before the crash
    int aBitsBefore = anApp.mDemoBuffer.GetDataLenBits();

    SyntheticCrash aCrash;
    // A map line pairing the crash's section:offset with the mangled name _Z9MapTargetv; the
    // rewritten report must show MapTarget() in place of the pair.
    mDir.Write("app.map", " " + aCrash.mPair + "       _Z9MapTargetv  f a.obj\n");
    CrashReporter::HandleException(aCrash.mInfo);
    const std::string& aReport = Ovra::gCrashErrorText;

    // The handler hides and mutes the application exactly once.
    EXPECT_EQ(anApp.mHideCalls, 1);
    // After the system line come the DDraw and DSound version lines, a blank line, then the
    // application's own lines.
    std::string aTail =
        OSLine() + "DDraw Ver: 7.0.0\r\nDSound Ver: 7.0.0\r\n\r\nProduct: Stub\r\nVersion: 9\r\n";
    EXPECT_TRUE(EndsWith(aReport, aTail)) << aReport;
    // The symbol helper walked: each frame a line, a "Params: " line and an empty line.
    EXPECT_NE(aReport.find("CaptureCrashContext(ucontext_t*)+"), std::string::npos) << aReport;
    EXPECT_NE(aReport.find("\r\nParams: "), std::string::npos);
    // The clipboard text is the report before the map rewrite; the file and windows get it after.
    EXPECT_NE(Ovra::gCrashClipboardText.find("Logical Address: " + aCrash.mPair + "\r\n"), std::string::npos);
    EXPECT_TRUE(EndsWith(Ovra::gCrashClipboardText, aTail));
    EXPECT_NE(aReport.find("Logical Address: MapTarget()\r\n"), std::string::npos) << aReport;
    EXPECT_EQ(aReport.find(aCrash.mPair), std::string::npos);
    EXPECT_EQ(mDir.Read("crash.txt"), aReport + "\r\n");

    // The demo ends with a no-action command and goes with the report; recording stops.
    ASSERT_EQ(anApp.mDemoBuffer.GetDataLenBits(), aBitsBefore + 10);
    anApp.mDemoBuffer.mReadBitPos = aBitsBefore;
    EXPECT_EQ(anApp.mDemoBuffer.ReadNumBits(4, false), 0);
    EXPECT_EQ(anApp.mDemoBuffer.ReadNumBits(1, false), 0);
    EXPECT_EQ(anApp.mDemoBuffer.ReadNumBits(5, false), Ovra::DEMO_NOOP);
    EXPECT_TRUE(Ovra::gCrashHasAttachment);
    // The attachment is the demo file, which must exist on disk, and both recording and playback
    // have ended.
    EXPECT_EQ(Ovra::gCrashAttachmentFile, anApp.mDemoFilePath);
    EXPECT_TRUE(std::filesystem::exists(anApp.mDemoFilePath));
    EXPECT_FALSE(anApp.mDemoRecording);
    EXPECT_FALSE(anApp.mDemoPlaying);
}

// An application attachment is attached whether or not a demo is being recorded, and recording
// still stops.
TEST_F(CrashReportTest, ApplicationAttachmentReplacesTheDemo)
{
    StubApp anApp;
    anApp.mAttachment = "extra.bin";
    for (bool isRecording : {false, true})
    {
        SCOPED_TRACE(isRecording ? "recording" : "not recording");
        if (isRecording)
            ovratest::StartRecording(anApp);
        // Cleared each round so that a true left by the previous crash cannot pass the check.
        Ovra::gCrashHasAttachment = false;
        SyntheticCrash aCrash;
        CrashReporter::HandleException(aCrash.mInfo);
        EXPECT_TRUE(Ovra::gCrashHasAttachment);
        EXPECT_EQ(Ovra::gCrashAttachmentFile, "extra.bin");
        EXPECT_FALSE(anApp.mDemoRecording);
    }
    // With no attachment and recording already stopped by the loop, nothing is attached; clearing
    // the file name first shows the handler set none.
    anApp.mAttachment.clear();
    Ovra::gCrashAttachmentFile.clear();
    SyntheticCrash aCrash;
    CrashReporter::HandleException(aCrash.mInfo);
    EXPECT_FALSE(Ovra::gCrashHasAttachment);
    EXPECT_EQ(Ovra::gCrashAttachmentFile, "");
}

// ExceptionCodeOf chooses by signal and si_code together: SIGBUS, SIGILL and SIGFPE each yield
// different codes by si_code, while SIGSEGV gives one code for both SEGV_MAPERR and SI_USER.
TEST(CrashSignalTest, SignalsMapToExceptionCodes)
{
    struct Case
    {
        int mSignal;
        int mSiCode;
        uint32_t mCode;
    };
    const Case CASES[] = {
        {SIGSEGV, SEGV_MAPERR, 0xC0000005}, {SIGSEGV, SI_USER, 0xC0000005},
        {SIGBUS, BUS_ADRALN, 0x80000002},   {SIGBUS, BUS_ADRERR, 0xC0000006},
        {SIGILL, ILL_PRVOPC, 0xC0000096},   {SIGILL, ILL_ILLOPN, 0xC000001D},
        {SIGFPE, FPE_INTDIV, 0xC0000094},   {SIGFPE, FPE_INTOVF, 0xC0000095},
        {SIGFPE, FPE_FLTDIV, 0xC000008E},   {SIGFPE, FPE_FLTOVF, 0xC0000091},
        {SIGFPE, FPE_FLTUND, 0xC0000093},   {SIGFPE, FPE_FLTINV, 0xC0000090},
        {SIGTRAP, TRAP_TRACE, 0x80000004},  {SIGTRAP, TRAP_BRKPT, 0x80000003},
        {SIGABRT, SI_TKILL, 0x40000015},
    };
    for (const Case& aCase : CASES)
        EXPECT_EQ(platform::ExceptionCodeOf(aCase.mSignal, aCase.mSiCode, 0x10), aCase.mCode)
            << aCase.mSignal << "/" << aCase.mSiCode;
}
