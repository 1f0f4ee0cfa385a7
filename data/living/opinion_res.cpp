/*
 * Turns script text into kinds of complaint with graded levels, and keeps the complaints that
 * visitors currently hold. record_opinion asks a kind which level fits a visitor, then adds,
 * counts or replaces an entry in the global list. Links between entries, visitors and firms are
 * 16-bit ids, so an entry has to be taken out of the visitor's lists and the firm before its slot
 * is freed for reuse. Kinds must be loaded before anything is recorded, since without them no
 * level can be chosen. The list is saved slot by slot, which keeps the ids valid after loading.
 */
#include "data/living/opinion_res.h"

#include "data/game_side.h"
#include "data/park/item_res.h"
#include "data/people_side.h"
#include "data/script_input.h"
#include "engine/dyn_array.h"
#include "engine/files/file.h"
#include "engine/misc.h"
#include "engine/text/format_text.h"
#include "engine/text/text_encoding.h"
#include "engine/text/text_reader.h"
#include "platform/byte_stream.h"

#include <strings.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

OpinionRes opinion_res;
OpinionList opinion_list;

// Kinds 20 to 31 are the twelve FACILITY_NO names, numbered by their place in kind_names. Moving a
// name there would pair these item types with the wrong complaint.
const FacilityOpinion facility_opinions[13] = {{20, 110}, {21, 112}, {22, 107}, {23, 106}, {24, 94},
                                               {25, 114}, {26, 60},  {27, 59},  {28, 128}, {29, 116},
                                               {30, 58},  {31, 115}, {0, 0}};

namespace {

// The id is the position plus one: UNHAPPYA stands at index 7 and so has id 8, the value of
// opinion_unhappy_animal. Saved opinions store this number, so a change of order changes what
// existing saves mean.
const char* const kind_names[opinion_kind_count] = {"NOFOOD",
                                                    "NODRINK",
                                                    "FOOD_VARIETY",
                                                    "DRINK_VARIETY",
                                                    "GIFT_VARIETY",
                                                    "NO_SEAT",
                                                    "NORESTRM",
                                                    "UNHAPPYA",
                                                    "VARIETY",
                                                    "FEE",
                                                    "ZOO_CLEANNESS",
                                                    "NO_RUBBISH_BIN",
                                                    "TIME_WAIT_TRAIN",
                                                    "TIME_WAIT_BOAT",
                                                    "TIME_ON_TRAIN",
                                                    "TIME_ON_BOAT",
                                                    "EDUCATION_CENTER_NO_PROGRAM",
                                                    "LOW_EXP_POINT",
                                                    "VISITOR_PATH_NO_PATH",
                                                    "FACILITY_NO_FIRST_AID_STATION",
                                                    "FACILITY_NO_SECURITY_STATION",
                                                    "FACILITY_NO_LOST_AND_FOUND",
                                                    "FACILITY_NO_INFORMATION_CENTER",
                                                    "FACILITY_NO_BRIDGE",
                                                    "FACILITY_NO_TELEPHONE_BOOTH",
                                                    "FACILITY_NO_ATM",
                                                    "FACILITY_NO_DRINK_MACHINE",
                                                    "FACILITY_NO_EXHIBIT_SIGN",
                                                    "FACILITY_NO_ZOO_MAP",
                                                    "FACILITY_NO_SNACK_MACHINE",
                                                    "FACILITY_NO_STREET_LAMP",
                                                    "TOO_HUNGRY",
                                                    "TOO_THIRSTY",
                                                    "TOO_TIRED",
                                                    "TOO_WANTED_RESTROOM",
                                                    "BEING_ATTACKED",
                                                    "TOO_MANY_ANIMAL_CONTAINER"};

const char* const class_names[] = {"FOOD_QUALITY", "ENVIRON", "ANIMAL", "PRICE", "FACILITY"};

constexpr uint32_t line_max = 2345;

// Missing text or text without leading digits gives 0, and values outside the int range are
// clamped. Callers then narrow the result further to 8 or 16 bits.
long integer(const char* t) {
    long v = t ? std::strtol(t, nullptr, 10) : 0;
    return v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v;
}

// Position of the id in the list searched from its last entry, -1 when absent.
int find_last(const std::vector<uint16_t>& list, uint16_t id) {
    for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i)
        if (list[static_cast<size_t>(i)] == id) return i;
    return -1;
}

