// The demo stream's command headers, the result commands of the demo-aware operations,
// syncs, asserts, markers and the handles waited for.
#include "ovraappframework/app/OvraAppBase.h"

#include "ovraappframework/foundation/Assert.h"
#include "platform/win32/DebugOutput.h"
#include "platform/win32/Events.h"
#include "platform/win32/Threads.h"

#include <vector>

namespace Ovra
{
namespace
{
// Each command header starts with a 4-bit count of updates since the previous command, so one
// header can move at most DEMO_MAX_DELTA updates ahead; longer gaps are bridged with no-op
// commands.
constexpr int DEMO_DELTA_BITS = 4;
constexpr int DEMO_MAX_DELTA = 15;
constexpr int DEMO_LONG_CMD_BITS = 5;
constexpr int DEMO_SHORT_CMD_BITS = 1;
} // namespace

// Writes the update-delta part of a header; the caller must follow it with the short/long flag and
// a command number. Example: last command at update 10, now 42: it writes 15 plus a no-op (last
// becomes 25), then 15 plus a no-op (last becomes 40), then 2.
void OvraAppBase::WriteDemoUpdateDelta()
{
    // Only the primary thread may append to the stream.
    OVRA_ASSERT(GetCurrentThreadId() == mPrimaryThreadId);
    while (mUpdateCount - mLastDemoUpdateCnt > DEMO_MAX_DELTA)
    {
        mDemoBuffer.WriteNumBits(DEMO_MAX_DELTA, DEMO_DELTA_BITS);
        mLastDemoUpdateCnt += DEMO_MAX_DELTA;
        // Flag 0 marks a long command with a 5-bit number; flag 1 marks a short command with a
        // 1-bit number.
        mDemoBuffer.WriteNumBits(0, 1);
        mDemoBuffer.WriteNumBits(DEMO_NOOP, DEMO_LONG_CMD_BITS);
    }
    mDemoBuffer.WriteNumBits(mUpdateCount - mLastDemoUpdateCnt, DEMO_DELTA_BITS);
    mLastDemoUpdateCnt = mUpdateCount;
}

// Reads a header once and keeps it in mDemoCmdNum and mDemoIsShortCmd until a consumer sets
// mDemoNeedsHeader again. Returns whether that command is due at this update. With required set, a
// missing header or a command not yet due ends playback.
bool OvraAppBase::ReadNextDemoCommand(bool required)
{
    if (mDemoNeedsHeader)
    {
        // The stream ends on a byte boundary: a few zero bits after the last command are
        // padding, not a header.
        int32_t aStart = mDemoBuffer.mReadBitPos;
        bool aComplete = false;
        // The header needs at least the 4 delta bits and the 1-bit short flag.
        if (mDemoBuffer.GetDataLenBits() - aStart >= DEMO_DELTA_BITS + 1)
        {
            int aDelta = mDemoBuffer.ReadNumBits(DEMO_DELTA_BITS, false);
            bool aShort = mDemoBuffer.ReadNumBits(1, false) != 0;
            int aNumBits = aShort ? DEMO_SHORT_CMD_BITS : DEMO_LONG_CMD_BITS;
            if (mDemoBuffer.GetDataLenBits() - mDemoBuffer.mReadBitPos >= aNumBits)
            {
                mDemoCmdNum = mDemoBuffer.ReadNumBits(aNumBits, false);
                mDemoIsShortCmd = aShort;
                // The delta moves mLastDemoUpdateCnt to the update at which this command was
                // recorded.
                mLastDemoUpdateCnt += aDelta;
                mDemoNeedsHeader = false;
                aComplete = true;
            }
        }
        if (!aComplete)
        {
            // A partial header is rewound, so later calls see the same trailing bits and the
            // stream state is unchanged.
            mDemoBuffer.mReadBitPos = aStart;
            if (required)
                DemoDiverged("!mDemoBuffer.AtEnd()");
            return false;
        }
    }

    // A header read ahead stays cached, with mDemoNeedsHeader false, until mUpdateCount reaches
    // its update.
    bool aDue = mUpdateCount == mLastDemoUpdateCnt;
    if (required && !aDue)
        DemoDiverged("(mUpdateCount == mLastDemoUpdateCnt) || (!required)");
    return aDue;
}

void OvraAppBase::WriteDemoLongHeader(int theCmdNum)
{
    WriteDemoUpdateDelta();
    mDemoBuffer.WriteNumBits(0, 1);
    mDemoBuffer.WriteNumBits(theCmdNum, DEMO_LONG_CMD_BITS);
}

void OvraAppBase::WriteDemoResultCommand(int theCmdNum, bool theResult)
{
    WriteDemoLongHeader(theCmdNum);
    mDemoBuffer.WriteNumBits(theResult ? 1 : 0, 1);
}

// On true, *theResult holds the recorded outcome; on false it is untouched and playback may have
// diverged.
bool OvraAppBase::ReadDemoResultCommand(int theCmdNum, const char* theCheck, bool* theResult)
{
    if (mClosedByUser)
        return false;
    if (!ReadDemoLongCommand(theCmdNum, theCheck))
        return false;
    if (!DemoHasBits(1, "result bit"))
        return false;
    *theResult = mDemoBuffer.ReadNumBits(1, false) > 0;
    return true;
}

// A negative count always diverges, so callers can pass -1 for a length that cannot be valid.
bool OvraAppBase::DemoHasBits(int64_t theBits, const char* theCheck)
{
    int64_t aLeft = static_cast<int64_t>(mDemoBuffer.GetDataLenBits()) - mDemoBuffer.mReadBitPos;
    if (theBits >= 0 && theBits <= aLeft)
        return true;
    DemoDiverged(theCheck);
    return false;
}

// Clearing mDemoPlaying makes every later Demo call take its live or non-playing path.
void OvraAppBase::DemoDiverged(const std::string& theCheck)
{
    mDemoPlaying = false;
    // The cursor follows the live pointer from now on.
    WakeCursorThread();
    OutputDebugStringA(("Demo playback diverged: " + theCheck + "\n").c_str());
}

// Succeeds only for a due long command with the expected number; its payload follows, and the
// caller reads it.
bool OvraAppBase::ReadDemoLongCommand(int theCmdNum, const char* theCheck)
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
    // Marks the command used, so the next read takes a fresh header.
    mDemoNeedsHeader = true;
    return true;
}

