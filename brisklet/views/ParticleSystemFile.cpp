// The ".psi" particle file, read and written by ParticleSystem.
//
// Every integer and float is little-endian, 4 bytes. First the 128-byte parameter block, one
// word per field:
//
//   word  offset  field
//    0      0     unused (the image pointer's place in memory); written as zeros
//    1      4     int32 emission, particles per time unit
//    2      8     float system lifetime, -1 endless
//    3, 4  12     float particle lifetime minimum, maximum
//    5     20     float direction, radians, 0 up
//    6     24     float spread, radians
//    7     28     byte relative flag (non-zero: direction follows the emitter's motion),
//                 then 3 bytes unused (written as zeros)
//    8, 9  32     float speed minimum, maximum
//   10, 11 40     float gravity minimum, maximum
//   12, 13 48     float radial acceleration minimum, maximum
//   14, 15 56     float tangential acceleration minimum, maximum
//   16-18  64     float size start, end, variation
//   19-21  76     float spin start, end, variation
//   22-25  88     float start colour red, green, blue, alpha (0 to 1)
//   26-29 104     float end colour red, green, blue, alpha
//   30    120     float colour variation
//   31    124     float alpha variation
//
// Then, up to the end of the file, records of a one-byte tag and its payload:
//
//   tag  payload                              effect
//    0   1 byte                               additive drawing when non-zero
//    1   float x, y                           the emitter's location (and previous location)
//    2   uint32 n, n bytes (no terminator)    image file name; loaded when not empty
//    3   uint32 n, n points of int32 x, y     appended to the clip polygon
//    4   uint32 n, n points of int32 x, y     appended to the motion path
//    5   float path time, int32 path mode     0 once, 1 loop, 2 ping-pong
//
// A tag above 5 is a lone byte and is skipped. Reading ends at the first tag byte that cannot
// be read. A record whose fixed payload cannot be read whole is dropped; of tags 3 and 4 the
// points read whole are kept. A name over 259 bytes is skipped with its bytes. Floats that are
// not finite read as 0. Sizes, speeds and positions (the location and the path's points) are
// held to what can lie on a screen.
#include "brisklet/views/ParticleSystem.h"

