// The goods panel over a small park with three shops: the rows and their scroll range, pending ticks that
// a product still in research refuses, applying to this shop and to every shop of the same record by
// product (a shorter, reordered list included, a shop of another record untouched), the base price cut to
// a whole number, and the description box that holds the park's input while it is up.
#include "data/park/goods_res.h"
#include "data/park/item_codes.h"
#include "engine/app_globals.h"
#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "game/economy/firm.h"
#include "game/economy/goods_array.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_set.h"
#include "platform/d3d/null_adapter.h"
#include "render3d/overlay_2d.h"
#include "render3d/states/device_object.h"
#include "render3d/textures/texture_manager.h"
#include "tests/support/gx2d/scripted_input.h"
#include "tests/support/gx2d/sprite_fixtures.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/ui/facility_panel_bench.h"
#include "tests/world/zoo_map_fixture.h"
#include "ui/facility/facility_calls.h"
#include "ui/park/park_panels.h"
#include "view/view_park_side.h"
#include "view/zoo_view.h"
#include "world/items/item.h"
#include "world/items/shop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace test;

// Two records build the same stand; the kiosk sells the same products but is built from another record.
enum Record : int16_t { stand = 1, stand_twin, kiosk };
// Goods records: crisps and soda are ready to sell, ice cream still waits for research.
enum Product : int16_t { crisps = 1, soda, ice_cream, popcorn, juice, water, candy, pretzel };

// Each name becomes one line of the sprite table with the same rectangle on the same sheet, so the
// sprites differ by name alone.
std::string sprite_rows(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += n + " | T | 0 | 0 | 27 | 27 | 0 | 28 | 28\n";
    return out;
}

