// The demo park saved as a whole: its parks with their grid, regions and roads, its items, decor, boats and
// train read back into a cleared world and written again to the same record stream.
#include "animals/animal.h"
#include "animals/animals_install.h"
#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "engine/files/resource_set_list.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "engine/text/text_res.h"
#include "game/career/animal_record.h"
#include "game/economy/group.h"
#include "game/save/game_file_record.h"
#include "game/save/save_pieces.h"
#include "game/shell/game.h"
#include "game/shell/game_clock.h"
#include "game/shell/park_run.h"
#include "people/people_install.h"
#include "people/staff/manager.h"
#include "people/visitors/visitor.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "tests/support/engine/installed.h"
#include "tests/support/game/demo_map_data.h"
#include "tests/support/platform/test_env.h"
#include "units/unit_answers.h"
#include "units/unit_array.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park_drawing_side.h"
#include "world/regions/cage.h"
#include "world/regions/tank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

class ParkSave : public ::testing::Test {
protected:
    void SetUp() override {
        test::load_demo_map_data();
        // The decor types name their models once the model list is there, as in the game.
        decor_res.deinit();
        decor_res.init();
        const int32_t seasons[4] = {3, 6, 9, 12};
        for (int i = 0; i < 4; ++i) {
            clock_constants.season_start[i] = seasons[i];
            clock_constants.season_read[i] = 1;
        }
        clock_constants.days_per_month = 1;
        game_clock.init(2004, 4, 1);
        game_clock.real_seconds = [] { return uint32_t(1700000000); }; // play time does not move between saves
        create_company_groups(100000.0f, 100000.0f);
        ZooFileRecord* harbour = zoo_file_array.find("HARBOUR");
        ASSERT_NE(harbour, nullptr);
        ASSERT_NE(add_map_zoo(harbour, harbour->group_id, harbour->width, harbour->depth, true), nullptr);
        // The catalogues come from the game folder; the saves go to a scratch one, which also holds the flock
        // scripts that items read back ask for.
        std::ifstream flocks(test::game_data_dir() + "/RESOURCE/FLOCK.RES", std::ios::binary);
        const std::string scripts((std::istreambuf_iterator<char>(flocks)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(scripts.empty());
        dir = std::make_unique<test::TempGameDir>();
        dir->write("RESOURCE/FLOCK.RES", scripts);
    }
    void TearDown() override {
        dir.reset();
        game.world_created = 1;
        game.clear_world();
        test::free_demo_map_data();
    }

    std::string write_stream(const char* name) {
        GameFileRecord r;
        File f;
        EXPECT_TRUE(open_save_file(f, name, SaveOpen::create, 1));
        EXPECT_EQ(r.write_records(f), 1);
        f.close();
        return dir->read(name);
    }
    bool read_stream(const char* name) {
        GameFileRecord r;
        File f;
        return open_save_file(f, name, SaveOpen::read, 1) && r.read_records(f) == 1;
    }

    // Where two streams first differ: -1 when they are equal, else the offset and the record it lies in.
    static std::string difference(const std::string& a, const std::string& b) {
        const size_t n = std::min(a.size(), b.size());
        size_t at = 0;
        while (at < n && a[at] == b[at]) ++at;
        if (at == n && a.size() == b.size()) return "-1";
        int record = 0;
        for (size_t k = a.find(marker); k != std::string::npos && k < at; k = a.find(marker, k + 1)) ++record;
        return std::to_string(at) + " in record " + std::to_string(record);
    }
    static inline const std::string marker{"\x04\x00\xEE\xEB\xAC\x2F", 6};

    test::GameDataRoot root;
    std::unique_ptr<test::TempGameDir> dir;
    // Clearing a park with tanks asks the drawing to redraw their water: an empty one answers.
    ParkDrawingSide no_drawing;
    test::Installed<ParkDrawingSide> drawing{no_drawing};
};

TEST_F(ParkSave, TheDemoParkSavesLoadsAndSavesAgainToTheSameBytes) {
    const int32_t items = item_array.slot_count();
    const int32_t decor = decor_array.slot_count();
    misc.set_seed(4242);
    const std::string fresh = write_stream("FRESH.BIN");
    game.world_created = 1;
    game.clear_world();
    ASSERT_EQ(zoo_list.count(), 0);
    ASSERT_TRUE(read_stream("FRESH.BIN"));
    EXPECT_EQ(misc.get_seed(), 4242u) << "the items read back drew random numbers";
    ASSERT_EQ(zoo_list.count(), 1);
    EXPECT_EQ(item_array.slot_count(), items);
    EXPECT_EQ(decor_array.slot_count(), decor);
    EXPECT_EQ(zoo_list.zoo(1)->decor_count(), decor);
    ASSERT_NE(firm_array.get(1), nullptr);
    EXPECT_EQ(firm_array.get(1)->zoo(), zoo_list.zoo(1));
    // The stream of a park fresh from its map differs: a list read back starts at its first element, and the
    // tanks' water surfaces are made anew when the game finds its tanks again. From the first load on the
    // stream stays the same.
    const std::string first = write_stream("FIRST.BIN");
    for (int round = 0; round < 2; ++round) {
        game.world_created = 1;
        game.clear_world();
        ASSERT_TRUE(read_stream("FIRST.BIN"));
        EXPECT_EQ(difference(write_stream("AGAIN.BIN"), first), "-1") << "round " << round;
    }
}

// Every item keeps its texture variant through a load: the demo's tanks give their glass pieces no variant
// the pieces' catalogue entries lack, which a load would bring back to the model's own.
TEST_F(ParkSave, EveryItemKeepsItsTextureVariantThroughALoad) {
    std::vector<uint16_t> variants(static_cast<size_t>(item_array.slot_count()) + 1, 0);
    for (int32_t k = 1; k <= item_array.slot_count(); ++k)
        if (const Item* it = item_array.item(static_cast<uint32_t>(k)))
            variants[static_cast<size_t>(k)] = it->texture_variant;
    write_stream("FRESH.BIN");
    game.world_created = 1;
    game.clear_world();
    ASSERT_TRUE(read_stream("FRESH.BIN"));
    int changed = 0;
    for (int32_t k = 1; k <= item_array.slot_count(); ++k)
        if (const Item* it = item_array.item(static_cast<uint32_t>(k)))
            changed += it->texture_variant != variants[static_cast<size_t>(k)];
    EXPECT_EQ(changed, 0);
}

// The demo park with its own residents and more: a herd of zebras, two dolphins, the staff and two visitor
// groups.
class ParkWithUnits : public ParkSave {
protected:
    void SetUp() override {
        // From the game folder, before the saves' scratch folder becomes the root.
        resource_set_list.init();
        resource_set_list.select(resource_set_list.find("STD"));
        species_res.init();
        model_species_res.init();
        resource_set_list.close_set();
        resource_set_list.deinit();
        // Installed first, so that the map's residents are made as what they are.
        install_game_shell();
        install_animals();
        install_people();
        ParkSave::SetUp();
    }
    void TearDown() override {
        game.world_created = 1;
        game.clear_world();
        uninstall_people();
        uninstall_animals();
        uninstall_game_shell();
        model_species_res.deinit();
        species_res.deinit();
        ParkSave::TearDown();
    }

    void add_animals(const char* subspecies, char gender, int count, int x, int z) {
        const int row = model_species_res.find_model(species_res.find_subspecies(subspecies), gender, 'A');
        ASSERT_GT(row, 0) << subspecies;
        for (int k = 0; k < count; ++k) {
            AnimalRecord record;
            record.generate(row, 0, game_clock.day, nullptr, nullptr);
            ASSERT_NE(unit_array.add_animal(1, x + 2 * k, z, record.subspecies, &record, 0), nullptr) << subspecies;
        }
    }

    // The props the staff carry hang on their units: the park asks the units for them when a save is read.
    UnitAnswers unit_answers;
    test::Installed<UnitSide> unit_scope{unit_answers};
};

TEST_F(ParkWithUnits, TheDemoParkWithItsUnitsSavesLoadsAndSavesAgainToTheSameBytes) {
    // The map's own residents come first; the units added here follow them.
    const int32_t base = unit_array.count();
    add_animals("ZEBRA", 'F', 5, 10, 12);
    add_animals("DOLPHIN", 'M', 2, 30, 30);
    for (int type : {2, 3, 4, 7}) ASSERT_NE(unit_array.add_staff(1, 20 + type, 20, type, 'M', nullptr), nullptr);
    Unit* leader = unit_array.add_visitor(1, 24, 24, 'F', nullptr, nullptr);
    ASSERT_NE(leader, nullptr);
    ASSERT_NE(unit_array.add_visitor(1, 25, 24, 'M', nullptr, leader), nullptr);
    ASSERT_NE(unit_array.add_visitor(1, 26, 24, 'M', nullptr, nullptr), nullptr);
    unit_array.get(base + 1)->set_name("Stripes");
    unit_array.remove(base + 2); // a gap in the list
    const int32_t slots = unit_array.count();
    const uint32_t serial = unit_array.serial;

    misc.set_seed(4242);
    write_stream("FRESH.BIN");
    game.world_created = 1;
    game.clear_world();
    ASSERT_EQ(unit_array.count(), 0);
    ASSERT_TRUE(read_stream("FRESH.BIN"));
    ASSERT_EQ(unit_array.count(), slots);
    EXPECT_EQ(unit_array.serial, serial);
    EXPECT_EQ(unit_array.get(base + 2), nullptr);
    EXPECT_STREQ(unit_array.get(base + 1)->name(), "Stripes");
    EXPECT_EQ(unit_array.get(base + 1)->subspecies(), species_res.find_subspecies("ZEBRA"));
    EXPECT_EQ(unit_array.get(base + 7)->subspecies(), species_res.find_subspecies("DOLPHIN"));
    EXPECT_NE(dynamic_cast<UCurator*>(unit_array.get(base + 11)), nullptr);
    auto* first = dynamic_cast<UVisitor*>(unit_array.get(base + 12));
    auto* second = dynamic_cast<UVisitor*>(unit_array.get(base + 13));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->group, second->group);

    const std::string loaded = write_stream("FIRST.BIN");
    for (int round = 0; round < 2; ++round) {
        game.world_created = 1;
        game.clear_world();
        ASSERT_TRUE(read_stream("FIRST.BIN"));
        EXPECT_EQ(difference(write_stream("AGAIN.BIN"), loaded), "-1") << "round " << round;
    }
}

// The demo park as its map populates it: its residents come back into the park's lists and exhibits, and
// the stream stays the same from the first load on.
TEST_F(ParkWithUnits, TheDemoParksOwnResidentsComeBackInTheirListsAndExhibits) {
    Zoo* zoo = zoo_list.zoo(1);
    ASSERT_NE(zoo, nullptr);
    // The residents by id, with the exhibit that lists each.
    auto residents = [](const Zoo& z) {
        std::vector<std::pair<int32_t, int>> r;
        const DynArray& animals = z.list(list_animals);
        for (int32_t k = 1; k <= animals.count; ++k) {
            const auto id = static_cast<int32_t>(animals.id_at(k));
            const Unit* u = unit_array.get(id);
            const ZooCell* c = u ? z.cell(u->cell_x, u->cell_z) : nullptr;
            r.emplace_back(id, c ? c->cage_id() * 100 + c->tank_id() : -1);
        }
        return r;
    };
    auto exhibit_counts = [](const Zoo& z) {
        std::vector<int32_t> n;
        for (uint16_t c = 1; c <= z.cages.slot_count(); ++c)
            if (const Cage* cage = z.cages.get(c)) n.push_back(cage->animals.count);
        for (uint16_t t = 1; t <= z.tanks.slot_count(); ++t)
            if (const Tank* tank = z.tanks.get(t)) n.push_back(tank->lists[Tank::list_animals].count);
        return n;
    };
    const auto before = residents(*zoo);
    const auto exhibits = exhibit_counts(*zoo);
    // the paddock's six grazers; the dolphin tank's two dolphins and shark; the orca's tank's orca and manta;
    // panda; tiger; bear; the elephant yard's five; the kangaroo mob's three; crocodile; the lion pride's three;
    // leopard; polar bear; the penguins' four and the sea lions' two; the gorilla troop's three; hippo
    ASSERT_EQ(before.size(), 38u);
    ASSERT_EQ(std::count(exhibits.begin(), exhibits.end(), 6) + std::count(exhibits.begin(), exhibits.end(), 3) +
                  std::count(exhibits.begin(), exhibits.end(), 5),
              6);
    ASSERT_EQ(std::count(exhibits.begin(), exhibits.end(), 1), 7);
    ASSERT_EQ(std::count(exhibits.begin(), exhibits.end(), 4) + std::count(exhibits.begin(), exhibits.end(), 2), 3);

    misc.set_seed(4242);
    write_stream("FRESH.BIN");
    game.world_created = 1;
    game.clear_world();
    ASSERT_TRUE(read_stream("FRESH.BIN"));
    zoo = zoo_list.zoo(1);
    ASSERT_NE(zoo, nullptr);
    EXPECT_EQ(residents(*zoo), before);
    EXPECT_EQ(exhibit_counts(*zoo), exhibits);

    const std::string loaded = write_stream("FIRST.BIN");
    game.world_created = 1;
    game.clear_world();
    ASSERT_TRUE(read_stream("FIRST.BIN"));
    EXPECT_EQ(difference(write_stream("AGAIN.BIN"), loaded), "-1");
}

// The demo park run 60 game days under the virtual clock, then saved whole (records,
// compression, trailer), loaded and saved again: the same file, twice over; the header's time is the virtual
// clock's. The park starts from a load, as a game the player goes on with: a park fresh from its map keeps
// the lists' current places, which a load does not.
class ParkRun60Days : public ParkWithUnits {
protected:
    void SetUp() override {
        ParkWithUnits::SetUp();
        read_info_constants(); // the pace of game time
        park_run_virtual_clock(true);
        game_clock.real_seconds = nullptr;
        platform::fs_make_dir("SAVE");
    }
    void TearDown() override {
        park_run_virtual_clock(false);
        ParkWithUnits::TearDown();
    }
    // The whole save into its slot; the file's bytes.
    std::string save(GameFileRecord& slot) {
        EXPECT_EQ(slot.save("Harbour after 60 days", save_kind_player), 1);
        return dir->read("SAVE/RUN60.SAV");
    }
    void load(GameFileRecord& slot) {
        game.world_created = 1;
        game.clear_world();
        ASSERT_EQ(slot.load(), 1);
        ParkRun::drop_flocks();
    }
};

TEST_F(ParkRun60Days, TheDemoParkAfter60DaysSavesLoadsAndSavesAgainToTheSameFile) {
    misc.set_seed(4242);
    GameFileRecord slot;
    ASSERT_EQ(slot.set_file("SAVE\\RUN60.SAV", 0), 1);
    save(slot);
    load(slot);

    const uint32_t first_day = game_clock.day;
    for (int day = 0; day < 60; ++day) ASSERT_GT(park_run_day(4), 0u) << "day " << day;
    EXPECT_NE(game_clock.day, first_day);
    const std::string after_run = save(slot);
    // 60 days of 180 s of game time at speed 4: 45 s of the virtual clock at the least.
    EXPECT_GE(platform::clock_unix_seconds(), 1700000045);
    EXPECT_EQ(slot.header.saved_utc, filetime_from_unix(platform::clock_unix_seconds()));
    for (int round = 0; round < 2; ++round) {
        load(slot);
        EXPECT_EQ(difference(save(slot), after_run), "-1") << "round " << round;
    }
}

// A real save of the demo park, its stream left plain, with one changed byte or one cut, loaded as the
// player loads it from the save list. A refused file shows its box and leaves the running game as it was
// (it writes the same stream again), never hanging or walking past an array; an accepted one saves again to
// a file that loads.
class DamagedParkSave;

struct DamagedParkCase {
    const char* name;
    std::function<void(std::string&, const DamagedParkSave&)> spoil;
    bool accepted;
};

class DamagedParkSave : public ParkWithUnits, public ::testing::WithParamInterface<DamagedParkCase> {
public:
    // Where the block of the fixture's animal or item starts in a stream (after its piece's length).
    size_t unit_block(const std::string& s) const { return block_after(s, 7, 2492, 2 + 4, holder_id, 2); }
    size_t item_block(const std::string& s) const { return block_after(s, 10, 165, 0, held_id, 4); }

