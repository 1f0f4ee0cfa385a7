// Lamps, sprinklers, exhibit markers, entrance machines and item 172 with its edit undo record: what each
// adds to an item, and their save rows.
#include "data/media/particle_emitter_res.h"
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/files/file.h"
#include "engine/text/game_text.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/particles/billboard.h"
#include "render3d/particles/particle.h"
#include "render3d/particles/particle_emitter.h"
#include "render3d/particles/particle_event.h"
#include "render3d/particles/particle_sequence.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/world/fake_units.h"
#include "tests/world/item_list_files.h"
#include "tests/world/zoo_map_fixture.h"
#include "world/items/attractions/sprinkler.h"
#include "world/items/item_factory.h"
#include "world/items/item_records.h"
#include "world/items/lamp.h"
#include "world/items/small_items.h"
#include "world/nature/environment_system.h"
#include "world/park/edit/item_edit_undo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Values are catalogue indices and start at 1. record_count repeats the last one and sizes the
// catalogue, so a new kind goes before bench or record_count has to name the new last entry.
enum Record : int16_t {
    lamp = 1,  // 2 × 1, light point (10, 4, 50)
    sprinkler, // 1 × 1
    marker,    // 1 × 1
    turnstile, // 2 × 1
    cover,     // item 172, 2 × 2
    pave,      // path piece, walk-on
    board,     // 3 × 1 walk-on boardwalk of another type
    bench,     // 1 × 1, not walk-on
    record_count = bench
};

// A zoo map with one catalogue row per kind. Tests place items through the zoo, so the effects of
// placing and removing on cells, bookings and neighbours take part.
class SmallItems : public test::ZooMap {
protected:
    void SetUp() override {
        ZooMap::SetUp();
        const test::ItemCatalogueBuilder catalogue(320, record_count, item_type_ground);
        define(lamp, "STREET_LAMP", 115, 2, 1);
        ItemInfo* lamp_info = item_res.get_item_info(lamp);
        ASSERT_NE(lamp_info, nullptr);
        const float light[3] = {10.0f, 4.0f, 50.0f};
        std::memcpy(lamp_info->lamp_light_pos, light, sizeof light);
        define(sprinkler, "SPRINKLER", 157, 1, 1);
        std::strcpy(define(marker, "MARKER", 52, 1, 1).display_name, "Exhibit Sign");
        define(turnstile, "TURNSTILE", 57, 2, 1);
        define(cover, "COVER", 172, 2, 2);
        define(pave, "PAVE_1", 190, 1, 1).flags |= item_walk_on;
        define(board, "BOARDWALK", 60, 3, 1).flags |= item_walk_on;
        define(bench, "BENCH", 2, 1, 1);
        // Corners outnumber cells by one in each direction, hence the inclusive bounds.
        for (int x = 0; x <= zoo.width; ++x)
            for (int z = 0; z <= zoo.depth; ++z) zoo.corner(x, z)->flags |= ZooCorner::editable;
    }
    // The clock values are globals that the sprinkler tests move; they return to zero for the next
    // test.
    void TearDown() override {
        world_game_minute = 0;
        world_frame_game_ms = 0;
        ZooMap::TearDown();
    }

    // Defaults go in first, since they would overwrite the values set after them. The row is
    // returned so that the caller can add a flag or a display name.
    ItemInfo& define(Record r, const char* name, uint16_t item_type, int16_t w, int16_t h) {
        info(r).set_defaults();
        ItemInfo& it = test::ItemCatalogueBuilder::item(r, name, 6, item_type, w, h);
        it.price = 100;
        return it;
    }
    Item& add(Record r, int x, int z, uint8_t orientation = 0) {
        Item* it = zoo.add_item(r, orientation, x, z, false, false);
        EXPECT_NE(it, nullptr);
        return *it;
    }
};

// Factory

struct KindCase {
    const char* label;
    Record record;
    // A plain function pointer is enough, as the lambdas in the table capture nothing.
    bool (*is_kind)(Item&);
};

class SmallItemKinds : public SmallItems, public ::testing::WithParamInterface<KindCase> {};

