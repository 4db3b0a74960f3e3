// The flag words carried down the update, draw and hit-test walks of the widget tree, the
// modifiers that change them for a subtree, and the modal pair of words of one walk.
#pragma once

namespace Ovra
{
enum WidgetFlags
{
    WIDGETFLAGS_UPDATE = 1,
    WIDGETFLAGS_MARK_DIRTY = 2,
    WIDGETFLAGS_DRAW = 4,
    WIDGETFLAGS_CLIP = 8,
    WIDGETFLAGS_ALLOW_MOUSE = 16,
    WIDGETFLAGS_ALLOW_FOCUS = 32,
};

// Adds, then removes; applying it twice gives the same word as once.
class FlagsMod
{
public:
    int mAddFlags = 0;
    int mRemoveFlags = 0;
};

inline int GetModFlags(int theFlags, const FlagsMod& theFlagMod)
{
    return (theFlags | theFlagMod.mAddFlags) & ~theFlagMod.mRemoveFlags;
}

inline void ModFlags(int& theFlags, const FlagsMod& theFlagMod)
{
    theFlags = GetModFlags(theFlags, theFlagMod);
}

// The over word serves the base-modal widget and everything the walk meets after it; the
// under word everything before.
class ModalFlags
{
public:
    int mOverFlags = 0;
    int mUnderFlags = 0;
    bool mIsOver = false;

    void ModFlags(const FlagsMod& theFlagMod)
    {
        Ovra::ModFlags(mOverFlags, theFlagMod);
        Ovra::ModFlags(mUnderFlags, theFlagMod);
    }

    int GetFlags() const { return mIsOver ? mOverFlags : mUnderFlags; }
};

// Applies a modifier to both words for one scope; mIsOver is left as the walk set it.
class AutoModalFlags
{
public:
    ModalFlags* mModalFlags;
    int mOrigOverFlags;
    int mOrigUnderFlags;

    AutoModalFlags(ModalFlags* theModalFlags, const FlagsMod& theFlagMod)
        : mModalFlags(theModalFlags), mOrigOverFlags(theModalFlags->mOverFlags),
          mOrigUnderFlags(theModalFlags->mUnderFlags)
    {
        theModalFlags->ModFlags(theFlagMod);
    }

    ~AutoModalFlags()
    {
        mModalFlags->mOverFlags = mOrigOverFlags;
        mModalFlags->mUnderFlags = mOrigUnderFlags;
    }

    AutoModalFlags(const AutoModalFlags&) = delete;
    AutoModalFlags& operator=(const AutoModalFlags&) = delete;
};
} // namespace Ovra
