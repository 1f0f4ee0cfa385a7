/*
 * Answers what the staff code asks of the rest of the game: whether a front-end screen is open,
 * where a researched animal goes, which messages are posted and what the player's career looks
 * like. One static object holds these answers, and installing it hands its address to the staff
 * side, while uninstalling hands over null. Messages and notices find their firm through the grid
 * of the zoo passed in. Firing a member of staff is a free function beside them, which tells the
 * colleagues and settles the pay before the unit is removed.
 */
#include "game/shell/staff_game_answers.h"

#include "data/career/scenario_res.h"
#include "data/living/human_res.h"
#include "data/living/species_res.h"
#include "engine/text/game_text.h"
#include "game/app/panel_steps.h"
#include "game/career/player_profile.h"
#include "game/economy/firm.h"
#include "game/interface_side.h"
#include "game/shell/game.h"
#include "game/shell/message_system.h"
#include "people/staff/staff.h"
#include "units/zoo_units.h"
#include "world/park/zoo_grid.h"

#include <cstring>
#include <string>

namespace {

StaffGameAnswers answers;

constexpr int message_staff_left = 37;
constexpr int text_animal_store_full = 155; // of t_animal

} // namespace

bool StaffGameAnswers::front_end_open() { return front_end_screen_open(); }

bool front_end_screen_open() {
    PanelSteps& panels = panel_steps();
    for (GamePanel p :
         {GamePanel::main_menu, GamePanel::demo_screen, GamePanel::free_game_panel, GamePanel::scenario_panel})
        if (panels.is_open(p)) return true;
    return false;
}

// Returns the new record's number in the player's animal store, or 0 when none was made. Only a
// full store shows a popup.
uint16_t StaffGameAnswers::add_researched_animal(const Zoo& zoo, uint16_t subspecies) {
    AnimalRecordList& store = player_profile.animals;
    if (store.full()) {
        interface_side().show_popup(t_animal.get(text_animal_store_full));
        return 0;
    }
    // A subspecies without a grown model of the gender makes no record (and is no full store).
    const int record = store.add_generated(subspecies, store.pick_pair_gender(subspecies));
    if (record <= 0) return 0;
    const Firm* firm = firm_array.get(grid_of(&zoo)->firm_id);
    Group* group = firm ? firm->group() : nullptr;
    // The price is booked as an asset only when the firm, its group and the subspecies are all
    // found; the record is kept and returned either way.
    if (const SubspeciesInfo* info = species_res.get_subspecies(subspecies); info && group)
        group->add_asset(1, info->price);
    return static_cast<uint16_t>(record);
}

void StaffGameAnswers::post_research_message(int type, const Zoo& zoo, const char* topic, const char* human_type,
                                             const char* name) {
    message_system.post(type, 0, grid_of(&zoo)->firm_id, topic, human_type, name);
}

void StaffGameAnswers::queue_research_notice(const Zoo& zoo, uint16_t unit, int slot, uint16_t record) {
    // A zoo whose firm is not found gets no notice.
    if (Firm* firm = firm_array.get(grid_of(&zoo)->firm_id))
        firm->add_research_notice(unit, static_cast<uint16_t>(slot), static_cast<uint8_t>(record));
}

void StaffGameAnswers::post_staff_message(int type, const Zoo& zoo, const char* human_type, const char* name) {
    message_system.post(type, 0, grid_of(&zoo)->firm_id, human_type, name);
}

void StaffGameAnswers::item_researched() { interface_side().refresh_facility_catalogue(); }

int StaffGameAnswers::animal_hunger_message(uint16_t subspecies, bool adult) {
    return MessageSystem::hunger_thirst_message(subspecies, adult ? 1 : 0, 1);
}

// The steps run in order while the member is still in the park: message, colleagues, salary,
// removal. Callers should not count on the member afterwards.
void fire_staff(Zoo& zoo, UStaff& member, bool post_message) {
    if (post_message) {
        const HumanType* t = human_res.get_human_type(member.type);
        // The title may fill its array without a closing zero, so its length is bounded by the
        // array size. An unknown type gives an empty title, and the message is still posted.
        const std::string type_name = t ? std::string(t->title, strnlen(t->title, sizeof t->title)) : std::string();
        const std::string name = member.get_display_name();
        message_system.post(message_staff_left, 0, grid_of(&zoo)->firm_id, type_name.c_str(), name.c_str());
    }
    // Staff positions count from 1, so with three members k runs 3, 2, 1. Missing entries and the
    // fired member are passed over.
    for (int16_t k = static_cast<int16_t>(grid_of(&zoo)->list(list_staff).count); k >= 1; --k)
        if (UStaff* other = grid_of(&zoo)->staff_member(k); other && other != &member)
            other->on_colleague_fired(member);
    member.pay_salary();
    zoo_remove_unit(zoo, member, true, false);
}

void install_staff_game_answers() { install_staff_game_side(&answers); }
void uninstall_staff_game_answers() { install_staff_game_side(nullptr); }

std::string StaffGameAnswers::player_name() { return player_profile.name(); }

// Level 0 means no scenario is being played: the answer is false and out is left unwritten, so
// callers must test the result first.
bool StaffGameAnswers::scenario_career(PlayerCareer& out) {
    if (game.scenario_level == 0) return false;
    for (int k = 0; k < 4; ++k) out.base_skills[k] = player_profile.skills[k];
    out.completed = player_profile.completed_count;
    out.scenarios = scenario_res.count();
    return true;
}
