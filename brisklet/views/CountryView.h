// A country's shop-floor view: the stage view with the country's pictures, counter position
// and supply-stand offset, taken from the country table (CountryStages.def). The eight country
// names are this one view with a fixed row.
#pragma once

#include "brisklet/views/StageView.h"

namespace ViewManagement
{
class CountryView : public StageView
{
public:
    const int mCountryIndex;

    // Fetches the four pictures through the image cache in the order background, counter,
    // stand, blog background.
    CountryView(StageManagement::Stage* theStage, Ovra::GameApp* theApp, Ovra::Board* theBoard,
                int theCountryIndex);
    void LoadBackground(Ovra::Image**) override {}
};

#define COUNTRY_STAGE(INDEX, STAGE, VIEW, ...)                                                               \
    class VIEW : public CountryView                                                                          \
    {                                                                                                        \
    public:                                                                                                  \
        VIEW(StageManagement::Stage* theStage, Ovra::GameApp* theApp, Ovra::Board* theBoard)                 \
            : CountryView(theStage, theApp, theBoard, INDEX)                                                 \
        {                                                                                                    \
        }                                                                                                    \
    };
#define COUNTRY_STAGE_CLASSES
#include "brisklet/stage/CountryStages.def"
#undef COUNTRY_STAGE_CLASSES
} // namespace ViewManagement
