// A search node of the path finder: its total is the estimate plus the step from the parent plus
// the parent's total when the node was made (so totals accumulate estimates along the path).
#pragma once

class PathNode
{
public:
    int mF;
    int mH;
    int mStep;
    int mParent;
    int mParentF;

    PathNode(int theH = 0, int theStep = 0, int theParent = -1, int theParentF = 0)
        : mH(theH), mStep(theStep), mParent(theParent), mParentF(theParentF)
    {
        UpdateF();
    }
    virtual ~PathNode() {}
    PathNode(const PathNode&) = default;
    PathNode& operator=(const PathNode&) = default;

    virtual void UpdateF() { mF = mH + mStep + mParentF; }
};
