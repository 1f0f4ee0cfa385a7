/*
 * Sorts research topics into filter categories, picks their pictures and staff icons, counts a
 * manager's unfinished topics and runs the category drop-down. One number ties the drop-down
 * together: build stores category + 1 in a row's user_value, draw_category_row uses it as the
 * FILTER text entry, and detect subtracts 1 to return the category. Rows take their rectangles
 * from x and y while build runs, so a list that is moved, or whose category changes, has to be
 * built again before detect and draw_list agree with it.
 */
#include "ui/centre/research_widgets.h"

#include "data/living/human_res.h"
#include "data/park/goods_res.h"
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "engine/input/input.h"
#include "engine/text/game_text.h"
#include "gx2d/font2d.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/scroll_bar.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "people/staff/manager.h"
#include "units/unit_constants.h"

#include <cstring>

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
// The header's field is pale: its name is written in the frames' deep teal to stay readable.
constexpr uint32_t header_ink = 0xFF0B3B4Au;
// Values of ResearchTopic::kind. A topic's index has meaning only within its kind, so the kind is
// settled before the index is looked up.
constexpr uint32_t kind_goods = 3, kind_item = 4;
// keep_rows_height is eight rows of 14 pixels, the categories left once the current one is taken
// out. It has to follow research_category_count and row_step.
constexpr int32_t row_width = 202, keep_width = 196, keep_rows_height = 112;

// Does not look at the topic's kind, unlike item_of, so callers test for kind_goods first. Unknown
// goods give -1.
int goods_kind_of(const ResearchTopic& t) {
    const GoodsInfo* g = goods_res.get_goods(t.index);
    return g ? g->kind : -1;
}

const ItemInfo* item_of(const ResearchTopic& t) {
    return t.kind == kind_item ? item_res.get_item_info(t.index) : nullptr;
}

const char* filter_name(int32_t entry) { return t_resear.get_in_section("FILTER", entry); }

} // namespace

bool research_category_passes(int8_t category, const ResearchTopic& topic) {
    switch (category) {
    case 0: return true;
    case 1: return topic.kind == 0;
    case 2: return topic.kind == 1;
    case 3: return topic.kind == 2;
    case 4: return topic.kind == kind_goods && goods_kind_of(topic) == goods_food;
    case 5: return topic.kind == kind_goods && goods_kind_of(topic) == goods_drink;
    case 6: return topic.kind == kind_goods && goods_kind_of(topic) == goods_gift;
    // item_of gives null for a topic of another kind or an unknown item, so such a topic passes
    // neither 7 nor 8.
    case 7: {
        const ItemInfo* item = item_of(topic);
        return item && item->item_class != item_class_fence;
    }
    case 8: {
        const ItemInfo* item = item_of(topic);
        return item && item->item_class == item_class_fence;
    }
    // An unknown category passes nothing, which leaves a list filtered by it empty.
    default: return false;
    }
}

std::string research_picture_name(const ResearchTopic& topic, bool item_exception) {
    if (item_exception)
        if (const ItemInfo* item = item_of(topic);
            item && std::strncmp(item->name, "THEMERESTAURANT", sizeof item->name) == 0)
            return "THEMREST";
    // A name shorter than eight characters is kept whole. Without the exception "THEMERESTAURANT"
    // would be cut to "THEMERES".
    return topic.get_code_name().substr(0, 8);
}

const char* research_staff_icon(int human_type) {
    switch (human_type) {
    case human_zoo_keeper:
    case human_marine_specialist: return "zk";
    case human_groundskeeper: return "gk";
    case human_maintenance: return "mw";
    case human_facility_manager: return "fm";
    case human_curator: return "zc";
    case human_veterinarian: return "vet";
    case human_tour_guide: return "tg";
    case human_visitor_service_manager: return "vsm";
    case human_education_director: return "ed";
    default: return nullptr;
    }
}

void draw_research_staff_icon(int32_t x, int32_t y, int human_type) {
    if (const char* icon = research_staff_icon(human_type)) draw_sprite(x, y, icon, &reporese_sprites);
}

int32_t research_limit(int human_type) {
    switch (human_type) {
    case human_facility_manager: return int32_t(umanager_mrsrchfm);
    case human_curator: return int32_t(umanager_mrsrchzc);
    case human_veterinarian: return int32_t(umanager_mrsrchve);
    case human_visitor_service_manager: return int32_t(umanager_mrsrchvs);
    case human_education_director: return int32_t(umanager_mrsrched);
    default: return 0;
    }
}

