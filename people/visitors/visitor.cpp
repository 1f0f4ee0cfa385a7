/*
 * Sets up a park visitor, ties it to its group, its reserved cell and its lists, and turns it into
 * a save record and back. Set-up draws the person and its needs, then joins another visitor's
 * group record or starts a new one; leave() undoes those ties, and both release() and the
 * destructor go through it. The group record is shared by pointer, but its members are unit ids
 * looked up in the unit array when needed. Writing and reading must keep the same fields, order
 * and widths. Reading gives each visitor a private group copy, so the groups are joined up in a
 * second pass once all units exist.
 */
#include "people/visitors/visitor.h"

#include "data/game_side.h"
#include "data/living/model_human_res.h"
#include "data/living/name_table_res.h"
#include "data/living/species_res.h"
#include "data/park/item_res.h"
#include "engine/misc.h"
#include "people/visitors/visitor_game_side.h"
#include "platform/byte_stream.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "world/economy_side.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/nature/environment_system.h"
#include "world/park/zoo.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A prop slot mask: the right hand.
constexpr uint8_t prop_slot_hand = 2;

// Takes the 4-byte word a save keeps where a pointer stood; only zero or not zero matters, the
// value itself is dropped.
bool pointer_word(ByteReader& in) { return in.u32() != 0; }

// Writes 1 + 4 + 2 + 2 = 9 bytes, which must stay equal to SightTarget::record_size: read_record
// multiplies that size by the entry count to check that enough input is left.
void write_target(ByteWriter& out, const SightTarget& t) {
    out.u8(t.active);
    out.f32(t.interest);
    out.i16(t.x);
    out.i16(t.z);
}

SightTarget read_target(ByteReader& in) {
    SightTarget t;
    t.active = in.u8();
    t.interest = in.f32();
    t.x = in.i16();
    t.z = in.i16();
    return t;
}

// An id list in the file form of the game's lists, as a list of 2-byte ids with the grow step 20 that
// got its entries by adding them: the 29-byte header (room, grow step, current entry = the last added,
// count, element size, the reserved word -1 and byte 0, the storage word), then the ids.
constexpr uint32_t id_list_grow = 20;
// Seven 4-byte words and one byte: 7 x 4 + 1.
constexpr size_t id_list_header = 29;

void write_id_list(ByteWriter& out, const std::vector<uint16_t>& ids) {
    const uint32_t n = static_cast<uint32_t>(ids.size());
    // The room is the count rounded up to a multiple of 20 and at least 20: 0 and 20 ids give 20,
    // 21 ids give 40. read_id_list refuses a count above this room.
    out.u32(std::max(id_list_grow, (n + id_list_grow - 1) / id_list_grow * id_list_grow));
    out.u32(id_list_grow);
    out.u32(n);
    out.i32(static_cast<int32_t>(n));
    out.u32(2);
    out.i32(-1);
    out.u8(0);
    out.u32(0);
    for (uint16_t id : ids) out.u16(id);
}

// Fills ids from one stored list and returns false if the header is cut short, contradicts itself
// or promises more than the input holds. On those refusals ids keeps its old content, since it is
// resized only after the checks.
bool read_id_list(ByteReader& in, std::vector<uint16_t>& ids) {
    if (!in.need(id_list_header)) return false;
    const uint32_t capacity = in.u32();
    const uint32_t grow = in.u32();
    in.u32();
    const int32_t n = in.i32();
    const uint32_t element_size = in.u32();
    in.i32();
    in.u8();
    in.u32();
    // The product is taken in 64 bits so that a huge count cannot wrap round and pass. A count of
    // 3 needs a room of at least 3 and 6 more bytes of input.
    if (grow == 0 || element_size != 2 || n < 0 || static_cast<uint32_t>(n) > capacity ||
        static_cast<uint64_t>(n) * 2 > in.remaining())
        return false;
    ids.assign(static_cast<size_t>(n), 0);
    for (uint16_t& id : ids) id = in.u16();
    return in.ok();
}

