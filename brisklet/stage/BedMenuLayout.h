// Where a bed menu's buttons sit around the bed's centre. Species and animal buttons share the
// four spots in different orders; only one menu level shows at a time.
#pragma once

struct BedMenuOffset
{
    int mDX;
    int mDY;
};

constexpr int BED_MENU_BUTTON_SIZE = 32;

// Pet kind of the species buttons 0..3; the wish percentages run in this order too.
constexpr int BUTTON_KIND[4] = {1, 4, 2, 3};
constexpr BedMenuOffset SPECIES_BUTTON_OFFSETS[4] = {{-20, 19}, {20, 19}, {20, -19}, {-20, -19}};
constexpr BedMenuOffset ANIMAL_BUTTON_OFFSETS[4] = {{-20, -19}, {20, -19}, {-20, 19}, {20, 19}};
