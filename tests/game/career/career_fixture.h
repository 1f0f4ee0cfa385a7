#pragma once
// The career tests' world: three subspecies (LION open; SNOWCAT and PANDA locked) with their adult and young
// models, the trait constants, a game clock at 1 June 2010, room for 6 stored animals, a scratch game folder
// and a small park whose fixture units answer as animals. Everything is emptied afterwards.
#include "data/living/model_species_res.h"
#include "data/living/name_table_res.h"
#include "data/living/species_res.h"
#include "engine/calendar.h"
#include "engine/misc.h"
#include "game/career/animal_record.h"
#include "game/career/player_data.h"
#include "game/career/player_profile.h"
#include "game/economy/economy_constants.h"
#include "game/exhibit/cage_file_array.h"
#include "game/shell/game_clock.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/units/unit_fixtures.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace test {

class Career : public ::testing::Test {
protected:
    enum Model { lion_m = 1, lion_f, lion_young, snowcat_m, snowcat_f, panda_m, panda_f };

    void SetUp() override {
        species_res.subspecies.reset(3);
        subspecies(1, "LION", "Lion", 0);
        subspecies(2, "SNOWCAT", "Snow cat", 1);
        subspecies(3, "PANDA", "Panda", 1);
        model_species_res.init_records(7);
        model(lion_m, 1, 'M', 'A', 2);
        model(lion_f, 1, 'F', 'A', 1);
        model(lion_young, 1, 'M', 'B', 0);
        model(snowcat_m, 2, 'M', 'A', 0);
        model(snowcat_f, 2, 'F', 'A', 0);
        model(panda_m, 3, 'M', 'A', 0);
        model(panda_f, 3, 'F', 'A', 0);
        uanimal_strconst = 2.0f;
        uanimal_fieconst = 4.0f;
        uanimal_strrmin = uanimal_fierrmin = uanimal_actrmin = uanimal_playrmin = uanimal_trairmin = 0.9f;
        uanimal_strrmax = uanimal_fierrmax = uanimal_actrmax = uanimal_playrmax = uanimal_trairmax = 1.1f;
        firm_constants.max_animal_records = 6;
        game_clock.year = 2010;
        game_clock.month = 6;
        game_clock.day_of_month = 1;
        game_clock.day = static_cast<uint32_t>(calendar.day_number(2010, 6, 1));
        misc.set_seed(1234);
        player_data.next_serial = 1;
    }
    void TearDown() override {
        cage_file_array.clear(); // a won scenario scans the design folders again
        unit_array.clear();
        player_profile_array.clear();
        player_profile = PlayerProfile();
        model_species_res.deinit();
        species_res.deinit();
        animal_name_res.deinit();
        clear_unit_constants();
        firm_constants = FirmConstants();
        game_clock = GameClock();
        player_data.clear();
        player_data.next_serial = 0;
    }

    // The design file in the exhibit list without one on disk: a scan of the folders drops it again.
    static void listed_design(const char* path) {
        std::snprintf(cage_file_array.add()->path, CageFileRecord::path_size, "%s", path);
    }

    static SubspeciesInfo& subspecies(int s, const char* code, const char* title, uint8_t flags) {
        SubspeciesInfo* record = species_res.get_subspecies(s);
        if (!record) throw std::out_of_range("no subspecies " + std::to_string(s));
        SubspeciesInfo& info = *record;
        std::strncpy(info.name, code, sizeof info.name - 1);
        std::strncpy(info.title, title, sizeof info.title - 1);
        info.flags = flags;
        info.min_strength = 40, info.max_strength = 60;
        info.min_fierceness = 30, info.max_fierceness = 50;
        info.min_activeness = 20, info.max_activeness = 80;
        info.min_playfulness = 10, info.max_playfulness = 90;
        info.min_training_potential = 10, info.max_training_potential = 50;
        info.adult_age = 3.0f;
        info.max_age = 15.0f;
        info.rarity = 5;
        info.price = 1000.0f * static_cast<float>(s);
        return info;
    }
    static void model(int row, int s, char gender, char age, int variants) {
        SpeciesModelInfo& m = *model_species_res.get(row);
        m.subspecies = static_cast<int16_t>(s);
        m.gender = gender;
        m.variant = age;
        m.value = 7.0f;
        m.skins.assign(static_cast<size_t>(variants), "skin");
    }
    // A record of the subspecies born on that date, named by its number.
    static AnimalRecord stored(int s, char gender, int number, int32_t y, int32_t m, int32_t d) {
        AnimalRecord r;
        r.subspecies = static_cast<uint16_t>(s);
        r.gender = static_cast<uint8_t>(gender);
        r.number = static_cast<uint16_t>(number);
        r.birth_day = static_cast<uint32_t>(calendar.day_number(y, m, d));
        return r;
    }
    // A fixture animal in the park with that state.
    FixtureUnit& animal(int s, char gender, int number = 0, uint32_t father = 0, uint32_t mother = 0) {
        FixtureUnit& u = park.add_unit(UnitClass::animal, 1 + placed++, 1);
        AnimalState st;
        st.subspecies = static_cast<uint16_t>(s);
        st.gender = static_cast<uint8_t>(gender);
        st.number = static_cast<uint16_t>(number);
        st.father_serial = father;
        st.mother_serial = mother;
        u.state = st;
        u.subspecies_index = static_cast<uint16_t>(s);
        return u;
    }

    TempGameDir dir;
    SmallZoo park{16, 16};
    int placed = 0;
};

} // namespace test
