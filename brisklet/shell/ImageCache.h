// The game's images by file path: screens built again, or two screens showing the same
// picture, reuse one loaded image. Two independent sides: ids chosen by the callers, and
// paths alone with ids handed out in order. No lock: the loading thread fills it at start-up,
// the main thread uses it afterwards.
#pragma once

#include "brisklet/shell/ItemImageSource.h"

#include <map>
#include <string>

namespace Ovra
{
class Image;
class OvraAppBase;
} // namespace Ovra

class ImageCache : public ItemImageSource
{
public:
    typedef std::map<int, Ovra::Image*> ImageMap;

    Ovra::OvraAppBase* mApp = nullptr;
    ImageMap mIdMap;   // keys chosen by callers
    ImageMap mPathMap; // keys 0, 1, 2, ... in order of loading; found again by the image's path

    ImageCache() = default;
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;
    // Deletes the images it loaded; runs while the application's display still exists.
    ~ImageCache() override;

    void Init(Ovra::OvraAppBase* theApp);

    // The image held under theId, else thePath loaded and kept under theId; null when the
    // file cannot be loaded (nothing is kept then, so the next request tries again).
    Ovra::Image* GetImage(int theId, const std::string& thePath) override;
    Ovra::Image* GetImageByPath(const std::string& thePath);
    // As GetImageByPath, also giving the entry's key (-1 when the file cannot be loaded).
    Ovra::Image* FindOrLoadByPath(int* theId, const std::string& thePath);
    // The image held under thePath, never loading; null when none is held.
    Ovra::Image* FindByPath(const std::string& thePath) const;
    bool Contains(int theId) const;
    // The image held under theId, never loading; null when none is held.
    Ovra::Image* FindImage(int theId) const;

private:
    Ovra::Image* Load(const std::string& thePath);
};
