/*
 * Implements the sound buffers over a shared SoftMixer. Secondary buffers register as mixer voices
 * for their whole life and keep PCM bytes in a vector that duplicates share. MixInto reads them
 * back while the mixer holds its mutex, and every method that touches state the mixer reads takes
 * that same mutex. Each public COM method first passes its name to TakeDSoundFailure. Volume and
 * pan become two 16.16 gains, and the play position is a 32.32 frame count stepped by frequency
 * over the output rate.
 */
#include "platform/dsound/MixerBuffer.h"

#include "platform/dsound/DSoundFaults.h"
#include "platform/dsound/SoftMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace platform
{
namespace
{
// Converts hundredths of a decibel into a 16.16 gain, 65536 * 10^(a/2000). For example, 0 gives
// 65536 and -600 gives about 32846. Values of -10000 or below are forced to 0 instead of the 1 the
// formula would round to.
int32_t AttenuationToGain(int32_t theAttenuation)
{
    if (theAttenuation <= DSBVOLUME_MIN)
        return 0;
    return static_cast<int32_t>(std::lround(65536.0 * std::pow(10.0, theAttenuation / 2000.0)));
}
} // namespace

MixerBuffer::MixerBuffer(const std::shared_ptr<SoftMixer>& theMixer, bool thePrimary)
    : mMixer(theMixer), mPrimary(thePrimary)
{
    // Only secondary buffers are voices. The primary holds no samples and is never mixed.
    if (!mPrimary)
    {
        std::lock_guard<std::mutex> aLock(mMixer->Mutex());
        mMixer->AddVoice(this);
    }
}

MixerBuffer::~MixerBuffer()
{
    if (!mPrimary)
    {
        std::lock_guard<std::mutex> aLock(mMixer->Mutex());
        // Unregistering under the mixer mutex makes removal wait for a mix in progress, so the
        // mixer never reaches a deleted voice.
        mMixer->RemoveVoice(this);
    }
}

bool MixerBuffer::IsPlayableFormat(const WAVEFORMATEX& theFormat)
{
    // nBlockAlign must equal the frame size, for example 4 for stereo 16-bit and 1 for mono 8-bit,
    // because every frame offset is computed from it. nAvgBytesPerSec and cbSize are not checked.
    return theFormat.wFormatTag == WAVE_FORMAT_PCM &&
           (theFormat.nChannels == 1 || theFormat.nChannels == 2) &&
           (theFormat.wBitsPerSample == 8 || theFormat.wBitsPerSample == 16) &&
           theFormat.nSamplesPerSec >= DSBFREQUENCY_MIN && theFormat.nSamplesPerSec <= DSBFREQUENCY_MAX &&
           theFormat.nBlockAlign == theFormat.nChannels * theFormat.wBitsPerSample / 8;
}

HRESULT MixerBuffer::Create(const std::shared_ptr<SoftMixer>& theMixer, LPCDSBUFFERDESC theDesc,
                            MixerBuffer** theBuffer)
{
    if (theDesc == nullptr || theBuffer == nullptr)
        return DSERR_INVALIDPARAM;
    *theBuffer = nullptr;
    if (theDesc->dwFlags & DSBCAPS_PRIMARYBUFFER)
    {
        // A primary description must have DSBCAPS_PRIMARYBUFFER alone, a size of 0 and no format;
        // anything else is invalid.
        if (theDesc->dwFlags != DSBCAPS_PRIMARYBUFFER || theDesc->dwBufferBytes != 0 ||
            theDesc->lpwfxFormat != nullptr)
            return DSERR_INVALIDPARAM;
        *theBuffer = new MixerBuffer(theMixer, true);
        return DS_OK;
    }
    // A secondary buffer needs a playable format and 1 to DSBSIZE_MAX bytes. The size need not be
    // a whole number of frames.
    if (theDesc->lpwfxFormat == nullptr || !IsPlayableFormat(*theDesc->lpwfxFormat) ||
        theDesc->dwBufferBytes < 1 || theDesc->dwBufferBytes > DSBSIZE_MAX)
        return DSERR_INVALIDPARAM;

    std::shared_ptr<std::vector<uint8_t>> aData;
    try
    {
        // Silence until the owner writes the samples.
        uint8_t aSilence = theDesc->lpwfxFormat->wBitsPerSample == 8 ? 0x80 : 0;
        aData = std::make_shared<std::vector<uint8_t>>(theDesc->dwBufferBytes, aSilence);
    }
    catch (const std::bad_alloc&)
    {
        return DSERR_OUTOFMEMORY;
    }
    MixerBuffer* aBuffer = new MixerBuffer(theMixer, false);
    // The voice is already registered. It stays silent because mPlaying is false, and its fields
    // are set under the mutex so a mix never reads them half-written.
    std::lock_guard<std::mutex> aLock(theMixer->Mutex());
    aBuffer->mData = aData;
    aBuffer->mFlags = theDesc->dwFlags;
    aBuffer->mFormat = *theDesc->lpwfxFormat;
    // The playback frequency starts at the format's rate and changes only through SetFrequency.
    aBuffer->mFrequency = aBuffer->mFormat.nSamplesPerSec;
    *theBuffer = aBuffer;
    return DS_OK;
}

HRESULT MixerBuffer::Duplicate(MixerBuffer** theDuplicate)
{
    if (mPrimary)
        return DSERR_INVALIDCALL;
    // The copy shares mData, so bytes written through either buffer's Lock are heard from both.
    // Position and playing state are not copied, which leaves the copy stopped at frame 0.
    MixerBuffer* aCopy = new MixerBuffer(mMixer, false);
    std::lock_guard<std::mutex> aLock(mMixer->Mutex());
    aCopy->mData = mData;
    aCopy->mFlags = mFlags;
    aCopy->mFormat = mFormat;
    aCopy->mFrequency = mFrequency;
    aCopy->mVolume = mVolume;
    aCopy->mPan = mPan;
    aCopy->mGainLeft = mGainLeft;
    aCopy->mGainRight = mGainRight;
    *theDuplicate = aCopy;
    return DS_OK;
}

HRESULT MixerBuffer::QueryInterface(REFIID theIid, void** theObject)
{
    if (theObject == nullptr)
        return E_INVALIDARG;
    if (IsEqualGUID(theIid, IID_IUnknown) || IsEqualGUID(theIid, IID_IDirectSoundBuffer))
    {
        AddRef();
        *theObject = static_cast<IDirectSoundBuffer*>(this);
        return S_OK;
    }
    *theObject = nullptr;
    return E_NOINTERFACE;
}

ULONG MixerBuffer::AddRef()
{
    return ++mRefCount;
}

ULONG MixerBuffer::Release()
{
    ULONG aCount = --mRefCount;
    if (aCount == 0)
        delete this;
    return aCount;
}

HRESULT MixerBuffer::GetFormat(LPWAVEFORMATEX theFormat, DWORD theSizeAllocated, DWORD* theSizeWritten)
{
    HRESULT aResult;
    if (TakeDSoundFailure("GetFormat", &aResult))
        return aResult;
    if (theFormat == nullptr)
    {
        if (theSizeWritten == nullptr)
            return DSERR_INVALIDPARAM;
        *theSizeWritten = sizeof(WAVEFORMATEX);
        return DS_OK;
    }
    if (theSizeAllocated < sizeof(WAVEFORMATEX))
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> aLock(mMixer->Mutex());
    *theFormat = mPrimary ? mMixer->mPrimaryFormat : mFormat;
    if (theSizeWritten != nullptr)
        *theSizeWritten = sizeof(WAVEFORMATEX);
    return DS_OK;
}

HRESULT MixerBuffer::GetFrequency(DWORD* theFrequency)
{
    HRESULT aResult;
    if (TakeDSoundFailure("GetFrequency", &aResult))
        return aResult;
    if (theFrequency == nullptr)
        return DSERR_INVALIDPARAM;
    // This needs DSBCAPS_CTRLFREQUENCY. The primary is created without flags, so it always fails
    // here.
    if (!(mFlags & DSBCAPS_CTRLFREQUENCY))
        return DSERR_CONTROLUNAVAIL;
    std::lock_guard<std::mutex> aLock(mMixer->Mutex());
    *theFrequency = mFrequency;
    return DS_OK;
}

HRESULT MixerBuffer::GetStatus(DWORD* theStatus)
{
    HRESULT aResult;
    if (TakeDSoundFailure("GetStatus", &aResult))
        return aResult;
    if (theStatus == nullptr)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> aLock(mMixer->Mutex());
    *theStatus = mPlaying ? (DSBSTATUS_PLAYING | (mLooping ? DSBSTATUS_LOOPING : 0)) : 0;
    return DS_OK;
}

HRESULT MixerBuffer::Lock(DWORD theOffset, DWORD theBytes, LPVOID* thePtr1, DWORD* theBytes1, LPVOID* thePtr2,
                          DWORD* theBytes2, DWORD theFlags)
{
    HRESULT aResult;
    if (TakeDSoundFailure("Lock", &aResult))
        return aResult;
    if (mPrimary)
        return DSERR_INVALIDCALL;
    if (thePtr1 == nullptr || theBytes1 == nullptr)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> aLock(mMixer->Mutex());
    DWORD aSize = static_cast<DWORD>(mData->size());
    // DSBLOCK_ENTIREBUFFER takes precedence over DSBLOCK_FROMWRITECURSOR. The write cursor is the
    // current whole play frame converted to bytes.
    if (theFlags & DSBLOCK_ENTIREBUFFER)
    {
        theOffset = 0;
        theBytes = aSize;
    }
    else if (theFlags & DSBLOCK_FROMWRITECURSOR)
        theOffset = static_cast<DWORD>(mPosition >> 32) * mFormat.nBlockAlign;
    // theBytes is checked against the full size rather than the room after theOffset, because the
    // excess wraps to the start.
    if (theOffset >= aSize || theBytes == 0 || theBytes > aSize)
        return DSERR_INVALIDPARAM;
    // A range past the end goes on from the start of the buffer in the second part.
    DWORD aFirst = std::min(theBytes, aSize - theOffset);
    // For example, size 1000, offset 800 and 300 bytes give 200 bytes at 800 and 100 bytes at the
    // start.
    DWORD aSecond = theBytes - aFirst;
    // The second pointer pair is required only when the range wraps.
    if (aSecond > 0 && (thePtr2 == nullptr || theBytes2 == nullptr))
        return DSERR_INVALIDPARAM;
    *thePtr1 = mData->data() + theOffset;
    *theBytes1 = aFirst;
    // The pointers point straight into the shared samples, so writes take effect without Unlock
    // copying anything.
    if (thePtr2 != nullptr)
        *thePtr2 = aSecond > 0 ? mData->data() : nullptr;
    if (theBytes2 != nullptr)
        *theBytes2 = aSecond;
    return DS_OK;
}

HRESULT MixerBuffer::Unlock(LPVOID, DWORD, LPVOID, DWORD)
{
    HRESULT aResult;
    if (TakeDSoundFailure("Unlock", &aResult))
        return aResult;
    // The primary has no sample memory to lock; for a secondary buffer Unlock has nothing to
    // commit.
    return mPrimary ? DSERR_INVALIDCALL : DS_OK;
}

HRESULT MixerBuffer::Play(DWORD, DWORD, DWORD theFlags)
{
    HRESULT aResult;
    if (TakeDSoundFailure("Play", &aResult))
        return aResult;
    std::lock_guard<std::mutex> aLock(mMixer->Mutex());
    // Reserved and priority are ignored. Playing again keeps the position and only updates
    // looping. The primary can be marked playing, but MixInto skips it.
    mPlaying = true;
    mLooping = (theFlags & DSBPLAY_LOOPING) != 0;
    return DS_OK;
}

HRESULT MixerBuffer::Stop()
{
    HRESULT aResult;
    if (TakeDSoundFailure("Stop", &aResult))
        return aResult;
    std::lock_guard<std::mutex> aLock(mMixer->Mutex());
    // The position is kept, so a later Play resumes from it.
    mPlaying = false;
    return DS_OK;
}

HRESULT MixerBuffer::SetCurrentPosition(DWORD thePosition)
{
    HRESULT aResult;
    if (TakeDSoundFailure("SetCurrentPosition", &aResult))
        return aResult;
    if (mPrimary)
        return DSERR_INVALIDCALL;
    std::lock_guard<std::mutex> aLock(mMixer->Mutex());
    if (thePosition >= mData->size())
        return DSERR_INVALIDPARAM;
    // The position is rounded down to a frame and its fraction cleared. With nBlockAlign 4, byte
    // 10 becomes frame 2, which reads back as byte 8.
    mPosition = static_cast<uint64_t>(thePosition / mFormat.nBlockAlign) << 32;
    return DS_OK;
}

HRESULT MixerBuffer::SetFormat(LPCWAVEFORMATEX theFormat)
{
    HRESULT aResult;
    if (TakeDSoundFailure("SetFormat", &aResult))
        return aResult;
    if (!mPrimary)
        return DSERR_INVALIDCALL;
    std::lock_guard<std::mutex> aLock(mMixer->Mutex());
    // The level is checked before the format, so a bad format below DSSCL_PRIORITY still reports
    // DSERR_PRIOLEVELNEEDED.
    if (mMixer->mCooperativeLevel < DSSCL_PRIORITY)
        return DSERR_PRIOLEVELNEEDED;
    if (theFormat == nullptr || !IsPlayableFormat(*theFormat))
        return DSERR_INVALIDPARAM;
    // Stored in the shared mixer, where GetFormat on the primary reads it.
    mMixer->mPrimaryFormat = *theFormat;
    return DS_OK;
}

HRESULT MixerBuffer::SetVolume(LONG theVolume)
{
    HRESULT aResult;
    if (TakeDSoundFailure("SetVolume", &aResult))
        return aResult;
    if (!(mFlags & DSBCAPS_CTRLVOLUME))
        return DSERR_CONTROLUNAVAIL;
    if (theVolume < DSBVOLUME_MIN || theVolume > DSBVOLUME_MAX)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> aLock(mMixer->Mutex());
    mVolume = theVolume;
    // Volume and pan both feed the two gains, so a change to either one recomputes both.
    UpdateGains();
    return DS_OK;
}

HRESULT MixerBuffer::SetPan(LONG thePan)
{
    HRESULT aResult;
    if (TakeDSoundFailure("SetPan", &aResult))
        return aResult;
    if (!(mFlags & DSBCAPS_CTRLPAN))
        return DSERR_CONTROLUNAVAIL;
    if (thePan < DSBPAN_LEFT || thePan > DSBPAN_RIGHT)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> aLock(mMixer->Mutex());
    mPan = thePan;
    UpdateGains();
    return DS_OK;
}

HRESULT MixerBuffer::SetFrequency(DWORD theFrequency)
{
    HRESULT aResult;
    if (TakeDSoundFailure("SetFrequency", &aResult))
        return aResult;
    if (!(mFlags & DSBCAPS_CTRLFREQUENCY))
        return DSERR_CONTROLUNAVAIL;
    if (theFrequency < DSBFREQUENCY_MIN || theFrequency > DSBFREQUENCY_MAX)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> aLock(mMixer->Mutex());
    // Only the resampling step in MixInto changes; mFormat keeps its original rate.
    mFrequency = theFrequency;
    return DS_OK;
}

LONG MixerBuffer::Volume() const
{
    std::lock_guard<std::mutex> aLock(mMixer->Mutex());
    return mVolume;
}

LONG MixerBuffer::Pan() const
{
    std::lock_guard<std::mutex> aLock(mMixer->Mutex());
    return mPan;
}

DWORD MixerBuffer::Frequency() const
{
    std::lock_guard<std::mutex> aLock(mMixer->Mutex());
    return mFrequency;
}

DWORD MixerBuffer::PositionBytes() const
{
    std::lock_guard<std::mutex> aLock(mMixer->Mutex());
    // Only the whole frame counts; the fractional part of mPosition is dropped.
    return mPrimary ? 0 : static_cast<DWORD>(mPosition >> 32) * mFormat.nBlockAlign;
}

void MixerBuffer::UpdateGains()
{
    // A positive pan attenuates the left side, a negative one the right.
    mGainLeft = AttenuationToGain(mVolume - (mPan > 0 ? mPan : 0));
    // For example, volume -1000 with pan 2000 gives the left side -3000 (gain about 2072) and the
    // right side -1000 (gain about 20724).
    mGainRight = AttenuationToGain(mVolume - (mPan < 0 ? -mPan : 0));
}

void MixerBuffer::ReadFrame(uint32_t theFrame, int32_t* theLeft, int32_t* theRight) const
{
    // Frames are nBlockAlign bytes apart, and MixInto keeps theFrame below FrameCount. A mono
    // frame feeds both sides.
    const uint8_t* aBytes = mData->data() + static_cast<size_t>(theFrame) * mFormat.nBlockAlign;
    int32_t aSamples[2] = {0, 0};
    for (int aChannel = 0; aChannel < mFormat.nChannels; ++aChannel)
    {
        // 8-bit samples are recentred and scaled into the 16-bit range: 0x00 gives -32768, 0x80
        // gives 0 and 0xFF gives 32512.
        if (mFormat.wBitsPerSample == 8)
            aSamples[aChannel] = (static_cast<int32_t>(aBytes[aChannel]) - 128) * 256;
        else
        {
            int16_t aSample;
            // memcpy reads the sample without assuming 2-byte alignment.
            memcpy(&aSample, aBytes + 2 * aChannel, 2);
            aSamples[aChannel] = aSample;
        }
    }
    *theLeft = aSamples[0];
    *theRight = mFormat.nChannels == 2 ? aSamples[1] : aSamples[0];
}

void MixerBuffer::MixInto(int32_t* theSum, uint32_t theFrames)
{
    if (!mPlaying || mPrimary)
        return;
    const uint32_t aFrames = FrameCount();
    const uint64_t anEnd = static_cast<uint64_t>(aFrames) << 32;
    // This is the number of source frames per output frame, in 32.32. At an output rate of 44100,
    // a 22050 Hz buffer steps 0.5 frame, so each source frame is used twice.
    const uint64_t aStep = (static_cast<uint64_t>(mFrequency) << 32) / SoftMixer::OUTPUT_RATE;
    // aFrames is 0 when the buffer is smaller than one frame, and then nothing is mixed.
    for (uint32_t i = 0; i < theFrames && aFrames > 0; ++i)
    {
        uint32_t anIndex = static_cast<uint32_t>(mPosition >> 32);
        // The last frame blends towards frame 0 when looping and towards itself otherwise, so no
        // read passes the end.
        uint32_t aNext = anIndex + 1 < aFrames ? anIndex + 1 : (mLooping ? 0 : anIndex);
        // The top 16 bits of the fraction weight the next frame, from 0 to 65535 out of 65536.
        int64_t aWeight = static_cast<int64_t>((mPosition >> 16) & 0xFFFF);
        int32_t aLeft0, aRight0, aLeft1, aRight1;
        ReadFrame(anIndex, &aLeft0, &aRight0);
        ReadFrame(aNext, &aLeft1, &aRight1);
        int64_t aLeft = aLeft0 + (((aLeft1 - aLeft0) * aWeight) >> 16);
        int64_t aRight = aRight0 + (((aRight1 - aRight0) * aWeight) >> 16);
        // Gains are 16.16, so a gain of 65536 passes the sample unchanged. The result is added to
        // whatever other voices have put in the sums.
        theSum[2 * i] += static_cast<int32_t>((aLeft * mGainLeft) >> 16);
        theSum[2 * i + 1] += static_cast<int32_t>((aRight * mGainRight) >> 16);

        mPosition += aStep;
        if (mPosition >= anEnd)
        {
            // The modulo keeps the overshoot, so a loop does not drift. A one-shot stops early and
            // leaves the rest of the sums untouched.
            if (mLooping)
                mPosition %= anEnd;
            else
                break;
        }
    }
    if (!mLooping && mPosition >= anEnd)
    {
        // A one-shot stops at its end and is ready to play again from the start.
        mPlaying = false;
        mPosition = 0;
    }
}
} // namespace platform
