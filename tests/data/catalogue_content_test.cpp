// The demo catalogue in the built game folder: game-play constants, terrains, the zebra and the dolphin,
// the human types, goods, education and awards, loaded in start-up order.
#include "data/career/award_res.h"
#include "data/career/education_res.h"
#include "data/career/scenario_res.h"
#include "data/catalogue_constants.h"
#include "data/game_play_res.h"
#include "data/living/biome_res.h"
#include "data/living/disease_res.h"
#include "data/living/human_res.h"
#include "data/living/opinion_res.h"
#include "data/living/respond_res.h"
#include "data/living/species_res.h"
#include "data/living/thought_bubble_res.h"
#include "data/media/advice_res.h"
#include "data/park/goods_res.h"
#include "data/park/item_res.h"
#include "data/park/terrain_res.h"
#include "platform/fs.h"
#include "tests/data/catalogue_fixture.h"
#include "tests/support/units/expression_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

class DemoCatalogue : public ::testing::Test {
protected:
    void SetUp() override {
        game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
        catalogue_constants.init();
        load_tbubble_constants();
        test::with_std_set([] {
            item_res.init();
            biome_res.init();
            terrain_res.init();
            mix_terrain_res.init();
            species_res.init();
            human_res.init();
            award_res.init();
            goods_res.init();
            education_res.init();
            scenario_res.init();
            respond_res.init();
            disease_res.init();
            thought_bubble_res.init(3);
            advice_res.init();
        });
        opinion_res.init();
    }
    void TearDown() override {
        opinion_res.deinit();
        disease_res.deinit();
        advice_res.deinit();
        thought_bubble_res.deinit();
        respond_res.deinit();
        scenario_res.deinit();
        education_res.deinit();
        goods_res.deinit();
        award_res.deinit();
        human_res.deinit();
        species_res.deinit();
        mix_terrain_res.deinit();
        terrain_res.deinit();
        biome_res.deinit();
        item_res.deinit();
        catalogue_constants.deinit();
        tbubble_constants = TBubbleConstants();
        game_play_res.release();
    }
    static const SubspeciesInfo& sub(const char* name) {
        return *species_res.get_subspecies(species_res.find_subspecies(name));
    }

    UnitScriptsInstalled expressions;
    test::GameDataRoot root;
};

TEST_F(DemoCatalogue, EveryOpinionKindOnce) {
    ASSERT_EQ(opinion_res.kinds.size(), static_cast<size_t>(opinion_kind_count));
    for (int k = 1; k <= opinion_kind_count; ++k) {
        const OpinionKind* kind = opinion_res.kind(k);
        ASSERT_NE(kind, nullptr) << k;
        EXPECT_EQ(&opinion_res.kinds[static_cast<size_t>(k - 1)], kind) << k;
        EXPECT_GE(kind->opinion_class, 1) << k;
        EXPECT_GE(kind->required_frequency, 1) << k;
        ASSERT_FALSE(kind->levels.empty()) << k;
        for (const OpinionLevel& level : kind->levels) {
            EXPECT_NE(level.condition, nullptr) << k;
            EXPECT_NE(level.text[0], 0) << k;
        }
    }
    EXPECT_EQ(opinion_res.kind(opinion_kind_id("FACILITY_NO_ATM"))->opinion_class, opinion_class_id("FACILITY"));
}