// Takes out one occurrence, the last, and tells whether there was one. Callers use the result to
// decide whether to try the other list or to go on with a move.
bool erase_id(std::vector<uint16_t>& list, uint16_t id) {
    int at = find_last(list, id);
    if (at < 0) return false;
    list.erase(list.begin() + at);
    return true;
}

} // namespace

// An unknown name gives 0, a value OpinionRes::kind refuses, so such a section can be loaded but
// not found.
int opinion_kind_id(const char* name) {
    for (int i = 0; i < opinion_kind_count; ++i)
        if (::strcasecmp(kind_names[i], name) == 0) return i + 1;
    return 0;
}

int opinion_class_id(const char* name) {
    for (int i = 0; i < 5; ++i)
        if (::strcasecmp(class_names[i], name) == 0) return i + 1;
    return 0;
}

// The keys depend on their order: STR opens a new level, and SERIOUS, CRITICISM and COND then fill
// the level opened last. CLASS and REQ_FREQ belong to the whole kind and may stand anywhere.
void OpinionKind::read_script(TextReader& reader) {
    char line[line_max + 1];
    for (;;) {
        char key[40];
        if (!read_script_key(reader, key, sizeof key)) return;
        auto is = [&](const char* k) { return ::strcasecmp(key, k) == 0; };
        // Taken afresh for each key, because STR may move the vector's storage and leave an older
        // pointer dangling.
        OpinionLevel* last = levels.empty() ? nullptr : &levels.back();

        if (is("CLASS")) {
            const char* name = reader.read_token(1);
            opinion_class = static_cast<uint8_t>(opinion_class_id(name ? name : ""));
        } else if (is("REQ_FREQ")) {
            required_frequency = static_cast<int16_t>(integer(reader.read_token(1)));
        } else if (is("STR")) {
            line[0] = 0;
            reader.read_line(line, line_max);
            levels.emplace_back();
            OpinionLevel& level = levels.back();
            // The field has 151 bytes: at most 150 characters are kept, and the last byte is left
            // for the terminating zero.
            size_t n = std::min<size_t>(std::strlen(line), 150);
            std::memcpy(level.text, line, n);
            level.text[n] = 0;
            dos_to_win_text(level.text, 150);
        } else if (is("SERIOUS")) {
            uint8_t v = static_cast<uint8_t>(integer(reader.read_token(1)));
            // The value is read even when no level is open yet, so that it isn't taken for the
            // next key; it is then dropped.
            if (last) last->seriousness = v;
        } else if (is("CRITICISM")) {
            uint8_t v = static_cast<uint8_t>(integer(reader.read_token(1)));
            if (last) last->criticism = v;
        } else if (is("COND")) {
            line[0] = 0;
            reader.read_line(line, line_max);
            if (last) last->condition = make_condition(ExpressionProvider::zoo, line);
        }
        // Anything else is not a key: reading goes on with the next token.
    }
}

// Walks the levels once and keeps the most serious one whose condition holds; on a tie the earlier
// level stays. With seriousness 1, 3, 2 and all conditions true, the second replaces the first,
// the third is skipped, and the result is 2.
int OpinionKind::evaluate(const void* visitor, const void* subject) const {
    int chosen = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        const OpinionLevel& level = levels[i];
        // Levels that couldn't win are passed over before their condition is evaluated.
        if (chosen && level.seriousness <= levels[static_cast<size_t>(chosen - 1)].seriousness) continue;
        if (level.condition && level.condition->evaluate_for_pair(visitor, subject) != 0)
            chosen = static_cast<int>(i) + 1;
    }
    return chosen;
}

