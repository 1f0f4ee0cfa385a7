// The fourth tutorial on its own park, Kangaroo Downs, started as its scenario starts it: what each step
// lets through and blocks, where its arrows point, what ends each step (the kangaroo's page, the page
// button's lesson, the counts of furnishings in the kangaroo's exhibit against the count taken when the
// step before ended, the notes and the consultant), delete and undo, and a player going from the first step
// to the complete button.
#include "animals/animal.h"
#include "data/park/item_res.h"
#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "game/app/game_app.h"
#include "game/shell/game.h"
#include "render3d/scene/view3d.h"
#include "tests/support/gx2d/scripted_input.h"
#include "tests/support/ui/running_tutorial.h"
#include "tests/support/ui/ui_game.h"
#include "ui/park/animals/animal_preference_tab.h"
#include "ui/park/park_panels.h"
#include "ui/tutorial/tutorial4_script.h"
#include "ui/tutorial/tutorial_panel.h"
#include "ui/tutorial/tutorial_scripts.h"
#include "ui/tutorial/tutorial_state.h"
#include "units/zoo_units.h"
#include "view/modes/remove_mode.h"
#include "view/modes/view_modes.h"
#include "view/zoo_view.h"
#include "world/items/item.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Corner coordinates of a control or an arrow. The defaulted equality lets a test compare whole
// lists of rectangles with one EXPECT_EQ, so count, order and all four edges must agree.
struct Rect {
    int32_t x1, y1, x2, y2;
    bool operator==(const Rect&) const = default;
};

// GoogleTest uses this to print a mismatch as corner points; without it a failing comparison would
// show the struct's raw bytes.
std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(" << r.x1 << ", " << r.y1 << ")-(" << r.x2 << ", " << r.y2 << ")";
}

Rect rect_of(const Button& b) { return {b.x1, b.y1, b.x2, b.y2}; }
// Takes what row_of and entry_of return, which is null when no such row or entry is shown. The
// failure recorded here is not fatal, so the remaining rows of a table still run, with a rectangle
// at -1 standing in for the control.
Rect rect_of(const Button* b) {
    if (b) return rect_of(*b);
    ADD_FAILURE() << "no such control";
    return {-1, -1, -1, -1};
}
Rect rect_of(const ScrollBar& s) { return {s.x1, s.y1, s.x2, s.y2}; }

// Starts the real scenario and sorts the park's animals into kangaroos and others for the tests to
// pick from. Most tests here drive the script's own functions (detect, process, pointers) and set
// up panels directly; the played test further down derives from this fixture and uses clicks
// instead.
class FourthTutorial : public test::UiGame {
public:
    // The park as the tutorial's scenario (the fourth, easy) starts it, the box open at its first step.
    void start_park() override {
        GameRequest request;
        request.mode = 1;
        request.level = 4;
        request.variant = 1;
        // The result is only kept here; SetUp asserts on it once the base set-up is through.
        started = game.start_game(request);
    }

    void SetUp() override {
        UiGame::SetUp();
        // A fatal assertion in the base only leaves the base's own SetUp, so without this check
        // the lines below would go on with a park that may not exist.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(started);
        test::install_running_tutorial_panels();
        ASSERT_EQ(tutorial_state.tutorial_number, 4);
        ASSERT_TRUE(tutorial_panel.is_open);
        ASSERT_NE(zoo_view.view, nullptr);
        zoo_view.zoo_id = zoo->zoo_id;
        // Positions in the animal list run from 1 to count, both included, and a position may hold
        // no animal. What is stored is the position, not the animal's id; show() needs both.
        for (int16_t k = 1; k <= zoo->list(list_animals).count; ++k) {
            UAnimal* a = zoo->animal(k);
            if (!a) continue;
            (a->as_UKangaro() ? kangaroos : others).push_back(k);
        }
        // The tests call front() on both lists without looking, which is undefined on an empty
        // vector.
        ASSERT_FALSE(kangaroos.empty());
        ASSERT_FALSE(others.empty());
        // click() reads a button's rectangle before click_at() draws anything, so the bar has to
        // be drawn once before the first click of a test.
        bot_menu_bar.run_draw();
    }
    // The panels, the tutorial state and the scripted mouse are globals that outlive the fixture.
    // They are closed, reset and released before the base tears its part down, so that the next
    // test does not start with an open panel or a held button.
    void TearDown() override {
        for (Panel* p : std::initializer_list<Panel*>{&animal_panel, &adopt_animal_panel, &animal_enrichment_panel,
                                                      &terrain_editor, &note_preference_panel})
            if (p->is_open) p->close();
        if (tutorial_panel.is_open) tutorial_panel.close();
        tutorial_script_ended();
        tutorial_state.init();
        test::hold_mouse(BUTTON_LEFT, 0, 0, false);
        test::hold_mouse(BUTTON_RIGHT, 0, 0, false);
        UiGame::TearDown();
    }