TEST_P(SmallItemKinds, FactoryMakesTheClassOfTheItemType) {
    // create_item only builds the object. It is not placed in the zoo, so this test owns it and
    // deletes it.
    Item* it = create_item(GetParam().record);
    ASSERT_NE(it, nullptr);
    EXPECT_TRUE(GetParam().is_kind(*it));
    delete it;
}

// Each row asks the item for its own class through the matching as_ call. The path piece is the
// counterexample and must answer null to three of them.
INSTANTIATE_TEST_SUITE_P(
    Types, SmallItemKinds,
    ::testing::Values(KindCase{"Lamp115", lamp, [](Item& i) { return i.as_lamp() != nullptr; }},
                      KindCase{"Sprinkler157", sprinkler, [](Item& i) { return i.as_sprinkler() != nullptr; }},
                      KindCase{"Marker52", marker, [](Item& i) { return i.as_exhibit_marker() != nullptr; }},
                      KindCase{"Machine57", turnstile, [](Item& i) { return i.as_entrance_machine() != nullptr; }},
                      KindCase{"Item172", cover, [](Item& i) { return i.as_item172() != nullptr; }},
                      KindCase{"PathPieceIsPlain", pave,
                               [](Item& i) { return !i.as_item172() && !i.as_lamp() && !i.as_sprinkler(); }}),
    [](const auto& info) { return std::string(info.param.label); });

// Lamps

struct LampCase {
    // Orientation counts eighth turns, so 2, 4 and 6 are quarter, half and three-quarter turns; x
    // and y are the expected world position.
    const char* label;
    uint8_t orientation;
    float x, y;
};

class LampPosition : public SmallItems, public ::testing::WithParamInterface<LampCase> {};

TEST_P(LampPosition, LightPointTurnsWithTheLampOverItsFootprint) {
    Lamp& l = *add(lamp, 3, 5, GetParam().orientation).as_lamp();
    // Lifts the lamp so that its z is not zero, which the last check confirms. A light height that
    // ignored the lamp's own z would otherwise pass.
    l.set_elevation(8.0f);
    Vec3 p = l.light_position();
    EXPECT_FLOAT_EQ(p.x, GetParam().x);
    EXPECT_FLOAT_EQ(p.y, GetParam().y);
    EXPECT_FLOAT_EQ(p.z, l.z + 50.0f);
    EXPECT_NE(l.z, 0.0f);
}

// Footprint 2 × 1 (1 × 2 turned), first cell (3, 5), light point (10, 4).
INSTANTIATE_TEST_SUITE_P(Orientations, LampPosition,
                         ::testing::Values(LampCase{"North", 0, 96 + 32 + 10, 160 + 16 + 4},
                                           LampCase{"East", 2, 96 + 16 - 4, 160 + 32 + 10},
                                           LampCase{"South", 4, 96 + 32 - 10, 160 + 16 - 4},
                                           LampCase{"West", 6, 96 + 16 + 4, 160 + 32 - 10}),
                         [](const auto& info) { return std::string(info.param.label); });

// Follows the two parts of a lamp through their lives: the light object is there from the placing,
// the glow model only from the first glow() call.
TEST_F(SmallItems, LampGlowIsMadeOnceFreedWithTheModelsAndMadeAgain) {
    Lamp& l = *add(lamp, 3, 5).as_lamp();
    ASSERT_NE(l.light(), nullptr);
    EXPECT_TRUE(l.light()->state & WorldObject::state_active);
    EXPECT_FALSE(l.has_glow());
    ModelHandle* first = l.glow();
    ASSERT_NE(first, nullptr);
    // A second request must hand back the same model, not build another.
    EXPECT_EQ(l.glow(), first);
    EXPECT_FLOAT_EQ(first->bounding_centre[0], l.light_position().x);

    // A new height moves the glow with the light.
    l.set_elevation(20.0f);
    EXPECT_FLOAT_EQ(first->bounding_centre[2], l.light_position().z);

    // From here on first is stale and must not be used; the next glow() call builds a new model.
    l.release_models(false);
    EXPECT_FALSE(l.has_glow());
    EXPECT_NE(l.light(), nullptr); // the light object stays, only its model went
    EXPECT_NE(l.glow(), nullptr);
    l.release();
    // Releasing twice must do no harm: the second call finds neither light nor glow.
    l.release();
    EXPECT_EQ(l.light(), nullptr);
    EXPECT_FALSE(l.has_glow());
}