// The subspecies a new visitor likes best: drawn by rarity among those it may know of (0: none).
uint16_t draw_favourite(const Zoo* zoo) {
    // Drawn once for the whole list: at 60 or below only subspecies the visitor may know of are
    // candidates, above 60 rarity alone decides. Without a zoo nothing counts as known, so a low
    // draw then ends in 0.
    const int d = misc.random_range(1, 100);
    struct Candidate {
        uint16_t subspecies;
        float weight;
    };
    std::vector<Candidate> list;
    float total = 0;
    for (int s = 1; s <= species_res.subspecies_count(); ++s) {
        const SubspeciesInfo* info = species_res.get_subspecies(s);
        if (!info || (info->flags & 1) || info->reserved()) continue;
        if (d <= 60) {
            // Known means that the research progress is anything but -2, or, failing that, that an
            // animal of the subspecies is in the zoo's list. The list is walked only when the
            // research test has not settled it.
            bool known = zoo && economy_side().research_progress(*zoo, 0, s) != -2.0f;
            if (!known && zoo) {
                const DynArray& animals = zoo->id_lists[list_animals];
                for (int32_t k = 1; k <= animals.count && !known; ++k) {
                    const Unit* a = unit_array.get(static_cast<int32_t>(animals.id_at(k)));
                    known = a && a->subspecies() == s;
                }
            }
            if (!known) continue;
        }
        list.push_back({static_cast<uint16_t>(s), static_cast<float>(info->rarity)});
        total += info->rarity;
    }
    if (list.empty()) return 0;
    const float r = misc.random_float(0.0f, total);
    float s = total;
    // Weighted pick, walking down from the total. With weights 5, 3 and 2 and r = 4, s drops to 5,
    // which is above r, then to 2, so the second is taken. The first owns the range from 5 to 10,
    // the second 2 to 5, the third 0 to 2.
    for (const Candidate& c : list) {
        s -= c.weight;
        if (s <= r) return c.subspecies;
    }
    // Reached only if rounding in the subtractions leaves s slightly above a very small r; the
    // visitor then has no favourite.
    return 0;
}

} // namespace

uint16_t VisitorOpinions::unit_id() const { return static_cast<uint16_t>(visitor.id); }

std::vector<uint16_t>& VisitorOpinions::opinion_ids(int list) {
    return list == 1 ? visitor.complaints : visitor.opinions;
}

// Null when the visitor has no zoo or the zoo's firm id is 0, so callers must be ready for no
// firm.
OpinionFirm* VisitorOpinions::firm() {
    const Zoo* zoo = visitor.zoo();
    return zoo && zoo->firm_id ? game_side().opinion_firm(zoo->firm_id) : nullptr;
}

// The cast to Unit comes before the step to a void pointer, because a base part may lie at another
// address than the whole object. Whoever receives the pointer must cast it back to const Unit and
// not to UVisitor.
const void* VisitorOpinions::expression_context() const { return static_cast<const Unit*>(&visitor); }

// -1 means that no cell is reserved. The fields' default of 0 is a real cell, and leave() would
// clear the mark of cell (0, 0) for a visitor that never reserved it.
UVisitor::UVisitor() : UHuman(UnitClass::visitor) { reserved_cell_x = reserved_cell_z = -1; }

// Harmless after release(): by then the group is empty, the lists are cleared and the cell is -1,
// so a second pass finds nothing to undo.
UVisitor::~UVisitor() { leave(); }

// A null unit or one that is no visitor becomes a null join_visitor, and the newcomer then starts
// its own group. The leading :: is needed because the member function as_UVisitor hides the free
// one.
void UVisitor::init_visitor(uint16_t zoo_id, int cx, int cz, int sex, const HumanAppearance* look, Unit* join) {
    init(zoo_id, cx, cz, sex, look, ::as_UVisitor(join));
}

