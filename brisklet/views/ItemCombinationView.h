// A stage's screen for item combination; for now a plain stage view.
#pragma once

#include "brisklet/views/StageView.h"

namespace ViewManagement
{
class ItemCombinationView : public StageView
{
public:
    using StageView::StageView;
};
} // namespace ViewManagement