// Save rows

std::string save(test::TempGameDir& dir, const char* name) {
    EXPECT_EQ(test::write_item_list(name), 1);
    return dir.read(name);
}

int load(const char* name) { return test::read_item_list(name); }

// Ids run from 1 and a slot may be empty, so each is checked before its flag is set. Called before
// the first save, so the reference bytes come from items that already carry the flag.
void mark_loaded() {
    for (int32_t k = 1; k <= item_array.slot_count(); ++k)
        if (Item* it = item_array.item(static_cast<uint32_t>(k))) it->item_flags |= Item::flag_loaded;
}

// Saves, loads and saves again: a field that is written but not read back, or read in the wrong
// order, shows up as a difference between the files. The checks after that look at values which
// two equal files alone would not prove were restored.
TEST_F(SmallItems, RowsOfEachKindRewriteByteForByte) {
    test::TempGameDir dir;
    Lamp& l = *add(lamp, 3, 5, 2).as_lamp();
    // An unusual value in the light object, looked for again after the load.
    l.light()->particle_offset[1] = 7.5f;
    // Makes the glow so that the later check shows it is not carried through the save.
    l.glow();
    add(sprinkler, 8, 8);
    add(marker, 10, 8).set_name("North gate");
    add(turnstile, 12, 8);
    add(board, 20, 20);
    add(cover, 21, 20); // takes the boardwalk, adds a path piece on its cell outside the cover
    mark_loaded();

    const std::string first = save(dir, "a.sav");
    ASSERT_EQ(load("a.sav"), 1);
    EXPECT_EQ(save(dir, "b.sav"), first);

    // Looked up again by id, since l refers to the lamp from before the load.
    Lamp* back = item_array.item(1)->as_lamp();
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->light(), nullptr);
    EXPECT_FLOAT_EQ(back->light()->particle_offset[1], 7.5f);
    EXPECT_FALSE(back->has_glow()); // made again on request
    EXPECT_STREQ(item_array.item(3)->display_name(), "North gate");
    // The cover is found by its class, as its id depends on what the placing removed and added.
    Item172* c = nullptr;
    for (int32_t k = 1; k <= item_array.slot_count(); ++k)
        if (Item* it = item_array.item(static_cast<uint32_t>(k)); it && it->as_item172()) c = it->as_item172();
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->edit_undo(), nullptr);
    EXPECT_EQ(c->edit_undo()->removed_count(), 1);
    EXPECT_EQ(c->edit_undo()->placed_count(), 1);
}

// The absent parts have to be saved as absent. A reader that expected a light or a record there
// would lose its place in the file, and one that made a new light would fail the null check.
TEST_F(SmallItems, LampWithoutLightAndCoverWithoutRecordReadBackEmpty) {
    test::TempGameDir dir;
    Lamp& l = *add(lamp, 3, 5).as_lamp();
    l.release();        // no light object any more
    add(cover, 10, 10); // nothing under it: no record
    mark_loaded();
    const std::string first = save(dir, "a.sav");
    ASSERT_EQ(load("a.sav"), 1);
    EXPECT_EQ(save(dir, "b.sav"), first);
    // Nothing lay under the cover, so no pieces were added and the ids are simply the order of
    // placing.
    EXPECT_EQ(item_array.item(1)->as_lamp()->light(), nullptr);
    EXPECT_EQ(item_array.item(2)->as_item172()->edit_undo(), nullptr);
}

// Sprinklers

