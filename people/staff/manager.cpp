/*
 * Looks up research topics in five catalogues and moves a manager's research slots forward in
 * hourly steps paid from the group's cash. The hourly update first needs an office; each active
 * slot then turns elapsed minutes, the manager's weighted skills, its budget and the topic's price
 * into progress and an expense. A topic holds just a kind and a record number, so its values are
 * looked up afresh at each use. The office is remembered by id and checked again whenever it is
 * asked for. A save holds the manager's own block and then its slots, and reading follows the same
 * order.
 */
#include "people/staff/manager.h"

#include "data/career/education_res.h"
#include "data/game_side.h"
#include "data/living/disease_res.h"
#include "data/living/human_res.h"
#include "data/living/species_res.h"
#include "data/park/goods_res.h"
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "people/staff/staff_game_side.h"
#include "platform/byte_stream.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "world/economy_side.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/nature/environment_system.h"
#include "world/park/zoo_grid.h"
#include "world/park/zoo_item_services.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// A catalogue record's research values.
struct ResearchValues {
    float speed = 0, min_price = 0, max_price = 0;
};

template <class Record>
ResearchValues values_of(const Record* r) {
    // A missing record gives zeros, and the zero maximum price makes estimate_minutes and
    // research_step stop before they divide by it.
    return r ? ResearchValues{r->research_speed, r->research_min_cost, r->research_max_cost} : ResearchValues{};
}

ResearchValues research_values(const ResearchTopic& t) {
    switch (t.kind) {
    case 0: return values_of(species_res.get_subspecies(t.index));
    case 1: return values_of(disease_res.get(t.index));
    case 2: return values_of(education_res.get_programme(t.index));
    case 3: return values_of(goods_res.get_goods(t.index));
    case 4: return values_of(item_res.get_item_info(t.index));
    default: return {};
    }
}

float kind_speed(uint32_t kind) {
    switch (kind) {
    case 0: return umanager_rsrchspa;
    case 1: return umanager_rsrchspc;
    case 2: return umanager_rsrchspe;
    case 3: return umanager_rsrchspg;
    case 4: return umanager_rsrchspi;
    default: return 0.0f;
    }
}

// The manager's research weights applied to its diligence, knowledge and long-term morale.
float research_power(const UManager& m) {
    // The sum is not clamped, so both callers test that the rate built from it is above zero.
    return umanager_rsrchcna * m.diligence + umanager_rsrchcnb * m.knowledge + umanager_rsrchcnc * m.long_term_morale;
}

// A fixed-size text field up to its first zero.
std::string field_text(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// Accepts null, so the result of an item lookup can be passed in unchecked.
bool usable_office(const Item* it, uint16_t zoo_id) {
    const ItemInfo* info = it ? it->info() : nullptr;
    return info && info->item_type == UManager::item_type_office && it->inside_count < it->max_inside_count() &&
           it->zoo_id == zoo_id;
}

} // namespace

float ResearchTopic::get_speed() const { return kind_speed(kind) * research_values(*this).speed; }
std::string ResearchTopic::get_name() const {
    switch (kind) {
    case 0:
        // field_text stops at the field's size, so a title that fills its field without a closing
        // zero is not read past its end.
        if (const SubspeciesInfo* r = species_res.get_subspecies(index)) return field_text(r->title, sizeof r->title);
        break;
    case 1:
        if (const Disease* r = disease_res.get(index)) return field_text(r->title, sizeof r->title);
        break;
    case 2:
        if (const EducationProgramme* r = education_res.get_programme(index))
            return field_text(r->title, sizeof r->title);
        break;
    case 3:
        if (const GoodsInfo* r = goods_res.get_goods(index)) return field_text(r->title, sizeof r->title);
        break;
    case 4:
        if (const ItemInfo* r = item_res.get_item_info(index))
            return field_text(r->display_name, sizeof r->display_name);
        break;
    default: break;
    }
    return {};
}

std::string ResearchTopic::get_code_name() const {
    switch (kind) {
    case 0:
        if (const SubspeciesInfo* r = species_res.get_subspecies(index)) return field_text(r->name, sizeof r->name);
        break;
    case 1:
        if (disease_res.get(index)) return "disease";
        break;
    case 2:
        if (const EducationProgramme* r = education_res.get_programme(index))
            return field_text(r->name, sizeof r->name);
        break;
    case 3:
        if (const GoodsInfo* r = goods_res.get_goods(index)) return field_text(r->name, sizeof r->name);
        break;
    case 4:
        if (const ItemInfo* r = item_res.get_item_info(index)) {
            if (r->item_class == item_class_fence) return field_text(r->name, sizeof r->name);
            if (const ItemType* t = item_res.get_item_type(r->item_type)) return t->name;
        }
        break;
    default: break;
    }
    return {};
}