// Sets up a park, a firm and an opened-on-demand panel for each test. The panel, the goods list
// and the clock are globals, so whatever SetUp or a test puts in them has to be taken out again in
// TearDown.
class GoodsPanelTest : public test::ZooMap {
protected:
    void SetUp() override {
        // The order here has to match Record, because shop() passes those values to add_item as
        // record numbers starting at 1. The first two entries differ in name only, so a test that
        // tells them apart can do so only by record.
        test::build_item_catalogue({{"STAND", item_class_shop, 95, 2, 2, 0, 0, 1500.0f},
                                    {"STAND2", item_class_shop, 95, 2, 2, 0, 0, 1500.0f},
                                    {"KIOSK", item_class_shop, 96, 2, 2, 0, 0, 900.0f}});
        // Goods records count from 1, while the names array counts from 0, hence names[k - 1]
        // below.
        goods_res.goods.reset(8);
        const char* names[8] = {"CRISPS", "SODA", "ICECREAM", "POPCORN", "JUICE", "WATER", "CANDY", "PRETZEL"};
        for (int k = 1; k <= 8; ++k) {
            GoodsInfo& g = *goods_res.get_goods(k);
            std::strcpy(g.name, names[k - 1]);
            std::strcpy(g.title, names[k - 1]);
            std::strcpy(g.description, "A product of the test stands.");
            // Soda alone has a fraction. 3.99 shows 3 when cut but would show 4 when rounded, so
            // the price test can tell the two apart.
            g.base_price = k == soda ? 3.99f : 2.0f;
            // A nonzero research speed sets ice cream apart from a product that is merely off
            // sale: both have researched at 0, but only the ice cream row refuses a tick.
            g.research_speed = k == ice_cream ? 1.0f : 0.0f;
        }
        test::ZooMap::SetUp();
        firm_array.add(zoo.zoo_id, "Park");
        bench = std::make_unique<FacilityPanelBench>(zoo.zoo_id, true);
        std::vector<std::string> sprites = {"idetal4L", "idetal4C", "idetal4R", "idetail2", "idetail3", "28l",
                                            "28c",      "28r",      "28l_ou",   "28c_ou",   "28r_ou",   "money",
                                            "date",     "glistL",   "glistC",   "glistR"};
        // Ten stems with four button states each add 40 names to the 16 above, 56 in all.
        for (const char* stem :
             {"close_", "gtcon_", "gtcan_", "ctick_", "tick_", "stra_", "gtls1_", "con28_", "can28_", "con_"})
            for (const char* s : {"ou", "do", "ov", "di"}) sprites.push_back(std::string(stem) + s);
        test::write_sprite_tables(dir, {{"GOODLST", sprite_rows(sprites)}});
        // The sprite set is loaded before the panel's init and freed after its deinit, so it
        // outlives the panel's use of it.
        test::load_sprite_sets({{&goodlst_sprites, "GOODLST"}});
        ASSERT_EQ(goods_panel.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
        app_real_time_ms = 10000;
    }
    void TearDown() override {
        // Close comes before deinit, and the shop id is zeroed because the global panel would
        // otherwise carry it into the next test.
        if (goods_panel.is_open) goods_panel.close();
        goods_panel.shop_item_id = 0;
        goods_panel.deinit();
        goodlst_sprites.free();
        bench.reset();
        app_real_time_ms = 0;
        test::ZooMap::TearDown();
        goods_array.clear();
        firm_array.clear();
        goods_res.deinit();
    }

    // A shop with these product lines, each on sale or not.
    Shop& shop(Record record, int x, std::vector<std::pair<Product, bool>> lines) {
        // Tests with several shops give each its own x, such as 2, 6, 10 and 14, to keep them
        // apart on the map.
        Item* it = zoo.add_item(record, 0, x, 4, false, false);
        EXPECT_NE(it, nullptr);
        Shop& s = *it->as_shop();
        // Whatever lines the new shop came with are dropped, last position first, so that it holds
        // just the ones asked for. The id is copied before the line leaves the shop, as the goods
        // list still needs it to remove the record.
        while (s.id_count() > 0) {
            Goods* g = s.goods(s.id_count());
            const uint16_t id = g->id;
            s.remove_goods(*g);
            goods_array.remove(id);
        }
        // Lines go in one by one in the order given, so the first pair is s.goods(1) and panel row
        // 0. The expected vectors in the tests rely on that order.
        for (auto [product, on] : lines) {
            Goods* g = goods_array.add(s.id, product, 0);
            g->researched = on ? 1 : 0;
            s.add_goods(*g);
        }
        return s;
    }
    // Reads the shop's own flags, in its line order. They change only when ticks are applied,
    // unlike the result of ticks().
    static std::vector<int> on_sale(const Shop& s) {
        std::vector<int> out;
        for (int k = 1; k <= s.id_count(); ++k) out.push_back(s.goods(k)->researched);
        return out;
    }
    // Reads the pending state of the panel's rows, which can differ from on_sale() until an apply
    // button is clicked.
    static std::vector<int> ticks() {
        std::vector<int> out;
        for (const auto& row : goods_panel.rows) out.push_back(row->ticked() ? 1 : 0);
        return out;
    }
    static void show(const Shop& s) {
        goods_panel.open(s.id);
        goods_panel.run_draw();
    }
    // A left click on a button: the frame drawn, pressed and released over it, each offered to the panel.
    static void click(const Button& b) {
        // The centre is taken from the button's corners before the frame below is drawn, so the
        // button must already have its place; show() draws one frame for that.
        const int32_t x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
        goods_panel.run_draw();
        press_left(x, y);
        goods_panel.run_detect(0);
        goods_panel.run_draw();
        release_left(x, y);
        goods_panel.run_detect(0);
        // Leaves the mouse button up at the same spot, so the release is not still pending at the
        // next click.
        hold_mouse(BUTTON_LEFT, x, y, false);
    }
    static void click(GoodsPanel::ButtonId id) { click(goods_panel.buttons[id]); }
    // Counts from 0, while the row's own index and Shop::goods count from 1: row(0) stands for
    // goods(1).
    static GoodsRow& row(int k) { return *goods_panel.rows[size_t(k)]; }

    test::TempGameDir dir;
    std::unique_ptr<FacilityPanelBench> bench;
    ViewParkSide park_side;
    // Must stay declared after park_side: members are built in order and destroyed in reverse, so
    // the installed object outlives its installation.
    test::Installed<ParkViewSide> park_side_scope{park_side};
};

// Five rows fit at once, so the range is lines - 5 + 1: 5 lines give 1 and 8 lines give 4.
struct ListCase {
    const char* name;
    int lines;
    int range; // the scroll bar's last position
};

class GoodsPanelList : public GoodsPanelTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(GoodsPanelList, ShowsEveryLineAndScrollsFiveAtATime) {
    std::vector<std::pair<Product, bool>> lines;
    // Products cycle through 1 to 8, so eight lines use each record once.
    for (int k = 0; k < GetParam().lines; ++k) lines.push_back({Product(k % 8 + 1), true});
    show(shop(stand, 2, lines));
    EXPECT_EQ(int(goods_panel.rows.size()), GetParam().lines);
    EXPECT_EQ(goods_panel.list_bar.range, GetParam().range);
    EXPECT_EQ(goods_panel.list_bar.position, 1);
    for (int k = 0; k < GetParam().lines; ++k) EXPECT_EQ(row(k).index, k + 1);
    // Scrolled to the end, the last row is the last one shown.
    goods_panel.list_bar.set_position(goods_panel.list_bar.range);
    // With 8 lines the last position puts first_row() at 3, and 3 + 5 = 8. With 5 lines it stays
    // at 0.
    EXPECT_EQ(goods_panel.first_row() + GoodsPanel::rows_shown, std::max(GetParam().lines, 5));
}

INSTANTIATE_TEST_SUITE_P(Lines, GoodsPanelList,
                         ::testing::Values(ListCase{"five_no_bar", 5, 1}, ListCase{"eight_four_positions", 8, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GoodsPanelTest, AProductStillInResearchCannotBeTicked) {
    // Crisps and ice cream both start off sale; only the second is held back by research.
    show(shop(stand, 2, {{crisps, false}, {soda, true}, {ice_cream, false}}));
    EXPECT_EQ(ticks(), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(row(0).unticked_box.enabled, 1);
    EXPECT_EQ(row(2).unticked_box.enabled, 0);
    click(row(2).unticked_box);
    EXPECT_EQ(ticks(), (std::vector<int>{0, 1, 0}));
    // Tick all passes over the row in research instead of forcing it: 0, 1, 0 becomes 1, 1, 0.
    click(GoodsPanel::tick_all);
    EXPECT_EQ(ticks(), (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(row(2).unticked_box.enabled, 0);
    // A row has two boxes, and the test clicks the one that fits its present state: ticked_box to
    // clear it, unticked_box to set it.
    click(row(1).ticked_box);
    EXPECT_EQ(ticks(), (std::vector<int>{1, 0, 0}));
    click(row(1).unticked_box);
    EXPECT_EQ(ticks(), (std::vector<int>{1, 1, 0}));
}

TEST_F(GoodsPanelTest, TicksLeftUnappliedChangeNothing) {
    Shop& s = shop(stand, 2, {{crisps, true}, {soda, true}});
    show(s);
    click(GoodsPanel::untick_all);
    EXPECT_EQ(ticks(), (std::vector<int>{0, 0}));
    goods_panel.close();
    EXPECT_EQ(on_sale(s), (std::vector<int>{1, 1}));
    // Opening again rebuilds the ticks from the shop, so the unapplied 0, 0 is gone and 1, 1 is
    // back.
    show(s);
    EXPECT_EQ(ticks(), (std::vector<int>{1, 1}));
    click(row(0).ticked_box);
    click(GoodsPanel::apply_this);
    EXPECT_EQ(on_sale(s), (std::vector<int>{0, 1}));
}

TEST_F(GoodsPanelTest, ApplyToAllReachesTheShopsOfTheSameRecordByProduct) {
    Shop& shown = shop(stand, 2, {{crisps, true}, {soda, true}, {ice_cream, false}});
    Shop& twin = shop(stand, 6, {{soda, true}, {crisps, true}}); // shorter, reordered
    Shop& other_record = shop(stand_twin, 10, {{crisps, true}, {soda, true}});
    Shop& kiosk_shop = shop(kiosk, 14, {{crisps, true}, {soda, true}});
    show(shown);
    click(row(0).ticked_box); // crisps off sale
    click(GoodsPanel::apply_all);
    EXPECT_EQ(on_sale(shown), (std::vector<int>{0, 1, 0}));
    // The twin lists soda first, so matching by product gives 1, 0. Copying by row position would
    // have given 0, 1. The missing ice cream line is not added.
    EXPECT_EQ(on_sale(twin), (std::vector<int>{1, 0})) << "soda stays, crisps go";
    EXPECT_EQ(on_sale(other_record), (std::vector<int>{1, 1}));
    EXPECT_EQ(on_sale(kiosk_shop), (std::vector<int>{1, 1}));
}

TEST_F(GoodsPanelTest, ThePriceIsTheBasePriceCutToAWholeNumber) {
    show(shop(stand, 2, {{soda, true}}));
    goods_panel.run_draw();
    const int32_t top = 573; // the first row in the bench's 1024 x 768 layout
    // Help areas come from the drawn frame, so the lookup follows run_draw. The assert stops the
    // test before a null area is read.
    const HelpText::Area* a = help_text.area_at(631, top + 7);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->title, t_good.get(4));
    EXPECT_EQ(a->text, Misc::number_text(3, 2));
}

TEST_F(GoodsPanelTest, TheDescriptionBoxHoldsTheParkUntilOkOrEnter) {
    Shop& s = shop(stand, 2, {{crisps, true}, {soda, true}});
    show(s);
    EXPECT_FALSE(goods_description_shown());
    click(row(1).info_button);
    EXPECT_EQ(goods_panel.description_shown, 1);
    // The index counts from 1, so the second row gives 2.
    EXPECT_EQ(goods_panel.description_index, 2);
    EXPECT_TRUE(goods_description_shown());
    // The box takes every input while it is up: a click on the panel's own buttons does nothing.
    goods_panel.run_draw();
    goods_panel.draw_description();
    press_left(5, 5);
    // True means the box has taken the input, even though the click at 5, 5 hits none of its
    // buttons.
    EXPECT_TRUE(goods_description_input(false));
    hold_mouse(BUTTON_LEFT, 5, 5, false);
    // Enter arms the OK button; letting it go closes the box.
    press_key(13);
    goods_panel.draw_description();
    EXPECT_TRUE(goods_description_input(false));
    EXPECT_EQ(goods_panel.description_shown, 1) << "the box stays while Enter is held";
    // Key 0 stands for no key held; the next input call sees Enter released and closes the box.
    hold_key(0);
    goods_panel.draw_description();
    goods_description_input(false);
    EXPECT_EQ(goods_panel.description_shown, 0);
    EXPECT_FALSE(goods_description_shown());
}

TEST_F(GoodsPanelTest, TheBoxGoesWhenItsProductDoes) {
    Shop& s = shop(stand, 2, {{crisps, true}, {soda, true}});
    show(s);
    click(row(1).info_button);
    ASSERT_EQ(goods_panel.description_shown, 1);
    Goods* g = s.goods(2);
    const uint16_t id = g->id;
    s.remove_goods(*g);
    goods_array.remove(id);
    EXPECT_FALSE(goods_description_input(false));
    EXPECT_EQ(goods_panel.description_shown, 0);
}

TEST_F(GoodsPanelTest, WithoutAShopOnlyTheFrameIsDrawnAndTheButtonsDoNothing) {
    Shop& s = shop(stand, 2, {{crisps, true}});
    show(s);
    // The panel is opened on a real shop first, so its buttons have places to click; clearing the
    // id then makes shop() return null while the panel stays open.
    goods_panel.shop_item_id = 0;
    EXPECT_EQ(goods_panel.shop(), nullptr);
    click(GoodsPanel::untick_all);
    EXPECT_EQ(on_sale(s), (std::vector<int>{1}));
}

} // namespace