class Sprinklers : public SmallItems {
protected:
    void SetUp() override {
        SmallItems::SetUp();
        particle_emitter_res.init();
    }
    void TearDown() override {
        // weather is a member of this fixture; the zoo must not keep a pointer to it.
        zoo.environment = nullptr;
        item_array.clear();
        particle_emitter_res.deinit(); // the turned template goes with it
        SmallItems::TearDown();
    }
    bool emitting(const Sprinkler& s) const { return s.emitter->states[0].stopped == 0; }
    // Finds the first velocity event of the emitter's first sequence; sequences and events count
    // from 1. The property is checked before the cast because it tells which event class this is.
    // Returns null when there is no sequence or no such event.
    VelocityEvent* velocity(const Sprinkler& s) const {
        ParticleSequence* seq = s.emitter->sequence(1);
        for (int32_t k = 1; seq && k <= seq->event_count(); ++k)
            if (seq->event(k)->property == pp_velocity) return static_cast<VelocityEvent*>(seq->event(k));
        return nullptr;
    }
    // Sets the clock and runs one tick. Minutes in between are skipped, so the sprinkler has to
    // work from the difference, not from the number of calls.
    void tick_to(Sprinkler& s, uint32_t minute) {
        world_game_minute = minute;
        s.process();
    }
    test::GameDataRoot data;
    EnvironmentSystem weather;
};

// The state changes when more than 30 minutes have passed since effect_minute, so exactly 30 still
// belongs to the old phase. The clock is the minute of the day and wraps at 1440: from 1430 to 20
// is 10 + 20 = 30, and to 21 it is 31.
TEST_F(Sprinklers, ThirtyMinutesOnThirtyOffAndNoStartWhileItRains) {
    world_game_minute = 1430;
    Sprinkler& s = *add(sprinkler, 8, 8).as_sprinkler();
    ASSERT_NE(s.emitter, nullptr);
    EXPECT_STREQ(s.particle_script, "SPRINKLERSYSTEM");
    EXPECT_EQ(s.effect_minute, 1430u);
    tick_to(s, 20); // 30 minutes across midnight: still on
    EXPECT_TRUE(emitting(s));
    tick_to(s, 21);
    EXPECT_FALSE(emitting(s));
    EXPECT_EQ(s.effect_minute, 21u);
    // 51 - 21 = 30, so the pause is not over yet.
    tick_to(s, 51);
    EXPECT_FALSE(emitting(s));

    zoo.environment = &weather;
    weather.slots[EnvironmentSystem::rain].flags = PrecipitationSlot::falling_bit;
    // 31 minutes have passed and the spray would start, but rain holds it back.
    tick_to(s, 52);
    EXPECT_FALSE(emitting(s));
    EXPECT_EQ(s.effect_minute, 52u); // the pause starts again
    weather.slots[EnvironmentSystem::rain].flags = 0;
    // Counted from the restarted pause, 82 - 52 = 30 is still too early even though the rain has
    // stopped; 83 is the first minute that starts the spray.
    tick_to(s, 82);
    EXPECT_FALSE(emitting(s));
    tick_to(s, 83);
    EXPECT_TRUE(emitting(s));
}

TEST_F(Sprinklers, VelocityRangesTurnAboutTheVerticalOnlyWhileEmitting) {
    Sprinkler& s = *add(sprinkler, 8, 8).as_sprinkler();
    VelocityEvent* v = velocity(s);
    ASSERT_NE(v, nullptr);
    // A copy, because the ticks change the event's range in place.
    const VectorRange before = v->value;
    world_frame_game_ms = 1000; // 0.7 radians
    tick_to(s, 1);
    // Works out the turn through length and angle, apart from the code under test. The low and
    // high corners of the range are turned separately, each as a vector in the x-y plane.
    auto turned = [](float a, float b, bool first) {
        float r = std::sqrt(a * a + b * b), phi = std::atan2(b, a) + 0.7f;
        return first ? r * std::cos(phi) : r * std::sin(phi);
    };
    EXPECT_NEAR(v->value.low_x, turned(before.low_x, before.low_y, true), 1e-5);
    EXPECT_NEAR(v->value.low_y, turned(before.low_x, before.low_y, false), 1e-5);
    EXPECT_NEAR(v->value.high_x, turned(before.high_x, before.high_y, true), 1e-5);
    EXPECT_NEAR(v->value.high_y, turned(before.high_x, before.high_y, false), 1e-5);
    EXPECT_EQ(v->value.low_z, before.low_z);
    EXPECT_EQ(v->value.high_z, before.high_z);

    // 32 minutes since the start is past the 30 of the spraying phase.
    tick_to(s, 32); // stops in this tick: it was emitting, so it still turns
    const VectorRange paused = v->value;
    // Now it is off at the start of the tick, so the range must stay as it was even though game
    // time still advances.
    tick_to(s, 33);
    EXPECT_EQ(v->value.low_x, paused.low_x);
    EXPECT_EQ(v->value.high_y, paused.high_y);
}