TEST_F(DemoCatalogue, ResponseRulesOfTheZebraAndTheVisitor) {
    ASSERT_EQ(respond_res.lists.size(), 28u);
    int zebra = 0, visitor = 0, swimmers = 0, carriers = 0, pairs = 0, guides = 0, mates = 0, beggars = 0;
    for (const RespondList& list : respond_res.lists) {
        // The camels, rhinoceroses, tigers, pandas, bears, giraffes and elephants only pair a male and a female in
        // season.
        bool mates_only = false;
        for (const char* name : {"CAMEL", "RHINO", "TIGER", "PANDA", "BEAR", "GIRAFFE", "ELEPHANT"})
            mates_only = mates_only || (list.subspecies != 0 && list.subspecies == species_res.find_subspecies(name));
        if (mates_only) {
            ++mates;
            ASSERT_EQ(list.groups.size(), 1u);
            EXPECT_EQ(list.groups[0].event, world_event_id("GO_EVENT_UNIT_PROCESS"));
            ASSERT_EQ(list.groups[0].rules.size(), 1u);
            EXPECT_NE(list.groups[0].rules[0].condition, nullptr);
            EXPECT_GT(list.groups[0].rules[0].distance, 0);
            continue;
        }
        // Gorillas and hippos near each other: a baby by a grown female climbs onto her back or drinks,
        // grown ones groom (gorillas) or bulls fight (hippos), young ones wrestle, a male and a female in season
        // mate, each as a pair; one in the way of another steps aside.
        if (list.subspecies != 0 && (list.subspecies == species_res.find_subspecies("GORILLA") ||
                                     list.subspecies == species_res.find_subspecies("HIPPO"))) {
            ++carriers;
            ASSERT_EQ(list.groups.size(), 2u);
            EXPECT_EQ(list.groups[0].event, world_event_id("GO_EVENT_UNIT_PROCESS"));
            ASSERT_EQ(list.groups[0].rules.size(), 5u);
            for (const RespondRule& r : list.groups[0].rules) {
                EXPECT_NE(r.condition, nullptr);
                EXPECT_GT(r.distance, 0); // only a neighbour in reach
                EXPECT_GT(r.frequency, 0);
            }
            EXPECT_EQ(list.groups[1].event, world_event_id("GO_EVENT_UNIT_MOVE_AWAY"));
            continue;
        }
        // The kangaroos (a mother and her joey, two grown males, a male and a female in season mating), the
        // crocodiles (two grown males, and a mating pair in season), the hammerheads, the blue sharks, the sea lions
        // and the walruses (two grown males each), the lions (a mother and her cub, grooming, rubbing heads, cubs
        // playing; a lion and a lioness in season mate), the leopards (a mother feeding, licking, rubbing heads with
        // and flicking her tail for her cub) and the cheetahs (the mother's three, and play fights of two cubs or two
        // grown ones), the mandrills (a baby drinking its mother's milk), the anteaters (a baby climbing onto its
        // mother's back or licked by her), the deer (a hind feeding or licking her fawn, stags play fighting) and the
        // giant tortoises (two grown ones in a shouting match) pair up with a neighbour for their pair tasks.
        const uint16_t kangaroo = species_res.find_subspecies("KANGAROO"),
                       croc = species_res.find_subspecies("CROCODIL"), shark = species_res.find_subspecies("HSHARK"),
                       lion = species_res.find_subspecies("LION"), leopard = species_res.find_subspecies("LEOPARD"),
                       cheetah = species_res.find_subspecies("CHEETAH"),
                       mandrill = species_res.find_subspecies("MANDRILL"),
                       anteater = species_res.find_subspecies("ANTEATER"), deer = species_res.find_subspecies("DEER"),
                       sealion = species_res.find_subspecies("SEALION"), walrus = species_res.find_subspecies("WALRUS"),
                       tortoise = species_res.find_subspecies("TORTOISE"),
                       blue_shark = species_res.find_subspecies("BSHARK");
        if (list.subspecies != 0 &&
            (list.subspecies == kangaroo || list.subspecies == croc || list.subspecies == shark ||
             list.subspecies == lion || list.subspecies == leopard || list.subspecies == cheetah ||
             list.subspecies == mandrill || list.subspecies == anteater || list.subspecies == deer ||
             list.subspecies == sealion || list.subspecies == walrus || list.subspecies == tortoise ||
             list.subspecies == blue_shark)) {
            ++pairs;
            ASSERT_EQ(list.groups.size(), 1u);
            EXPECT_EQ(list.groups[0].event, world_event_id("GO_EVENT_UNIT_PROCESS"));
            ASSERT_EQ(list.groups[0].rules.size(), list.subspecies == anteater   ? 2u
                                                   : list.subspecies == kangaroo ? 3u
                                                   : list.subspecies == croc     ? 2u
                                                   : list.subspecies == lion     ? 5u
                                                   : list.subspecies == leopard  ? 4u
                                                   : list.subspecies == deer     ? 3u
                                                   : list.subspecies == cheetah  ? 5u
                                                                                 : 1u);
            for (const RespondRule& r : list.groups[0].rules) {
                EXPECT_NE(r.condition, nullptr);
                EXPECT_GT(r.distance, 0);
            }
            continue;
        }
        // A tour guide talks with a visitor beside it: both take the talk.
        if (list.human_type != 0 && list.human_type == human_res.find_human_type("GUIDE")) {
            ++guides;
            ASSERT_EQ(list.groups.size(), 1u);
            EXPECT_EQ(list.groups[0].event, world_event_id("GO_EVENT_UNIT_PROCESS"));
            ASSERT_EQ(list.groups[0].rules.size(), 1u);
            const RespondRule& r = list.groups[0].rules[0];
            EXPECT_NE(r.condition, nullptr);
            EXPECT_EQ(r.other_task, r.this_task);
            EXPECT_GT(r.distance, 0);
            continue;
        }
        // A young penguin by a grown one begs it for food; one in the way of another steps aside.
        if (list.subspecies != 0 && list.subspecies == species_res.find_subspecies("PENGUIN")) {
            ++beggars;
            ASSERT_EQ(list.groups.size(), 2u);
            EXPECT_EQ(list.groups[0].event, world_event_id("GO_EVENT_UNIT_PROCESS"));
            ASSERT_EQ(list.groups[0].rules.size(), 1u);
            const RespondRule& r = list.groups[0].rules[0];
            EXPECT_NE(r.condition, nullptr);
            EXPECT_GT(r.distance, 0);
            EXPECT_EQ(list.groups[1].event, world_event_id("GO_EVENT_UNIT_MOVE_AWAY"));
            continue;
        }
        if (list.subspecies == species_res.find_subspecies("ZEBRA") && list.subspecies != 0) ++zebra;
        if (list.human_type == human_res.find_human_type("VISITOR") && list.human_type != 0) ++visitor;
        // The dolphins and the orcas meet in their tank: a mother plays with her calf, two grown males may
        // fight, any two play, and a male and a female in season mate.
        const bool dolphins = list.subspecies != 0 && list.subspecies == species_res.find_subspecies("DOLPHIN");
        if (dolphins || (list.subspecies != 0 && list.subspecies == species_res.find_subspecies("ORCA"))) {
            ++swimmers;
            ASSERT_EQ(list.groups.size(), 1u);
            EXPECT_EQ(list.groups[0].event, world_event_id("GO_EVENT_UNIT_PROCESS"));
            ASSERT_EQ(list.groups[0].rules.size(), 4u);
            for (const RespondRule& r : list.groups[0].rules) {
                EXPECT_NE(r.condition, nullptr);
                EXPECT_GT(r.distance, 0); // only a neighbour in reach
            }
            continue;
        }
        // The third group pairs neighbours: two visitors side by side start talking with each other; zebras
        // lick a foal, groom each other in two ways, spar or mate, and a mother plays with her foal (the task
        // names are read without the task catalogue here).
        const bool chats = list.human_type != 0;
        ASSERT_EQ(list.groups.size(), 3u);
        EXPECT_EQ(list.groups[0].event, world_event_id("GO_EVENT_UNIT_MOVE_AWAY"));
        EXPECT_EQ(list.groups[1].event, world_event_id("GO_EVENT_START_RAIN"));
        EXPECT_EQ(list.groups[2].event, world_event_id("GO_EVENT_UNIT_PROCESS"));
        ASSERT_EQ(list.groups[2].rules.size(), chats ? 1u : 6u);
        for (const RespondRule& r : list.groups[2].rules) {
            EXPECT_EQ(r.other_task, r.this_task);
            EXPECT_GT(r.distance, 0);
        }
        for (const RespondGroup& g : list.groups)
            for (const RespondRule& r : g.rules) {
                EXPECT_NE(r.condition, nullptr);
                EXPECT_GT(r.frequency, 0);
            }
    }
    EXPECT_EQ(zebra, 1);
    EXPECT_EQ(visitor, 1);
    EXPECT_EQ(swimmers, 2);
    EXPECT_EQ(carriers, 2);
    EXPECT_EQ(pairs, 13);
    EXPECT_EQ(beggars, 1);
    EXPECT_EQ(guides, 1);
    EXPECT_EQ(mates, 7);
}

