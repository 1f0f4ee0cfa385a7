#pragma once
// Where a design lands in a zoo: its rectangle put at an origin cell and turned by r eighths of a turn
// (0, 2, 4 or 6, as item orientations); a quarter turn swaps the site's width and depth.
#include <cstdint>

class CageData;
struct ExhibitItemEntry;

class ExhibitFrame {
public:
    // False for a rotation other than 0, 2, 4 or 6.
    static bool valid_rotation(int r) { return r == 0 || r == 2 || r == 4 || r == 6; }

    ExhibitFrame(const CageData& data, int x0, int z0, int r);

    // The site's size on the map.
    int site_width() const;
    int site_depth() const;
    // Design cell (u, v) and design corner (u, v) on the map.
    void cell(int u, int v, int& x, int& z) const;
    void corner(int u, int v, int& x, int& z) const;
    // The design cell and design corner that land on map cell (x, z) and map corner (x, z); the answer may
    // lie outside the design.
    void design_cell(int x, int z, int& u, int& v) const;
    void design_corner(int x, int z, int& u, int& v) const;
    // The item's first cell and orientation on the map (its footprint taken at the new orientation); false
    // when the catalogue has no such item.
    bool item(const ExhibitItemEntry& e, int& x, int& z, uint8_t& orientation) const;

private:
    int width, depth; // the design's own
    int x0, z0, r;
};
