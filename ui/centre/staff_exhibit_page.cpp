// The employee page's exhibit list: every exhibit of the park with a toggle that puts it on the shown
// keeper's or marine specialist's list, a button that flies the camera to it and the keepers and
// specialists already caring for it; an exhibit its carer cannot reach is reported, not refused.
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "game/shell/message_system.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "people/staff/marine_spec.h"
#include "people/staff/staff.h"
#include "people/staff/zoo_keeper.h"
#include "ui/centre/centre_panels.h"
#include "ui/panel_skins.h"
#include "ui/park_view_calls.h"
#include "units/unit_array.h"
#include "view/zoo_view.h"
#include "world/items/fence.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/small_items.h"
#include "world/items/tank/tank_stair.h"
#include "world/park/zoo_grid.h"

#include <cstdio>
#include <string>

namespace {

// Keeps one row of buttons for each exhibit found in the current zoo's marker list and uses them
// to edit the selected carer's work areas. assign_exhibit must run first to fill exhibit_rows and
// set the scroll range; until then the page has no rows to draw or test. detect_exhibit_page turns
// a toggle into adding or removing a work area, and draw_exhibit_page moves the rows to match the
// scroll position. Rows store the item's id, so the item is looked up again at each use and may
// turn out to be gone.
constexpr uint32_t ink = pale_area_ink;
constexpr int message_exhibit_unreachable = 61;

// A 0 means not in a cage, or not in a tank; an item whose cell is not found gets 0 for both.
struct ExhibitPlace {
    uint16_t cage = 0, tank = 0;
};

ExhibitPlace place_of(const ZooGrid& zoo, const Item& item) {
    const ZooCell* c = zoo.cell(item.x, item.y);
    return c ? ExhibitPlace{c->cage_id(), c->tank_id()} : ExhibitPlace{};
}

// The four sprite names are built from the stem: "assex" gives assexU, assexD, assexO and
// assexdis. The assign toggle passes 0 for push and the fly button 1.
int exhibit_button(Button& b, int32_t x, int32_t y, const char* stem, const char* help, int32_t push) {
    const std::string s(stem);
    const int r = b.init(x, y, &stafhire_sprites, (s + "U").c_str(), (s + "D").c_str(), (s + "O").c_str(),
                         (s + "dis").c_str(), push, 0, 0, 1, 1, 0, 0, 0);
    b.set_help(help);
    return r;
}

// The sign is tested before the cast, since a negative id would turn into a huge unsigned one.
Item* exhibit_item(const ExhibitRow& row) { return row.item_id > 0 ? item_array.item(uint32_t(row.item_id)) : nullptr; }

} // namespace

int32_t StaffPanel::draw_exhibit_row_frame(Button& button) {
    draw_title_frame(button.x1, button.y1, button.x2);
    return 1;
}

void StaffPanel::clear_exhibit_rows() {
    // The index is unsigned, so it is tested before it is lowered: three rows are visited as 2, 1,
    // 0 and an empty list is not entered.
    for (size_t k = exhibit_rows.size(); k-- > 0;) {
        ExhibitRow& r = exhibit_rows[k];
        r.row_button.reset();
        r.fly_button.reset();
        r.assign_button.reset();
    }
    exhibit_rows.clear();
    exhibit_rows.shrink_to_fit();
}

void StaffPanel::assign_exhibit() {
    Unit* u = unit_array.get(selected_unit);
    UZooKeeper* keeper = as_UZooKeeper(u);
    UMarineSpec* specialist = as_UMarineSpec(u);
    // Leaving before the rows are cleared means that a call for any other kind of employee keeps
    // the existing rows.
    if (!keeper && !specialist) return;
    clear_exhibit_rows();
    const ZooGrid* zoo = grid_of(zoo_view.current_zoo());
    // Without a zoo the count is 0, so the loop below never uses the null pointer.
    const int count = zoo ? int(zoo->list(list_exhibit_markers).count) : 0;
    exhibit_rows.reserve(size_t(count));
    // The zoo's lists count from 1, so the last entry is count itself.
    for (int k = 1; k <= count; ++k) {
        Item* item = zoo->item52(k);
        // A skipped entry leaves a gap in these starting positions, but drawing places the rows
        // again by their index in exhibit_rows.
        if (!item) continue;
        const int32_t y = layout_y + 24 + 25 * k;
        ExhibitRow& r = exhibit_rows.emplace_back();
        r.row_button.init_plain(433, y + 10, 707, y + 35, draw_exhibit_row_frame, 1, 0, 0, 1, 1);
        std::snprintf(r.row_button.label, sizeof r.row_button.label, "%s", item->display_name());
        r.row_button.user_value = int32_t(item->id);
        exhibit_button(r.assign_button, 710, y + 10, "assex", "SACageA", 0);
        exhibit_button(r.fly_button, 736, y + 10, "flyex", "SACageF", 1);
        r.item_id = int16_t(item->id);
        // The toggle starts down if the exhibit is already on the employee's list, so the first
        // click then removes it.
        r.assign_button.pressed =
            (keeper && keeper->find_work_area(*item)) || (specialist && specialist->find_work_area(*item)) ? 1 : 0;
        const ExhibitPlace at = place_of(*zoo, *item);
        // A cage can be given to either carer, a tank only to a specialist, and an item in neither
        // to nobody. The fly button is left out of this, so the camera can still go to an exhibit
        // that cannot be assigned.
        const uint8_t enabled = at.cage ? 1 : at.tank ? (specialist ? 1 : 0) : 0;
        r.row_button.enabled = r.assign_button.enabled = enabled;
    }
    const int rows = int(exhibit_rows.size());
    // Five rows are visible at a time: 8 rows give a highest position of 3, and up to 5 rows give
    // 0.
    exhibit_scroll.configure(0, rows < 6 ? 0 : rows - 5, 0);
}

