// What the owner of a movie widget hears: the movie ended, or it sent a command.
#pragma once

#include <string>

namespace Ovra
{
class FlashListener
{
public:
    virtual ~FlashListener() = default;

    virtual void FlashAnimationEnded(int theId) = 0;
    virtual void FlashCommand(int theId, const std::string& theCommand, const std::string& theParam) = 0;
};
} // namespace Ovra
