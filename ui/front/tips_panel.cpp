/*
 * Shows the queued tips in a window, one at a time, filtered by a topic picked from a drop-down. A
 * change in the queue's additions counter marks the topic list dirty, and the next draw of the
 * open window rebuilds first the topics and then the tips of the chosen one. Both selections are
 * 1-based places in those lists; topic 0 stands for all topics together, and tip 0 means there is
 * nothing to show. Detect changes the selections and the drop-down state, which the next draw
 * reads. Drawing and hit testing of the drop-down share one row layout.
 */
#include "ui/front/tips_panel.h"

#include "data/media/tips_res.h"
#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "engine/text/game_text.h"
#include "engine/text/text_encoding.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/textures/texture_manager.h"
#include "ui/front/front_calls.h"
#include "ui/park_view_calls.h"

#include <cstdio>
#include <cstring>

TipsPanel tips_panel;

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
constexpr uint32_t list_grow = 30;
// The header with the topic's name and the drop-down below it, from the box's corner.
constexpr int32_t header_x1 = 170, header_y1 = 5, header_x2 = 367, header_y2 = 34;
// The header's bottom edge is 34, so the first row starts right under it.
constexpr int32_t list_y = 35;

// An unknown type gives an empty string, so the sort and the text drawing get a valid pointer.
const char* type_name(uint16_t type) {
    const TipType* t = tips_res.get_type(type);
    return t ? t->name : "";
}

// The list holds 16-bit topic indices, not names, so each side is copied out and looked up before
// comparing. Case does not affect the order.
int by_topic_name(const void* a, const void* b) {
    uint16_t x, y;
    std::memcpy(&x, a, 2);
    std::memcpy(&y, b, 2);
    return text_encoding.compare_ignore_case(type_name(x), type_name(y));
}

// The catalogue's topic of a queued tip, 0 for none.
int16_t queued_type(int id) {
    const PendingTip* p = tip_queue.get(id);
    const TipInfo* t = p ? tips_res.get_tip(p->tip) : nullptr;
    return t ? t->type : 0;
}

void add_u16(DynArray& list, uint32_t value) {
    const uint16_t v = uint16_t(value);
    list.add(&v);
}

// The four sprite names are the stem plus a two-letter suffix: "Left_" gives "Left_ou", "Left_do",
// "Left_ov" and "Left_di". A name holds 8 characters and the terminator, so a stem may have at
// most 6, as "right_" has; a longer one would be cut.
int init_button(Button& b, int32_t x, int32_t y, const char* stem, const char* help) {
    char names[4][9];
    const char* suffix[4] = {"ou", "do", "ov", "di"};
    for (int k = 0; k < 4; ++k) std::snprintf(names[k], sizeof names[k], "%s%s", stem, suffix[k]);
    const int ok = b.init(x, y, &tipsin_sprites, names[0], names[1], names[2], names[3], 1, 0, 0, 1, 1, 0, 0, 0);
    if (help) b.set_help(help);
    else b.help_mode = 0;
    return ok;
}

} // namespace

int32_t TipsPanel::on_init() {
    centre(box_width, box_height);
    sprite_set = &tipsin_sprites;
    init_button(close_button, x1 + 330, y1 + 157, "con_", "CloseD");
    init_button(previous_button, x1 + 28, y1 + 165, "Left_", "TipPrev");
    init_button(next_button, x1 + 148, y1 + 165, "right_", "TipNext");
    init_button(open_list_button, x1 + 342, y1 + 9, "down_", nullptr);
    // Shares its position with the open button; draw shows and enables just one of the two.
    init_button(close_list_button, x1 + 342, y1 + 9, "up_", nullptr);
    topics.init(2, list_grow, 0);
    tips.init(2, list_grow, 0);
    topic = tip = 0;
    topics_dirty = tips_dirty = 1;
    list_open = new_tips = 0;
    // Tips queued before this point do not count as new, but the dirty flags still bring them into
    // the first draw.
    seen_additions = tip_queue.additions;
    return 1;
}

int32_t TipsPanel::on_deinit() {
    for (Button* b : {&close_button, &previous_button, &next_button, &open_list_button, &close_list_button}) b->reset();
    topics.free();
    tips.free();
    if (shared_texture) texture_manager.release(shared_texture);
    // Draw loads the texture again when this is null, so the pointer must be cleared with the
    // release.
    shared_texture = nullptr;
    return 1;
}

// Only marks the topics dirty; the rebuild waits for draw. That rebuild also moves the selection
// back to the first topic and its first tip, even while the player is reading.
void TipsPanel::notice_new_tips() {
    if (tip_queue.additions == seen_additions) return;
    seen_additions = tip_queue.additions;
    new_tips = 1;
    topics_dirty = 1;
}

void TipsPanel::open() {
    if (is_open) return;
    new_tips = 0;
    list_open = 0;
    close_view_panels(0, 0);
    Panel::open();
}