// The order matters: the base set-up comes before zoo() is asked, the appearance before the age,
// the rating before the desires, and the wish to shop before the donation base.
void UVisitor::init(uint16_t zoo_id, int cx, int cz, int sex, const HumanAppearance* look, UVisitor* join_visitor) {
    if (sex == 0) sex = misc.random(2) != 0 ? 'M' : 'F';
    UHuman::init(zoo_id, cx, cz, 1, sex, look);
    const Zoo* z0 = zoo();
    // Without a zoo the rating is 0, which also makes the wish to stay, the wish to shop and the
    // donation figures 0.
    const float rating = z0 ? economy_side().firm_rating(*z0) : 0.0f;

    // With no earlier cell on record, reserve_cell sets the new mark and clears none.
    reserved_cell_x = reserved_cell_z = -1;
    reserve_cell(cx, cz);

    const HumanModelInfo* model = look && look->model ? model_human_res.get(look->model) : nullptr;
    if (model) {
        age_group = model->kind;
    } else {
        // A draw of 1 gives a child, 2 a senior, and 3 or 4 an adult.
        const int k = misc.random_range(1, 4);
        age_group = k == 1 ? 'K' : k == 2 ? 'S' : 'A';
    }
    choose_appearance(age_group);
    // The age range belongs to the model that choose_appearance has just settled, so this cannot
    // move above that call. Without a model the age is left as it was.
    if (const HumanModelInfo* m = appearance.model ? model_human_res.get(appearance.model) : nullptr)
        age = static_cast<uint16_t>(misc.random_range(m->value1, m->value2));

    // Countries are numbered from 1, hence the added 1. The max keeps a negative count from
    // turning into a huge unsigned bound.
    country = static_cast<uint16_t>(misc.random(static_cast<uint32_t>(std::max(country_res.count, 0))) + 1);
    std::vector<uint16_t> firsts, lasts;
    // A row with a first name is a candidate only for its own gender; a row without one is a
    // surname row and serves both. What is kept are row numbers, with 0 when the country has no
    // fitting row.
    for (int r = 1; r <= unit_name_res.count; ++r) {
        const PersonName* n = unit_name_res.get(r);
        if (!n || n->country != country) continue;
        if (n->first_name) {
            if (n->gender == static_cast<uint8_t>(gender)) firsts.push_back(static_cast<uint16_t>(r));
        } else {
            lasts.push_back(static_cast<uint16_t>(r));
        }
    }
    auto pick = [](const std::vector<uint16_t>& rows) -> uint16_t {
        return rows.empty() ? 0 : rows[misc.random(static_cast<uint32_t>(rows.size()))];
    };
    first_name = pick(firsts);
    last_name = pick(lasts);

    favourite_subspecies = draw_favourite(z0);
    heading.set_octant(misc.random_range(0, 7));

    const float area = z0 ? static_cast<float>(z0->width) * static_cast<float>(z0->depth) : 0.0f;
    // The upper bound of the draw grows with the park's area but is never based on less than 1,
    // and a zero divisor counts as 1. For example, an area of 10000, a divisor of 5000 and an
    // exponent of 0.5 give p = 1.41, so a rating of 60 yields a wish to stay between 60 and about
    // 85, capped at 100.
    const float p =
        std::pow(std::max(1.0f, uvisitor_ivisdsza != 0 ? area / uvisitor_ivisdsza : 1.0f), uvisitor_ivisdsmp);
    visiting_desire = std::min(100.0f, rating * misc.random_float(1.0f, p));
    hungry_level = misc.random_float(uvisitor_hl_ranmi, uvisitor_hl_ranma);
    thirsty_level = misc.random_float(uvisitor_tl_ranmi, uvisitor_tl_ranma);
    natural_call_level = misc.random_float(uvisitor_nc_ranmi, uvisitor_nc_ranma);
    tired_level = misc.random_float(uvisitor_ti_ranmi, uvisitor_ti_ranma);
    shopping_desire = Misc::clamp_float(misc.random_float(uvisitor_sd_ranmi, uvisitor_sd_ranma) * rating, 0, 100);
    init_visiting_desire = visiting_desire;
    ten_minute_tick_time = game_side().minute_of_day();

    // The newcomer takes the next free slot: with three members it goes into slot 3 and the count
    // becomes 4, the limit. Only a visitor that starts its own group is given the entry task here.
    if (join_visitor && join_visitor->group && join_visitor->group->count < VisitorGroup::max_members) {
        group = join_visitor->group;
        group->members[group->count++] = id;
    } else {
        start_own_group();
        set_task(task_enter_zoo, 0);
    }

    if (rain_in_park()) {
        // An umbrella kind already on record is used again, otherwise one is drawn; when no kind
        // is found the visitor goes without.
        const ItemInfo* info =
            umbrella_item ? item_res.get_item_info(umbrella_item) : item_res.random_item_info(item_type_umbrella);
        if (info) {
            umbrella_item = info->index;
            attach_prop(info->index, prop_slot_hand, 1);
        }
    }

    food_left = 0;
    food_type = 0xFFFF;
    drink_left = 0;
    drink_type = 0xFFFF;
    has_swimwear = static_cast<uint8_t>(misc.random_range(0, 1));
    has_scuba_gear = in_swimwear = ride_finished = ride_queued = 0;
    change_into_swimwear = change_out_of_swimwear = on_ride_platform = has_balloon = seated = 0;
    balloon_item_type = 0;
    show_seat = seat_x = seat_z = seat_y = 0;
    donation_desire = uvisitor_dh_init != 0 ? rating / uvisitor_dh_init : 0.0f;
    donation_bonus = 0;
    // Uses shopping_desire as already scaled and clamped above, so it must stay below that step.
    donation_base = (z0 ? visitor_game_side().variety_rating(*z0) : 0.0f) * shopping_desire * uvisitor_da_init;
}

