// The animal goods page of a toy shop's goods panel over the animal test park with two toy shops and a
// snack stand: the list of the zoo's animals and its scroll range, the toy icon with the "F" of the
// females drawn apart, applying ticks to every toy shop (each toy once, unticked ones taken out of all),
// ticks that stay with their animal when animals come and go, the standing order for new animals, and the
// reputation bar full at 100.
#include "animals/animal.h"
#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "data/park/item_res.h"
#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "engine/text/game_text.h"
#include "game/economy/goods_array.h"
#include "game/economy/group.h"
#include "game/shell/animal_game_answers.h"
#include "gx2d/help_text.h"
#include "platform/d3d/null_adapter.h"
#include "render3d/overlay_2d.h"
#include "render3d/states/device_object.h"
#include "render3d/textures/texture_manager.h"
#include "tests/support/animals/animal_world.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/gx2d/scripted_input.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/ui/facility_panel_bench.h"
#include "ui/centre/report_list_panel.h"
#include "ui/park/park_panels.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "units/zoo_units.h"
#include "view/view_park_side.h"
#include "view/zoo_view.h"
#include "world/items/item_array.h"
#include "world/items/shop.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace test;

// The values are the item numbers under which the catalogue below defines the two shops.
enum ShopInfo : int16_t { snack_shop = 1, toy_shop };

