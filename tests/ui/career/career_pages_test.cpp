// The career sheet's animals and awards pages over the demo park: stored animals of three subspecies listed,
// filtered, stepped through and handed to the park view's placement; awards of three classes filtered
// through the drop-down list, the first selected after each change and every one reachable.
#include "data/career/award_res.h"
#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "game/career/player_profile.h"
#include "game/economy/economy_constants.h"
#include "game/shell/game.h"
#include "tests/support/gx2d/scripted_input.h"
#include "tests/support/ui/ui_game.h"
#include "ui/career/career_panel.h"
#include "ui/park/park_panels.h"
#include "view/career_animals_side.h"
#include "view/modes/place_unit_modes.h"
#include "view/modes/view_modes.h"
#include "view/zoo_view.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Drives the animals and awards pages with made-up mouse input and checks the lists, filters and
// selection that result. CareerPages empties the profile and retitles three subspecies, so that
// the sort order is known, and opens the sheet; store() then fills the profile before a test opens
// the page. A filter change shows in the list, and the first entry is selected, only once
// draw_sheet() has run a frame. CareerAwards puts a small award table on top. The profile, tables
// and pages are globals, so both fixtures put back what they change.
constexpr uint16_t otter = 12, heron = 14, seal = 16;

class CareerPages : public test::UiGame {
protected:
    void SetUp() override {
        UiGame::SetUp();
        // A failed assertion in the base only returns from the base function, so it is checked for
        // here before more is built on it.
        if (HasFatalFailure()) return;
        saved_profile.copy_from(player_profile);
        player_profile.clear();
        saved_limit = firm_constants.max_animal_records;
        firm_constants.max_animal_records = 40;
        // By number the order is otter, heron, seal, but by title it is Heron, Otter, Seal, so a
        // list sorted by number would not pass for one sorted by name.
        const std::pair<uint16_t, const char*> kinds[] = {{otter, "Otter"}, {heron, "Heron"}, {seal, "Seal"}};
        for (const auto& [k, title] : kinds) {
            SubspeciesInfo* s = species_res.get_subspecies(k);
            ASSERT_NE(s, nullptr);
            // Saved in the order otter, heron, seal; TearDown() walks the same order to give each
            // title back to its subspecies.
            saved_titles.emplace_back(s->title);
            std::strcpy(s->title, title);
        }
        game.scenario_level = 7;
        ASSERT_TRUE(career_panel.initialised);
        career_panel.open();
    }
    void TearDown() override {
        // A test may end with the view still placing an animal, so the mode is left before the
        // sheet is closed and the profile replaced.
        zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
        if (career_panel.is_open) career_panel.close();
        // The pages belong to the global sheet, so a filter or selection left here would still be
        // set in the next test.
        animals().type_filter = 0;
        animals().selected_record = 0;
        awards().class_filter = 0;
        int k = 0;
        for (uint16_t s : {otter, heron, seal})
            std::strcpy(species_res.get_subspecies(s)->title, saved_titles[size_t(k++)].c_str());
        firm_constants.max_animal_records = saved_limit;
        player_profile.copy_from(saved_profile);
        game.scenario_level = 0;
        UiGame::TearDown();
    }

    static CareerAnimalsPage& animals() { return career_panel.animals_page; }
    static CareerAwardsPage& awards() { return career_panel.awards_page; }
    static PlaceUnitModes& placement() { return zoo_view.modes().place_unit_modes(); }