// Entrance machines

// A visitor of a row: the square of cells it stands on, the item it is inside and whether it hangs on a
// carrier (on a ride or a vehicle).
struct Visitor {
    // First cell and side length: {10, 11, 2} covers cells 10 to 11 by 11 to 12.
    int x, z, size;
    uint32_t inside = 0;
    bool attached = false;
};

struct MachineCase {
    const char* label;
    uint8_t orientation;
    Visitor visitor;
    bool turns;
};

// Visitors are given as arguments, not taken from GetParam(), so the plain TEST_F below can use
// this fixture too.
class EntranceMachines : public SmallItems, public ::testing::WithParamInterface<MachineCase> {
protected:
    // Adds the visitor in both places it is looked up: as a unit under its id, and by that id in
    // the zoo's visitor list. Ids follow the order of arrival from 1.
    void arrive(const Visitor& v) {
        uint16_t id = ++arrivals;
        test::FakeUnit& u = units.add(id, UnitKind::visitor).stand(v.x, v.z, v.size, v.size);
        u.inside = v.inside;
        if (v.attached) u.attach_to(&carrier, 0, nullptr, nullptr);
        zoo.list(list_visitors).add(&id);
    }
    // Declared above units, so it outlives the visitors attached to it.
    WorldObject carrier;
    test::FakeUnits units;
    test::InstalledUnits installed{units};
    uint16_t arrivals = 0;
};

TEST_P(EntranceMachines, TurnsOnlyForAVisitorWhollyInTheRowInFront) {
    EntranceMachine& m = *add(turnstile, 10, 10, GetParam().orientation).as_entrance_machine();
    // Comes first in the list, so the machine has to look past a visitor that does not count.
    arrive(Visitor{30, 30, 1}); // far away
    arrive(GetParam().visitor);
    m.process();
    EXPECT_EQ(m.action, GetParam().turns ? EntranceMachine::action_turn : 0);
    if (GetParam().turns) {
        EXPECT_TRUE(m.action_flags & 1);
    }
}

