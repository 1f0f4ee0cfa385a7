/*
 * Turns an ordinary keeper or marine specialist into the player's character: the base class's init
 * runs first, then the shared function overwrites country, skills, morale and pay from the
 * player's career.
 */
#include "people/player_character.h"

#include "people/staff/animal_carers.h"
#include "people/staff/staff_game_side.h"

void init_player_character(UStaff& self, CarerSkills& skills) {
    self.country = UPlayerZooKeeper::player_country;
    PlayerCareer career;
    // Without a career only the country has changed; skills, morale and salary keep what the base
    // init left.
    if (!staff_game_side().scenario_career(career)) return;
    const float progress =
        career.scenarios > 0 ? static_cast<float>(career.completed) / static_cast<float>(career.scenarios) : 0.0f;
    float* fields[4] = {&skills.subdue, &skills.animal_care, &skills.feed, &skills.cure};
    for (int k = 0; k < 4; ++k) {
        // Closes the gap to 100 by the share of scenarios completed: base 40 with 3 of 12 done
        // gives 40 + 60 * 0.25 = 55.
        const float base = career.base_skills[k];
        *fields[k] = base + (100.0f - base) * progress;
    }
    self.diligence = self.morale = self.long_term_morale = 100.0f;
    self.salary = self.salary_owed = 0.0f;
}

std::string player_character_name() { return staff_game_side().player_name(); }

void UPlayerZooKeeper::init(uint16_t zoo_index_in, int x, int z, int human_type, int gender,
                            const HumanAppearance* look) {
    UZooKeeper::init(zoo_index_in, x, z, human_type, gender, look);
    init_player_character(*this, skills);
}

void UPlayerMarineSpec::init(uint16_t zoo_index_in, int x, int z, int human_type, int gender,
                             const HumanAppearance* look) {
    UMarineSpec::init(zoo_index_in, x, z, human_type, gender, look);
    init_player_character(*this, skills);
}