void OpinionRes::load_kinds(const std::vector<std::pair<std::string, std::string>>& sections) {
    deinit();
    for (const auto& [name, text] : sections) {
        OpinionKind kind;
        kind.kind = static_cast<uint16_t>(opinion_kind_id(name.c_str()));
        TextReader reader;
        reader.open_buffer(text.data(), static_cast<uint32_t>(text.size()));
        kind.read_script(reader);
        reader.close();
        kinds.push_back(std::move(kind));
    }
    // The stable sort keeps sections of the same kind in pack order, and kind() returns the first
    // match, so the earlier of two duplicates is the one in use.
    std::stable_sort(kinds.begin(), kinds.end(),
                     [](const OpinionKind& a, const OpinionKind& b) { return a.kind < b.kind; });
    loaded = true;
}

void OpinionRes::init() {
    std::vector<std::pair<std::string, std::string>> sections = long_pack_sections("RESOURCE\\OPINION.RES");
    load_kinds(sections);
}

// Pointers handed out by kind() and get_level_info() end here. Recorded opinions survive, as they
// store kind and level numbers and look the level up on each call.
void OpinionRes::deinit() {
    kinds.clear();
    kinds.shrink_to_fit();
    loaded = false;
}

const OpinionKind* OpinionRes::kind(int k) const {
    if (k < 1) return nullptr;
    for (const OpinionKind& record : kinds)
        if (record.kind == k) return &record;
    return nullptr;
}

const OpinionLevel* Opinion::get_level_info() const {
    const OpinionKind* k = opinion_res.kind(kind);
    // The level number can come from a save, so it is checked against the levels now loaded; 0 and
    // numbers past the end give null.
    if (!k || level < 1 || level > k->levels.size()) return nullptr;
    return &k->levels[level - 1];
}

const char* Opinion::text() const {
    if (has_text) return formatted.c_str();
    const OpinionLevel* level_info = get_level_info();
    return level_info ? level_info->text : "";
}

// The field order and widths are the save format: 2+2+1+2+2+2+4+4+4 = 23 bytes, equal to
// record_size. read_record must take the same fields in the same order.
void Opinion::write_record(ByteWriter& out) const {
    out.u16(id);
    out.u16(kind);
    out.u8(level);
    out.u16(visitor);
    out.u16(firm);
    out.u16(count);
    out.u32(has_text ? 1 : 0);
    out.u32(clock1);
    out.u32(clock2);
}

bool Opinion::read_record(ByteReader& in) {
    id = in.u16();
    kind = in.u16();
    level = in.u8();
    visitor = in.u16();
    firm = in.u16();
    count = in.u16();
    has_text = in.u32() != 0;
    clock1 = in.u32();
    clock2 = in.u32();
    return in.ok();
}

// Ids start at 1, so id 3 is slots[2]; 0 and ids past the end give null, as does a freed slot.
Opinion* OpinionList::get(int id) const {
    return id >= 1 && id <= static_cast<int>(slots.size()) ? slots[static_cast<size_t>(id - 1)].get() : nullptr;
}

// Counts the filled slots. The size of the vector would be too high, since removed opinions leave
// empty slots behind.
int OpinionList::count() const {
    return static_cast<int>(std::count_if(slots.begin(), slots.end(), [](const auto& s) { return s != nullptr; }));
}

// Reuses the id freed last before growing the list. Ids are 16-bit with 0 meaning none, so at
// 65535 slots with no free id the result is null and the passed opinion is destroyed.
Opinion* OpinionList::add(std::unique_ptr<Opinion> opinion) {
    uint16_t id;
    if (!free_ids.empty()) {
        id = free_ids.back();
        free_ids.pop_back();
    } else {
        if (slots.size() >= 0xFFFF) return nullptr;
        slots.emplace_back();
        id = static_cast<uint16_t>(slots.size());
    }
    opinion->id = id;
    slots[id - 1u] = std::move(opinion);
    return slots[id - 1u].get();
}

// Visitors and firms are not told, so ids they still hold no longer lead to an opinion, and new
// ids start again from 1.
void OpinionList::clear() {
    slots.clear();
    free_ids.clear();
}

