/*
 * Runs the research popup on the shared popup_box. open_research_popup sizes the box, records the
 * manager and slot numbers in shown and hooks up the draw and answer functions; draw_box then
 * looks the slot up anew at each draw and closes the box once standing_research returns null.
 * research_popup_answer clears the firm's notice and, for goods, sets the researched flag through
 * shops_listing_goods. The same function, called without put_on_sale, finds the shop that
 * research_popup_body names. Slots, items, goods and notices are all numbered from 1.
 */
#include "ui/park/news/research_popup.h"

#include "data/park/goods_res.h"
#include "engine/sound/sound_man.h"
#include "engine/text/game_text.h"
#include "game/economy/firm.h"
#include "gx2d/font2d.h"
#include "gx2d/game_fonts.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "people/staff/manager.h"
#include "render3d/textures/texture_manager.h"
#include "ui/panel_skins.h"
#include "ui/popup_box.h"
#include "units/unit_array.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/shop.h"
#include "world/park/zoo_grid.h"
#include "world/park_view_side.h"

#include <cstring>

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
constexpr int32_t title_text = 10, topic_text = 25, animal_text = 35, shop_text = 49;
constexpr uint32_t goods_kind = 3;

// The research the open box shows; the box's user data points here while it does.
struct ShownResearch {
    uint16_t manager = 0;
    uint16_t slot = 0;
};
// One record is enough because there is one popup_box; its address also marks the box as showing
// research.
ShownResearch shown;

// Slot 1 is research_slots[0], so 0 is refused, as is a number past the end. The pointer leads
// into the manager's own list: use it at once and keep the two numbers instead.
const ResearchSlot* research_slot(uint16_t manager, uint16_t slot) {
    UStaff* s = as_UStaff(unit_array.get(manager));
    UManager* m = s ? s->as_UManager() : nullptr;
    if (!m || slot < 1 || slot > m->research_slots.size()) return nullptr;
    return &m->research_slots[slot - 1];
}

// The slot of the box's research while it still stands: the manager there, the slot finished.
const ResearchSlot* standing_research() {
    // The box is shared, so user data pointing elsewhere means it is showing something other than
    // research.
    if (popup_box.user_data != &shown) return nullptr;
    const ResearchSlot* s = research_slot(shown.manager, shown.slot);
    return s && s->progress >= 100.0f ? s : nullptr;
}

void stretched(int32_t x, int32_t y, const char* name, int32_t right) {
    draw_stretched(x, y, name, &reporese_sprites, right);
}

int32_t draw_box(bool with_animal) {
    const ResearchSlot* slot = standing_research();
    if (!slot) {
        popup_box.close();
        return 0;
    }
    // Both textures are held for the length of this draw; each load that succeeded is matched by a
    // release at the end.
    Texture* frame = texture_manager.load("REPORESE", 1);
    Texture* pictures = texture_manager.load("ResePrev", 1);
    const int32_t x = popup_box.x1, y = popup_box.y1;
    draw_sprite(x, y, "bg_descL", &reporese_sprites);
    // The middle pieces stop one pixel before their right cap: this one is given x + 358 and the
    // cap is drawn at x + 359.
    stretched(x + 28, y, "bg_descC", x + 358);
    draw_sprite(x + 359, y, "bg_descR", &reporese_sprites);
    draw_sprite(x + 23, y + 19, "infoboxL", &reporese_sprites);
    stretched(x + 33, y + 19, "infoboxC", x + 354);
    draw_sprite(x + 355, y + 19, "infoboxR", &reporese_sprites);
    draw_sprite(x + 32, y + 44, "resebox1", &reporese_sprites);
    // The sprite name is the first 8 characters of the topic's code name, or all of a shorter one.
    // The picture goes between resebox1 and resebox2, so the second lies over it.
    const std::string picture = slot->topic.get_code_name().substr(0, 8);
    draw_sprite(x + 32, y + 44, picture.c_str(), &reseprev_sprites);
    draw_sprite(x + 32, y + 44, "resebox2", &reporese_sprites);
    draw_sprite(x + 32, y + 39, "bgbar16", &reporese_sprites);
    draw_sprite(x + 20, y + 153, "bgbar17", &reporese_sprites);
    font_verdana_12_bold.draw_text_centred(x + 32, y + 25, x + 367, y + 35, t_resear.get(title_text), white);
    const std::string body = research_popup_body(shown.manager, shown.slot, with_animal);
    font_verdana_10.draw_wrapped(x + 106, y + 46, x + 343, y + 138, body.c_str(), white, 0, 0, 1, 1, 2, 0, 1.0f, 1.0f,
                                 0, -1, 0);
    popup_box.ok_button.move(x + 329, y + 157, -1, -1, 0);
    popup_box.ok_button.draw();
    if (frame) texture_manager.release(frame);
    if (pictures) texture_manager.release(pictures);
    return 1;
}

} // namespace

