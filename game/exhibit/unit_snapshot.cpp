/*
 * Carries a person's looks, names, attributes and skills from a live unit or a map's staff entry
 * into another unit. capture() or read_entry() fills the fields, and apply() writes them out
 * through the same skill table and exhibit list lookup as capture(), so the two directions stay
 * matched. Reading an entry ends in refresh_research(), which picks an applicant by human_type, so
 * set_identity() has to come before it. Exhibits are held as item ids and looked up again when
 * applied.
 */
#include "game/exhibit/unit_snapshot.h"

#include "data/career/education_res.h"
#include "data/living/disease_res.h"
#include "data/living/name_table_res.h"
#include "data/living/species_res.h"
#include "data/park/goods_res.h"
#include "data/park/item_res.h"
#include "game/economy/firm.h"
#include "game/economy/group.h"
#include "game/shell/game_clock.h"
#include "people/staff/marine_spec.h"
#include "people/staff/staff.h"
#include "people/staff/zoo_keeper.h"
#include "platform/byte_stream.h"
#include "world/items/item.h"
#include "world/items/item_array.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace unit_snapshot {

constexpr int name_field = 33;
// With the letter, two floats and the flag an entry takes 1 + 32 + 4 + 4 + 1 = 42 bytes, which
// map_research_entry_size must equal.
constexpr int research_name_field = 32;
constexpr float feed_from_map = 100.0f;
// Research progress of a topic that needs no research, and of one the scenario forbids.
constexpr float no_research_needed = 101.0f;
constexpr float research_forbidden = -2.0f;

// The skills each worker kind keeps, in the order a snapshot takes them.
struct KindSkills {
    UnitClass kind;
    // Each skill is paired with the snapshot field that holds it, as a member pointer, so one loop
    // can serve every kind in the table.
    std::vector<std::pair<StaffSkill, float UnitSnapshot::*>> skills;
};

const std::vector<KindSkills>& kind_skills() {
    // Built on the first call and shared by capture() and apply(), so a row added here reaches
    // both.
    static const std::vector<KindSkills> table = {
        {UnitClass::zoo_keeper,
         {{StaffSkill::subdue, &UnitSnapshot::subdue},
          {StaffSkill::animal_care, &UnitSnapshot::animal_care},
          {StaffSkill::feed, &UnitSnapshot::feed},
          {StaffSkill::cure, &UnitSnapshot::cure}}},
        {UnitClass::marine_specialist,
         {{StaffSkill::subdue, &UnitSnapshot::subdue},
          {StaffSkill::feed, &UnitSnapshot::feed},
          {StaffSkill::cure, &UnitSnapshot::cure}}},
        {UnitClass::tour_guide, {{StaffSkill::communication, &UnitSnapshot::communication}}},
        {UnitClass::maintenance_worker, {{StaffSkill::technical, &UnitSnapshot::technical}}},
        {UnitClass::groundskeeper, {{StaffSkill::cleaning, &UnitSnapshot::cleaning}}},
    };
    return table;
}

bool is_kind(const Unit& unit, UnitClass kind) {
    switch (kind) {
    case UnitClass::zoo_keeper: return unit.is_zoo_keeper();
    case UnitClass::marine_specialist: return unit.is_marine_specialist();
    default: return unit.unit_class() == kind;
    }
}

// The index of a research entry's name in the table its letter names; -1 for a letter of no table.
int32_t research_index(char letter, const char* name, uint32_t& kind) {
    // An unlisted letter leaves kind as it was, so the caller must test the index before using it.
    switch (letter) {
    case 'A': kind = 0; return species_res.find_subspecies(name);
    case 'C': kind = 1; return disease_res.find_disease(name);
    case 'E': kind = 2; return education_res.find(name);
    case 'G': kind = 3; return goods_res.find_goods(name);
    case 'I': kind = 4; return item_res.find_item_info(name);
    default: return -1;
    }
}

// The exhibit list of a keeper or a marine specialist; null for every other person.
WorkAreas* work_areas_of(UStaff& staff) {
    if (UZooKeeper* keeper = staff.as_UZooKeeper()) return &keeper->work_areas;
    if (UMarineSpec* specialist = staff.as_UMarineSpec()) return &specialist->work_areas;
    return nullptr;
}

} // namespace unit_snapshot

