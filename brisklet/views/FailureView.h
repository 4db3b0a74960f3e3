// A stage's screen for the start-of-level page with the tutorial pages; for now a plain stage view.
#pragma once

#include "brisklet/views/StageView.h"

namespace ViewManagement
{
class FailureView : public StageView
{
public:
    using StageView::StageView;
};
} // namespace ViewManagement
