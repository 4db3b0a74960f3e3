/*
 * Implements the Windows cursor calls on SDL2, with each HCURSOR pointing at an OvraCursor. The
 * system cursors sit in a fixed shared array, and the ones from CreateCursor are heap objects the
 * caller frees with DestroyCursor. Each cursor gets its SDL cursor lazily in SdlCursorOf, and
 * gMadeCursors tracks those so ReleaseSdlCursors can free them before video stops. SetCursor and
 * ShowCursor change the current cursor and the show count, then Apply passes them to SDL only when
 * they differ from what SDL was last told. The last pointer position is kept apart in atomics for
 * any thread, with an optional listener told of changes.
 */
#include "platform/sdl/SdlCursor.h"

#include <SDL.h>

#include <array>
#include <atomic>
#include <mutex>
#include <set>

struct OvraCursor
{
    platform::CursorShape mShape = platform::CursorShape::Arrow;
    bool mShared = false;
    platform::CursorBits mBits;
    SDL_Cursor* mSdlCursor = nullptr;
};

namespace platform
{
namespace
{
// These equalities let SdlCursorOf cast a system CursorShape straight to SDL_SystemCursor.
static_assert(static_cast<int32_t>(CursorShape::Arrow) == SDL_SYSTEM_CURSOR_ARROW);
static_assert(static_cast<int32_t>(CursorShape::IBeam) == SDL_SYSTEM_CURSOR_IBEAM);
static_assert(static_cast<int32_t>(CursorShape::Wait) == SDL_SYSTEM_CURSOR_WAIT);
static_assert(static_cast<int32_t>(CursorShape::SizeNWSE) == SDL_SYSTEM_CURSOR_SIZENWSE);
static_assert(static_cast<int32_t>(CursorShape::SizeNESW) == SDL_SYSTEM_CURSOR_SIZENESW);
static_assert(static_cast<int32_t>(CursorShape::SizeWE) == SDL_SYSTEM_CURSOR_SIZEWE);
static_assert(static_cast<int32_t>(CursorShape::SizeNS) == SDL_SYSTEM_CURSOR_SIZENS);
static_assert(static_cast<int32_t>(CursorShape::SizeAll) == SDL_SYSTEM_CURSOR_SIZEALL);
static_assert(static_cast<int32_t>(CursorShape::No) == SDL_SYSTEM_CURSOR_NO);

struct SystemCursor
{
    uint16_t mId;
    CursorShape mShape;
};

// These are the IDC numbers LoadCursorA accepts, in the same order as gSystemCursors, so one index
// serves both arrays.
constexpr std::array<SystemCursor, 9> SYSTEM_CURSORS = {{
    {32512, CursorShape::Arrow},
    {32513, CursorShape::IBeam},
    {32514, CursorShape::Wait},
    {32642, CursorShape::SizeNWSE},
    {32643, CursorShape::SizeNESW},
    {32644, CursorShape::SizeWE},
    {32645, CursorShape::SizeNS},
    {32646, CursorShape::SizeAll},
    {32648, CursorShape::No},
}};

std::array<OvraCursor, SYSTEM_CURSORS.size()> MakeSystemCursors()
{
    std::array<OvraCursor, SYSTEM_CURSORS.size()> aCursors;
    for (size_t i = 0; i < SYSTEM_CURSORS.size(); ++i)
    {
        aCursors[i].mShape = SYSTEM_CURSORS[i].mShape;
        // Shared cursors are never deleted, because DestroyCursor refuses them.
        aCursors[i].mShared = true;
    }
    return aCursors;
}

// Cursors are set, shown and made on the main thread only, as SDL wants.
std::array<OvraCursor, SYSTEM_CURSORS.size()> gSystemCursors = MakeSystemCursors();
// Holds the cursors that currently own an SDL cursor, so ReleaseSdlCursors can free each one.
std::set<OvraCursor*> gMadeCursors;
// The arrow until a program sets another, as a window's class cursor would give.
HCURSOR gCurrent = &gSystemCursors[0];
int32_t gShowCount = 0;
// What SDL was last told, so that repeating the same cursor costs nothing.
HCURSOR gApplied = nullptr;
bool gAppliedShown = false;
bool gAppliedValid = false;

// Stores x in the low 32 bits and y in the high 32, so one atomic store keeps a pair together.
std::atomic<uint64_t> gPointerPos{0};
std::atomic<bool> gPointerKnown{false};
std::mutex gPointerListenerMutex;
std::function<void()> gPointerListener;

bool VideoRuns()
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

SDL_Cursor* SdlCursorOf(OvraCursor* theCursor)
{
    // The SDL cursor is made on first use and reused after that. A null result is tried again on
    // the next call.
    if (theCursor->mSdlCursor == nullptr)
    {
        if (theCursor->mShape == CursorShape::Masks)
        {
            const CursorBits& aBits = theCursor->mBits;
            theCursor->mSdlCursor = SDL_CreateCursor(aBits.mData.data(), aBits.mMask.data(), aBits.mWidth,
                                                     aBits.mHeight, aBits.mHotX, aBits.mHotY);
        }
        else
        {
            theCursor->mSdlCursor = SDL_CreateSystemCursor(static_cast<SDL_SystemCursor>(theCursor->mShape));
        }
        // A video driver without cursors (the dummy one) makes none; the pointer state is kept anyway.
        if (theCursor->mSdlCursor != nullptr)
            gMadeCursors.insert(theCursor);
    }
    return theCursor->mSdlCursor;
}

void Apply()
{
    // With video stopped, SDL is not called. The cache is marked stale so the first Apply after
    // video starts pushes the state.
    if (!VideoRuns())
    {
        gAppliedValid = false;
        return;
    }
    bool aShown = IsPointerShown();
    if (gAppliedValid && gApplied == gCurrent && gAppliedShown == aShown)
        return;
    if (aShown)
    {
        // A hidden pointer skips making the SDL cursor; it is made once the pointer shows.
        if (SDL_Cursor* aCursor = SdlCursorOf(gCurrent))
            SDL_SetCursor(aCursor);
    }
    SDL_ShowCursor(aShown ? SDL_ENABLE : SDL_DISABLE);
    gApplied = gCurrent;
    gAppliedShown = aShown;
    gAppliedValid = true;
}
} // namespace

bool GetCursorShape(HCURSOR theCursor, CursorShape* theShape)
{
    if (theCursor == nullptr || theShape == nullptr)
        return false;
    *theShape = theCursor->mShape;
    return true;
}

bool GetCursorBits(HCURSOR theCursor, CursorBits* theBits)
{
    if (theCursor == nullptr || theBits == nullptr || theCursor->mShape != CursorShape::Masks)
        return false;
    *theBits = theCursor->mBits;
    return true;
}

bool IsPointerShown()
{
    return gCurrent != nullptr && gShowCount >= 0;
}

void ReleaseSdlCursors()
{
    for (OvraCursor* aCursor : gMadeCursors)
    {
        // Without video, SDL is not called, but the field is still cleared so the cursor is made
        // again on its next use.
        if (VideoRuns())
            SDL_FreeCursor(aCursor->mSdlCursor);
        aCursor->mSdlCursor = nullptr;
    }
    gMadeCursors.clear();
    // A freed cursor may have been the applied one, so the next Apply must push again.
    gAppliedValid = false;
}

bool GetLastPointerPos(POINT* thePoint)
{
    if (thePoint == nullptr || !gPointerKnown.load(std::memory_order_acquire))
        return false;
    uint64_t aPacked = gPointerPos.load(std::memory_order_relaxed);
    // Truncating back to 32 bits restores negative values. For example, x = -1 and y = 2 pack as
    // 0x00000002FFFFFFFF and unpack to the same pair.
    thePoint->x = static_cast<int32_t>(static_cast<uint32_t>(aPacked));
    thePoint->y = static_cast<int32_t>(static_cast<uint32_t>(aPacked >> 32));
    return true;
}

void SetLastPointerPos(int32_t theX, int32_t theY)
{
    const uint64_t aPacked = (static_cast<uint64_t>(static_cast<uint32_t>(theY)) << 32) | static_cast<uint32_t>(theX);
    // The position is stored before the release store to gPointerKnown. So a reader whose acquire
    // load sees the position as known also sees a stored position.
    const uint64_t aBefore = gPointerPos.exchange(aPacked, std::memory_order_relaxed);
    const bool wasKnown = gPointerKnown.exchange(true, std::memory_order_release);
    // A repeat of the known position is not reported, but the first position always is.
    if (wasKnown && aBefore == aPacked)
        return;
    // Calling the listener under this mutex is what lets SetPointerMoveListener promise that a
    // replaced listener has finished. The listener therefore must not call SetPointerMoveListener
    // or SetLastPointerPos itself.
    std::lock_guard<std::mutex> aLock(gPointerListenerMutex);
    if (gPointerListener)
        gPointerListener();
}

void SetPointerMoveListener(std::function<void()> theListener)
{
    std::lock_guard<std::mutex> aLock(gPointerListenerMutex);
    gPointerListener = std::move(theListener);
}
} // namespace platform