// The plain number fields keep their values; a cleared snapshot is not a blank one.
void UnitSnapshot::clear() {
    own_name.reset();
    research.clear();
    work_areas.clear();
}

void UnitSnapshot::set_identity(int type, char sex, int model_index, int second_variant) {
    human_type = static_cast<uint16_t>(type);
    gender = sex;
    model = static_cast<uint16_t>(model_index);
    variant = static_cast<uint16_t>(second_variant);
}

// Null still sets an own name, so name() will not fall back to the name entries afterwards.
void UnitSnapshot::set_name(const char* text) { own_name = text ? text : ""; }

const char* UnitSnapshot::name() const {
    if (own_name) return own_name->c_str();
    // snprintf cuts the text to 33 characters plus the terminator, however long the two entries
    // are.
    static char shown[2 * 16 + 2];
    auto part = [](uint16_t row) -> std::string {
        // Row 0 means no entry, and strnlen stops at the end of the field if it holds no
        // terminator.
        const PersonName* n = row ? unit_name_res.get(row) : nullptr;
        return n ? std::string(n->display_name, strnlen(n->display_name, sizeof n->display_name)) : std::string();
    };
    std::snprintf(shown, sizeof shown, "%s %s", part(first_name).c_str(), part(last_name).c_str());
    return shown;
}

void UnitSnapshot::capture(Unit& unit) {
    using namespace unit_snapshot;
    // Reset before the person test, so even a unit that is no person clears the earlier own name.
    own_name.reset();
    UHuman* human = unit.as_UHuman();
    if (!human) return;
    human_type = human->type;
    model = human->appearance.model;
    variant = human->appearance.head_texture;
    gender = human->get_gender();
    if (const char* own = unit.name()) set_name(own);
    first_name = human->first_name;
    last_name = human->last_name;
    third_name = human->country;
    UStaff* staff = human->as_UStaff();
    if (!staff) return;
    diligence = staff->diligence;
    morale = staff->morale;
    base_morale = staff->long_term_morale;
    salary = staff->salary;
    // Stored as -1 or 0 here, but apply() takes any nonzero value as set, since a file's byte may
    // differ.
    staff_flag = (staff->staff_flags & 1) ? -1 : 0;
    if (UManager* manager = staff->as_UManager()) {
        management = manager->management;
        knowledge = manager->knowledge;
        research = manager->research_slots;
    }
    // A skill the unit has no field for leaves the snapshot's value untouched.
    for (const KindSkills& k : kind_skills())
        if (is_kind(unit, k.kind))
            for (const auto& [skill, field] : k.skills)
                if (const float* v = staff->skill_field(skill)) this->*field = *v;
    // The unit's list counts from 1. Ids are kept instead of pointers, so apply() can tell when a
    // sign has gone.
    work_areas.clear();
    if (const WorkAreas* areas = work_areas_of(*staff))
        for (int k = 1; k <= areas->count(); ++k) work_areas.push_back(areas->id(k));
}

void UnitSnapshot::apply(Unit& unit) const {
    using namespace unit_snapshot;
    UHuman* human = unit.as_UHuman();
    if (!human) return;
    human->type = human_type;
    human->appearance.model = model;
    human->appearance.head_texture = variant;
    human->gender = gender;
    // Without an own name in the snapshot the unit keeps the one it has.
    if (own_name) unit.set_name(own_name->c_str());
    human->first_name = first_name;
    human->last_name = last_name;
    human->country = third_name;
    UStaff* staff = human->as_UStaff();
    if (!staff) return;
    staff->diligence = diligence;
    staff->morale = morale;
    staff->long_term_morale = base_morale;
    staff->salary = salary;
    // Bit 0 alone changes: flags 0x07 with a staff_flag of 0 become 0x06.
    staff->staff_flags = static_cast<uint8_t>((staff->staff_flags & ~1u) | (staff_flag ? 1u : 0u));
    if (UManager* manager = staff->as_UManager()) {
        manager->management = management;
        manager->knowledge = knowledge;
        // An empty list leaves the manager's own slots in place.
        if (!research.empty()) manager->research_slots = research;
    }
    for (const KindSkills& k : kind_skills())
        if (is_kind(unit, k.kind))
            for (const auto& [skill, field] : k.skills)
                if (float* v = staff->skill_field(skill)) *v = this->*field;
    // Signs are merged into the unit's list, not swapped for it. An id whose item is gone, is no
    // exhibit marker or is already listed is passed over.
    if (WorkAreas* areas = work_areas_of(*staff))
        for (uint32_t id : work_areas)
            if (Item* sign = item_array.item(id); sign && sign->as_exhibit_marker() && !areas->find(*sign))
                areas->add(*sign);
}