    int16_t holder_id = 0;
    uint32_t held_id = 0;
    int16_t other_kind = 0; // a catalogue entry that makes another class than the held item's

protected:
    void SetUp() override {
        ParkWithUnits::SetUp();
        ASSERT_TRUE(t_error.load((test::game_data_dir() + "/RESOURCE/T_ERROR.TXR").c_str()));
        platform::fs_make_dir("SAVE");
        // An animal holds a place at a plain item; a lamp names the other class.
        for (int32_t k = 1; k <= unit_array.count() && !holder_id; ++k)
            if (Unit* u = unit_array.get(k); u && u->is_animal()) holder_id = u->id;
        for (int32_t k = 1; k <= item_array.slot_count(); ++k) {
            Item* it = item_array.item(static_cast<uint32_t>(k));
            if (!it) continue;
            if (!held_id && typeid(*it) == typeid(Item) && it->inside_count == 0) held_id = it->id;
            if (!other_kind && typeid(*it) != typeid(Item) && !it->as_prop()) other_kind = it->info_index;
        }
        ASSERT_TRUE(holder_id && held_id && other_kind);
        ASSERT_TRUE(unit_array.get(holder_id)->reserve_interact_point(*item_array.item(held_id), 1, 1));
        // The running game is itself a loaded one: from the first load on its stream stays the same.
        GameFileRecord* first = plain_slot("FIRST.SAV", write_stream("SAVE/FIRST.SAV"));
        ASSERT_NE(first, nullptr);
        game.world_created = 1;
        ASSERT_TRUE(game.load_game(*first));
        running = write_stream("SAVE/RUNNING.BIN");
    }
    void TearDown() override {
        t_error.free();
        ParkWithUnits::TearDown();
    }

