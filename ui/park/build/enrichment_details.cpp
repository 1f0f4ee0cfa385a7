// The enrichment shop's info area: the selected item's icon, name and price, and the liked-by view (the
// subspecies that like the item) or the description view, switched by the tab's compare and describe
// buttons and scrolled line by line by the info bar.
#include "data/living/species_res.h"
#include "data/park/item_res.h"
#include "engine/text/game_text.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "ui/panel_skins.h"
#include "ui/park/build/enrichment_shop.h"

namespace {

constexpr uint32_t ink = pale_area_ink;
// The view box's width, where the description is wrapped.
constexpr int32_t view_width = 138;

const ItemInfo* item_of(const Button& entry) { return item_res.get_item_info(EntryStrip::record_of(entry)); }

// The bar's maximum for lines shown seven at a time from line 1.
int32_t info_maximum(int lines) {
    return lines > AnimalEnrichmentPanel::view_rows ? lines - (AnimalEnrichmentPanel::view_rows - 1) : 1;
}

} // namespace

// The match is by item type, so records that share a type are liked by the same subspecies. The
// type's menu code must also be the current tab's, so an entry has to be tested while its own tab
// is current. An unknown or reserved subspecies and an unknown item count as not liking.
bool AnimalEnrichmentPanel::likes(int subspecies, const Button& entry) const {
    const SubspeciesInfo* s = species_res.get_subspecies(subspecies);
    const ItemInfo* item = item_of(entry);
    if (!s || s->reserved() || !item) return false;
    auto names_item = [&](int item_type) {
        const ItemType* type = item_res.get_item_type(item_type);
        return type && item_type == item->item_type && type->menu_code == tab_categories[tab];
    };
    // Shelters stand in a list of their own in the subspecies record; the other four tabs share
    // the liked-item list.
    if (tab == shelter_tab) {
        for (int k = 0; k < s->shelter_count; ++k)
            if (names_item(s->shelters[k])) return true;
        return false;
    }
    for (int k = 0; k < s->liked_item_count; ++k)
        if (names_item(s->liked_items[k].item_type())) return true;
    return false;
}

int AnimalEnrichmentPanel::count_admirers(const Button& entry) const {
    // Starts at 1 for the header row, so a result of 1 means that nobody likes the item;
    // refresh_info tests for just that.
    int n = 1;
    for (int s = 1; s <= species_res.subspecies_count(); ++s)
        if (likes(s, entry)) ++n;
    return n;
}

// Nine admirers make ten lines and a maximum of 4; there liked_rows skips two names and shows the
// third to the ninth.
void AnimalEnrichmentPanel::configure_for_admirers(const Button& entry) {
    info_bar.configure(1, info_maximum(count_admirers(entry)), 1);
}

void AnimalEnrichmentPanel::configure_for_description(const Button& entry) {
    const ItemInfo* item = item_of(entry);
    // An item without a description still gets a one-position bar, so that the range left by the
    // entry before it does not stay.
    if (!item || !item->description) {
        info_bar.configure(1, 1, 1);
        return;
    }
    int32_t lines = 0, first_box = 0;
    font_verdana_10.count_lines(panel_x + 114, panel_y + 54, panel_x + 114 + view_width - 1, panel_y + 154,
                                item->description, 0, lines, first_box, 1.0f, 1.0f);
    info_bar.configure(1, info_maximum(lines), 1);
}

// Call this after the compare buttons have been enabled again, as rebuild_list and pick_item do:
// it can only disable the current one. Making that button visible also switches liked_view() to
// false, so an item without admirers leaves the tab in the description view until compare is
// clicked.
void AnimalEnrichmentPanel::refresh_info(const Button& entry) {
    const int n = count_admirers(entry);
    if (n <= 1) {
        // Nobody likes it: the description, and no way back to an empty list.
        compare_buttons[tab].visible = 1;
        compare_buttons[tab].enabled = 0;
        describe_buttons[tab].visible = 0;
    }
    // Set for the admirers first, with the count already at hand, and replaced below if the
    // description is showing. The view has to be asked for after the block above, which may just
    // have changed it.
    info_bar.configure(1, info_maximum(n), 1);
    if (!liked_view()) configure_for_description(entry);
}

