/*
 * Constructs an empty cache entry: no image, no holders, no sweep request, not loading.
 */
#include "ovraappframework/graphics/SharedImage.h"

namespace Ovra
{
SharedImage::SharedImage() : mImage(nullptr), mRefCount(0), mSweepRequest(nullptr), mLoading(false) {}
} // namespace Ovra
