// A drawing that covers one rectangle of the screen, kept between frames. Each frame the drawing
// first runs against a recorder that keeps the arguments of every image operation it makes (with
// the source images' change counts); while those stay what they were at the last real draw, the
// pixels kept from it are copied into the rectangle instead. A real draw is kept only when its
// first operation covers the whole rectangle with an opaque picture, plainly, and no operation
// reaches outside the rectangle: what lies under it then never shows. Only software drawing on a
// lockable surface keeps; a 3-D screen or a drawing that breaks the rules is drawn every frame.
// Text of system fonts goes past the recorder: such a drawing must not be kept.
#pragma once

#include "ovraappframework/graphics/GraphicsState.h"
#include "ovraappframework/graphics/Rect.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Ovra
{
class Graphics;

class KeptDrawing
{
public:
    KeptDrawing();
    KeptDrawing(const KeptDrawing&) = delete;
    KeptDrawing& operator=(const KeptDrawing&) = delete;
    ~KeptDrawing();

    // theDraw onto g, or the kept pixels copied into theRect (destination pixels); either way g's
    // state ends as theDraw leaves it.
    void Draw(Graphics* g, const TRectangle<int>& theRect, const std::function<void(Graphics*)>& theDraw);
    // The next Draw draws anew.
    void Drop();
    // Drops and frees the kept pixels.
    void Release();

    bool mEnabled = true; // false: drawn every frame, what is kept left as it is
    int mDraws = 0;       // real draws whose pixels were kept
    int mCopies = 0;      // frames shown from kept pixels

private:
    class Recorder;

    std::unique_ptr<Recorder> mRecorder;
    std::vector<uint64_t> mKey;   // the calls and the screen of the kept pixels; empty: none kept
    std::vector<uint8_t> mPixels; // the rectangle's rows, packed
};
} // namespace Ovra
