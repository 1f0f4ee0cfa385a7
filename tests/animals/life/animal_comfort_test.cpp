/*
 * Checks how an animal's comfort is worked out, first one component at a time and then as a
 * cached, weighted total. The fixture builds a small park with a cage, a tank and a few item
 * records; the tests set the global weights and multipliers they need, place animals and items,
 * call a calc method and compare the result with numbers worked out by hand on a scale of 0 to
 * 100. Component results land in the animal's block, where get_comfort reuses those whose dirty
 * bit is clear. Items and their records live in global tables, so the fixture empties them after
 * each test.
 */
#include "animals/animal.h"

#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "tests/support/animals/animal_world.h"
#include "tests/support/data/item_catalogue.h"
#include "units/unit_constants.h"
#include "units/walking/move_area.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/regions/cage.h"
#include "world/regions/tank.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The values are record numbers in the catalogue, which start at 1. thing_count equals the last
// one, 4, and sizes the catalogue, so it has to follow the last name whenever a thing is added.
enum Thing : int16_t { toy = 1, rock, dung, stage, thing_count = stage };
constexpr uint16_t toy_type = 7, rock_type = 8;
constexpr int grass = 5, sand = 12;

// Zebras (land) and dolphins (sea) of the animal world, every comfort weight 1 and bias 0, and ground
// items: a toy (type 7), a rock (type 8), droppings (type 63) and a show stage (type 92).
class Comfort : public ::testing::Test {
protected:
    Comfort() {
        test::ItemCatalogueBuilder catalogue(320, thing_count, item_type_ground);
        for (auto [k, type, name] :
             {std::tuple{toy, toy_type, "TOY"}, std::tuple{rock, rock_type, "ROCK"},
              std::tuple{dung, uint16_t{63}, "DUNG"}, std::tuple{stage, uint16_t{92}, "STAGE"}}) {
            ItemInfo& it = catalogue.item(k, name, 15, type, 1, 1);
            // A range this wide keeps the height of the ground from ruling out a place for these
            // items.
            it.min_ground_height = -1000.0f;
            it.max_ground_height = 1000.0f;
            it.max_inside_count = 4;
        }
        zebras = world.subspecies("Zebra", 5);
        dolphins = world.subspecies("Dolphin", 9);
        zebra_m = world.model(zebras, 'M', 'A', {1, 1, 1});
        zebra_f = world.model(zebras, 'F', 'A', {1, 1, 1});
        dolphin_model = world.model(dolphins, 'F', 'A', {1, 1, 1});
        // The flag sits on the model's record, not on the animal, so each dolphin made from this
        // model counts as marine.
        model_species_res.get(dolphin_model)->marine = 1;
    }
    // Items reach their record in item_res through info(), so they are cleared before the records
    // go. Both tables are global and would otherwise carry over into the next test.
    ~Comfort() override {
        item_array.clear();
        item_res.deinit();
    }
    SubspeciesInfo& info(uint16_t s) { return *species_res.get_subspecies(s); }
    Cage& cage() { return *world.park.zoo.cages.get(world.cage); }
    Tank& tank() { return *world.park.zoo.tanks.get(world.tank); }
    // The cage spans cells 1 to 5 both ways, 25 in all, so the default cell (2, 2) lies inside it.
    // Each call adds another animal with a record of its own, which changes the head count that
    // several components divide by.
    UAnimal& zebra(int x = 2, int z = 2, char gender = 'M') {
        return world.add(world.record(gender == 'M' ? zebra_m : zebra_f), x, z);
    }
    // An item on the map, in the zoo's item lists.
    Item& put(Thing thing, int x, int z) {
        Item* it = item_array.item(
            item_array.add(world.park.index, thing, 0, static_cast<int16_t>(x), static_cast<int16_t>(z)));
        world.park.zoo.register_item(it);
        return *it;
    }
    // The lowest bit of the stored key picks the way of counting: when set, per is the number of
    // animals one item serves; when clear, the number of cells. The toy, type 7, is stored as 15
    // by count and 14 by area. The weight is the number of points the item gives once enough of it
    // is there.
    void like_item(uint16_t s, uint16_t type, bool by_count, float weight, float per) {
        SubspeciesInfo& i = info(s);
        i.liked_items[i.liked_item_count++] = {static_cast<uint16_t>(type * 2 + (by_count ? 1 : 0)), weight, per};
    }

