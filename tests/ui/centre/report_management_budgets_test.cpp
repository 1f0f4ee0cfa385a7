// The management page's budgets over the demo park, driven by clicks as the player gives them: the training
// list (who is listed, its order, the filter, the total with the player's own keeper, the steps and bounds
// of one row and of every row, a held button, a worker dismissed while listed); the media budgets (steps,
// bounds, the firm's slots, the grand total, the scenario without animal adverts); the animal list (the
// four sort keys, the steps of ADSTEP, the sort drop-down) and the toggle that starts new arrivals at
// MAXADVER.
#include "animals/animal.h"
#include "data/media/media_res.h"
#include "engine/app_globals.h"
#include "engine/input/input.h"
#include "engine/text/game_text.h"
#include "engine/text/text_res.h"
#include "game/economy/firm.h"
#include "game/economy/group.h"
#include "game/shell/game.h"
#include "people/staff/staff.h"
#include "tests/support/gx2d/scripted_input.h"
#include "tests/support/ui/centre_state.h"
#include "tests/support/ui/ui_game.h"
#include "ui/centre/centre_panels.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "units/zoo_units.h"
#include "view/zoo_view.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Page = ReportManagementPanel;

Page& page() { return report_management_panel; }

class Budgets : public test::UiGame {
protected:
    void SetUp() override {
        UiGame::SetUp();
        if (HasFatalFailure()) return;
        load_game_texts();
        zoo_view.zoo_id = int16_t(zoo->zoo_id);
        test::forget_centre_state();
        report_panel.open();
        ASSERT_TRUE(page().is_open);
        firm = Page::selected_firm();
        ASSERT_NE(firm, nullptr);
        app_real_time_ms = 1000;
    }
    void TearDown() override {
        test::hold_mouse(BUTTON_LEFT, 0, 0, false);
        if (report_panel.is_open) report_panel.close();
        test::forget_centre_state();
        game.scenario_level = 0;
        free_game_texts();
        text_pool::free_all();
        UiGame::TearDown();
    }

    // A tick of the page, then a frame drawing the centre and the page.
    static void tick() {
        test::hold_mouse(BUTTON_LEFT, 1, 1, false);
        report_panel.run_process();
        page().run_process();
        frame();
    }
    static void frame() {
        report_panel.run_draw();
        page().run_draw();
    }
    static void offer() { report_panel.run_detect(0); }
    static void click(const Button& b, int32_t button = BUTTON_LEFT) {
        const int32_t x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
        frame();
        test::press_mouse(button, x, y);
        offer();
        test::release_mouse(button, x, y);
        offer();
        test::hold_mouse(button, x, y, false);
    }
    static void click_at(int32_t x, int32_t y) {
        frame();
        test::press_left(x, y);
        offer();
        test::release_left(x, y);
        offer();
        test::hold_mouse(BUTTON_LEFT, x, y, false);
    }
    void section(uint16_t s) {
        click(page().section_tabs[s]);
        tick();
        ASSERT_EQ(page().section, s);
    }
    // Held on the button from 1000 ms, a tick and a frame at each time given.
    static void hold(const Button& b, std::initializer_list<uint32_t> times) {
        const int32_t x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
        app_real_time_ms = 1000;
        frame();
        test::press_left(x, y);
        offer();
        for (uint32_t ms : times) {
            app_real_time_ms = ms;
            report_panel.run_process();
            page().run_process();
            frame();
            test::hold_left_at(x, y);
            offer();
        }
        test::release_left(x + 500, y);
        offer();
        test::hold_mouse(BUTTON_LEFT, 0, 0, false);
    }
    // The unit ids of a list's rows, in order.
    static std::vector<int32_t> row_ids(const ManagementRows& rows) {
        std::vector<int32_t> ids;
        for (const auto& r : rows) ids.push_back(r->user_value);
        return ids;
    }

    Firm* firm = nullptr;
};

// ---- training

