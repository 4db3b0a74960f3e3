// Item pictures for tests: a distinct image for every request, or none for chosen paths.
#pragma once

#include "brisklet/shell/ItemImageSource.h"
#include "ovraappframework/graphics/MemoryImage.h"

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ovratest
{
class FakeItemImages : public ItemImageSource
{
public:
    std::vector<std::pair<int, std::string>> mRequests;
    std::set<std::string> mMissing;

    Ovra::Image* GetImage(int theId, const std::string& thePath) override
    {
        mRequests.emplace_back(theId, thePath);
        if (mMissing.count(thePath))
            return nullptr;
        mImages.push_back(std::make_unique<Ovra::MemoryImage>());
        return mImages.back().get();
    }

private:
    std::vector<std::unique_ptr<Ovra::MemoryImage>> mImages;
};
} // namespace ovratest
