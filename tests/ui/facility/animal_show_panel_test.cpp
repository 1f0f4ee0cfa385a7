// The animal show panel over the animal test park with one show stage: its list of the animals inside and
// the scroll range, the send button's state and reasons, the selection that keeps its picture when chosen
// again, the hand-over to the park view's send mode (the panel inert there), and a stage that goes.
#include "animals/animal.h"
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "gx2d/sprite_set.h"
#include "platform/d3d/null_adapter.h"
#include "render3d/overlay_2d.h"
#include "render3d/states/device_object.h"
#include "render3d/textures/texture_manager.h"
#include "tests/support/animals/animal_world.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/gx2d/scripted_input.h"
#include "tests/support/gx2d/sprite_fixtures.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/ui/facility_panel_bench.h"
#include "ui/facility/facility_calls.h"
#include "ui/park/park_panels.h"
#include "view/facility_panel_side.h"
#include "view/modes/performer_mode.h"
#include "view/modes/view_modes.h"
#include "view/zoo_view.h"
#include "world/items/attractions/animal_theater.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace test;

// Gives each name a table line with the same figures, so the sprites differ in name alone and the
// panel can look up its pictures without any art.
std::string sprite_rows(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += n + " | T | 0 | 0 | 23 | 23 | 0 | 24 | 24\n";
    return out;
}

