// A growable array of pre-transformed vertices that keeps up to 100 of them without
// allocating: enough for every clipped quad and triangle. Copies copy the vertices.
#pragma once

#include "platform/d3d7/D3D7.h"

namespace Ovra
{
class VertexList
{
public:
    static constexpr int INLINE_CAPACITY = 100;

    VertexList();
    VertexList(const VertexList& theList);
    ~VertexList();
    VertexList& operator=(const VertexList& theList);

    // Doubles the capacity when full.
    void push_back(const D3DTLVERTEX& theVertex);
    // Grows the storage to at least theCapacity, keeping the vertices.
    void reserve(int theCapacity);
    // No range test: callers stay below size().
    D3DTLVERTEX& operator[](int theIndex) { return mVertices[theIndex]; }
    const D3DTLVERTEX& operator[](int theIndex) const { return mVertices[theIndex]; }
    int size() const { return mSize; }
    int capacity() const { return mCapacity; }
    // Size 0; the storage stays.
    void clear() { mSize = 0; }
    D3DTLVERTEX* data() { return mVertices; }
    const D3DTLVERTEX* data() const { return mVertices; }
    bool IsInline() const { return mVertices == mInline; }

private:
    D3DTLVERTEX mInline[INLINE_CAPACITY];
    D3DTLVERTEX* mVertices;
    int mSize;
    int mCapacity;
};
} // namespace Ovra
