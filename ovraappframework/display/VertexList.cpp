/*
 * Storage starts in the inline array and moves to a heap array the first time it has to grow.
 * mVertices always points at whichever array holds the vertices, and mCapacity holds that array's
 * size.
 */
#include "ovraappframework/display/VertexList.h"

#include <algorithm>

namespace Ovra
{
VertexList::VertexList() : mVertices(mInline), mSize(0), mCapacity(INLINE_CAPACITY) {}

VertexList::VertexList(const VertexList& theList) : VertexList()
{
    *this = theList;
}

VertexList::~VertexList()
{
    // Only heap storage is deleted; the inline array belongs to the object.
    if (mVertices != mInline)
        delete[] mVertices;
}

VertexList& VertexList::operator=(const VertexList& theList)
{
    if (this == &theList)
        return *this;
    // reserve only grows, so copying a short list into one that already has heap storage keeps
    // that storage.
    reserve(theList.mSize);
    mSize = theList.mSize;
    std::copy(theList.mVertices, theList.mVertices + theList.mSize, mVertices);
    return *this;
}

void VertexList::push_back(const D3DTLVERTEX& theVertex)
{
    // Pushing the 101st vertex, for example, grows the capacity from 100 to 200.
    if (mSize >= mCapacity)
        reserve(2 * mCapacity);
    mVertices[mSize++] = theVertex;
}

void VertexList::reserve(int theCapacity)
{
    if (theCapacity <= mCapacity)
        return;
    D3DTLVERTEX* aVertices = new D3DTLVERTEX[theCapacity];
    // Only the live vertices are moved; slots past mSize are not copied.
    std::copy(mVertices, mVertices + mSize, aVertices);
    if (mVertices != mInline)
        delete[] mVertices;
    mVertices = aVertices;
    mCapacity = theCapacity;
}
} // namespace Ovra