using namespace platform;

HCURSOR LoadCursorA(HINSTANCE theInstance, LPCSTR theCursorName)
{
    uintptr_t anId = reinterpret_cast<uintptr_t>(theCursorName);
    // Only numeric names with no module are known. A name pointer above 0xFFFF is taken as a
    // string and gives null.
    if (theInstance != nullptr || anId > 0xFFFF)
        return nullptr;
    for (size_t i = 0; i < SYSTEM_CURSORS.size(); ++i)
    {
        if (SYSTEM_CURSORS[i].mId == anId)
            return &gSystemCursors[i];
    }
    return nullptr;
}

HCURSOR CreateCursor(HINSTANCE, int32_t theHotX, int32_t theHotY, int32_t theWidth, int32_t theHeight,
                     const void* theAndPlane, const void* theXorPlane)
{
    if (theWidth <= 0 || theHeight <= 0 || theWidth % 8 != 0 || theAndPlane == nullptr || theXorPlane == nullptr)
        return nullptr;
    // Windows rows are padded to 16 bits, while SDL rows are width / 8 bytes. For example, width
    // 24 gives 4 bytes per Windows row and 3 per SDL row, and the padding byte is skipped.
    const int32_t aWinStride = (theWidth + 15) / 16 * 2;
    const int32_t aSdlStride = theWidth / 8;
    auto* aCursor = new OvraCursor;
    aCursor->mShape = CursorShape::Masks;
    CursorBits& aBits = aCursor->mBits;
    aBits.mWidth = theWidth;
    aBits.mHeight = theHeight;
    aBits.mHotX = theHotX;
    aBits.mHotY = theHotY;
    aBits.mData.resize(static_cast<size_t>(aSdlStride * theHeight));
    aBits.mMask.resize(aBits.mData.size());
    const auto* anAnd = static_cast<const uint8_t*>(theAndPlane);
    const auto* aXor = static_cast<const uint8_t*>(theXorPlane);
    for (int32_t y = 0; y < theHeight; ++y)
    {
        for (int32_t x = 0; x < aSdlStride; ++x)
        {
            uint8_t anAndByte = anAnd[y * aWinStride + x];
            uint8_t aXorByte = aXor[y * aWinStride + x];
            // Black and inverted pixels are the ones where both planes agree.
            aBits.mData[static_cast<size_t>(y * aSdlStride + x)] = static_cast<uint8_t>(~(anAndByte ^ aXorByte));
            // The mask is set wherever AND is 0, which covers the black and white pixels.
            // Transparent and inverted pixels get mask 0.
            aBits.mMask[static_cast<size_t>(y * aSdlStride + x)] = static_cast<uint8_t>(~anAndByte);
        }
    }
    return aCursor;
}

BOOL DestroyCursor(HCURSOR theCursor)
{
    if (theCursor == nullptr || theCursor->mShared)
        return FALSE;
    if (gCurrent == theCursor)
    {
        // Destroying the current cursor hides the pointer, just as setting null does.
        gCurrent = nullptr;
        Apply();
    }
    // A new cursor may be given the freed address. Without this step, Apply would take it for the
    // cursor already applied and skip it.
    if (gApplied == theCursor)
        gAppliedValid = false;
    if (theCursor->mSdlCursor != nullptr && VideoRuns())
        SDL_FreeCursor(theCursor->mSdlCursor);
    gMadeCursors.erase(theCursor);
    delete theCursor;
    return TRUE;
}

HCURSOR SetCursor(HCURSOR theCursor)
{
    HCURSOR aPrevious = gCurrent;
    gCurrent = theCursor;
    Apply();
    return aPrevious;
}

HCURSOR GetCursor()
{
    return gCurrent;
}

int32_t ShowCursor(BOOL theShow)
{
    // The count is not clamped: from 0, one hide gives -1 (hidden) and one show brings it back to
    // 0 (shown).
    gShowCount += theShow ? 1 : -1;
    Apply();
    return gShowCount;
}