// The machine is 2 × 1 at (10, 10), 1 × 2 when turned.
INSTANTIATE_TEST_SUITE_P(
    Rows, EntranceMachines,
    ::testing::Values(MachineCase{"NorthFront", 0, {11, 11, 1}, true},
                      MachineCase{"NorthTwoCellVisitor", 0, {10, 11, 2}, false}, // half in the next row
                      MachineCase{"NorthBehind", 0, {10, 9, 1}, false}, MachineCase{"EastFront", 2, {9, 11, 1}, true},
                      MachineCase{"SouthFront", 4, {10, 9, 1}, true}, MachineCase{"WestFront", 6, {11, 10, 1}, true},
                      MachineCase{"InsideAnItem", 0, {11, 11, 1, 5}, false},
                      MachineCase{"OnARide", 0, {11, 11, 1, 0, true}, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(EntranceMachines, StopsWhenTheLastVisitorLeaves) {
    EntranceMachine& m = *add(turnstile, 10, 10).as_entrance_machine();
    arrive(Visitor{10, 11, 1});
    arrive(Visitor{11, 11, 1});
    m.process();
    EXPECT_EQ(m.action, EntranceMachine::action_turn);
    // One of the two leaves and the other still stands in front, so the turning goes on; only when
    // unit 1 has gone as well does the action return to 0.
    units.at(2)->stand(20, 11);
    m.process();
    EXPECT_EQ(m.action, EntranceMachine::action_turn);
    units.at(1)->stand(20, 11);
    m.process();
    EXPECT_EQ(m.action, 0);
}

// Exhibit markers

class Markers : public SmallItems {
protected:
    void SetUp() override {
        SmallItems::SetUp();
        // Loads the game texts before any marker is asked for its name.
        t_basic.load("RESOURCE\\T_BASIC.TXR");
    }
    void TearDown() override {
        t_basic.free();
        SmallItems::TearDown();
    }
    test::GameDataRoot data;
};

TEST_F(Markers, NamesTheExhibitItStandsIn) {
    // Outside any exhibit the name falls back to the one in the catalogue row.
    ExhibitMarker& m = *add(marker, 5, 5).as_exhibit_marker();
    EXPECT_STREQ(m.display_name(), "Exhibit Sign");
    EXPECT_FALSE(m.is_in_cage());
    EXPECT_FALSE(m.is_in_tank());

    // The tank id is set first and stays set when the cage id follows, so the later name shows
    // which of the two wins.
    zoo.cell(5, 5)->set_tank_id(4);
    EXPECT_TRUE(m.is_in_tank());
    EXPECT_STREQ(m.display_name(), "Tank 4");
    zoo.cell(5, 5)->set_cage_id(3); // a cage comes first
    EXPECT_TRUE(m.is_in_cage());
    EXPECT_STREQ(m.display_name(), "Enclosure 3");

    // Format signs in the name would be replaced or misread if it were ever used as a format
    // string.
    m.set_name("%1d%s"); // a player's name is shown as it is
    EXPECT_STREQ(static_cast<Item&>(m).display_name(), "%1d%s");
}

// Item 172

TEST_F(SmallItems, CoverTakesTheWalkOnGroundAndGivesItBack) {
    Item& b = add(board, 20, 20);
    // Name and damage differ from a new boardwalk's, so the checks at the end can tell a restored
    // item from a freshly made one.
    b.set_name("Pier walk");
    b.set_damage(30.0f);
    Item& stone = add(pave, 22, 21);
    add(bench, 23, 20); // beside the cover
    // Taken before the cover is placed, and the money lists are emptied here too, so placing and
    // removing together must leave the cells as they were and book nothing.
    const std::vector<uint8_t> cells = snapshot();
    bookings.clear();
    costs.clear();

    Item172& c = *add(cover, 21, 20).as_item172();
    ASSERT_NE(c.edit_undo(), nullptr);
    EXPECT_EQ(c.edit_undo()->removed_count(), 2); // the boardwalk and the stone
    EXPECT_EQ(c.edit_undo()->placed_count(), 1);  // the boardwalk's cell (20, 20) outside the cover
    (void)stone;
    // The one path piece left is the added one at (20, 20); the stone is gone with the boardwalk.
    int pieces = 0, boards = 0;
    for (int32_t k = 1; k <= item_array.slot_count(); ++k)
        if (Item* it = item_array.item(static_cast<uint32_t>(k))) {
            pieces += it->info_index == pave;
            boards += it->info_index == board;
        }
    EXPECT_EQ(pieces, 1);
    EXPECT_EQ(boards, 0);

    // A tank built since keeps its cells when the cover goes.
    zoo.cell(30, 30)->set_tank_id(6);
    zoo.remove_item(&c, false, false, false);
    EXPECT_EQ(zoo.cell(30, 30)->tank_id(), 6);
    // Set back by hand, since the snapshot was taken before this tank id existed.
    zoo.cell(30, 30)->set_tank_id(0);
    EXPECT_EQ(snapshot(), cells);
    EXPECT_TRUE(bookings.empty());
    EXPECT_TRUE(costs.empty());
    Item* back = nullptr;
    pieces = 0;
    // Searches by kind and position, as restored items need not have their old ids.
    for (int32_t k = 1; k <= item_array.slot_count(); ++k)
        if (Item* it = item_array.item(static_cast<uint32_t>(k))) {
            if (it->info_index == board) back = it;
            pieces += it->info_index == pave && it->x == 22 && it->y == 21;
        }
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->display_name(), "Pier walk");
    EXPECT_FLOAT_EQ(back->damage, 30.0f);
    EXPECT_EQ(pieces, 1);            // the stone is back, the added piece is gone
    // Boardwalk, stone and bench.
    EXPECT_EQ(zoo.item_count(1), 3); // with the bench
}

// An id is given out again after its item is removed, so a record that went by the id alone would
// delete the wrong item. The second piece is made at game time 500 instead of 0, which gives the
// undo something to tell the two apart.
TEST_F(SmallItems, UndoLeavesANewerItemWithTheSameIdAlone) {
    Item& first = add(pave, 5, 5);
    ItemEditUndo undo(zoo.zoo_id);
    undo.add_placed_item(first);
    const uint32_t id = first.id;
    zoo.remove_item(&first, false, false, false);
    app_game_time_ms = 500;
    Item& second = add(pave, 5, 5);
    app_game_time_ms = 0;
    // Without a reused id the rest would prove nothing, so the test stops here if the ids differ.
    ASSERT_EQ(second.id, id);
    // Money is switched off; only the effect on the items matters here.
    undo.book_money = 0;
    undo.undo();
    EXPECT_EQ(item_array.item(id), &second);
}

// Here book_money keeps its default, so the undo books both cost records as well as restoring the
// item.
TEST_F(SmallItems, UndoBooksItsMoneyWhenAskedAndPutsTankIdsBack) {
    Item& p = add(pave, 5, 5);
    ItemEditUndo undo(zoo.zoo_id);
    undo.add_removed_item(p);
    zoo.remove_item(&p, false, false, false);
    // Changed after the record was made, so the undo must return the cell to 0. The cover's own
    // undo, in the test above, leaves later tank ids alone.
    zoo.cell(7, 7)->set_tank_id(9);
    undo.cost.set_asset_move(1, 0, 20.0f, 0xFF0000FFu);
    undo.second_cost.set_expense_refund(10, 5.0f, 0xFF00FF00u);
    bookings.clear();
    undo.undo();
    EXPECT_EQ(zoo.cell(7, 7)->tank_id(), 0);
    ASSERT_NE(zoo.item(1, 1), nullptr);
    // Undoing reverses the bookings: the move recorded with 1 and 0 comes back as 0 and 1, and the
    // refund of 5 as an expense of -5.
    ASSERT_EQ(bookings.size(), 4u);
    EXPECT_EQ(bookings[0].what, "move");
    EXPECT_EQ(bookings[0].a, 0);
    EXPECT_EQ(bookings[0].b, 1);
    EXPECT_EQ(bookings[2].what, "expense");
    EXPECT_FLOAT_EQ(bookings[2].amount, -5.0f);
    ASSERT_EQ(costs.size(), 1u);
    // Both records are shown as one sum, 20 - 5 = 15.
    EXPECT_FLOAT_EQ(costs[0].amount, 15.0f);
    EXPECT_EQ(costs[0].colour.r, 255);
    EXPECT_EQ(costs[0].colour.g, 0);
}

// A cover's record in a save: the name length and the zoo id are checked.
struct CoverRecordCase {
    const char* label;
    size_t from_end; // where to patch, counted from the end of the file
    uint32_t value;
    // Zero stands for a refused load, so only the case that must succeed names a value.
    int loads = 0;
};

class CoverRecordRefusal : public SmallItems, public ::testing::WithParamInterface<CoverRecordCase> {};

// Saves a cover whose record holds the boardwalk's name, overwrites four bytes near the end and
// loads the result. The name Pier takes 5 bytes with its terminator.
TEST_P(CoverRecordRefusal, FailsTheLoad) {
    test::TempGameDir dir;
    add(board, 20, 20).set_name("Pier");
    add(cover, 21, 20);
    std::string bytes = save(dir, "a.sav");
    // The file ends: name length (u32), the name as a piece (tag, 5 bytes), the free list (u32 count).
    const size_t at = bytes.size() - GetParam().from_end;
    // Writes the value lowest byte first, the byte order of the u32 fields in the file.
    for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<char>(GetParam().value >> (8 * k));
    dir.write("b.sav", bytes);
    EXPECT_EQ(load("b.sav"), GetParam().loads);
}

// 4 + 7 + 4 steps back over the free list count, the 7-byte name piece and the length itself. The
// first case writes the 5 that is already there and must load, which proves the offset. 4 + 4
// reaches the last four bytes of the name, so its terminator is overwritten.
INSTANTIATE_TEST_SUITE_P(Patches, CoverRecordRefusal,
                         ::testing::Values(CoverRecordCase{"NameLengthAsWritten", 4 + 7 + 4, 5, 1},
                                           CoverRecordCase{"NameLengthZero", 4 + 7 + 4, 0},
                                           CoverRecordCase{"NameLengthPastTheFile", 4 + 7 + 4, 5000},
                                           CoverRecordCase{"NameWithoutTerminator", 4 + 4, 0x58585858}),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
