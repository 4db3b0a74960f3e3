// A stage's screen for store set-up; for now a plain stage view.
#pragma once

#include "brisklet/views/StageView.h"

namespace ViewManagement
{
class ItemSetupView : public StageView
{
public:
    using StageView::StageView;
};
} // namespace ViewManagement