void OpinionList::remove(Opinion* opinion) {
    // The slot must hold this very object; otherwise the id has passed to another opinion, which
    // must not be removed in its place.
    if (!opinion || get(opinion->id) != opinion) return;
    // Copied first, because resetting the slot destroys the opinion that holds the id.
    uint16_t id = opinion->id;
    if (opinion->firm)
        if (OpinionFirm* firm = game_side().opinion_firm(opinion->firm)) firm->withdraw_opinion(id);
    if (opinion->visitor)
        if (OpinionVisitor* visitor = people_side().opinion_visitor(opinion->visitor))
            if (!erase_id(visitor->opinion_ids(0), id)) erase_id(visitor->opinion_ids(1), id);
    slots[id - 1u].reset();
    free_ids.push_back(id);
}

// Removes at most one opinion, the newest of that kind in the given list; older ones of the same
// kind stay. Ids whose slot is empty are skipped.
void OpinionList::remove_kind(int kind, OpinionVisitor& visitor, int list) {
    std::vector<uint16_t>& ids = visitor.opinion_ids(list);
    for (int i = static_cast<int>(ids.size()) - 1; i >= 0; --i) {
        Opinion* o = get(ids[static_cast<size_t>(i)]);
        if (o && o->kind == kind) {
            uint16_t id = o->id;
            ids.erase(ids.begin() + i);
            if (o->firm)
                if (OpinionFirm* firm = game_side().opinion_firm(o->firm)) firm->withdraw_opinion(id);
            slots[id - 1u].reset();
            free_ids.push_back(id);
            return;
        }
    }
}

// Returns the opinion that now stands for this feeling, or null when nothing applies. It searches
// the visitor's lists for the same kind, then counts that opinion up or makes a new one, moves it
// to list 1 once felt often enough, and last of all drops the one it replaced.
Opinion* OpinionList::record_opinion(int kind_id, OpinionVisitor& visitor, const OpinionSubject* subject) {
    if (game_side().scenario_level() == 1) return nullptr;
    const OpinionKind* kind = opinion_res.kind(kind_id);
    if (!kind) return nullptr;
    const void* subject_context = subject ? subject->expression_context() : nullptr;
    int level = kind->evaluate(visitor.expression_context(), subject_context);
    if (level == 0) return nullptr;
    const OpinionLevel& new_level = kind->levels[static_cast<size_t>(level - 1)];

    Opinion* opinion = nullptr;
    Opinion* replaced = nullptr;
    // List 0 is searched before list 1, newest id first, and the search stops at the first opinion
    // of this kind.
    for (int list = 0; list < 2 && !opinion && !replaced; ++list) {
        std::vector<uint16_t>& ids = visitor.opinion_ids(list);
        for (int i = static_cast<int>(ids.size()) - 1; i >= 0; --i) {
            Opinion* found = get(ids[static_cast<size_t>(i)]);
            if (!found || found->kind != kind_id) continue;
            const OpinionLevel* found_level = found->get_level_info();
            // An opinion at least as serious absorbs the new one: with 3 held and 2 felt, only the
            // count rises. A less serious one, or one whose level can't be found, is marked for
            // replacement.
            if (found_level && found_level->seriousness >= new_level.seriousness) {
                if (found->count < 0xFFFF) ++found->count;
                // An opinion in list 1 has already passed the threshold, so it must not be
                // reported to the firm again.
                if (list == 1) return found;
                opinion = found;
            } else {
                replaced = found;
            }
            break;
        }
    }

    if (!opinion) {
        auto created = std::make_unique<Opinion>();
        created->kind = static_cast<uint16_t>(kind_id);
        created->level = static_cast<uint8_t>(level);
        created->visitor = visitor.unit_id();
        created->clock1 = game_side().clock_date();
        created->clock2 = game_side().clock_time();
        if (kind_id == opinion_unhappy_animal) {
            // The level's text is the format; the animal's name only ever an argument.
            FormatArg name(subject ? subject->display_name() : "");
            created->formatted = format_text_va(new_level.text, &name, 1);
            // The finished text is fixed at this moment and is saved with the opinion, because the
            // level's text alone lacks the name.
            created->has_text = true;
        }
        // The new opinion carries on the old count: replacing one felt 3 times starts at 4. The
        // cap keeps the 16-bit count from wrapping to 0.
        created->count = replaced ? static_cast<uint16_t>(std::min(replaced->count + 1, 0xFFFF)) : 1;
        opinion = add(std::move(created));
        if (!opinion) return nullptr;
        visitor.opinion_ids(0).push_back(opinion->id);
    }

    // A required frequency of 1 or less moves a new opinion at once. The erase doubles as a test,
    // so the move happens when the id really was in list 0.
    if (opinion->count >= kind->required_frequency && erase_id(visitor.opinion_ids(0), opinion->id)) {
        visitor.opinion_ids(1).push_back(opinion->id);
        if (OpinionFirm* firm = visitor.firm()) {
            firm->report_opinion(opinion->id, new_level.criticism);
            // Remembering the firm lets a later removal withdraw the opinion there; it stays 0
            // when the visitor has none.
            opinion->firm = firm->firm_id();
        }
    }

    // The old opinion goes after the new one was added, so the two ids differ. Adding may move the
    // slot vector, but the opinions live on the heap and this pointer stays valid.
    if (replaced && replaced != opinion) {
        uint16_t id = replaced->id;
        if (!erase_id(visitor.opinion_ids(0), id)) erase_id(visitor.opinion_ids(1), id);
        if (replaced->firm) {
            OpinionFirm* firm = visitor.firm();
            // The visitor's present firm may differ from the one that was told, in which case the
            // stored id leads to the right one.
            if (!(firm && firm->firm_id() == replaced->firm)) firm = game_side().opinion_firm(replaced->firm);
            if (firm) firm->withdraw_opinion(id);
        }
        slots[id - 1u].reset();
        free_ids.push_back(id);
    }
    return opinion;
}

