// The demo animals' moods with the game's own values: a zebra in the demo paddock built into Harbour Park
// is content, a dolphin in the demo tank gone dirty is not.
#include "animals/animal.h"
#include "animals/animals_install.h"
#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "engine/files/resource_pack.h"
#include "game/app/park_view_shell.h"
#include "game/career/animal_record.h"
#include "game/exhibit/cage_data.h"
#include "game/exhibit/cage_file_record.h"
#include "game/exhibit/exhibit_undo.h"
#include "game/shell/animal_game_answers.h"
#include "platform/fs.h"
#include "tests/data/catalogue_fixture.h"
#include "tests/support/engine/installed.h"
#include "tests/support/game/demo_map_data.h"
#include "tests/support/platform/test_env.h"
#include "units/tasks/task_constants.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "world/park_view_side.h"
#include "world/regions/cage.h"
#include "world/regions/tank.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Every item researched; the park's firm has no group, so its cash never runs short.
class MoodResearch : public ParkViewShell {
public:
    bool all_research() override { return true; }
};

class DemoMoods : public ::testing::Test {
protected:
    // Order matters: the game folder is copied into the test's own directory first, then the map
    // data and constants are loaded, then the species tables, and the animals are installed last.
    void SetUp() override {
        std::filesystem::copy(test::game_data_dir(), dir.path(), std::filesystem::copy_options::recursive);
        test::load_demo_map_data();
        load_unit_constants();
        load_task_constants();
        test::with_std_set([] {
            species_res.init();
            model_species_res.init();
        });
        install_animals();
        install_animal_game_answers();
    }
    // Takes things down roughly in reverse: the units go before the animal code is uninstalled and
    // the species tables are emptied.
    void TearDown() override {
        unit_array.clear();
        uninstall_animal_game_answers();
        uninstall_animals();
        model_species_res.deinit();
        species_res.deinit();
        clear_unit_constants();
        test::free_demo_map_data();
    }

    // Copies a pack entry to a loose file and loads that, so the design passes through the same
    // reader as a player's file. A missing entry, a failed write and a refused file all come back
    // as false.
    static bool design(const char* entry, CageData& d) {
        LongNamePack pack;
        pack.open("RESOURCE\\EXHIBIT.RES", 0);
        const uint32_t i = pack.find(entry);
        const uint8_t* data = i ? pack.load(i) : nullptr;
        // The write has to come before pack.close(), because data points at what the pack loaded.
        bool ok = data && platform::fs_write_replacing("MOOD.XBT", data, pack.entry_size(i));
        pack.close();
        CageFileRecord record;
        std::strcpy(record.path, "MOOD.XBT");
        return ok && record.load(d);
    }
    Zoo* harbour() {
        ZooFileRecord* rec = zoo_file_array.find("HARBOUR");
        return rec ? add_map_zoo(rec, rec->group_id, rec->width, rec->depth, true) : nullptr;
    }
    // Tries each origin, x outer and z inner, and stops at the first that does not give a negative
    // result. Passing no undo makes it a trial. On failure x0 is left at the park's width, so the
    // origin may be used only after true.
    static bool find_site(const CageData& d, Zoo& zoo, bool water, int16_t& x0, int16_t& z0) {
        // Keeps the park's messages quiet while unsuitable origins are tried, which can be a great
        // many.
        ParkMessageMute quiet;
        for (x0 = 0; x0 < zoo.width; ++x0)
            for (z0 = 0; z0 < zoo.depth; ++z0)
                if ((water ? d.place_water(zoo, x0, z0, 0, nullptr) : d.place_land(zoo, x0, z0, 0, nullptr)) >= 0.0f)
                    return true;
        return false;
    }
    // A healthy, fed and rested adult of the subspecies at the cell.
    UAnimal* adopt(Zoo& zoo, const char* subspecies, int x, int z) {
        const uint16_t s = species_res.find_subspecies(subspecies);
        AnimalRecord record;
        record.subspecies = s;
        // The model is looked up for 'F' and 'A', and the record's gender and adult fields below
        // have to agree with that choice.
        record.model = static_cast<uint16_t>(model_species_res.find_model(s, 'F', 'A'));
        record.gender = 'F';
        record.adult = 1;
        record.health = 1;
        Unit* u = unit_array.add_animal(zoo.zoo_id, x, z, s, &record, 0);
        // One check covers both no unit at all and a unit that is not an animal, as a dynamic_cast
        // of null is null.
        auto* a = dynamic_cast<UAnimal*>(u);
        if (!a) return nullptr;
        const auto id = static_cast<uint16_t>(a->id);
        // The animal is entered by hand in both the park's unit list and its animal list, before
        // the cages and tanks collect theirs.
        zoo.list(list_units).add(&id);
        zoo.list(list_animals).add(&id);
        // Slots count from 1 up to and including slot_count(), and a slot may be empty, hence the
        // null check.
        for (uint16_t c = 1; c <= zoo.cages.slot_count(); ++c)
            if (Cage* cage = zoo.cages.get(c)) cage->collect_animals(zoo);
        for (uint16_t t = 1; t <= zoo.tanks.slot_count(); ++t)
            if (Tank* tank = zoo.tanks.get(t)) tank->collect_animals();
        a->block.stamina = 100.0f;
        // Sets the dirty flags once the animal has its surroundings, so that its comfort is worked
        // out afresh and not taken from before it was housed.
        a->block.comfort_dirty = 0xFF;
        return a;
    }

