// A list of running sprite strips, owned, in insertion order: advanced by a caller-given
// number of milliseconds, drawn, and the finished ones that ask for it deleted.
#pragma once

#include <vector>

class DCapAnim;

namespace Ovra
{
class Graphics;
}

class DCapAnimManager
{
public:
    std::vector<DCapAnim*> mAnims;

    DCapAnimManager() = default;
    virtual ~DCapAnimManager();
    DCapAnimManager(const DCapAnimManager&) = delete;
    DCapAnimManager& operator=(const DCapAnimManager&) = delete;

    // A new instance of the template's strip centred on (x, y), without its transform. The
    // manager owns it; the caller may keep the pointer to remove it later.
    DCapAnim* AddAnim(DCapAnim* theTemplate, int x, int y);
    // Pass 1 advances and draws each unfinished instance, then draws once more every instance
    // without the removal flag; pass 2 deletes the finished ones that have the flag.
    void UpdateAndDraw(Ovra::Graphics* g, int theElapsed);
    void DrawAnim(Ovra::Graphics* g, DCapAnim* theAnim);
    // An instance this manager does not hold is left alone.
    void RemoveAnim(DCapAnim* theAnim);
    void Clear();
};
