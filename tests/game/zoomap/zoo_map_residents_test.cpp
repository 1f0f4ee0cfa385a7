// A described map with animals, staff and visitors, written by the map writer in every version and loaded:
// each version brings the same residents.
#include "animals/animal.h"
#include "data/living/human_res.h"
#include "data/living/model_species_res.h"
#include "data/living/name_table_res.h"
#include "data/living/species_res.h"
#include "engine/files/resource_set_list.h"
#include "game/zoomap/zoo_map_layout.h"
#include "people/people_install.h"
#include "people/visitors/visitor.h"
#include "tests/game/zoomap/map_fixture.h"
#include "tests/support/animals/animal_world.h"
#include "tests/support/platform/test_env.h"
#include "units/unit_array.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace test {
namespace {

// Adds to the map fixture what residents need in order to load: the human data, the people code
// and one zebra subspecies with a female model, under the names the described maps use.
class MapResidents : public MapPark {
protected:
    void SetUp() override {
        MapPark::SetUp();
        // The resource set list is needed just while human_res is read from the STD set, so it is
        // closed again before the people are installed.
        resource_set_list.init();
        resource_set_list.select(resource_set_list.find("STD"));
        human_res.init();
        resource_set_list.close_set();
        resource_set_list.deinit();
        install_people();
        const uint16_t zebra = animals.subspecies("Zebra", 49);
        // The descriptions below refer to the species as ZEBRA and to its model as zebraF, so both
        // rows of the data must carry exactly these names.
        std::strcpy(species_res.get_subspecies(zebra)->name, "ZEBRA");
        const uint16_t row = animals.model(zebra, 'F', 'A', {1, 1, 1});
        std::strcpy(model_species_res.get(row)->model_name, "zebraF");
    }
    void TearDown() override {
        // The units go first, while the people code and the data they were made with are still
        // there. The rest is undone in the reverse order of SetUp.
        unit_array.clear();
        uninstall_people();
        human_res.deinit();
        MapPark::TearDown();
    }