    test::TempGameDir dir;
    MoodResearch research;
    // Declared after research because it takes a reference to it. Members are destroyed in reverse
    // order, so the installation ends while the object still exists.
    test::Installed<ParkViewShell> research_scope{research};
};

TEST_F(DemoMoods, AZebraInThePaddockIsContent) {
    CageData d;
    ASSERT_TRUE(design("00ZEBRA", d));
    Zoo* zoo = harbour();
    ASSERT_NE(zoo, nullptr);
    int16_t x0 = 0, z0 = 0;
    ASSERT_TRUE(find_site(d, *zoo, false, x0, z0));
    ExhibitPlaceUndo undo(zoo->zoo_id);
    ASSERT_GT(d.place_land(*zoo, x0, z0, 0, &undo), 0.0f);
    // The offset from the origin must fall within the fence ring. The get_cage() check below stops
    // the test early if the zebra ends up outside, where its mood would say nothing about the
    // paddock.
    UAnimal* zebra = adopt(*zoo, "ZEBRA", x0 + 3, z0 + 4);
    ASSERT_NE(zebra, nullptr);
    ASSERT_NE(zebra->get_cage(), nullptr);
    // Fed, rested and well: its mood is its comfort, above the happy mark.
    EXPECT_GT(zebra->get_comfort(), uanimal_condhapp);
    EXPECT_GT(zebra->get_happiness(), uanimal_condhapp);
    EXPECT_EQ(zebra->get_condition(), 1); // COND_HAPPY
}

TEST_F(DemoMoods, ADolphinInADirtyTankIsNot) {
    CageData d;
    ASSERT_TRUE(design("00DOLPHIN", d));
    Zoo* zoo = harbour();
    ASSERT_NE(zoo, nullptr);
    int16_t x0 = 0, z0 = 0;
    ASSERT_TRUE(find_site(d, *zoo, true, x0, z0));
    // This kind of undo reports the tank that was built, and its tank_id is how the test finds it.
    FenceEditUndo undo(zoo->zoo_id);
    ASSERT_GT(d.place_water(*zoo, x0, z0, 0, &undo), 0.0f);
    Tank* tank = zoo->tanks.get(undo.tank_id);
    ASSERT_NE(tank, nullptr);
    UAnimal* dolphin = adopt(*zoo, "DOLPHIN", x0 + 3, z0 + 3);
    ASSERT_NE(dolphin, nullptr);
    // Takes both readings from the same dolphin in the same tank, so the dirt is the one thing
    // changed between them. Without setting comfort_dirty again, the second reading could repeat
    // the first.
    auto mood = [&](float dirt) {
        tank->dirt = dirt;
        dolphin->block.comfort_dirty = 0xFF;
        return dolphin->get_happiness();
    };
    // The clean reading is taken first and the dirty one last, so the tank stays at dirt 100 for
    // the get_condition() check at the end.
    const float clean = mood(0.0f), dirty = mood(100.0f);
    EXPECT_LT(dirty, uanimal_condhapp);
    // Asks for a clear drop and not just any difference: from a clean mood of 80 the dirty one
    // must come out below 70.
    EXPECT_LT(dirty, clean - 10.0f) << "the dirt takes the tank's hygiene with it";
    EXPECT_NE(dolphin->get_condition(), 1);
}

} // namespace