void OvraAppBase::DemoRecordCursorInWindow(bool isInside)
{
    if (!mDemoRecording || mShuttingDown)
        return;
    WriteDemoLongHeader(isInside ? DEMO_CURSOR_ENTERED : DEMO_CURSOR_LEFT);
}

// Recording stores a long DEMO_SYNC header, a 32-bit length and the buffer's bytes; playback
// replaces the buffer with the recorded bytes. Otherwise the buffer is left as it is.
void OvraAppBase::DemoSyncBuffer(Buffer* theBuffer)
{
    if (mDemoRecording)
    {
        WriteDemoLongHeader(DEMO_SYNC);
        mDemoBuffer.WriteLong(theBuffer->GetDataLen());
        mDemoBuffer.WriteBytes(theBuffer->GetDataPtr(), theBuffer->GetDataLen());
    }
    else if (mDemoPlaying && !mClosedByUser)
    {
        if (!ReadDemoLongCommand(DEMO_SYNC, "mDemoCmdNum == DEMO_SYNC") || !DemoHasBits(32, "sync length"))
            return;
        uint32_t aLength = static_cast<uint32_t>(mDemoBuffer.ReadLong());
        // The length is widened before scaling to bits, so a value near 2^32 cannot overflow the
        // comparison.
        if (!DemoHasBits(static_cast<int64_t>(aLength) * 8, "sync length <= bits left"))
            return;
        std::vector<uint8_t> aBytes(aLength);
        mDemoBuffer.ReadBytes(aBytes.data(), static_cast<int>(aLength));
        // Every failure path returns before this, so a diverged sync keeps the live contents.
        theBuffer->Clear();
        theBuffer->SetData(aBytes);
    }
}

// If the recorded bytes hold no complete string, the read runs past the end and theString keeps
// its live value.
void OvraAppBase::DemoSyncString(std::string& theString)
{
    Buffer aBuffer;
    aBuffer.WriteString(theString);
    DemoSyncBuffer(&aBuffer);
    std::string aString = aBuffer.ReadString();
    if (!aBuffer.PastEnd())
        theString = aString;
}

void OvraAppBase::DemoSyncInt(int& theInt)
{
    Buffer aBuffer;
    aBuffer.WriteLong(theInt);
    DemoSyncBuffer(&aBuffer);
    // A recorded buffer shorter than 4 bytes leaves theInt unchanged.
    if (aBuffer.GetDataLen() >= 4)
        theInt = aBuffer.ReadLong();
}

void OvraAppBase::DemoSyncBool(bool& theBool)
{
    Buffer aBuffer;
    aBuffer.WriteBoolean(theBool);
    DemoSyncBuffer(&aBuffer);
    if (aBuffer.GetDataLen() >= 1)
        theBool = aBuffer.ReadBoolean();
}

