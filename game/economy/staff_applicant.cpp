/*
 * Draws job applicants at random for a staff type and copies one onto a unit.
 * StaffApplicantList::get fills the list on demand through generate, which picks a model, country
 * and names, rolls skills, collects research topics for manager types and works out the wage from
 * the skills. The draws use the shared generator misc, so their number and order affect what later
 * callers draw. Resource indices count from 1, and 0 stands for nothing found. apply_to later
 * writes the stored figures to a unit without drawing again.
 */
#include "game/economy/staff_applicant.h"

#include "data/career/education_res.h"
#include "data/career/scenario_res.h"
#include "data/living/disease_res.h"
#include "data/living/human_res.h"
#include "data/living/model_human_res.h"
#include "data/living/name_table_res.h"
#include "data/living/species_res.h"
#include "data/park/goods_res.h"
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "engine/misc.h"
#include "game/career/player_data.h"
#include "game/economy/research_topics.h"
#include "game/shell/game.h"
#include "people/staff/manager.h"
#include "units/unit_constants.h"

#include <cstdio>
#include <utility>

namespace {

// 1..count, 0 when count is below 1.
uint16_t pick(int count) { return count >= 1 ? static_cast<uint16_t>(misc.random_range(1, count)) : 0; }

// The names of a country: first names of a gender, or surnames.
std::vector<uint16_t> names_of(int country, bool first, char gender) {
    // Gender filters first names only; surnames of a country serve both genders. The result holds
    // record indices, not texts, and is empty when nothing matches.
    std::vector<uint16_t> out;
    for (int i = 1; i <= unit_name_res.count; ++i) {
        const PersonName* n = unit_name_res.get(i);
        if (!n || n->country != country || (n->first_name != 0) != first) continue;
        if (first && n->gender != static_cast<uint8_t>(gender)) continue;
        out.push_back(static_cast<uint16_t>(i));
    }
    return out;
}

// The draw runs from 1 to the list's size, hence the step down by one. An empty list draws nothing
// and gives 0.
uint16_t pick_name(const std::vector<uint16_t>& names) {
    const uint16_t k = pick(static_cast<int>(names.size()));
    return k ? names[k - 1u] : 0;
}

// An index without a record gives an empty text, so full_name can always format both parts.
const char* name_text(uint16_t i) {
    const PersonName* n = unit_name_res.get(i);
    return n ? n->display_name : "";
}

// The order is fixed: these values are the kind numbers listed at ApplicantResearchTopic, and
// apply_to copies them unchanged into a manager's research slots.
enum TopicKind : uint32_t { topic_subspecies, topic_disease, topic_education, topic_goods, topic_item };
constexpr int status_after_research = 2;

// An item a manager could research: in a scenario one it lists as needing research, else one not granted.
bool item_open(const ScenarioInfo* scenario, int i) {
    return scenario ? scenario->item_status(i) == status_after_research : !player_data.is_item_granted(i);
}

// The items of class 5 (fences) or of every other class.
void add_items(std::vector<ApplicantResearchTopic>& out, bool fences, bool need_amount) {
    // need_amount drops items whose research speed is not above 0. Facility managers ask for it
    // with fences; visitor service managers take the other classes without that test.
    const ScenarioInfo* scenario = running_scenario();
    for (int i = 1; i <= item_res.items.count(); ++i) {
        const ItemInfo* info = item_res.get_item_info(i);
        if (!info || (info->item_class == item_class_fence) != fences || !item_open(scenario, i)) continue;
        if (need_amount && !(info->research_speed > 0)) continue;
        out.push_back({topic_item, static_cast<uint32_t>(i)});
    }
}

std::vector<ApplicantResearchTopic> research_topics(int type) {
    std::vector<ApplicantResearchTopic> out;
    const ScenarioInfo* scenario = running_scenario();
    switch (type) {
    case human_facility_manager: add_items(out, true, true); break;
    case human_curator:
        for (int s = 1; s <= species_res.subspecies_count(); ++s) {
            const SubspeciesInfo* info = species_res.get_subspecies(s);
            // In a scenario the status alone decides. In a free game the subspecies needs a
            // record, a research speed above 0 and no entry in the game's researched list.
            const bool open = scenario ? scenario->subspecies_status(s) == status_after_research
                                       : info && info->research_speed > 0 && !id_in_list(game.researched_species, s);
            if (open) out.push_back({topic_subspecies, static_cast<uint32_t>(s)});
        }
        break;
    case human_veterinarian:
        // Diseases, like the education programmes below, are offered by research speed alone,
        // whether or not a scenario is running.
        for (int d = 1; d <= disease_res.count(); ++d)
            if (const Disease* info = disease_res.get(d); info && info->research_speed > 0)
                out.push_back({topic_disease, static_cast<uint32_t>(d)});
        break;
    case human_visitor_service_manager:
        add_items(out, false, false);
        for (int g = 1; g <= goods_res.count(); ++g) {
            const GoodsInfo* info = goods_res.get_goods(g);
            // A scenario also holds back goods above its level: with level 2, goods of min_level 3
            // are skipped. A free game has no such limit.
            if (!info || !(info->research_speed > 0) || (scenario && info->min_level > scenario->level)) continue;
            out.push_back({topic_goods, static_cast<uint32_t>(g)});
        }
        break;
    case human_education_director:
        for (int e = 1; e <= education_res.programmes.count(); ++e)
            if (const EducationProgramme* info = education_res.get_programme(e); info && info->research_speed > 0)
                out.push_back({topic_education, static_cast<uint32_t>(e)});
        break;
    default: break;
    }
    return out;
}

} // namespace