// Draws one entry of facility_opinions by weight and records its kind if the firm could have such
// an item at all. The closing entry competes with weight 20 and means that no complaint arises.
void OpinionList::record_facility_opinion(OpinionVisitor& visitor) {
    int weights[13];
    int total = 0;
    for (int i = 0; i < 13; ++i) {
        int type = facility_opinions[i].item_type;
        const ItemType* item_type = type ? item_res.get_item_type(type) : nullptr;
        weights[i] = type == 0 ? 20 : item_type ? static_cast<int8_t>(item_type->weight) : 0;
        total += weights[i];
    }
    // Item weights are read as signed bytes and could outweigh the closing entry's 20; the draw
    // needs a range of at least 1.
    if (total < 1) return;
    int draw = misc.random_range(1, total);
    int sum = 0;
    int entry = 12;
    for (int i = 0; i < 13; ++i) {
        sum += weights[i];
        // Running sums pick the entry: with weights 5, 0 and 20, a draw of 5 takes the first and 6
        // the third. A weight of 0 can't be picked.
        if (sum >= draw) {
            entry = i;
            break;
        }
    }
    const FacilityOpinion& chosen = facility_opinions[entry];
    if (chosen.kind == 0) return;

    DynArray items;
    items.init(sizeof(ItemInfo*), 20, 0);
    item_res.collect_item_infos(chosen.item_type, items);
    OpinionFirm* firm = visitor.firm();
    bool allowed = false;
    for (int i = items.count; i >= 1 && !allowed; --i) {
        // The array is counted from 1 and get returns the address of the stored pointer, hence the
        // extra dereference.
        const ItemInfo* item = *static_cast<ItemInfo* const*>(items.get(i));
        // One item that isn't forbidden is enough, and a visitor without a firm has no
        // restriction. If the type has no items, nothing is recorded.
        allowed = !firm || firm->research_progress(4, item->index) != -2;
    }
    items.free();
    if (allowed) record_opinion(chosen.kind, visitor, nullptr);
}

