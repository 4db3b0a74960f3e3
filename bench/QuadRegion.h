// The pixels a convex quad covers as a pixman region, one box a row, so that a peer
// composited through it as a clip draws the same pixels as the rasterizers do rather than
// the quad's whole bounding box. A pixel (x, y) is covered when the point (x, y) lies inside.
#pragma once

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ovrabench
{
// theX, theY: the quad's corners in order around it.
inline std::vector<pixman_box32_t> QuadRows(const double theX[4], const double theY[4], int theWidth,
                                            int theHeight)
{
    std::vector<pixman_box32_t> aBoxes;
    const double aTop = std::min({theY[0], theY[1], theY[2], theY[3]});
    const double aBottom = std::max({theY[0], theY[1], theY[2], theY[3]});
    for (int y = std::max(0, static_cast<int>(std::ceil(aTop))); y < theHeight && y <= aBottom; ++y)
    {
        double aLeft = 1e30, aRight = -1e30;
        for (int i = 0; i < 4; ++i)
        {
            const int j = (i + 1) % 4;
            const double aY0 = theY[i], aY1 = theY[j];
            if ((y < aY0 && y < aY1) || (y > aY0 && y > aY1) || aY0 == aY1)
                continue;
            const double aX = theX[i] + (y - aY0) * (theX[j] - theX[i]) / (aY1 - aY0);
            aLeft = std::min(aLeft, aX);
            aRight = std::max(aRight, aX);
        }
        const int aFirst = std::max(0, static_cast<int>(std::ceil(aLeft)));
        const int anEnd = std::min(theWidth, static_cast<int>(std::ceil(aRight)));
        if (aFirst < anEnd)
            aBoxes.push_back({aFirst, y, anEnd, y + 1});
    }
    return aBoxes;
}

inline double BoxPixels(const std::vector<pixman_box32_t>& theBoxes)
{
    double aPixels = 0;
    for (const pixman_box32_t& aBox : theBoxes)
        aPixels += double(aBox.x2 - aBox.x1) * (aBox.y2 - aBox.y1);
    return aPixels;
}

// Clips theImage to theBoxes.
inline void ClipToBoxes(pixman_image_t* theImage, std::vector<pixman_box32_t>& theBoxes)
{
    pixman_region32_t aRegion;
    pixman_region32_init_rects(&aRegion, theBoxes.data(), static_cast<int>(theBoxes.size()));
    pixman_image_set_clip_region32(theImage, &aRegion);
    pixman_region32_fini(&aRegion);
}
} // namespace ovrabench