    // Jumps straight to a step without ending the one before, so nothing that the end of a step
    // does, such as taking the furnishing baseline, happens here. A test that needs the baseline
    // enters the step before and lets a tick end it. The finished flag is cleared because a jump
    // may come after the last step, and the draw brings the controls up to date for the new step.
    void at(int step) {
        tutorial_state.current_step = int8_t(step);
        tutorial_state.finished = 0;
        draw_all();
    }
    // Draws the open panels first and the tutorial box last. The note panel is not among them.
    static void draw_all() {
        for (Panel* p : std::initializer_list<Panel*>{&bot_menu_bar, &animal_panel, &adopt_animal_panel,
                                                      &animal_enrichment_panel, &terrain_editor})
            if (p->is_open) p->run_draw();
        tutorial_panel.run_draw();
    }
    // Here k is a position in the park's list, counted from 1, and the result can be null for an
    // empty position.
    UAnimal* animal(int16_t k) const { return zoo->animal(k); }
    UAnimal* kangaroo() const { return animal(kangaroos.front()); }
    // The animal panel on the k-th animal of the park's list at that page.
    void show(int16_t k, int page) {
        UAnimal* a = animal(k);
        animal_panel.show_animal(int16_t(a->id), k, int8_t(page), a->get_display_name().c_str());
        // Written after show_animal, so the page is the requested one whatever tab that call
        // leaves behind.
        animal_panel.info_tab = uint8_t(page);
        animal_panel.run_draw();
    }
    void show_kangaroo(int page) { show(kangaroos.front(), page); }
    // The adoption panel on its list page, listing the park's animals or not.
    static void adoption(bool animal_list) {
        adopt_animal_panel.open(animal_list);
        adopt_animal_panel.run_draw();
    }
    // The enrichment shop open on a tab.
    static void shop(int tab) {
        // An open shop is kept and only changes its tab. The list is rebuilt after the tab is
        // chosen and drawn last, because entry_of() reads the entries that the strip shows for the
        // current tab.
        AnimalEnrichmentPanel& s = animal_enrichment_panel;
        if (!s.is_open) s.open();
        s.select_tab(tab);
        s.rebuild_list(0);
        s.run_draw();
    }
    // Rests the mouse on the middle of the rectangle with the left button up, so only the position
    // is tested. For the first list, x from 445 to 604, that is (445 + 604) / 2 = 524 in whole
    // numbers.
    static void over(const Rect& r) { test::hold_mouse(BUTTON_LEFT, (r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2, false); }
    static void over(const Button& b) { over(rect_of(b)); }
    static const Button& bar(BotMenuBar::ButtonId id) { return bot_menu_bar.buttons[id]; }
    // Read from the adoption panel even in rows where the animal panel or the shop is the open
    // one. Those rows rely on the side buttons standing at the same place in each of these panels.
    static const Button& face(int f) { return adopt_animal_panel.side.buttons[f]; }
    // Zero means that the script does not take the event and the panels may have it. Any other
    // value blocks it, which is how offer() below treats the box's answer too.
    static bool passes() { return tutorial4_detect() == 0; }
    static std::vector<Rect> pointers() {
        // Room for two arrow targets. The script fills the array from the front and returns how
        // many it wrote, so the rest of the array is not read.
        int32_t r[2][4];
        std::vector<Rect> out;
        for (int k = 0, n = tutorial4_pointers(r); k < n; ++k) out.push_back({r[k][0], r[k][1], r[k][2], r[k][3]});
        return out;
    }
    // Finds the first visible row whose animal is a kangaroo, or with false the first whose animal
    // is not. Rows that are hidden or have no positive user_value are skipped. The pointer leads
    // into the panel's live rows, so ask again after the list has changed rather than keep it.
    static const Button* row_of(bool kangaroo_row) {
        AdoptListPage& list = adopt_animal_panel.list;
        for (const Button& row : list.animal_rows) {
            if (!row.visible || row.user_value <= 0) continue;
            UAnimal* a = AdoptListPage::animal_at(row.user_value);
            if (a && (a->as_UKangaro() != nullptr) == kangaroo_row) return &row;
        }
        return nullptr;
    }
    // The last shown shop entry of an item type.
    static const Button* entry_of(const char* type_name) {
        // Entries carry an item record, not a type, so each record is looked up and its type
        // compared. The walk goes from the last shown entry down to the strip's first one and
        // stops at 1 at the lowest. The result is null when the type is not on the current tab's
        // visible part.
        const AnimalEnrichmentPanel& s = animal_enrichment_panel;
        const uint16_t type = item_res.find_item_type(type_name);
        for (int i = s.strip.last_shown(s.visible_entries()); i >= s.strip.first && i >= 1; --i) {
            const ItemInfo* info = item_res.get_item_info(EntryStrip::record_of(s.strip.entry(i)));
            if (info && info->item_type == type) return &s.strip.entry(i);
        }
        return nullptr;
    }
    // Adds the item to the park directly, past the shop, the view mode and the mouse. An item name
    // that is not found gives 0 and so a null result; callers assert on it.
    Item* place(const char* item_name, int x, int z) {
        const uint16_t info = item_res.find_item_info(item_name);
        return info ? zoo->add_item(int16_t(info), 0, x, z, false, true) : nullptr;
    }
    // The next button pressed and let go, each event seen by the script's tick.
    static void press_next() {
        // Drawn first so that the button's rectangle belongs to the current step.
        tutorial_panel.run_draw();
        const Button& b = tutorial_panel.next_button;
        const int x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
        test::press_left(x, y);
        tutorial4_process();
        test::release_left(x, y);
        tutorial4_process();
        test::hold_mouse(BUTTON_LEFT, x, y, false);
    }
    // The kangaroo remembered as the first step remembers it.
    void remember_kangaroo() {
        // Goes through the real end of step 0 instead of setting the memory by hand. Afterwards
        // the tutorial is at step 1 with the animal panel open on the kangaroo. The assertion only
        // leaves this helper, so a caller carries on even when it fails.
        at(0);
        show_kangaroo(AnimalPanel::properties_tab);
        tutorial4_process();
        ASSERT_EQ(tutorial_state.get_step(), 1);
    }

    // Starts as false, so a park that was not started at all also fails the check in SetUp.
    bool started = false;
    std::vector<int16_t> kangaroos, others; // positions in the park's animal list
};

TEST_F(FourthTutorial, ItsParkHoldsTheKangarooExhibitAndTheFurnishings) {
    // Steps count from 0, so 18 steps run from 0 to 17, and 18 is the first number past the end;
    // the gate table below uses it for the time after the last lesson.
    EXPECT_EQ(tutorial_state.step_count, 18);
    ASSERT_GE(kangaroos.size(), 3u);
    // Every kangaroo stands in one exhibit, which holds the one eucalyptus tree the map plants.
    const Cage* cage = kangaroo()->get_cage();
    // Needed before the loop: kangaroos that stood in no exhibit would all give null, and
    // comparing null with null would pass.
    ASSERT_NE(cage, nullptr);
    for (int16_t k : kangaroos) EXPECT_EQ(animal(k)->get_cage(), cage);
    EXPECT_NE(animal(others.front())->get_cage(), cage);
    for (const char* type : {"FLR_EUCA", "RKSCRUB", "WOODSHEL"}) EXPECT_NE(item_res.find_item_type(type), 0) << type;
    // The preference note's shortcut of this tutorial places the eucalyptus tree, and nothing else.
    PreferenceEntry line;
    // The same line is tried with two item types, so the type alone accounts for the different
    // answers.
    line.kind = PreferenceEntry::liked_item;
    line.item_type = item_res.find_item_type("FLR_EUCA");
    EXPECT_TRUE(shortcut_allowed(line, note_gate, game.scenario_level, 4));
    line.item_type = item_res.find_item_type("RKSCRUB");
    EXPECT_FALSE(shortcut_allowed(line, note_gate, game.scenario_level, 4));
    // Items are counted in the exhibit of the remembered kangaroo, so one must be remembered
    // first. The counts found here, one eucalyptus and no rock scrub, are the starting numbers for
    // the sums in the furnishing test.
    remember_kangaroo();
    EXPECT_EQ(tutorial4_items_in_cage("FLR_EUCA"), 1);
    EXPECT_EQ(tutorial4_items_in_cage("RKSCRUB"), 0);
    // The tutorial starts over the exhibit, the glide done.
    Camera c;
    zoo_view.view->get_camera(c);
    EXPECT_NEAR(c.centre.x, 2263.67f, 0.01f);
    EXPECT_NEAR(c.yaw, -1.58386f, 1e-4f);
}

// What each step lets through: the control it points at passes, a neighbour of it does not.
TEST_F(FourthTutorial, EachStepLetsThroughOnlyItsControls) {
    remember_kangaroo();
    struct Row {
        const char* name;
        int step;
        std::function<void(FourthTutorial&)> arrange;
        // A function rather than a rectangle, because many of these controls have no valid place,
        // or do not exist as a row, until the row's own arrangement has opened and drawn their
        // panel.
        std::function<Rect()> mouse;
        bool passes;
    };
    using T = FourthTutorial;
    const auto none = [](T&) {};
    // A rectangle of no size, whose middle is the point itself, so the mouse lands exactly on 400,
    // 150 over the park.
    const auto world = [] { return Rect{400, 150, 400, 150}; };
    const auto page = [](int tab) { return [tab](T& t) { t.show_kangaroo(tab); }; };
    // Keeps the button's id and not its rectangle, so the position is looked up when the row runs.
    const auto panel_button = [](AnimalPanel::ButtonId id) {
        return [id] { return rect_of(animal_panel.buttons[id]); };
    };
    // The two preference lists are placed relative to the bottom frame. If the frame began at y
    // 400, b would be 424, the lists would reach from 446 to 536, and the mouse would go to y 491.
    const int32_t b = bottom_frame_y() + 24;
    const Row rows[] = {
        {"animal button opens the way", 0, none, [] { return rect_of(bar(BotMenuBar::animals_button)); }, true},
        {"staff button stays shut", 0, none, [] { return rect_of(bar(BotMenuBar::staff_button)); }, false},
        {"list tab on the adoption page", 0, [](T&) { adoption(false); },
         [] { return rect_of(adopt_animal_panel.list.tab_buttons[1]); }, true},
        {"adoption tab stays shut", 0, [](T&) { adoption(false); },
         [] { return rect_of(adopt_animal_panel.list.tab_buttons[0]); }, false},
        {"the kangaroo's row", 0, [](T&) { adoption(true); }, [] { return rect_of(row_of(true)); }, true},
        {"another animal's row", 0, [](T&) { adoption(true); }, [] { return rect_of(row_of(false)); }, false},
        {"page button", 1, page(AnimalPanel::properties_tab), panel_button(AnimalPanel::properties_button), true},
        {"consultant before its time", 1, page(AnimalPanel::properties_tab),
         panel_button(AnimalPanel::consultant_button), false},
        {"the first list", 3, page(AnimalPanel::preferences_tab),
         [b] {
             return Rect{445, b + 22, 604, b + 112};
         },
         true},
        {"the second list at step 3", 3, page(AnimalPanel::preferences_tab),
         [b] {
             // The same height as the first list but with its middle at x 704 instead of 524. Step
             // 3 refuses this point and step 4 lets it through, so the step alone makes the
             // difference.
             return Rect{619, b + 22, 789, b + 112};
         },
         false},
        {"the second list", 4, page(AnimalPanel::preferences_tab),
         [b] {
             return Rect{619, b + 22, 789, b + 112};
         },
         true},
        {"nothing on the strip's page", 5, page(AnimalPanel::preferences_tab),
         [b] {
             // Step 3 lets this very point through on the same page; at step 5 it is blocked.
             return Rect{445, b + 22, 604, b + 112};
         },
         false},
        {"back to the preferences", 5, page(AnimalPanel::attributes_tab), panel_button(AnimalPanel::attributes_button),
         true},
        {"the note button", 6, page(AnimalPanel::preferences_tab), panel_button(AnimalPanel::note_button), true},
        {"the shop's face from the animal page", 7, page(AnimalPanel::preferences_tab),
         [] { return rect_of(face(SideButtons::enrichment_face)); }, true},
        {"the flora tab", 7, [](T&) { shop(AnimalEnrichmentPanel::shelter_tab); },
         [] { return rect_of(animal_enrichment_panel.tabs[AnimalEnrichmentPanel::flora_tab]); }, true},
        {"the rock tab at step 7", 7, [](T&) { shop(AnimalEnrichmentPanel::shelter_tab); },
         [] { return rect_of(animal_enrichment_panel.tabs[AnimalEnrichmentPanel::rock_tab]); }, false},
        {"the eucalyptus entry", 7, [](T&) { shop(AnimalEnrichmentPanel::flora_tab); },
         [] { return rect_of(entry_of("FLR_EUCA")); }, true},
        {"the world while placing", 7,
         [](T&) {
             shop(AnimalEnrichmentPanel::flora_tab);
             // The placing mode is what opens the world. The next row has the same shop tab at the
             // same step without the mode, and is refused.
             zoo_view.set_mode(ZOOVIEW_MODE_PLACE_ITEM, 0);
         },
         world, true},
        {"the world without a tool", 7, [](T&) { shop(AnimalEnrichmentPanel::flora_tab); }, world, false},
        {"the shop shut while placing at step 8", 8,
         [](T&) {
             // The entry passes at step 7 when no tool is in hand, so this row shows the shop
             // blocked once placing is under way.
             shop(AnimalEnrichmentPanel::flora_tab);
             zoo_view.set_mode(ZOOVIEW_MODE_PLACE_ITEM, 0);
         },
         [] { return rect_of(entry_of("FLR_EUCA")); }, false},
        {"placing on with the shop closed", 8, [](T&) { zoo_view.set_mode(ZOOVIEW_MODE_PLACE_ITEM, 0); }, world, true},
        {"every shown rock scrub", 9, [](T&) { shop(AnimalEnrichmentPanel::rock_tab); },
         [] { return rect_of(entry_of("RKSCRUB")); }, true},
        {"the bar's staff button while placing", 9, [](T&) { zoo_view.set_mode(ZOOVIEW_MODE_PLACE_ITEM, 0); },
         [] { return rect_of(bar(BotMenuBar::staff_button)); }, false},
        {"delete", 10, none, [] { return rect_of(bar(BotMenuBar::remove_button)); }, true},
        {"undo", 10, none, [] { return rect_of(bar(BotMenuBar::undo_button)); }, true},
        {"the world while removing", 10, [](T&) { zoo_view.set_mode(ZOOVIEW_MODE_REMOVE, 0); }, world, true},
        {"the world without a tool at step 10", 10, none, world, false},
        {"the exhibit editor's face", 13, [](T&) { shop(AnimalEnrichmentPanel::flora_tab); },
         [] { return rect_of(face(SideButtons::exhibit_face)); }, true},
        {"the terrain tab", 13,
         [](T&) {
             // Opened away from the tab that the step wants, so that the tab under the mouse is
             // not the one already chosen.
             terrain_editor.open(0, 0);
             terrain_editor.select_tab(1);
             terrain_editor.run_draw();
         },
         [] { return rect_of(terrain_editor.tabs[0]); }, true},
        {"nothing at step 14", 14, none, [] { return rect_of(bar(BotMenuBar::animals_button)); }, false},
        {"the options button at every step", 14, none, [] { return rect_of(bar(BotMenuBar::options_button)); }, true},
        {"the consultant", 15, page(AnimalPanel::preferences_tab), panel_button(AnimalPanel::consultant_button), true},
        {"nothing on the consultant's page", 15, page(AnimalPanel::consultant_tab),
         panel_button(AnimalPanel::note_button), false},
        {"the note from the consultant's page", 16, page(AnimalPanel::consultant_tab),
         panel_button(AnimalPanel::note_button), true},
        {"everything after the last lesson", 18, none, world, true},
    };
    // Every row starts with the four panels closed and no tool in hand, so rows can be added or
    // moved without one leaning on the last. The remembered kangaroo is kept throughout, and no
    // tick runs, so an arrangement cannot end a step.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        for (Panel* p : std::initializer_list<Panel*>{&animal_panel, &adopt_animal_panel, &animal_enrichment_panel,
                                                      &terrain_editor})
            if (p->is_open) p->close();
        zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 0);
        r.arrange(*this);
        // The order matters: the arrangement opens the panels, at() then sets the step and draws,
        // and only after that is the control's rectangle read and the mouse moved.
        at(r.step);
        over(r.mouse());
        EXPECT_EQ(passes(), r.passes);
    }
}

