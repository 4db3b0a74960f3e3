// The loading procedure's lists as data: the images of parts A to D and the sounds, in
// loading order, from LoadingList.def.
#pragma once

namespace Ovra
{
// The images of parts A, B and C, which the application keeps by these ids.
enum LoadingImageId
{
#define LOADING_IMAGE(PART, ID, PATH, COLUMNS) ID,
#define LOADING_PET(ID, PATH, GROUP, INDEX, ACTION, SIZE, COLUMNS) ID,
#include "brisklet/shell/LoadingList.def"
    LOADING_IMAGE_COUNT
};

struct LoadingImageEntry
{
    char mPart; // 'A', 'B' or 'C'
    const char* mPath;
    int mColumns; // 0: the loader's single cel is kept
    // Part B: the arguments of BuildPetImageName that give mPath; -1 elsewhere.
    int mGroup;
    int mIndex;
    int mAction;
    int mSize;
};

struct LoadingCachedEntry
{
    int mRow; // the customer row 0..11, or -1 for the blessing strip
    int mColumn;
    const char* mPath;
    int mColumns;
};

struct LoadingSoundEntry
{
    int mId;
    const char* mPath;
};

constexpr int KEEPER_IMAGE_COUNT = 35;
constexpr int CUSTOMER_ROWS = 12;
constexpr int CUSTOMER_STRIPS = 4; // stand, walk, happy, angry
constexpr int LOGO_SOUND_ID = 55;

// Indexed by LoadingImageId.
extern const LoadingImageEntry gLoadingImages[LOADING_IMAGE_COUNT];
// Part D in loading order.
extern const LoadingCachedEntry gLoadingCached[];
extern const int gLoadingCachedCount;
extern const LoadingSoundEntry gLoadingSounds[];
extern const int gLoadingSoundCount;
} // namespace Ovra