std::string ResearchTopic::get_description() const {
    switch (kind) {
    case 0:
        if (const SubspeciesInfo* r = species_res.get_subspecies(index))
            return field_text(r->description, sizeof r->description);
        break;
    case 1:
        if (const Disease* r = disease_res.get(index)) return r->description;
        break;
    case 2:
        if (const EducationProgramme* r = education_res.get_programme(index))
            return field_text(r->description, sizeof r->description);
        break;
    case 3:
        if (const GoodsInfo* r = goods_res.get_goods(index)) return field_text(r->description, sizeof r->description);
        break;
    case 4:
        // The description pointer is tested first, because building a string from a null pointer
        // is undefined.
        if (const ItemInfo* r = item_res.get_item_info(index); r && r->description) return r->description;
        break;
    default: break;
    }
    return {};
}

float ResearchTopic::get_min_price() const { return research_values(*this).min_price; }
float ResearchTopic::get_max_price() const { return research_values(*this).max_price; }

// Progress is left as it is, so starting again with another budget carries on from the points
// already gained. Taking the clock here keeps the minutes before the start out of the first step.
void ResearchSlot::start(float amount) {
    active = 1;
    budget = amount;
    last_step_time = game_side().minute_of_day();
}

// The topic stays, so the slot can be started again for the same research from 0.
void ResearchSlot::clear() {
    budget = 0;
    active = 0;
    progress = 0;
    last_step_time = game_side().minute_of_day();
}

// Uses the same rate as research_step, but knows nothing of cash shortages. With power times speed
// 0.5, a budget of 1000 and a maximum price of 100, an hour gives 5 points, so the answer is 100 /
// 5 * 60 = 1200 minutes.
float ResearchSlot::estimate_minutes(const UManager& manager, float amount) const {
    const float max_price = topic.get_max_price();
    if (max_price == 0.0f) return no_estimate;
    const float per_hour = research_power(manager) * topic.get_speed() * amount / max_price;
    if (!(per_hour > 0.0f)) return no_estimate;
    return 100.0f / per_hour * 60.0f;
}

// The order and widths must match read: five fields of 4 bytes and one of 1 make the 21 of
// record_size. The index goes through uint16_t so that a negative one is not sign-extended; -1 is
// stored as 0xFFFF.
void ResearchSlot::write(ByteWriter& out) const {
    out.u32(topic.kind);
    out.u32(static_cast<uint16_t>(topic.index));
    out.f32(progress);
    out.f32(budget);
    out.f32(last_step_time);
    out.u8(active);
}

void ResearchSlot::read(ByteReader& in) {
    topic.kind = in.u32();
    topic.index = static_cast<int16_t>(in.u32() & 0xFFFFu);
    progress = in.f32();
    budget = in.f32();
    last_step_time = in.f32();
    active = in.u8();
}

float UManager::get_skill() const { return umanager_skillcna * management + umanager_skillcnb * knowledge; }

Item* UManager::get_office() {
    if (office_id != 0) {
        Item* held = item_array.item(office_id);
        if (usable_office(held, zoo_index)) return held;
    }
    // Cleared before the search, so a search without a result leaves no stale id behind.
    office_id = 0;
    Zoo* z = zoo();
    if (!z) return nullptr;

    std::vector<uint32_t> colleagues_offices;
    const DynArray& staff = grid_of(z)->list(list_staff);
    for (int32_t k = staff.count; k >= 1; --k) {
        Unit* u = unit_array.get(static_cast<int32_t>(staff.id_at(k)));
        UManager* m = ::as_UManager(u);
        // Only managers of the same type count as colleagues here; an office used by another type
        // is not marked as taken.
        if (m && m != this && m->type == type) colleagues_offices.push_back(m->office_id);
    }

    struct OfficeCandidate {
        Item* item;
        bool taken;
    };
    std::vector<OfficeCandidate> candidates;
    for (int32_t k = grid_of(z)->item_count(1); k >= 1; --k) {
        Item* it = grid_of(z)->item(k, 1);
        if (!usable_office(it, zoo_index)) continue;
        const bool taken =
            std::find(colleagues_offices.begin(), colleagues_offices.end(), it->id) != colleagues_offices.end();
        candidates.push_back({it, taken});
    }
    if (candidates.empty()) return nullptr;
    // Taken offices are dropped only while a free one remains. If all are taken, they stay in the
    // list and the manager shares one that still has room.
    if (std::any_of(candidates.begin(), candidates.end(), [](const OfficeCandidate& c) { return !c.taken; }))
        std::erase_if(candidates, [](const OfficeCandidate& c) { return c.taken; });

    // From the lowest item index up: a later office wins only when strictly nearer.
    Item* best = nullptr;
    int best_distance = 0;
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        // Distance is counted in cells along both axes, with the item's y matching the manager's
        // z. An office at 10, 4 is 3 + 4 = 7 away from a manager at 7, 8.
        const int distance = std::abs(it->item->x - cell_x) + std::abs(it->item->y - cell_z);
        if (!best || distance < best_distance) {
            best = it->item;
            best_distance = distance;
        }
    }
    office_id = best->id;
    return best;
}

// get_office may pick a new office as a side effect. Without one the slots keep their old step
// time, but the one-hour cap in research_step limits what is gained later.
void UManager::periodic_update() {
    if (!get_office()) return;
    for (ResearchSlot& slot : research_slots) research_step(slot);
}

