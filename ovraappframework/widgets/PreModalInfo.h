// One base-modal widget's record: what it replaced, restored when it is removed.
#pragma once

#include "ovraappframework/widgets/WidgetFlags.h"

namespace Ovra
{
class Widget;

class PreModalInfo
{
public:
    Widget* mBaseModalWidget = nullptr;
    Widget* mPrevBaseModalWidget = nullptr; // cleared when it leaves the tree
    Widget* mPrevFocusWidget = nullptr;     // cleared when it leaves the tree
    FlagsMod mPrevBelowModalFlagsMod;
};
} // namespace Ovra
