// The comic screen (the Board's state 1): two opening pages, after which a new player goes into
// England's first mission with its tutorial pages and anyone else to the world map; or, at the
// end of the tour, the ending page, whose click resets the mission, saves the profile and, the
// first time, awards the last photo.
#pragma once

#include "brisklet/views/GameView.h"

namespace Ovra
{
class Image;
}

namespace ViewManagement
{
class AwardView;

class OpenComicView : public GameView
{
public:
    static constexpr int ENDING_PHOTO = 15;

#define SCREEN_IMAGE(FIELD, PATH, WIDTH, HEIGHT) Ovra::Image* FIELD = nullptr;
#include "brisklet/shell/ComicImages.def"
    int mPage = 0; // 0 first opening page, 1 second
    bool mEnding = false;

    OpenComicView(Ovra::GameApp* theApp, Ovra::Board* theBoard);
    ~OpenComicView() override;

    void MouseUp(int theBtnNum, int x, int y) override;
    void Activate() override;
    void Deactivate() override {}
    void Draw(Ovra::Graphics* g) override;
    Ovra::Image* GetBackdrop() const override { return mEnding ? mComicsEndImage : mPage == 0 ? mComics1Image : mComics2Image; }
    void ButtonClicked(int) override {}

protected:
    // The award album, sparkling over the newly won photo.
    virtual void ShowNewAward(int thePhoto);

private:
    AwardView* mAwardView = nullptr; // the last album opened; deleted with the next and with this view
};
} // namespace ViewManagement
