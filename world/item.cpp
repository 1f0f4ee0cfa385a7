#include "world/item.h"

#include "data/item_res.h"

int Item::set_up(uint16_t zoo, int16_t info_i, uint8_t orient, int16_t cell_x, int16_t cell_y) {
    zoo_id = zoo;
    info_index = info_i;
    orientation = orient;
    x = cell_x;
    y = cell_y;
    const ItemInfo* i = info();
    int16_t w = i ? i->get_width(orient) : 1;
    int16_t h = i ? i->get_height(orient) : 1;
    x2 = static_cast<int16_t>(x + (w > 0 ? w : 1) - 1);
    y2 = static_cast<int16_t>(y + (h > 0 ? h : 1) - 1);
    return 0;
}

const ItemInfo* Item::info() const { return item_res.get_item_info(info_index); }

const ItemType* Item::type() const {
    const ItemInfo* i = info();
    return i ? item_res.get_item_type(i->item_type) : nullptr;
}

bool Item::is_ground_item() const {
    const ItemType* t = type();
    return t && (t->flags & item_type_ground);
}

bool Item::overlaps(int ax1, int az1, int ax2, int az2) const {
    return x <= ax2 && x2 >= ax1 && y <= az2 && y2 >= az1;
}
