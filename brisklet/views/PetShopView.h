// A stage's screen for the pet-supplies shop; for now a plain stage view.
#pragma once

#include "brisklet/views/StageView.h"

namespace ViewManagement
{
class PetShopView : public StageView
{
public:
    using StageView::StageView;
};
} // namespace ViewManagement
