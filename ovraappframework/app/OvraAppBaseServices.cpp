// The members that later parts of the application fill in: signed data files, clipboard,
// screen saver, web links, overlays, crash texts. Until then those do nothing and answer "no".
#include "ovraappframework/app/OvraAppBase.h"

#include "ovraappframework/foundation/Common.h"
#include "ovraappframework/foundation/MTRand.h"
#include "ovraappframework/widgets/Widget.h"
#include "ovraappframework/widgets/WidgetManager.h"
#include "platform/win32/MessageBox.h"

namespace Ovra
{
std::string OvraAppBase::GetProductVersion(const std::string&)
{
    return OVRA_PRODUCT_VERSION;
}

// Signed data files.
bool OvraAppBase::CheckSignature(const Buffer&, const std::string&) { return false; }

// The clipboard.
void OvraAppBase::CopyToClipboard(const std::string&) {}
std::string OvraAppBase::GetClipboard() { return std::string(); }

// Screen saver, web links, crash texts, developer tools.
void OvraAppBase::LogScreenSaverError(const std::string&) {}
void OvraAppBase::CheckScreenSaverTimeout(uint32_t) {}
void OvraAppBase::URLOpenFailed(const std::string&) {}
void OvraAppBase::URLOpenSucceeded(const std::string&) {}
bool OvraAppBase::OpenURL(const std::string&, bool) { return false; }
void OvraAppBase::HideAndMute() {}
std::string OvraAppBase::GetCrashReportInfo() { return std::string(); }
void OvraAppBase::GetCrashReportFields(std::map<std::string, std::string>&) {}
std::string OvraAppBase::GetCrashReportAttachment() { return std::string(); }
bool OvraAppBase::DebugKeyDown(int) { return false; }
void OvraAppBase::DemoPlaybackKey(int) {}
void OvraAppBase::RenderOverlay() {}
void OvraAppBase::DrawOverlayOnScreen() {}
} // namespace Ovra
