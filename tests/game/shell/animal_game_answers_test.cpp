/*
 * Checks the answers the game gives its animals: state taken from a record, deaths and births
 * booked in the ledgers, toy lines listed in shops, resale weights and open front-end screens. The
 * fixture installs the answers and an economy for each test and builds a park with three shops.
 * Tests either call the answers directly or add an animal to the world, then look at what reached
 * the shops, the firm and the group. Those tables are globals, so a test that fills one the
 * fixture does not empty, such as the firms or messages, clears it at its end.
 */
#include "game/shell/animal_game_answers.h"

#include "animals/animal.h"
#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "data/media/message_res.h"
#include "game/app/panel_steps.h"
#include "game/economy/economy_constants.h"
#include "game/economy/economy_install.h"
#include "game/economy/firm.h"
#include "game/economy/goods_array.h"
#include "game/economy/group.h"
#include "game/shell/game.h"
#include "game/shell/message_log.h"
#include "game/shell/message_system.h"
#include "tests/support/animals/animal_world.h"
#include "tests/support/data/item_catalogue.h"
#include "units/unit_array.h"
#include "world/items/item_array.h"
#include "world/items/shop.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// These serve as record ids both when the catalogue is filled and when the shops are added, so
// toy_shop counts on to 2.
enum ShopInfo : int16_t { snack_shop = 1, toy_shop };

// The animal world with the game's own answers, its economy, one snack shop and two toy shops.
class AnimalGameAnswersTest : public ::testing::Test {
protected:
    AnimalGameAnswersTest() {
        test::ItemCatalogueBuilder catalogue(320, 2);
        for (auto [info, type, name] : {std::tuple{snack_shop, 1, "SNACKS"}, std::tuple{toy_shop, 65, "TOYS"}}) {
            ItemInfo& it = catalogue.item(info, name, 31, static_cast<uint16_t>(type), 1, 1);
            it.min_ground_height = -1000.0f;
            it.max_ground_height = 1000.0f;
        }
        // The order fixes the indexes the tests use: shops[0] sells snacks, shops[1] and shops[2]
        // toys, so {0, 1, 1} means one line in each toy shop.
        for (auto [info, x] : {std::pair{snack_shop, 1}, std::pair{toy_shop, 3}, std::pair{toy_shop, 5}}) {
            Item* shop = item_array.item(item_array.add(world.park.index, info, 0, static_cast<int16_t>(x), 9));
            world.park.zoo.register_item(shop);
            shops.push_back(shop->as_shop());
        }
        // Added before any other group, which makes it the first group, the one whose toy option
        // counts.
        group = group_array.get(group_array.add(1000.0f));
        zebra = world.model(world.subspecies("Zebra", 5), 'M', 'A', {1, 1, 1});
    }
    // The body runs before the members are destroyed, so the tables are emptied while the world,
    // the answers and the economy still exist.
    ~AnimalGameAnswersTest() override {
        item_array.clear();
        goods_array.clear();
        group_array.clear();
        item_res.deinit();
    }

    // The animal's toy lines per shop, each checked to be an enabled toy of that shop.
    std::vector<int> toy_lines(const UAnimal& a) {
        std::vector<int> lines;
        for (Shop* shop : shops) {
            int n = 0;
            // Shop lines count from 1. Empty lines and those of other animals are passed over, and
            // a failed check below is reported without stopping the count.
            for (int k = 1; k <= shop->id_count(); ++k) {
                const Goods* g = shop->goods(k);
                if (!g || g->animal != a.id) continue;
                EXPECT_EQ(g->goods_type, 0);
                EXPECT_EQ(g->shop_item, shop->id);
                EXPECT_EQ(g->researched, 1);
                ++n;
            }
            lines.push_back(n);
        }
        return lines;
    }

    test::AnimalWorld world;
    AnimalGameAnswers answers;
    // Members are destroyed in reverse order, so each scope ends before the object it was given;
    // keep every scope declared after its object.
    test::Installed<AnimalGameSide> answers_scope{answers};
    GameEconomy economy;
    test::Installed<EconomySide> economy_scope{economy};
    std::vector<Shop*> shops;
    Group* group = nullptr;
    uint16_t zebra = 0;
};

TEST_F(AnimalGameAnswersTest, TheRecordGivesTheModelAndTheAnimalsState) {
    AnimalRecord& record = world.record(zebra);
    record.hunger = 41.0f;
    record.serial = 77;
    UAnimal& a = world.add(record, 2, 2);
    EXPECT_EQ(a.block.model, zebra);
    EXPECT_EQ(a.block.hungry_level, 41.0f);
    EXPECT_EQ(a.serial, 77u);
}

