// Told when a path search ends, found or not (an empty path means unreachable).
#pragma once

#include <vector>

class PathListener
{
public:
    virtual ~PathListener() {}
    virtual void OnSearchDone(std::vector<int>* thePath) = 0;
};
