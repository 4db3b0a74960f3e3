/*
 * Caches images on two sides. On the id side, GetImage looks up a caller's id and loads on a miss.
 * On the path side, GetImageByPath and FindOrLoadByPath search by the image's file path and store
 * new images under keys 0, 1, 2 and so on. Every load goes through the application's GetImage, and
 * the destructor deletes each distinct image once.
 */
#include "brisklet/shell/ImageCache.h"

#include "ovraappframework/app/OvraAppBase.h"
#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/foundation/Assert.h"

#include <set>

ImageCache::~ImageCache()
{
    // A set gathers the images because one image may sit in both maps; it stays one pointer, so it
    // is deleted only once.
    std::set<Ovra::Image*> anImages;
    for (auto& [anId, anImage] : mIdMap)
        anImages.insert(anImage);
    for (auto& [anId, anImage] : mPathMap)
        anImages.insert(anImage);
    for (Ovra::Image* anImage : anImages)
        delete anImage;
}

void ImageCache::Init(Ovra::OvraAppBase* theApp)
{
    mApp = theApp;
}

Ovra::Image* ImageCache::Load(const std::string& thePath)
{
    OVRA_ASSERT(mApp != nullptr);
    // Returns null when Init has not set the application.
    if (mApp == nullptr)
        return nullptr;
    return mApp->GetImage(thePath, true);
}

Ovra::Image* ImageCache::GetImage(int theId, const std::string& thePath)
{
    auto anItr = mIdMap.find(theId);
    // A null entry counts as absent, so the path is loaded again.
    if (anItr != mIdMap.end() && anItr->second != nullptr)
        return anItr->second;

    Ovra::Image* anImage = Load(thePath);
    if (anImage != nullptr)
        mIdMap[theId] = anImage;
    return anImage;
}

Ovra::Image* ImageCache::GetImageByPath(const std::string& thePath)
{
    int anId = -1;
    return FindOrLoadByPath(&anId, thePath);
}

Ovra::Image* ImageCache::FindOrLoadByPath(int* theId, const std::string& thePath)
{
    *theId = -1;
    // The search is linear over the path side and compares each image's own file path.
    for (auto& [aKey, anImage] : mPathMap)
    {
        if (anImage != nullptr && anImage->mFilePath == thePath)
        {
            *theId = aKey;
            return anImage;
        }
    }

    Ovra::Image* anImage = Load(thePath);
    // A failed load adds no entry and leaves the key at -1.
    if (anImage == nullptr)
        return nullptr;
    // Entries are never removed, so the size is always the next free key.
    *theId = static_cast<int>(mPathMap.size());
    mPathMap[*theId] = anImage;
    return anImage;
}

Ovra::Image* ImageCache::FindByPath(const std::string& thePath) const
{
    for (const auto& [aKey, anImage] : mPathMap)
        if (anImage != nullptr && anImage->mFilePath == thePath)
            return anImage;
    return nullptr;
}

bool ImageCache::Contains(int theId) const
{
    auto anItr = mIdMap.find(theId);
    return anItr != mIdMap.end() && anItr->second != nullptr;
}

Ovra::Image* ImageCache::FindImage(int theId) const
{
    auto anItr = mIdMap.find(theId);
    return anItr != mIdMap.end() ? anItr->second : nullptr;
}
