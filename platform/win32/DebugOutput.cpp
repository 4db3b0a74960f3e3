#include "platform/win32/DebugOutput.h"

#include <cstdio>
#include <mutex>

namespace
{
std::mutex gSinkMutex;

// Never destroyed, so that output written while statics are torn down at exit (the
// leak report) still finds it.
platform::DebugSink& Sink()
{
    static platform::DebugSink* sSink = new platform::DebugSink;
    return *sSink;
}
} // namespace

namespace platform
{
DebugSink SetDebugOutputSink(DebugSink theSink)
{
    std::lock_guard<std::mutex> aLock(gSinkMutex);
    DebugSink aPrevious = Sink();
    Sink() = std::move(theSink);
    return aPrevious;
}
} // namespace platform

void OutputDebugStringA(const char* theText)
{
    if (!theText)
        return;
    platform::DebugSink aSink;
    {
        std::lock_guard<std::mutex> aLock(gSinkMutex);
        aSink = Sink();
    }
    if (aSink)
        aSink(theText);
    else
        fputs(theText, stderr);
}