    // Members are built in this order and destroyed in reverse, so the game data root is there
    // before the animal world and outlasts it.
    GameDataRoot root;
    AnimalWorld animals;
};

// Of the two staff lines one is expected to load, as PKEEPER is the player's own keeper. The word
// join puts the second visitor in the first one's group, while the third starts another.
TEST_F(MapResidents, EveryVersionBringsTheDescribedAnimalsStaffAndVisitorGroups) {
    tools::ZooMapSource m;
    std::string error;
    ASSERT_TRUE(tools::parse_zoo_map("size 16 16\n"
                                     "terrain Grass\n"
                                     "animal ZEBRA F 2 2 model=zebraF born=0 age=30 heading=2\n"
                                     "animal ZEBRA F 4 2 model=zebraF\n"
                                     "staff KEEPER M 6 6 name=\"Ada\"\n"
                                     "staff PKEEPER F 7 6\n"
                                     "visitor F 9 9\n"
                                     "visitor M 10 9 join\n"
                                     "visitor F 11 9\n",
                                     m, error))
        << error;
    for (int version = zoo_map::first_version; version <= zoo_map::last_version; ++version) {
        Zoo* zoo = load(m, version);
        ASSERT_NE(zoo, nullptr) << "version " << version << ": " << problem;
        int animal_count = 0, staff_count = 0;
        std::vector<UVisitor*> visitors;
        // Unit ids count from 1 and a slot may be empty. The zoo check keeps units of other zoos
        // out of the counts.
        for (int32_t id = 1; id <= unit_array.count(); ++id) {
            Unit* u = unit_array.get(id);
            if (!u || u->zoo_index != zoo->zoo_id) continue;
            EXPECT_NE(u->flags & Unit::flag_from_map, 0) << version;
            animal_count += u->is_animal();
            staff_count += u->is_staff();
            if (UVisitor* v = as_UVisitor(u)) visitors.push_back(v);
        }
        EXPECT_EQ(animal_count, 2) << "version " << version;
        EXPECT_EQ(staff_count, 1) << "version " << version << ": the player's own keeper stays out";
        ASSERT_EQ(visitors.size(), 3u) << "version " << version;
        // Visitors were gathered in id order, so this relies on the loader making them in the
        // order described.
        EXPECT_EQ(visitors[0]->group, visitors[1]->group) << version;
        EXPECT_NE(visitors[2]->group, visitors[0]->group) << version;
        // Empties the array so that the next version's residents are not mixed with these.
        unit_array.clear();
    }
}

// A described animal's activeness and playfulness reach the animal in every layout whose record stores them;
// a value outside 0..100 is refused.
TEST_F(MapResidents, TheDescribedActivenessAndPlayfulnessReachTheAnimal) {
    // One animal with two different values, 30 and 85, so that a loader that swapped them would
    // fail.
    tools::ZooMapSource m;
    std::string error;
    ASSERT_TRUE(tools::parse_zoo_map(
        "size 16 16\nterrain Grass\nanimal ZEBRA F 2 2 model=zebraF activeness=30 playfulness=85\n", m, error))
        << error;
    int stored = 0;
    for (int version = zoo_map::first_version; version <= zoo_map::last_version; ++version) {
        const ZooMapVersion& layout = *zoo_map::version_layout(version);
        // The first two animal layouts keep neither value: their animals draw them.
        if (std::find(layout.sections, layout.sections + layout.count, ZooMapSection::N1) !=
                layout.sections + layout.count ||
            std::find(layout.sections, layout.sections + layout.count, ZooMapSection::N2) !=
                layout.sections + layout.count)
            continue;
        Zoo* zoo = load(m, version);
        ASSERT_NE(zoo, nullptr) << "version " << version << ": " << problem;
        std::vector<std::pair<int, int>> values;
        for (int32_t id = 1; id <= unit_array.count(); ++id)
            if (const auto* a = dynamic_cast<const UAnimal*>(unit_array.get(id)); a && a->zoo_index == zoo->zoo_id)
                values.emplace_back(a->block.activeness, a->block.playfulness);
        // Comparing the whole list also checks that exactly one animal came in.
        EXPECT_EQ(values, (std::vector<std::pair<int, int>>{{30, 85}})) << "version " << version;
        ++stored;
        unit_array.clear();
    }
    // Fails if the loop above skipped every version and so compared nothing.
    EXPECT_GT(stored, 0);
    // Six cases: for each option one value just above the range, one just below it and one that is
    // no number.
    for (const char* option : {"activeness", "playfulness"})
        for (const char* value : {"101", "-1", "x"}) {
            tools::ZooMapSource refused;
            EXPECT_FALSE(tools::parse_zoo_map(
                std::string("size 16 16\nanimal ZEBRA F 2 2 ") + option + "=" + value + "\n", refused, error))
                << option << "=" << value;
        }
}

// A written map's animals come back named: a name of the animal name table by its entry, another as the
// animal's own name (which drops its number, as a renamed animal's), and the others numbered within their
// subspecies in the order described. Layouts that store no entry keep every name as the own name.
TEST_F(MapResidents, TheDescribedAnimalsComeBackWithTheirNamesAndNumbers) {
    // The three animals cover the three cases: nala is in the name table in another letter case,
    // the second has no name, and Goldie is a name the table lacks.
    tools::ZooMapSource m;
    std::string error;
    ASSERT_TRUE(tools::parse_zoo_map("size 16 16\nterrain Grass\n"
                                     "animal ZEBRA F 2 2 model=zebraF name=nala\n"
                                     "animal ZEBRA F 4 2 model=zebraF\n"
                                     "animal ZEBRA F 6 2 model=zebraF name=Goldie\n",
                                     m, error))
        << error;
    // The comment line and the column line are passed over and the first column of each row is
    // kept, which gives Stripes as entry 1 and Nala as entry 2.
    ASSERT_TRUE(tools::read_animal_name_table("; names\nNAME:C:15 | DISPNAME:C:15 | MARK:C:1\n"
                                              "Stripes | Stripes |\nNala | Nala | F\n",
                                              m.animal_names, error))
        << error;
    EXPECT_EQ(m.animal_names, (std::vector<std::string>{"Stripes", "Nala"}));
    // The count is global and outlives the test, so it is kept here and put back at the end. It is
    // set to 2 to match the two names above, which makes Nala's entry the last valid one.
    const int32_t names_before = animal_name_res.count;
    animal_name_res.count = 2;
    // What is compared for each animal: its name table entry (0 for none), its number within the
    // subspecies (0 for none) and its own name, where an empty string stands for no name.
    struct Named {
        int name_id, number;
        std::string own;
        bool operator==(const Named&) const = default;
    };
    int with_entries = 0;
    for (int version = zoo_map::first_version; version <= zoo_map::last_version; ++version) {
        const ZooMapVersion& layout = *zoo_map::version_layout(version);
        bool entries = false, own_names = false;
        for (int k = 0; k < layout.count; ++k) {
            // The range tests rely on the order in which the animal sections are declared. N7 to
            // N9 store the entry, and they lie within N3 to N9, which store an own name.
            entries |= layout.sections[k] >= ZooMapSection::N7 && layout.sections[k] <= ZooMapSection::N9;
            own_names |= layout.sections[k] >= ZooMapSection::N3 && layout.sections[k] <= ZooMapSection::N9;
        }
        if (!own_names) continue; // the first two layouts store no names
        with_entries += entries;
        Zoo* zoo = load(m, version);
        ASSERT_NE(zoo, nullptr) << "version " << version << ": " << problem;
        std::vector<Named> got;
        for (int32_t id = 1; id <= unit_array.count(); ++id)
            if (const auto* a = dynamic_cast<const UAnimal*>(unit_array.get(id)); a && a->zoo_index == zoo->zoo_id)
                got.push_back({a->block.name_id, a->block.number, a->name() ? a->name() : ""});
        // With entries, nala becomes entry 2 and number 1, the unnamed animal number 2, and Goldie
        // keeps an own name and no number. Without them nala is an own name too, and the entry and
        // number in the second list are not compared below.
        const std::vector<Named> want = entries ? std::vector<Named>{{2, 1, ""}, {0, 2, ""}, {0, 0, "Goldie"}}
                                                : std::vector<Named>{{0, 1, "nala"}, {0, 2, ""}, {0, 3, "Goldie"}};
        // Stops here on a wrong count, because the loop indexes both lists by the same position.
        ASSERT_EQ(got.size(), want.size()) << "version " << version;
        for (size_t i = 0; i < want.size(); ++i) {
            if (entries) {
                EXPECT_EQ(got[i].name_id, want[i].name_id) << "version " << version << " animal " << i;
                EXPECT_EQ(got[i].number, want[i].number) << "version " << version << " animal " << i;
            }
            EXPECT_EQ(got[i].own, want[i].own) << "version " << version << " animal " << i;
        }
        unit_array.clear();
    }
    // At least one version must have stored entries, or the stricter half of the comparison never
    // ran.
    EXPECT_GT(with_entries, 0);
    animal_name_res.count = names_before;
}

} // namespace
} // namespace test