bool UnitSnapshot::read_staff_entry(ByteReader& in) { return read_entry(in, false); }

bool UnitSnapshot::read_staff_entry_named(ByteReader& in) { return read_entry(in, true); }

bool UnitSnapshot::read_entry(ByteReader& in, bool named) {
    using namespace unit_snapshot;
    own_name.reset();
    const std::string text = in.fixed_string(name_field);
    if (!text.empty()) set_name(text.c_str());
    if (named) {
        // 0 stays 0, and a row past the table falls back to the last one: with 500 rows, 612
        // becomes 500.
        auto clamp_name = [](uint16_t v) {
            return v > 0 ? static_cast<uint16_t>(std::min<int32_t>(v, std::max(unit_name_res.count, 0))) : v;
        };
        first_name = clamp_name(in.u16());
        last_name = clamp_name(in.u16());
        third_name = in.u16();
    }
    // These lists follow the order of the values in the entry; swapping two names would swap their
    // values.
    for (float* v : {&diligence, &morale, &base_morale, &salary}) *v = in.f32();
    staff_flag = in.i8();
    for (float* v :
         {&management, &knowledge, &subdue, &animal_care, &feed, &cure, &communication, &technical, &cleaning})
        *v = in.f32();
    // The stored value was read above to keep the reader in step, and is replaced here.
    feed = feed_from_map;
    const uint16_t n = in.u16();
    // Tested before the old slots are cleared: a count of 3 needs 126 more bytes. When this
    // returns false, names and attributes have already been overwritten while the research is
    // still the earlier one.
    if (!in.ok() || static_cast<size_t>(n) * map_research_entry_size > in.remaining()) return false;
    research.clear();
    for (uint16_t k = 0; k < n; ++k) {
        const char letter = static_cast<char>(in.u8());
        const std::string topic = in.fixed_string(research_name_field);
        const float progress = in.f32(), budget = in.f32();
        const uint8_t active = in.u8();
        uint32_t kind = 0;
        const int32_t index = research_index(letter, topic.c_str(), kind);
        // The whole entry has been read by now, so skipping it leaves the reader at the start of
        // the next.
        if (index < 0) continue; // a letter of no table
        ResearchSlot slot;
        slot.topic.kind = kind;
        slot.topic.index = static_cast<int16_t>(index);
        slot.progress = progress;
        slot.budget = budget;
        slot.active = active;
        slot.last_step_time = game_clock.minutes;
        research.push_back(slot);
    }
    if (!in.ok()) return false;
    refresh_research();
    return true;
}

void UnitSnapshot::refresh_research() {
    using namespace unit_snapshot;
    const Group* group = group_array.get(1);
    Firm* firm = group && group->firm_count() > 0 ? group->firm(1) : nullptr;
    if (!firm) return;
    // Runs backwards so that erasing a slot does not move those still to be checked.
    for (size_t k = research.size(); k-- > 0;) {
        const float p = firm->research_progress(static_cast<int>(research[k].topic.kind), research[k].topic.index);
        if (p == no_research_needed || p == research_forbidden) research.erase(research.begin() + static_cast<long>(k));
    }
    // Types 12 and 13 use the applicant lists of 2 and 3; every other type uses its own number.
    const int type = human_type == 12 ? 2 : human_type == 13 ? 3 : human_type;
    StaffApplicantList* list = firm->applicants(type);
    const StaffApplicant* applicant = list ? list->get(1) : nullptr;
    if (!applicant) return;
    for (const ApplicantResearchTopic& t : applicant->research) {
        // The id is narrowed just as it is when stored, so both sides compare alike. Slots added
        // by this loop are searched too, so a topic the applicant lists twice is added once.
        const bool held = std::any_of(research.begin(), research.end(), [&](const ResearchSlot& s) {
            return s.topic.kind == t.kind && s.topic.index == static_cast<int16_t>(t.id);
        });
        if (held) continue;
        ResearchSlot slot;
        slot.topic.kind = t.kind;
        slot.topic.index = static_cast<int16_t>(t.id);
        research.push_back(slot);
    }
}
