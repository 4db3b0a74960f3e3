/*
 * Defines the interface's virtual destructor out of line, as defaulted.
 */
#include "ovraappframework/display/DisplayHost.h"

namespace Ovra
{
DisplayHost::~DisplayHost() = default;
} // namespace Ovra