class Training : public Budgets {
protected:
    void SetUp() override {
        Budgets::SetUp();
        if (HasFatalFailure()) return;
        // Only the staff the test hires, and the player's own keeper.
        for (int i = int(zoo->list(list_staff).count); i >= 1; --i)
            if (UStaff* s = zoo->staff_member(int16_t(i)); s && !s->is_player_character())
                zoo_remove_unit(*zoo, *s, false, false);
        own = zoo->player_keeper() ? Page::live_worker(int16_t(zoo->avatar_unit_id)) : hire(12, "Own keeper");
        ASSERT_NE(own, nullptr);
        // Out of name order, with names that differ in case.
        keeper = hire(2, "delta");
        specialist = hire(3, "Alpha");
        groundskeeper = hire(4, "charlie");
        guide = hire(9, "Bravo");
        ASSERT_TRUE(keeper && specialist && groundskeeper && guide);
        manager = as_UStaff(firm->hire_staff(7, 6, 6, 1));
        section(Page::training_section);
    }
    UWorker* hire(int type, const char* name) {
        for (int z = 4; z < 60; z += 2)
            for (int x = 4; x < 60; x += 2)
                if (Unit* u =
                        type == 12 ? zoo_add_staff(*zoo, x, z, type, 'M', nullptr) : firm->hire_staff(type, x, z, 1)) {
                    u->set_name(name);
                    return as_UWorker(u);
                }
        return nullptr;
    }
    std::vector<int32_t> ids(std::initializer_list<UWorker*> workers) const {
        std::vector<int32_t> out;
        for (UWorker* w : workers) out.push_back(w->id);
        return out;
    }
    size_t row_of(const UWorker* w) const {
        for (size_t i = 0; i < page().training_rows.size(); ++i)
            if (page().training_rows[i]->user_value == w->id) return i;
        ADD_FAILURE() << "not listed";
        return 0;
    }

    UWorker *own = nullptr, *keeper = nullptr, *specialist = nullptr, *groundskeeper = nullptr, *guide = nullptr;
    UStaff* manager = nullptr;
};

// Workers by name without regard to case; no manager and not the player's own keeper, whose budget still
// counts in the total. The first row is chosen once a tick has passed.
TEST_F(Training, ListsTheWorkersByNameAndCountsThePlayersOwnInTheTotal) {
    EXPECT_EQ(row_ids(page().training_rows), ids({specialist, guide, groundskeeper, keeper}));
    EXPECT_EQ(page().selected_staff_row, 1);
    EXPECT_EQ(page().selected_staff, specialist->id);
    keeper->training_budget = 10;
    specialist->training_budget = 20;
    own->training_budget = 40;
    tick();
    EXPECT_FLOAT_EQ(page().total_training_budget, 70.0f);
    EXPECT_EQ(page().training_plus.size(), 4u);
    EXPECT_EQ(page().training_minus.size(), 4u);
}

struct FilterCase {
    const char* name;
    int16_t filter;
    std::vector<int32_t> entries; // the drop-down's values
    int listed;                   // rows left
};

const FilterCase filter_cases[] = {
    {"keepers", 2, {0, 3, 4, 5, 9}, 1},
    {"guides", 9, {0, 2, 3, 4, 5}, 1},
    {"maintenance, none hired", 5, {0, 2, 3, 4, 9}, 0},
};

// The drop-down opened by its header and an entry clicked: the filter keeps one type; the entry for all
// types comes first once a filter is set, and the filtered type is not offered.
TEST_F(Training, TheFilterKeepsOneTypeAndOffersTheOthers) {
    for (const FilterCase& c : filter_cases) {
        SCOPED_TRACE(c.name);
        page().dropdown_words[Page::type_filter] = 0;
        tick();
        click_at(page().x1 + 400, page().y1 + 50);
        ASSERT_EQ(page().dropdown_words[Page::type_dropdown_open], 1);
        frame();
        const auto entry = std::find_if(page().type_entries.begin(), page().type_entries.end(),
                                        [&](const auto& e) { return e->user_value == c.filter; });
        ASSERT_NE(entry, page().type_entries.end());
        click(**entry);
        EXPECT_EQ(page().dropdown_words[Page::type_filter], c.filter);
        EXPECT_EQ(page().dropdown_words[Page::type_dropdown_open], 0);
        EXPECT_EQ(page().selected_staff, 0) << "a new filter lets the next tick choose";
        tick();
        EXPECT_EQ(int(page().training_rows.size()), c.listed);
        EXPECT_EQ(row_ids(page().type_entries), c.entries);
        for (const auto& r : page().training_rows) EXPECT_EQ(Page::live_worker(int16_t(r->user_value))->type, c.filter);
    }
}