TEST_F(AnimalGameAnswersTest, DeathsCountOnTheFirmAndItsGroupByAge) {
    world.park.zoo.group_id = group->id;
    Firm& firm = *firm_array.add(world.park.index, "Park");
    UAnimal& foal = world.add(world.record(world.model(world.subspecies("Foal", 5), 'F', 'B', {1, 1, 1})), 2, 2);
    UAnimal& adult = world.add(world.record(zebra), 3, 3);
    // One young and two adult deaths: the unequal counts would show up swapped counters, and both
    // ledgers must hold the same figures.
    answers.count_death(foal, true);
    answers.count_death(adult, false);
    answers.count_death(adult, false);
    for (const Ledger* l : {static_cast<const Ledger*>(&firm), static_cast<const Ledger*>(group)}) {
        EXPECT_EQ(l->young_deaths, 1u);
        EXPECT_EQ(l->adult_deaths, 2u);
    }
    // An animal of a zoo without a firm counts nowhere.
    world.park.zoo.firm_id = 0;
    answers.count_death(adult, false);
    EXPECT_EQ(firm.adult_deaths, 2u);
    firm_array.clear();
}

TEST_F(AnimalGameAnswersTest, AYoungIsMadeFromItsParentsRecordsAndItsBirthBooked) {
    world.park.zoo.group_id = group->id;
    Firm& firm = *firm_array.add(world.park.index, "Park");
    firm_constants.max_messages = 20;
    message_res.types.reset(8);
    // The three places take the father's, the mother's and the young's names, in that order; the
    // message text checked below depends on it.
    std::strcpy(message_res.types.get(8)->text, "%1s and %2s: %3s");
    const uint16_t s = model_species_res.get(zebra)->subspecies;
    SubspeciesInfo& info = *species_res.get_subspecies(s);
    info.price = 250.0f;
    info.flags |= 1; // locked until bred or unlocked
    const uint16_t foal_row = world.model(s, 'F', 'B', {1, 1, 1});
    UAnimal& father = world.add(world.record(zebra), 2, 2);
    father.set_name("Dad");
    UAnimal& mother = world.add(world.record(world.model(s, 'F', 'A', {1, 1, 1})), 3, 3);
    mother.set_name("Mum");
    // The day is set before the birth because the newborn's birth date is read from the clock.
    world.clock.day = 400;

    UAnimal* young = answers.add_young(world.park.zoo, foal_row, 4, 4, father, mother);
    ASSERT_NE(young, nullptr);
    EXPECT_EQ(young->block.model, foal_row);
    EXPECT_EQ(young->block.is_adult, 0);
    EXPECT_EQ(young->block.birth_date, 400);
    EXPECT_EQ(young->block.father_id, father.id);
    EXPECT_EQ(young->block.mother_id, mother.id);
    EXPECT_EQ(young->cell_x, 4);
    // The newborn is one of the park's animals, so it ticks with the others.
    const DynArray& animals = world.park.zoo.list(list_animals);
    bool listed = false;
    for (int32_t k = 1; k <= animals.count; ++k)
        listed = listed || animals.id_at(k) == static_cast<uint32_t>(young->id);
    EXPECT_TRUE(listed);
    young->set_name("Foal");

    // A free game books the birth and keeps no bred list; scenario play lists the locked subspecies once.
    for (uint8_t kind : {0, 1, 1}) {
        // The same newborn is booked three times, once in a free game and twice in scenario play.
        // That gives 3 births and 3 x 250 = 750 in account 1, but a single bred entry, since the
        // second scenario booking finds the subspecies already listed.
        game.game_kind = kind;
        answers.book_birth(*young, father, mother);
    }
    // The game object is global, so its kind is put back for the tests that follow.
    game.game_kind = 0;
    for (const Ledger* l : {static_cast<const Ledger*>(&firm), static_cast<const Ledger*>(group)})
        EXPECT_EQ(l->births.at(s), 3u);
    EXPECT_FLOAT_EQ(firm.accounts[1], 750.0f);
    EXPECT_FLOAT_EQ(group->accounts[1], 750.0f);
    EXPECT_EQ(group->bred_locked_count, 1);
    EXPECT_EQ(group->bred_locked[0], s);
    ASSERT_GE(firm.message_count(), 1);
    EXPECT_EQ(firm.message(1)->type, 8);
    EXPECT_EQ(firm.message(1)->text, "Dad and Mum: Foal");
    EXPECT_EQ(firm.message(1)->unit, young->id);
    firm_array.clear();
    message_log.clear();
    message_res.deinit();
}

