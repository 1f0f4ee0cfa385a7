/*
 * Keeps an employee's morale, pay and training gain. Each accrual adds to the salary owed and
 * then, except for a player character, moves morale by weighing the firm's rating against the
 * member's own skill. Long-term morale trails morale, and the resignation warning and the draw for
 * leaving are measured against it. Paying clears the debt, or costs morale when the cash is short.
 * Each class's save block follows that of its base, so reading must go in the same order.
 */
#include "people/staff/staff.h"

#include "data/game_play_res.h"
#include "data/game_side.h"
#include "data/living/species_res.h"
#include "engine/misc.h"
#include "people/staff/staff_game_side.h"
#include "platform/byte_stream.h"
#include "units/tasks/task_field.h"
#include "units/unit_constants.h"
#include "world/economy_side.h"
#include "world/park/zoo_grid.h"
#include "world/park/zoo_item_services.h"

#include <algorithm>

namespace {

// The firm's overall rating for the member's zoo; 0 without one.
float firm_rating_of(const Unit& u) {
    const Zoo* z = u.zoo();
    return z ? economy_side().firm_rating(*z) : 0.0f;
}

// The subspecies' rarity as the signed byte it is kept in; 0 for a unit of none.
float rarity_of(const Unit& animal) {
    // The cast makes a stored 255 count as -1, so a negative rarity reverses the morale effects of
    // arrivals and deaths.
    const SubspeciesInfo* s = species_res.get_subspecies(animal.subspecies());
    return s ? static_cast<float>(static_cast<int8_t>(s->rarity)) : 0.0f;
}

} // namespace

void UStaff::add_morale(float amount) { morale = std::clamp(morale + amount, 0.0f, 100.0f); }

float UStaff::staff_skill(StaffSkill which) const {
    const float* field = const_cast<UStaff*>(this)->skill_field(which);
    return field ? *field : 0.0f;
}

void UStaff::set_staff_skill(StaffSkill which, float value) {
    if (float* field = skill_field(which)) *field = value;
}

void UStaff::init(uint16_t zoo_id, int cx, int cz, int human_type, int sex, const HumanAppearance* look) {
    UHuman::init(zoo_id, cx, cz, human_type, sex, look);
    choose_appearance(0);
    // A rating below ustaff_moravmin, such as the 0 of a member without a zoo, is raised to it
    // before scaling the random start. Both morales begin equal, so there is no drift at first.
    const float rating = std::max(firm_rating_of(*this), ustaff_moravmin);
    morale = std::clamp(misc.random_float(ustaff_morarmin, ustaff_morarmax) * rating, 0.0f, 100.0f);
    long_term_morale = morale;
    staff_flags &= static_cast<uint8_t>(~flag_resign_warning);
}

void UStaff::accrue_salary() {
    // Game days a month: a month's salary is spread over that many game days. None in the data accrues
    // nothing rather than dividing by it.
    const int32_t days = game_play_res.get_int("INFO", "GM/GD");
    // Each call covers 30 of a day's 1440 minutes. With a salary of 960 and 2 days, it adds 960 *
    // 30 / 2880 = 10, so 96 calls make up the whole salary.
    if (days > 0) salary_owed += salary * 30.0f / (static_cast<float>(days) * 1440.0f);
    if (!is_player_character()) update_morale();
}

void UStaff::update_morale() {
    const float rating = firm_rating_of(*this);
    const float skill = get_skill();
    // The two limits scale with skill, so a more skilled member expects a better rating. The
    // change grows with the distance past the limit, and a rating between the limits leaves morale
    // alone.
    if (rating > ustaff_moraincm * skill) add_morale((rating - ustaff_moraincm * skill) * ustaff_morainsk * 30.0f);
    else if (rating < ustaff_moradecm * skill)
        add_morale(-(ustaff_moradecm * skill - rating) * ustaff_moradesk * 30.0f);

    if (!staff_game_side().front_end_open()) {
        const float drift = ustaff_moracons * 30.0f;
        // The max and min stop the drift at morale itself: from 50 towards 50.2 with a drift of
        // 0.5, it lands on 50.2 and does not swing past.
        if (long_term_morale > morale) long_term_morale = std::max(morale, long_term_morale - drift);
        else if (long_term_morale < morale) long_term_morale = std::min(morale, long_term_morale + drift);
    }

    // The draw can reach long-term morale only when that is no higher than about ustaff_retiremm,
    // and the lower it is, the more draws do. Scenario level 1 rules leaving out.
    if (game_side().scenario_level() != 1 && misc.random_float(0.0f, ustaff_retiremm) >= long_term_morale) {
        // The zoo's sweep dismisses a unit that is leaving, with the departure message.
        flags |= flag_leaving;
        return;
    }
    if (long_term_morale <= ustaff_retiremm) staff_flags |= flag_resign_warning;
    else staff_flags &= static_cast<uint8_t>(~flag_resign_warning);
}

