// Where a player's reward item pictures come from: an image under a caller-chosen id and
// its path. The game application hands its image cache over through this.
#pragma once

#include <string>

namespace Ovra
{
class Image;
}

class ItemImageSource
{
public:
    virtual ~ItemImageSource() = default;
    // Null when the picture cannot be loaded.
    virtual Ovra::Image* GetImage(int theId, const std::string& thePath) = 0;
};
