// A 1-based binary min-heap of (key, value) pairs. Ties are part of the contract: a pushed pair
// never rises above a parent of equal key, and on a pop the right child wins a tie.
#pragma once

#include <utility>
#include <vector>

struct _minHeap_Comp
{
    bool operator()(const std::pair<int, int>& a, const std::pair<int, int>& b) const
    {
        return a.first < b.first;
    }
};

template <class Comp> class BinaryHeap
{
public:
    std::vector<std::pair<int, int>> mItems; // element 0 unused
    int mCount = 0;
    Comp mComp;

    BinaryHeap() { mItems.resize(64); }
    virtual ~BinaryHeap() {}

    virtual void Clear() { mCount = 0; }

    virtual void Push(int theKey, int theValue)
    {
        ++mCount;
        if (mCount >= static_cast<int>(mItems.size()))
            mItems.resize(mItems.size() * 2);
        mItems[mCount] = {theKey, theValue};
        for (int i = mCount, p = i / 2; p > 0 && Less(mItems[i], mItems[p]); i = p, p = i / 2)
            std::swap(mItems[i], mItems[p]);
    }

    virtual int Pop()
    {
        if (mCount == 0)
            return -1;
        int aValue = mItems[1].second;
        mItems[1] = mItems[mCount];
        --mCount;
        if (mCount <= 1)
            return aValue;
        int i = 1;
        for (int l = 2 * i; l <= mCount; l = 2 * i)
        {
            int r = l + 1;
            int aCandidate = (r > mCount || Less(mItems[l], mItems[r])) ? l : r;
            if (!Less(mItems[aCandidate], mItems[i]))
                break;
            std::swap(mItems[aCandidate], mItems[i]);
            i = aCandidate;
        }
        return aValue;
    }

    virtual bool Less(int theKeyA, int theValueA, int theKeyB, int theValueB)
    {
        return mComp({theKeyA, theValueA}, {theKeyB, theValueB});
    }

private:
    bool Less(const std::pair<int, int>& a, const std::pair<int, int>& b)
    {
        return Less(a.first, a.second, b.first, b.second);
    }
};
