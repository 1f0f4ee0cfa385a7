// The default mode's steps that change the park: the Delete key on the item, animal and staff panels, the
// Shift removal and Ctrl move shortcuts, and the answer to the sell and dismiss questions.
#include "data/living/human_res.h"
#include "data/living/species_res.h"
#include "engine/text/game_text.h"
#include "game/shell/game.h"
#include "tests/support/platform/test_env.h"
#include "tests/view/modes/default_mode_fixture.h"
#include "view/modes/default_mode.h"
#include "view/modes/move_mode.h"
#include "view/modes/remove_mode.h"
#include "view/modes/view_modes.h"
#include "world/park/edit/zoo_undo.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// These follow the rows of the catalogue in SetUp, counted from 1, and have to change together
// with them.
enum ShortcutInfo : int16_t { shop = 1, fixed_stall, fence_piece, fence_post, fence_door, bench };

constexpr int32_t key_delete = 211;

class Shortcuts : public test::DefaultModeFixture {
protected:
    void SetUp() override {
        DefaultModeFixture::SetUp();
        // Rows with all three flags can be shown, deleted and moved. STALL lacks the delete flag
        // and BENCH the adjust flag, so each of them fails exactly the step that its cases are
        // about.
        const uint8_t removable = item_interface_show | item_player_delete | item_player_adjust;
        test::build_item_catalogue({{"SHOP", item_class_shop, 1, 1, 1, removable},
                                    {"STALL", item_class_shop, 2, 1, 1, item_interface_show},
                                    {"FENCE", item_class_fence, item_type_fence, 1, 1, removable},
                                    {"POST", item_class_fence, item_type_fence_post, 1, 1, removable},
                                    {"DOOR", item_class_fence, item_type_fence_door, 1, 1, removable},
                                    {"BENCH", 10, 3, 1, 1, item_player_delete}});
        // The questions are checked for real wording, so the text tables come from the game's data
        // directory. If one fails to load, the fatal assertion ends SetUp and the test body is not
        // run, while TearDown still is.
        ASSERT_TRUE(t_basic.load((test::game_data_dir() + "/RESOURCE/T_BASIC.TXR").c_str()));
        ASSERT_TRUE(t_inter.load((test::game_data_dir() + "/RESOURCE/T_INTER.TXR").c_str()));
        species_res.species.reset(1);
        std::strcpy(species_res.get_species(1)->name, "ZEBRA");
        // Just the third subspecies is filled in, the one that animal() uses. Its title differs
        // from the species name, so a question containing "Plains zebra" shows that the title was
        // taken.
        species_res.subspecies.reset(3);
        species_res.get_subspecies(3)->index = 3;
        species_res.get_subspecies(3)->species = 1;
        std::strcpy(species_res.get_subspecies(3)->title, "Plains zebra");
        game.scenario_level = 0;
    }
    // All of this is global state. The human types are emptied here too, though SetUp does not
    // fill them, so a test that sets up its own types needs no cleanup.
    void TearDown() override {
        game.scenario_level = 0;
        human_res.types.reset(0);
        species_res.subspecies.reset(0);
        species_res.species.reset(0);
        t_inter.free();
        t_basic.free();
        DefaultModeFixture::TearDown();
    }
    // The item panel shows the item.
    void show_item(const Item& item) {
        // An open panel and its value belong together: the Delete step acts on the item whose id
        // is stored here.
        panels.opened.insert(item_detail_panel);
        panels.values[item_detail_panel] = static_cast<int32_t>(item.id);
    }
    // Takes an id and not an item, because a reference to an item must not be used once a frame
    // may have removed it.
    bool exists(uint32_t item_id) const { return item_array.item(item_id) != nullptr; }
    test::FixtureUnit& animal(const char* name) {
        test::FixtureUnit& a = unit(species_class(3), 6, 6);
        a.subspecies_index = 3;
        a.shown_name = name;
        return a;
    }
    // The answer the question's handler gives on the player's button (1 OK).
    void answer(uint8_t button) {
        // A fatal assertion in a helper leaves just the helper, so the calling test goes on after
        // it. These two keep a question without a handler from being called.
        ASSERT_FALSE(questions.asked.empty());
        ASSERT_NE(questions.asked.back().answer, nullptr);
        // The handler returns 1 for OK and for cancel alike, so its result does not tell whether
        // anything was removed. The tests look at the park for that.
        EXPECT_EQ(questions.asked.back().answer(button), 1);
    }
};

