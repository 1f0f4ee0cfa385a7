#pragma once
// The game's answers to the staff: a finished research's message to the zoo's firm and its notice, queued on
// the firm for the zoo's tick to announce; and a member's dismissal.
#include "people/staff/staff_game_side.h"

class UStaff;

class StaffGameAnswers : public StaffGameSide {
public:
    // The main menu, the demo screen, the free game panel or the scenario panel.
    bool front_end_open() override;
    // A researched subspecies joins the player's stored animals (the gender its pairs lack) and its price
    // the group's assets; with the store full the player is told so and no record is made.
    uint16_t add_researched_animal(const Zoo& zoo, uint16_t subspecies) override;
    void post_research_message(int type, const Zoo& zoo, const char* topic, const char* human_type,
                               const char* name) override;
    void queue_research_notice(const Zoo& zoo, uint16_t unit, int slot, uint16_t record) override;
    void post_staff_message(int type, const Zoo& zoo, const char* human_type, const char* name) override;
    // The interface's facility catalogue lists the newly researched item.
    void item_researched() override;
    // The message system's hunger message of the subspecies and life stage.
    int animal_hunger_message(uint16_t subspecies, bool adult) override;
    // The working player profile's name, and in a scenario game its skills, completed scenarios and the
    // career's scenario count.
    std::string player_name() override;
    bool scenario_career(PlayerCareer& out) override;
};

// Whether the main menu, the demo screen, the free game panel or the scenario panel is open.
bool front_end_screen_open();

void install_staff_game_answers();
void uninstall_staff_game_answers();

// A member leaves the zoo: message 37 with the member's human-type name and display name when asked, every
// other staff member of the zoo (last to first) reacts, what is owed is paid when the group can, and the
// member is taken out of the zoo. A resignation takes this path with the message.
void fire_staff(Zoo& zoo, UStaff& member, bool post_message);