    // A slot for that stream, closed by a trailer that says it is plain.
    GameFileRecord* plain_slot(const char* name, const std::string& stream) {
        const std::string path = std::string("SAVE\\") + name;
        dir->write(std::string("SAVE/") + name, stream);
        slot = std::make_unique<GameFileRecord>();
        File f;
        if (!slot->set_file(path.c_str(), 0)) return nullptr;
        slot->fill_header(0, name, save_kind_player);
        if (!open_save_file(f, path.c_str(), SaveOpen::append, 0) || !slot->write_trailer(f)) return nullptr;
        f.close();
        return slot->set_file(path.c_str(), 1) ? slot.get() : nullptr;
    }

    std::string running;
    std::unique_ptr<GameFileRecord> slot;

private:
    // The first piece of that length behind the record's marker whose bytes at `at` hold the id.
    static size_t block_after(const std::string& s, int record, uint16_t length, size_t at, uint32_t id, size_t width) {
        size_t from = s.find(marker);
        for (int k = 1; k < record && from != std::string::npos; ++k) from = s.find(marker, from + 1);
        for (size_t i = from; i != std::string::npos && i + 2 + at + width <= s.size(); ++i) {
            if (static_cast<uint8_t>(s[i]) != (length & 0xFF) || static_cast<uint8_t>(s[i + 1]) != (length >> 8))
                continue;
            uint32_t v = 0;
            for (size_t b = 0; b < width; ++b)
                v |= static_cast<uint32_t>(static_cast<uint8_t>(s[i + 2 + at + b])) << (8 * b);
            if (v == id) return i + 2;
        }
        ADD_FAILURE() << "no block of id " << id << " in record " << record;
        return 0;
    }
};

void put16_at(std::string& s, size_t at, uint16_t v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8);
}