// Where the arrows point as the player goes the step's way.
TEST_F(FourthTutorial, ArrowsFollowThePlayersWay) {
    remember_kangaroo();
    struct Row {
        const char* name;
        int step;
        std::function<void(FourthTutorial&)> arrange;
        std::function<std::vector<Rect>()> expected;
    };
    using T = FourthTutorial;
    // Wraps one target in a one-element list. The target is called when the row is checked, after
    // its panel has been drawn, and not while the table is built.
    const auto one = [](auto target) { return [target] { return std::vector<Rect>{target()}; }; };
    const Row rows[] = {
        {"the animal button first", 0, [](T&) {}, one([] { return rect_of(bar(BotMenuBar::animals_button)); })},
        {"then the list tab", 0, [](T&) { adoption(false); },
         one([] { return rect_of(adopt_animal_panel.list.tab_buttons[1]); })},
        {"then the kangaroo's row", 0, [](T&) { adoption(true); }, one([] { return rect_of(row_of(true)); })},
        {"the page button", 2, [](T& t) { t.show_kangaroo(AnimalPanel::attributes_tab); },
         one([] { return rect_of(animal_panel.buttons[AnimalPanel::attributes_button]); })},
        {"the first list's bar", 3, [](T& t) { t.show_kangaroo(AnimalPanel::preferences_tab); },
         one([] { return rect_of(animal_panel.left_slider); })},
        {"back to the page button", 4, [](T& t) { t.show_kangaroo(AnimalPanel::properties_tab); },
         one([] { return rect_of(animal_panel.buttons[AnimalPanel::properties_button]); })},
        {"the shop's face", 7, [](T& t) { t.show_kangaroo(AnimalPanel::preferences_tab); },
         one([] { return rect_of(face(SideButtons::enrichment_face)); })},
        {"the flora tab", 7, [](T&) { shop(AnimalEnrichmentPanel::toy_tab); },
         one([] { return rect_of(animal_enrichment_panel.tabs[AnimalEnrichmentPanel::flora_tab]); })},
        {"the eucalyptus", 8, [](T&) { shop(AnimalEnrichmentPanel::flora_tab); },
         one([] { return rect_of(entry_of("FLR_EUCA")); })},
        {"the rock scrub", 9, [](T&) { shop(AnimalEnrichmentPanel::rock_tab); },
         one([] { return rect_of(entry_of("RKSCRUB")); })},
        {"the shelter tab", 11, [](T&) { shop(AnimalEnrichmentPanel::rock_tab); },
         one([] { return rect_of(animal_enrichment_panel.tabs[AnimalEnrichmentPanel::shelter_tab]); })},
        {"delete without anything to undo", 10, [](T&) {}, one([] { return rect_of(bar(BotMenuBar::remove_button)); })},
        {"none with the shop open", 12, [](T&) { shop(AnimalEnrichmentPanel::rock_tab); },
         [] { return std::vector<Rect>{}; }},
        {"the fresh water tool", 13,
         [](T&) {
             terrain_editor.open(0, 1);
             terrain_editor.select_tab(0);
             terrain_editor.run_draw();
         },
         one([] { return rect_of(terrain_editor.buttons[TerrainEditorPanel::fresh_tool]); })},
        {"the consultant", 15, [](T& t) { t.show_kangaroo(AnimalPanel::attributes_tab); },
         one([] { return rect_of(animal_panel.buttons[AnimalPanel::consultant_button]); })},
        {"none on the consultant's page", 15, [](T& t) { t.show_kangaroo(AnimalPanel::consultant_tab); },
         [] { return std::vector<Rect>{}; }},
        {"the note on the consultant's page", 16, [](T& t) { t.show_kangaroo(AnimalPanel::consultant_tab); },
         one([] { return rect_of(animal_panel.buttons[AnimalPanel::note_button]); })},
        {"the adoption face from the shop", 15, [](T&) { shop(AnimalEnrichmentPanel::rock_tab); },
         one([] { return rect_of(face(SideButtons::adoption_face)); })},
    };
    // No row of this table changes the view mode, so closing the panels is enough to separate the
    // rows.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        for (Panel* p : std::initializer_list<Panel*>{&animal_panel, &adopt_animal_panel, &animal_enrichment_panel,
                                                      &terrain_editor})
            if (p->is_open) p->close();
        r.arrange(*this);
        at(r.step);
        // Compares the number of arrows as well as their places; an empty list demands that there
        // are none.
        EXPECT_EQ(pointers(), r.expected());
    }
}