#include "ovraappframework/app/OvraAppBase.h"
#include "ovraappframework/display/DDImage.h"
#include "platform/win32/Files.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace ViewManagement
{
namespace
{
uint32_t WordAt(const uint8_t* theBytes)
{
    return static_cast<uint32_t>(theBytes[0]) | (static_cast<uint32_t>(theBytes[1]) << 8) |
           (static_cast<uint32_t>(theBytes[2]) << 16) | (static_cast<uint32_t>(theBytes[3]) << 24);
}

// A position or a speed (pixels per step) past this is off any screen at once; a size (the
// image's scale) past this covers any screen many times over.
constexpr float SCREEN_REACH = 16384.0f;
constexpr float MAX_SIZE = 1024.0f;

float FloatOf(uint32_t theWord)
{
    float aValue;
    std::memcpy(&aValue, &theWord, sizeof(aValue));
    return std::isfinite(aValue) ? aValue : 0.0f;
}

float Held(float theValue, float theLimit)
{
    return std::clamp(theValue, -theLimit, theLimit);
}

// A particle's size starts between theStart and theStart + (theEnd - theStart) x theVar; the
// variation is held so that this end, too, lies within MAX_SIZE.
float HeldVariation(float theStart, float theEnd, float theVar)
{
    const double aSpan = static_cast<double>(theEnd) - theStart;
    const double aReach = theStart + aSpan * theVar;
    if (std::fabs(aReach) <= MAX_SIZE)
        return theVar;
    return static_cast<float>((std::clamp<double>(aReach, -MAX_SIZE, MAX_SIZE) - theStart) / aSpan);
}

int HeldPosition(int theValue)
{
    const int aLimit = static_cast<int>(SCREEN_REACH);
    return std::clamp(theValue, -aLimit, aLimit);
}

bool ReadWord(FILE* theFile, uint32_t& theWord)
{
    uint8_t aBytes[4];
    if (fread(aBytes, 1, sizeof(aBytes), theFile) != sizeof(aBytes))
        return false;
    theWord = WordAt(aBytes);
    return true;
}

void PutWord(std::vector<uint8_t>& theBytes, uint32_t theWord)
{
    for (int i = 0; i < 4; i++)
        theBytes.push_back(static_cast<uint8_t>(theWord >> (8 * i)));
}

void PutFloat(std::vector<uint8_t>& theBytes, float theValue)
{
    uint32_t aWord;
    std::memcpy(&aWord, &theValue, sizeof(aWord));
    PutWord(theBytes, aWord);
}

void PutPoints(std::vector<uint8_t>& theBytes, const std::vector<Ovra::TPoint<int>>& thePoints)
{
    PutWord(theBytes, static_cast<uint32_t>(thePoints.size()));
    for (const Ovra::TPoint<int>& aPoint : thePoints)
    {
        PutWord(theBytes, static_cast<uint32_t>(aPoint.mX));
        PutWord(theBytes, static_cast<uint32_t>(aPoint.mY));
    }
}
} // namespace

void ParticleSystem::ReadFile(FILE* theFile, Ovra::Image* theImage, bool theReadMetaTags)
{
    if (!ReadParams(theFile))
    {
        mParams = ParticleParams();
        mParams.mImage = theImage;
        return;
    }
    mParams.mImage = theImage;
    if (theReadMetaTags)
        ReadMetaTags(theFile);
}

bool ParticleSystem::ReadParams(FILE* theFile)
{
    uint8_t aBlock[PARAMS_FILE_SIZE];
    if (fread(aBlock, 1, sizeof(aBlock), theFile) != sizeof(aBlock))
        return false;
    auto aFloat = [&aBlock](int theWord) { return FloatOf(WordAt(aBlock + 4 * theWord)); };
    auto aColor = [&aFloat](int theWord)
    { return ParticleColor(aFloat(theWord), aFloat(theWord + 1), aFloat(theWord + 2), aFloat(theWord + 3)); };

    ParticleParams& p = mParams;
    p.mEmission = static_cast<int32_t>(WordAt(aBlock + 4));
    p.mLifetime = aFloat(2);
    p.mParticleLifeMin = aFloat(3);
    p.mParticleLifeMax = aFloat(4);
    p.mDirection = aFloat(5);
    p.mSpread = aFloat(6);
    p.mRelative = aBlock[28] != 0;
    p.mSpeedMin = Held(aFloat(8), SCREEN_REACH);
    p.mSpeedMax = Held(aFloat(9), SCREEN_REACH);
    p.mGravityMin = aFloat(10);
    p.mGravityMax = aFloat(11);
    p.mRadialAccelMin = aFloat(12);
    p.mRadialAccelMax = aFloat(13);
    p.mTangentialAccelMin = aFloat(14);
    p.mTangentialAccelMax = aFloat(15);
    p.mSizeStart = Held(aFloat(16), MAX_SIZE);
    p.mSizeEnd = Held(aFloat(17), MAX_SIZE);
    p.mSizeVar = HeldVariation(p.mSizeStart, p.mSizeEnd, aFloat(18));
    p.mSpinStart = aFloat(19);
    p.mSpinEnd = aFloat(20);
    p.mSpinVar = aFloat(21);
    p.mColorStart = aColor(22);
    p.mColorEnd = aColor(26);
    p.mColorVar = aFloat(30);
    p.mAlphaVar = aFloat(31);
    return true;
}

void ParticleSystem::ReadMetaTags(FILE* theFile)
{
    for (;;)
    {
        const int aTag = fgetc(theFile);
        if (aTag == EOF)
            return;
        uint32_t aFirst;
        uint32_t aSecond;
        switch (aTag)
        {
        case 0:
        {
            const int aByte = fgetc(theFile);
            if (aByte != EOF)
                mAdditive = aByte != 0;
            break;
        }
        case 1:
            if (ReadWord(theFile, aFirst) && ReadWord(theFile, aSecond))
            {
                mLocation =
                    ParticleVector(Held(FloatOf(aFirst), SCREEN_REACH), Held(FloatOf(aSecond), SCREEN_REACH));
                mPrevLocation = mLocation;
            }
            break;
        case 2:
            ReadImageRecord(theFile);
            break;
        case 3:
            ReadPoints(theFile, mClipPolygon);
            break;
        case 4:
            ReadPoints(theFile, mPath);
            for (Ovra::TPoint<int>& aPoint : mPath)
                aPoint = Ovra::TPoint<int>(HeldPosition(aPoint.mX), HeldPosition(aPoint.mY));
            break;
        case 5:
            if (ReadWord(theFile, aFirst) && ReadWord(theFile, aSecond))
            {
                mPathTime = FloatOf(aFirst);
                mPathMode = static_cast<int32_t>(aSecond);
            }
            break;
        default:
            break;
        }
    }
}

void ParticleSystem::ReadImageRecord(FILE* theFile)
{
    uint32_t aLength;
    if (!ReadWord(theFile, aLength))
        return;
    if (aLength > static_cast<uint32_t>(MAX_IMAGE_NAME))
    {
        // Refused: the earlier name and image stay, and reading goes on after its bytes.
        fseek(theFile, static_cast<long>(aLength), SEEK_CUR);
        return;
    }
    char aName[MAX_IMAGE_NAME];
    if (fread(aName, 1, aLength, theFile) != aLength)
        return;
    mImageFile.assign(aName, aLength);
    if (mImageFile.empty() || Ovra::gOvraAppBase == nullptr)
        return;
    Ovra::Image* anImage = Ovra::gOvraAppBase->GetImage(mImageFile, true);
    if (anImage == nullptr)
        return;
    delete mOwnedImage;
    mOwnedImage = anImage;
    mParams.mImage = anImage;
}

void ParticleSystem::ReadPoints(FILE* theFile, std::vector<Ovra::TPoint<int>>& thePoints)
{
    uint32_t aCount;
    if (!ReadWord(theFile, aCount))
        return;
    // The count is not trusted for a reservation: points are taken while they read whole.
    for (uint32_t i = 0; i < aCount; i++)
    {
        uint32_t aX;
        uint32_t aY;
        if (!ReadWord(theFile, aX) || !ReadWord(theFile, aY))
            return;
        thePoints.emplace_back(static_cast<int32_t>(aX), static_cast<int32_t>(aY));
    }
}

bool ParticleSystem::SaveToFile(const char* thePath)
{
    const ParticleParams& p = mParams;
    std::vector<uint8_t> aBytes;
    PutWord(aBytes, 0);
    PutWord(aBytes, static_cast<uint32_t>(p.mEmission));
    const float aHead[] = {p.mLifetime, p.mParticleLifeMin, p.mParticleLifeMax, p.mDirection, p.mSpread};
    for (float aValue : aHead)
        PutFloat(aBytes, aValue);
    PutWord(aBytes, p.mRelative ? 1u : 0u);
    const float aTail[] = {p.mSpeedMin,
                           p.mSpeedMax,
                           p.mGravityMin,
                           p.mGravityMax,
                           p.mRadialAccelMin,
                           p.mRadialAccelMax,
                           p.mTangentialAccelMin,
                           p.mTangentialAccelMax,
                           p.mSizeStart,
                           p.mSizeEnd,
                           p.mSizeVar,
                           p.mSpinStart,
                           p.mSpinEnd,
                           p.mSpinVar,
                           p.mColorStart.r,
                           p.mColorStart.g,
                           p.mColorStart.b,
                           p.mColorStart.a,
                           p.mColorEnd.r,
                           p.mColorEnd.g,
                           p.mColorEnd.b,
                           p.mColorEnd.a,
                           p.mColorVar,
                           p.mAlphaVar};
    for (float aValue : aTail)
        PutFloat(aBytes, aValue);

    aBytes.push_back(0);
    aBytes.push_back(mAdditive ? 1 : 0);
    aBytes.push_back(1);
    PutFloat(aBytes, mLocation.x);
    PutFloat(aBytes, mLocation.y);
    aBytes.push_back(2);
    PutWord(aBytes, static_cast<uint32_t>(mImageFile.size()));
    aBytes.insert(aBytes.end(), mImageFile.begin(), mImageFile.end());
    aBytes.push_back(3);
    PutPoints(aBytes, mClipPolygon);
    aBytes.push_back(4);
    PutPoints(aBytes, mPath);
    aBytes.push_back(5);
    PutFloat(aBytes, mPathTime);
    PutWord(aBytes, static_cast<uint32_t>(mPathMode));

    FILE* aFile = platform::OpenFile(thePath, "w+b");
    if (aFile == nullptr)
        return false;
    const bool aWritten = fwrite(aBytes.data(), 1, aBytes.size(), aFile) == aBytes.size();
    return fclose(aFile) == 0 && aWritten;
}
} // namespace ViewManagement