// Walks the subspecies in number order and keeps those that fall in the bar's window. Position 1
// gives the header and six names, position 2 drops the header and gives names 1 to 7, and position
// 3 gives names 2 to 8. Without a selection or admirers the list is empty, header included.
std::vector<std::string> AnimalEnrichmentPanel::liked_rows() const {
    std::vector<std::string> rows;
    if (strip.selected == 0) return rows;
    const Button& entry = strip.entry(strip.selected);
    const int p = info_bar.position;
    int skip = p >= 2 ? p - 2 : 0; // names before the (p - 1)-th
    bool header = p <= 1;
    for (int s = 1; s <= species_res.subspecies_count() && int(rows.size()) < view_rows; ++s) {
        if (!likes(s, entry)) continue;
        // The header waits for the first admirer, so it never stands over an empty list.
        if (header) {
            rows.emplace_back(t_animal.get(69));
            header = false;
        }
        if (skip > 0) {
            --skip;
            continue;
        }
        if (int(rows.size()) < view_rows) rows.emplace_back(species_res.get_subspecies(s)->title);
    }
    return rows;
}

void AnimalEnrichmentPanel::draw_info() {
    const int32_t x = panel_x, y = panel_y;
    // selected is 0 after the strip is cleared, and it stays so when a tab has no researched
    // items; the info area is then left blank.
    if (strip.selected == 0) return;
    const Button& entry = strip.entry(strip.selected);
    const ItemInfo* item = item_of(entry);
    if (!item) return;
    draw_entry_header(x, y, entry, item->display_name);
    draw_sprite(x + 144, y + 158, "pricem", &commonis_sprites);
    help_text.hover_key(x + 180, y + 158, x + 220, y + 184, "iprice");
    font_verdana_10_bold.draw_text_right(x + 260, y + 163, entry_price_text(70, item->price), ink);
    compare_buttons[tab].draw();
    describe_buttons[tab].draw();
    if (liked_view()) {
        const int32_t step = font_verdana_10.line_height(1.0f) + 2;
        const std::vector<std::string> rows = liked_rows();
        for (size_t r = 0; r < rows.size(); ++r)
            font_verdana_10.draw_text(x + 114, y + 54 + step * int32_t(r), rows[r].c_str(), ink, x + 252);
    } else if (item->description) {
        // The bar counts from 1 and the text from 0, so position 1 passes 0 and starts at the top.
        font_verdana_10.draw_wrapped(x + 114, y + 54, x + 252, y + 154, item->description, ink, 0,
                                     info_bar.position - 1, 1, 1, 2, 0, 1.0f, 1.0f, 0, -1, 0);
    }
    if (info_bar.range > 1) info_bar.draw();
}

void AnimalEnrichmentPanel::draw_tab() {
    // on_init leaves first at 0, so no strip is drawn before rebuild_list has filled it.
    if (strip.first != 0) strip.draw(visible_entries());
    if (strip_bar.range > 0) strip_bar.draw();
    draw_info();
}

// Takes one action a call: the first control that acts returns true, and those after it are not
// asked. The view buttons come first, then the info bar, the items and the strip's bar.
bool AnimalEnrichmentPanel::detect_tab() {
    Button& compare = compare_buttons[tab];
    Button& describe = describe_buttons[tab];
    // Gives the entry whose text the info bar must measure, or null for an empty strip. In that
    // case the view still switches and the bar keeps its old range.
    auto selection = [&]() -> const Button* {
        if (strip.count() == 0) return nullptr;
        if (strip.selected == 0) strip.selected = 1; // chosen, not pressed
        return &strip.entry(strip.selected);
    };
    if (compare.detect(0, 0, -1, 0, 0, 0) == Button::left_click) {
        // Hiding compare is what turns the liked-by view on, since liked_view() reads this flag.
        // Both buttons stand at the same place, so one has to hide when the other shows.
        compare.visible = 0;
        describe.visible = 1;
        if (const Button* entry = selection()) configure_for_admirers(*entry);
        return true;
    }
    if (describe.detect(0, 0, -1, 0, 0, 0) == Button::left_click) {
        describe.visible = 0;
        compare.visible = 1;
        if (const Button* entry = selection()) configure_for_description(*entry);
        return true;
    }
    // Nothing needs laying out again here, because draw_info reads the bar's position whenever it
    // draws. The strip's bar below does have to move the item buttons.
    if (info_bar.detect_vertical() == ScrollBar::took_input) return true;
    if (pick_item()) return true;
    if (strip_bar.detect_horizontal() == ScrollBar::took_input) {
        strip.show_position(strip_bar.position, panel_y + 28, visible_entries());
        return true;
    }
    return false;
}
