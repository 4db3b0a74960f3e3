// A country's stage: the common stage with the country's row of the country table
// (CountryStages.def: level file, default bed count, views) and of the floor layouts. The eight
// country stages are this one stage with a fixed row; the tutorial derives its own (TutorStage.h).
#pragma once

#include "brisklet/stage/Stage.h"

namespace StageManagement
{
class CountryStage : public Stage
{
public:
    explicit CountryStage(int theCountryIndex) : Stage(theCountryIndex) {}

    // The base load, then the level file (first time only) and the floor layout.
    void Load() override;
    // The shop-floor view of the country, then the eight phase views.
    void CreateViews(Ovra::GameApp* theApp, Ovra::Board* theBoard) override;

    const char* LevelFile() const;
    int DefaultBeds() const;
};

#define COUNTRY_STAGE(INDEX, STAGE, ...)                                                                     \
    class STAGE : public CountryStage                                                                        \
    {                                                                                                        \
    public:                                                                                                  \
        STAGE() : CountryStage(INDEX) {}                                                                     \
    };
#define COUNTRY_STAGE_CLASSES
#include "brisklet/stage/CountryStages.def"
#undef COUNTRY_STAGE_CLASSES
} // namespace StageManagement
