#pragma once
// The player's own character in a scenario game: a zoo keeper (human type 12) or a marine specialist (13)
// that works like a hired one but is named after the player's profile, starts with the profile's skills
// raised by the career's progress, and has no pay, no morale changes and no training or skill gains.
#include "people/staff/marine_spec.h"
#include "people/staff/zoo_keeper.h"

#include <string>

struct CarerSkills;
class UStaff;

// The set-up both classes share after the staff's own: the country, then in a scenario game each skill
// b + (100 - b) x progress from the profile's base b, diligence and morale 100 and no salary.
void init_player_character(UStaff& self, CarerSkills& skills);
// The name both classes show: the profile's.
std::string player_character_name();

class UPlayerZooKeeper : public UZooKeeper {
public:
    // The country every player character comes from.
    static constexpr uint16_t player_country = 3;

    UPlayerZooKeeper() : UZooKeeper(UnitClass::player_zoo_keeper) {}
    void init(uint16_t zoo, int x, int z, int human_type, int gender, const HumanAppearance* look) override;
    std::string get_display_name() const override { return player_character_name(); }

    bool write_record_pieces(File& file, const std::vector<uint8_t>& bytes, size_t& at) const override;
    bool read_record_pieces(File& file, std::vector<uint8_t>& bytes) override;
};

class UPlayerMarineSpec : public UMarineSpec {
public:
    UPlayerMarineSpec() : UMarineSpec(UnitClass::player_marine_specialist) {}
    void init(uint16_t zoo, int x, int z, int human_type, int gender, const HumanAppearance* look) override;
    std::string get_display_name() const override { return player_character_name(); }

    bool write_record_pieces(File& file, const std::vector<uint8_t>& bytes, size_t& at) const override;
    bool read_record_pieces(File& file, std::vector<uint8_t>& bytes) override;
};
