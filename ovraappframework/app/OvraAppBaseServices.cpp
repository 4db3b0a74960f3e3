// The members that later parts of the application fill in: signed data files and the crash
// reporter's extras. Until then those do nothing and answer "no".
#include "ovraappframework/app/OvraAppBase.h"

#include "ovraappframework/foundation/Common.h"
#include "ovraappframework/foundation/MTRand.h"
#include "ovraappframework/widgets/Widget.h"
#include "ovraappframework/widgets/WidgetManager.h"
#include "platform/win32/MessageBox.h"

namespace Ovra
{
// Signed data files.
bool OvraAppBase::CheckSignature(const Buffer&, const std::string&)
{
    return false;
}

// Crash reporter extras.
void OvraAppBase::GetCrashReportFields(std::map<std::string, std::string>&) {}
std::string OvraAppBase::GetCrashReportAttachment()
{
    return std::string();
}
} // namespace Ovra