// The park a tutorial's scenarios play in: each has its own.
const char* tutorial_park(int level) {
    static const char* const parks[] = {"TUTOR1", "TUTOR2", "TUTOR3", "TUTOR4", "TUTOR5", "TUTOR6"};
    return level >= 1 && level <= 6 ? parks[level - 1] : "";
}

TEST_F(DemoCatalogue, SixTutorialsThenTheFirstCareerLevelInThreeDifficulties) {
    ASSERT_EQ(scenario_res.count(), 21);
    EXPECT_EQ(scenario_res.level_count, 7);
    EXPECT_EQ(scenario_res.level_count_minus_6, 1);
    // Two award kinds per scenario, 500 and 1,000 of money: a third of the sums.
    EXPECT_EQ(scenario_res.award_kinds, 2);
    EXPECT_NEAR(scenario_res.award_money, 1500, 0.01);
    EXPECT_EQ(scenario_res.highest_level, 7);
    for (int level = 1; level <= 6; ++level)
        for (int variant = 1; variant <= 3; ++variant) {
            const ScenarioInfo& s = *scenario_res.get_scenario(level, variant);
            EXPECT_EQ(s.level, level);
            EXPECT_EQ(s.type, 1) << level << " is a tutorial";
            EXPECT_EQ(s.difficulty, variant);
            EXPECT_EQ(s.simulated_months, 0);
            ASSERT_EQ(s.zoo_slot_count(), 1);
            EXPECT_STREQ(s.zoo_slot(0)->zoo_file, tutorial_park(level));
            EXPECT_FALSE(s.goals.empty()) << "a tutorial is not won on its first minute";
            if (level == 5) { // the fifth tutorial builds a train station, a boat lake and an animal show
                for (const char* item : {"RAIL_STATION", "BOAT_LAKE", "ANIMAL_SHOW", "PIER"})
                    EXPECT_EQ(s.item_status(item_res.find_item_info(item)), 3) << item;
            }
        }
    const float cash[] = {80000, 50000, 30000};
    for (int variant = 1; variant <= 3; ++variant) {
        const ScenarioInfo& s = *scenario_res.get_scenario(7, variant);
        EXPECT_EQ(s.level, 7);
        EXPECT_EQ(s.difficulty, variant);
        // Three months of past with visitors for the park.
        EXPECT_EQ(s.simulated_months, 3);
        EXPECT_FLOAT_EQ(s.player_cash, cash[variant - 1]);
        ASSERT_EQ(s.zoo_slot_count(), 1);
        EXPECT_STREQ(s.zoo_slot(0)->zoo_file, "HARBOUR");
        EXPECT_GT(s.zoo_slot(0)->visitors_begin[0], 0);
        EXPECT_GT(s.zoo_slot(0)->visitors_end[0], s.zoo_slot(0)->visitors_begin[1]);
        EXPECT_EQ(s.goals.size(), 3u);
        // No zoo values are known yet: the rating goal is not met.
        EXPECT_FALSE(s.all_goals_met(true));
        ASSERT_EQ(s.awards.size(), 2u);
        EXPECT_EQ(s.awards[0].award, award_res.find_award("HAPPYANI"));
        EXPECT_EQ(s.awards[1].award, award_res.find_award("HAPPYVIS"));
        EXPECT_NE(s.awards[0].award, 0);
        EXPECT_NE(s.awards[1].award, 0);
        EXPECT_TRUE(s.is_staff_available(human_res.find_human_type("KEEPER")));
        EXPECT_FALSE(s.is_staff_available(human_res.find_human_type("VET")));
        EXPECT_EQ(s.subspecies_status(species_res.find_subspecies("ZEBRA")), 3);
        EXPECT_EQ(s.subspecies_status(species_res.find_subspecies("DOLPHIN")), 2);
        EXPECT_EQ(s.item_status(item_res.find_item_info("FOOD_STAND")), 3);
        EXPECT_EQ(s.item_status(item_res.find_item_info("DRINK_STAND")), 2);
        EXPECT_EQ(s.item_status(item_res.find_item_info("WOOD_D")), 3);  // by its type
        EXPECT_EQ(s.item_status(item_res.find_item_info("GLASS_4")), 2); // by its type
        EXPECT_EQ(s.item_status(item_res.find_item_info("TANK_STAIR")), 2);
    }
}

