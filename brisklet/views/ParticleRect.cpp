/*
 * Grows a float box to enclose points, starting fresh after each Clear. Contains and Intersects
 * read the corners as they stand and count the edges as inside.
 */
#include "brisklet/views/ParticleRect.h"

namespace ViewManagement
{
void ParticleRect::Encapsulate(float x, float y)
{
    if (mClean)
    {
        x1 = x2 = x;
        y1 = y2 = y;
        mClean = false;
        return;
    }
    if (x < x1)
        x1 = x;
    if (x > x2)
        x2 = x;
    if (y < y1)
        y1 = y;
    if (y > y2)
        y2 = y;
}

bool ParticleRect::Contains(float x, float y) const
{
    return x >= x1 && x <= x2 && y >= y1 && y <= y2;
}

bool ParticleRect::Intersects(const ParticleRect& theOther) const
{
    return x1 <= theOther.x2 && theOther.x1 <= x2 && y1 <= theOther.y2 && theOther.y1 <= y2;
}
} // namespace ViewManagement