TEST_F(FourthTutorial, OnlyTheKangaroosPageEndsTheFirstStep) {
    at(0);
    // The right page but the wrong animal: the tick must neither move the step nor remember
    // anything, so the id stays 0.
    show(others.front(), AnimalPanel::properties_tab);
    tutorial4_process();
    EXPECT_EQ(tutorial_state.get_step(), 0);
    EXPECT_EQ(tutorial4_remembered_animal(), 0);
    // Set beforehand so that the check at the end proves the bit is cleared when the step ends,
    // and not merely that it was never set.
    tutorial_panel.script.progress = 0x01;
    show_kangaroo(AnimalPanel::properties_tab);
    tutorial4_process();
    EXPECT_EQ(tutorial_state.get_step(), 1);
    EXPECT_EQ(tutorial4_remembered_animal(), kangaroo()->id);
    EXPECT_EQ(tutorial_panel.script.progress & 0x01, 0);
}

// The page button's press on to attributes and on to preferences ends steps 1 and 2; the press from the
// preferences back to the properties does not.
TEST_F(FourthTutorial, ThePageButtonsLessons) {
    remember_kangaroo();
    struct Row {
        int step, from_tab;
        bool advances;
    } rows[] = {{1, AnimalPanel::properties_tab, true},
                {2, AnimalPanel::attributes_tab, true},
                {2, AnimalPanel::preferences_tab, false}};
    // Indexed by from_tab, so the order here must match the tab numbers: properties 0, attributes
    // 1, preferences 2.
    const AnimalPanel::ButtonId button[3] = {AnimalPanel::properties_button, AnimalPanel::attributes_button,
                                             AnimalPanel::preferences_button};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "step " << r.step << " from page " << r.from_tab);
        at(r.step);
        show_kangaroo(r.from_tab);
        // A tick with the page shown but nothing pressed; it has to leave the step alone, or the
        // press below would prove nothing.
        tutorial4_process();
        ASSERT_EQ(tutorial_state.get_step(), r.step) << "nothing pressed yet";
        const Button& b = animal_panel.buttons[button[r.from_tab]];
        const int x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
        test::press_left(x, y);
        // The box is asked first, and the panel gets the event only when the box lets it by, for
        // the press and for the release alike.
        if (!tutorial_panel.run_detect(0)) animal_panel.run_detect(0);
        test::release_left(x, y);
        if (!tutorial_panel.run_detect(0)) animal_panel.run_detect(0);
        test::hold_mouse(BUTTON_LEFT, x, y, false);
        // The pages go round in a ring: from 0 to 1, from 1 to 2, and from 2 to (2 + 1) % 3 = 0.
        // The page must turn in the third row too, which shows that the press worked and was
        // simply not the one the step waits for.
        EXPECT_EQ(animal_panel.info_tab, (r.from_tab + 1) % 3);
        tutorial4_process();
        EXPECT_EQ(tutorial_state.get_step(), r.advances ? r.step + 1 : r.step);
        EXPECT_EQ(tutorial_panel.script.progress & 0x01, 0);
    }
}