TEST_F(Training, WithoutAFilterTheDropDownOffersTheFiveTypes) {
    EXPECT_EQ(row_ids(page().type_entries), (std::vector<int32_t>{2, 3, 4, 5, 9}));
}

enum StepButton { row_plus, row_minus, all_plus, all_minus };

struct StepCase {
    const char* name;
    StepButton button;
    int32_t mouse;
    float before, after;       // the stepped worker's budget
    float other_before, other; // another worker's
};

const StepCase training_steps[] = {
    {"row plus", row_plus, BUTTON_LEFT, 20, 30, 20, 20},
    {"row plus stops at the top", row_plus, BUTTON_LEFT, 95, 100, 20, 20},
    {"row plus, right click", row_plus, BUTTON_RIGHT, 20, 100, 20, 20},
    {"row minus", row_minus, BUTTON_LEFT, 20, 10, 20, 20},
    {"row minus stops at nothing", row_minus, BUTTON_LEFT, 5, 0, 20, 20},
    {"row minus, right click", row_minus, BUTTON_RIGHT, 70, 0, 20, 20},
    {"all plus", all_plus, BUTTON_LEFT, 0, 100, 30, 100},
    {"all plus, right click", all_plus, BUTTON_RIGHT, 0, 100, 99, 100},
    {"all minus", all_minus, BUTTON_LEFT, 100, 0, 30, 0},
    {"all minus, right click", all_minus, BUTTON_RIGHT, 100, 0, 1, 0},
};

// A row's buttons step that worker by 10 and choose its row; the all-rows buttons step every listed worker
// by 100; right clicks go to the bounds; nothing leaves 0 .. TrainMax and the player's own keeper is never
// touched.
TEST_F(Training, StepsStayWithinTheBounds) {
    ASSERT_FLOAT_EQ(ustaff_trainmax, 100.0f);
    for (const StepCase& c : training_steps) {
        SCOPED_TRACE(c.name);
        groundskeeper->training_budget = c.before;
        keeper->training_budget = c.other_before;
        own->training_budget = 50;
        page().selected_staff_row = page().selected_staff = 0;
        tick();
        const size_t i = row_of(groundskeeper);
        Button* b = c.button == row_plus    ? page().training_plus[i].get()
                    : c.button == row_minus ? page().training_minus[i].get()
                    : c.button == all_plus  ? &page().all_rows_plus
                                            : &page().all_rows_minus;
        click(*b, c.mouse);
        EXPECT_FLOAT_EQ(groundskeeper->training_budget, c.after);
        EXPECT_FLOAT_EQ(keeper->training_budget, c.other);
        EXPECT_FLOAT_EQ(own->training_budget, 50.0f);
        if (c.button == row_plus || c.button == row_minus) {
            EXPECT_EQ(page().selected_staff_row, int16_t(i + 1));
            EXPECT_EQ(page().selected_staff, groundskeeper->id);
        }
    }
}

// Held, a row's plus steps after half a second and each tenth after, though the rows are made again every
// tick.
TEST_F(Training, AHeldRowPlusRepeatsAcrossTicks) {
    keeper->training_budget = 0;
    tick();
    hold(*page().training_plus[row_of(keeper)], {1200, 1500, 1600, 1700});
    EXPECT_FLOAT_EQ(keeper->training_budget, 30.0f) << "three repeat steps; let go elsewhere, no click";
}