// The defaults describe a pressed Delete key that removes nothing, so a refusing case names only
// the condition that stops it.
struct DeleteCase {
    const char* name;
    ShortcutInfo info;
    ViewPanel also_open = view_panel_count; // none
    bool delete_key = true;
    uint16_t level = 0;
    bool deleted = false;
};

class DeleteOnTheItemPanel : public Shortcuts, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteOnTheItemPanel, RemovesTheShownItemOnlyWhenEverythingAllows) {
    const DeleteCase& c = GetParam();
    const Item& item = place(c.info, 4, 4);
    // The id is copied before the frame runs, since the item may be gone afterwards.
    const uint32_t id = item.id;
    show_item(item);
    if (c.also_open != view_panel_count) panels.opened.insert(c.also_open);
    game.scenario_level = c.level;
    if (c.delete_key) key(key_delete);
    run(PickResult());
    EXPECT_EQ(!exists(id), c.deleted);
    EXPECT_STREQ(zoo_view.modes().status_text, "") << "the tests of the item panel write no reason";
    // A deletion shows in three places: the item is gone, an undo record with tag 3 is left, and
    // the item panel is closed. A refusal must leave no undo record at all, or the player could
    // undo something that never happened.
    if (c.deleted) {
        ASSERT_NE(zoo_view.modes().undo, nullptr);
        EXPECT_EQ(zoo_view.modes().undo->tag, 3);
        EXPECT_FALSE(panels.is_open(item_detail_panel));
    } else {
        EXPECT_EQ(zoo_view.modes().undo, nullptr);
    }
}