void OvraAppBase::DemoAssertStringEqual(const std::string& theString)
{
    if (mDemoRecording)
    {
        WriteDemoLongHeader(DEMO_ASSERT_STRING_EQUAL);
        mDemoBuffer.WriteString(theString);
    }
    else if (mDemoPlaying && !mClosedByUser)
    {
        if (!ReadDemoLongCommand(DEMO_ASSERT_STRING_EQUAL, "mDemoCmdNum == DEMO_ASSERT_STRING_EQUAL") ||
            !DemoHasBits(16, "string length"))
            return;
        int aLength = mDemoBuffer.ReadShort();
        // A negative length becomes -1, which DemoHasBits always treats as divergence.
        if (!DemoHasBits(aLength < 0 ? -1 : static_cast<int64_t>(aLength) * 8, "string length <= bits left"))
            return;
        std::string aString(static_cast<size_t>(aLength), '\0');
        mDemoBuffer.ReadBytes(reinterpret_cast<uint8_t*>(aString.data()), aLength);
        if (aString != theString)
            DemoDiverged("aString == theString");
    }
}

void OvraAppBase::DemoAssertIntEqual(int theInt)
{
    if (mDemoRecording)
    {
        WriteDemoLongHeader(DEMO_ASSERT_INT_EQUAL);
        mDemoBuffer.WriteLong(theInt);
    }
    else if (mDemoPlaying && !mClosedByUser)
    {
        if (!ReadDemoLongCommand(DEMO_ASSERT_INT_EQUAL, "mDemoCmdNum == DEMO_ASSERT_INT_EQUAL") ||
            !DemoHasBits(32, "int value"))
            return;
        int anInt = mDemoBuffer.ReadLong();
        if (anInt != theInt)
            DemoDiverged("anInt == theInt");
    }
}

// During playback, reaching any marker clears a pending seek-to-marker request, which ends a seek
// started with the M key.
void OvraAppBase::DemoAddMarker(const std::string& theName)
{
    if (mDemoRecording)
        mDemoMarkers.emplace_back(theName, mUpdateCount);
    else if (mDemoPlaying)
        mDemoSeekToMarker = false;
}

// Handles are numbered in registration order, so recording and playback must register the same
// handles in the same order for the recorded numbers to match. The assert rejects registering a
// handle twice.
void OvraAppBase::DemoRegisterHandle(HANDLE theHandle)
{
    if (!mDemoRecording && !mDemoPlaying)
        return;
    auto aPair = mHandleToIntMap.insert(std::make_pair(theHandle, mNextHandleNum));
    OVRA_ASSERT(aPair.second);
    ++mNextHandleNum;
}

// Blocks until signalled, then drops the handle's number; nothing is written to the stream.
void OvraAppBase::DemoWaitForHandle(HANDLE theHandle)
{
    WaitForSingleObject(theHandle, INFINITE);
    if (!mDemoRecording && !mDemoPlaying)
        return;
    auto anItr = mHandleToIntMap.find(theHandle);
    OVRA_ASSERT(anItr != mHandleToIntMap.end());
    if (anItr != mHandleToIntMap.end())
        mHandleToIntMap.erase(anItr);
}

// During playback this returns true only when the due command is DEMO_HANDLE_SIGNALLED with this
// handle's number. Otherwise it polls with a zero timeout, and while recording it writes that
// command for a signalled handle.
bool OvraAppBase::DemoCheckHandle(HANDLE theHandle)
{
    if (mDemoPlaying && !mClosedByUser)
    {
        if (!ReadNextDemoCommand(false) || mDemoIsShortCmd || mDemoCmdNum != DEMO_HANDLE_SIGNALLED)
            return false;
        auto anItr = mHandleToIntMap.find(theHandle);
        if (anItr == mHandleToIntMap.end())
        {
            DemoDiverged("anItr != mHandleToIntMap.end()");
            return false;
        }
        if (!DemoHasBits(32, "handle number"))
            return false;
        int32_t aPos = mDemoBuffer.mReadBitPos;
        int aNumber = mDemoBuffer.ReadLong();
        if (aNumber != anItr->second)
        {
            // The number belongs to another handle, so it is rewound; mDemoNeedsHeader stays false
            // and the command remains pending for that handle's check.
            mDemoBuffer.mReadBitPos = aPos;
            return false;
        }
        mDemoNeedsHeader = true;
        // The recording saw it signalled now; the real one may still be on its way.
        WaitForSingleObject(theHandle, INFINITE);
        mHandleToIntMap.erase(anItr);
        return true;
    }

    if (WaitForSingleObject(theHandle, 0) != WAIT_OBJECT_0)
        return false;
    if (mDemoRecording)
    {
        auto anItr = mHandleToIntMap.find(theHandle);
        OVRA_ASSERT(anItr != mHandleToIntMap.end());
        if (anItr != mHandleToIntMap.end())
        {
            WriteDemoLongHeader(DEMO_HANDLE_SIGNALLED);
            mDemoBuffer.WriteLong(anItr->second);
            mHandleToIntMap.erase(anItr);
        }
    }
    return true;
}
} // namespace Ovra