// Resetting first clears everything an earlier draw left, including the research list. The model
// comes before the names because its gender selects the first names.
void StaffApplicant::generate(int type) {
    *this = StaffApplicant();
    human_type = static_cast<int16_t>(type);
    if (const HumanModelInfo* m = model_human_res.pick_model(type, 0, 0, true, 1, 1)) {
        model = m->index;
        variant1 = pick(static_cast<int>(m->heads.size()));
        variant2 = pick(static_cast<int>(m->bodies.size()));
        gender = m->gender;
    }
    country = pick(country_res.count);
    first_name = pick_name(names_of(country, true, gender));
    surname = pick_name(names_of(country, false, gender));
    const HumanType* r = human_res.get_human_type(type);
    // An unknown type ends here with its names drawn, but skills and wage at 0 and no topics.
    if (!r) return;
    // The order must match the skill order of the human type's tables, since the same index s
    // selects the range, the target field and the salary factor.
    float* skills[skill_count] = {&diligence, &management, &knowledge,     &subdue,    &animal_care,
                                  &feed,      &cure,       &communication, &technical, &cleaning};
    for (int s = 0; s < skill_count; ++s) *skills[s] = misc.random_float(r->skills[s].min, r->skills[s].max);
    research = research_topics(type);
    // The wage is a base plus each skill times its factor, scaled by a random factor. With a
    // salary_100_factor of 2, one skill of 50 at factor 1.5 and the other factors 0, the sum is
    // 200 + 75 = 275; a draw of 1.1 makes the wage 302.5.
    float sum = r->salary_100_factor * 100.0f;
    for (int s = 0; s < skill_count; ++s) sum += *skills[s] * r->salary_factors[s];
    wage = sum * misc.random_float(r->salary_min_factor, r->salary_max_factor);
}

const char* StaffApplicant::full_name() const {
    // Longer names are cut to 63 characters plus the terminator. Copy the text before asking for a
    // second applicant's name.
    static char buffer[name_size];
    std::snprintf(buffer, sizeof buffer, "%s %s", name_text(first_name), name_text(surname));
    return buffer;
}

float StaffApplicant::skill() const {
    switch (human_type) {
    // Keepers and marine specialists get a weighted sum of their skills, the latter without
    // animal_care; the weights come from the unit constants.
    case human_zoo_keeper:
        return uworker_zkskilcd * cure + uworker_zkskilcc * feed + uworker_zkskilcb * animal_care +
               uworker_zkskilca * subdue;
    case human_marine_specialist: return uworker_msskilcd * cure + uworker_msskilcc * feed + uworker_msskilca * subdue;
    case human_groundskeeper: return cleaning;
    case human_maintenance: return technical;
    case human_facility_manager:
    case human_curator:
    case human_veterinarian:
    case human_visitor_service_manager:
    case human_education_director: return umanager_skillcnb * knowledge + umanager_skillcna * management;
    case human_tour_guide: return communication;
    default: return 0.0f;
    }
}

// Works from the general to the special: a unit that is not human is left alone, and a human who
// is not staff gets only names and country.
void StaffApplicant::apply_to(Unit& unit) const {
    UHuman* human = as_UHuman(&unit);
    if (!human) return;
    human->first_name = first_name;
    human->last_name = surname;
    human->country = country;
    UStaff* staff = human->as_UStaff();
    if (!staff) return;
    staff->diligence = diligence;
    staff->salary = wage;
    if (UManager* manager = staff->as_UManager()) {
        manager->management = management;
        manager->knowledge = knowledge;
        // Without topics the manager's present slots stay as they are. Otherwise they are replaced
        // by fresh ones, one per topic in list order, with only kind and index filled in.
        if (!research.empty()) {
            manager->research_slots.assign(research.size(), ResearchSlot());
            for (size_t k = 0; k < research.size(); ++k) {
                manager->research_slots[k].topic.kind = research[k].kind;
                manager->research_slots[k].topic.index = static_cast<int16_t>(research[k].id);
            }
        }
    }
    // A worker keeps the skills its class has fields for.
    const std::pair<StaffSkill, float> skills[] = {
        {StaffSkill::subdue, subdue},    {StaffSkill::animal_care, animal_care},     {StaffSkill::feed, feed},
        {StaffSkill::cure, cure},        {StaffSkill::communication, communication}, {StaffSkill::technical, technical},
        {StaffSkill::cleaning, cleaning}};
    // skill_field gives null for a skill the unit's class does not keep, and that skill is
    // skipped.
    for (const auto& [which, value] : skills)
        if (float* field = staff->skill_field(which)) *field = value;
}

// Asking for applicant 3 of a list holding one generates two more of the current human_type; those
// already listed keep the type they were drawn with. Each applicant is allocated separately, so a
// returned pointer survives the list's growth but not the applicant's removal or a clear.
StaffApplicant* StaffApplicantList::get(int n) {
    if (n < 1) return nullptr;
    while (count() < n) {
        auto a = std::make_unique<StaffApplicant>();
        a->generate(human_type);
        applicants.push_back(std::move(a));
    }
    return applicants[static_cast<size_t>(n) - 1].get();
}

// Numbers outside 1..count are ignored. The applicant is destroyed, so pointers to it must not be
// used afterwards.
void StaffApplicantList::remove(int n) {
    if (n >= 1 && n <= count()) applicants.erase(applicants.begin() + (n - 1));
}