uint16_t get16_at(const std::string& s, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8);
}

void put_f32_at(std::string& s, size_t at, float f) {
    uint32_t v = 0;
    std::memcpy(&v, &f, sizeof v);
    for (int b = 0; b < 4; ++b) s[at + static_cast<size_t>(b)] = static_cast<char>(v >> (8 * b));
}

// Offsets in the unit block of the reservation count, the prop count and the speed; in the item block of the
// catalogue index and the damage.
constexpr size_t unit_reservations_at = 522;
constexpr size_t unit_props_at = 580;
constexpr size_t unit_speed_at = 149;
constexpr size_t item_info_at = 10;
constexpr size_t item_damage_at = 33;

TEST_P(DamagedParkSave, IsRefusedLeavingTheRunningGameOrSavesAgainToAFileThatLoads) {
    std::string stream = running;
    ASSERT_EQ(get16_at(stream, unit_block(stream) + unit_reservations_at), 1) << "the holder's one place";
    GetParam().spoil(stream, *this);
    GameFileRecord* damaged = plain_slot("DAMAGED.SAV", stream);
    ASSERT_NE(damaged, nullptr);
    test::ScriptedDialogs boxes;
    const bool loaded = game.load_game(*damaged);
    ASSERT_EQ(loaded, GetParam().accepted);
    if (!loaded) {
        ASSERT_EQ(boxes.shown_count(), 1u);
        EXPECT_EQ(boxes.text(0), t_error.get(save_text_read_failed));
        EXPECT_EQ(difference(write_stream("SAVE/AFTER.BIN"), running), "-1");
        platform::FindEntry kept;
        EXPECT_FALSE(platform::fs_stat(kept_game_name, kept));
        return;
    }
    EXPECT_EQ(boxes.shown_count(), 0u);
    // Whatever a load accepts, the next save writes so that it loads again.
    GameFileRecord again;
    ASSERT_EQ(again.set_file("SAVE\\AGAIN.SAV", 0), 1);
    ASSERT_EQ(again.save("again", save_kind_player), 1);
    ASSERT_EQ(again.set_file("SAVE\\AGAIN.SAV", 1), 1);
    EXPECT_TRUE(game.load_game(again));
    EXPECT_EQ(boxes.shown_count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DamagedParkSave,
    ::testing::Values(
        DamagedParkCase{"ReservedItemWithoutItsId",
                        [](std::string& s, const DamagedParkSave& f) { put16_at(s, f.item_block(s), 0); }, false},
        DamagedParkCase{"ItemBlockOfAnotherKind",
                        [](std::string& s, const DamagedParkSave& f) {
                            put16_at(s, f.item_block(s) + item_info_at, static_cast<uint16_t>(f.other_kind));
                        },
                        false},
        DamagedParkCase{
            "ReservationsPastTheArray",
            [](std::string& s, const DamagedParkSave& f) { put16_at(s, f.unit_block(s) + unit_reservations_at, 200); },
            false},
        DamagedParkCase{
            "PropsPastTheArray",
            [](std::string& s, const DamagedParkSave& f) { put16_at(s, f.unit_block(s) + unit_props_at, 300); }, false},
        DamagedParkCase{"CutInTheUnits",
                        [](std::string& s, const DamagedParkSave& f) { s.resize(f.unit_block(s) + 100); }, false},
        DamagedParkCase{"CutInTheItems",
                        [](std::string& s, const DamagedParkSave& f) { s.resize(f.item_block(s) + 50); }, false},
        DamagedParkCase{
            "ItemWornOtherwise",
            [](std::string& s, const DamagedParkSave& f) { put_f32_at(s, f.item_block(s) + item_damage_at, 0.25f); },
            true},
        DamagedParkCase{
            "AnimalOfAnotherSpeed",
            [](std::string& s, const DamagedParkSave& f) { put_f32_at(s, f.unit_block(s) + unit_speed_at, 1.5f); },
            true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
