// The customer spawner's interval: a range of ticks, both ends included.
#pragma once

class RandomRange
{
public:
    int mMin = 0;
    int mMax = 0;

    RandomRange() {}
    RandomRange(int theMin, int theMax) : mMin(theMin), mMax(theMax) {}

    void SetRange(int theMin, int theMax)
    {
        mMin = theMin;
        mMax = theMax;
    }
    // Reseeds the game generator from the calendar first, so draws within one second repeat.
    int Next();
};