void UStaff::pay_salary() {
    if (salary_owed == 0.0f) return;
    Zoo* z = zoo();
    ZooFirm* firm = z ? grid_of(z)->firm() : nullptr;
    ZooAccounts* group = firm ? firm->group() : nullptr;
    // Without a group the debt simply stays, with no loss of morale. A group also implies a zoo,
    // so z needs no further test below.
    if (!group) return;
    // Payment is all or nothing: owing 100 with 99 in cash pays nothing, and the full debt waits
    // for the next call. Cash equal to the debt is enough.
    if (economy_side().group_cash(*z) < salary_owed) {
        add_morale(-ustaff_moredens);
        return;
    }
    firm->add_expense(expense_salary, salary_owed);
    group->add_expense(expense_salary, salary_owed);
    salary_owed = 0.0f;
}

void UStaff::on_new_animal(Unit& animal) {
    if (!is_player_character()) add_morale(rarity_of(animal) * ustaff_morainab);
}

void UStaff::on_animal_death(Unit& animal) {
    if (is_player_character()) return;
    const SubspeciesInfo* s = species_res.get_subspecies(animal.subspecies());
    // An animal past its maximum age counts as 0 years lost. With a maximum of 30, an age of 20
    // and rarity 2, morale falls by 20 times ustaff_moradead.
    const float left = s ? std::max(0.0f, s->max_age - animal.task_field(TaskField::age)) : 0.0f;
    add_morale(-left * rarity_of(animal) * ustaff_moradead);
}

void UStaff::on_colleague_hired(UStaff& newcomer) {
    if (is_player_character()) return;
    const float own = get_skill(), theirs = newcomer.get_skill();
    if (theirs > own) add_morale((theirs - own) * ustaff_morainff);
}

void UStaff::on_colleague_fired(UStaff& leaver) {
    if (is_player_character()) return;
    // A leaver of skill 70 against an own skill of 50 gives a gap of 20; a less skilled one still
    // counts as ustaff_moradefv.
    const float gap = std::max(leaver.get_skill() - get_skill(), ustaff_moradefv);
    add_morale(-gap * ustaff_moradeff);
}

float UStaff::training_gain(float skill, float budget, float rate, float& cost) {
    if (budget == 0.0f || ustaff_trainmax <= 0.0f) return skill;
    const float gain = budget / ustaff_trainmax * rate;
    if (gain <= 0.0f) return skill;
    const float trained = std::min(100.0f, skill + gain);
    // Only the part of the gain that fits under 100 is charged. A gain of 1 at skill 99.5 uses
    // half, so a budget of 48 costs 0.5 * 48 / 24 = 1. The old cost is read here, so the caller
    // must set it beforehand.
    cost = std::max(cost, (trained - skill) / gain * budget / 24.0f);
    return trained;
}

void UStaff::write_record(ByteWriter& out) const {
    UHuman::write_record(out);
    out.f32(diligence);
    out.f32(morale);
    out.f32(long_term_morale);
    out.f32(salary);
    out.f32(salary_owed);
    out.u8(staff_flags);
}

bool UStaff::read_record(ByteReader& in) {
    // Five floats and the flag byte make up the 21 bytes checked for here.
    if (!UHuman::read_record(in) || !in.need(record_size)) return false;
    diligence = in.f32();
    morale = in.f32();
    long_term_morale = in.f32();
    salary = in.f32();
    salary_owed = in.f32();
    staff_flags = in.u8();
    return in.ok();
}

void UWorker::write_record(ByteWriter& out) const {
    UStaff::write_record(out);
    out.f32(training_budget);
}

bool UWorker::read_record(ByteReader& in) {
    if (!UStaff::read_record(in) || !in.need(worker_record_size)) return false;
    training_budget = in.f32();
    return in.ok();
}