// Builds a park with two toy shops and a snack stand between them in the list, so a test sees both
// that toys reach every toy shop and that they stay out of another kind of shop.
class AnimalGoodsPage : public ::testing::Test {
protected:
    AnimalGoodsPage() {
        test::ItemCatalogueBuilder catalogue(320, 2);
        for (auto [info, type, name] : {std::tuple{snack_shop, 1, "SNACKS"}, std::tuple{toy_shop, 65, "TOYS"}}) {
            ItemInfo& it = catalogue.item(info, name, 31, static_cast<uint16_t>(type), 1, 1);
            // The height limits are wide enough that the ground does not decide where a shop may
            // stand.
            it.min_ground_height = -1000.0f;
            it.max_ground_height = 1000.0f;
        }
        // The order here is the order of the shops list: indices 0 and 2 are toy shops and 1 is
        // the snack stand. The expected toy counts such as {1, 0, 1} rely on it.
        for (auto [info, x] : {std::pair{toy_shop, 3}, std::pair{snack_shop, 1}, std::pair{toy_shop, 5}}) {
            Item* shop = item_array.item(item_array.add(world.park.index, info, 0, static_cast<int16_t>(x), 9));
            world.park.zoo.register_item(shop);
            shops.push_back(shop->as_shop());
        }
        group = group_array.get(group_array.add(1000.0f));
        zebra = world.subspecies("Zebra", 5);
        deer = world.subspecies("Deer", 5);
        EXPECT_EQ(goods_panel.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
    }
    // An open panel is closed before it is released, and the shops and goods it refers to are
    // cleared after that. The body runs before the members are destroyed, so the park is still
    // there while the panel closes. The reputation factors are globals and go back to 0 as well.
    ~AnimalGoodsPage() override {
        if (goods_panel.is_open) goods_panel.close();
        goods_panel.shop_item_id = 0;
        goods_panel.deinit();
        item_array.clear();
        goods_array.clear();
        group_array.clear();
        item_res.deinit();
        uanimal_repadv[0] = uanimal_repadv[1] = 0;
    }

    UAnimal& animal(uint16_t subspecies, char gender, const char* name, int x = 2) {
        UAnimal& a = world.add(world.record(world.model(subspecies, gender, 'A', {1, 1, 1})), x, 2);
        a.set_name(name);
        return a;
    }
    // The animal's toy lines per shop (toy shop, snack stand, toy shop).
    std::vector<int> toy_lines(const UAnimal& a) const {
        std::vector<int> lines;
        for (const Shop* s : shops) {
            // Goods lines are numbered from 1 up to id_count(), and a number may have no line
            // behind it, hence the null check.
            int n = 0;
            for (int k = 1; k <= s->id_count(); ++k)
                if (const Goods* g = s->goods(k); g && g->animal == a.id && g->goods_type == 0) ++n;
            lines.push_back(n);
        }
        return lines;
    }
    // The page belongs to the goods panel, so the panel is opened on the first toy shop before it.
    // One draw then brings the page up to date before a test reads it.
    void open_page() {
        goods_panel.open(shops[0]->id);
        goods_panel.animal_goods_page.open();
        goods_panel.animal_goods_page.run_draw();
    }
    static AnimalGoodsPanel& page() { return goods_panel.animal_goods_page; }
    // The pointer leads into the entries vector and does not survive a rebuild of the list, so
    // tests look the entry up again each time.
    static AnimalGoodsEntry* entry_of(const UAnimal& a) {
        for (AnimalGoodsEntry& e : page().entries)
            if (e.unit_id == a.id) return &e;
        return nullptr;
    }

    // The order of these members matters. The bench takes its zoo id from the world, and the
    // answers must exist before the scope that installs them; destruction runs the other way, so
    // they are uninstalled while still alive.
    test::AnimalWorld world{24, 12};
    FacilityPanelBench bench{world.park.zoo.zoo_id, true};
    AnimalGameAnswers answers;
    test::Installed<AnimalGameSide> answers_scope{answers};
    std::vector<Shop*> shops;
    Group* group = nullptr;
    uint16_t zebra = 0, deer = 0;
};

struct CountCase {
    const char* name;
    int animals;
    // The bar's positions with seven rows in view: ten animals give 10 - 7 + 1 = 4, and seven give
    // 1.
    int range;
};

class AnimalGoodsPageCount : public AnimalGoodsPage, public ::testing::WithParamInterface<CountCase> {};

TEST_P(AnimalGoodsPageCount, ListsEveryAnimalByNameAndScrollsSevenAtATime) {
    // The names are out of order and mix upper and lower case. Their first letters all differ, so
    // the check below can compare those alone.
    const char* names[10] = {"juno", "Hal", "ivy", "Bo", "ada", "Flo", "eve", "Gus", "cy", "Dot"};
    for (int k = 0; k < GetParam().animals; ++k) animal(zebra, 'M', names[k], 1 + k % 4);
    open_page();
    ASSERT_EQ(int(page().entries.size()), GetParam().animals);
    EXPECT_EQ(page().list_bar.range, GetParam().range);
    std::vector<std::string> order;
    for (const AnimalGoodsEntry& e : page().entries) order.push_back(page().entry_animal(e)->get_display_name());
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end(), [](const std::string& a, const std::string& b) {
        return std::tolower(a[0]) < std::tolower(b[0]);
    }));
    // Opening the page selects the top entry of the sorted list, not the animal added first.
    EXPECT_EQ(page().selected_unit, page().entries.front().unit_id);
}

