#include "platform/win32/DebugOutput.h"

#include <cstdio>
#include <mutex>

namespace
{
std::mutex gSinkMutex;
platform::DebugSink gSink;
} // namespace

namespace platform
{
DebugSink SetDebugOutputSink(DebugSink theSink)
{
    std::lock_guard<std::mutex> aLock(gSinkMutex);
    DebugSink aPrevious = gSink;
    gSink = std::move(theSink);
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
        aSink = gSink;
    }
    if (aSink)
        aSink(theText);
    else
        fputs(theText, stderr);
}