// Walks the whole item list even after the first hit, because with put_on_sale every listing shop
// has to be reached. Empty numbers, other zoos' items and items that are not shops are passed
// over.
Item* shops_listing_goods(uint16_t zoo_index, int16_t goods_type, bool put_on_sale) {
    Item* first = nullptr;
    for (int32_t id = 1; id <= item_array.slot_count(); ++id) {
        Item* it = item_array.item(uint32_t(id));
        Shop* shop = it && it->zoo_id == zoo_index ? it->as_shop() : nullptr;
        if (!shop) continue;
        for (int32_t k = 1; k <= shop->id_count(); ++k) {
            Goods* g = shop->goods(k);
            if (!g || g->goods_type != goods_type) continue;
            if (put_on_sale) g->researched = 1;
            if (!first) first = it;
        }
    }
    return first;
}

std::string research_popup_body(uint16_t manager, uint16_t slot_number, bool with_animal) {
    const ResearchSlot* slot = research_slot(manager, slot_number);
    if (!slot) return {};
    const std::string name = slot->topic.get_name();
    // A topic that brought an animal has its own sentence and never gets the shop sentence.
    if (with_animal) return t_resear.get(animal_text, name.c_str());
    std::string body = t_resear.get(topic_text, name.c_str());
    const GoodsInfo* goods = slot->topic.kind == goods_kind ? goods_res.get_goods(slot->topic.index) : nullptr;
    const Unit* u = unit_array.get(manager);
    if (goods && u) {
        if (const Item* shop = shops_listing_goods(u->zoo_index, goods->index, false)) {
            // The title is a fixed-size array, so strnlen keeps the copy inside it even when no
            // terminator is found.
            const std::string product(goods->title, strnlen(goods->title, sizeof goods->title));
            body += " ";
            body += t_resear.get(shop_text, product.c_str(), shop->display_name());
        }
    }
    return body;
}

int32_t draw_research_popup() { return draw_box(false); }
int32_t draw_research_popup_with_animal() { return draw_box(true); }

int32_t research_popup_answer(uint8_t answer) {
    if (answer == PopupBox::answer_none || answer == PopupBox::answer_inside || answer == PopupBox::answer_escape)
        return 0;
    // The notice is matched by its numbers alone, so it is taken off even when the slot no longer
    // stands; only the sale needs the slot. A null anywhere between unit and firm just skips the
    // notice.
    const ResearchSlot* slot = standing_research();
    const Unit* u = unit_array.get(shown.manager);
    const ZooGrid* zoo = u ? grid_of(u->zoo()) : nullptr;
    Firm* firm = zoo ? firm_array.get(zoo->firm_id) : nullptr;
    if (firm) {
        for (int i = 1; i <= firm->notice_count; ++i)
            if (firm->notices[i - 1].unit == shown.manager && firm->notices[i - 1].slot == shown.slot) {
                // The loop ends here, as the removal changes the list it is walking.
                firm->remove_research_notice(i);
                break;
            }
    }
    // A researched product goes on sale in every shop of the manager's zoo that lists it.
    if (slot && u && slot->topic.kind == goods_kind)
        if (const GoodsInfo* goods = goods_res.get_goods(slot->topic.index))
            shops_listing_goods(u->zoo_index, goods->index, true);
    return 1;
}

void open_research_popup(const ResearchBox& box) {
    popup_box.x1 = popup_box.home_x = popup_box.rest_x = int16_t(box.left);
    popup_box.y1 = popup_box.home_y = popup_box.rest_y = int16_t(box.top);
    popup_box.x2 = int16_t(box.right);
    popup_box.y2 = int16_t(box.bottom);
    // The edges are inclusive, hence the 1: left 100 and right 499 give a width of 400.
    popup_box.width = int16_t(box.right - box.left + 1);
    popup_box.height = int16_t(box.bottom - box.top + 1);
    popup_box.show_custom(box.news.kind == 0 ? draw_research_popup : draw_research_popup_with_animal,
                          uint8_t(box.buttons), box.style);
    shown.manager = box.news.researcher;
    shown.slot = box.news.entry;
    // shown and this pointer must both be set before the first draw, or standing_research returns
    // null and draw_box closes the box.
    popup_box.user_data = &shown;
    popup_box.answer_callback = research_popup_answer;
    sound_man.play(box.sound, nullptr);
}
