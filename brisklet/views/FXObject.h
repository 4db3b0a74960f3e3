// Self-timed sprite effects: a strip of frames played a number of times, optionally turned or
// scaled and tinted, with a time to live and an event reported to the owning list. Keyframe
// tracks can drive the position, rotation and scale, and emit copies of a template on the way.
#pragma once

#include <array>
#include <vector>

namespace Ovra
{
class Color;
class Graphics;
class Image;
class FXObjectList;

struct Keyframe
{
    enum Type
    {
        POSITION = 0,
        ROTATION = 1,
        SCALE = 2
    };
    enum Target
    {
        TARGET_X = 3,
        TARGET_Y = 4,
        TARGET_TURN = 5,
        TARGET_TURN_BACK = 6
    };

    int mType = POSITION;
    int mTarget = TARGET_X;
    float mTime = 0;
    float mValue = 0;
};

class FXObject
{
public:
    static constexpr int NUM_TRACKS = 4;
    static constexpr float UNLIMITED_LIFE = -999;
    static constexpr float EVENT_AT_END = -1;

    FXObjectList* mOwnerList = nullptr;
    int mX = 0;
    int mY = 0;
    int mCelWidth = 0;
    int mCelHeight = 0;
    int mFrameCount = 0;
    float mElapsed = 0;
    float mTimePerFrame = 0;
    bool mLoop = false; // runs while mPlaysLeft is below 1; -1 plays repeat forever
    int mPlaysLeft = 0;
    Image* mImage = nullptr; // not owned
    double mAngle = 0;       // radians; 0 draws scaled instead
    int mRotCenterX = 0;
    int mRotCenterY = 0;
    float mScale = 1; // about the frame's centre
    bool mReverse = false;
    float mTotalTime = 0;
    std::array<std::vector<Keyframe>, NUM_TRACKS> mTracks;
    std::array<bool, NUM_TRACKS> mTrackLoop{};
    FXObjectList* mSpawnList = nullptr;
    FXObject* mSpawnTemplate = nullptr;
    bool mSpawnEnabled = false;
    int mSpawnTarget = -1;
    int mSpawnRate = 0; // copies per 50 updates; 0 or above 50 emits none
    int mUpdateCount = 0;
    Color* mColor = nullptr; // owned; null draws untinted
    bool mHasEvent = false;
    int mEventId = 0;
    float mTimeToLive = UNLIMITED_LIFE;
    float mEventDelay = EVENT_AT_END;

    FXObject() = default;
    FXObject(int x, int y, int theCelWidth, int theCelHeight, Image* theImage, int theFrameCount,
             float theTimePerFrame, bool theLoop, int thePlays, float theTimeToLive, double theAngle,
             int theRotCenterX, int theRotCenterY, int theEventId, float theEventDelay);
    FXObject(const FXObject&) = delete;
    FXObject& operator=(const FXObject&) = delete;
    virtual ~FXObject();

    void Reset();
    // True when the object is finished.
    bool Update(float theDelta);
    virtual void Draw(Graphics* g);
    void FireEvent();

    void SetOwnerList(FXObjectList* theList) { mOwnerList = theList; }
    void SetPosition(int x, int y)
    {
        mX = x;
        mY = y;
    }
    // Takes ownership.
    void SetColor(Color* theColor);
    // Every field; the colour is copied, never shared.
    void CopyFrom(const FXObject& theObject);

private:
    bool IsInert() const { return !mLoop && mPlaysLeft < 1; }
    void EvaluateTrack(int theTrack);
    void Spawn();
};

class FXObjectList
{
public:
    std::vector<FXObject*> mObjects; // owned
    int mEvent = 0;                  // fired by an object; 0 = none

    FXObjectList() = default;
    FXObjectList(const FXObjectList&) = delete;
    FXObjectList& operator=(const FXObjectList&) = delete;
    ~FXObjectList() { Clear(); }

    // Resets the object and takes ownership.
    void Add(FXObject* theObject);
    // The event to handle, 0 for none; finished objects are deleted.
    int UpdateAll(float theDelta);
    void DrawAll(Graphics* g);
    void Remove(FXObject* theObject);
    void Clear();
};
} // namespace Ovra
