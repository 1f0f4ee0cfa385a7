// The animal panel on the demo park: stepping through the animals (wrapping, skipping those inside an
// item, carrying the camera along, one round at most), a removed animal through the park's news, names
// unique over every park and the profile, the buttons the scenarios disable, the show button's reasons,
// and keeping, selling and releasing with their money, counters, cancel and undo.
#include "animals/animal.h"
#include "data/living/species_res.h"
#include "engine/text/game_text.h"
#include "game/career/player_profile.h"
#include "game/economy/firm.h"
#include "game/shell/game.h"
#include "tests/support/ui/ui_game.h"
#include "ui/park/park_panels.h"
#include "units/zoo_units.h"
#include "view/modes/view_modes.h"
#include "view/zoo_view.h"
#include "world/items/item.h"
#include "world/park/edit/zoo_undo.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class AnimalPanelGame : public test::UiGame {
protected:
    void SetUp() override {
        UiGame::SetUp();
        if (HasFatalFailure()) return;
        load_game_texts(); // the sell and release questions
        zoo_view.zoo_id = zoo->zoo_id;
        ASSERT_EQ(zoo_view.current_zoo(), zoo);
        for (int16_t k = 1; k <= zoo->list(list_animals).count; ++k)
            if (zoo->animal(k)) animals.push_back(k);
        ASSERT_GE(animals.size(), 3u) << "the demo park's animals";
        for (int16_t k : animals) zoo->animal(k)->inside_item = 0;
        player_profile.animals.clear();
    }
    void TearDown() override {
        if (panel().is_open) panel().close();
        panel().page = 0;
        panel().selected_animal = panel().selected_index = 0;
        for (Button& b : panel().buttons) b.pressed = 0;
        game.scenario_level = 0;
        game.game_kind = 0;
        player_profile.animals.clear();
        free_game_texts();
        UiGame::TearDown();
    }
    static AnimalPanel& panel() { return animal_panel; }
    // Shows the k-th entry of the park's animal list.
    void show(int16_t k) {
        UAnimal* a = zoo->animal(k);
        ASSERT_NE(a, nullptr);
        panel().show_animal(int16_t(a->id), k, -1, a->get_display_name().c_str());
    }
    int16_t n() const { return int16_t(zoo->list(list_animals).count); }
    // An item of the park the test puts animals inside.
    Item* some_item() const {
        for (int32_t k = 1; k <= zoo->item_count(1); ++k)
            if (Item* i = zoo->item(k, 1)) return i;
        for (int32_t k = 1; k <= zoo->item_count(0); ++k)
            if (Item* i = zoo->item(k, 0)) return i;
        return nullptr;
    }
    std::vector<int16_t> animals; // positions in the park's animal list that are animals
};

// Previous from the first animal wraps to the last and next from the last to the first; an animal inside
// an item is stepped over both ways.
TEST_F(AnimalPanelGame, StepsWrapBothWaysAndSkipAnimalsInsideAnItem) {
    const int16_t first = animals.front(), last = animals.back();
    show(first);
    panel().select_next(-1);
    EXPECT_EQ(panel().selected_index, last);
    EXPECT_EQ(panel().selected_animal, zoo->animal(last)->id);
    EXPECT_EQ(std::string(panel().name_field.text()), zoo->animal(last)->get_display_name());
    panel().select_next(+1);
    EXPECT_EQ(panel().selected_index, first);

    Item* item = some_item();
    ASSERT_NE(item, nullptr);
    const int16_t second = animals[1];
    zoo->animal(second)->inside_item = item->id;
    panel().select_next(+1);
    EXPECT_EQ(panel().selected_index, animals.size() > 2 ? animals[2] : first);
    panel().select_next(-1);
    EXPECT_EQ(panel().selected_index, first);
    // Inside an item that is gone counts as outside.
    zoo->animal(second)->inside_item = 0x7FFFFF;
    panel().select_next(+1);
    EXPECT_EQ(panel().selected_index, second);
}

