// The demo stream's command headers and the result commands of the demo-aware operations.
#include "ovraappframework/app/OvraAppBase.h"

#include "ovraappframework/foundation/Assert.h"
#include "platform/win32/DebugOutput.h"
#include "platform/win32/Threads.h"

namespace Ovra
{
namespace
{
constexpr int DEMO_DELTA_BITS = 4;
constexpr int DEMO_MAX_DELTA = 15;
constexpr int DEMO_LONG_CMD_BITS = 5;
constexpr int DEMO_SHORT_CMD_BITS = 1;
} // namespace

void OvraAppBase::WriteDemoUpdateDelta()
{
    OVRA_ASSERT(GetCurrentThreadId() == mPrimaryThreadId);
    while (mUpdateCount - mLastDemoUpdateCnt > DEMO_MAX_DELTA)
    {
        mDemoBuffer.WriteNumBits(DEMO_MAX_DELTA, DEMO_DELTA_BITS);
        mLastDemoUpdateCnt += DEMO_MAX_DELTA;
        mDemoBuffer.WriteNumBits(0, 1);
        mDemoBuffer.WriteNumBits(DEMO_NOOP, DEMO_LONG_CMD_BITS);
    }
    mDemoBuffer.WriteNumBits(mUpdateCount - mLastDemoUpdateCnt, DEMO_DELTA_BITS);
    mLastDemoUpdateCnt = mUpdateCount;
}

bool OvraAppBase::ReadNextDemoCommand(bool required)
{
    if (mDemoNeedsHeader)
    {
        // The stream ends on a byte boundary: a few zero bits after the last command are
        // padding, not a header.
        int32_t aStart = mDemoBuffer.mReadBitPos;
        bool aComplete = false;
        if (mDemoBuffer.GetDataLenBits() - aStart >= DEMO_DELTA_BITS + 1)
        {
            int aDelta = mDemoBuffer.ReadNumBits(DEMO_DELTA_BITS, false);
            bool aShort = mDemoBuffer.ReadNumBits(1, false) != 0;
            int aNumBits = aShort ? DEMO_SHORT_CMD_BITS : DEMO_LONG_CMD_BITS;
            if (mDemoBuffer.GetDataLenBits() - mDemoBuffer.mReadBitPos >= aNumBits)
            {
                mDemoCmdNum = mDemoBuffer.ReadNumBits(aNumBits, false);
                mDemoIsShortCmd = aShort;
                mLastDemoUpdateCnt += aDelta;
                mDemoNeedsHeader = false;
                aComplete = true;
            }
        }
        if (!aComplete)
        {
            mDemoBuffer.mReadBitPos = aStart;
            if (required)
                DemoDiverged("!mDemoBuffer.AtEnd()");
            return false;
        }
    }

    bool aDue = mUpdateCount == mLastDemoUpdateCnt;
    if (required && !aDue)
        DemoDiverged("(mUpdateCount == mLastDemoUpdateCnt) || (!required)");
    return aDue;
}

void OvraAppBase::WriteDemoResultCommand(int theCmdNum, bool theResult)
{
    WriteDemoUpdateDelta();
    mDemoBuffer.WriteNumBits(0, 1);
    mDemoBuffer.WriteNumBits(theCmdNum, DEMO_LONG_CMD_BITS);
    mDemoBuffer.WriteNumBits(theResult ? 1 : 0, 1);
}

bool OvraAppBase::ReadDemoResultCommand(int theCmdNum, const char* theCheck, bool* theResult)
{
    if (!ReadNextDemoCommand(true))
        return false;
    if (mDemoIsShortCmd)
    {
        DemoDiverged("!mDemoIsShortCmd");
        return false;
    }
    if (mDemoCmdNum != theCmdNum)
    {
        DemoDiverged(theCheck);
        return false;
    }
    mDemoNeedsHeader = true;
    if (!DemoHasBits(1, "result bit"))
        return false;
    *theResult = mDemoBuffer.ReadNumBits(1, false) > 0;
    return true;
}

bool OvraAppBase::DemoHasBits(int64_t theBits, const char* theCheck)
{
    int64_t aLeft = static_cast<int64_t>(mDemoBuffer.GetDataLenBits()) - mDemoBuffer.mReadBitPos;
    if (theBits >= 0 && theBits <= aLeft)
        return true;
    DemoDiverged(theCheck);
    return false;
}

void OvraAppBase::DemoDiverged(const std::string& theCheck)
{
    mDemoPlaying = false;
    OutputDebugStringA(("Demo playback diverged: " + theCheck + "\n").c_str());
}
} // namespace Ovra