TEST_F(AnimalGameAnswersTest, ToysOnlyWhenTheFirstGroupSellsThem) {
    UAnimal& plain = world.add(world.record(zebra), 2, 2);
    EXPECT_EQ(plain.block.goods_listed, 0);
    EXPECT_EQ(toy_lines(plain), (std::vector<int>{0, 0, 0}));

    // The option is read as an animal is added: the plain zebra above stays without toys, while
    // the next one gets its lines at once.
    group->toys_for_new_animals = 1;
    UAnimal& a = world.add(world.record(zebra), 3, 3);
    EXPECT_EQ(a.block.goods_listed, 1);
    EXPECT_EQ(toy_lines(a), (std::vector<int>{0, 1, 1}));
    // Listing again adds nothing to a shop that has the line.
    answers.list_goods(a);
    EXPECT_EQ(toy_lines(a), (std::vector<int>{0, 1, 1}));

    // The id of the last line in the first toy shop, kept so that the goods entry itself can be
    // looked up after the shop has dropped it.
    const uint16_t line = shops[1]->id_at(shops[1]->id_count());
    a.deinit();
    // A second deinit must be harmless, with no lines left to take away.
    a.deinit();
    EXPECT_EQ(toy_lines(a), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(goods_array.get(line), nullptr);
}

TEST_F(AnimalGameAnswersTest, UnlistingTakesEveryLineOfTheAnimalAndLeavesTheOthers) {
    group->toys_for_new_animals = 1;
    UAnimal& a = world.add(world.record(zebra), 3, 3);
    UAnimal& other = world.add(world.record(zebra), 4, 4);
    // A second line of the same animal in one toy shop, as a saved park may hold it.
    Goods* twice = goods_array.add(shops[2]->id, 0, static_cast<uint16_t>(a.id));
    ASSERT_NE(twice, nullptr);
    twice->researched = 1;
    shops[2]->add_goods(*twice);
    // Taken before the snack goes in, so the snack's own line is number snacks + 1, checked again
    // after the unlisting.
    const int32_t snacks = shops[0]->id_count();
    // Type 1 with animal 0: a line tied to no animal, which unlisting must leave alone.
    Goods* snack = goods_array.add(shops[0]->id, 1, 0);
    ASSERT_NE(snack, nullptr);
    shops[0]->add_goods(*snack);
    ASSERT_EQ(toy_lines(a), (std::vector<int>{0, 1, 2}));

    answers.unlist_goods(a);
    EXPECT_EQ(toy_lines(a), (std::vector<int>{0, 0, 0}));
    // Looks through the whole goods table as well, since a line gone from its shop could still
    // hold a slot there. Free slots come back null.
    for (int32_t id = 1; id <= goods_array.slot_count(); ++id) {
        const Goods* g = goods_array.get(id);
        EXPECT_TRUE(!g || g->animal != a.id) << id;
    }
    EXPECT_EQ(toy_lines(other), (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(shops[0]->id_count(), snacks + 1);
    EXPECT_EQ(shops[0]->goods(snacks + 1), snack);
}

TEST_F(AnimalGameAnswersTest, ResaleWeightsFromTheEconomy) {
    EconomyConstants& k = economy_constants;
    k.resale_rating_weight = 0.25f;
    k.resale_health_weight = 0.75f;
    // Each code set here equals its own score, so a misplaced score shows at once; 5 is left out
    // on purpose, having no constant here.
    k.health_excellent = 1;
    k.health_good = 2;
    k.health_sick = 3;
    k.health_very_sick = 4;
    k.health_recovering = 6;
    k.health_weak = 7;
    k.very_sick_resale = 0.4f;
    const AnimalResaleWeights w = answers.resale_weights();
    EXPECT_EQ(w.rating_weight, 0.25f);
    EXPECT_EQ(w.health_weight, 0.75f);
    EXPECT_EQ(w.very_sick_share, 0.4f);
    // A dead animal (5) scores as a very sick one.
    for (int code = 1; code <= 7; ++code) EXPECT_EQ(w.health_scores[code], code == 5 ? 4.0f : code) << code;
}

TEST_F(AnimalGameAnswersTest, OnlyTheFirstGroupsOptionCounts) {
    // A second group with the option on, while the first still has it off, must not change the
    // answer.
    group_array.get(group_array.add(10.0f))->toys_for_new_animals = 1;
    EXPECT_FALSE(answers.animal_goods_option());
    group->toys_for_new_animals = 1;
    EXPECT_TRUE(answers.animal_goods_option());
    // With no group at all the answer is false. The fixture's group pointer must not be used after
    // this.
    group_array.clear();
    EXPECT_FALSE(answers.animal_goods_option());
}

// Each of the four front-end screens that run over a live zoo counts as open for the animals.
class AnimalScreens : public PanelSteps {
public:
    // One panel at a time counts as open, beginning with the staff panel, which is not among the
    // four.
    bool is_open(GamePanel panel) override { return panel == open; }
    GamePanel open = GamePanel::staff_info_panel;
};

TEST(AnimalGameAnswersScreens, TheFourFrontEndScreensAndNoOther) {
    AnimalScreens screens;
    test::Installed<PanelSteps> scope{screens};
    AnimalGameAnswers answers;
    EXPECT_FALSE(answers.front_end_open());
    for (GamePanel p :
         {GamePanel::main_menu, GamePanel::demo_screen, GamePanel::free_game_panel, GamePanel::scenario_panel}) {
        screens.open = p;
        EXPECT_TRUE(answers.front_end_open()) << static_cast<int>(p);
    }
}

} // namespace
