// A stage's screen for the day's ranking; for now a plain stage view.
#pragma once

#include "brisklet/views/StageView.h"

namespace ViewManagement
{
class TodayHitsView : public StageView
{
public:
    using StageView::StageView;
};
} // namespace ViewManagement