TEST_F(DemoCatalogue, ConstantsReadBeforeTheCatalogues) {
    EXPECT_FLOAT_EQ(catalogue_constants.inc_sleep, 1.0f);
    EXPECT_FLOAT_EQ(catalogue_constants.min_growth, 6.0f);
    EXPECT_FLOAT_EQ(catalogue_constants.max_max_age, 60.0f);
    EXPECT_LT(catalogue_constants.stiffness_low, catalogue_constants.stiffness_high);
}

TEST_F(DemoCatalogue, TerrainsTakeTheirOwnTextures) {
    const char* names[] = {"Grass", "Dirt",   "Sand",    "Rock",  "Seabed",  "RedSand", "Mud",
                           "Ice",   "Meadow", "Savanna", "Beach", "Pebbles", "Snow",    "Forest"};
    ASSERT_EQ(terrain_res.terrain_count(), 14);
    for (int i = 1; i <= 14; ++i) {
        TerrainInfo& t = *terrain_res.get_terrain(i);
        EXPECT_STREQ(t.name, names[i - 1]);
        EXPECT_EQ(terrain_res.find_terrain_by_name(names[i - 1]), i);
        EXPECT_NE(t.terrain_class, 0) << names[i - 1];
        EXPECT_EQ(t.terrain_type, 1);
        EXPECT_EQ(t.get_sprite(), nullptr); // no tile: the texture named after the terrain
        EXPECT_TRUE(t.flags & terrain_in_panel);
        EXPECT_GT(t.span_x, 0);
    }
    const TerrainClass& land = *terrain_res.get_terrain_class(terrain_res.get_terrain(1)->terrain_class);
    EXPECT_EQ(land.biome_count, 2);
    EXPECT_EQ(land.biomes[0], biome_res.find_biome("SAVANNA"));
    const TerrainClass& sea = *terrain_res.get_terrain_class(terrain_res.get_terrain(5)->terrain_class);
    EXPECT_EQ(sea.biomes[0], biome_res.find_biome("OCEAN"));
    // Grass is of terrain class 5, the grass grazers eat; dirt and sand of class 1, the soil brown bears dig.
    EXPECT_EQ(terrain_res.get_terrain(1)->terrain_class, 5);
    EXPECT_EQ(terrain_res.get_terrain(2)->terrain_class, 1);
    EXPECT_EQ(terrain_res.get_terrain(3)->terrain_class, 1);
    // The red sand is of terrain class 12, the sand the kangaroos dig in.
    EXPECT_EQ(terrain_res.get_terrain(6)->terrain_class, 12);
    // The mud is of terrain class 10, the mud the zebras bathe in.
    EXPECT_EQ(terrain_res.get_terrain(7)->terrain_class, 10);
    // The ice is of terrain class 14, the ice polar bears lie and slide on.
    EXPECT_EQ(terrain_res.get_terrain(8)->terrain_class, 14);
    const TerrainMix& meadow = *mix_terrain_res.get(1);
    EXPECT_EQ(meadow.terrains[0], terrain_res.find_terrain("GRASS"));
    EXPECT_EQ(meadow.terrains[1], terrain_res.find_terrain("DIRT"));
    EXPECT_EQ(meadow.terrains[2], 0);
}