// A finished topic may still sit in an active slot, so progress is tested too: active slots at 40
// and 100 plus an inactive one count as 1.
int32_t running_research_count(const UManager& manager) {
    int32_t n = 0;
    for (const ResearchSlot& s : manager.research_slots)
        if (s.active && s.progress < 100.0f) ++n;
    return n;
}

void configure_description_scroll(ScrollBar& bar, const std::string& text, int32_t width) {
    // Empty text is not measured and counts as no lines. Nine wrapped lines give an upper value of
    // 3; seven or fewer give 1, the same as the lower value.
    int32_t lines = 0, first = 0;
    if (!text.empty()) font_verdana_10.count_lines(0, 0, width, 30000, text.c_str(), 2, lines, first, 1.0f, 1.0f);
    bar.configure(1, lines > 6 ? lines - 6 : 1, 1);
}

void ResearchCategoryList::build(int8_t category) {
    free();
    // Counted apart from the category so that the skipped one leaves no gap: with category 2
    // current, category 3 takes row 2, whose top is y + 28 + 2 * 14.
    int32_t row = 0;
    for (int8_t c = 0; c < research_category_count; ++c) {
        if (c == category) continue;
        auto b = std::make_unique<Button>();
        const int32_t top = y + header_height + row_step * row;
        b->init_plain(x, top, x + row_width, top + row_step - 1, draw_category_row, 1, 0, 0, 1, 1);
        b->user_value = c + 1;
        rows.push_back(std::move(b));
        ++row;
    }
}

void ResearchCategoryList::free() {
    // Each button is reset while it still exists, before the vector destroys it. Calling this on
    // an empty list does nothing, which lets build start with it.
    for (std::unique_ptr<Button>& b : rows) b->reset();
    rows.clear();
    rows.shrink_to_fit();
}

bool ResearchCategoryList::header_pressed() const {
    return input.mouse_down_in(InputShape::make_rect(x, y, x + header_width, y + header_height), BUTTON_LEFT) != 0;
}

int32_t ResearchCategoryList::detect() const {
    const int32_t top = y + header_height;
    // Tested before the rows, so a press to the right of keep_width folds the list even where a
    // row is drawn. The kept area starts below the header, so a press higher up on the header
    // gives -2 as well.
    if (input.mouse_down(BUTTON_LEFT) && !input.mouse_in(x, top, x + keep_width, top + keep_rows_height)) return -2;
    for (const std::unique_ptr<Button>& b : rows) {
        const InputShape r = InputShape::make_rect(b->x1, b->y1, b->x2, b->y2);
        // Category 0 is a valid choice, so callers have to compare with 0 or more instead of
        // testing for non-zero.
        if (input.mouse_in(b->x1, b->y1, b->x2, b->y2) && input.mouse_down_in(r, BUTTON_LEFT)) return b->user_value - 1;
    }
    return -1;
}

void ResearchCategoryList::draw_header(int8_t category) const {
    draw_sprite(x, y, "28lU", &commonis_sprites);
    draw_sprite(x + 18, y, "28cU", &commonis_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0, x + 172, -1);
    draw_sprite(x + 173, y, "28rU", &commonis_sprites);
    font_verdana_10_bold.draw_text_centred(x, y, x + header_width, y + header_height, filter_name(category + 1),
                                           header_ink);
    help_text.hover_key(x, y, x + header_width, y + header_height, "ReseDrop");
}

void ResearchCategoryList::draw_list() {
    draw_sprite(x, box_top, "dpdownbg", &reporepo_sprites, white, 0, 0, 1, -1, -1, -1, -1, 0, x + row_width,
                box_bottom);
    for (std::unique_ptr<Button>& b : rows) {
        b->enabled = 1;
        b->draw();
    }
}

int32_t draw_category_row(Button& row) {
    if (input.mouse_in(row.x1, row.y1, row.x2, row.y2))
        draw_sprite(row.x1, row.y1, "dpdownov", &reporepo_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0, row.x2 + 25,
                    row.y2);
    // user_value already includes the + 1 of the text entry, so nothing is added here as
    // draw_header does.
    font_verdana_10.draw_text_centred(row.x1, row.y1, row.x2, row.y2, filter_name(row.user_value), white);
    return 1;
}