// Empty slots are written too, as a single byte 1, so each opinion comes back at the position its
// id stands for. The result is 0 as soon as a write fails.
int OpinionList::write(File& file) const {
    uint8_t count_bytes[2];
    ByteWriter(count_bytes, 2).u16(static_cast<uint16_t>(slots.size()));
    if (!file.write(count_bytes, 2)) return 0;
    for (const auto& o : slots) {
        const uint8_t empty = o ? 0 : 1;
        if (!file.write(&empty, 1)) return 0;
        if (!o) continue;
        ByteWriter w;
        o->write_record(w);
        if (!file.write(w.buffer().data(), static_cast<uint32_t>(w.position()))) return 0;
        if (!o->has_text) continue;
        const uint16_t n = static_cast<uint16_t>(std::min<size_t>(o->formatted.size(), 0xFFFF));
        uint8_t length[2];
        ByteWriter(length, 2).u16(n);
        if (!file.write(length, 2) || !file.write(o->formatted.data(), n)) return 0;
    }
    if (!file.write_u32(static_cast<uint32_t>(free_ids.size()))) return 0;
    if (free_ids.empty()) return 1;
    ByteWriter w;
    // Each free id takes 8 bytes, the id and a zero, which read steps over in the same way.
    for (uint16_t id : free_ids) {
        w.u32(id);
        w.u32(0);
    }
    return file.write(w.buffer().data(), static_cast<uint32_t>(w.position()));
}

// Refuses data that breaks the list's rules and leaves the list empty then, so a half-read list
// can't remain. Visitors and firms are not touched here.
int OpinionList::read(File& file) {
    clear();
    auto fail = [this] {
        clear();
        return 0;
    };
    auto left = [&file] { return file.size() > file.tell() ? file.size() - file.tell() : 0u; };
    uint8_t count_bytes[2];
    if (!file.read(count_bytes, 2)) return 0;
    const uint16_t n = ByteReader(count_bytes, 2).u16();
    // Stops an impossible count before any slot is made: 1000 slots need at least 3000 bytes to
    // follow.
    if (static_cast<uint32_t>(n) * 3 > left()) return 0;
    for (uint32_t k = 1; k <= n; ++k) {
        uint8_t empty = 0;
        if (!file.read(&empty, 1) || empty > 1) return fail();
        slots.emplace_back();
        if (empty) continue;
        uint8_t image[Opinion::record_size];
        if (!file.read(image, sizeof image)) return fail();
        ByteReader r(image, sizeof image);
        auto o = std::make_unique<Opinion>();
        // The stored id must equal the slot number, because get() finds opinions by position
        // alone.
        if (!o->read_record(r) || o->id != k) return fail();
        if (o->has_text) {
            uint8_t length[2];
            if (!file.read(length, 2)) return fail();
            const uint16_t chars = ByteReader(length, 2).u16();
            // Checked against the rest of the file before memory is set aside for the text.
            if (chars > left()) return fail();
            std::string text(chars, '\0');
            if (!file.read(text.data(), chars)) return fail();
            o->formatted = text.c_str();
        }
        slots.back() = std::move(o);
    }
    const uint32_t free_count = file.read_u32();
    if (free_count > n || static_cast<uint64_t>(free_count) * 8 > left()) return fail();
    if (free_count == 0) return 1;
    std::vector<uint8_t> bytes(static_cast<size_t>(free_count) * 8);
    if (!file.read(bytes.data(), static_cast<uint32_t>(bytes.size()))) return fail();
    ByteReader r(bytes.data(), bytes.size());
    std::vector<bool> named(slots.size() + 1, false);
    for (uint32_t i = 0; i < free_count; ++i) {
        const uint32_t id = r.u32();
        r.u32();
        // A free id must name an existing, empty slot, and just once; a repeated one would later
        // give the same slot to two opinions.
        if (id < 1 || id > slots.size() || slots[id - 1] || named[id]) return fail();
        named[id] = true;
        // The saved order is kept, so add hands out ids in the same order as before the save.
        free_ids.push_back(static_cast<uint16_t>(id));
    }
    return 1;
}