TEST_F(DemoCatalogue, TheZebraReadsBackAsWritten) {
    const SubspeciesInfo& z = sub("ZEBRA");
    EXPECT_EQ(z.index, 27); // a number no rule of the game names
    EXPECT_EQ(z.species, species_res.find_species("ZEBRA"));
    EXPECT_STREQ(z.title, "Plains Zebra");
    EXPECT_EQ(species_res.find_spec_type(z.class_code), species_res.get_species(z.species)->species_type);
    EXPECT_TRUE(z.has_habitat(habitat_open));
    EXPECT_TRUE(z.has_habitat(habitat_tropic));
    EXPECT_FALSE(z.has_habitat(habitat_ocean));
    EXPECT_FLOAT_EQ(z.price, 2500);
    EXPECT_FLOAT_EQ(z.resale_value, 1200);
    EXPECT_EQ(z.max_strength, 55);
    EXPECT_EQ(z.rarity, 20);
    EXPECT_FALSE(species_res.needs_research(z.index));
    EXPECT_TRUE(z.in_mating_season(12));
    EXPECT_FALSE(z.in_mating_season(6));
    ASSERT_EQ(z.liked_terrain_count, 3);
    EXPECT_EQ(z.liked_terrains[0].terrain, terrain_res.find_terrain_by_name("Grass"));
    EXPECT_FLOAT_EQ(z.liked_terrains[0].share, 0.7f);
    EXPECT_EQ(z.find_like_item(item_res.find_item_type("TREE")), 1);
    EXPECT_FLOAT_EQ(z.liked_items[0].weight, 100.0f);
    EXPECT_EQ(z.find_shelter(item_res.find_item_type("TREE")), 1);
    EXPECT_EQ(z.fence, item_res.find_item_info("WOOD_P")); // the weaker of the demo's two posts holds a zebra
    EXPECT_FLOAT_EQ(z.adult_age, 0.5f);                    // the youngest adult: the growth scale's low end
    EXPECT_FLOAT_EQ(z.max_age, 12.0f);
    EXPECT_FLOAT_EQ(z.sleepiness_gain, 100.0f / (1440 - 7 * 60));
    EXPECT_FLOAT_EQ(z.stamina_gain, 0.8f);
    EXPECT_EQ(std::strncmp(z.science_text, "Plains zebras", 13), 0);
}

TEST_F(DemoCatalogue, TheDolphinReadsBackAsWritten) {
    const SubspeciesInfo& d = sub("DOLPHIN");
    EXPECT_EQ(d.index, 34);
    EXPECT_STREQ(d.title, "Bottlenose Dolphin");
    EXPECT_TRUE(d.has_habitat(habitat_ocean));
    EXPECT_TRUE(d.has_habitat(habitat_water));
    EXPECT_FLOAT_EQ(d.price, 9000);
    EXPECT_TRUE(species_res.needs_research(d.index));
    EXPECT_FLOAT_EQ(d.like_depth[1], 160.0f);
    ASSERT_EQ(d.liked_terrain_count, 1);
    EXPECT_EQ(d.liked_terrains[0].terrain, terrain_res.find_terrain_by_name("Seabed"));
    EXPECT_FLOAT_EQ(d.liked_terrains[0].share, 1.0f);
    EXPECT_FLOAT_EQ(d.adult_age, 6.0f);
    EXPECT_FLOAT_EQ(d.max_age, 60.0f);
    EXPECT_FLOAT_EQ(d.best_water_percentage, 100.0f);
    EXPECT_EQ(std::strncmp(d.science_text, "Bottlenose dolphins", 19), 0);

    const int zebra = sub("ZEBRA").index, dolphin = d.index;
    EXPECT_EQ(*species_res.get_relation(zebra, zebra), relation_ok);
    EXPECT_EQ(*species_res.get_relation(zebra, dolphin), relation_na);
    EXPECT_EQ(*species_res.get_relation(dolphin, zebra), relation_na);
    EXPECT_FALSE(species_res.kills(zebra, dolphin));
}

