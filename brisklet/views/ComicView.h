// A stage's comic page: a full-screen picture and one button that starts the mission after the
// stage's current one. Its pictures are loaded on the first Activate and kept until the view
// goes, since a button already handed to the safe-delete queue may still show them.
#pragma once

#include "brisklet/views/StageView.h"

namespace ViewManagement
{
class ComicView : public StageView
{
public:
    static constexpr int NEXT_BUTTON_ID = 501;

    Ovra::Image* mNextImage = nullptr;     // owned
    Ovra::Image* mNextOverImage = nullptr; // owned
    Ovra::ButtonWidget* mNextButton = nullptr;

    using StageView::StageView;
    // Deletes the pictures it loaded (the background among them).
    ~ComicView() override;

    // Not the stage view's: only the next button.
    void Activate() override;
    void Deactivate() override;
    void Draw(Ovra::Graphics* g) override;
    Ovra::Image* GetBackdrop() const override { return mBackgroundImage; }
    void ButtonClicked(int theId) override;

private:
    bool mImagesLoaded = false;
};
} // namespace ViewManagement