bool UVisitor::rain_in_park() const {
    const Zoo* z0 = zoo();
    return z0 && z0->environment && z0->environment->slots[EnvironmentSystem::rain].falling();
}

// Makes a new record instead of editing the present one, which other members may still share.
void UVisitor::start_own_group() {
    group = std::make_shared<VisitorGroup>();
    group->members[0] = id;
    group->count = 1;
}

// Gives up what ties the visitor to others: group, opinions and cell mark, and empties its lists.
// It can be called repeatedly, as each part leaves a state that the next call skips.
void UVisitor::leave() {
    if (group) {
        // The local pointer keeps the record alive while the loop makes the members drop their
        // shares. The move leaves the field null, so the visitor is out of the group from here on.
        std::shared_ptr<VisitorGroup> g = std::move(group);
        if (g->members[0] == id) {
            Zoo* z0 = zoo();
            // When the leader goes the group breaks up: each other member still found becomes the
            // leader of a group of one, and the zoo's visitor_count rises by one for each.
            for (int k = 1; k < g->count && k < VisitorGroup::max_members; ++k) {
                UVisitor* member = ::as_UVisitor(unit_array.get(g->members[k]));
                if (!member || member == this) continue;
                member->start_own_group();
                if (z0) ++z0->visitor_count;
            }
        } else {
            for (int k = 1; k < g->count && k < VisitorGroup::max_members; ++k) {
                if (g->members[k] != id) continue;
                // The last member fills the gap, so slots stay packed and the leader stays in slot
                // 0. From {7, 8, 9, 10}, 8 leaving gives {7, 10, 9, 0} with count 3.
                g->members[k] = g->members[g->count - 1];
                g->members[g->count - 1] = 0;
                --g->count;
                break;
            }
        }
    }
    for (std::vector<uint16_t>* list : {&opinions, &complaints}) {
        // The opinions stay in the store and only lose their link to this visitor; ids no longer
        // found there are passed over.
        for (uint16_t opinion_id : *list)
            if (Opinion* o = opinion_list.get(opinion_id)) o->visitor = 0;
        list->clear();
        list->shrink_to_fit();
    }
    seen_subspecies.clear();
    seen_subspecies.shrink_to_fit();
    activity_log.clear();
    activity_log.shrink_to_fit();
    activity_log_blocks = 0;
    sightings.clear();
    sightings.shrink_to_fit();
    sighting_blocks = 0;
    if (reserved_cell_x >= 0) {
        // The mark must go before the coordinates are reset, because set_destination_mark finds
        // the cell through them.
        set_destination_mark(false);
        reserved_cell_x = reserved_cell_z = -1;
    }
}

// leave() still reads the visitor's id and zoo, so it comes before the base class's own deinit.
void UVisitor::release() {
    leave();
    UHuman::deinit();
}

void UVisitor::deinit() { release(); }

// Looks the leader up by id on each call, so no pointer to it can go stale. A leader gets itself;
// null comes back without a group or when the id no longer names a visitor.
UVisitor* UVisitor::get_group_leader() const {
    return group ? ::as_UVisitor(unit_array.get(group->members[0])) : nullptr;
}