// The panel, the sprite set and the item arrays are globals that outlive a test, so the fixture
// fills them in its constructor and empties them in its destructor. A test usually adds performers
// first, then calls show(), then clicks, because opening the panel is what reads the stage.
class ShowPanel : public ::testing::Test {
protected:
    // The order matters: the catalogue record exists before an item of that type is added, and the
    // sprite table is written and loaded before the panel's init. The result of init is checked
    // with EXPECT because gtest's ASSERT macros return from the function and cannot be used in a
    // constructor.
    ShowPanel() {
        test::ItemCatalogueBuilder catalogue(320, 1);
        ItemInfo& it = catalogue.item(1, "STAGE", 21, item_type_animal_theater, 1, 1);
        it.min_ground_height = -1000.0f;
        it.max_ground_height = 1000.0f;
        // Twelve places leave room for the ten animals of the largest case, so performers() is not
        // stopped by a full stage.
        it.max_inside_count = 12;
        Item* item = item_array.item(item_array.add(world.park.index, 1, 0, 20, 9));
        world.park.zoo.register_item(item);
        stage = item->as_animal_theater();
        zebra = world.subspecies("Zebra", 5);
        std::vector<std::string> sprites = {"closeU", "closeD", "closeO", "AS_U", "AS_D", "AS_O", "AS_Di"};
        test::write_sprite_tables(dir, {{"ANIMSHGD", sprite_rows(sprites)}});
        test::load_sprite_sets({{&animshgd_sprites, "ANIMSHGD"}});
        EXPECT_EQ(animal_show_panel.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
    }
    // This body runs before the members are destroyed, so the item array is cleared while the
    // world and the bench still stand. The panel is closed first and its stage id zeroed, so the
    // next test starts with no stage left over.
    ~ShowPanel() override {
        if (animal_show_panel.is_open) animal_show_panel.close();
        animal_show_panel.theatre_item_id = 0;
        animal_show_panel.deinit();
        animshgd_sprites.free();
        item_array.clear();
        item_res.deinit();
    }

    // n animals inside the stage.
    std::vector<UAnimal*> performers(int n) {
        std::vector<UAnimal*> out;
        for (int k = 0; k < n; ++k) {
            // Sexes alternate and the first coordinate cycles through four values: k = 0 to 4
            // gives M, F, M, F, M at 1, 2, 3, 4, 1.
            UAnimal& a = world.add(world.record(world.model(zebra, k % 2 ? 'F' : 'M', 'A', {1, 1, 1})), 1 + k % 4, 2);
            EXPECT_TRUE(stage->add_inside(uint16_t(a.id)));
            out.push_back(&a);
        }
        return out;
    }
    void show() {
        animal_show_panel.open(stage->id);
        animal_show_panel.run_draw();
    }
    // The middle is worked out before the first draw, so the button must already have its place
    // from show(). Press and release are offered in separate run_detect calls with a draw between
    // them, as two frames would do, and the last call leaves the mouse button up for the next
    // click.
    static void click(Button& b) {
        const int32_t x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
        animal_show_panel.run_draw();
        press_left(x, y);
        animal_show_panel.run_detect(0);
        animal_show_panel.run_draw();
        release_left(x, y);
        animal_show_panel.run_detect(0);
        hold_mouse(BUTTON_LEFT, x, y, false);
    }
    // Rows are matched by the animal id in user_value, not by position, so the tests do not depend
    // on the list's order. A missing row fails the test but still has to return a reference, hence
    // the first row.
    static Button& row_of(const UAnimal& a) {
        for (Button& b : animal_show_panel.rows)
            if (b.user_value == a.id) return b;
        ADD_FAILURE() << "no row";
        return animal_show_panel.rows[0];
    }

    test::TempGameDir dir;
    test::AnimalWorld world{24, 12};
    // Declared after the world because its initialiser reads the zoo's id from it; members are
    // built in the order of their declaration.
    FacilityPanelBench bench{world.park.zoo.zoo_id};
    AnimalTheater* stage = nullptr;
    uint16_t zebra = 0;
};

struct InsideCase {
    const char* name;
    int animals;
    bool bar;
    // The furthest scroll position is the number of animals beyond the seven that fit: 9 - 7 = 2
    // and 10 - 7 = 3.
    int last_position;
};

class ShowPanelInside : public ShowPanel, public ::testing::WithParamInterface<InsideCase> {};

TEST_P(ShowPanelInside, ListsTheAnimalsInsideSevenAtATime) {
    // The animals go in before the panel opens, so no rebuild_list() is needed here.
    performers(GetParam().animals);
    show();
    EXPECT_EQ(animal_show_panel.row_count, GetParam().animals);
    EXPECT_EQ(animal_show_panel.list_bar.visible != 0, GetParam().bar);
    EXPECT_EQ(animal_show_panel.list_bar.max_position(), GetParam().last_position);
}

// Seven is the boundary: the list is exactly full and must still show no bar.
INSTANTIATE_TEST_SUITE_P(Stage, ShowPanelInside,
                         ::testing::Values(InsideCase{"seven", 7, false, 0}, InsideCase{"nine", 9, true, 2},
                                           InsideCase{"ten", 10, true, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// Walks through the button's three states in order: an empty stage, animals inside with none
// chosen, and one chosen. The two off states must give different help keys.
TEST_F(ShowPanel, TheSendButtonSaysWhyItIsOff) {
    show();
    animal_show_panel.update_send_button();
    EXPECT_EQ(animal_show_panel.send_button.enabled, 0);
    EXPECT_STREQ(animal_show_panel.send_button.disabled_help_key, "ASSenNA");
    std::vector<UAnimal*> inside = performers(2);
    // The panel was opened on an empty stage, so the list has to be rebuilt before it has rows for
    // the two newcomers.
    animal_show_panel.rebuild_list();
    animal_show_panel.update_send_button();
    EXPECT_EQ(animal_show_panel.send_button.enabled, 0);
    EXPECT_STREQ(animal_show_panel.send_button.disabled_help_key, "ASSelD");
    click(row_of(*inside[1]));
    EXPECT_EQ(animal_show_panel.selected_unit, inside[1]->id);
    animal_show_panel.update_send_button();
    EXPECT_EQ(animal_show_panel.send_button.enabled, 1);
}

TEST_F(ShowPanel, ChoosingTheSameAnimalAgainKeepsItsPicture) {
    std::vector<UAnimal*> inside = performers(3);
    show();
    click(row_of(*inside[0]));
    EXPECT_EQ(animal_show_panel.shown_unit, inside[0]->id);
    click(row_of(*inside[2]));
    EXPECT_EQ(animal_show_panel.selected_unit, inside[2]->id);
    EXPECT_EQ(animal_show_panel.shown_unit, inside[2]->id);
    // The row is already pressed, so this click must neither release it nor clear the selection or
    // the picture.
    click(row_of(*inside[2]));
    EXPECT_EQ(animal_show_panel.selected_unit, inside[2]->id);
    EXPECT_EQ(row_of(*inside[2]).pressed, 1);
    EXPECT_EQ(animal_show_panel.shown_unit, inside[2]->id);
}

TEST_F(ShowPanel, SendHandsTheAnimalToTheParkViewAndTheModeLeavesThePanelInert) {
    std::vector<UAnimal*> inside = performers(2);
    show();
    click(row_of(*inside[0]));
    click(animal_show_panel.send_button);
    EXPECT_EQ(zoo_view.current_mode(), AnimalShowPanel::send_mode);
    EXPECT_EQ(zoo_view.modes().performer_mode().show_unit_id, inside[0]->id);
    // Sending closes the panel, yet the park side still remembers which stage it was for.
    EXPECT_FALSE(animal_show_panel.is_open);
    EXPECT_EQ(facility_panel_side().last_show_item(), stage->id);
    // Opened again while the mode runs, the panel takes no input.
    animal_show_panel.open(stage->id);
    click(row_of(*inside[1]));
    // Zero shows two things: the click on the second animal was ignored, and the first animal's
    // selection did not survive the reopening.
    EXPECT_EQ(animal_show_panel.selected_unit, 0);
}

// Covers both ways the panel can learn of the loss: being told that the item was removed, and
// finding no stage when it next draws.
TEST_F(ShowPanel, AStageThatGoesClosesThePanel) {
    performers(2);
    show();
    facility_panels_item_removed(stage->id);
    EXPECT_FALSE(animal_show_panel.is_open);
    show();
    ASSERT_TRUE(animal_show_panel.is_open);
    // Clearing the id while the panel is open imitates a stage lost without notice; the draw must
    // then return 0 and close the panel.
    animal_show_panel.theatre_item_id = 0;
    EXPECT_EQ(animal_show_panel.run_draw(), 0);
    EXPECT_FALSE(animal_show_panel.is_open);
}

} // namespace