// A worker dismissed while listed: a step on its row does nothing, and the next tick drops the row and
// moves the selection to the first row.
TEST_F(Training, AWorkerDismissedWhileListedTakesNoStepAndLeavesTheRows) {
    keeper->training_budget = 20;
    tick();
    const size_t i = row_of(keeper);
    click(*page().training_rows[i]);
    ASSERT_EQ(page().selected_staff, keeper->id);
    const int16_t gone = int16_t(keeper->id);
    zoo_remove_unit(*zoo, *keeper, false, false);
    ASSERT_EQ(Page::live_worker(gone), nullptr);
    for (const auto& r : page().training_rows) ASSERT_NE(Page::row_worker(*r) == nullptr, r->user_value != gone);
    click(*page().training_plus[i]);
    EXPECT_EQ(page().selected_staff, gone) << "the step did not choose the row";
    tick();
    EXPECT_EQ(row_ids(page().training_rows), ids({specialist, guide, groundskeeper}));
    EXPECT_EQ(page().selected_staff_row, 1);
    EXPECT_EQ(page().selected_staff, specialist->id);
}

// ---- media

class Media : public Budgets {
protected:
    void SetUp() override {
        Budgets::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(media_res.count, 4) << "the demo's media";
        for (int m = 1; m <= 4; ++m) *firm->advertising_budget(m) = 100.0f * float(m);
        section(Page::advertising_section);
    }
};

TEST_F(Media, TheTabLoadsTheFirmsBudgetsAndEachRowItsMaximum) {
    ASSERT_EQ(page().media_rows.size(), 4u);
    const float maxima[] = {1000, 500, 250, 250};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(page().media_rows[i].budget, 100.0f * float(i + 1)) << i;
        EXPECT_FLOAT_EQ(page().media_rows[i].maximum, maxima[i]) << i;
    }
}

struct MediaCase {
    const char* name;
    size_t row;
    bool plus;
    int32_t mouse;
    float before, after;
};

const MediaCase media_steps[] = {
    {"television plus", 0, true, BUTTON_LEFT, 100, 150},
    {"television plus, right click", 0, true, BUTTON_RIGHT, 100, 1000},
    {"print plus at its top", 3, true, BUTTON_LEFT, 230, 250},
    {"radio minus", 1, false, BUTTON_LEFT, 200, 150},
    {"radio minus below nothing", 1, false, BUTTON_LEFT, 30, 0},
    {"online minus, right click", 2, false, BUTTON_RIGHT, 250, 0},
};

// Steps of 50 within 0 .. the record's value, a right click to the bound, each change written into the
// firm's slot at once and no other slot touched.
TEST_F(Media, StepsStayWithinTheMediumsBoundsAndGoIntoTheFirm) {
    for (const MediaCase& c : media_steps) {
        SCOPED_TRACE(c.name);
        for (int m = 1; m <= 4; ++m) *firm->advertising_budget(m) = 100.0f * float(m);
        page().load_media_budgets();
        page().media_rows[c.row].budget = c.before;
        MediaBudgetRow& row = page().media_rows[c.row];
        click(c.plus ? row.plus : row.minus, c.mouse);
        EXPECT_FLOAT_EQ(row.budget, c.after);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(*firm->advertising_budget(int(i) + 1), i == c.row ? c.after : 100.0f * float(i + 1)) << i;
    }
}

TEST_F(Media, AHeldPlusRepeatsUpToTheMaximum) {
    page().media_rows[2].budget = 0;
    hold(page().media_rows[2].plus, {1500, 1600, 1700, 1800, 1900, 2000});
    EXPECT_FLOAT_EQ(*firm->advertising_budget(3), 250.0f) << "five steps of 50 reach the top and stay";
}

// The grand total: every medium's slot and the animals' total, once.
TEST_F(Media, TheGrandTotalAddsTheAnimalsOnce) {
    float animals = 0;
    for (int16_t k = 1; k <= zoo->list(list_animals).count; ++k)
        if (UAnimal* a = zoo->animal(k)) a->block.advertising_budget = 7.0f, animals += 7.0f;
    ASSERT_GT(animals, 0.0f);
    tick();
    EXPECT_FLOAT_EQ(page().total_animal_budget, animals);
    EXPECT_FLOAT_EQ(page().media_grand_total(), 1000.0f + animals);
}

