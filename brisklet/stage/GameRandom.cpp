#include "brisklet/stage/GameRandom.h"

#include "ovraappframework/app/OvraAppBase.h"
#include "platform/win32/CrtRand.h"
#include "platform/win32/Time.h"

namespace StageManagement
{
void ReseedFromCalendar()
{
    // Truncated to 32 bits, as the generator's seed is.
    int aSeconds = static_cast<int>(platform::GetClock().CalendarSeconds());
    if (Ovra::gOvraAppBase)
        Ovra::gOvraAppBase->DemoSyncInt(aSeconds);
    platform::CrtSRand(static_cast<uint32_t>(aSeconds));
}
} // namespace StageManagement
