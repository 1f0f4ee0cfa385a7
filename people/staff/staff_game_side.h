#pragma once
// What the staff ask of the game above them: whether a front-end screen (the main menu, the demo, the free
// game or scenario panel) is open, and what finished research brings: an animal record for a researched
// subspecies, the completion message and the notice the zoo's tick announces later. The game installs its
// answers; until it does no screen is open, no record is added and nothing is posted or queued.
//
/// The slot borrows the installed object; its owner keeps it alive until it installs null again.
#include "engine/service.h"

#include <cstdint>
#include <string>

class Zoo;

// A scenario career as the player's own keeper or specialist starts from it: the profile's base skills
// (subdue, animal care, feed, cure), the scenarios it has completed and the career's scenario count.
struct PlayerCareer {
    float base_skills[4] = {};
    int completed = 0;
    int scenarios = 0;
};

class StaffGameSide {
public:
    virtual ~StaffGameSide() = default;
    virtual bool front_end_open() { return false; }
    // A new animal record of the subspecies (its gender drawn) on the player's list, its price booked as the
    // group's asset; 0 when the list is full (the game tells the player so).
    virtual uint16_t add_researched_animal(const Zoo&, uint16_t) { return 0; }
    // Message 32 (or 33 with an animal record) for the zoo's firm. The texts are the message's arguments,
    // never its format: the topic, the manager's human type and the manager's name.
    virtual void post_research_message(int, const Zoo&, const char*, const char*, const char*) {}
    // A finished research (the manager's unit id, the slot's 1-based position, the animal record or 0) for the
    // zoo's tick to announce.
    virtual void queue_research_notice(const Zoo&, uint16_t, int, uint16_t) {}
    // A finished item research: the visitor facility catalogue lists it at once when it is open.
    virtual void item_researched() {}
    // A message about a member for the zoo's firm (a manager without an office: 34 none built, 35 all full),
    // with the member's human-type name and display name as its arguments.
    virtual void post_staff_message(int, const Zoo&, const char*, const char*) {}
    // The hunger message number of an animal of the subspecies, adult or young: keepers feed the animals
    // whose number is 19 or 44. Until the game answers, every animal has the plain hunger message 19.
    virtual int animal_hunger_message(uint16_t, bool) { return 19; }
    // The current player profile's name; empty until the game answers.
    virtual std::string player_name() { return {}; }
    // The profile's career when the game is a scenario; false in a free game (and until the game answers).
    virtual bool scenario_career(PlayerCareer&) { return false; }
};

// The installed answers (the neutral ones while none are); installing null restores the neutral ones.
inline StaffGameSide& staff_game_side() { return ServiceSlot<StaffGameSide>::get(); }
inline void install_staff_game_side(StaffGameSide* side) { ServiceSlot<StaffGameSide>::install(side); }
