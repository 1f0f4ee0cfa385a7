// Decor objects: the wave's alpha, re-seating by kind, leaving, stable ids and the save record.
#include "data/media/model_res.h"
#include "data/park/decor_res.h"
#include "engine/files/file.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/platform/test_env.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/item_records.h"
#include "world/nature/decor.h"
#include "world/object_list.h"
#include "world/park/zoo.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr int16_t type_road = 1, type_rock = 2, type_wave = 3;

struct WaveRow {
    const char* name;
    double elapsed;
    double length;
    int alpha;
};

class WaveAlpha : public ::testing::TestWithParam<WaveRow> {};

TEST_P(WaveAlpha, FollowsTheWavesLife) {
    const WaveRow& r = GetParam();
    EXPECT_EQ(static_cast<int>(Decor::wave_fraction(r.elapsed, r.length) * 255.0f), r.alpha);
}

INSTANTIATE_TEST_SUITE_P(Decor, WaveAlpha,
                         ::testing::Values(WaveRow{"start", 0, 1000, 0}, WaveRow{"rising", 350, 1000, 127},
                                           WaveRow{"top", 700, 1000, 255}, WaveRow{"falling", 850, 1000, 127},
                                           WaveRow{"end", 1000, 1000, 0}, WaveRow{"beyond", 1600, 1000, 0},
                                           WaveRow{"no_length", 350, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A catalogue of two static models and one animated, three decor types and an 8 x 8 park whose corners
// stand at height 10.
class DecorPark : public ::testing::Test {
protected:
    void SetUp() override {
        model_res.init_records(3);
        set_model(0, "ShoreWave", 1);
        set_model(1, "Road1", 0);
        set_model(2, "Rock1", 0);
        model_res.animated_count = 1;
        model_res.static_count = 2;
        decor_res.records.assign(3, DecorInfo());
        set_type(type_road, "ROAD1", 2, decor_road);
        set_type(type_rock, "ROCK1", 3, decor_other);
        set_type(type_wave, "SHOREWAVE", 1, decor_water_wave);
        decor_res.count = 3;
        zoo = zoo_list.add("PARK", 1, 8, 8);
        ASSERT_NE(zoo, nullptr);
        for (int z = 0; z <= 8; ++z)
            for (int x = 0; x <= 8; ++x) zoo->corner(x, z)->height = 10.0f;
    }
    void TearDown() override {
        zoo_list.clear();
        decor_res.deinit();
        model_res.deinit();
    }
    static void set_model(int i, const char* name, uint8_t kind) {
        ModelInfo& m = model_res.records[static_cast<size_t>(i)];
        m.index = static_cast<int16_t>(i + 1);
        std::strcpy(m.name, name);
        m.kind = kind;
    }
    static void set_type(int16_t i, const char* name, uint16_t model, uint16_t kind) {
        DecorInfo& d = decor_res.records[static_cast<size_t>(i - 1)];
        d.index = static_cast<uint16_t>(i);
        std::strcpy(d.name, name);
        d.model = model;
        d.kind = kind;
    }
    Decor& add(int16_t type, int x, int z, float height = 2.0f) {
        float p[3] = {x * 32.0f + 16, z * 32.0f + 16, height};
        return *zoo->add_decor(type, 0, x, z, p, 0.5f);
    }

    Zoo* zoo = nullptr;
    test::TempGameDir dir;
};

// A zoo taken away whole (its building failed) takes its decor with it; the zoos before it stay.
TEST_F(DecorPark, RemovingTheLastZooTakesItsDecor) {
    Zoo* second = zoo_list.add("OTHER", 1, 8, 8);
    ASSERT_NE(second, nullptr);
    float p[3] = {48.0f, 48.0f, 0.0f};
    second->add_decor(type_rock, 0, 1, 1, p, 0.0f);
    second->add_decor(type_wave, 0, 2, 2, p, 0.0f);
    add(type_road, 3, 3);
    zoo_list.remove_last();
    ASSERT_EQ(zoo_list.count(), 1);
    EXPECT_EQ(zoo_list.zoo(1), zoo);
    int left = 0;
    for (int32_t k = 1; k <= decor_array.slot_count(); ++k) left += decor_array.get(k) != nullptr;
    EXPECT_EQ(left, 1);
    EXPECT_EQ(zoo->decor_count(), 1);
}

TEST_F(DecorPark, RecalcZReseatsByKind) {
    Decor& road = add(type_road, 1, 1);
    Decor& rock = add(type_rock, 2, 1);
    Decor& wave = add(type_wave, 3, 1);
    Decor& far = add(type_rock, 6, 6);
    RecalcZArgs area{0, 0, 3, 3};

    EXPECT_EQ(road.send_event(go_event_recalc_z, &area), 1);
    EXPECT_EQ(rock.send_event(go_event_recalc_z, &area), 1);
    EXPECT_EQ(wave.send_event(go_event_recalc_z, &area), 1);
    EXPECT_EQ(far.send_event(go_event_recalc_z, &area), 0);
    EXPECT_EQ(rock.send_event(go_event_lightning, &area), 0);

    EXPECT_FLOAT_EQ(road.position[2], 2.0f);
    EXPECT_FLOAT_EQ(rock.position[2], 10.0f);
    EXPECT_FLOAT_EQ(far.position[2], 2.0f);
    EXPECT_FLOAT_EQ(wave.position[2], 2.0f);
    EXPECT_TRUE(wave.flags & Decor::flag_leave); // dry land is no shore
    EXPECT_FALSE(rock.flags & Decor::flag_leave);
}

TEST_F(DecorPark, WaveOnAShoreCellStays) {
    ZooCell* c = zoo->cell(3, 3);
    c->set_water_kind(water_pond);
    zoo->corner(3, 3)->height = -30.0f;
    zoo->corner(4, 3)->height = -30.0f;
    EXPECT_TRUE(zoo->is_shore_cell(3, 3));
    Decor& wave = add(type_wave, 3, 3);
    EXPECT_TRUE(zoo->cell(3, 3)->has_flag(cell_decor_obstacle));
    wave.reseat();
    EXPECT_FALSE(wave.flags & Decor::flag_leave);

    zoo->corner(3, 4)->height = -30.0f;
    zoo->corner(4, 4)->height = -30.0f; // all four under: open water
    EXPECT_FALSE(zoo->is_shore_cell(3, 3));
}

TEST_F(DecorPark, DecorAskedToLeaveWithoutEffectGoesAtTheNextTick) {
    Decor& leaving = add(type_rock, 1, 1);
    add(type_rock, 2, 2);
    Decor& wave = add(type_wave, 3, 3);
    leaving.flags |= Decor::flag_leave_when_effect_ends;
    zoo->process();
    ASSERT_EQ(zoo->decor_count(), 2);
    EXPECT_EQ(zoo->decor(1)->id, 2);
    EXPECT_EQ(zoo->decor(2), &wave);
    EXPECT_TRUE(zoo->cell(3, 3)->has_flag(cell_decor_obstacle));
    zoo->process();
    EXPECT_EQ(zoo->decor_count(), 2); // nothing else leaves by itself
    zoo->remove_decor(2, false);
    EXPECT_FALSE(zoo->cell(3, 3)->has_flag(cell_decor_obstacle));
}

TEST_F(DecorPark, IdsStayWithTheirDecor) {
    add(type_rock, 1, 1);
    Decor& second = add(type_rock, 2, 2);
    Decor& third = add(type_rock, 3, 3);
    zoo->remove_decor(2, false);
    EXPECT_EQ(third.id, 3);
    EXPECT_EQ(decor_array.get(3), &third);
    EXPECT_EQ(decor_array.get(2), nullptr);
    (void)second;
    Decor& next = add(type_rock, 4, 4);
    EXPECT_EQ(next.id, 2);
    EXPECT_EQ(zoo->decor(3), &next);
}

TEST_F(DecorPark, OwnerOutsideTheZooListHasNoZoo) {
    Decor& d = add(type_rock, 1, 1);
    EXPECT_EQ(d.zoo(), zoo);
    d.zoo_id = 7;
    EXPECT_EQ(d.zoo(), nullptr);
}

bool write_decor(Decor& d, const char* name) {
    File f;
    f.create(name, 1, 1);
    bool ok = d.write(f) == 1;
    f.close();
    return ok;
}

int read_decor(Decor& d, const char* name) {
    File f;
    f.open(name, 1, 1);
    return d.read(f);
}

TEST_F(DecorPark, RecordRoundTripsByteForByteAndAFadingDecorReadsAsGone) {
    Decor& wave = add(type_wave, 3, 3, -19.5f);
    wave.set_action(1, 1);
    wave.action_start = 123456;
    ASSERT_TRUE(write_decor(wave, "a.sav"));
    Decor back;
    ASSERT_EQ(read_decor(back, "a.sav"), 1);
    EXPECT_EQ(back.model, wave.model);
    ASSERT_TRUE(write_decor(back, "b.sav"));
    EXPECT_EQ(dir.read("a.sav"), dir.read("b.sav"));

    wave.flags |= Decor::flag_leave_when_effect_ends;
    ASSERT_TRUE(write_decor(wave, "c.sav"));
    Decor fading;
    ASSERT_EQ(read_decor(fading, "c.sav"), 1);
    EXPECT_TRUE(fading.flags & Decor::flag_leave);
}

TEST_F(DecorPark, RecordWithoutAModelIsRefused) {
    Decor& rock = add(type_rock, 1, 1);
    ASSERT_TRUE(write_decor(rock, "a.sav"));
    std::strcpy(model_res.records[2].name, "Gone"); // the named model no longer exists
    Decor back;
    EXPECT_EQ(read_decor(back, "a.sav"), 0);

    Decor bare; // no model, no type
    bare.zoo_id = 1;
    ASSERT_TRUE(write_decor(bare, "b.sav"));
    Decor none;
    EXPECT_EQ(read_decor(none, "b.sav"), 0);
}

// The item list and the decor list in one file, as a save game holds them.
bool write_park(const char* name) {
    File f;
    if (!f.create(name, 1, 1)) return false;
    return item_array.write(f) == 1 && write_object_list(f, decor_array) == 1;
}

// Reads both lists back and ties what hangs on another object to it, as a save game does.
bool read_park(const char* name) {
    PendingAttachments pending;
    File f;
    if (!f.open(name, 1, 1)) return false;
    return item_array.read(f) == 1 && decor_array.read(f) == 1 && pending.resolve();
}

// Decor of every kind, one given its model directly, one hanging on an item, one fading out and a freed
// id: the list reads back with every decor at its id and writes the same bytes again.
TEST_F(DecorPark, ListOfEveryKindRewritesByteForByte) {
    decor_res.records.resize(7);
    set_type(4, "FLAMES", 3, decor_pe);
    set_type(5, "WALL", 3, decor_outside_wall);
    set_type(6, "HOUSE", 3, decor_building);
    set_type(7, "SKY", 3, decor_sky);
    decor_res.count = 7;
    test::make_catalogue({{0, 0}}, {{0, 1, 1, 1}});
    Item& post = *item_array.item(item_array.add(1, 1, 0, 7, 7));
    post.item_flags |= Item::flag_loaded; // as every item reads back

    for (int16_t type = 1; type <= 7; ++type) add(type, type, 1, 1.0f + type).set_action(2, 1);
    float p[3] = {16, 16, 4};
    zoo->add_decor(0, 2, 0, 0, p, 1.5f); // the model "Road1" without a decor type
    Decor& hung = add(type_rock, 4, 4);
    const float offset[3] = {0.0f, 0.0f, 8.0f}, turn[3] = {0.25f, 0.0f, 0.0f};
    hung.attach_to(&post, 2, offset, turn);
    add(type_rock, 5, 5).flags |= Decor::flag_leave_when_effect_ends | Decor::flag_leave;
    zoo->remove_decor(3, false); // the third decor's id is free

    ASSERT_TRUE(write_park("a.sav"));
    const std::string first = dir.read("a.sav");
    ASSERT_TRUE(read_park("a.sav"));
    ASSERT_TRUE(write_park("b.sav"));
    EXPECT_EQ(dir.read("b.sav"), first);

    ASSERT_EQ(decor_array.slot_count(), 10);
    EXPECT_EQ(decor_array.get(3), nullptr);
    for (int16_t id : {1, 2, 4, 5, 6, 7, 8, 9, 10}) {
        ASSERT_NE(decor_array.get(id), nullptr) << id;
        EXPECT_EQ(decor_array.get(id)->id, id);
    }
    EXPECT_EQ(decor_array.get(7)->kind(), decor_sky);
    EXPECT_EQ(decor_array.get(8)->model, 2);
    EXPECT_EQ(decor_array.get(8)->type, 0);
    Decor* back = decor_array.get(9);
    EXPECT_EQ(back->attach_owner(), item_array.item(1));
    EXPECT_EQ(back->attach_flags, 2u);
    EXPECT_FLOAT_EQ(back->start_position[2], 8.0f);
    float spot[3] = {0, 0, 0};
    EXPECT_EQ(decor_array.add(1, type_rock, 0, 6, 6, spot, 0.0f), 3); // the freed id is handed out again
    decor_array.clear();
    item_array.clear();
    item_res.deinit();
}

struct DecorListCase {
    const char* label;
    void (*patch)(std::string& bytes);
};
void PrintTo(const DecorListCase& c, std::ostream* out) { *out << c.label; }

class DecorListRefusal : public DecorPark, public ::testing::WithParamInterface<DecorListCase> {};

// Two rocks, the first id freed: a list whose record does not hold together is refused whole.
TEST_P(DecorListRefusal, KeepsNothing) {
    add(type_rock, 1, 1);
    add(type_rock, 2, 2);
    zoo->remove_decor(1, false);
    {
        File f;
        f.create("a.sav", 1, 1);
        ASSERT_EQ(write_object_list(f, decor_array), 1);
    }
    std::string bytes = dir.read("a.sav");
    GetParam().patch(bytes);
    dir.write("b.sav", bytes);
    File f;
    f.open("b.sav", 1, 1);
    EXPECT_EQ(decor_array.read(f), 0);
    EXPECT_EQ(decor_array.slot_count(), 0);
}

// The list: count piece (4 bytes), slot 1's empty flag (3), slot 2's flag (3), then the decor's root
// piece (92) and its block piece (44), then the free slots.
constexpr size_t decor_block_at = 4 + 3 + 3 + 92 + 2;

INSTANTIATE_TEST_SUITE_P(
    Table, DecorListRefusal,
    ::testing::Values(DecorListCase{"IdUnequalToItsSlot", [](std::string& b) { b[decor_block_at] = 5; }},
                      DecorListCase{"EmptyFlagNeitherZeroNorOne", [](std::string& b) { b[6] = 2; }},
                      DecorListCase{"FreeSlotThatHoldsADecor", [](std::string& b) { b[b.size() - 8] = 2; }},
                      DecorListCase{"MoreSlotsThanRecords", [](std::string& b) { b[2] = 3; }},
                      DecorListCase{"CutShort", [](std::string& b) { b.resize(decor_block_at + 20); }}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
