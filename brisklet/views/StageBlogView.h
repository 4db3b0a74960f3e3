// The travel blog, the stage's hub page between days: the country's page with pulsing
// decorations, a tilted entry picture and two short texts typed out a character per Draw with a
// sparkle. Its buttons open the day's hits, the pet-supplies shop and the store set-up (each
// comes back here), go back to the world map, or start the shop day.
#pragma once

#include "brisklet/views/StageView.h"

#include <string>
#include <vector>

namespace ViewManagement
{
// Characters typed so far in the blog being shown: 0 at Activate, one more per Draw.
extern int gBlogTypedChars;

class StageBlogView : public StageView
{
public:
    static constexpr int BACK_BUTTON_ID = 11;
    static constexpr int HITS_BUTTON_ID = 12;
    static constexpr int SUPPLIES_BUTTON_ID = 13;
    static constexpr int INTERIOR_BUTTON_ID = 15;
    static constexpr int GO_BUTTON_ID = 16;
    static constexpr int NUM_DECORATIONS = 15;
    static constexpr int NUM_CANDIDATES = 35;
    // A new profile's first blog shows these two texts.
    static constexpr int FIRST_BLOG_TEXT = 35;
    // A line is cut at its first blank from this index on.
    static constexpr int WRAP_FROM = 23;

    struct PlaceObject
    {
        int mX;
        int mY;
        Ovra::Image* mImage;
    };

    TutorialWindow mHintWindows[2];
    int mHintSetUp = 0;
    // Owned unless noted.
    Ovra::Image* mBackButtonImage = nullptr;
    Ovra::Image* mBackButtonOverImage = nullptr;
    Ovra::Image* mHitsImage = nullptr;
    Ovra::Image* mHitsOverImage = nullptr;
    Ovra::Image* mSuppliesImage = nullptr;
    Ovra::Image* mSuppliesOverImage = nullptr;
    Ovra::Image* mInteriorGreyImage = nullptr; // the image cache's
    Ovra::Image* mInteriorImage = nullptr;
    Ovra::Image* mInteriorOverImage = nullptr;
    Ovra::Image* mGoImage = nullptr;
    Ovra::Image* mGoOverImage = nullptr;
    Ovra::Image* mMessageBoardImage = nullptr;
    Ovra::Image* mDecorImages[NUM_DECORATIONS] = {};
    Ovra::Image* mBlogBarImage = nullptr; // the image cache's
    std::vector<std::string> mBlogTexts;
    std::string mEntryTexts[2];
    bool mDecorFadeIn = false;
    float mDecorAlpha = 0.0f;
    int mHintAlpha = 0;
    Ovra::Image* mTextParticleImage = nullptr;
    ParticleSystem* mTextParticles = nullptr; // from Activate to Deactivate

    // Reads the blog texts once, from the loose file.
    StageBlogView(StageManagement::Stage* theStage, Ovra::GameApp* theApp, Ovra::Board* theBoard);
    ~StageBlogView() override;

    void Activate() override;
    void Deactivate() override;
    void Draw(Ovra::Graphics* g) override;
    Ovra::Image* GetBackdrop() const override;
    void ButtonClicked(int theId) override;
    void ButtonMouseEnter(int theId) override;

    // The texts of a blog text file: each line (LF-ended, a CR before the LF dropped) gives
    // every run of characters ended by '#', untrimmed; what follows a line's last '#' is
    // dropped. A file that cannot be opened gives none.
    static std::vector<std::string> ReadBlogTexts(const std::string& thePath);
    // The texts a mission may show, in table order; none when fewer than 35 texts were read.
    static std::vector<int> Candidates(int theMission, size_t theTextCount);
    // Cut at the first blank from index 23 on, again and again; the blank is dropped.
    static std::vector<std::string> WrapEntry(const std::string& theText);

private:
    // Takes a random candidate out of the list; an empty list gives an empty text.
    std::string PickEntry(std::vector<int>& theCandidates) const;
    std::string TextAt(int theIndex) const;
    void DrawHint(Ovra::Graphics* g);
    void DrawEntries(Ovra::Graphics* g);
    void DeleteTextParticles();
};
} // namespace ViewManagement