void StaffPanel::check_exhibit_access(const UStaff& employee, const Item& exhibit) const {
    const ZooGrid* zoo = grid_of(zoo_view.current_zoo());
    if (!zoo) return;
    const ExhibitPlace at = place_of(*zoo, exhibit);
    // Starts as true so that an item in neither a cage nor a tank posts no message.
    bool reachable = true;
    if (at.cage) {
        reachable = false;
        // One door with the cage on either of its two sides is enough, and the search stops there.
        for (int32_t k = 1; k <= zoo->list(list_fence_doors).count && !reachable; ++k)
            if (const FenceDoor* door = zoo->fence_door(k))
                reachable = door->side_cages[0] == at.cage || door->side_cages[1] == at.cage;
    } else if (at.tank) {
        reachable = false;
        for (int32_t k = 1; k <= zoo->list(list_tank_stairs).count && !reachable; ++k) {
            const Item* stair = zoo->item208(k);
            if (!stair) continue;
            // A stair can cover several cells, so it counts if any cell of its footprint, both
            // edges included, belongs to the tank.
            const CellRect r = stair->footprint();
            for (int z = r.z1; z <= r.z2 && !reachable; ++z)
                for (int x = r.x1; x <= r.x2 && !reachable; ++x)
                    if (const ZooCell* c = zoo->cell(x, z)) reachable = c->tank_id() == at.tank;
        }
    }
    if (reachable) return;
    const std::string who = employee.get_display_name();
    message_system.post(message_exhibit_unreachable, 0, uint16_t(zoo->firm_id), who.c_str(), exhibit.display_name());
}

int32_t StaffPanel::detect_exhibit_page() {
    UStaff* s = as_UStaff(unit_array.get(selected_unit));
    UZooKeeper* keeper = as_UZooKeeper(s);
    UMarineSpec* specialist = as_UMarineSpec(s);
    if (!keeper && !specialist) return 0;
    const int32_t before = exhibit_scroll.position;
    // The call ends here only if the bar really moved; input that left the position unchanged
    // still lets the rows be tested.
    if (exhibit_scroll.detect_vertical() == ScrollBar::took_input && exhibit_scroll.position != before) return 1;
    const ZooGrid* zoo = grid_of(zoo_view.current_zoo());
    if (!zoo) return 0;
    bool consumed = false;
    for (ExhibitRow& r : exhibit_rows) {
        Item* item = exhibit_item(r);
        if (r.assign_button.detect(0, 0, -1, 0, 0, 0) > 0) {
            if (!item) continue;
            const ExhibitPlace at = place_of(*zoo, *item);
            bool changed = false;
            // pressed is read after detect and holds the state the click left: down means add, up
            // means remove.
            if (r.assign_button.pressed) {
                // The search for an existing work area keeps an exhibit from being added twice. A
                // keeper is served only for a cage, while the specialist's branch takes a cage or
                // a tank.
                if (at.cage && keeper && !keeper->find_work_area(*item)) {
                    keeper->add_work_area(*item);
                    changed = true;
                } else if (specialist && !specialist->find_work_area(*item) && (at.cage || at.tank)) {
                    specialist->add_work_area(*item);
                    changed = true;
                }
                // Only a real addition moves tutorial 3 on, changes the help key and checks the
                // access. The work area is already in place by then, so the check can report but
                // not undo it.
                if (changed) {
                    int tutorial = 0, step = 0;
                    running_tutorial(tutorial, step);
                    if (tutorial == 3) set_tutorial_progress(2);
                    r.assign_button.set_help("SACageAU");
                    check_exhibit_access(*s, *item);
                }
            } else {
                if (at.cage && keeper && keeper->find_work_area(*item)) {
                    keeper->remove_work_area(*item);
                    changed = true;
                } else if (specialist && specialist->find_work_area(*item)) {
                    // Unlike adding, this asks for no cage or tank, so a specialist can drop an
                    // exhibit whose place is no longer known.
                    specialist->remove_work_area(*item);
                    changed = true;
                }
                if (changed) r.assign_button.set_help("SACageA");
            }
            // A change ends the call at once; a click that changed nothing goes on to the next
            // row.
            if (changed) return 1;
            continue;
        }
        if (r.fly_button.detect(0, 0, -1, 0, 0, 0) > 0) {
            if (item) zoo_view.look_at_item(item, false, false);
            // The click counts as used even if the item is gone and the camera stays where it is.
            consumed = true;
        }
    }
    return consumed ? 1 : 0;
}

