// Records, group loading, lookups, replacing and unloading.
#include "ovraappframework/media/ResourceManager.h"

#include "ovraappframework/app/OvraAppBase.h"
#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/foundation/Common.h"
#include "ovraappframework/foundation/XMLParser.h"
#include "ovraappframework/graphics/Font.h"
#include "ovraappframework/graphics/FontData.h"
#include "ovraappframework/graphics/Image.h"
#include "ovraappframework/graphics/ImageFont.h"
#include "ovraappframework/graphics/SysFont.h"
#include "ovraappframework/media/ResourceManagerException.h"
#include "ovraappframework/media/SoundManager.h"

namespace Ovra
{
// Each pass takes the span from aPos up to the next separator and keeps it only if non-empty, so
// runs of separators add nothing. Example: "a, b" gives "a" at 0, an empty span between ',' and '
// ' that is dropped, then "b" running to the end.
std::vector<std::string> SplitResourceTags(const std::string& theTags)
{
    std::vector<std::string> aTags;
    std::string::size_type aPos = 0;
    while (aPos < theTags.size())
    {
        std::string::size_type anEnd = theTags.find_first_of(", \r\n\t", aPos);
        if (anEnd == std::string::npos)
            anEnd = theTags.size();
        if (anEnd > aPos)
            aTags.push_back(theTags.substr(aPos, anEnd - aPos));
        aPos = anEnd + 1;
    }
    return aTags;
}

// The id is released only while the global app and its sound manager exist, but it is reset to -1
// either way, which LoadNextResource reads as not loaded.
void ResourceManager::SoundRes::DeleteResource()
{
    if (mSoundId >= 0 && gOvraAppBase != nullptr && gOvraAppBase->mSoundManager != nullptr)
        gOvraAppBase->mSoundManager->ReleaseSound(static_cast<unsigned int>(mSoundId));
    mSoundId = -1;
}

ResourceManager::FontRes::~FontRes()
{
    delete mFont;
    delete mImage;
}

// Both pointers are nulled so the destructor does not free them again, and a null mFont makes
// LoadNextResource load the font anew.
void ResourceManager::FontRes::DeleteResource()
{
    delete mFont;
    mFont = nullptr;
    delete mImage;
    mImage = nullptr;
}

ResourceManager::ResourceManager(OvraAppBase* theApp) : mApp(theApp)
{
}

ResourceManager::~ResourceManager()
{
    // Each record's resource is freed before the record itself; the three maps own the records,
    // and the pointers in the group lists are not deleted here.
    for (ResMap* aMap : {&mImageMap, &mSoundMap, &mFontMap})
    {
        for (ResMap::value_type& anEntry : *aMap)
        {
            anEntry.second->DeleteResource();
            delete anEntry.second;
        }
        aMap->clear();
    }
    delete mXMLParser;
}

bool ResourceManager::IsGroupLoaded(const std::string& theGroup) const
{
    return mLoadedGroups.count(theGroup) != 0;
}

void ResourceManager::StartLoadResources(const std::string& theGroup)
{
    mError.clear();
    mHasFailed = false;
    mCurResGroup = theGroup;
    // operator[] creates an empty list for an unknown group, so such a group loads nothing without
    // an error and LoadResources then marks it loaded.
    mCurResGroupList = &mResGroupMap[theGroup];
    mCurResGroupItr = mCurResGroupList->begin();
}

bool ResourceManager::LoadResources(const std::string& theGroup)
{
    mError.clear();
    mHasFailed = false;
    StartLoadResources(theGroup);
    // Each call handles at most one record; false ends the loop both when the list is done and
    // after a failure, and HadError below tells them apart.
    while (LoadNextResource())
    {
    }
    if (HadError())
        return false;
    mLoadedGroups.insert(theGroup);
    return true;
}

bool ResourceManager::LoadNextResource()
{
    if (HadError() || mCurResGroupList == nullptr)
        return false;

    while (mCurResGroupItr != mCurResGroupList->end())
    {
        // The iterator moves past the record before it is loaded, so after a failure or a success
        // the next call starts at the following record.
        BaseRes* aRes = *mCurResGroupItr++;
        if (aRes->mFromProgram)
            continue;
        switch (aRes->mType)
        {
        case ResType_Image:
        {
            ImageRes* anImageRes = static_cast<ImageRes*>(aRes);
            if (ImageIsLoaded(anImageRes))
                continue;
            return LoadImageResource(anImageRes);
        }
        case ResType_Sound:
        {
            SoundRes* aSoundRes = static_cast<SoundRes*>(aRes);
            if (aSoundRes->mSoundId != -1)
                continue;
            return LoadSoundResource(aSoundRes);
        }
        case ResType_Font:
        {
            FontRes* aFontRes = static_cast<FontRes*>(aRes);
            if (aFontRes->mFont != nullptr)
                continue;
            return LoadFontResource(aFontRes);
        }
        }
    }
    return false;
}

void ResourceManager::ResourceLoadedHook(BaseRes*)
{
}

bool ResourceManager::LoadSoundResource(SoundRes* theRes)
{
    SoundManager* aSoundManager = mApp != nullptr ? mApp->mSoundManager : nullptr;
    int anId = aSoundManager != nullptr ? aSoundManager->GetFreeSoundId() : -1;
    // Also taken with no app or no sound manager, since anId is then -1; the record's mSoundId
    // stays -1 on every failure.
    if (anId < 0)
        return Fail("Out of free sound ids");
    if (!aSoundManager->LoadSoundIntoId(static_cast<unsigned int>(anId), theRes->mPath))
        return Fail(StrFormat("Failed to load sound: %s", theRes->mPath.c_str()));

    // A negative volume, the default -1.0, and a zero pan leave the sound manager's own settings
    // for this id.
    if (theRes->mVolume >= 0)
        aSoundManager->SetBaseVolume(static_cast<unsigned int>(anId), theRes->mVolume);
    if (theRes->mPanning != 0)
        aSoundManager->SetBasePan(static_cast<unsigned int>(anId), theRes->mPanning);
    theRes->mSoundId = anId;
    ResourceLoadedHook(theRes);
    return true;
}

// The source is chosen in order: a system font, an image font on the image at mImagePath, a copy
// of the font already loaded under the id after "!ref:", or else an image font read through the
// app from mPath. Image fonts must pass the data check and get the record's tags.
bool ResourceManager::LoadFontResource(FontRes* theRes)
{
    static const std::string REF_PREFIX = "!ref:";
    Font* aFont = nullptr;
    ImageFont* anImageFont = nullptr;
    if (theRes->mSysFont)
    {
        // The 9x systems draw bold themselves badly; the font thickens the glyphs instead.
        bool aSimulateBold = theRes->mBold && IsWindows9x();
        SysFont* aSysFont = new SysFont(theRes->mPath, theRes->mSize, theRes->mBold && !aSimulateBold,
                                        theRes->mItalic, theRes->mUnderline);
        aSysFont->mSimulateBold = aSimulateBold;
        aSysFont->mDrawShadow = theRes->mShadow;
        aFont = aSysFont;
    }
    else if (!theRes->mImagePath.empty())
    {
        DDImage* anImage = mApp != nullptr ? mApp->GetImage(theRes->mImagePath, true) : nullptr;
        if (anImage == nullptr)
            return Fail(StrFormat("Failed to load image: %s", theRes->mImagePath.c_str()));
        // The image goes onto the record at once, so if the font's data fails the check below, the
        // record still holds it and frees it on unload.
        theRes->mImage = anImage;
        anImageFont = new ImageFont(anImage, theRes->mPath);
    }
    else if (theRes->mPath.compare(0, REF_PREFIX.size(), REF_PREFIX) == 0)
    {
        // Example: the path "!ref:Main" looks up id "Main"; GetFont loads nothing, so that font
        // must already be loaded by an earlier record or group.
        std::string aRefId = theRes->mPath.substr(REF_PREFIX.size());
        Font* aRefFont = GetFont(aRefId);
        if (aRefFont == nullptr)
            return Fail("Ref font not found: " + aRefId);
        aFont = aRefFont->Duplicate();
    }
    else
    {
        anImageFont = new ImageFont(mApp, theRes->mPath);
    }

    if (anImageFont != nullptr)
    {
        // On failure the half-built font is deleted and mFont stays null, so a later load of the
        // group tries this record again.
        if (anImageFont->mFontData == nullptr || !anImageFont->mFontData->mInitialized)
        {
            delete anImageFont;
            return Fail(StrFormat("Failed to load font: %s", theRes->mPath.c_str()));
        }
        if (!theRes->mTags.empty())
        {
            for (const std::string& aTag : SplitResourceTags(theRes->mTags))
                anImageFont->AddTag(aTag);
            anImageFont->Prepare();
        }
        aFont = anImageFont;
    }

    // Any earlier font is not freed here; LoadNextResource calls this only when mFont is null.
    theRes->mFont = aFont;
    ResourceLoadedHook(theRes);
    return true;
}

int ResourceManager::GetSound(const std::string& theId)
{
    SoundRes* aRes = FindRes<SoundRes>(mSoundMap, theId);
    return aRes != nullptr ? aRes->mSoundId : -1;
}

Font* ResourceManager::GetFont(const std::string& theId)
{
    FontRes* aRes = FindRes<FontRes>(mFontMap, theId);
    return aRes != nullptr ? aRes->mFont : nullptr;
}

const ResourceManager::StringToStringMap& ResourceManager::GetImageAttributes(const std::string& theId)
{
    static const StringToStringMap EMPTY_MAP;
    BaseRes* aRes = FindRes<BaseRes>(mImageMap, theId);
    return aRes != nullptr ? aRes->mXMLAttributes : EMPTY_MAP;
}

int ResourceManager::GetSoundThrow(const std::string& theId)
{
    SoundRes* aRes = FindRes<SoundRes>(mSoundMap, theId);
    if (aRes != nullptr)
    {
        if (aRes->mSoundId != -1)
            return aRes->mSoundId;
        // Only a program-supplied record may be missing, and only after
        // SetAllowMissingProgramResources(true); any other unloaded or unknown id falls through to
        // the throw.
        if (aRes->mFromProgram && mAllowMissingProgramResources)
            return -1;
    }
    // The message is recorded before the throw so the exception carries it; as only the first
    // error since the last reset is kept, an earlier error's text may be the one thrown.
    Fail(StrFormat("Sound resource not found: %s", theId.c_str()));
    throw ResourceManagerException(GetErrorText());
}

Font* ResourceManager::GetFontThrow(const std::string& theId)
{
    FontRes* aRes = FindRes<FontRes>(mFontMap, theId);
    if (aRes != nullptr)
    {
        if (aRes->mFont != nullptr)
            return aRes->mFont;
        if (aRes->mFromProgram && mAllowMissingProgramResources)
            return nullptr;
    }
    Fail(StrFormat("Font resource not found: %s", theId.c_str()));
    throw ResourceManagerException(GetErrorText());
}

bool ResourceManager::ReplaceSound(const std::string& theId, int theSound)
{
    SoundRes* aRes = FindRes<SoundRes>(mSoundMap, theId);
    if (aRes == nullptr)
        return false;
    // The old sound id is released first; the new id then belongs to the record, so a later unload
    // releases it too.
    aRes->DeleteResource();
    aRes->mSoundId = theSound;
    return true;
}

bool ResourceManager::ReplaceFont(const std::string& theId, Font* theFont)
{
    FontRes* aRes = FindRes<FontRes>(mFontMap, theId);
    if (aRes == nullptr)
        return false;
    // Frees the old font and the image it was built on; mImage stays null afterwards, so only
    // theFont is freed with the record.
    aRes->DeleteResource();
    aRes->mFont = theFont;
    return true;
}

bool ResourceManager::DeleteFont(const std::string& theId)
{
    return ReplaceFont(theId, nullptr);
}

void ResourceManager::UnloadGroupFromMap(ResMap& theMap, const std::string& theGroup)
{
    for (ResMap::value_type& anEntry : theMap)
    {
        if (theGroup.empty() || anEntry.second->mResGroup == theGroup)
            anEntry.second->DeleteResource();
    }
}

// Only the given name leaves mLoadedGroups: an empty name frees every record's resource, yet every
// other group stays marked loaded.
void ResourceManager::UnloadGroup(const std::string& theGroup)
{
    UnloadGroupFromMap(mImageMap, theGroup);
    UnloadGroupFromMap(mSoundMap, theGroup);
    UnloadGroupFromMap(mFontMap, theGroup);
    mLoadedGroups.erase(theGroup);
}

// Example: a group of two file records and one "!program" record counts 2, while the empty name
// counts the whole map, program records included.
int ResourceManager::GetNumResources(const std::string& theGroup, ResMap& theMap)
{
    if (theGroup.empty())
        return static_cast<int>(theMap.size());
    int aCount = 0;
    for (const ResMap::value_type& anEntry : theMap)
    {
        if (anEntry.second->mResGroup == theGroup && !anEntry.second->mFromProgram)
            ++aCount;
    }
    return aCount;
}

int ResourceManager::GetNumImages(const std::string& theGroup)
{
    return GetNumResources(theGroup, mImageMap);
}

int ResourceManager::GetNumSounds(const std::string& theGroup)
{
    return GetNumResources(theGroup, mSoundMap);
}

int ResourceManager::GetNumFonts(const std::string& theGroup)
{
    return GetNumResources(theGroup, mFontMap);
}

int ResourceManager::GetNumResources(const std::string& theGroup)
{
    return GetNumImages(theGroup) + GetNumSounds(theGroup) + GetNumFonts(theGroup);
}

void ResourceManager::DumpCurResGroup(std::string& theDestStr)
{
    int aCount = mCurResGroupList != nullptr ? static_cast<int>(mCurResGroupList->size()) : 0;
    theDestStr = StrFormat("About to dump %d elements from current res group name %s\r\n", aCount,
                           mCurResGroup.c_str());
    if (mCurResGroupList != nullptr)
    {
        for (ResList::iterator anItr = mCurResGroupList->begin(); anItr != mCurResGroupList->end();)
        {
            BaseRes* aRes = *anItr++;
            theDestStr += StrFormat("%s: %s\r\n", aRes->mId.c_str(), aRes->mPath.c_str());
            if (aRes->mFromProgram)
                theDestStr += "     res is from program\r\n";
            else if (aRes->mType == ResType_Image)
                theDestStr += "     res is an image\r\n";
            else if (aRes->mType == ResType_Sound)
                theDestStr += "     res is a sound\r\n";
            else if (aRes->mType == ResType_Font)
                theDestStr += "     res is a font\r\n";
            // anItr has already moved past aRes, so the marker follows the last record
            // LoadNextResource examined; before any call it never appears.
            if (anItr == mCurResGroupItr)
                theDestStr += "iterator has reached mCurResGroupItr\r\n";
        }
    }
    theDestStr += "Done dumping resources\r\n";
}
} // namespace Ovra