// With every animal inside an item the step goes once round the list and keeps the selection.
TEST_F(AnimalPanelGame, AStepEndsAfterOneRoundWhenNoAnimalQualifies) {
    show(animals.front());
    Item* item = some_item();
    ASSERT_NE(item, nullptr);
    for (int16_t k : animals) zoo->animal(k)->inside_item = item->id;
    for (int step : {+1, -1}) {
        panel().select_next(step);
        EXPECT_EQ(panel().selected_index, animals.front()) << step;
    }
    // ensure_selection keeps a valid selection as it is.
    panel().ensure_selection();
    EXPECT_EQ(panel().selected_index, animals.front());
}

// The first-person view and the follow camera move on to the new animal; with both up the camera is let go.
TEST_F(AnimalPanelGame, TheCameraModesFollowTheSelection) {
    struct Case {
        bool first_person, follow;
    };
    for (const Case c : {Case{true, false}, Case{false, true}, Case{false, false}}) {
        show(animals.front());
        zoo_view.follow_unit(panel().selected_animal, 800.0f, 0.376f);
        panel().buttons[AnimalPanel::first_person_button].pressed = c.first_person;
        panel().buttons[AnimalPanel::follow_button].pressed = c.follow;
        panel().select_next(+1);
        const Unit* shown = panel().shown_animal();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(zoo_view.first_person_unit() == shown, c.first_person);
        EXPECT_EQ(zoo_view.followed_unit() == shown, c.follow);
        if (!c.first_person && !c.follow) {
            EXPECT_EQ(zoo_view.followed_unit(), nullptr);
        }
        zoo_view.set_first_person(0);
        zoo_view.follow_unit(0, 800.0f, 0.376f);
        panel().close();
    }
}

// Without animals nothing is selected and the steps do nothing.
TEST_F(AnimalPanelGame, AParkWithoutAnimalsSelectsNothing) {
    show(animals.front());
    for (int16_t k = n(); k >= 1; --k)
        if (UAnimal* a = zoo->animal(k)) zoo_remove_unit(*zoo, *a, false, false);
    ASSERT_EQ(n(), 0);
    panel().select_next(+1);
    panel().ensure_selection();
    EXPECT_EQ(panel().selected_animal, 0);
    EXPECT_EQ(panel().selected_index, 0);
    EXPECT_TRUE(panel().roster.empty() || (panel().refresh_animal_list(), panel().roster.empty()));
}

// The park's news reaches the open panel: the shown animal leaving turns it to the adoption page; another
// leaving changes nothing; the shown one going inside an item turns it too.
TEST_F(AnimalPanelGame, TheShownAnimalLeavingTheParkTurnsToTheAdoptionPage) {
    show(animals.front());
    UAnimal* other = zoo->animal(animals.back());
    zoo_remove_unit(*zoo, *other, false, false);
    EXPECT_EQ(panel().page, AnimalPanel::animal_page);
    zoo_remove_unit(*zoo, *panel().shown_animal(), false, false);
    EXPECT_EQ(panel().page, AnimalPanel::no_animal_page);
    // Its roster no longer holds the two.
    EXPECT_EQ(panel().roster.size(), size_t(animals.size() - 2));

    show(animals[1]);
    Item* item = some_item();
    ASSERT_NE(item, nullptr);
    panel().shown_animal()->enter_item(*item);
    EXPECT_EQ(panel().page, AnimalPanel::no_animal_page);
    // The next draw hands over to the adoption panel.
    panel().run_draw();
    EXPECT_FALSE(panel().is_open);
    EXPECT_TRUE(adopt_animal_panel.is_open);
    adopt_animal_panel.close();
}