TEST_F(DemoCatalogue, ThirteenHumanTypesInTheirOrder) {
    const char* names[] = {"VISITOR", "KEEPER", "MARINE",  "GROUNDS", "MAINTAIN", "FACIMAN", "CURATOR",
                           "VET",     "GUIDE",  "VISSERV", "EDUCDIR", "PKEEPER",  "PMARINE"};
    ASSERT_EQ(human_res.count(), 13);
    for (int i = 1; i <= 13; ++i) {
        const HumanType& h = *human_res.get_human_type(i);
        EXPECT_STREQ(h.name, names[i - 1]);
        EXPECT_GT(h.unit_size, 0) << names[i - 1];
        EXPECT_NE(h.info[0], 0) << names[i - 1];
    }
    const HumanType& vet = *human_res.get_human_type(human_veterinarian);
    EXPECT_STREQ(vet.title, "Veterinarian");
    EXPECT_GT(vet.skills[skill_cure].max, vet.skills[skill_cleaning].max);
    EXPECT_GT(vet.salary_max_factor, vet.salary_min_factor);
    EXPECT_EQ(human_res.get_human_type(human_visitor)->candidate_count, 0);
    EXPECT_GT(human_res.get_human_type(human_zoo_keeper)->candidate_count, 0);
}

TEST_F(DemoCatalogue, WhatTheStandsSell) {
    // The snack, pizza and drink stand types visitors buy food and drink at, and the demo's stands are of them.
    const int food_stand = item_res.find_item_type("SNACKSTA");
    const int pizza_stand = item_res.find_item_type("PIZZASTA");
    const int drink_stand = item_res.find_item_type("DRINKSTA");
    EXPECT_EQ(food_stand, 95);
    EXPECT_EQ(pizza_stand, 101);
    EXPECT_EQ(drink_stand, 96);
    EXPECT_EQ(item_res.get_item_info(item_res.find_item_info("FOOD_STAND"))->item_type, food_stand);
    EXPECT_EQ(item_res.get_item_info(item_res.find_item_info("PIZZA_STAND"))->item_type, pizza_stand);
    EXPECT_EQ(item_res.get_item_info(item_res.find_item_info("DRINK_STAND"))->item_type, drink_stand);
    int foods = 0, drinks = 0, pizzas = 0;
    for (int i = 1; i <= goods_res.count(); ++i) {
        const GoodsInfo& g = *goods_res.get_goods(i);
        if (g.kind == goods_food) {
            ++foods;
            pizzas += g.item_type == pizza_stand ? 1 : 0;
            EXPECT_TRUE(g.item_type == food_stand || g.item_type == pizza_stand) << g.name;
        } else if (g.kind == goods_drink) {
            ++drinks;
            EXPECT_EQ(g.item_type, drink_stand) << g.name;
        }
        EXPECT_GT(g.base_price, 0.0f) << g.name;
    }
    EXPECT_GE(foods, 2);
    EXPECT_GE(pizzas, 1) << "the pizza stand has something to sell";
    EXPECT_GE(drinks, 2);
    const GoodsInfo* toy = goods_res.get_goods(goods_res.get_stuffed_toy_index());
    ASSERT_NE(toy, nullptr);
    EXPECT_STREQ(toy->name, "STUFATOY");
    EXPECT_EQ(toy->kind, goods_gift);
    EXPECT_EQ(toy->item_type, 65); // the shop that sells the park's own animals as toys
}

TEST_F(DemoCatalogue, EducationAndAwards) {
    ASSERT_EQ(education_res.kinds.count(), 1);
    ASSERT_EQ(education_res.programmes.count(), 2);
    for (int i = 1; i <= 2; ++i) EXPECT_EQ(education_res.get_programme(i)->kind, 1);
    ASSERT_GE(award_res.awards.count(), 2);
    for (const AwardInfo& a : award_res.awards) {
        EXPECT_NE(a.award_class, 0) << a.name;
        EXPECT_NE(a.type, 0) << a.name;
        EXPECT_EQ(a.group, award_res.find_group("CAREER")) << a.name;
        EXPECT_GT(a.value, 0.0f) << a.name;
    }
}

TEST_F(DemoCatalogue, DiseasesOfTheZebraAndTheDolphin) {
    uint16_t zebra = species_res.find_subspecies("ZEBRA");
    uint16_t dolphin = species_res.find_subspecies("DOLPHIN");
    int zebra_count = 0, dolphin_count = 0, water = 0;
    for (int i = 1; i <= disease_res.count(); ++i) {
        const Disease* d = disease_res.get(i);
        EXPECT_NE(d->cause, disease_cause_none) << d->name;
        EXPECT_GT(d->weight, 0) << d->name;
        EXPECT_FALSE(d->spec_types.empty() && d->subspecies.empty()) << d->name;
        zebra_count += d->can_affect(zebra, false);
        dolphin_count += d->can_affect(dolphin, true);
        water += (d->flags & disease_of_water_animals) != 0;
    }
    EXPECT_GE(zebra_count, 2);
    EXPECT_GE(dolphin_count, 1);
    EXPECT_GE(water, 1);
}

