// The system font the application offers to widgets that were given none.
#include "ovraappframework/app/OvraAppBase.h"
#include "ovraappframework/graphics/SysFont.h"

namespace Ovra
{
Font* OvraAppBase::CreateSysFont(const std::string& theFace, int thePointSize, int theCharSet, bool bold,
                                 bool italic, bool underline)
{
    return new SysFont(this, theFace, thePointSize, theCharSet, bold, italic, underline);
}
} // namespace Ovra
