/*
 * Runs an animated picture that can also move, scale and turn along keyframe tracks, report an
 * event id, and emit copies of a template. FXObjectList owns a set of these objects. Add resets an
 * object and links it to the list when it carries an event. UpdateAll advances each object,
 * deletes the finished ones and returns an event id. When an object's event fires, FireEvent
 * writes the id into its owning list, and the list reports it from UpdateAll. Spawn copies the
 * template into another list through Add.
 */
#include "brisklet/views/FXObject.h"

#include "ovraappframework/graphics/Color.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/Image.h"

#include <algorithm>

namespace Ovra
{
FXObject::FXObject(int x, int y, int theCelWidth, int theCelHeight, Image* theImage, int theFrameCount,
                   float theTimePerFrame, bool theLoop, int thePlays, float theTimeToLive, double theAngle,
                   int theRotCenterX, int theRotCenterY, int theEventId, float theEventDelay)
    : mX(x), mY(y), mCelWidth(theCelWidth), mCelHeight(theCelHeight), mFrameCount(theFrameCount),
      mTimePerFrame(theTimePerFrame), mLoop(theLoop), mPlaysLeft(thePlays), mImage(theImage),
      mAngle(theAngle), mRotCenterX(theRotCenterX), mRotCenterY(theRotCenterY), mHasEvent(theEventId != 0),
      mEventId(theEventId), mTimeToLive(theTimeToLive), mEventDelay(theEventDelay)
{
}

FXObject::~FXObject()
{
    delete mColor;
}

void FXObject::Reset()
{
    mElapsed = 0;
    mTotalTime = 0;
    mUpdateCount = 0;
    if (mEventId != 0 && mEventDelay == EVENT_AT_END)
        mEventDelay = mTimeToLive == UNLIMITED_LIFE ? mFrameCount * mTimePerFrame * mPlaysLeft : mTimeToLive;
}

bool FXObject::Update(float theDelta)
{
    if (IsInert())
        return false;

    mElapsed += theDelta;
    mTotalTime += theDelta;
    ++mUpdateCount;
    for (int i = 0; i < NUM_TRACKS; ++i)
        if (!mTracks[i].empty())
            EvaluateTrack(i);

    mTimeToLive -= theDelta;
    // The countdown and the firing happen on separate calls. A delay of 0.25 with steps of 0.1
    // runs 0.15, 0.05 and -0.05, and the event fires on the fourth call.
    if (mEventDelay > 0)
        mEventDelay -= theDelta;
    else if (mHasEvent)
    {
        mEventDelay = 0;
        FireEvent();
    }

    // A play count that starts at 0 ends after the first play. A negative count is never
    // decremented, so the strip repeats until its life runs out.
    if (mElapsed >= mFrameCount * mTimePerFrame)
    {
        if (mPlaysLeft > 0)
            --mPlaysLeft;
        if (mPlaysLeft == 0)
        {
            // A finished object stays on its last frame, which is just below the limit Draw uses
            // to skip drawing.
            mElapsed = (mFrameCount - 1) * mTimePerFrame;
            return true;
        }
        mElapsed = 0;
    }
    // Otherwise the object finishes once its life has dropped to 0 or below but is still above
    // -998.
    return mTimeToLive > -998 && mTimeToLive <= 0;
}

void FXObject::Draw(Graphics* g)
{
    if (IsInert() || mElapsed >= mFrameCount * mTimePerFrame)
        return;

    int aFrame = 0;
    if (mFrameCount >= 2)
    {
        // When reversed, an elapsed time of 0 with 4 frames shows frame 3.
        const float aTime = mReverse ? (mFrameCount - 1) * mTimePerFrame - mElapsed : mElapsed;
        aFrame = static_cast<int>(aTime / mTimePerFrame);
    }
    const TRectangle<int> aSrc(aFrame * mCelWidth, 0, mCelWidth, mCelHeight);

    if (mColor != nullptr)
    {
        g->SetColor(*mColor);
        g->SetTintImages(true);
    }
    // The scale applies only to unrotated drawing. The graphics scale is set around the cel centre
    // and put back to 1 afterwards.
    if (mAngle == 0)
    {
        const float aCenterX = static_cast<float>(mX + mCelWidth / 2);
        const float aCenterY = static_cast<float>(mY + mCelHeight / 2);
        g->SetScale(mScale, mScale, aCenterX, aCenterY);
        g->DrawImage(mImage, mX, mY, aSrc);
        g->SetScale(1, 1, aCenterX, aCenterY);
    }
    else
        g->DrawImageRotated(mImage, mX, mY, mAngle, mRotCenterX, mRotCenterY, &aSrc);
    // Tinting is switched off after every draw, so a tinted object does not colour whatever is
    // drawn next.
    g->SetTintImages(false);
}

void FXObject::FireEvent()
{
    if (mOwnerList != nullptr)
        mOwnerList->mEvent = mEventId;
    mHasEvent = false;
    mEventId = 0;
}

void FXObject::SetColor(Color* theColor)
{
    // The object owns its colour. Passing the pointer it already holds keeps that colour rather
    // than deleting it.
    if (theColor != mColor)
        delete mColor;
    mColor = theColor;
}

void FXObject::CopyFrom(const FXObject& theObject)
{
    if (&theObject == this)
        return;
    // The source's colour is copied before this object's own is deleted, so each object ends up
    // owning a separate colour.
    Color* aColor = theObject.mColor != nullptr ? new Color(*theObject.mColor) : nullptr;
    delete mColor;

    // The owner list, image, spawn list and spawn template are copied as pointers, so the copy
    // shares them with the source.
    mOwnerList = theObject.mOwnerList;
    mX = theObject.mX;
    mY = theObject.mY;
    mCelWidth = theObject.mCelWidth;
    mCelHeight = theObject.mCelHeight;
    mFrameCount = theObject.mFrameCount;
    mElapsed = theObject.mElapsed;
    mTimePerFrame = theObject.mTimePerFrame;
    mLoop = theObject.mLoop;
    mPlaysLeft = theObject.mPlaysLeft;
    mImage = theObject.mImage;
    mAngle = theObject.mAngle;
    mRotCenterX = theObject.mRotCenterX;
    mRotCenterY = theObject.mRotCenterY;
    mScale = theObject.mScale;
    mReverse = theObject.mReverse;
    mTotalTime = theObject.mTotalTime;
    mTracks = theObject.mTracks;
    mTrackLoop = theObject.mTrackLoop;
    mSpawnList = theObject.mSpawnList;
    mSpawnTemplate = theObject.mSpawnTemplate;
    mSpawnEnabled = theObject.mSpawnEnabled;
    mSpawnTarget = theObject.mSpawnTarget;
    mSpawnRate = theObject.mSpawnRate;
    mUpdateCount = theObject.mUpdateCount;
    mColor = aColor;
    mHasEvent = theObject.mHasEvent;
    mEventId = theObject.mEventId;
    mTimeToLive = theObject.mTimeToLive;
    mEventDelay = theObject.mEventDelay;
}

void FXObject::EvaluateTrack(int theTrack)
{
    const std::vector<Keyframe>& aTrack = mTracks[theTrack];
    const float aLastTime = aTrack.back().mTime;
    float t = mTotalTime;
    // A non-looping track holds its last key. A looping track wraps around: with a last key at 2,
    // time 5.5 becomes 1.5.
    if (!mTrackLoop[theTrack] && t > aLastTime)
        t = aLastTime;
    // A track ending at time 0 or before has nothing to wrap around.
    while (aLastTime > 0 && aLastTime < t)
        t -= aLastTime;

    size_t aCurrent = 0;
    // The current key is the last one in the track whose time is at or before t.
    for (size_t i = 0; i < aTrack.size(); ++i)
        if (aTrack[i].mTime <= t)
            aCurrent = i;
    const Keyframe& aKey = aTrack[aCurrent];
    // On a key's exact time, or at the last key, there is no next key and the value is not
    // blended.
    const Keyframe* aNext = aCurrent + 1 < aTrack.size() && t != aKey.mTime ? &aTrack[aCurrent + 1] : nullptr;
    const float aSpan = aNext != nullptr ? aNext->mTime - aKey.mTime : 0;

    switch (aKey.mType)
    {
    case Keyframe::POSITION:
    {
        float v = aKey.mValue;
        if (aNext != nullptr && aSpan != 0)
        {
            // Position values are truncated to whole numbers before blending, and the blend
            // between them is truncated again when applied.
            const float a = static_cast<float>(static_cast<int>(aKey.mValue));
            const float b = static_cast<float>(static_cast<int>(aNext->mValue));
            v = a + (b - a) / aSpan * (t - aKey.mTime);
        }
        if (aKey.mTarget == Keyframe::TARGET_X)
            mX = static_cast<int>(v);
        else if (aKey.mTarget == Keyframe::TARGET_Y)
            mY = static_cast<int>(v);
        // Copies are emitted every 50 / rate updates: a rate of 10 emits on every fifth update.
        // Rates outside 1..50 emit nothing.
        if (mSpawnEnabled && aKey.mTarget == mSpawnTarget && mSpawnList != nullptr &&
            mSpawnTemplate != nullptr && mSpawnRate > 0 && mSpawnRate <= 50 &&
            mUpdateCount % (50 / mSpawnRate) == 0)
            Spawn();
        break;
    }
    case Keyframe::SCALE:
        mScale = aNext != nullptr && aSpan != 0
                     ? aKey.mValue + (aNext->mValue - aKey.mValue) / aSpan * (t - aKey.mTime)
                     : aKey.mValue;
        break;
    case Keyframe::ROTATION:
    {
        // Keys of the other sense are not blended: the current key holds.
        float v = aKey.mValue;
        if (aNext != nullptr && aSpan != 0 && aNext->mTarget == aKey.mTarget)
            v = aKey.mValue + (aNext->mValue - aKey.mValue) / aSpan * (t - aKey.mTime);
        // The angle is the blended value truncated to a whole number. TARGET_TURN_BACK measures it
        // back from 6.28.
        const double aWhole = static_cast<int>(v);
        if (aKey.mTarget == Keyframe::TARGET_TURN)
            mAngle = aWhole;
        else if (aKey.mTarget == Keyframe::TARGET_TURN_BACK)
            mAngle = 6.28 - aWhole;
        break;
    }
    default:
        break;
    }
}

void FXObject::Spawn()
{
    FXObject* aCopy = new FXObject();
    aCopy->CopyFrom(*mSpawnTemplate);
    aCopy->SetPosition(mX, mY);
    // The copy gets its own copy of this object's colour, which replaces the one it took from the
    // template.
    if (mColor != nullptr)
        aCopy->SetColor(new Color(*mColor));
    mSpawnList->Add(aCopy);
}

void FXObjectList::Add(FXObject* theObject)
{
    // Add resets the object, which fixes an end-of-play event delay before the first Update.
    theObject->Reset();
    mObjects.push_back(theObject);
    if (theObject->mHasEvent)
        theObject->SetOwnerList(this);
}

int FXObjectList::UpdateAll(float theDelta)
{
    int aResult = 0;
    // Deleting by index from the back keeps the lower indices that are still to be deleted
    // pointing at the same objects.
    std::vector<size_t> aFinished;
    // Copies emitted into this list during the pass start on the next one.
    const size_t aCount = mObjects.size();
    for (size_t i = 0; i < aCount; ++i)
    {
        FXObject* anObject = mObjects[i];
        // A finishing object whose event has not fired yet gives its id. If several do, the last
        // one wins.
        if (anObject->Update(theDelta))
        {
            aFinished.push_back(i);
            if (anObject->mHasEvent)
                aResult = anObject->mEventId;
        }
    }
    for (auto it = aFinished.rbegin(); it != aFinished.rend(); ++it)
    {
        delete mObjects[*it];
        mObjects.erase(mObjects.begin() + static_cast<std::ptrdiff_t>(*it));
    }
    // An event fired during the pass overrides any id taken from a finishing object.
    if (mEvent != 0)
    {
        aResult = mEvent;
        mEvent = 0;
    }
    return aResult;
}

void FXObjectList::DrawAll(Graphics* g)
{
    for (FXObject* anObject : mObjects)
        anObject->Draw(g);
}

void FXObjectList::Remove(FXObject* theObject)
{
    auto it = std::find(mObjects.begin(), mObjects.end(), theObject);
    if (it == mObjects.end())
        return;
    delete *it;
    mObjects.erase(it);
}

void FXObjectList::Clear()
{
    while (!mObjects.empty())
    {
        delete mObjects.back();
        mObjects.pop_back();
    }
}
} // namespace Ovra