// The health check names three diseases of sea animals: two that may pass on their own and the infection that
// follows them, which no cause draws.
TEST_F(DemoCatalogue, TheSeaDiseasesTheHealthCheckNames) {
    const uint16_t zebra = species_res.find_subspecies("ZEBRA");
    const uint16_t dolphin = species_res.find_subspecies("DOLPHIN");
    for (auto [name, drawn] :
         {std::pair{"SEAVIRAL", true}, std::pair{"SEAAIPTS", true}, std::pair{"SEASEBAC", false}}) {
        const uint16_t k = disease_res.find_disease(name);
        ASSERT_NE(k, 0) << name;
        const Disease* d = disease_res.get(k);
        EXPECT_TRUE(d->can_affect(dolphin, true)) << name;
        EXPECT_FALSE(d->can_affect(zebra, false)) << name;
        int causes = 0; // the causes whose draw can give it
        for (int cause = disease_nutrition; cause <= disease_any_condition; ++cause) {
            const std::vector<uint16_t> fits = disease_res.fitting(dolphin, cause, true);
            causes += std::find(fits.begin(), fits.end(), k) != fits.end();
        }
        EXPECT_EQ(causes, drawn ? 1 : 0) << name;
    }
}

TEST_F(DemoCatalogue, AdviceForAnimalsVisitorsAndStaff) {
    int kinds[4] = {};
    for (int i = 1; i <= advice_res.count(); ++i) {
        const AdviceEntry* e = advice_res.get(i);
        ASSERT_GE(e->kind, 1) << i;
        ++kinds[e->kind];
        EXPECT_FALSE(e->text.empty()) << i;
        if (e->sub_kind != advice_like_item && e->sub_kind != advice_like_terrain) {
            EXPECT_GE(e->condition_count, 1) << i;
            EXPECT_NE(e->conditions[0], nullptr) << i;
        }
    }
    EXPECT_GT(kinds[advice_animal], 0);
    EXPECT_GT(kinds[advice_visitor], 0);
    EXPECT_GT(kinds[advice_staff], 0);
    EXPECT_NE(advice_res.find_by_sub_kind(advice_like_item), nullptr);
    EXPECT_NE(advice_res.find_by_sub_kind(advice_like_terrain), nullptr);
}

TEST_F(DemoCatalogue, ThoughtBubblesOfAnimalsAndVisitorsWithTheirPictures) {
    ASSERT_GE(thought_bubble_res.category_count, 4);
    for (int i = 1; i <= thought_bubble_res.category_count; ++i)
        for (int j = 1; j <= 3; ++j) {
            const BubbleIcon* icon = thought_bubble_res.icon(i, j);
            ASSERT_NE(icon, nullptr);
            platform::FindEntry found;
            EXPECT_TRUE(platform::fs_stat((std::string("TEXTURE\\BUBBLES\\") + icon->texture + ".TGA").c_str(), found))
                << icon->texture;
        }
    EXPECT_NE(thought_bubble_res.find_category("TB-A-HUNGRY-FISH"), 0);
    // The hunger and thirst advice of animals and visitors names its bubble.
    int with_bubble = 0;
    for (int i = 1; i <= advice_res.count(); ++i) {
        const AdviceEntry* e = advice_res.get(i);
        if (e->bubble_name[0]) {
            EXPECT_NE(e->bubble, 0) << e->bubble_name;
        }
        with_bubble += e->bubble != 0;
    }
    EXPECT_GE(with_bubble, 4);
    EXPECT_EQ(tbubble_constants.total(), 3000u);
    EXPECT_GT(tbubble_constants.size, 0.0f);
}

} // namespace

namespace {

// The value of a FREEGAME key, trimmed; "" when the key is missing.
std::string free_game_value(const char* key) {
    const GamePlaySection* section = game_play_res.section("FREEGAME");
    const GamePlayEntry* entry = section ? section->value(key) : nullptr;
    if (!entry) return "";
    std::string v = entry->value;
    v.erase(0, v.find_first_not_of(" \t"));
    v.erase(v.find_last_not_of(" \t") + 1);
    return v;
}

} // namespace

// The toy shop: an item of the gift-shop type, built from the structures tab, whose goods are the park's
// animals as stuffed toys.
TEST_F(DemoCatalogue, TheToyShopIsAGiftShopOfTheStructuresTab) {
    const int record = item_res.find_item_info("TOY_SHOP");
    ASSERT_NE(record, 0);
    const ItemInfo& shop = *item_res.get_item_info(record);
    EXPECT_EQ(shop.item_type, 65); // the gift shop, which sells the park's own animals as toys
    EXPECT_GT(shop.price, 0.0f);
    EXPECT_EQ(item_res.get_item_type(shop.item_type)->menu_code, "LSTRUC");
    EXPECT_EQ(goods_res.get_goods(goods_res.get_stuffed_toy_index())->item_type, shop.item_type);
}

