/*
 * Holds one replaceable failure handler behind a mutex. AssertFailed copies the handler under the
 * lock and calls it unlocked, so the handler may itself replace the handler or fail an assertion
 * without deadlocking. With no handler set, it writes a one-line report.
 */
#include "ovraappframework/foundation/Assert.h"

#include "platform/win32/DebugOutput.h"

#include <cstdio>
#include <mutex>

namespace Ovra
{
namespace
{
std::mutex gAssertMutex;
AssertHandler gAssertHandler;
} // namespace

AssertHandler SetAssertHandler(AssertHandler theHandler)
{
    std::lock_guard<std::mutex> aLock(gAssertMutex);
    AssertHandler aPrevious = gAssertHandler;
    gAssertHandler = std::move(theHandler);
    return aPrevious;
}

void AssertFailed(const char* theFile, int theLine, const char* theExpression)
{
    AssertHandler aHandler;
    {
        std::lock_guard<std::mutex> aLock(gAssertMutex);
        aHandler = gAssertHandler;
    }
    if (aHandler)
    {
        aHandler(theFile, theLine, theExpression);
        return;
    }
    char aText[1024];
    // snprintf cuts the report to fit the 1024-byte array.
    snprintf(aText, sizeof(aText), "%s(%d) : Assertion failed: %s\n", theFile, theLine, theExpression);
    OutputDebugStringA(aText);
}
} // namespace Ovra
