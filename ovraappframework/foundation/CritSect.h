// The one lock of the framework: a critical section its owning thread may enter again,
// entered and left through the scope guard AutoCrit. No try-enter, no timeout.
#pragma once

#include <mutex>

namespace Ovra
{
class CritSect
{
public:
    std::recursive_mutex mCriticalSection;

    CritSect();
    ~CritSect();
    CritSect(const CritSect&) = delete;
    CritSect& operator=(const CritSect&) = delete;
};

// Enters the section for the life of the guard, so every return and exception leaves it.
class AutoCrit
{
public:
    explicit AutoCrit(CritSect& theCritSect);
    ~AutoCrit();
    AutoCrit(const AutoCrit&) = delete;
    AutoCrit& operator=(const AutoCrit&) = delete;

private:
    CritSect* mCritSec;
};
} // namespace Ovra