// The topic list is filled only by draw, so new_tips has to cover tips that arrived since the
// window was last drawn.
bool TipsPanel::has_tips() {
    notice_new_tips();
    return new_tips || topics.count > 0;
}

// Catching up with the counter keeps tips already queued from being reported as new; the next
// addition marks the topics dirty again.
void TipsPanel::reset() {
    new_tips = 0;
    topics.clear(0);
    seen_additions = tip_queue.additions;
}

void TipsPanel::rebuild_topics() {
    topics.clear(0);
    for (int k = tips_res.type_count(); k >= 1; --k) {
        const TipType* type = tips_res.get_type(k);
        if (!type) continue;
        for (int id = 1; id <= int(tip_queue.slots.size()); ++id)
            if (queued_type(id) == int16_t(type->index)) {
                add_u16(topics, type->index);
                // One queued tip is enough; going on would list the topic once per tip.
                break;
            }
    }
    topics.sort(by_topic_name);
    topics_dirty = 0;
    // The tips depend on the chosen topic, so they must be rebuilt after it.
    tips_dirty = 1;
    topic = topics.count > 0 ? 1 : 0;
}

// Topic 0 gathers the tips of every listed topic in sorted topic order. With two topics holding 2
// and 3 tips, it gives 5 tips, the first topic's 2 in front.
void TipsPanel::rebuild_tips() {
    tips.clear(0);
    auto add_topic = [this](uint32_t type) {
        for (int id = 1; id <= int(tip_queue.slots.size()); ++id)
            if (queued_type(id) == int16_t(type)) add_u16(tips, tip_queue.get(id)->tip);
    };
    if (topic != 0) add_topic(topics.id_at(topic));
    else
        for (int k = 1; k <= topics.count; ++k) add_topic(topics.id_at(k));
    tips_dirty = 0;
    tip = tips.count > 0 ? 1 : 0;
}

uint16_t TipsPanel::shown_tip() const { return tip ? uint16_t(tips.id_at(tip)) : 0; }

const char* TipsPanel::topic_name(int32_t place) const {
    return place == 0 ? t_basic.get_in_section("TIP", 3) : type_name(uint16_t(topics.id_at(place)));
}

void TipsPanel::process() {
    notice_new_tips();
    if (!is_open) return;
    previous_button.enabled = next_button.enabled = tips.count >= 2;
}

// Returns a topic place, not a screen row, or -1 for no hit. The current topic is left out and the
// rows below close up: with 3 topics and topic 1 chosen, places 0, 2 and 3 sit on rows 0, 1 and 2.
// Draw must skip the same place, or clicks would pick the wrong topic.
int32_t TipsPanel::row_under_mouse(bool pressed) const {
    int32_t row = 0;
    for (int32_t r = 0; r <= topics.count; ++r) {
        if (r == topic) continue;
        const int32_t top = y1 + list_y + row_height * row++;
        const int32_t left = x1 + header_x1, right = x1 + 369, bottom = top + row_height - 1;
        const bool hit = pressed
                             ? input.mouse_down_in(InputShape::make_rect(left, top, right, bottom), BUTTON_LEFT) != 0
                             : input.mouse_in(left, top, right, bottom);
        if (hit) return r;
    }
    return -1;
}

