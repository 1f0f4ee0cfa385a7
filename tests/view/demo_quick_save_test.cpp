// The quick save and quick load keys on the demo park as ./run starts it: Ctrl+S, an item taken away with
// the Shift shortcut, and Ctrl+L bring the park back as it was saved.
#include "data/park/item_res.h"
#include "engine/input/input.h"
#include "game/save/game_file_array.h"
#include "game/shell/game.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/view3d.h"
#include "tests/support/engine/installed.h"
#include "tests/support/game/demo_game.h"
#include "view/modes/default_mode.h"
#include "view/modes/view_modes.h"
#include "view/view_panels.h"
#include "view/zoo_view.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

namespace {

// The option menu's save and load buttons are on.
class SaveButtonsOn : public ViewPanels {
public:
    bool save_load_enabled(bool) override { return true; }
};

// Runs the demo game with a view on zoo 1 and feeds it keys and clicks through the global input
// record, which has to be cleared between steps.
class DemoQuickSave : public test::DemoGame {
protected:
    void SetUp() override {
        DemoGame::SetUp();
        // A failed assertion in the base SetUp returns only from that function, so without this
        // check the view would be set up on a game that did not start.
        if (HasFatalFailure()) return;
        zoo_view.init();
        zoo_view.view->set_viewport(nullptr, nullptr, 0, 0, 639, 479);
        zoo_view.zoo_id = 1;
    }
    void TearDown() override {
        reset_input();
        zoo_view.modes().set_undo(nullptr, 0);
        zoo_view.deinit();
        zoo_view.zoo_id = 0;
        DemoGame::TearDown();
    }
    // Clears just the input fields this test writes; the other fields of the record keep their
    // values.
    static void reset_input() {
        input.modifiers = input.event_modifiers = 0;
        input.key_code = 0;
        input.key_value = 0;
        input.mouse_event = 0;
        input.event_kind = 0;
        input.buttons[BUTTON_LEFT] = {};
    }
    // This frame's key with Ctrl held.
    static void ctrl_key(int32_t code) {
        // Cleared before the key so no earlier click is still pending, and again after hot_keys so
        // the key is not handled a second time by a later frame.
        reset_input();
        input.modifiers = input.event_modifiers = 0x0004;
        input.key_code = code;
        zoo_view.modes().hot_keys();
        reset_input();
    }
    static int32_t park_items() {
        int32_t n = 0;
        // Slot numbers start at 1 and run up to slot_count inclusive; an empty slot gives null and
        // is skipped.
        for (int32_t k = 1; k <= item_array.slot_count(); ++k)
            if (const Item* item = item_array.item(static_cast<uint32_t>(k)); item && item->zoo_id == 1) ++n;
        return n;
    }
    // The first item the player may remove from the park now.
    Item* removable_item() {
        for (int32_t k = 1; k <= item_array.slot_count(); ++k) {
            Item* item = item_array.item(static_cast<uint32_t>(k));
            const ItemInfo* info = item ? item->info() : nullptr;
            // The cheap tests come first, so can_remove_item is asked only about items of this
            // park that the player may delete and that are not of class 5.
            if (info && item->zoo_id == 1 && (info->flags & item_player_delete) && info->item_class != 5 &&
                zoo->can_remove_item(item, false))
                return item;
        }
        return nullptr;
    }

    SaveButtonsOn panels;
    test::Installed<ViewPanels> panels_scope{panels};
};

TEST_F(DemoQuickSave, CtrlSAnEditAndCtrlLBringTheParkBackAsSaved) {
    run(20);
    ctrl_key(31); // S
    ASSERT_NE(game_file_array.find("SAVE\\QUICKSAV.SAV"), nullptr);

    Item* item = removable_item();
    ASSERT_NE(item, nullptr);
    // Copied now because the item is about to be removed and the load rebuilds the park, so the
    // pointer cannot be used for the comparison at the end. The item's y is the map's z.
    const int16_t info = item->info_index, x = item->x, z = item->y;
    const int32_t items = park_items();

    // Shift and a click on the item's actor take it away.
    Actor actor;
    // The hit is put together by hand, with the item as the actor's owner, so the click does not
    // depend on where the camera looks.
    actor.kind = 3;
    actor.owner_record = item;
    plane mesh(VERTEX_STANDARD, 0);
    PickResult hit;
    hit.mesh = &mesh;
    hit.actor = &actor;
    input.modifiers = input.event_modifiers = 0x0001;
    input.mouse_event = 1;
    input.event_kind = BUTTON_LEFT + 5;
    input.buttons[BUTTON_LEFT] = {10, 10, 10, 10, 1, 1000, 1050};
    // The step marker is set just around this call and cleared straight after it, so the frames
    // run later start without it.
    zoo_view.modes().in_mode_step = 1;
    zoo_view.modes().default_mode().run_default(hit, hit);
    zoo_view.modes().in_mode_step = 0;
    reset_input();
    ASSERT_EQ(park_items(), items - 1);

    run(5);
    // Puts the screen in its start mode first; otherwise finding it off after the load would prove
    // nothing.
    progress_screen.set_mode(ProgressScreen::mode_start);
    ctrl_key(38); // L
    EXPECT_EQ(progress_screen.mode, ProgressScreen::mode_off) << "the loading screen shown for the load is ended";
    ASSERT_EQ(zoo_list.count(), 1);
    // The load replaces the park, so the fixture's pointer is fetched again before anything uses
    // it.
    zoo = zoo_list.zoo(1);
    EXPECT_EQ(park_items(), items);
    bool back = false;
    // Looks for the same type at the same cell rather than the same slot or address, which a load
    // need not keep.
    for (int32_t k = 1; k <= item_array.slot_count() && !back; ++k)
        if (const Item* i = item_array.item(static_cast<uint32_t>(k)))
            back = i->info_index == info && i->x == x && i->y == z;
    EXPECT_TRUE(back) << "the item taken away after the save stands again";
}

} // namespace
