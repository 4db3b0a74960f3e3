/*
 * Constructs the lock, and holds it for each AutoCrit's lifetime: the constructor locks it and the
 * destructor unlocks it.
 */
#include "ovraappframework/foundation/CritSect.h"

namespace Ovra
{
CritSect::CritSect() = default;

CritSect::~CritSect() = default;

AutoCrit::AutoCrit(CritSect& theCritSect) : mCritSec(&theCritSect)
{
    mCritSec->mCriticalSection.lock();
}

AutoCrit::~AutoCrit()
{
    mCritSec->mCriticalSection.unlock();
}
} // namespace Ovra