// Steps 7 to 9 count the furnishings of a type in the kangaroo's exhibit against the count taken when the
// step before ended: two more end the step; furnishings elsewhere do not count.
TEST_F(FourthTutorial, FurnishingCountsAgainstTheBaseline) {
    remember_kangaroo();
    // Step 6 is ended by a real tick with the note open, because that is when the baseline for
    // step 7 is taken; at(7) would skip it.
    at(6);
    note_preference_panel.note_open_for_message(NotePanel::kind_preferences, kangaroo()->id);
    tutorial4_process();
    ASSERT_EQ(tutorial_state.get_step(), 7);
    EXPECT_EQ(tutorial4_baseline(), 1) << "the map's own eucalyptus tree";
    struct Row {
        const char* name;
        int step;
        // An item's name, while the counts go by type: EUCALYPTUS_TREE counts as FLR_EUCA and
        // ROCK_SCRUB as RKSCRUB. The oak is in the exhibit but of another type.
        const char* item;
        int x, z;
        bool advances;
    } rows[] = {
        {"a tree in the zebra paddock", 7, "EUCALYPTUS_TREE", 30, 80, false},
        {"one tree in the exhibit", 7, "EUCALYPTUS_TREE", 90, 75, false},
        {"an oak in the exhibit", 7, "OAK1-TREE", 92, 75, false},
        {"the second tree", 7, "EUCALYPTUS_TREE", 94, 75, true},
        {"one more after the step's baseline", 8, "EUCALYPTUS_TREE", 96, 75, false},
        {"two more", 8, "EUCALYPTUS_TREE", 98, 75, true},
        {"a rock scrub", 9, "ROCK_SCRUB", 100, 80, false},
        {"a second rock scrub", 9, "ROCK_SCRUB", 102, 80, true},
    };
    // The rows build on each other and cannot be reordered. From a baseline of 1, step 7 ends at 3
    // trees; that becomes the baseline of step 8, which ends at 5. Step 9 starts from no rock
    // scrubs and ends at 2. The assertions stop the test at the first row that finds the wrong
    // step, since the later sums would be off as well.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_EQ(tutorial_state.get_step(), r.step);
        ASSERT_NE(place(r.item, r.x, r.z), nullptr);
        tutorial4_process();
        EXPECT_EQ(tutorial_state.get_step(), r.advances ? r.step + 1 : r.step);
    }
    EXPECT_EQ(tutorial4_items_in_cage("FLR_EUCA"), 5);
    EXPECT_EQ(tutorial4_items_in_cage("RKSCRUB"), 2);
}