int32_t TipsPanel::draw() {
    if (!is_open) return 0;
    if (!background_texture) background_texture = texture_manager.load("TIPSIN", 1);
    if (!shared_texture) shared_texture = texture_manager.load("COMMONIS", 1);
    notice_new_tips();
    // This order matters: rebuilding the topics sets tips_dirty, so both lists agree within the
    // same draw.
    if (topics_dirty) rebuild_topics();
    if (tips_dirty) rebuild_tips();

    const int32_t x = x1, y = y1;
    const SpriteSet* set = &tipsin_sprites;
    auto stretch = [](int32_t at_x, int32_t at_y, const char* name, const SpriteSet* from, int32_t right) {
        draw_sprite(at_x, at_y, name, from, white, 0, 0, 0, -1, -1, -1, -1, 0, right, -1);
    };
    draw_sprite(x, y, "tipbgL", set, white);
    // The stretched middle ends at 361, one pixel before the right piece at 362. The other
    // three-part strips follow the same pattern.
    stretch(x + 175, y, "tipbgC", set, x + 361);
    draw_sprite(x + 362, y, "tipbgR", set, white);
    draw_sprite(x + 24, y + 35, "tipbg2L", set, white);
    stretch(x + 36, y + 35, "tipbg2C", set, x + 349);
    draw_sprite(x + 350, y + 35, "tipbg2R", set, white);
    draw_sprite(x + 24, y + 161, "28l", set, white);
    stretch(x + 42, y + 161, "28c", set, x + 149);
    draw_sprite(x + 150, y + 161, "28r", set, white);
    draw_sprite(x + 170, y + 5, "28lu", &commonis_sprites, white);
    stretch(x + 188, y + 5, "28cu", &commonis_sprites, x + 343);
    draw_sprite(x + 344, y + 5, "28ru", &commonis_sprites, white);
    help_text.hover_key(x + header_x1, y + header_y1, x + 368, y + 35, "TipDwn");
    close_button.draw();
    font_verdana_12_bold_italic.draw_text(x + 7, y + 8, t_basic.get_in_section("TIP", 1), white);

    char counter[96];
    // With no tips this reads 0 of 0.
    std::snprintf(counter, sizeof counter, "%s %d of %d", t_basic.get_in_section("TIP", 2), int(tip), int(tips.count));
    const TipInfo* shown = tips_res.get_tip(shown_tip());
    if (list_open) {
        close_list_button.draw();
        close_list_button.enabled = 1;
        open_list_button.enabled = 0;
    } else {
        open_list_button.draw();
        open_list_button.enabled = 1;
        close_list_button.enabled = 0;
    }
    if (shown)
        font_verdana_10_bold.draw_wrapped(x + 33, y + 46, x + 361, y + 143, shown->text, white, 0, 0, 1, 1, 2, 0, 1.0f,
                                          1.0f, 0, -1, 0);
    font_verdana_10_bold.draw_text(x + 57, y + 169, counter, white);
    previous_button.draw();
    next_button.draw();
    font_verdana_10.draw_text_centred(x + 190, y + 5, x + 327, y + 34, topic_name(topic), white);

    // With no topics the drop-down would have no rows, so it is shut again before drawing.
    if (list_open && topics.count == 0) list_open = 0;
    if (list_open) {
        const int32_t n = topics.count;
        // There are n + 1 places including 0, but the current one is left out, so the background
        // needs n rows plus a 7 pixel margin.
        draw_sprite(x + header_x1, y + list_y, "Com_bgU", &commonis_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0, x + 370,
                    y + list_y + row_height * n + 7);
        const int32_t hovered = row_under_mouse(false);
        int32_t row = 0;
        for (int32_t r = 0; r <= n; ++r) {
            if (r == topic) continue;
            const int32_t top = y + list_y + row_height * row++;
            if (r == hovered)
                draw_sprite(x + header_x1, top, "Com_bgO", &commonis_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0,
                            x + 369, top + row_height - 1);
            font_verdana_10.draw_text_centred(x + header_x1, top, x + 369, top + row_height - 1, topic_name(r), white);
        }
    }
    return 1;
}

// Returns 1 as soon as something is handled, so one call carries out at most one action. The order
// of the tests therefore decides which control wins where areas overlap.
int32_t TipsPanel::detect(int32_t) {
    auto clicked = [](Button& b) { return b.detect(0, 0, -1, 0, 0, 0) == Button::left_click; };
    if (clicked(close_button)) {
        if (is_open) close();
        return 1;
    }
    if (list_open) {
        const int32_t r = row_under_mouse(true);
        // Place 0 is a valid choice, all topics, so only a negative result means no row was hit.
        if (r >= 0) {
            topic = uint16_t(r);
            // Rebuilt at once, which also sets the tip back to the first; the old tip number
            // belonged to the previous topic's list.
            rebuild_tips();
            list_open = 0;
            return 1;
        }
        const int32_t bottom = y1 + list_y + row_height * topics.count - 1;
        // A press outside the rows shuts the list and is used up here, so the buttons tested below
        // do not see it in this call.
        if (input.mouse_down(BUTTON_LEFT) && !input.mouse_in(x1 + header_x1, y1 + list_y, x1 + 367, bottom)) {
            list_open = 0;
            return 1;
        }
    } else if (input.mouse_pressed_in(x1 + header_x1, y1 + header_y1, x1 + header_x2, y1 + header_y2, BUTTON_LEFT)) {
        list_open = 1;
        return 1;
    }
    if (clicked(open_list_button)) {
        list_open = 1;
        return 1;
    }
    if (clicked(close_list_button)) {
        list_open = 0;
        return 1;
    }
    if (clicked(previous_button)) {
        // Wraps around: with 5 tips, going back from 1 gives 5, and the next button goes from 5 to
        // 1. With none, the tip stays 0.
        if (tips.count > 0) tip = tip < 2 ? uint16_t(tips.count) : uint16_t(tip - 1);
        return 1;
    }
    if (clicked(next_button)) {
        if (tips.count > 0) tip = tip == tips.count ? 1 : uint16_t(tip + 1);
        return 1;
    }
    return 0;
}

// The outside entry points do nothing, or answer false, until the panel is initialised, because
// its lists are set up in on_init.
void open_tips_window() {
    if (tips_panel.initialised) tips_panel.open();
}

void reset_tips_window() {
    if (tips_panel.initialised) tips_panel.reset();
}

bool tips_window_has_tips() { return tips_panel.initialised && tips_panel.has_tips(); }