// A report firm that names no firm: nothing is loaded or stored and no grand total is shown, though the
// buttons still move the rows.
TEST_F(Media, AReportFirmNamingNoFirmLoadsAndStoresNothing) {
    report_panel.report_firm = 9;
    tick();
    page().media_rows[0].budget = 500;
    click(page().media_rows[0].plus);
    EXPECT_FLOAT_EQ(page().media_rows[0].budget, 550.0f);
    EXPECT_FLOAT_EQ(*firm->advertising_budget(1), 100.0f);
    EXPECT_LT(page().media_grand_total(), 0.0f);
}

struct LevelCase {
    const char* name;
    uint16_t level;
    uint8_t view;
};

TEST_F(Media, TheAnimalListButtonOpensTheAnimalViewButNotInLevel25) {
    for (const LevelCase& c :
         {LevelCase{"level 24", 24, 1}, LevelCase{"level 25", 25, 0}, LevelCase{"level 26", 26, 1}}) {
        SCOPED_TRACE(c.name);
        page().animal_view = 0;
        game.scenario_level = c.level;
        tick();
        click(page().animal_list_button);
        EXPECT_EQ(page().animal_view, c.view);
    }
}

// A MEDIA table of five records: the screen has room for four rows above the animals' row, so the fifth
// medium gets no buttons, yet its budget is loaded, stored and counted like the others.
class FiveMedia : public Budgets {
protected:
    void SetUp() override {
        Budgets::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(media_res.count, 4) << "the demo's media";
        report_panel.close();
        for (int m = 1; m <= 4; ++m) demo_media.push_back(*media_res.get(m));
        media_res.entries.reset(5);
        for (int m = 1; m <= 4; ++m) *media_res.entries.get(m) = demo_media[size_t(m - 1)];
        MediaEntry& fifth = *media_res.entries.get(5);
        std::snprintf(fifth.name, sizeof fifth.name, "Billboards");
        fifth.value = 400.0f;
        media_res.count = 5;
        firm->advertising_budgets.resize(5);
        for (int m = 1; m <= 5; ++m) *firm->advertising_budget(m) = 100.0f * float(m);
        page().on_deinit();
        page().on_init();
        report_panel.open();
        ASSERT_TRUE(page().is_open);
        section(Page::advertising_section);
    }
    void TearDown() override {
        if (!demo_media.empty()) {
            report_panel.close();
            media_res.entries.reset(4);
            for (int m = 1; m <= 4; ++m) *media_res.entries.get(m) = demo_media[size_t(m - 1)];
            media_res.count = 4;
            firm->advertising_budgets.resize(4);
            page().on_deinit();
            page().on_init();
        }
        Budgets::TearDown();
    }
    std::vector<MediaEntry> demo_media;
};

TEST_F(FiveMedia, TheFifthRowLoadsItsBudgetAndMaximum) {
    ASSERT_EQ(page().media_rows.size(), 5u);
    EXPECT_FLOAT_EQ(page().media_rows[4].budget, 500.0f);
    EXPECT_FLOAT_EQ(page().media_rows[4].maximum, 400.0f);
}

// A step on a shown row writes every row into the firm, the fifth's budget with them, untouched.
TEST_F(FiveMedia, AStepStoresTheFifthWithTheOthers) {
    page().media_rows[4].budget = 350.0f;
    click(page().media_rows[0].plus);
    EXPECT_FLOAT_EQ(*firm->advertising_budget(1), 150.0f);
    EXPECT_FLOAT_EQ(*firm->advertising_budget(5), 350.0f);
}

TEST_F(FiveMedia, TheGrandTotalCountsTheFifth) {
    tick();
    EXPECT_FLOAT_EQ(page().media_grand_total(), 1500.0f + page().total_animal_budget);
}

