/*
 * Parses order scripts into records that the rest of the program finds by name or index. Each
 * section becomes one order: OrderDef::read handles its own keys and passes each sub-order block
 * to read_sub_order, which passes carried items on to read_carry. All three take tokens from one
 * shared reader, so each must consume exactly its own block, closing brace included, before it
 * returns. Unknown words are skipped, and many keys leave the field as it was when the value isn't
 * recognised.
 */
#include "data/living/order_res.h"

#include "data/living/action_names.h"
#include "data/park/item_res.h"
#include "data/script_input.h"
#include "engine/misc.h"
#include "engine/text/text_reader.h"
#include "render3d/mesh/bone_name_res.h"

#include <strings.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

OrderRes order_res;

namespace {

bool is(const char* token, const char* word) { return token && ::strcasecmp(token, word) == 0; }

int32_t integer(const char* t) {
    long v = t ? std::strtol(t, nullptr, 10) : 0;
    return v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : static_cast<int32_t>(v);
}

// The rest of the current line (separators before it skipped, trailing blanks dropped); the reader moves
// to the next line. An empty rest stays empty (the next line is not taken).
std::string rest_of_line(TextReader& r) {
    // Used for values that may contain spaces, which a single token would cut: from ": Walk Slow
    // " it returns "Walk Slow".
    char* p = r.cursor;
    if (!p) return std::string();
    while (*p == ' ' || *p == '\t' || *p == ',' || *p == ':') ++p;
    char* e = p;
    while (*e != '\r' && *e != '\n' && *e != TextReader::end_mark) ++e;
    std::string s(p, e);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    r.cursor = e;
    r.next_line();
    return s;
}

// The next token, null at the end of the text or at an empty token.
const char* next(TextReader& r) {
    // Treating an empty token like the end is what lets the parsing loops stop on a null result.
    const char* t = r.read_token(1);
    return t && *t ? t : nullptr;
}

bool is_comment(const char* t) { return t[0] == '/' && t[1] == '/'; }

// Fills one carried item until its braces balance. Attach and detach sections write to the same
// record, so the later of the two decides the attach flag.
void read_carry(TextReader& r, CarryItemDef& c) {
    int depth = 0;
    while (const char* t = next(r)) {
        if (is_comment(t)) {
            r.next_line();
        } else if (std::strcmp(t, "{") == 0) {
            ++depth;
        } else if (std::strcmp(t, "}") == 0) {
            // Nested braces are counted: "{ { } }" takes the depth through 1, 2, 1 and 0, and
            // reading ends at the last one.
            if (--depth < 1) return;
        } else if (is(t, "[AttachInfo]")) {
            c.flags |= carry_attach;
        } else if (is(t, "[DetachInfo]")) {
            c.flags &= static_cast<uint8_t>(~carry_attach);
        } else if (is(t, "CarryType")) {
            static const struct {
                const char* name;
                uint8_t point;
            } points[] = {{"LEFTHAND", 1},    {"RIGHTHAND", 2}, {"MOUTH", 4},      {"LEFTFOOT", 8},
                          {"LEFTFINGER", 16}, {"BOX01", 32},    {"PANDAMOUTH", 16}};
            const char* v = next(r);
            for (const auto& p : points)
                if (is(v, p.name)) c.carry_point = p.point;
        } else if (is(t, "Time")) {
            const char* v = next(r);
            // The word "default" stands for 1000 here, while a missing or non-numeric value gives
            // 0.
            c.time = is(v, "default") ? 1000 : integer(v);
        } else if (is(t, "ItemType")) {
            std::string v = rest_of_line(r);
            if (!is(v.c_str(), "default")) c.item_type = item_res.find_item_type(v.c_str());
        } else if (is(t, "ItemName")) {
            std::string v = rest_of_line(r);
            if (!is(v.c_str(), "default")) c.item = item_res.find_item_info(v.c_str());
        } else if (is(t, "FadeIn")) {
            // Just the lowest bit of the number counts, moved to bit 1: a value of 1 sets the
            // flag, 0 or 2 clears it. FadeOut does the same with bit 2.
            c.flags = static_cast<uint8_t>((c.flags & ~carry_fade_in) | ((integer(next(r)) & 1) << 1));
        } else if (is(t, "FadeOut")) {
            c.flags = static_cast<uint8_t>((c.flags & ~carry_fade_out) | ((integer(next(r)) & 1) << 2));
        }
    }
}

// Reads up to the first closing brace at its own level; the braces of carried items are used up by
// read_carry.
void read_sub_order(TextReader& r, SubOrderDef& s) {
    while (const char* t = next(r)) {
        if (is_comment(t)) {
            r.next_line();
        } else if (std::strcmp(t, "{") == 0) {
            continue;
        } else if (std::strcmp(t, "}") == 0) {
            break;
        } else if (is(t, "SubOrderName")) {
            std::string v = rest_of_line(r);
            if (!v.empty() && !is(v.c_str(), "default")) copy_field(s.name, sizeof s.name, v.c_str());
        } else if (is(t, "ActionName")) {
            int16_t code = find_action_code(rest_of_line(r).c_str());
            // An unknown action name gives a negative code, which is stored as action 0.
            s.action = code < 0 ? 0 : code;
        } else if (is(t, "Looping")) {
            if (is(next(r), "false")) s.flags &= static_cast<uint8_t>(~sub_order_looping);
        } else if (is(t, "SnapType")) {
            s.flags |= sub_order_snap_given;
            const char* v = next(r);
            uint8_t target = is(v, "ITEM") ? sub_order_snap_item : is(v, "UNIT") ? sub_order_snap_unit : 0;
            // ITEM and UNIT exclude each other, so both bits are cleared before one is set; NONE
            // clears both. Another word leaves the target as it was.
            if (target || is(v, "NONE"))
                s.flags = static_cast<uint8_t>((s.flags & ~(sub_order_snap_item | sub_order_snap_unit)) | target);
            if (target) {
                static const char* const sources[] = {"ITEM_RECNO", "PARA1", "PARA2", "PARA3"};
                const char* w = r.read_token(0);
                for (uint8_t k = 0; k < 4; ++k)
                    if (is(w, sources[k])) {
                        r.read_token(1);
                        // The source's position goes into bits 4 and 5: PARA2 has k = 2 and stores
                        // 0x20, ITEM_RECNO stores 0.
                        s.flags = static_cast<uint8_t>((s.flags & ~0x30) | (k << 4));
                        break;
                    }
            }
        } else if (is(t, "PlayFrom")) {
            const char* v = next(r);
            s.play_from = is(v, "default") ? 0 : integer(v);
        } else if (is(t, "PlayTo")) {
            const char* v = next(r);
            s.play_to = is(v, "default") ? 0 : integer(v);
        } else if (is(t, "Process")) {
            static const char* const ends[] = {"AnimEnd", "PlayTimeEnd", "AnimAndPlayTimeEnd", "OrderPara1AsLoopCount",
                                               "Program"};
            const char* v = next(r);
            for (uint16_t k = 0; k < 5; ++k)
                if (is(v, ends[k])) s.end_condition = static_cast<uint16_t>(k + 1);
        } else if (is(t, "PE")) {
            // A sub-order has two effect slots; further lines are read and dropped.
            SubOrderEffect effect;
            if (const char* v = next(r)) copy_field(effect.script, sizeof effect.script, v);
            effect.number = static_cast<uint8_t>(integer(next(r)));
            if (const char* v = next(r)) copy_field(effect.bone_name, sizeof effect.bone_name, v);
            effect.bone = bone_name_res.find(effect.bone_name);
            if (s.effect_count < 2) s.effects[s.effect_count++] = effect;
        } else if (is(t, "[CarryItemInfo]")) {
            s.carried.emplace_back();
            // The reference into the vector stays valid, because read_carry doesn't add to it.
            read_carry(r, s.carried.back());
        } else if (is(t, "TurnTo")) {
            const char* v = next(r);
            // Directions go clockwise in steps of two, from 0 for north to 6 for west.
            if (is(v, "DIR_N")) s.turn = 0;
            else if (is(v, "DIR_E")) s.turn = 2;
            else if (is(v, "DIR_S")) s.turn = 4;
            else if (is(v, "DIR_W")) s.turn = 6;
        } else if (is(t, "ItemOrderName")) {
            if (const char* v = next(r)) copy_field(s.item_order_name, sizeof s.item_order_name, v);
        } else if (is(t, "HeadLook")) {
            const char* v = next(r);
            uint8_t look = is(v, "Enable")    ? sub_order_head_look_enable
                           : is(v, "Disable") ? sub_order_head_look_disable
                                              : 0;
            // Both head-look bits are cleared first, so enable and disable can't be set together
            // and the last line wins.
            if (look) s.flags = static_cast<uint8_t>((s.flags & ~0xC0) | look);
        }
    }
    // Done after the loop because the two keys may come in either order. It keeps the range from
    // running backwards: PlayFrom 500 with a default PlayTo of 0 ends as 500 to 500.
    s.play_to = std::max(s.play_to, s.play_from);
}

} // namespace

