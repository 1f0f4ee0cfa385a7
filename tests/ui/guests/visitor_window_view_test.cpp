// The visitor window reached through the park view as a player does: F3 opens and closes it, a click on a
// visitor (the panel table's show_unit) opens that visitor's details, the table's complaints argument opens
// the complaints, and the embedded advice box answers as the view's visitor_panel_box.
#include "engine/input/input.h"
#include "engine/text/game_text.h"
#include "engine/text/text_res.h"
#include "people/visitors/visitor.h"
#include "tests/support/ui/ui_game.h"
#include "ui/guests/visitor_calls.h"
#include "units/zoo_units.h"
#include "view/modes/view_modes.h"
#include "view/view_panels.h"
#include "view/zoo_view.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

namespace {

class VisitorWindowView : public test::UiGame {
protected:
    void SetUp() override {
        UiGame::SetUp();
        if (HasFatalFailure()) return;
        load_game_texts();
    }
    void TearDown() override {
        if (view_panels().is_open(visitor_panel2)) view_panels().close(visitor_panel2);
        input = Input{};
        free_game_texts();
        text_pool::free_all();
        UiGame::TearDown();
    }
    static void f3() {
        input = Input{};
        input.key_code = input.key_value = 0x3D00;
        zoo_view.modes().hot_keys();
        input = Input{};
    }
};

TEST_F(VisitorWindowView, F3TogglesTheWindow) {
    f3();
    EXPECT_TRUE(view_panels().is_open(visitor_panel2));
    f3();
    EXPECT_FALSE(view_panels().is_open(visitor_panel2));
}

TEST_F(VisitorWindowView, AVisitorClickedInTheParkOpensItsDetails) {
    Unit* v = zoo_add_visitor(*zoo, 45, 55, 'F', nullptr, nullptr);
    ASSERT_NE(v, nullptr);
    PanelUnit unit;
    unit.unit_id = int16_t(v->id);
    view_panels().show_unit(visitor_panel2, unit);
    EXPECT_TRUE(view_panels().is_open(visitor_panel2));
    EXPECT_FALSE(view_panels().is_open(visitor_panel_box)) << "no advice asked for";
    view_panels().open(visitor_panel2, 1);
    EXPECT_TRUE(view_panels().is_open(visitor_panel2));
    view_panels().close(visitor_panel_box);
    EXPECT_FALSE(visitor_advice_open());
}

} // namespace