    // Stored animals named "<kind> <n>" in turn of the kinds given.
    static void store(const std::vector<uint16_t>& kinds) {
        for (size_t i = 0; i < kinds.size(); ++i) {
            AnimalRecord r;
            r.subspecies = kinds[i];
            r.model = 1;
            r.gender = i % 2 ? 'F' : 'M';
            char name[64];
            // The number is the place in the store, not a count within the kind: {seal, otter,
            // heron} gives "Seal 01", "Otter 02", "Heron 03". Two digits keep the text order equal
            // to the storing order up to 99.
            std::snprintf(name, sizeof name, "%s %02zu", species_res.get_subspecies(kinds[i])->title, i + 1);
            r.set_name(name);
            // The store answers 0 when it takes no record. The assertion ends store() only; the
            // calling test goes on.
            ASSERT_NE(player_profile.animals.add_copy(r), 0);
        }
    }
    static std::vector<std::string> shown_names() {
        std::vector<std::string> out;
        // The list holds record numbers, which are looked up in the profile for their names.
        for (uint16_t i : animals().shown) out.push_back(player_profile.animals.get(i)->display_name());
        return out;
    }
    static void draw_sheet() {
        career_panel.run_process();
        career_panel.run_draw();
    }
    // Draws a frame first, so the press meets the buttons and list as they now stand. Press and
    // release are offered to the given page alone, not to the sheet behind it. The last step
    // leaves the mouse button up, so that the next click starts afresh.
    static void click_at(Panel& page, int32_t x, int32_t y, int clicks = 1) {
        draw_sheet();
        test::press_left(x, y, clicks);
        page.run_detect(0);
        test::release_left(x, y);
        page.run_detect(0);
        test::hold_mouse(BUTTON_LEFT, x, y, false);
    }
    static void click(Panel& page, const Button& b, int clicks = 1) {
        click_at(page, (b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2, clicks);
    }

    PlayerProfile saved_profile;
    uint16_t saved_limit = 0;
    std::vector<std::string> saved_titles;
};

// The range counts the scroll positions and is at least 1: with seven rows, 8 animals need 8 - 7 +
// 1 = 2 positions, while 7 or none need 1. The bar is expected only when there is more than one
// position.
struct StoredAnimalsCase {
    const char* name;
    int count;
    int range;
    bool bar;
};

class CareerAnimalsScroll : public CareerPages, public ::testing::WithParamInterface<StoredAnimalsCase> {};

TEST_P(CareerAnimalsScroll, SevenFitEightScroll) {
    std::vector<uint16_t> kinds;
    for (int i = 0; i < GetParam().count; ++i) kinds.push_back(i % 3 == 0 ? otter : i % 3 == 1 ? heron : seal);
    store(kinds);
    animals().open();
    draw_sheet();
    EXPECT_EQ(animals().scroll_bar.range, GetParam().range);
    EXPECT_EQ(animals().scroll_bar.visible != 0, GetParam().bar);
    EXPECT_EQ(animals().buttons[CareerAnimalsPage::place_button].enabled, GetParam().count ? 1 : 0);
    EXPECT_EQ(animals().buttons[CareerAnimalsPage::next_type].enabled, GetParam().count ? 1 : 0);
    // An empty store leaves the list empty, and front() must not be called on an empty vector.
    if (GetParam().count) {
        EXPECT_EQ(animals().selected_record, animals().shown.front()) << "the first is selected";
    }
}

INSTANTIATE_TEST_SUITE_P(Store, CareerAnimalsScroll,
                         ::testing::Values(StoredAnimalsCase{"Empty", 0, 1, false},
                                           StoredAnimalsCase{"Seven", 7, 1, false},
                                           StoredAnimalsCase{"Eight", 8, 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Stepping goes round a ring of 0 (all kinds), heron, otter, seal and back to 0. Within a kind the
// animals are ordered by name, which here is the order of storing.
TEST_F(CareerPages, TypesSortByNameAndStepThroughAll) {
    store({seal, otter, heron, otter, seal, otter});
    animals().open();
    EXPECT_EQ(animals().types, (std::vector<uint16_t>{heron, otter, seal}));
    EXPECT_EQ(shown_names(),
              (std::vector<std::string>{"Heron 03", "Otter 02", "Otter 04", "Otter 06", "Seal 01", "Seal 05"}));
    animals().step_type(-1);
    EXPECT_EQ(animals().type_filter, seal) << "previous from all is the last";
    animals().step_type(1);
    EXPECT_EQ(animals().type_filter, 0) << "next from the last is all";
    animals().step_type(1);
    EXPECT_EQ(animals().type_filter, heron);
    animals().step_type(-1);
    EXPECT_EQ(animals().type_filter, 0);
    animals().type_filter = otter;
    // The filter was set directly, so a frame has to run before the list follows it.
    draw_sheet();
    EXPECT_EQ(shown_names(), (std::vector<std::string>{"Otter 02", "Otter 04", "Otter 06"}));
}

TEST_F(CareerPages, ChoosingAKindClearsTheSelectionAndTheFirstIsSelectedAgain) {
    store({seal, otter, heron, otter});
    animals().open();
    draw_sheet();
    // Record 4 is an otter too, so it would still be in the filtered list. The selection moving to
    // record 2 shows that it was really cleared and not merely kept because it fitted.
    animals().selected_record = 4; // "Otter 04"
    const int32_t x = animals().x1, y = animals().y1;
    click_at(animals(), x + 100, y + 55);
    ASSERT_EQ(animals().drop_open, 1);
    // The entries: every kind (all is the filter and is left out): Heron, Otter, Seal.
    EXPECT_EQ(animals().drop_entries(), (std::vector<uint16_t>{heron, otter, seal}));
    // The entries begin at 71 and are 14 high, so 71 + 14 + 5 falls inside the second one, Otter.
    click_at(animals(), x + 100, y + 71 + 14 + 5);
    EXPECT_EQ(animals().drop_open, 0);
    EXPECT_EQ(animals().type_filter, otter);
    // No record is selected between the choice and the next frame, which then picks the first of
    // the new list.
    EXPECT_EQ(animals().selected_record, 0);
    draw_sheet();
    EXPECT_EQ(player_profile.animals.get(animals().selected_record)->display_name(), "Otter 02");
    // Entry 0 stands for all kinds and comes first once a single kind is the filter.
    EXPECT_EQ(animals().drop_entries(), (std::vector<uint16_t>{0, heron, seal}))
        << "the filter's own entry is left out";
    // A press outside the open list closes it and keeps the filter.
    click_at(animals(), x + 100, y + 55);
    click_at(animals(), x + 400, y + 280);
    EXPECT_EQ(animals().drop_open, 0);
    EXPECT_EQ(animals().type_filter, otter);
}

TEST_F(CareerPages, PlaceHandsTheRecordToThePlacementAfterEnteringTheMode) {
    store({otter, heron});
    // The page is opened without a click, so the tab is pressed by hand; otherwise the later check
    // that it was let go would prove nothing.
    career_panel.buttons[CareerPanel::animals_tab].pressed = 1;
    animals().open();
    draw_sheet();
    const uint16_t chosen = animals().selected_record;
    ASSERT_NE(chosen, 0);
    click(animals(), animals().buttons[CareerAnimalsPage::place_button]);
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_PLACE_ANIMAL);
    EXPECT_EQ(placement().animal_from_profile, 1) << "set after the mode was entered";
    EXPECT_EQ(placement().animal_model, int16_t(player_profile.animals.get(chosen)->model));
    EXPECT_FALSE(animals().is_open);
    EXPECT_EQ(career_panel.buttons[CareerPanel::animals_tab].pressed, 0);
    // The park view's side of the page reads and writes the same selection: it answers the chosen
    // record after the page has closed, and setting 0 through it clears the page's own field.
    EXPECT_EQ(career_animals_side().career_selected_animal(), chosen);
    career_animals_side().set_career_selected_animal(0);
    EXPECT_EQ(animals().selected_record, 0);
    // The placement ended: the page comes back with its tab pressed.
    zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
    // The test calls this itself once the view is back in its default mode.
    reopen_career_animals_page();
    EXPECT_TRUE(animals().is_open);
    EXPECT_EQ(career_panel.buttons[CareerPanel::animals_tab].pressed, 1);
}

TEST_F(CareerPages, DoubleClickOnARowPlacesIt) {
    store({otter, heron, seal});
    animals().open();
    draw_sheet();
    // Sorted by name the rows are Heron 02, Otter 01, Seal 03. The frame selected record 2, while
    // the second row holds record 1, so the double click has to change the selection before it
    // places.
    const Button& second = animals().buttons[CareerAnimalsPage::first_row + 1];
    // Taken before the click, while the row still shows its record.
    const uint16_t record = uint16_t(second.user_value);
    click(animals(), second, 2);
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_PLACE_ANIMAL);
    EXPECT_EQ(career_animals_side().career_selected_animal(), record);
}

// Replaces the award tables with three classes and ten awards whose title order differs from their
// numbers, and gives the profile one of each award. The originals are kept by value, because
// reset() clears the way for the new entries.
class CareerAwards : public CareerPages {
protected:
    void SetUp() override {
        CareerPages::SetUp();
        if (HasFatalFailure()) return;
        // Classes and awards are numbered from 1, so the saved entry at index 0 belongs to number
        // 1.
        for (int c = 1; c <= award_res.classes.count(); ++c) saved_classes.push_back(*award_res.get_class(c));
        for (int a = 1; a <= award_res.awards.count(); ++a) saved_awards.push_back(*award_res.get_award(a));
        // Three classes and ten awards: 4, 3 and 3 of them.
        award_res.classes.reset(3);
        const char* class_names[3] = {"Visitors", "Animals", "Keepers"};
        for (int c = 1; c <= 3; ++c) std::strcpy(award_res.get_class(c)->title, class_names[c - 1]);
        award_res.awards.reset(10);
        for (int a = 1; a <= 10; ++a) {
            AwardInfo* info = award_res.get_award(a);
            // Awards 1 to 4 go to class 1, 5 to 7 to class 2 and 8 to 10 to class 3.
            info->award_class = uint16_t(a <= 4 ? 1 : a <= 7 ? 2 : 3);
            // Titles run against the numbers: award 1 is "Award J" and award 10 is 'J' - 10 + 1,
            // "Award A". A list sorted by title is therefore the reverse of one in number order.
            std::snprintf(info->title, sizeof info->title, "Award %c", char('J' - a + 1));
            PlayerProfile::Award& won = player_profile.awards.emplace_back();
            won.award = uint16_t(a);
        }
    }
    void TearDown() override {
        // Each table is brought back to its old size before the saved entries are copied in, as
        // the numbers must exist to be written to.
        award_res.classes.reset(int(saved_classes.size()));
        for (size_t c = 0; c < saved_classes.size(); ++c) *award_res.get_class(int(c) + 1) = saved_classes[c];
        award_res.awards.reset(int(saved_awards.size()));
        for (size_t a = 0; a < saved_awards.size(); ++a) *award_res.get_award(int(a) + 1) = saved_awards[a];
        CareerPages::TearDown();
    }
    std::vector<std::string> titles() {
        std::vector<std::string> out;
        for (uint16_t id : awards().shown) out.push_back(award_res.get_award(id)->title);
        return out;
    }
    std::vector<AwardClass> saved_classes;
    std::vector<AwardInfo> saved_awards;
};

TEST_F(CareerAwards, EveryAwardCanBeReached) {
    awards().open();
    draw_sheet();
    ASSERT_EQ(awards().shown.size(), 10u);
    EXPECT_EQ(titles().front(), "Award A");
    EXPECT_EQ(awards().scroll_bar.range, 3) << "ten awards, eight rows: three positions";
    awards().scroll_bar.set_position(3);
    draw_sheet();
    // At position 3 the eight rows show places 3 to 10, so the row at offset 7 shows place 10. Its
    // user value is that place in the list, not the award's number, which is 1 for "Award J".
    const Button& last = awards().buttons[CareerAwardsPage::first_row + 7];
    EXPECT_EQ(last.user_value, 10);
    click(awards(), last);
    EXPECT_EQ(awards().selected_slot, 10);
    // One award fewer leaves 9 - 8 + 1 = 2 positions; opening the page again works the range out
    // anew.
    player_profile.awards.pop_back();
    awards().open();
    EXPECT_EQ(awards().scroll_bar.range, 2) << "nine awards reach the last through a second position";
}

TEST_F(CareerAwards, FilterChangeSelectsTheFirstAward) {
    awards().open();
    draw_sheet();
    EXPECT_EQ(awards().classes, (std::vector<uint16_t>{2, 3, 1})) << "sorted by class name";
    // Place 5 does not exist in the three awards of the class chosen below, so the selection
    // cannot simply be carried over.
    awards().selected_slot = 5;
    const int32_t x = awards().x1, y = awards().y1;
    click_at(awards(), x + 300, y + 55);
    ASSERT_EQ(awards().drop_open, 1);
    EXPECT_EQ(awards().drop_entries(), (std::vector<uint16_t>{2, 3, 1}));
    // The second entry: Keepers.
    click_at(awards(), x + 300, y + 70 + 14 + 5);
    EXPECT_EQ(awards().class_filter, 3);
    draw_sheet();
    // Class 3 holds awards 8, 9 and 10, titled C, B and A, so by title they come out as 10, 9, 8.
    EXPECT_EQ(titles(), (std::vector<std::string>{"Award A", "Award B", "Award C"}));
    EXPECT_EQ(awards().selected_slot, 1);
    EXPECT_EQ(awards().drop_entries(), (std::vector<uint16_t>{0, 2, 1}));
    // A press outside the open list closes it and leaves the filter.
    click_at(awards(), x + 300, y + 55);
    click_at(awards(), x + 60, y + 280);
    EXPECT_EQ(awards().drop_open, 0);
    EXPECT_EQ(awards().class_filter, 3);
}

TEST_F(CareerAwards, AwardsTabClosesTheCashPageAndLetsItsTabGo) {
    career_panel.run_draw();
    // A reference, so the check at the end reads the tab's state after both clicks. The clicks are
    // offered to the sheet alone, which closes the open page itself.
    const Button& cash = career_panel.buttons[CareerPanel::cash_tab];
    click(career_panel, cash);
    ASSERT_TRUE(career_panel.cash_page.is_open);
    click(career_panel, career_panel.buttons[CareerPanel::awards_tab]);
    EXPECT_FALSE(career_panel.cash_page.is_open);
    EXPECT_EQ(cash.pressed, 0);
    EXPECT_TRUE(awards().is_open);
}

} // namespace
