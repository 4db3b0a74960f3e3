// Helpers for tests of the demo stream: recording on the test's thread (the demo file goes to
// a temporary folder), turning a recording into a playback from its start, and collecting
// the debug output.
#pragma once

#include "ovraappframework/app/OvraAppBase.h"
#include "platform/win32/DebugOutput.h"
#include "platform/win32/Threads.h"
#include "tests/support/TempDir.h"

#include <string>

namespace ovratest
{
// Where recordings made by tests go when the application is destroyed.
inline const TempDir& DemoFileDir()
{
    static TempDir aDir;
    return aDir;
}

inline void StartRecording(Ovra::OvraAppBase& theApp)
{
    theApp.mDemoFilePath = DemoFileDir() / "recorded.dmo";
    theApp.mPrimaryThreadId = GetCurrentThreadId();
    theApp.mDemoRecording = true;
    theApp.mDemoPlaying = false;
    theApp.mDemoBuffer.Clear();
    theApp.mUpdateCount = 0;
    theApp.mLastDemoUpdateCnt = 0;
}

// Plays what was recorded, as a fresh run from update 0 would.
inline void PlayRecording(Ovra::OvraAppBase& theApp)
{
    theApp.mDemoRecording = false;
    theApp.mDemoPlaying = true;
    theApp.mClosedByUser = false;
    theApp.mDemoBuffer.SeekFront();
    theApp.mUpdateCount = 0;
    theApp.mLastDemoUpdateCnt = 0;
    theApp.mDemoNeedsHeader = true;
}

class DebugOutputCatcher
{
public:
    DebugOutputCatcher()
    {
        mPrevious = platform::SetDebugOutputSink([this](const char* theText) { mText += theText; });
    }
    ~DebugOutputCatcher() { platform::SetDebugOutputSink(mPrevious); }
    DebugOutputCatcher(const DebugOutputCatcher&) = delete;
    DebugOutputCatcher& operator=(const DebugOutputCatcher&) = delete;
    const std::string& Text() const { return mText; }

private:
    platform::DebugSink mPrevious;
    std::string mText;
};
} // namespace ovratest
