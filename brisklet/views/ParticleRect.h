// The bounding box of a system's live particles, in float corners.
#pragma once

namespace ViewManagement
{
class ParticleRect
{
public:
    float x1 = 0.0f;
    float y1 = 0.0f;
    float x2 = 0.0f;
    float y2 = 0.0f;
    bool mClean = true; // holds no point yet

    void Clear() { mClean = true; }
    // The first point after a Clear sets both corners.
    void Encapsulate(float x, float y);
    bool Contains(float x, float y) const;
    bool Intersects(const ParticleRect& theOther) const;
};
} // namespace ViewManagement