// Names are unique without regard to case over every park and the profile; an animal keeps its own name in
// another case.
TEST_F(AnimalPanelGame, ANameIsRefusedWhenAnotherAnimalOrAStoredOneBearsIt) {
    UAnimal* a = zoo->animal(animals[0]);
    UAnimal* b = zoo->animal(animals[1]);
    a->set_name("Stripes");
    b->set_name("Dotty");
    ASSERT_GT(player_profile.animals.add_from_unit(int16_t(b->id)), 0);
    player_profile.animals.get(1)->set_name("Kept One");
    EXPECT_TRUE(AnimalPanel::is_name_taken("sTRIPES"));
    EXPECT_TRUE(AnimalPanel::is_name_taken("kept one"));
    EXPECT_FALSE(AnimalPanel::is_name_taken("Stripe"));

    show(animals[0]);
    struct Case {
        const char* typed;
        bool accepted;
        const char* kept;
    } cases[] = {{"STRIPES", true, "STRIPES"},
                 {"dotty", false, "STRIPES"},
                 {"KEPT ONE", false, "STRIPES"},
                 {"Zig\x01zag", true, "Zigzag"}};
    for (const Case& c : cases) {
        question.asked = 0;
        panel().name_field.set_text(c.typed);
        EXPECT_EQ(panel().commit_name(), c.accepted) << c.typed;
        EXPECT_EQ(question.asked, c.accepted ? 0 : 1) << c.typed;
        EXPECT_EQ(a->get_display_name(), c.kept) << c.typed;
    }
}

struct RuleCase {
    const char* name;
    uint16_t scenario;
    std::vector<std::pair<AnimalPanel::ButtonId, const char*>> disabled;
};

using B = AnimalPanel;
const RuleCase rule_cases[] = {
    {"scenario_1",
     1,
     {{B::consultant_button, "Anim2S1D"},
      {B::map_button, "Anim3S1D"},
      {B::show_button, "Anim4S1D"},
      {B::keep_button, "Anim5S1D"},
      {B::sell_button, "ReAnimD"},
      {B::release_button, "RelAnimD"},
      {B::first_person_button, "AniFirVD"},
      {B::follow_button, "AniThiVD"}}},
    {"scenario_2", 2, {{B::show_button, "Anim4S1D"}, {B::keep_button, "Anim5S1D"}}},
    {"scenario_4", 4, {{B::show_button, "Anim4S1D"}, {B::keep_button, "Anim5S1D"}}},
    {"scenario_5", 5, {{B::keep_button, "Anim5S1D"}}},
    {"scenario_7", 7, {}},
    {"free_game", 0, {}},
};

// Each scenario disables its buttons with their hover keys; the rest stay as they were; the open scenario
// panel disables the show button in every case.
TEST_F(AnimalPanelGame, EachScenarioDisablesItsButtons) {
    for (const RuleCase& c : rule_cases) {
        for (Button& b : panel().buttons) b.enabled = 1, b.disabled_help_key[0] = '\0';
        panel().apply_scenario_rules(c.scenario, false);
        for (int id = 0; id < AnimalPanel::button_count; ++id) {
            const char* key = nullptr;
            for (const auto& [button, k] : c.disabled)
                if (button == id) key = k;
            const Button& b = panel().buttons[id];
            EXPECT_EQ(b.enabled, key ? 0 : 1) << c.name << " " << id;
            if (key) {
                EXPECT_STREQ(b.disabled_help_key, key) << c.name << " " << id;
            }
        }
        if (c.scenario == 0 || c.scenario > 5) {
            EXPECT_STREQ(panel().buttons[AnimalPanel::first_person_button].disabled_help_key, "AniFirsD") << c.name;
            EXPECT_STREQ(panel().buttons[AnimalPanel::follow_button].disabled_help_key, "AniThirD") << c.name;
        }
        panel().apply_scenario_rules(c.scenario, true);
        EXPECT_EQ(panel().buttons[AnimalPanel::show_button].enabled, 0) << c.name;
    }
}