// A remembered kangaroo gone from its exhibit or from the park leaves nothing to count: the step waits.
TEST_F(FourthTutorial, WithoutItsKangarooTheFurnishingStepWaits) {
    remember_kangaroo();
    at(7);
    UAnimal* a = kangaroo();
    // Kept so that the kangaroo can be put back on the very same cell; only its cell is moved, and
    // it stays in the park's list.
    const int16_t x = a->cell_x, z = a->cell_z;
    a->cell_x = 62, a->cell_z = 110; // on the main path
    // The answer -1 means that there is no exhibit to count in, which differs from 0, an exhibit
    // without such furnishings.
    EXPECT_EQ(tutorial4_items_in_cage("FLR_EUCA"), -1);
    ASSERT_NE(place("EUCALYPTUS_TREE", 90, 75), nullptr);
    ASSERT_NE(place("EUCALYPTUS_TREE", 94, 75), nullptr);
    ASSERT_NE(place("EUCALYPTUS_TREE", 98, 75), nullptr);
    tutorial4_process();
    EXPECT_EQ(tutorial_state.get_step(), 7);
    a->cell_x = x, a->cell_z = z;
    // The count is made afresh at the tick, so the three trees placed while the kangaroo was away
    // now count: with the map's own tree that makes four, enough to end the step.
    tutorial4_process();
    EXPECT_EQ(tutorial_state.get_step(), 8);
}

// At step 10 an item of the exhibit goes and comes back by the bar's undo button; the undo button gets its
// arrows only while there is something to undo, and an item outside the step's area cannot go.
TEST_F(FourthTutorial, DeleteThenUndo) {
    remember_kangaroo();
    at(10);
    Item* outside = place("EUCALYPTUS_TREE", 65, 70); // inside the exhibit but on the area's edge
    ASSERT_NE(outside, nullptr);
    // Stands against the same question for the map's tree below, which may go; the two items
    // differ in where they stand.
    EXPECT_FALSE(zoo->can_remove_item(outside, false));
    Item* tree = nullptr;
    // The tree is found by its place in the item list numbered 1, whose positions start at 1. An
    // item's y holds the second map coordinate, the one that place() calls z.
    for (int32_t k = 1; k <= zoo->item_count(1) && !tree; ++k)
        if (Item* i = zoo->item(k, 1); i && i->x == 82 && i->y == 92) tree = i;
    ASSERT_NE(tree, nullptr) << "the map's eucalyptus tree";
    EXPECT_TRUE(zoo->can_remove_item(tree, false));
    // Read from the park instead of written as a number, because the extra tree placed above
    // stands in the exhibit and is counted along with the map's own.
    const int before = tutorial4_items_in_cage("FLR_EUCA");
    EXPECT_EQ(pointers().size(), 1u);
    zoo_view.set_mode(ZOOVIEW_MODE_REMOVE, 0);
    // Called on the mode directly, as no mouse picking takes place here. The removal must leave
    // something to undo, or the second arrow expected below would not appear.
    zoo_view.modes().remove_mode().remove_one(*zoo, *tree, true);
    EXPECT_EQ(tutorial4_items_in_cage("FLR_EUCA"), before - 1);
    draw_all();
    ASSERT_EQ(pointers().size(), 2u);
    EXPECT_EQ(pointers()[1], rect_of(bar(BotMenuBar::undo_button)));
    const Button& undo = bar(BotMenuBar::undo_button);
    over(undo);
    // The script's gate is checked separately, since the press below is handed straight to the bar
    // and does not pass through the tutorial box.
    ASSERT_TRUE(passes());
    const int x = (undo.x1 + undo.x2) / 2, y = (undo.y1 + undo.y2) / 2;
    bot_menu_bar.run_draw();
    test::press_left(x, y);
    bot_menu_bar.run_detect(0);
    test::release_left(x, y);
    bot_menu_bar.run_detect(0);
    test::hold_mouse(BUTTON_LEFT, x, y, false);
    EXPECT_EQ(tutorial4_items_in_cage("FLR_EUCA"), before);
    // The one undo is used up, which is why the arrows fall back from two to one.
    EXPECT_EQ(zoo_view.modes().undo, nullptr);
    EXPECT_EQ(pointers().size(), 1u);
    // Step 10 has no count to reach; the next button ends it, and leaving it also takes the remove
    // tool out of the player's hand.
    press_next();
    EXPECT_EQ(tutorial_state.get_step(), 11);
    EXPECT_EQ(zoo_view.current_mode(), ZOOVIEW_MODE_DEFAULT);
}

