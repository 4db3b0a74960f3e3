// A stage's screen for the comic page with the next-mission button; for now a plain stage view.
#pragma once

#include "brisklet/views/StageView.h"

namespace ViewManagement
{
class ComicView : public StageView
{
public:
    using StageView::StageView;
};
} // namespace ViewManagement