// The open goods list protects a shop but not the bench, so the check depends on the kind of item
// as well as on the panel. Scenario level 1 blocks a removal that level 0 allows.
INSTANTIATE_TEST_SUITE_P(Cases, DeleteOnTheItemPanel,
                         ::testing::Values(DeleteCase{"removable_shop", shop, view_panel_count, true, 0, true},
                                           DeleteCase{"shop_with_its_goods_list_open", shop, goods_panel},
                                           DeleteCase{"item_without_player_delete", fixed_stall},
                                           DeleteCase{"no_delete_key", shop, view_panel_count, false},
                                           DeleteCase{"first_scenario_level", shop, view_panel_count, true, 1},
                                           DeleteCase{"goods_list_open_on_another_kind", bench, goods_panel, true, 0,
                                                      true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ModifierCase {
    const char* name;
    uint16_t modifiers;
    bool removed;
};

class ShiftClick : public Shortcuts, public ::testing::WithParamInterface<ModifierCase> {};

TEST_P(ShiftClick, RemovesAnItemWithShiftAlone) {
    const uint32_t id = place(shop, 4, 4).id;
    hold(GetParam().modifiers);
    click();
    // The item is looked up again by its id while it still exists. After this line only the id may
    // be used.
    run(item_hit(*item_array.item(id)));
    EXPECT_EQ(!exists(id), GetParam().removed);
    // Items go at once or stay, but never lead to a question here, unlike the animals and staff in
    // the tests below.
    EXPECT_TRUE(questions.asked.empty());
}

// Shift has to be the one modifier held: adding Ctrl or Alt turns the removal off, as does holding
// nothing.
INSTANTIATE_TEST_SUITE_P(Cases, ShiftClick,
                         ::testing::Values(ModifierCase{"shift", KEYMOD_SHIFT, true},
                                           ModifierCase{"shift_and_ctrl", KEYMOD_SHIFT | KEYMOD_CONTROL, false},
                                           ModifierCase{"alt_and_shift", KEYMOD_ALT | KEYMOD_SHIFT, false},
                                           ModifierCase{"nothing_held", 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The hit is on the fence mesh and carries a position, not an item, so the piece has to be found
// from the cell under that point.
TEST_F(Shortcuts, AShiftClickOnTheFenceMeshRemovesAFencePieceAtOnceButNoPost) {
    fences.owner_kind = plane::owner_fences;
    const uint32_t post = place(fence_post, 3, 3).id;
    const uint32_t piece = place(fence_piece, 7, 3).id;
    hold(KEYMOD_SHIFT);
    click();
    // With cells 32 units wide, 3 * 32 + 10 = 106 lies in cell 3, where the post stands. The later
    // x of 7 * 32 + 10 = 234 lies in cell 7, where the fence piece is.
    run(mesh_hit(fences, 3 * 32 + 10, 3 * 32 + 10, 0.0f));
    EXPECT_TRUE(exists(post));
    EXPECT_EQ(zoo_view.modes().undo, nullptr);
    // Shift and the click are still set from the first frame, so the only difference is the cell.
    // That rules out the input as the reason why the post stayed.
    run(mesh_hit(fences, 7 * 32 + 10, 3 * 32 + 10, 0.0f));
    EXPECT_FALSE(exists(piece));
    ASSERT_NE(zoo_view.modes().undo, nullptr);
    EXPECT_EQ(zoo_view.modes().undo->tag, 3);
    EXPECT_TRUE(questions.asked.empty()) << "a fence piece goes without a question";
}

TEST_F(Shortcuts, AShiftClickOnAUnitThatMayNotGoShowsTheReasonAndClearsTheStatusLine) {
    // The park refuses to remove visitors.
    test::FixtureUnit& guest = unit(UnitClass::visitor, 5, 5);
    const int16_t id = guest.id;
    hold(KEYMOD_SHIFT);
    click();
    run(unit_hit(guest));
    // A refusal is shown as a message with layout 1 and no handler, so there is nothing to answer.
    // The questions that can be confirmed use layout 2 and carry a handler.
    ASSERT_EQ(questions.asked.size(), 1u);
    EXPECT_NE(questions.asked[0].text, "");
    EXPECT_EQ(questions.asked[0].layout, 1);
    EXPECT_EQ(questions.asked[0].icon, "default");
    EXPECT_EQ(questions.asked[0].answer, nullptr);
    // The refusal reason is written to the status line while the removal is tested. Once the
    // message shows it, the line must be empty again.
    EXPECT_STREQ(zoo_view.modes().status_text, "");
    EXPECT_NE(unit_array.get(id), nullptr);
}

TEST_F(Shortcuts, TheSellQuestionShowsAnEditedNameAsItIs) {
    // The name holds format specifiers on purpose. If the finished question were formatted again,
    // "%s" and "%d" would be read as arguments that nobody passed.
    test::FixtureUnit& zebra = animal("Stripes %s %d");
    hold(KEYMOD_SHIFT);
    click();
    run(unit_hit(zebra));
    ASSERT_EQ(questions.asked.size(), 1u);
    const std::string& text = questions.asked[0].text;
    EXPECT_NE(text.find("Plains zebra"), std::string::npos) << text;
    EXPECT_NE(text.find("Stripes %s %d"), std::string::npos) << text;
    // The stamp is remembered when the question is asked, and the answer compares it with the unit
    // then found under the id. SellAnswer tests that comparison.
    EXPECT_EQ(zoo_view.modes().default_mode().confirm_unit_stamp, zebra.created_ms);
}

struct AnswerCase {
    const char* name;
    uint8_t button;
    bool stamp_changed;
    bool removed;
};

class SellAnswer : public Shortcuts, public ::testing::WithParamInterface<AnswerCase> {};

// Asks through the Delete key on the animal panel, where the test above used a Shift click, and
// then plays the player's answer.
TEST_P(SellAnswer, RemovesOnlyTheSameAnimalOnOk) {
    const AnswerCase& c = GetParam();
    test::FixtureUnit& zebra = animal("Stripes");
    const int16_t id = zebra.id;
    panels.opened.insert(animal_panel);
    panels.values[animal_panel] = id;
    key(key_delete);
    run(PickResult());
    ASSERT_EQ(questions.asked.size(), 1u);
    // A unit that took the same id since carries another creation stamp.
    if (c.stamp_changed) zebra.created_ms += 1;
    answer(c.button);
    EXPECT_EQ(unit_array.get(id) == nullptr, c.removed);
}

INSTANTIATE_TEST_SUITE_P(Cases, SellAnswer,
                         ::testing::Values(AnswerCase{"ok", 1, false, true}, AnswerCase{"cancel", 0, false, false},
                                           AnswerCase{"ok_for_another_unit_of_the_id", 1, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The panel's value is only a number, and here it names a visitor. The Delete step has to check
// the kind of the unit before it asks to sell it.
TEST_F(Shortcuts, TheDeleteKeyOnTheAnimalPanelAsksNothingAboutAUnitOfAnotherKind) {
    test::FixtureUnit& guest = unit(UnitClass::visitor, 5, 5);
    panels.opened.insert(animal_panel);
    panels.values[animal_panel] = guest.id;
    key(key_delete);
    run(PickResult());
    EXPECT_TRUE(questions.asked.empty());
}

struct CtrlCase {
    const char* name;
    ShortcutInfo info;
    bool picked;
};

class CtrlClick : public Shortcuts, public ::testing::WithParamInterface<CtrlCase> {};

// A picked item changes three things together: the view enters the move mode, move_picked becomes
// 1 and move_kind becomes 1, the kind for items. A refused one leaves the default mode and both
// fields at 0.
TEST_P(CtrlClick, HandsAMovableItemToTheMoveMode) {
    const CtrlCase& c = GetParam();
    Item& item = place(c.info, 9, 9);
    hold(KEYMOD_CONTROL);
    click();
    run(item_hit(item));
    EXPECT_EQ(zoo_view.mode, c.picked ? ZOOVIEW_MODE_MOVE : ZOOVIEW_MODE_DEFAULT);
    EXPECT_EQ(zoo_view.modes().move_mode().move_picked, c.picked ? 1 : 0);
    EXPECT_EQ(zoo_view.modes().move_mode().move_kind, c.picked ? 1 : 0);
}

// Door and fence piece have the same catalogue flags, yet only the door can be moved, so the item
// type decides there. The bench is refused because it lacks the adjust flag.
INSTANTIATE_TEST_SUITE_P(Cases, CtrlClick,
                         ::testing::Values(CtrlCase{"shop", shop, true}, CtrlCase{"fence_door", fence_door, true},
                                           CtrlCase{"fence_piece", fence_piece, false},
                                           CtrlCase{"item_without_player_adjust", bench, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

struct TankWaterCase {
    const char* name;
    int x;
    float height;
    bool tested; // the tank's removal test ran and left its reason
};

class ShiftOverTankWater : public Shortcuts, public ::testing::WithParamInterface<TankWaterCase> {};

TEST_P(ShiftOverTankWater, TestsTheTankOnlyAtOrBelowItsWater) {
    // Cells 8..11 a tank with water at height 0, 12..13 a tank still dry, 16 no tank. The first tutorial
    // lets the shortcuts run but refuses every tank, so a test that ran leaves its reason.
    park->tank(8, 8, 11, 11);
    park->water(8, 8, 11, 11, 0.0f);
    // The second tank gets no water call, which makes it the dry one. The tank test must then use
    // a fixed height in place of a water level.
    park->tank(12, 8, 13, 11);
    panels.tutorial = 1;
    // No click is made: the removal test already runs while Shift is held over the ground, and its
    // reason in the status line is the only trace it leaves.
    hold(KEYMOD_SHIFT);
    // The point lies 10 units inside its cell: x = 9 gives 298, in the tank with water, 12 gives
    // 394, in the dry one, and 16 gives 522, outside both.
    run(mesh_hit(ground, GetParam().x * 32.0f + 10.0f, 9 * 32.0f + 10.0f, GetParam().height));
    EXPECT_EQ(zoo_view.modes().status_text[0] != 0, GetParam().tested) << zoo_view.modes().status_text;
}

// Shift and a click on the water of a tank that may go asks the removal mode's tank question about it.
TEST_F(Shortcuts, ShiftClickOnATanksWaterAsksTheTankQuestion) {
    const uint16_t id = park->tank(8, 8, 11, 11);
    park->water(8, 8, 11, 11, 0.0f);
    hold(KEYMOD_SHIFT);
    click();
    // The height of -40 is below the water at 0, which counts as hitting the tank, as in the
    // under_the_water case. No tutorial is set here, so the tank may go and the question comes up.
    run(mesh_hit(ground, 9 * 32.0f + 10.0f, 9 * 32.0f + 10.0f, -40.0f));
    ASSERT_EQ(questions.asked.size(), 1u);
    EXPECT_EQ(questions.asked[0].icon, "i_que");
    EXPECT_EQ(questions.asked[0].layout, 2);
    EXPECT_NE(questions.asked[0].answer, nullptr);
    // The removal mode keeps the id as a signed 16-bit number, so the unsigned id from the park is
    // converted before comparing.
    EXPECT_EQ(zoo_view.modes().remove_mode().confirm_tank_id, int16_t(id));
}

// With water at 0, the heights -40 and 0 reach the tank and 12 does not, so the surface itself
// counts. In the dry tank 400 is still tested while 449.5 is too high. Without a tank the height
// makes no difference.
INSTANTIATE_TEST_SUITE_P(Cases, ShiftOverTankWater,
                         ::testing::Values(TankWaterCase{"under_the_water", 9, -40.0f, true},
                                           TankWaterCase{"on_the_surface", 9, 0.0f, true},
                                           TankWaterCase{"ground_above_the_water", 9, 12.0f, false},
                                           TankWaterCase{"dry_tank_below_449", 12, 400.0f, true},
                                           TankWaterCase{"dry_tank_above_449", 12, 449.5f, false},
                                           TankWaterCase{"no_tank", 16, -40.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

TEST_F(Shortcuts, TheDismissQuestionNamesTheKindOfEmployeeAndOkLeavesADismissalToUndo) {
    // Two types are created because the keeper refers to type 2, and its title is what the
    // question must name.
    human_res.types.reset(2);
    std::strcpy(human_res.get_human_type(2)->title, "Zookeeper");
    test::FixtureUnit& keeper = unit(UnitClass::zoo_keeper, 7, 7);
    keeper.human_type_value = 2;
    // "%1s" looks like a placeholder of a text template, so the test fails if the name is put in
    // before the template is filled or is expanded afterwards.
    keeper.shown_name = "Sam %1s";
    panels.opened.insert(staff_panel);
    panels.values[staff_panel] = keeper.id;
    key(key_delete);
    run(PickResult());
    ASSERT_EQ(questions.asked.size(), 1u);
    const std::string& text = questions.asked[0].text;
    EXPECT_NE(text.find("Zookeeper"), std::string::npos) << text;
    EXPECT_NE(text.find("Sam %1s"), std::string::npos) << text;
    EXPECT_EQ(questions.asked[0].layout, 2);
    EXPECT_EQ(questions.asked[0].icon, "i_que");
    answer(1);
    ASSERT_NE(zoo_view.modes().undo, nullptr);
    // Tag 7 marks the undo record of a dismissal, where the item removals above leave tag 3.
    EXPECT_EQ(zoo_view.modes().undo->tag, 7);
}

} // namespace

namespace {

struct CtrlUnitCase {
    const char* name;
    UnitClass cls;
    int tutorial, step;
    int8_t mode;
    uint8_t move_kind;
};

class CtrlClickOnAUnit : public Shortcuts, public ::testing::WithParamInterface<CtrlUnitCase> {};

// The counterpart of CtrlClick for units. The kind tells the move mode what it carries: 2 for an
// animal, 3 for staff, where items have 1, and 0 when nothing was picked up.
TEST_P(CtrlClickOnAUnit, PicksUpAnimalsAndStaffForTheMoveMode) {
    const CtrlUnitCase& c = GetParam();
    test::FixtureUnit& u = unit(c.cls, 6, 6);
    panels.tutorial = c.tutorial;
    panels.tutorial_step = c.step;
    hold(KEYMOD_CONTROL);
    click();
    run(unit_hit(u));
    EXPECT_EQ(zoo_view.mode, c.mode);
    EXPECT_EQ(zoo_view.modes().move_mode().move_kind, c.move_kind);
    EXPECT_EQ(zoo_view.modes().move_mode().move_picked, c.mode == ZOOVIEW_MODE_MOVE ? 1 : 0);
}

// The last two cases use the same kind of animal as the first, so the tutorial alone stops the
// move. Step 22 of tutorial 6 opens the default mode's gate, but without a marked tank the animal
// still stays where it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, CtrlClickOnAUnit,
    ::testing::Values(CtrlUnitCase{"animal", species_class(3), 0, 0, ZOOVIEW_MODE_MOVE, 2},
                      CtrlUnitCase{"staff_member", UnitClass::zoo_keeper, 0, 0, ZOOVIEW_MODE_MOVE, 3},
                      CtrlUnitCase{"visitor", UnitClass::visitor, 0, 0, ZOOVIEW_MODE_DEFAULT, 0},
                      CtrlUnitCase{"animal_in_tutorial_4", species_class(3), 4, 1, ZOOVIEW_MODE_DEFAULT, 0},
                      CtrlUnitCase{"animal_in_tutorial_6_without_a_marked_tank", species_class(3), 6, 22,
                                   ZOOVIEW_MODE_DEFAULT, 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// Goes through the view's own mode step where the other tests use the fixture's run(), so it
// covers the choice of the mode. The deleted shop proves that the default mode's frame really ran.
TEST_F(Shortcuts, TheModeStepOfModeZeroRunsTheDefaultMode) {
    const uint32_t id = place(shop, 4, 4).id;
    show_item(*item_array.item(id));
    key(key_delete);
    zoo_view.run_mode_step(false);
    EXPECT_FALSE(exists(id));
}

} // namespace