// Every choice of the free-game set-up names what the catalogues hold: the entrances items of the entrance
// type, each wall style a wall and a post of the park-wall type whose names carry the style letter eighth,
// every ground a terrain offered in the terrain panel.
TEST_F(DemoCatalogue, TheFreeGameChoicesNameWhatTheCataloguesHold) {
    const std::string entrance = free_game_value("ENTRANC1");
    ASSERT_NE(item_res.find_item_info(entrance.c_str()), 0) << entrance;
    const int entrance_type = item_res.get_item_info(item_res.find_item_info(entrance.c_str()))->item_type;
    for (int n = 2; n <= 4; ++n) {
        const std::string name = free_game_value(("ENTRANC" + std::to_string(n)).c_str());
        if (name.empty()) continue;
        const int record = item_res.find_item_info(name.c_str());
        ASSERT_NE(record, 0) << name;
        EXPECT_EQ(item_res.get_item_info(record)->item_type, entrance_type) << name;
    }
    const std::string styles = "TSHI";
    for (int n = 1; n <= 4; ++n) {
        const std::string stem = free_game_value(("WALL" + std::to_string(n)).c_str());
        ASSERT_EQ(stem.size(), 8u) << n;
        EXPECT_EQ(stem[7], styles[size_t(n - 1)]) << stem;
        for (const char* piece : {"-8", "-P"}) {
            const int record = item_res.find_item_info((stem + piece).c_str());
            ASSERT_NE(record, 0) << stem + piece;
            const ItemInfo& info = *item_res.get_item_info(record);
            EXPECT_EQ(info.item_type, 37) << stem + piece;
            EXPECT_EQ(info.item_class, 12) << stem + piece;
        }
    }
    int terrains = 0;
    for (int n = 1; n <= 55; ++n) {
        const std::string code = free_game_value(("TERRA" + std::to_string(n)).c_str());
        if (code.empty()) continue;
        ++terrains;
        const int t = terrain_res.find_terrain(code.c_str());
        ASSERT_NE(t, 0) << code;
        EXPECT_TRUE(terrain_res.get_terrain(t)->flags & terrain_in_panel) << code;
    }
    EXPECT_EQ(terrains, terrain_res.terrain_count());
}

// The enrichment shop offers something the zebra or the dolphin likes on each of its five tabs.
TEST_F(DemoCatalogue, EachEnrichmentTabHasAnItemTheZebraOrTheDolphinLikes) {
    const SubspeciesInfo& zebra = sub("ZEBRA");
    const SubspeciesInfo& dolphin = sub("DOLPHIN");
    auto liked = [&](int type) {
        for (const SubspeciesInfo* s : {&zebra, &dolphin}) {
            for (int k = 0; k < s->shelter_count; ++k)
                if (s->shelters[k] == type) return true;
            for (int k = 0; k < s->liked_item_count; ++k)
                if (s->liked_items[k].item_type() == type) return true;
        }
        return false;
    };
    for (const char* tab : {"SHELTE", "TOY", "EEOBJ", "FLORA", "ROCK"}) {
        std::vector<std::string> offered;
        for (int i = 1; i <= item_res.items.count(); ++i) {
            const ItemInfo* item = item_res.get_item_info(i);
            const ItemType* type = item ? item_res.get_item_type(item->item_type) : nullptr;
            if (type && (item->more_flags & item_enrichment) && type->menu_code == tab && liked(item->item_type))
                offered.push_back(item->name);
        }
        EXPECT_FALSE(offered.empty()) << tab;
    }
    // The new items are liked by some animal, and only as a pleasure: a like without a need changes no
    // animal's comfort, so the zebra's tree keeps its whole weight.
    for (const char* name : {"SHADE_SHELTER", "SALT_LICK", "HAY_RACK", "FLOATING_BALL", "ROCK_PILE"}) {
        const int record = item_res.find_item_info(name);
        ASSERT_NE(record, 0) << name;
        const int type = item_res.get_item_info(record)->item_type;
        int admirers = 0;
        for (int s = 1; s <= species_res.subspecies_count(); ++s) {
            const SubspeciesInfo* info = species_res.get_subspecies(s);
            if (!info || info->reserved()) continue;
            admirers += info->find_shelter(type) != 0;
            for (int k = 0; k < info->liked_item_count; ++k)
                if (info->liked_items[k].item_type() == type) {
                    ++admirers;
                    EXPECT_EQ(info->liked_items[k].amount, 0.0f) << name;
                }
        }
        EXPECT_GT(admirers, 0) << name;
    }
    EXPECT_NE(zebra.find_shelter(item_res.find_item_type("SHADESHL")), 0);
}
