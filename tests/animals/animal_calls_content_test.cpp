// The demo animals' calls of the built game folder: the sound man names each call by the species row, and
// every call the lions, the leopards and the newer land animals can make has its sound row.
#include "animals/birds_reptiles/crocodile.h"
#include "animals/cats/tiger.h"
#include "animals/sea/sea_mammal.h"
#include "animals/species/bear.h"
#include "animals/species/camel.h"
#include "animals/species/kangaroo.h"
#include "animals/species/panda.h"
#include "animals/species/rhino.h"
#include "animals/species/species_steps.h"
#include "animals/species/zebra.h"

#include "data/catalogue_constants.h"
#include "data/game_play_res.h"
#include "data/living/action_names.h"
#include "data/living/animation_res.h"
#include "data/living/model_species_res.h"
#include "data/living/order_res.h"
#include "data/living/species_res.h"
#include "data/park/item_res.h"
#include "data/park/terrain_res.h"
#include "engine/app_globals.h"
#include "engine/calendar.h"
#include "engine/misc.h"
#include "engine/sound/sound_man.h"
#include "engine/sound/sound_res.h"
#include "tests/data/catalogue_fixture.h"
#include "tests/support/animals/demo_animals.h"
#include "tests/support/platform/test_env.h"
#include "units/orders/action_kinds.h"
#include "units/orders/unit_order_table.h"
#include "units/tasks/task_constants.h"
#include "units/tasks/task_res.h"
#include "units/tasks/task_table.h"
#include "units/unit_constants.h"
#include "units/zoo_units.h"
#include "world/items/attractions/feeding_station.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/unit_side.h"
#include "world/world_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using test::DemoAnimals;
using test::expect_own_actions;

class DemoCalls : public DemoAnimals {};

// The grown lion's calls go by its sex (its subspecies is the one the sound code asks so), the leopard's do
// not; every call either can make has its sound row.
TEST_F(DemoCalls, TheLionsAndTheLeopardsCallsHaveTheirSoundRows) {
    test::with_std_set([] { sound_res.init(); });
    struct Case {
        const char* subspecies;
        std::set<std::string> calls;
    } cases[] = {
        {"LION", {"LION_M1", "LION_M2", "LION_M3", "LION_F1", "LION_F2", "LION_F3", "LIONS1", "LIONS2", "LIONS3"}},
        {"LEOPARD", {"LEOPARD1", "LEOPARD2", "LEOPARD3", "LEOPARDS1", "LEOPARDS2", "LEOPARDS3"}},
    };
    for (const Case& c : cases) {
        const uint16_t sub = species_res.find_subspecies(c.subspecies);
        const Species* kind = species_res.get_species(species_res.get_subspecies(sub)->species);
        ASSERT_NE(kind, nullptr) << c.subspecies;
        std::set<std::string> names;
        for (int draw = 0; draw < 60; ++draw)
            for (char gender : {'M', 'F'})
                for (uint8_t adult : {1, 0}) {
                    char call[48];
                    SoundMan::animal_call_name(call, kind->name, static_cast<int16_t>(sub), gender, adult);
                    names.insert(call);
                }
        EXPECT_EQ(names, c.calls) << c.subspecies;
        for (const std::string& name : names) EXPECT_GT(sound_res.find_by_name(name.c_str()), 0) << name;
    }
    sound_res.deinit();
}

// The kangaroo's, the crocodile's, the lion's, the leopard's, the cheetah's, the mandrill's, the anteater's, the
// Komodo dragon's, the deer's and the ostrich's calls, named as the bear's are: three for the grown animal and
// three for the young, each variant with its sound row.
TEST_F(DemoCalls, TheNewerLandAnimalsCallsHaveTheirSoundRows) {
    test::with_std_set([] { sound_res.init(); });
    for (const char* subspecies :
         {"KANGAROO", "CROCODIL", "LION", "LEOPARD", "CHEETAH", "MANDRILL", "ANTEATER", "KOMODO", "DEER", "OSTRICH"}) {
        const uint16_t row = species_res.find_subspecies(subspecies);
        ASSERT_GT(row, 0) << subspecies;
        const Species* kind = species_res.get_species(species_res.get_subspecies(row)->species);
        ASSERT_NE(kind, nullptr) << subspecies;
        std::set<std::string> names;
        for (int draw = 0; draw < 60; ++draw)
            for (uint8_t adult : {1, 0}) {
                char call[48];
                SoundMan::animal_call_name(call, kind->name, static_cast<int16_t>(row), 'F', adult);
                names.insert(call);
            }
        EXPECT_EQ(names.size(), 6u) << subspecies;
        for (const std::string& name : names) EXPECT_GT(sound_res.find_by_name(name.c_str()), 0) << name;
    }
    sound_res.deinit();
}

} // namespace