void OrderDef::read(const std::string& entry_name, const std::string& text) {
    // The order is named after its entry, without folder and without anything from the first dot
    // on: "A\WALK.X.Y" becomes "WALK".
    std::string base = entry_name.substr(entry_name.rfind('\\') == std::string::npos ? 0 : entry_name.rfind('\\') + 1);
    base = base.substr(0, base.find('.'));
    copy_field(name, sizeof name, base.c_str());

    TextReader r;
    r.open_buffer(text.data(), static_cast<uint32_t>(text.size()));
    bool started = false;
    while (const char* t = next(r)) {
        if (is_comment(t)) {
            r.next_line();
            continue;
        }
        if (!started) {
            // Everything before the [OrderInfo] heading is ignored, keys included.
            started = is(t, "[OrderInfo]");
            continue;
        }
        if (std::strcmp(t, "{") == 0) continue;
        // Sub-orders consume their own closing braces, so a brace seen here ends the order itself.
        if (std::strcmp(t, "}") == 0) break;
        if (is(t, "StandardServerOrderName")) {
            copy_field(server_order_name, sizeof server_order_name, rest_of_line(r).c_str());
        } else if (is(t, "IsMoving")) {
            if (is(next(r), "true")) flags |= order_is_moving;
        } else if (is(t, "CanInterrup")) {
            if (is(next(r), "false")) flags &= static_cast<uint8_t>(~order_can_interrupt);
        } else if (is(t, "AnimationSpeed")) {
            animation_speed = r.read_float();
        } else if (is(t, "CheckWidth")) {
            check_width = static_cast<uint16_t>(integer(next(r)));
        } else if (is(t, "CheckLength")) {
            check_length = static_cast<uint16_t>(integer(next(r)));
        } else if (is(t, "BoundLength")) {
            bound_length = r.read_float();
        } else if (is(t, "BoundWidth")) {
            bound_width = r.read_float();
        } else if (is(t, "BoundDepth")) {
            bound_depth = r.read_float();
        } else if (is(t, "ShouldAdvanceState")) {
            const char* v = next(r);
            if (v && (v[0] == 'Y' || v[0] == 'y')) flags |= order_should_advance_state;
            else if (v && (v[0] == 'N' || v[0] == 'n')) flags &= static_cast<uint8_t>(~order_should_advance_state);
        } else if (is(t, "[SubOrderInfo]")) {
            sub_orders.emplace_back();
            // The sub-order is filled in place; the vector must not grow while this reference is
            // in use.
            read_sub_order(r, sub_orders.back());
        }
    }
    r.close();
}

void OrderRes::init() {
    // Without the file, the orders already held stay as they are.
    if (!Misc::file_exists("RESOURCE\\ORDER.RES")) return;
    read_sections(long_pack_sections("RESOURCE\\ORDER.RES"));
}

void OrderRes::read_sections(const std::vector<std::pair<std::string, std::string>>& sections) {
    orders.clear();
    // The limit keeps i + 1 within the 16-bit index; sections beyond 65535 are left out.
    orders.resize(std::min<size_t>(sections.size(), 65535));
    for (size_t i = 0; i < orders.size(); ++i) {
        // Set to position plus one, so that 0 is free to mean no order in find_order.
        orders[i].index = static_cast<uint16_t>(i + 1);
        orders[i].read(sections[i].first, sections[i].second);
    }
}

void OrderRes::deinit() {
    orders.clear();
    orders.shrink_to_fit();
}

// Compares without regard to case, and the first of several orders with the same name wins.
uint16_t OrderRes::find_order(const char* name) const {
    if (!name) return 0;
    for (const OrderDef& o : orders)
        if (::strcasecmp(o.name, name) == 0) return o.index;
    return 0;
}
