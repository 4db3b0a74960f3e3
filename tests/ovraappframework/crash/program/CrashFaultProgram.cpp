// Faults as its arguments say, under the crash handler every program with an application
// links: <fault> [imagehelp|plain] [demo] [reporter=<path>]. Faults: null-write, divide, trap,
// breakpoint, abort, recursion, thread, libc (a fault inside the C library's memset, called
// with no frame pointer in RBP). The faulting thread's id goes to "thread.txt" first.
// With "demo" an application records a demo to "recorded.dmo"; with a reporter the report
// windows are asked for, from that program.
#include "ovraappframework/app/OvraAppBase.h"
#include "ovraappframework/crash/CrashReporter.h"
#include "platform/crash/ImageHelp.h"
#include "platform/crash/ReporterLaunch.h"
#include "platform/win32/Threads.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

// Exported and kept whole, so the report can name them.
__attribute__((noinline)) void FaultByNullWrite(uintptr_t theAddress);
__attribute__((noinline)) int FaultByDivide(int theDivisor);
__attribute__((noinline)) void FaultByTrap();
__attribute__((noinline)) void FaultByBreakpoint();
__attribute__((noinline)) void FaultByAbort();
__attribute__((noinline)) int FaultByRecursion(int theDepth);
// In its own file, built without a frame pointer.
void FaultInLibc(uintptr_t theAddress);

namespace
{
class RecordingApp : public Ovra::OvraAppBase
{
public:
    // No window to hide, no music to mute.
    void HideAndMute() override {}
};
RecordingApp* gApp = nullptr;
} // namespace

// The faulting thread's id, for the report's first line.
void NoteThread()
{
    if (FILE* aFile = fopen("thread.txt", "w"))
    {
        fprintf(aFile, "%X", static_cast<unsigned>(GetCurrentThreadId()));
        fclose(aFile);
    }
}

// A write into the never-mapped first page, as through a null object's member (a plain
// null pointer would stop the sanitizer build first).
void FaultByNullWrite(uintptr_t theAddress)
{
    NoteThread();
    *reinterpret_cast<volatile int*>(theAddress) = 1;
}

int FaultByDivide(int theDivisor)
{
    NoteThread();
    // The machine's own division, which the sanitizer build does not check first.
    asm volatile("xorl %%edx, %%edx\n\tmovl $100, %%eax\n\tdivl %0" : : "r"(theDivisor) : "eax", "edx");
    return 0;
}

void FaultByTrap()
{
    NoteThread();
    __builtin_trap();
}

void FaultByBreakpoint()
{
    NoteThread();
    asm volatile("int3");
}

void FaultByAbort()
{
    NoteThread();
    std::abort();
}

// Ends only when the stack does.
volatile bool gRecurse = true;
int FaultByRecursion(int theDepth)
{
    volatile char aPad[512];
    aPad[0] = static_cast<char>(theDepth);
    if (theDepth == 0)
        NoteThread();
    if (!gRecurse)
        return aPad[0];
    return FaultByRecursion(theDepth + 1) + aPad[0];
}

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    Ovra::gCrashShowDialog = false;
    for (int i = 2; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "imagehelp") == 0)
            platform::RegisterImageHelpModule();
        else if (std::strcmp(argv[i], "demo") == 0)
        {
            gApp = new RecordingApp;
            gApp->mDemoFilePath = "recorded.dmo";
            gApp->mPrimaryThreadId = GetCurrentThreadId();
            gApp->mDemoRecording = true;
        }
        else if (std::strncmp(argv[i], "reporter=", 9) == 0)
        {
            platform::SetReporterPath(argv[i] + 9);
            Ovra::gCrashShowDialog = true;
        }
    }
    std::string aFault = argv[1];
    if (aFault == "null-write")
        FaultByNullWrite(16);
    else if (aFault == "divide")
        return FaultByDivide(0);
    else if (aFault == "trap")
        FaultByTrap();
    else if (aFault == "breakpoint")
        FaultByBreakpoint();
    else if (aFault == "abort")
        FaultByAbort();
    else if (aFault == "recursion")
        return FaultByRecursion(0);
    else if (aFault == "libc")
        FaultInLibc(16);
    else if (aFault == "thread")
    {
        std::thread aThread = platform::StartThread([] { FaultByNullWrite(16); });
        aThread.join();
    }
    return 3;
}