TEST_F(FourthTutorial, TheLastLessonsNotesAndConsultant) {
    remember_kangaroo();
    // Step 14 forgets the adoption panel's animal list and closes the preference note.
    at(14);
    // Puts the panel on its animal list and opens the note, so that the checks after the step have
    // something to see changed.
    adoption(true);
    note_preference_panel.note_open_for_message(NotePanel::kind_preferences, kangaroo()->id);
    press_next();
    ASSERT_EQ(tutorial_state.get_step(), 15);
    EXPECT_EQ(adopt_animal_panel.list.tab, 0);
    EXPECT_FALSE(note_preference_panel.is_open);
    draw_all();
    EXPECT_EQ(pointers(), std::vector<Rect>{rect_of(adopt_animal_panel.list.tab_buttons[1])});
    // The consultant's page ends step 15; the note opened from it ends step 16 and closes the animal panel.
    adopt_animal_panel.close();
    // The right animal on another page first: the tick must keep step 15, so the step's end below
    // is due to the consultant's page.
    show_kangaroo(AnimalPanel::preferences_tab);
    tutorial4_process();
    EXPECT_EQ(tutorial_state.get_step(), 15);
    show_kangaroo(AnimalPanel::consultant_tab);
    tutorial4_process();
    ASSERT_EQ(tutorial_state.get_step(), 16);
    note_preference_panel.note_open_for_message(NotePanel::kind_advice, kangaroo()->id);
    tutorial4_process();
    EXPECT_EQ(tutorial_state.get_step(), 17);
    EXPECT_FALSE(animal_panel.is_open);
}

// A player goes through the fourth tutorial with the game's own step file: each press offered first to the
// box and then to the open panels (as the park view offers it), each event followed by the box's tick. The
// park view's item placement itself needs the 3D scene's picking, so the furnishings the player places are
// put down the way placement puts them.
class FourthTutorialPlayed : public FourthTutorial {
public:
    // Listed in the order in which they are offered an event, the note first and the bar last. The
    // list is made anew for each event because a click can open or close panels.
    static std::vector<Panel*> open_panels() {
        std::vector<Panel*> out;
        for (Panel* p : std::initializer_list<Panel*>{&note_preference_panel, &animal_panel, &adopt_animal_panel,
                                                      &animal_enrichment_panel, &terrain_editor, &bot_menu_bar})
            if (p->is_open) out.push_back(p);
        return out;
    }
    // The first taker ends the search. A true answer from the box means that the panels do not see
    // the event at all.
    static void offer() {
        if (tutorial_panel.run_detect(0)) return;
        for (Panel* p : open_panels())
            if (p->run_detect(0)) return;
    }
    // One full click with a tick after the press, after the release and once more with the button
    // at rest. Everything is redrawn between press and release, since the press may already have
    // changed the panels, but the release stays at the point first given. The last draw leaves the
    // rectangles ready for the next click.
    static void click_at(int x, int y, int clicks = 1) {
        draw_all();
        test::press_left(x, y, clicks);
        offer();
        tutorial_panel.process();
        draw_all();
        test::release_left(x, y);
        offer();
        tutorial_panel.process();
        test::hold_mouse(BUTTON_LEFT, x, y, false);
        tutorial_panel.process();
        draw_all();
    }
    static void click(const Button* b, int clicks = 1) {
        // Lets the results of row_of and entry_of be passed in unchecked. The assertion only
        // leaves this function, so the caller goes on and its own check of the step or panel has
        // to stop the test.
        ASSERT_NE(b, nullptr);
        click_at((b->x1 + b->x2) / 2, (b->y1 + b->y2) / 2, clicks);
    }
    static void next() { click(&tutorial_panel.next_button); }
    static int step() { return tutorial_state.get_step(); }
    // The bar's animal button, the list of the park's animals and a double click on the kangaroo's row.
    static void open_kangaroos_page() {
        click(&bar(BotMenuBar::animals_button));
        ASSERT_TRUE(adopt_animal_panel.is_open);
        click(&adopt_animal_panel.list.tab_buttons[1]);
        click(row_of(true));
        // The row is looked up again for the double click, because the first click has redrawn the
        // list.
        click(row_of(true), 2);
        ASSERT_TRUE(animal_panel.is_open);
    }
    // Two of the item placed in the kangaroo exhibit.
    void place_two(const char* item, int z) {
        // This is the link between the clicks and the items put down by hand: the mode is on only
        // if the shop's entry really took the click. Both items are added before the single tick,
        // so that tick sees the count two higher.
        ASSERT_EQ(zoo_view.current_mode(), ZOOVIEW_MODE_PLACE_ITEM) << "the shop's entry picked";
        ASSERT_NE(place(item, 100, z), nullptr);
        ASSERT_NE(place(item, 104, z), nullptr);
        tutorial_panel.process();
    }
};