// Works on whatever cell reserved_cell_x and reserved_cell_z name at the moment, so callers clear
// the mark before changing them and set it after. Without a zoo or a cell there it does nothing.
void UVisitor::set_destination_mark(bool on) {
    Zoo* z0 = zoo();
    if (ZooCell* c = z0 ? z0->cell(reserved_cell_x, reserved_cell_z) : nullptr) c->set_flag(cell_visitor_reserved, on);
}

void UVisitor::reserve_cell(int cx, int cz) {
    if (reserved_cell_x >= 0) set_destination_mark(false);
    reserved_cell_x = static_cast<int16_t>(cx);
    reserved_cell_z = static_cast<int16_t>(cz);
    set_destination_mark(true);
}

void UVisitor::set_cell(int cx, int cz) {
    // Only a real change of cell updates the previous one: going from (4, 5) to (5, 5) records (4,
    // 5), and setting (5, 5) again keeps it. It has to be read before the base call takes the new
    // cell.
    if (cx != cell_x || cz != cell_z) {
        prev_cell_x = cell_x;
        prev_cell_z = cell_z;
    }
    UHuman::set_cell(cx, cz);
}

void UVisitor::update_height() {
    // On a ride platform or a seat the present height is kept; the base class would work it out
    // anew.
    if (on_ride_platform || seated) return;
    UHuman::update_height();
}

bool UVisitor::has_seen_subspecies(uint16_t subspecies) const {
    return std::find(seen_subspecies.rbegin(), seen_subspecies.rend(), subspecies) != seen_subspecies.rend();
}

void UVisitor::add_log_record(uint32_t task_id, uint16_t item, const char* text, int32_t extra, float value) {
    // The reference points into the vector and is good only until the next record is added.
    // task_start_time is not set here and stays 0.
    ActivityLogRecord& r = new_log_record();
    r.task = task_id;
    r.item = item;
    copy_log_name(r, text);
    r.extra = extra;
    r.value = value;
}

void UVisitor::add_sighting(uint32_t task_id, int16_t subspecies, int16_t item_info, int32_t count) {
    Sighting& s = new_sighting();
    s.task = task_id;
    s.subspecies = subspecies;
    s.item_info = item_info;
    s.count = count;
}

ActivityLogRecord& UVisitor::new_log_record() {
    // Counts room in blocks of 100 as the save states it: the 101st record raises one block to
    // two. The vector manages the real memory, but read_record refuses a count larger than its
    // blocks allow, so both must grow together.
    if (activity_log.size() + 1 > static_cast<size_t>(activity_log_blocks) * records_per_block) ++activity_log_blocks;
    activity_log.emplace_back();
    return activity_log.back();
}

Sighting& UVisitor::new_sighting() {
    // The same block rule as for the activity log.
    if (sightings.size() + 1 > static_cast<size_t>(sighting_blocks) * records_per_block) ++sighting_blocks;
    sightings.emplace_back();
    return sightings.back();
}

void UVisitor::copy_log_name(ActivityLogRecord& r, const char* text) {
    // All 33 bytes go into the save, so the unused tail is zeroed first. At most 32 bytes are
    // copied, which keeps the last one as terminator; a null text gives an empty name.
    std::memset(r.name, 0, sizeof r.name);
    if (text) std::memcpy(r.name, text, strnlen(text, ActivityLogRecord::name_size - 1));
}

// Props: an item of the record made for the visitor to carry, kept in the unit's prop list.

int UVisitor::find_prop(bool (*wanted)(int item_type)) const {
    for (int k = 0; k < prop_count && k < max_props; ++k) {
        // Props whose item or item record cannot be found are skipped but still count in the
        // position returned.
        const Item* it = item_array.item(props[k].item);
        const ItemInfo* info = it ? it->info() : nullptr;
        if (info && wanted(info->item_type)) return k + 1;
    }
    return 0;
}

// The save record.