// The fifth row's buttons would lie on the animals' row: a click there opens the animal view and leaves
// the fifth budget as it was.
TEST_F(FiveMedia, TheAnimalRowTakesTheClickWhereTheFifthButtonsWouldBe) {
    const MediaBudgetRow& fifth = page().media_rows[4];
    EXPECT_EQ(fifth.plus.x1, page().animal_list_button.x1);
    EXPECT_EQ(fifth.plus.y1, page().animal_list_button.y1);
    click(page().animal_list_button);
    EXPECT_EQ(page().animal_view, 1);
    EXPECT_FLOAT_EQ(*firm->advertising_budget(5), 500.0f);
    EXPECT_FLOAT_EQ(fifth.budget, 500.0f);
}

// ---- animals

class Animals : public Budgets {
protected:
    void SetUp() override {
        Budgets::SetUp();
        if (HasFatalFailure()) return;
        for (int16_t k = 1; k <= zoo->list(list_animals).count; ++k)
            if (UAnimal* a = zoo->animal(k)) animals.push_back(a);
        ASSERT_GE(animals.size(), 4u) << "the demo park's animals";
        std::sort(animals.begin(), animals.end(), [](UAnimal* a, UAnimal* b) { return a->id < b->id; });
        section(Page::advertising_section);
        click(page().animal_list_button);
        ASSERT_EQ(page().animal_view, 1);
        tick();
    }
    size_t row_of(const UAnimal* a) const {
        for (size_t i = 0; i < page().animal_rows.size(); ++i)
            if (page().animal_rows[i]->user_value == a->id) return i;
        ADD_FAILURE() << "not listed";
        return 0;
    }
    // The rows' order among the animals given.
    std::vector<int32_t> order_of(std::initializer_list<UAnimal*> some) const {
        std::vector<int32_t> out;
        for (const auto& r : page().animal_rows)
            for (UAnimal* a : some)
                if (a->id == r->user_value) out.push_back(a->id);
        return out;
    }
    std::vector<UAnimal*> animals;
};

// The first build of the sort drop-down turns key 0 into key 1 and offers the other three.
TEST_F(Animals, TheFirstSortIsByName) {
    EXPECT_EQ(page().dropdown_words[Page::sort_key], Page::sort_by_name);
    EXPECT_EQ(row_ids(page().sort_entries), (std::vector<int32_t>{2, 3, 4}));
    EXPECT_EQ(page().animal_rows.size(), animals.size());
}

// Choosing an entry of the open drop-down sorts at once and clears the choice; the four keys order the
// rows by name (case folded), species, gender (males first) and arrival, ties by name.
TEST_F(Animals, TheFourSortKeys) {
    UAnimal *a = animals[0], *b = animals[1], *c = animals[2], *d = animals[3];
    a->set_name("delta"), b->set_name("Alpha"), c->set_name("charlie"), d->set_name("Bravo");
    a->block.gender = 'F', b->block.gender = 'F', c->block.gender = 'M', d->block.gender = 'M';
    std::vector<UAnimal*> by_species = {a, b, c, d};
    std::sort(by_species.begin(), by_species.end(), [](UAnimal* x, UAnimal* y) {
        return x->species() != y->species() ? x->species() < y->species()
                                            : compare_names_folded(x->get_display_name(), y->get_display_name()) < 0;
    });
    const std::vector<int32_t> expected[] = {
        {b->id, d->id, c->id, a->id}, // Alpha, Bravo, charlie, delta
        {by_species[0]->id, by_species[1]->id, by_species[2]->id, by_species[3]->id},
        {d->id, c->id, b->id, a->id}, // the males Bravo and charlie, then Alpha and delta
        {a->id, b->id, c->id, d->id},
    };
    for (int16_t key : {4, 2, 3, 1}) {
        click_at(page().x1 + 400, page().y1 + 50);
        ASSERT_EQ(page().dropdown_words[Page::sort_dropdown_open], 1) << key;
        frame();
        const auto entry = std::find_if(page().sort_entries.begin(), page().sort_entries.end(),
                                        [&](const auto& e) { return e->user_value == key; });
        ASSERT_NE(entry, page().sort_entries.end()) << key;
        click(**entry);
        EXPECT_EQ(page().dropdown_words[Page::sort_key], key);
        EXPECT_EQ(page().selected_animal, 0);
        EXPECT_EQ(order_of({a, b, c, d}), expected[key - 1]) << key;
        tick();
    }
}

