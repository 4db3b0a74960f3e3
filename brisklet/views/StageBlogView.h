// A stage's screen for the travel-blog page between days; for now a plain stage view.
#pragma once

#include "brisklet/views/StageView.h"

namespace ViewManagement
{
class StageBlogView : public StageView
{
public:
    using StageView::StageView;
};
} // namespace ViewManagement