void UVisitor::write_record(ByteWriter& out) const {
    // The human block comes first, then 264 bytes of fixed fields, then the parts of varying
    // length. Any change of order or width here needs the same change in read_record and in
    // block_size.
    UHuman::write_record(out);
    out.u16(age);
    out.u8(static_cast<uint8_t>(age_group));
    out.u32(group ? 1 : 0);
    out.f32(exp_point);
    out.u16(favourite_subspecies);
    out.f32(tour_guide_bonus);
    out.u8(in_park);
    for (float v : {admission_paid, visiting_desire, hungry_level, thirsty_level, natural_call_level, tired_level,
                    shopping_desire, init_visiting_desire, money_spent, minute_tick_time, ten_minute_tick_time})
        out.f32(v);
    out.i16(prev_cell_x);
    out.i16(prev_cell_z);
    out.i32(shown_complaint_count);
    out.f32(shown_exp_point);
    out.i16(reserved_cell_x);
    out.i16(reserved_cell_z);
    out.u8(visitor_flags);
    out.f32(litter_time);
    out.i32(food_left);
    out.u32(last_bite_time);
    out.u16(food_type);
    out.i32(drink_left);
    out.u32(last_sip_time);
    out.u16(drink_type);
    for (uint8_t v : {ride_finished, ride_queued, has_swimwear, has_scuba_gear, in_swimwear, change_into_swimwear,
                      change_out_of_swimwear})
        out.u8(v);
    out.i16(use_point_x);
    out.i16(use_point_y);
    out.i8(use_point_dir);
    out.i16(inside_point_x);
    out.i16(inside_point_y);
    out.u8(on_ride_platform);
    out.u8(has_balloon);
    out.u16(balloon_item_type);
    out.u8(seated);
    out.f32(seated_since);
    for (int16_t v : {show_seat, seat_x, seat_z, seat_y}) out.i16(v);
    out.f32(donation_base);
    out.f32(donation_bonus);
    out.f32(donation_desire);
    write_target(out, sight_target);
    // All five slots are written, used or not, to keep the fixed block at one size; their entries
    // follow near the end of the record.
    for (const SightBucket& b : sight_buckets) {
        out.u32(b.present ? 1 : 0);
        out.i32(b.capacity);
        out.i32(b.count);
    }
    out.i32(sight_bucket_count);
    out.i16(road_tile_scan);
    out.i32(attraction_item);
    out.i32(attraction_animal);
    out.u16(view_road_tile);
    out.u16(view_cage);
    out.u16(view_tank);
    out.u8(view_desire_spent);
    out.u32(activity_log_blocks > 0 ? 1 : 0);
    out.i16(activity_log_count());
    out.i16(activity_log_blocks);
    out.u32(sighting_blocks > 0 ? 1 : 0);
    out.i16(sighting_count());
    out.i16(sighting_blocks);
    out.f32(edu_start_time);
    out.f32(show_start_time);
    out.u16(umbrella_item);

    write_id_list(out, seen_subspecies);
    write_id_list(out, complaints);
    write_id_list(out, opinions);
    if (activity_log_blocks > 0)
        for (const ActivityLogRecord& r : activity_log) {
            out.u32(r.task);
            out.f32(r.task_start_time);
            out.f32(r.value);
            out.u16(r.item);
            out.bytes(r.name, sizeof r.name);
            out.i32(r.extra);
        }
    if (sighting_blocks > 0)
        for (const Sighting& s : sightings) {
            out.u32(s.task);
            out.i16(s.subspecies);
            out.i16(s.item_info);
            out.i32(s.count);
        }
    // A visitor without a group writes an empty one, so these 4 x 2 + 1 = 9 bytes are always
    // there.
    const VisitorGroup none;
    const VisitorGroup& g = group ? *group : none;
    for (int16_t m : g.members) out.i16(m);
    out.i8(g.count);
    // Only buckets in use and with storage write entries, and the count decides how many, so count
    // must never exceed the size of entries.
    for (int k = 0; k < sight_bucket_count && k < max_buckets; ++k)
        if (sight_buckets[k].present)
            for (int32_t e = 0; e < sight_buckets[k].count; ++e) write_target(out, sight_buckets[k].entries[e]);
    const char* own = name();
    const size_t len = own ? std::strlen(own) : 0;
    out.u16(static_cast<uint16_t>(len));
    out.bytes(own, len);
}

