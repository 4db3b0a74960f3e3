/*
 * The process-wide host is held in an atomic pointer, so one thread can set it while another reads
 * it without a lock; it stays null until SetImageHost runs.
 */
#include "ovraappframework/graphics/ImageHost.h"

#include <atomic>

namespace Ovra
{
namespace
{
std::atomic<ImageHost*> gImageHost{nullptr};
}

ImageHost::~ImageHost() = default;

ImageHost* GetImageHost()
{
    return gImageHost.load();
}

void SetImageHost(ImageHost* theHost)
{
    gImageHost.store(theHost);
}
} // namespace Ovra
