// Each stage's floor: the cell and access cell of its beds, item spots, trash bin, supply
// tables, cages and chairs, and each supply station's pixel offset from its table cell's corner.
// Cells are numbered row by row on the 10-column floor grid.
#pragma once

struct SlotCells
{
    int mCell;
    int mAccessCell;
};

struct OffsetPair
{
    int mX;
    int mY;
};

// Slot order: beds 0..9, decoration bonus spot, pet care spot, keeper item spot, trash bin,
// station tables 1..6, cages 0..2, chairs 0..4.
constexpr int FLOOR_SLOT_COUNT = 28;
constexpr int FLOOR_LAYOUT_COUNT = 9;

struct FloorLayout
{
    SlotCells mSlots[FLOOR_SLOT_COUNT];
    OffsetPair mStationOffsets[6];
};

// By country index; 8 is the tutorial.
extern const FloorLayout FLOOR_LAYOUTS[FLOOR_LAYOUT_COUNT];