bool UVisitor::read_record(ByteReader& in) {
    // One check covers the whole fixed part, from the age to umbrella_item. The parts after it
    // vary in length and are each checked on their own.
    if (!UHuman::read_record(in) || !in.need(block_size)) return false;
    // A refused record leaves the visitor half read: the loader drops it.
    UVisitor& v = *this;
    v.age = in.u16();
    v.age_group = static_cast<char>(in.u8());
    // Whether a group was stored is ignored, since a group record always follows and a new one is
    // made from it.
    pointer_word(in);
    v.exp_point = in.f32();
    v.favourite_subspecies = in.u16();
    v.tour_guide_bonus = in.f32();
    v.in_park = in.u8();
    for (float* f : {&v.admission_paid, &v.visiting_desire, &v.hungry_level, &v.thirsty_level, &v.natural_call_level,
                     &v.tired_level, &v.shopping_desire, &v.init_visiting_desire, &v.money_spent, &v.minute_tick_time,
                     &v.ten_minute_tick_time})
        *f = in.f32();
    v.prev_cell_x = in.i16();
    v.prev_cell_z = in.i16();
    v.shown_complaint_count = in.i32();
    v.shown_exp_point = in.f32();
    v.reserved_cell_x = in.i16();
    v.reserved_cell_z = in.i16();
    v.visitor_flags = in.u8();
    v.litter_time = in.f32();
    v.food_left = in.i32();
    v.last_bite_time = in.u32();
    v.food_type = in.u16();
    v.drink_left = in.i32();
    v.last_sip_time = in.u32();
    v.drink_type = in.u16();
    for (uint8_t* b : {&v.ride_finished, &v.ride_queued, &v.has_swimwear, &v.has_scuba_gear, &v.in_swimwear,
                       &v.change_into_swimwear, &v.change_out_of_swimwear})
        *b = in.u8();
    v.use_point_x = in.i16();
    v.use_point_y = in.i16();
    v.use_point_dir = in.i8();
    v.inside_point_x = in.i16();
    v.inside_point_y = in.i16();
    v.on_ride_platform = in.u8();
    v.has_balloon = in.u8();
    v.balloon_item_type = in.u16();
    v.seated = in.u8();
    v.seated_since = in.f32();
    for (int16_t* s : {&v.show_seat, &v.seat_x, &v.seat_z, &v.seat_y}) *s = in.i16();
    v.donation_base = in.f32();
    v.donation_bonus = in.f32();
    v.donation_desire = in.f32();
    v.sight_target = read_target(in);
    for (SightBucket& b : v.sight_buckets) {
        b.present = pointer_word(in);
        b.capacity = in.i32();
        b.count = in.i32();
    }
    v.sight_bucket_count = in.i32();
    v.road_tile_scan = in.i16();
    v.attraction_item = in.i32();
    v.attraction_animal = in.i32();
    v.view_road_tile = in.u16();
    v.view_cage = in.u16();
    v.view_tank = in.u16();
    v.view_desire_spent = in.u8();
    const bool has_log = pointer_word(in);
    const int16_t log_count = in.i16();
    const int16_t log_blocks = in.i16();
    const bool has_sightings = pointer_word(in);
    const int16_t seen_count = in.i16();
    const int16_t seen_blocks = in.i16();
    v.edu_start_time = in.f32();
    v.show_start_time = in.f32();
    v.umbrella_item = in.u16();
    if (!in.ok()) return false;
    // Emptied first, so that a record flagged as having no log or sightings leaves none behind
    // from earlier use.
    activity_log.clear();
    activity_log_blocks = 0;
    sightings.clear();
    sighting_blocks = 0;

    // Counts against their room before anything is made.
    auto fits = [](int16_t count, int16_t blocks) {
        // With one block a count of 100 passes and 101 is refused. Counts are tested only where
        // the storage flag is set; otherwise they are not used.
        return count >= 0 && blocks >= 0 && count <= static_cast<int32_t>(blocks) * records_per_block;
    };
    if (has_log && !fits(log_count, log_blocks)) return false;
    if (has_sightings && !fits(seen_count, seen_blocks)) return false;
    if (v.sight_bucket_count < 0 || v.sight_bucket_count > max_buckets) return false;
    // Storage flagged absent holds nothing; a bucket in use holds at least the entry that made it.
    for (int k = 0; k < bucket_slots; ++k) {
        const SightBucket& b = v.sight_buckets[k];
        // The upper bound on the capacity also bounds the count, and with it the later resize of
        // the entries.
        if (b.capacity < 0 || b.capacity > max_bucket_entries || b.count < 0 || b.count > b.capacity) return false;
        if (!b.present && b.count > 0) return false;
        if (k < v.sight_bucket_count && (!b.present || b.count < 1)) return false;
    }

    if (!read_id_list(in, v.seen_subspecies) || !read_id_list(in, v.complaints) || !read_id_list(in, v.opinions))
        return false;
    if (has_log) {
        // Compared with the bytes left before resizing, so a false count cannot cause a large
        // allocation.
        if (static_cast<size_t>(log_count) * ActivityLogRecord::record_size > in.remaining()) return false;
        v.activity_log_blocks = log_blocks;
        v.activity_log.resize(static_cast<size_t>(log_count));
        for (ActivityLogRecord& r : v.activity_log) {
            r.task = in.u32();
            r.task_start_time = in.f32();
            r.value = in.f32();
            r.item = in.u16();
            in.bytes(r.name, sizeof r.name);
            // Ends the name even if the stored bytes hold no terminator.
            r.name[sizeof r.name - 1] = 0;
            r.extra = in.i32();
        }
    }
    if (has_sightings) {
        if (static_cast<size_t>(seen_count) * Sighting::record_size > in.remaining()) return false;
        v.sighting_blocks = seen_blocks;
        v.sightings.resize(static_cast<size_t>(seen_count));
        for (Sighting& s : v.sightings) {
            s.task = in.u32();
            s.subspecies = in.i16();
            s.item_info = in.i16();
            s.count = in.i32();
        }
    }
    if (!in.need(VisitorGroup::record_size)) return false;
    VisitorGroup g;
    for (int16_t& m : g.members) m = in.i16();
    g.count = in.i8();
    // Keeps later loops over the members inside the four slots. The ids themselves are not tested
    // until share_loaded_group looks them up.
    if (g.count < 0 || g.count > VisitorGroup::max_members) return false;
    for (int k = 0; k < v.sight_bucket_count; ++k) {
        SightBucket& b = v.sight_buckets[k];
        if (!b.present) continue;
        if (static_cast<size_t>(b.count) * SightTarget::record_size > in.remaining()) return false;
        b.entries.resize(static_cast<size_t>(b.count));
        for (SightTarget& e : b.entries) e = read_target(in);
    }
    if (!in.need(2)) return false;
    const uint16_t name_length = in.u16();
    // The length must fit both the local buffer and the input. The buffer has one zeroed byte more
    // than the longest name, so the text is always terminated.
    if (name_length > max_name_bytes || name_length > in.remaining()) return false;
    char text[max_name_bytes + 1] = {};
    in.bytes(text, name_length);
    if (!in.ok()) return false;

    // Every visitor starts with its own copy of its group; share_loaded_group joins them up again.
    group = std::make_shared<VisitorGroup>(g);
    if (name_length > 0) set_name(text);
    return true;
}

// Replaces the private copy made by read_record with the leader's record, so that later joins and
// departures are seen by the whole group.
void UVisitor::share_loaded_group() {
    if (!group) {
        start_own_group();
        return;
    }
    // A leader keeps the copy it was read with, and that copy becomes the shared one.
    if (group->members[0] == id) return;
    UVisitor* leader = ::as_UVisitor(unit_array.get(group->members[0]));
    if (leader && leader != this && leader->group) {
        group = leader->group;
        if (leader->in_park) in_park = 1;
        return;
    }
    // The leader is gone, is no visitor or has no group, so this visitor carries on alone as its
    // own leader.
    start_own_group();
}

void share_loaded_visitor_groups() {
    // Positions start at 1. The order of the units does not matter, because a leader never swaps
    // its record here and its members get the same one whether they come before or after it.
    for (int32_t k = 1; k <= unit_array.count(); ++k)
        if (UVisitor* v = ::as_UVisitor(unit_array.get(k))) v->share_loaded_group();
}