struct AnimalStepCase {
    const char* name;
    StepButton button;
    int32_t mouse;
    float before, after, other_before, other;
};

const AnimalStepCase animal_steps[] = {
    {"row plus", row_plus, BUTTON_LEFT, 0, 10, 0, 0},
    {"row plus stops at the top", row_plus, BUTTON_LEFT, 95, 100, 0, 0},
    {"row plus, right click", row_plus, BUTTON_RIGHT, 30, 100, 0, 0},
    {"row minus stops at nothing", row_minus, BUTTON_LEFT, 4, 0, 50, 50},
    {"row minus, right click", row_minus, BUTTON_RIGHT, 60, 0, 50, 50},
    {"all plus", all_plus, BUTTON_LEFT, 95, 100, 40, 50},
    {"all plus, right click", all_plus, BUTTON_RIGHT, 0, 100, 40, 100},
    {"all minus", all_minus, BUTTON_LEFT, 5, 0, 40, 30},
    {"all minus, right click", all_minus, BUTTON_RIGHT, 100, 0, 40, 0},
};

// A row's buttons and the all-rows buttons step by ADSTEP within 0 .. MAXADVER; right clicks go to the
// bounds. The animals of the first two rows are stepped and watched.
TEST_F(Animals, StepsStayWithinTheBounds) {
    ASSERT_FLOAT_EQ(uanimal_maxadver, 100.0f);
    ASSERT_FLOAT_EQ(uanimal_adstep, 10.0f);
    UAnimal* stepped = Page::row_animal(*page().animal_rows[0]);
    UAnimal* other = Page::row_animal(*page().animal_rows[1]);
    ASSERT_TRUE(stepped && other);
    for (const AnimalStepCase& c : animal_steps) {
        SCOPED_TRACE(c.name);
        stepped->block.advertising_budget = c.before;
        other->block.advertising_budget = c.other_before;
        page().selected_animal_row = page().selected_animal = 0;
        tick();
        Button* b = c.button == row_plus    ? page().animal_plus[0].get()
                    : c.button == row_minus ? page().animal_minus[0].get()
                    : c.button == all_plus  ? &page().all_rows_plus
                                            : &page().all_rows_minus;
        click(*b, c.mouse);
        EXPECT_FLOAT_EQ(stepped->block.advertising_budget, c.after);
        EXPECT_FLOAT_EQ(other->block.advertising_budget, c.other);
        if (c.button == row_plus || c.button == row_minus) {
            EXPECT_EQ(page().selected_animal, stepped->id);
        }
    }
}

// Back to the media view, which the animal view stays behind across closing and opening the page.
TEST_F(Animals, TheViewStaysUntilBackIsClicked) {
    report_panel.close();
    report_panel.open();
    tick();
    EXPECT_EQ(page().animal_view, 1);
    click(page().back_to_media_button);
    EXPECT_EQ(page().animal_view, 0);
}

// The toggle's look changes its help; while it shows pressed an animal added to the zoo starts at MAXADVER,
// else with no advertising budget.
TEST_F(Animals, TheToggleStartsNewArrivalsAtTheTop) {
    const UAnimal& model = *animals[0];
    auto add = [&]() -> float {
        Unit* u = zoo_add_animal(*zoo, model.cell_x, model.cell_z, model.subspecies(), nullptr, false, -1);
        const UAnimal* a = u && u->is_animal() ? static_cast<const UAnimal*>(u) : nullptr;
        return a ? a->block.advertising_budget : -1.0f;
    };
    struct Step {
        const char* help;
        bool pressed;
        float budget;
    } steps[] = {{"AniAddAD", true, 100.0f}, {"AniAddA", false, 0.0f}};
    for (const Step& s : steps) {
        click(page().auto_advertise_toggle);
        EXPECT_STREQ(page().auto_advertise_toggle.help_key, s.help);
        EXPECT_EQ(page().auto_advertise_toggle.pressed != 0, s.pressed);
        EXPECT_FLOAT_EQ(add(), s.budget) << s.help;
    }
}

} // namespace