    test::AnimalWorld world;
    uint16_t zebras = 0, dolphins = 0, zebra_m = 0, zebra_f = 0, dolphin_model = 0;
};

struct BiasCase {
    const char* name;
    float value, bias, biased;
};

class ComfortBias : public ::testing::TestWithParam<BiasCase> {};

// The part above the bias is stretched back over the full scale: with bias 20, a value of 60 gives
// (60 - 20) * 100 / (100 - 20) = 50. Values under the bias end at 0 instead of going negative, and
// a bias of 100, which would make the divisor 0, gives 0 for 99.
TEST_P(ComfortBias, ScalesWhatLiesAboveTheBias) {
    EXPECT_FLOAT_EQ(UAnimal::comfort_bias(GetParam().value, GetParam().bias), GetParam().biased);
}

INSTANTIATE_TEST_SUITE_P(Table, ComfortBias,
                         ::testing::Values(BiasCase{"zero_stays_zero", 0, 20, 0},
                                           BiasCase{"full_stays_full", 100, 20, 100},
                                           BiasCase{"half_way_above", 60, 20, 50},
                                           BiasCase{"below_the_bias", 10, 20, 0}, BiasCase{"no_bias", 37, 0, 37},
                                           BiasCase{"bias_of_100", 99, 100, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two zebras want two toys and 25 cells want one rock. With one toy inside the cage and no rock,
// the toys give half of their 60 points and the rocks none, so 30. The second toy and the rock
// bring the full 60 + 40.
TEST_F(Comfort, LikedItemsCountedPerSharerAndPerCell) {
    like_item(zebras, toy_type, true, 60, 1);    // one toy per zebra that likes toys
    like_item(zebras, rock_type, false, 40, 25); // one rock per 25 cells
    UAnimal& a = zebra();
    zebra(3, 3);
    put(toy, 4, 4);
    put(toy, 8, 8); // outside the cage
    EXPECT_FLOAT_EQ(a.calc_items_comfort(), 30.0f);
    // The order is part of the check: the rock comes first although the toy was liked first.
    EXPECT_EQ(*a.lacking_items, (std::vector<uint16_t>{rock_type, toy_type}));
    put(toy, 1, 1);
    put(rock, 5, 5);
    EXPECT_FLOAT_EQ(a.calc_items_comfort(), 100.0f);
    // With nothing lacking the optional itself is reset; it does not hold an empty list.
    EXPECT_FALSE(a.lacking_items.has_value());
}

// A species without liked items gets 100, and a bias of 50 leaves that as it is. A liked item with
// per 0 has no wanted number to divide by: it earns no points, so comfort is 0, yet it is not
// reported as lacking.
TEST_F(Comfort, NoLikedItemsIsFullComfortAndAPerOfZeroAsksNothing) {
    UAnimal& a = zebra();
    uanimal_comfbiaa = 50.0f;
    EXPECT_EQ(a.calc_items_comfort(), 100.0f);
    like_item(zebras, rock_type, false, 100, 0);
    EXPECT_EQ(a.calc_items_comfort(), 0.0f);
    EXPECT_FALSE(a.lacking_items.has_value());
}

// The counters hold cell corners, four to a cell, so the 25 cells make 100. Grass has 60 of 100
// and fills its share of 0.6; sand has 20 where 40 are wanted and adds 20 points. The sum is 80,
// and sand alone is reported as lacking.
TEST_F(Comfort, TerrainSharesAgainstTheCagesCorners) {
    SubspeciesInfo& z = info(zebras);
    z.liked_terrains[0] = {grass, 0.6f};
    z.liked_terrains[1] = {sand, 0.4f};
    z.liked_terrain_count = 2;
    *cage().terrain_counter(grass) = 60; // 15 of 25 cells
    *cage().terrain_counter(sand) = 20;  // 5 cells where 10 are wanted
    UAnimal& a = zebra();
    EXPECT_FLOAT_EQ(a.calc_terrain_comfort(), 80.0f);
    EXPECT_EQ(*a.lacking_terrains, (std::vector<uint16_t>{sand}));
}

struct StiffnessCase {
    const char* name;
    float best, low, high, comfort;
};

class Stiffness : public Comfort, public ::testing::WithParamInterface<StiffnessCase> {};

// Both the species' best value and the cage's height range (highest minus lowest) are sorted into
// three levels split at 10 and 50. Each level between them costs 50 points: best 30 is the middle
// level and a range of 100 the high one, hence 50. In the last row both values sit exactly on a
// boundary and must fall on the same side of it.
TEST_P(Stiffness, LevelsOfTheHeightRange) {
    uanimal_stiflvll = 10;
    uanimal_stiflvlh = 50;
    info(zebras).best_stiffness = GetParam().best;
    cage().min_height = GetParam().low;
    cage().max_height = GetParam().high;
    EXPECT_EQ(zebra().calc_stiffness_comfort(), GetParam().comfort);
}

INSTANTIATE_TEST_SUITE_P(Table, Stiffness,
                         ::testing::Values(StiffnessCase{"same_level", 30, 0, 30, 100},
                                           StiffnessCase{"one_level_off", 30, 0, 100, 50},
                                           StiffnessCase{"two_levels_off", 5, 0, 100, 0},
                                           StiffnessCase{"flat_at_the_low_level", 10, 0, 10, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

// The cells are shared among the animals, and each cell short of the best 10 costs 5 points. Three
// zebras get 25 / 3 = 8.33 cells each, which is 1.67 short and leaves about 91.67.
TEST_F(Comfort, SpacePerAnimalOutsideTheShow) {
    info(zebras).best_space = 10;
    uanimal_cfcszmul = 5;
    UAnimal& a = zebra();
    EXPECT_FLOAT_EQ(a.calc_space_comfort(), 100.0f); // 25 cells for one
    zebra(3, 3);
    UAnimal& third = zebra(4, 4);
    EXPECT_FLOAT_EQ(a.calc_space_comfort(), 100.0f - (10.0f - 25.0f / 3.0f) * 5.0f);
    // An animal inside the stage no longer takes up space: 25 cells for the two others make 12.5
    // each, above the wanted 10.
    third.inside_item = put(stage, 5, 1).id;
    EXPECT_FLOAT_EQ(a.calc_space_comfort(), 100.0f);
}

// Each dropping inside the cage costs 15 points, so two of them leave 100 - 30 = 70.
TEST_F(Comfort, DroppingsInTheCage) {
    uanimal_cfhygmul = 15;
    UAnimal& a = zebra();
    EXPECT_EQ(a.calc_hygiene_comfort(), 100.0f);
    put(dung, 2, 3);
    put(dung, 4, 4);
    put(dung, 7, 7); // outside
    EXPECT_FLOAT_EQ(a.calc_hygiene_comfort(), 70.0f);
    // The same call also fills the tank's hygiene field, which stays full for a land animal so
    // that it cannot pull the total down.
    EXPECT_EQ(a.block.comfort_tank_hygiene, 100.0f);
}

// The mirror case for a marine model: the tank's dirt counts, 15 * 2 = 30 points off, and the
// cage's field stays at 100. Dirt of 80 would take off 160, so the result is held at 0.
TEST_F(Comfort, DirtyTankWaterForASeaAnimal) {
    uanimal_cfthgmul = 2;
    tank().dirt = 15;
    UAnimal& d = world.add(world.record(dolphin_model), 10, 3);
    EXPECT_FLOAT_EQ(d.calc_hygiene_comfort(), 70.0f);
    EXPECT_EQ(d.block.comfort_hygiene, 100.0f);
    tank().dirt = 80;
    EXPECT_EQ(d.calc_hygiene_comfort(), 0.0f);
}

struct WaterCase {
    const char* name;
    float best_percent, min_depth, best_depth, mean_depth, ratio, depth;
};

class TankWater : public Comfort, public ::testing::WithParamInterface<WaterCase> {};

// The tank is full (every cell water); WATDEPTH 1.
TEST_P(TankWater, ShareAndDepth) {
    uanimal_watdepth = 1;
    const WaterCase& c = GetParam();
    SubspeciesInfo& d = info(dolphins);
    d.best_water_percentage = c.best_percent;
    d.like_depth[0] = c.min_depth;
    d.like_depth[2] = c.best_depth;
    tank().mean_depth = c.mean_depth;
    UAnimal& a = world.add(world.record(dolphin_model), 10, 3);
    EXPECT_FLOAT_EQ(a.calc_water_ratio_comfort(), c.ratio);
    // The start value lies outside the possible depths, so the check below shows that the call
    // really wrote the tank's mean depth here.
    float depth = -1;
    EXPECT_FLOAT_EQ(a.calc_water_depth_comfort(&depth), c.depth);
    EXPECT_EQ(depth, c.mean_depth);
    EXPECT_EQ(a.block.water_depth, c.mean_depth);
}

// Depth comfort climbs from 0 at the minimum to 100 at the best depth: (100 - 50) / (150 - 50)
// gives 50. When both are equal the span is 0 and cannot divide, and reaching that depth counts as
// full. The second row also shows that too much water costs points: a full tank scores 80 where 80
// percent is wanted.
INSTANTIATE_TEST_SUITE_P(Table, TankWater,
                         ::testing::Values(WaterCase{"deep_enough", 100, 50, 150, 200, 100, 100},
                                           WaterCase{"half_way", 80, 50, 150, 100, 80, 50},
                                           WaterCase{"too_shallow", 100, 50, 150, 40, 100, 0},
                                           WaterCase{"best_equals_min", 100, 50, 50, 50, 100, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

// An amphibious animal in no cage counts the tank under it as its home unless the tank is a cage's natural
// water, whatever kind of tank it is: its comfort, where it may walk and its cure judge alike.
struct NaturalCase {
    const char* name;
    uint8_t kind;
    uint8_t natural;
    bool its_tank;
};

class NaturalWater : public Comfort, public ::testing::WithParamInterface<NaturalCase> {};

// The kind of tank changes from row to row just to show that it has no effect; the flag in
// reserved_byte decides. All three answers are checked on one animal, so a change to the rule in
// one place alone fails here.
TEST_P(NaturalWater, ComfortMovementAndCureAgree) {
    const NaturalCase& c = GetParam();
    tank().kind = c.kind;
    tank().reserved_byte = c.natural;
    info(dolphins).best_water_percentage = 100;
    const uint16_t amphibian = world.model(dolphins, 'M', 'A', {1, 1, 1});
    model_species_res.get(amphibian)->amphibious = 1;
    UAnimal& a = world.add(world.record(amphibian), 10, 3);
    // The rule holds for an animal outside a cage, so a cage at this cell would make the checks
    // below meaningless.
    ASSERT_EQ(a.get_cage(), nullptr);
    EXPECT_FLOAT_EQ(a.calc_water_ratio_comfort(), c.its_tank ? 100.0f : 0.0f); // the tank is full
    EXPECT_EQ(MoveArea(a).tank, c.its_tank ? static_cast<int16_t>(world.tank) : 0);
    EXPECT_EQ(a.in_aquarium_water(), c.its_tank);
}

INSTANTIATE_TEST_SUITE_P(Table, NaturalWater,
                         ::testing::Values(NaturalCase{"aquarium", tank_walled, 0, true},
                                           NaturalCase{"natural_aquarium", tank_walled, 1, false},
                                           NaturalCase{"pond", tank_terrain_low, 0, true},
                                           NaturalCase{"natural_pond", tank_terrain_high, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Relation weights: dislike 20, kill 50, killed by 60; relation, company and partner weigh alike.
class Compatibility : public Comfort {
protected:
    Compatibility() {
        uanimal_cfcpdlul = 20;
        uanimal_cfcpkmul = 50;
        uanimal_cfcpkbul = 60;
        uanimal_cfcpwei1 = uanimal_cfcpwei2 = uanimal_cfcpwei3 = 1;
        info(zebras).best_companion = 3;
        // Zebras need a listed relation to their own kind too, because an unlisted pair stops the
        // count of cage mates.
        world.relate(zebras, zebras, relation_ok);
    }
    // The relation is set from the new species towards the zebras. The model goes to the end of
    // models, so a caller has to use models.back() before the next call to other.
    uint16_t other(const char* title, uint32_t towards_zebras) {
        const uint16_t s = world.subspecies(title, 30);
        world.relate(s, zebras, towards_zebras);
        models.push_back(world.model(s, 'M', 'A', {1, 1, 1}));
        return s;
    }
    std::vector<uint16_t> models;
};

TEST_F(Compatibility, CompanyPartnerAndRelations) {
    UAnimal& a = zebra();
    // Alone, the zebra has no enemies (100), is one of the three wanted companions, itself
    // included (33.3), and has no partner (0), which averages 44.4.
    EXPECT_FLOAT_EQ(a.calc_compatibility_comfort(), (100.0f + 100.0f / 3.0f + 0.0f) / 3.0f);
    zebra(3, 3, 'F');
    zebra(4, 4, 'M');
    EXPECT_FLOAT_EQ(a.calc_compatibility_comfort(), 100.0f);
    const uint16_t goats = other("Goat", relation_dont_like);
    world.add(world.record(models.back()), 5, 5);
    // One disliked goat takes 20 points off the relation part and leaves company and partner full:
    // 280 / 3 = 93.3.
    EXPECT_FLOAT_EQ(a.calc_compatibility_comfort(), (80.0f + 100.0f + 100.0f) / 3.0f);
    EXPECT_EQ(a.block.rival_pair[0], goats);
}

// There are two places for rivals and three candidates. The goat is added first, yet the species
// that kills and the one that is killed by take both places. The count of 1 for the same species
// is the zebra itself.
TEST_F(Compatibility, RivalsAreTheKillersOverTheDisliked) {
    UAnimal& a = zebra();
    const uint16_t goats = other("Goat", relation_dont_like);
    world.add(world.record(models.back()), 5, 5);
    const uint16_t lions = other("Lion", relation_kill);
    world.add(world.record(models.back()), 4, 4);
    const uint16_t wolves = other("Wolf", relation_kill_by);
    world.add(world.record(models.back()), 3, 3);
    uint16_t pair[2] = {};
    UAnimal::MateCounts counts;
    a.count_cage_mates(pair, counts);
    EXPECT_EQ(counts.dislike, 1);
    EXPECT_EQ(counts.kill, 1);
    EXPECT_EQ(counts.killed_by, 1);
    EXPECT_EQ(counts.same, 1);
    EXPECT_NE(pair[0], goats);
    EXPECT_NE(pair[1], goats);
    // The test leaves the order within the pair open; min and max work because the lions' species
    // is created before the wolves' and has the lower id.
    EXPECT_EQ(std::min(pair[0], pair[1]), lions);
    EXPECT_EQ(std::max(pair[0], pair[1]), wolves);
}

TEST_F(Compatibility, AnUnlistedPairEndsTheCount) {
    UAnimal& a = zebra();
    other("Stranger", relation_none);
    world.add(world.record(models.back()), 5, 5);
    zebra(3, 3, 'F');
    uint16_t pair[2] = {};
    UAnimal::MateCounts counts;
    a.count_cage_mates(pair, counts);
    // The stranger is met before the second zebra: neither she nor the animal itself is counted.
    EXPECT_EQ(counts.same, 0);
    EXPECT_EQ(counts.other_gender, 0);
}

// The sum of the three weights is the divisor, so a sum of 0 must be caught before dividing; it
// yields full comfort.
TEST_F(Compatibility, WeightsSummingToZeroAskNothing) {
    uanimal_cfcpwei1 = uanimal_cfcpwei2 = uanimal_cfcpwei3 = 0;
    EXPECT_EQ(zebra().calc_compatibility_comfort(), 100.0f);
}

// Shyness picks a point between the two bounds: 50 of 100 lies halfway from -40 to -20, so -30.
// Two road entries cost 5 each and one viewing item 10, which leaves 50.
TEST_F(Comfort, PrivacyFromRoadsAndViewingItems) {
    uanimal_cfistomn = -40;
    uanimal_cfistomx = -20;
    uanimal_cfisrmul = 5;
    uanimal_cfisimul = 10;
    UAnimal& a = zebra();
    a.block.comfort_privacy = 42.0f;
    EXPECT_EQ(a.calc_privacy_comfort(), 42.0f); // not shy: the value stays
    info(zebras).shyness = 50;
    const uint16_t road = 1;
    cage().roads_v.add(&road);
    // The same id is added twice on purpose: entries are counted, not distinct roads.
    cage().roads_v.add(&road);
    const uint32_t item = 1;
    cage().nearby_items.add(&item);
    EXPECT_FLOAT_EQ(a.calc_privacy_comfort(), 100.0f - 30.0f - 10.0f - 10.0f);
}

// Only the liked items count (weight 1, others 0): the total follows component A.
TEST_F(Comfort, TheTotalIsCachedUntilABitIsSet) {
    uanimal_comforta = 1;
    like_item(zebras, toy_type, false, 100, 25);
    UAnimal& a = zebra();
    EXPECT_EQ(a.get_comfort(), 0.0f);
    EXPECT_EQ(a.block.comfort_dirty, 0);
    put(toy, 3, 3);
    EXPECT_EQ(a.get_comfort(), 0.0f); // nothing dirty: the park is not read
    // This forces a new total, but the items part comes from the cache and is still the 0 from
    // before the toy was placed.
    a.block.comfort_dirty = 0x02;     // terrain only
    EXPECT_EQ(a.get_comfort(), 0.0f);
    a.block.comfort_dirty = 0x01;
    EXPECT_EQ(a.calc_items_comfort(), 100.0f);
    EXPECT_EQ(a.block.comfort_dirty, 0x01); // a component alone keeps its bit
    EXPECT_EQ(a.get_comfort(), 100.0f);
    EXPECT_EQ(a.block.comfort_dirty, 0);
}

TEST_F(Comfort, WeightsOfALandAnimal) {
    uanimal_comforta = uanimal_comfortb = uanimal_comfortc = uanimal_comfortd = 1;
    uanimal_comforte = uanimal_comfortf = uanimal_comfortg = 1;
    uanimal_comforth = 2;
    // The eight weights then add up to 8, and the total is the plain mean of the parts: 480 / 8 =
    // 60.
    info(zebras).shyness = 50; // privacy weighs 50 × 2 × 0.01 = 1
    UAnimal& a = zebra();
    a.block.comfort_dirty = 0;
    a.block.comfort_items = 80;
    a.block.comfort_terrain = 40;
    a.block.comfort_stiffness = 100;
    a.block.comfort_space = 60;
    a.block.comfort_hygiene = 20;
    a.block.comfort_water_ratio = 0;
    a.block.comfort_compatibility = 100;
    a.block.comfort_privacy = 80;
    a.block.comfort_dirty = 0x00;
    // No real total can be -1, so getting it back proves that nothing was recomputed.
    a.block.comfort = -1;
    EXPECT_EQ(a.get_comfort(), -1.0f); // the cache as it stands
    // Recompute only the privacy (bit 7): the others are taken from the cache.
    cage().roads_v.clear(0);
    // With both bounds equal the shyness no longer matters, and without roads the privacy comes to
    // 100 - 20 = 80.
    uanimal_cfistomn = uanimal_cfistomx = -20;
    a.block.comfort_dirty = 0x80;
    EXPECT_FLOAT_EQ(a.get_comfort(), (80 + 40 + 100 + 60 + 20 + 0 + 100 + 80) / 8.0f);
}

} // namespace