// The show button's reasons, in their order.
TEST_F(AnimalPanelGame, TheShowButtonGivesItsReason) {
    EXPECT_EQ(panel().can_send_to_show(), 0);
    show(animals.front());
    UAnimal* a = panel().shown_animal();
    a->block.is_adult = 1;
    a->block.training_potential = 50.0f;
    a->block.health = 1;
    const bool has_show = zoo->count_items_of_kind(0, AnimalTheaterPicker::show_item_type, 0, 1) > 0;
    EXPECT_EQ(panel().can_send_to_show(), has_show ? 1 : -3);
    a->block.health = 3;
    EXPECT_EQ(panel().can_send_to_show(), -2);
    a->block.training_potential = 0.0f;
    EXPECT_EQ(panel().can_send_to_show(), -1);
    a->block.is_adult = 0;
    EXPECT_EQ(panel().can_send_to_show(), -5);
}

// Selling: asked with the subspecies' and the animal's names; OK takes the animal out with the sale, one
// more sold of its subspecies, and the panel turns to the adoption page; cancel changes nothing.
TEST_F(AnimalPanelGame, SellingAndReleasingCountTheAnimalAndCancelChangesNothing) {
    for (bool release : {false, true}) {
        show(animals[release ? 1 : 0]);
        UAnimal* a = panel().shown_animal();
        const int16_t id = int16_t(a->id);
        const int subspecies = a->block.subspecies;
        const Zoo::AnimalDepartures& counts = release ? zoo->released : zoo->sold;
        const int32_t before = counts.of(subspecies), total = counts.total;
        question.asked = 0;
        panel().press_sell(release);
        ASSERT_EQ(question.asked, 1);
        ASSERT_NE(question.answer, nullptr);
        EXPECT_NE(question.text.find(a->get_display_name()), std::string::npos) << question.text;
        question.answer(3);
        EXPECT_EQ(panel().shown_animal(), a);
        EXPECT_EQ(counts.of(subspecies), before);
        question.answer(1);
        EXPECT_EQ(panel().shown_animal(), nullptr) << id;
        EXPECT_EQ(counts.of(subspecies), before + 1);
        EXPECT_EQ(counts.total, total + 1);
        EXPECT_EQ(panel().page, AnimalPanel::no_animal_page);
        // The answer of a question whose animal has gone does nothing.
        question.answer(1);
        EXPECT_EQ(counts.total, total + 1);
        panel().close();
    }
}

// Keeping (a career scenario after the sixth): the record joins the profile, asset account 1 drops by
// the price and the cash stays; the undo puts the animal back and takes the record out again.
TEST_F(AnimalPanelGame, KeepingStoresTheAnimalAndCanBeUndone) {
    game.game_kind = 1;
    game.scenario_level = 7;
    show(animals.front());
    UAnimal* a = panel().shown_animal();
    const SubspeciesInfo* kind = species_res.get_subspecies(a->block.subspecies);
    ASSERT_NE(kind, nullptr);
    Firm* firm = firm_array.get(zoo->firm_id);
    ASSERT_NE(firm, nullptr);
    const float assets = firm->accounts[1], cash = firm->accounts[0];
    const int animals_before = n();
    panel().press_keep();
    ASSERT_NE(question.answer, nullptr);
    question.answer(3);
    EXPECT_EQ(player_profile.animals.count(), 0);
    question.answer(1);
    EXPECT_EQ(player_profile.animals.count(), 1);
    EXPECT_EQ(n(), animals_before - 1);
    EXPECT_FLOAT_EQ(firm->accounts[1], assets - kind->price);
    EXPECT_FLOAT_EQ(firm->accounts[0], cash);
    EXPECT_EQ(panel().page, AnimalPanel::no_animal_page);
    ASSERT_NE(zoo_view.modes().undo, nullptr);
    EXPECT_EQ(zoo_view.modes().undo->tag, 16);
    zoo_view.modes().undo_step();
    EXPECT_EQ(player_profile.animals.count(), 0);
    EXPECT_EQ(n(), animals_before);
    EXPECT_FLOAT_EQ(firm->accounts[1], assets);
}

} // namespace
