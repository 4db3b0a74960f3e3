// Resource groups declared in an XML manifest and loaded by name; images, sounds and fonts
// looked up by string id. Parsing only builds records; loading happens per group, whole or
// one resource per call. Errors: the first one since the last reset is kept, with the line
// and file appended while a manifest is parsed.
#pragma once

#include "ovraappframework/graphics/CelAnimation.h"
#include "ovraappframework/graphics/SharedImageHandle.h"

#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Ovra
{
class OvraAppBase;
class XMLParser;
class XMLElement;
class Font;
class Image;
class MemoryImage;

// Comma-separated decimal integers; an empty item reads as 0, an empty text as one 0.
void ReadIntVector(const std::string& theVal, std::vector<int>& theVector);
// The non-empty pieces of a font's tag list, split at ',', ' ', '\r', '\n' and '\t'.
std::vector<std::string> SplitResourceTags(const std::string& theTags);

class ResourceManager
{
public:
    enum ResType
    {
        ResType_Image = 0,
        ResType_Sound = 1,
        ResType_Font = 2
    };

    class BaseRes
    {
    public:
        ResType mType;
        std::string mId;
        std::string mResGroup;
        std::string mPath;
        std::map<std::string, std::string> mXMLAttributes;
        bool mFromProgram = false; // "!program": only the replace operations give it a resource

        explicit BaseRes(ResType theType) : mType(theType) {}
        virtual ~BaseRes() {}
        // Frees the loaded resource; the record stays.
        virtual void DeleteResource() {}
    };

    class ImageRes : public BaseRes
    {
    public:
        SharedImageHandle mImage;
        std::string mAlphaImage;
        std::string mAlphaGridImage;
        std::string mVariant;
        bool mAutoFindAlpha = true;
        bool mWantPalette = true;
        bool mA4R4G4B4 = false;
        bool mA8R8G8B8 = false;
        bool mDDSurface = false;
        bool mNoBits = false;
        bool mMinSubdivide = false;
        int mRows = 1;
        int mCols = 1;
        int mAlphaColor = 0xFFFFFF;
        CelAnimation mAnimInfo;

        ImageRes() : BaseRes(ResType_Image) {}
        void DeleteResource() override;
    };

    class SoundRes : public BaseRes
    {
    public:
        int mSoundId = -1;
        double mVolume = -1.0; // below 0: the sound manager's default
        int mPanning = 0;      // 0: no pan set

        SoundRes() : BaseRes(ResType_Sound) {}
        void DeleteResource() override;
    };

    class FontRes : public BaseRes
    {
    public:
        Font* mFont = nullptr;   // owned
        Image* mImage = nullptr; // owned: the image an image font was built on
        std::string mImagePath;
        std::string mTags;
        bool mSysFont = false;
        bool mBold = false;
        bool mItalic = false;
        bool mUnderline = false;
        bool mShadow = false;
        int mSize = 0;

        FontRes() : BaseRes(ResType_Font) {}
        ~FontRes() override;
        void DeleteResource() override;
    };

    typedef std::map<std::string, BaseRes*> ResMap; // owns the records
    typedef std::list<BaseRes*> ResList;
    typedef std::map<std::string, ResList> ResGroupMap;
    typedef std::map<std::string, std::string> StringToStringMap;

    std::set<std::string> mLoadedGroups;
    ResMap mImageMap;
    ResMap mSoundMap;
    ResMap mFontMap;
    XMLParser* mXMLParser = nullptr; // only while a manifest is parsed
    std::string mError;
    bool mHasFailed = false;
    OvraAppBase* mApp;
    std::string mCurResGroup;
    std::string mDefaultPath;
    std::string mDefaultIdPrefix;
    bool mAllowMissingProgramResources = false;
    bool mAllowRedefinition = false;
    bool mHadDuplicate = false;
    ResGroupMap mResGroupMap;
    ResList* mCurResGroupList = nullptr;
    ResList::iterator mCurResGroupItr;

    explicit ResourceManager(OvraAppBase* theApp);
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // Manifest parsing.
    virtual bool ParseCommonResource(XMLElement& theElement, BaseRes* theRes, ResMap& theMap);
    virtual bool ParseSoundResource(XMLElement& theElement);
    virtual bool ParseImageResource(XMLElement& theElement);
    virtual bool ParseFontResource(XMLElement& theElement);
    virtual bool ParseSetDefaults(XMLElement& theElement);
    virtual bool ParseResources();

    // Unloading and loading of single records.
    virtual void UnloadGroup(const std::string& theGroup);
    // An empty group name means every record of the map.
    virtual void UnloadGroupFromMap(ResMap& theMap, const std::string& theGroup);
    virtual bool LoadImageResource(ImageRes* theRes);
    virtual bool LoadFontResource(FontRes* theRes);
    virtual bool LoadSoundResource(SoundRes* theRes);

    virtual ~ResourceManager();

    // Loads the next record of the current group that needs it; false when none is left or
    // after an error.
    virtual bool LoadNextResource();
    // Called after each resource is loaded; for derived managers.
    virtual void ResourceLoadedHook(BaseRes* theRes);
    virtual void StartLoadResources(const std::string& theGroup);
    virtual bool LoadResources(const std::string& theGroup);

    // These throw ResourceManagerException when the resource is not loaded.
    virtual SharedImageHandle GetImageThrow(const std::string& theId);
    virtual int GetSoundThrow(const std::string& theId);
    virtual Font* GetFontThrow(const std::string& theId);

    bool ParseResourcesFile(const std::string& theFilename);
    // Like ParseResourcesFile, but a known id updates its record instead of failing.
    bool ReparseResourcesFile(const std::string& theFilename);
    bool ParseManifestGroups();

    bool Fail(const std::string& theErrorText);
    bool HadError() const { return mHasFailed; }
    std::string GetErrorText() const { return mError; }

    bool IsGroupLoaded(const std::string& theGroup) const;

    // The image of an id, loaded on first use; empty when unknown, supplied by the program
    // or failing (the error is recorded).
    SharedImageHandle LoadImage(const std::string& theId);

    // Lookups that load nothing: empty, -1 and null when unknown or not loaded.
    SharedImageHandle GetImage(const std::string& theId);
    int GetSound(const std::string& theId);
    Font* GetFont(const std::string& theId);
    const StringToStringMap& GetImageAttributes(const std::string& theId);

    // The given resource replaces the record's; the record owns the image or font it is given.
    bool ReplaceImage(const std::string& theId, MemoryImage* theImage);
    bool ReplaceSound(const std::string& theId, int theSound);
    bool ReplaceFont(const std::string& theId, Font* theFont);
    bool DeleteImage(const std::string& theId);
    bool DeleteFont(const std::string& theId);
    // Frees the images' derived buffers; every image record for an empty name.
    void DeleteExtraImageBuffers(const std::string& theGroup);

    void SetAllowMissingProgramResources(bool allow) { mAllowMissingProgramResources = allow; }

    // Records of the group not supplied by the program; every record for an empty name.
    int GetNumResources(const std::string& theGroup, ResMap& theMap);
    int GetNumImages(const std::string& theGroup);
    int GetNumSounds(const std::string& theGroup);
    int GetNumFonts(const std::string& theGroup);
    int GetNumResources(const std::string& theGroup);

    void DumpCurResGroup(std::string& theDestStr);

    // The alpha image's blue channel becomes the image's alpha; the alpha grid's, that of
    // every cel. False with the error recorded when a file fails or a size does not match.
    bool LoadAlphaImage(ImageRes* theRes, MemoryImage* theImage);
    bool LoadAlphaGridImage(ImageRes* theRes, MemoryImage* theImage);

private:
    // Loaded through the shared images; a replacement image alone does not count.
    static bool ImageIsLoaded(const ImageRes* theRes);
    template <class Res> static Res* FindRes(ResMap& theMap, const std::string& theId)
    {
        ResMap::iterator anItr = theMap.find(theId);
        return anItr == theMap.end() ? nullptr : static_cast<Res*>(anItr->second);
    }
};
} // namespace Ovra
