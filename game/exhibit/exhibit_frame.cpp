/*
 * Maps a design's cells, corners and items to the zoo and back for the four quarter turns. The
 * corner formulas are the base: cell and design_cell shift by one where a turn moves a cell's
 * lower corner to another side, so each pair must stay an exact inverse. Rotations are not checked
 * here; other values fall to the unturned case.
 */
#include "game/exhibit/exhibit_frame.h"

#include "data/park/item_res.h"
#include "game/exhibit/cage_data.h"

ExhibitFrame::ExhibitFrame(const CageData& data, int x0, int z0, int r)
    : width(data.width), depth(data.depth), x0(x0), z0(z0), r(r) {}

int ExhibitFrame::site_width() const { return r == 2 || r == 6 ? depth : width; }

int ExhibitFrame::site_depth() const { return r == 2 || r == 6 ? width : depth; }

void ExhibitFrame::cell(int u, int v, int& x, int& z) const {
    // A cell is the corner frame's cell at its lower corner.
    corner(u, v, x, z);
    if (r == 2) x -= 1;
    if (r == 4) x -= 1, z -= 1;
    if (r == 6) z -= 1;
}

void ExhibitFrame::corner(int u, int v, int& x, int& z) const {
    switch (r) {
    // A design 4 wide and 3 deep at (10, 20) puts corner (0, 0) at (13, 20), and its cell (0, 0)
    // at (12, 20).
    case 2: x = x0 + depth - v, z = z0 + u; break;
    case 4: x = x0 + width - u, z = z0 + depth - v; break;
    case 6: x = x0 + v, z = z0 + width - u; break;
    default: x = x0 + u, z = z0 + v;
    }
}

void ExhibitFrame::design_cell(int x, int z, int& u, int& v) const {
    // The cell is the corner frame's cell at its lower corner, as in cell().
    if (r == 2) x += 1;
    if (r == 4) x += 1, z += 1;
    if (r == 6) z += 1;
    design_corner(x, z, u, v);
}

void ExhibitFrame::design_corner(int x, int z, int& u, int& v) const {
    switch (r) {
    case 2: u = z - z0, v = x0 + depth - x; break;
    case 4: u = x0 + width - x, v = z0 + depth - z; break;
    case 6: u = z0 + width - z, v = x - x0; break;
    default: u = x - x0, v = z - z0;
    }
}

bool ExhibitFrame::item(const ExhibitItemEntry& e, int& x, int& z, uint8_t& orientation) const {
    const ItemInfo* info = item_res.get_item_info(e.info_index);
    if (!info) return false;
    orientation = static_cast<uint8_t>((e.orientation + r) % 8);
    // The turned size is subtracted below because the item's far side becomes its first cell.
    const int w = info->get_width(orientation), h = info->get_height(orientation);
    switch (r) {
    case 2: x = x0 + depth - e.z - w, z = z0 + e.x; break;
    case 4: x = x0 + width - e.x - w, z = z0 + depth - e.z - h; break;
    case 6: x = x0 + e.z, z = z0 + width - e.x - h; break;
    default: x = x0 + e.x, z = z0 + e.z;
    }
    return true;
}
