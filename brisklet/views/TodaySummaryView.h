// A stage's screen for the day summary; for now a plain stage view.
#pragma once

#include "brisklet/views/StageView.h"

namespace ViewManagement
{
class TodaySummaryView : public StageView
{
public:
    using StageView::StageView;
};
} // namespace ViewManagement