INSTANTIATE_TEST_SUITE_P(Animals, AnimalGoodsPageCount,
                         ::testing::Values(CountCase{"seven_no_bar", 7, 1}, CountCase{"ten_four_positions", 10, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimalGoodsPage, ApplyAddsEachToyOnceAndTakesUntickedOnesOutOfEveryToyShop) {
    UAnimal& stripes = animal(zebra, 'M', "Stripes");
    UAnimal& dotty = animal(zebra, 'F', "Dotty", 3);
    // Dotty starts with a toy in both toy shops, so that unticking her has something to take out.
    add_animal_toys(dotty);
    ASSERT_EQ(toy_lines(dotty), (std::vector<int>{1, 0, 1}));
    open_page();
    // The ticks are set straight on the entries. They change no shop until apply() runs, which
    // adds for the ticked animals and removes for the others in one pass.
    entry_of(stripes)->ticked = 1;
    entry_of(dotty)->ticked = 0;
    page().apply();
    EXPECT_EQ(toy_lines(stripes), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(toy_lines(dotty), (std::vector<int>{0, 0, 0}));
    // The animal carries its own mark of being listed, which has to agree with the shops' lines
    // after each apply.
    EXPECT_EQ(stripes.block.goods_listed, 1);
    EXPECT_EQ(dotty.block.goods_listed, 0);
    // Applying the same ticks again adds nothing twice.
    page().rebuild_list();
    entry_of(stripes)->ticked = 1;
    page().apply();
    EXPECT_EQ(toy_lines(stripes), (std::vector<int>{1, 0, 1}));
    // The second toy shop is looked at, although the panel was opened on the first: the line added
    // there must be researched as well.
    const Goods* line = shops[2]->goods(shops[2]->find_goods(uint16_t(stripes.id), 0));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->researched, 1);
}

TEST_F(AnimalGoodsPage, ClosingRebuildsTheGoodsRowsWithTheNewToys) {
    UAnimal& stripes = animal(zebra, 'M', "Stripes");
    open_page();
    // The shops start without goods, so the one row found after closing can only come from the toy
    // just applied.
    ASSERT_TRUE(goods_panel.rows.empty());
    entry_of(stripes)->ticked = 1;
    page().apply();
    // Closing the page is what builds the panel's rows again; until then they would still show the
    // goods from before the apply.
    goods_panel.close_detail();
    EXPECT_FALSE(page().is_open);
    ASSERT_EQ(goods_panel.rows.size(), 1u);
    EXPECT_TRUE(goods_panel.rows[0]->ticked());
}

TEST_F(AnimalGoodsPage, ATickStaysWithItsAnimalWhenAnotherComesAndOneGoes) {
    ViewParkSide park_side; // the zoo's news of units that leave reaches the open page
    test::Installed<UnitPanelsSide> news_scope{park_side};
    UAnimal& amy = animal(zebra, 'F', "Amy");
    UAnimal& bob = animal(zebra, 'M', "Bob");
    open_page();
    // Both ticks are left unapplied, so the entries alone hold them when the list changes.
    entry_of(amy)->ticked = 1;
    entry_of(bob)->ticked = 1;
    // Amy leaves and Cleo arrives (under Amy's id, when the game gives it again) between two draws: the list
    // is built again, Bob keeps his tick and Cleo does not take Amy's.
    const uint16_t amy_id = amy.id;
    zoo_remove_unit(world.park.zoo, amy, false, false);
    UAnimal& cleo = animal(zebra, 'F', "Cleo");
    // The draw notices the change and builds the list again. Bob moves from index 1 to 0, so ticks
    // kept by position would be lost or handed to the wrong animal.
    page().run_draw();
    ASSERT_EQ(page().entries.size(), 2u);
    EXPECT_EQ(page().entries[0].unit_id, bob.id);
    EXPECT_EQ(page().entries[0].ticked, 1);
    EXPECT_EQ(page().entries[1].unit_id, cleo.id);
    EXPECT_EQ(page().entries[1].ticked, 0) << "Cleo's id " << cleo.id << ", Amy's " << amy_id;
    // Applying shows that the kept tick is a working one: Bob's toys go into both toy shops and
    // Cleo gets none.
    page().apply();
    EXPECT_EQ(toy_lines(bob), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(toy_lines(cleo), (std::vector<int>{0, 0, 0}));
}

TEST_F(AnimalGoodsPage, TheIconOfAFemaleDrawnApartTakesAnF) {
    // The rule reads the species number; a subspecies whose own number is in the list is not enough, and a
    // code of eight characters has no room for the mark.
    const struct {
        uint16_t subspecies;
        const char* code;
        uint16_t own_number, species;
        char gender;
        bool f;
    } cases[] = {{zebra, "ZEBRA", 3, 10, 'F', true},
                 {zebra, "ZEBRA", 3, 10, 'M', false},
                 {deer, "DEER", 10, 1, 'F', false},
                 {zebra, "ELEPHANT", 3, 11, 'F', false}};
    // Each case writes its code and numbers into the shared subspecies record and puts the kept
    // copy back at the end, since zebra is used by three of the four cases.
    for (const auto& c : cases) {
        SubspeciesInfo& info = *species_res.get_subspecies(c.subspecies);
        const SubspeciesInfo kept = info;
        std::snprintf(info.name, sizeof info.name, "%s", c.code);
        info.index = c.own_number;
        info.species = c.species;
        UAnimal& a = animal(c.subspecies, c.gender, "A");
        // With species 10 the female gets "ZEBRAF" and the male "ZEBRA". The deer has 10 as its
        // own number but species 1, so it stays "DEER". "ELEPHANT" fills eight characters and
        // stays as it is, female or not.
        EXPECT_EQ(animal_icon_name(a), std::string(info.name) + (c.f ? "F" : "")) << c.species << c.gender;
        EXPECT_EQ(animal_badge_name(a), animal_icon_name(a)) << "the lists page's badge";
        info = kept;
    }
}

// The factor of 1 takes the level of 150 over as it is, past the full mark. The bar must stop at
// 1.0, and the help text reads 100, not 150.
TEST_F(AnimalGoodsPage, AReputationOfAHundredFillsTheFirstBar) {
    uanimal_repadv[0] = 1.0f;
    UAnimal& star = animal(zebra, 'M', "Star");
    star.block.advertising_level = 150.0f;
    EXPECT_FLOAT_EQ(AnimalGoodsPanel::bar_value(star, 0), 1.0f);
    EXPECT_FLOAT_EQ(AnimalGoodsPanel::bar_value(star, 1), 1.0f);
    EXPECT_FLOAT_EQ(AnimalGoodsPanel::bar_value(star, 2), 0.0f);
    open_page();
    page().run_draw();
    const int32_t x = page().x1, y = page().y1;
    // The point lies on the first bar, whose help area is registered by the draw; asking before a
    // draw would find nothing.
    const HelpText::Area* a = help_text.area_at(x + 240, y + 115);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text, "100");
}

TEST_F(AnimalGoodsPage, TheStandingOrderFollowsTheFirstGroup) {
    // The toggle takes its state from the group when the page opens, so the setting is written
    // first. The second open_page() must read it afresh and not keep the pressed button.
    group->toys_for_new_animals = 1;
    open_page();
    EXPECT_EQ(page().buttons[AnimalGoodsPanel::assign_toggle].pressed, 1);
    group->toys_for_new_animals = 0;
    open_page();
    EXPECT_EQ(page().buttons[AnimalGoodsPanel::assign_toggle].pressed, 0);
}

// A toy is named after the animal as the park shows it: its own name, or else its species and number.
TEST_F(AnimalGoodsPage, AToyIsNamedAfterItsAnimalNamedOrNot) {
    // The toy's wording comes from the game's own texts, so the data root is set before they are
    // loaded, and they are freed at the end of the test.
    const test::GameDataRoot root;
    load_game_texts();
    UAnimal& stripes = animal(zebra, 'M', "Stripes");
    UAnimal& unnamed = world.add(world.record(world.model(zebra, 'F', 'A', {1, 1, 1})), 3, 2);
    // An animal without a name is called by its species and this number, which gives "Zebra 4".
    // The check below makes sure that no name was set by default.
    unnamed.block.number = 4;
    ASSERT_EQ(unnamed.name(), nullptr);
    const struct {
        UAnimal* animal;
        const char* toy;
    } cases[] = {{&stripes, "Stripes plush toy"}, {&unnamed, "Zebra 4 plush toy"}};
    for (const auto& c : cases) {
        add_animal_toys(*c.animal);
        const Goods* line = shops[0]->goods(shops[0]->find_goods(uint16_t(c.animal->id), 0));
        ASSERT_NE(line, nullptr) << c.toy;
        EXPECT_STREQ(goods_display_name(*line), c.toy);
    }
    free_game_texts();
}

} // namespace