void StaffPanel::draw_exhibit_page() {
    Unit* u = unit_array.get(selected_unit);
    // The selection may have moved to someone who cares for no exhibits; the page then gives way
    // to the skills page.
    if (!as_UZooKeeper(u) && !as_UMarineSpec(u)) {
        employee_page = skills_page;
        return;
    }
    const int32_t Y = layout_y;
    font_verdana_12_bold_italic.draw_text(433, Y + 34, t_stafin.get(46), ink);
    if (exhibit_rows.size() > 4) exhibit_scroll.draw();
    if (exhibit_rows.empty()) font_verdana_12.draw_text(473, Y + 109, t_stafin.get(80), ink);
    const ZooGrid* zoo = grid_of(zoo_view.current_zoo());
    const int p = exhibit_scroll.position;
    for (size_t i = 0; i < exhibit_rows.size(); ++i) {
        ExhibitRow& r = exhibit_rows[i];
        const int shown = int(i) + 1 - p;
        const int32_t y = Y + 34 + 25 * shown;
        // Rows out of view are moved too, before the visibility test, so none keeps a stale
        // position on top of a visible one.
        r.row_button.move(r.row_button.x1, y, -1, -1, 0);
        r.row_button.set_hit_rect(r.row_button.x1, y, r.row_button.x2, y + 25, 0);
        r.assign_button.move(r.assign_button.x1, y, -1, -1, 0);
        r.fly_button.move(r.fly_button.x1, y, -1, -1, 0);
        if (shown < 1 || shown > 5) {
            // Marks the three buttons as not on screen, since an earlier draw may have shown them.
            r.row_button.is_drawn = r.assign_button.is_drawn = r.fly_button.is_drawn = 0;
            continue;
        }
        r.row_button.draw();
        r.assign_button.draw();
        r.fly_button.draw();
        const Item* item = exhibit_item(r);
        int keepers = 0, specialists = 0;
        // Counted afresh for each visible row, so a toggle shows at the next draw. The loop
        // condition also guards the pointers: without a zoo or item both counts stay 0.
        for (int k = 1; zoo && item && k <= int(zoo->list(list_staff).count); ++k) {
            UStaff* member = zoo->staff_member(int16_t(k));
            if (UZooKeeper* zk = as_UZooKeeper(member); zk && zk->find_work_area(*item)) ++keepers;
            else if (UMarineSpec* ms = as_UMarineSpec(member); ms && ms->find_work_area(*item)) ++specialists;
        }
        const int32_t x1 = r.row_button.x1, y1 = r.row_button.y1;
        draw_sprite(x1 + 186, y1 - 3, "sbzk", &stafhire_sprites);
        font_verdana_10.draw_text(x1 + 212, y1 + 4, Misc::number_text(keepers, 1), ink);
        help_text.hover_key(x1 + 186, y1 - 3, x1 + 216, y1 + 25, "STFAZKEX");
        draw_sprite(x1 + 232, y1 - 3, "sbms", &stafhire_sprites);
        font_verdana_10.draw_text(x1 + 258, y1 + 4, Misc::number_text(specialists, 1), ink);
        help_text.hover_key(x1 + 232, y1 - 3, x1 + 262, y1 + 25, "STFAMSEX");
        // The limit at x1 + 180 keeps a long name clear of the first icon at x1 + 186.
        font_verdana_10.draw_text(x1 + 6, y1 + 3, r.row_button.label, ink, x1 + 180);
    }
}
