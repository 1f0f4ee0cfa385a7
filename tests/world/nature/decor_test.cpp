// Decor objects: the wave's alpha, re-seating by kind, leaving, stable ids and the save record.
#include "data/decor_res.h"
#include "data/model_res.h"
#include "engine/file.h"
#include "tests/support/test_env.h"
#include "world/nature/decor.h"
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
    for (int32_t k = 1; k <= decor_list.slot_count(); ++k) left += decor_list.get(k) != nullptr;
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
    EXPECT_TRUE(zoo->is_shore(3, 3));
    Decor& wave = add(type_wave, 3, 3);
    EXPECT_TRUE(zoo->cell(3, 3)->has_flag(cell_decor_obstacle));
    wave.reseat();
    EXPECT_FALSE(wave.flags & Decor::flag_leave);

    zoo->corner(3, 4)->height = -30.0f;
    zoo->corner(4, 4)->height = -30.0f; // all four under: open water
    EXPECT_FALSE(zoo->is_shore(3, 3));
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
    EXPECT_EQ(decor_list.get(3), &third);
    EXPECT_EQ(decor_list.get(2), nullptr);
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

} // namespace