TEST_F(FourthTutorialPlayed, FromTheFirstStepToTheCompleteButton) {
    ASSERT_EQ(step(), 0);
    open_kangaroos_page();
    ASSERT_EQ(step(), 1);
    EXPECT_EQ(tutorial4_remembered_animal(), animal_panel.selected_animal);
    click(&animal_panel.buttons[AnimalPanel::properties_button]);
    ASSERT_EQ(step(), 2);
    click(&animal_panel.buttons[AnimalPanel::attributes_button]);
    ASSERT_EQ(step(), 3);
    ASSERT_EQ(animal_panel.info_tab, AnimalPanel::preferences_tab);
    // Steps 3, 4 and 5 are each left by the next button, which leads from 3 to 6.
    next();
    next();
    next();
    ASSERT_EQ(step(), 6);
    click(&animal_panel.buttons[AnimalPanel::note_button]);
    ASSERT_EQ(step(), 7);
    ASSERT_TRUE(note_preference_panel.is_open);

    click(&animal_panel.side.buttons[SideButtons::enrichment_face]);
    ASSERT_TRUE(animal_enrichment_panel.is_open);
    click(&animal_enrichment_panel.tabs[AnimalEnrichmentPanel::flora_tab]);
    click(entry_of("FLR_EUCA"));
    // The note's opening took the baseline of 1, so two trees bring the count to 3 and end step 7.
    // The placing mode stays on, and the next two go down without another visit to the shop,
    // bringing it to 5.
    place_two("EUCALYPTUS_TREE", 72);
    ASSERT_EQ(step(), 8);
    place_two("EUCALYPTUS_TREE", 76);
    ASSERT_EQ(step(), 9);
    // Leaving step 8 puts the tool away, so the rock scrub has to be picked in the shop again.
    EXPECT_EQ(zoo_view.current_mode(), ZOOVIEW_MODE_DEFAULT);
    click(&animal_enrichment_panel.tabs[AnimalEnrichmentPanel::rock_tab]);
    click(entry_of("RKSCRUB"));
    place_two("ROCK_SCRUB", 84);
    ASSERT_EQ(step(), 10);

    // Delete one rock scrub and take it back.
    click(&bar(BotMenuBar::remove_button));
    ASSERT_EQ(zoo_view.current_mode(), ZOOVIEW_MODE_REMOVE);
    Item* scrub = nullptr;
    // The first of the two scrubs from place_two, which stands at 100, 84.
    for (int32_t k = 1; k <= zoo->item_count(1) && !scrub; ++k)
        if (Item* i = zoo->item(k, 1); i && i->x == 100 && i->y == 84) scrub = i;
    ASSERT_NE(scrub, nullptr);
    zoo_view.modes().remove_mode().remove_one(*zoo, *scrub, true);
    EXPECT_EQ(tutorial4_items_in_cage("RKSCRUB"), 1);
    click(&bar(BotMenuBar::undo_button));
    EXPECT_EQ(tutorial4_items_in_cage("RKSCRUB"), 2);
    next();
    ASSERT_EQ(step(), 11);
    // Opening the shelter tab does not end step 11; the two presses of the next button lead from
    // 11 to 13.
    click(&animal_enrichment_panel.tabs[AnimalEnrichmentPanel::shelter_tab]);
    next();
    next();
    ASSERT_EQ(step(), 13);
    click(&animal_enrichment_panel.side.buttons[SideButtons::exhibit_face]);
    ASSERT_TRUE(terrain_editor.is_open);
    next();
    next();
    ASSERT_EQ(step(), 15);
    // The note has been open since step 6 and is closed on the way out of step 14.
    EXPECT_FALSE(note_preference_panel.is_open);

    // The consultant: back to the kangaroo's page by the adoption face, which the step points at; the bar's
    // animal button would close the family and stays shut.
    click(&bar(BotMenuBar::animals_button));
    // The editor is still open, so the press on the bar's button was held back and did not reach
    // the bar.
    ASSERT_TRUE(terrain_editor.is_open);
    click(&terrain_editor.side.buttons[SideButtons::adoption_face]);
    ASSERT_TRUE(adopt_animal_panel.is_open);
    EXPECT_EQ(adopt_animal_panel.list.tab, 0) << "the list of animals forgotten at step 14";
    click(&adopt_animal_panel.list.tab_buttons[1]);
    click(row_of(true));
    click(row_of(true), 2);
    ASSERT_TRUE(animal_panel.is_open);
    click(&animal_panel.buttons[AnimalPanel::consultant_button]);
    ASSERT_EQ(step(), 16);
    // One click does three things that are checked below: it ends step 16, closes the animal panel
    // and, as 17 is the last step, marks the tutorial as finished.
    click(&animal_panel.buttons[AnimalPanel::note_button]);
    ASSERT_EQ(step(), 17);
    EXPECT_FALSE(animal_panel.is_open);
    EXPECT_EQ(tutorial_state.finished, 1);
    // Completing closes the box and clears the tutorial's number and the remembered kangaroo, so
    // none of them carries over into a later tutorial.
    click(&tutorial_panel.complete_button);
    EXPECT_FALSE(tutorial_panel.is_open);
    EXPECT_EQ(tutorial_state.tutorial_number, 0);
    EXPECT_EQ(tutorial4_remembered_animal(), 0) << "forgotten when the tutorial ended";
}

} // namespace