// The slot must be an element of research_slots, because the notice takes its 1-based number from
// its address.
void UManager::research_step(ResearchSlot& slot) {
    const float now = game_side().minute_of_day();
    // The time test keeps a second call within the same game minute from charging twice.
    if (!slot.active || slot.progress >= 100.0f || slot.last_step_time == now) return;
    Zoo* z = zoo();
    ZooFirm* firm = z ? grid_of(z)->firm() : nullptr;
    ZooAccounts* group = firm ? firm->group() : nullptr;
    if (!group) return;

    const float speed = slot.topic.get_speed(), max_price = slot.topic.get_max_price();
    const float rate = research_power(*this) * slot.budget * speed;
    // A topic without a price, or a manager without the skills, makes no progress and books nothing.
    if (max_price == 0.0f || !(rate > 0.0f)) return;
    // Elapsed time counts as a part of an hour, so 30 minutes give 0.5, and a longer gap counts as
    // one hour at most.
    const float share = std::min(1.0f, minutes_since(now, slot.last_step_time) / 60.0f);
    // Gain is in points of 100, and each point costs a hundredth of the budget. A rate of 500 at a
    // maximum price of 100 gives 5 points in a full hour; with a budget of 1000 they cost 50.
    const float gain = rate / max_price * share;

    const float before = slot.progress;
    float price;
    if (slot.progress + gain > 100.0f) {
        // Only the points still needed are charged: at 98 with a gain of 5 and a budget of 1000
        // the price is 20, not 50. The prices of all steps thus add up to the budget if it never
        // changes.
        price = (100.0f - slot.progress) * slot.budget * 0.01f;
        slot.progress = 100.0f;
    } else {
        price = gain * slot.budget * 0.01f;
        slot.progress += gain;
    }
    // Progress has already moved, so it must be put back when the cash falls short. The step time
    // stays old, yet the cap above means that unpaid hours are not made up.
    if (economy_side().group_cash(*z) < price) {
        slot.progress = before; // the next hour tries again
        return;
    }
    firm->add_expense(expense_research, price);
    group->add_expense(expense_research, price);
    // What follows runs once for a finished slot, since progress of 100 stops later calls at the
    // top.
    if (slot.progress < 100.0f) {
        slot.last_step_time = now;
        return;
    }

    StaffGameSide& game = staff_game_side();
    uint16_t record = 0;
    // A record other than 0 selects the animal message and travels with the notice; the other
    // cases keep 0 and get the plain message.
    if (slot.topic.kind == 0 && game_side().scenario_level() > 6)
        record = game.add_researched_animal(*z, static_cast<uint16_t>(slot.topic.index));
    const HumanType* own_type = human_res.get_human_type(type);
    const std::string type_name =
        own_type ? std::string(own_type->title, strnlen(own_type->title, sizeof own_type->title)) : std::string();
    game.post_research_message(record ? message_research_animal : message_research_done, *z,
                               slot.topic.get_name().c_str(), type_name.c_str(), get_display_name().c_str());
    // The box opens from the zoo's tick, never from inside the hourly step.
    game.queue_research_notice(*z, static_cast<uint16_t>(id), static_cast<int>(&slot - research_slots.data()) + 1,
                               record);
    if (slot.topic.kind == 4) game.item_researched();
    slot.last_step_time = now;
}

// The gain depends on both trainer and trainee, and the skill is capped at 100 after it is added.
void UManager::train_other(float& skill, const UStaff& other, float amount) {
    if (!get_office()) return;
    const float rate = umanager_traincna * diligence + umanager_traincnb * management +
                       umanager_traincnc * long_term_morale + umanager_traincnd * other.diligence +
                       umanager_traincne * other.long_term_morale;
    skill = std::min(100.0f, skill + rate * amount);
}

void UManager::write_record(ByteWriter& out) const {
    UStaff::write_record(out);
    out.f32(management);
    out.f32(knowledge);
    out.u32(research_slots.empty() ? 0u : 1u); // whether a slot record follows
    out.i16(static_cast<int16_t>(research_slots.size()));
    out.u32(office_id);
    out.u32(office_time);
    for (const ResearchSlot& s : research_slots) s.write(out);
}

bool UManager::read_record(ByteReader& in) {
    // The staff part must be read first, and the whole 22-byte block must be there before its
    // fields are taken.
    if (!UStaff::read_record(in) || !in.need(manager_record_size)) return false;
    management = in.f32();
    knowledge = in.f32();
    const uint32_t slots_follow = in.u32();
    // Signed, so a damaged count can be negative and is refused below; a count of 3 needs 3 * 21 =
    // 63 more bytes.
    const int16_t count = in.i16();
    office_id = in.u32();
    office_time = in.u32();
    // Emptied before the early return, so a record without slots does not keep those the manager
    // had before.
    research_slots.clear();
    if (slots_follow == 0) return in.ok();
    // The count must fit the bytes that are there before anything is allocated.
    if (count < 0 || !in.need(static_cast<size_t>(count) * ResearchSlot::record_size)) return false;
    research_slots.resize(static_cast<size_t>(count));
    for (ResearchSlot& s : research_slots) s.read(in);
    return in.ok();
}
