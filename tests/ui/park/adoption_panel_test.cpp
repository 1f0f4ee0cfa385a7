// The adoption panel on the demo park with six animal models of its own over three subspecies (giraffe,
// elephant and hippo renamed "Cc", "Aa" and "Bb"): the looks listed by gender and research, the selection
// kept across a gender switch, stepping and picking a look for the park view's placement, the tutorial's
// refusals, the tab it opens on, and the animal list's orders and clicks.
#include "animals/animal.h"
#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "engine/text/game_text.h"
#include "game/shell/game.h"
#include "tests/support/gx2d/panel_click.h"
#include "tests/support/ui/ui_game.h"
#include "ui/park/park_panels.h"
#include "view/modes/place_unit_modes.h"
#include "view/modes/view_modes.h"
#include "view/zoo_view.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using Look = std::pair<int, int>; // record, texture variant
// Subspecies numbers, used both to fetch the records that SetUp renames and as the subspecies of
// the six models. By number the order is elephant, giraffe, hippo; by the titles "Aa", "Bb", "Cc"
// it is elephant, hippo, giraffe, so the expected lists tell the two orders apart.
constexpr uint16_t giraffe = 14, elephant = 12, hippo = 16;

// Swaps the model table for six known records and gives the tests short ways to read and set the
// global panel's selection. SetUp leaves the candidate list unbuilt: a test calls build_candidates
// or open first, and looks, row_of and select then work on that list.
class AdoptionGame : public test::UiGame {
protected:
    void SetUp() override {
        UiGame::SetUp();
        // A fatal failure in the base SetUp ends only that function; without this return the code
        // below would go on with a game that was not set up.
        if (HasFatalFailure()) return;
        const SpeciesModelInfo* demo = model_species_res.get(1);
        ASSERT_NE(demo, nullptr);
        // The model number and name are copied out now because demo points to a record of the
        // table that is reset to six new records below.
        const int16_t demo_model = demo->model;
        const std::string demo_name = demo->model_name;
        const std::pair<uint16_t, const char*> kinds[] = {{giraffe, "Cc"}, {elephant, "Aa"}, {hippo, "Bb"}};
        for (const auto& [k, title] : kinds) {
            SubspeciesInfo* s = species_res.get_subspecies(k);
            ASSERT_NE(s, nullptr);
            std::strcpy(s->title, title);
            s->research_speed = 0; // no research needed
        }
        struct Row {
            uint16_t subspecies;
            char gender, variant;
            // Textures beyond the plain one: a record with 2 skins gives the looks 0, 1 and 2.
            int skins;
        };
        // Records count from 1, so record r is rows[r - 1]. Between them the rows cover a
        // lower-case gender letter (record 3), a "B" variant (record 4), a subspecies without a
        // female (hippo, record 5) and an elephant male placed last that has to sort first (record
        // 6).
        const Row rows[6] = {{giraffe, 'M', 'A', 0},  {giraffe, 'F', 'A', 2}, {elephant, 'f', 'A', 1},
                             {elephant, 'M', 'B', 0}, {hippo, 'M', 'A', 1},   {elephant, 'M', 'A', 0}};
        model_species_res.records.reset(6);
        for (int r = 1; r <= 6; ++r) {
            SpeciesModelInfo& m = *model_species_res.get(r);
            m.index = uint16_t(r);
            m.subspecies = int16_t(rows[r - 1].subspecies);
            m.gender = rows[r - 1].gender;
            m.variant = rows[r - 1].variant;
            // All six records share the demo's model and name, so only subspecies, gender, variant
            // letter and skins tell them apart.
            m.model = demo_model;
            std::snprintf(m.model_name, sizeof m.model_name, "%s", demo_name.c_str());
            for (int k = 0; k < rows[r - 1].skins; ++k) m.skins.push_back("skin" + std::to_string(k));
        }
        panel().list.gender_filter = 0;
    }
    void TearDown() override {
        // A test that picked an animal ends in the placement mode, so the view goes back to its
        // default before the panel closes.
        zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
        if (adopt_animal_panel.is_open) adopt_animal_panel.close();
        // The panel, the scenario level and the tutorial are globals shared by the tests; what a
        // test changes in them is put back here.
        adopt_animal_panel.list.flags = 0;
        adopt_animal_panel.list.gender_filter = 0;
        adopt_animal_panel.list.selected_row = 0;
        adopt_animal_panel.list.sort_order = AdoptListPage::by_name;
        game.scenario_level = 0;
        set_tutorial(0, 0);
        UiGame::TearDown();
    }

    static AdoptAnimalPanel& panel() { return adopt_animal_panel; }
    static std::vector<Look> looks() {
        std::vector<Look> out;
        // Reads the looks back from the buttons themselves, in list order, so a comparison checks
        // the contents and the sorting at once.
        for (const Button& b : panel().list.candidates)
            out.push_back({AdoptListPage::row_model(b), AdoptListPage::row_variant(b)});
        return out;
    }
    static Look selected() { return {panel().selected_model, panel().selected_variant}; }
    // Gives the row counted from 1, and 0 when the look is not listed; callers subtract 1 to index
    // candidates, so the look has to be in the list.
    static int row_of(Look look) {
        const std::vector<Look> all = looks();
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i] == look) return int(i) + 1;
        return 0;
    }
    static PlaceUnitModes& placement() { return zoo_view.modes().place_unit_modes(); }
    // Selects the look as a click on its row does, without entering the placement.
    static void select(Look look) {
        AdoptListPage& list = panel().list;
        // Releases each row first, so that the chosen one is the only row pressed.
        for (Button& b : list.candidates) b.pressed = 0;
        list.selected_row = row_of(look);
        // Row 0 would turn into a huge index two lines down. The assertion leaves only this
        // helper; the calling test carries on with a recorded failure.
        ASSERT_NE(list.selected_row, 0);
        list.candidates[size_t(list.selected_row - 1)].pressed = 1;
        panel().selected_model = uint16_t(look.first);
        panel().selected_variant = uint16_t(look.second);
    }
};

// filter is the list's gender_filter, 0 for males and 1 for females. looks is the whole expected
// list in order, and its first entry is also the expected selection.
struct CandidateCase {
    const char* name;
    uint8_t filter;
    uint16_t unresearched; // a subspecies that waits for research; 0 none
    std::vector<Look> looks;
};

class AdoptionCandidates : public AdoptionGame, public ::testing::WithParamInterface<CandidateCase> {};

// Males are every letter but "F" and "f"; the young ("B") never show; each texture is a look of its own;
// the looks are sorted by their subspecies' names ("Aa" elephant, "Bb" hippo, "Cc" giraffe); row 1 is chosen.
TEST_P(AdoptionCandidates, ListTheLooksOfTheGenderThatNeedNoResearch) {
    const CandidateCase& c = GetParam();
    // A research speed above 0 makes the subspecies wait for research; SetUp put it to 0 for all
    // three, so one change here hides exactly one kind.
    if (c.unresearched) species_res.get_subspecies(c.unresearched)->research_speed = 1.0f;
    panel().list.gender_filter = c.filter;
    panel().list.build_candidates();
    EXPECT_EQ(looks(), c.looks);
    EXPECT_EQ(panel().list.selected_row, 1);
    EXPECT_EQ(selected(), c.looks.front());
    EXPECT_EQ(panel().list.candidates.front().pressed, 1);
    // The label is an underscore and the model name. The records share that name, so record 1
    // serves whichever look came first.
    EXPECT_EQ(std::string(panel().list.candidates.front().label),
              "_" + std::string(model_species_res.get(1)->model_name));
}

// For the males, records 1, 4, 5 and 6 qualify by gender; 4 drops out as a "B", and the rest sort
// to elephant 6, hippo 5 with textures 0 and 1, then giraffe 1. The females are elephant 3 with
// two textures and giraffe 2 with three. Making the hippo wait for research removes both looks of
// record 5.
INSTANTIATE_TEST_SUITE_P(Cases, AdoptionCandidates,
                         ::testing::Values(CandidateCase{"Males", 0, 0, {{6, 0}, {5, 0}, {5, 1}, {1, 0}}},
                                           CandidateCase{"Females", 1, 0, {{3, 0}, {3, 1}, {2, 0}, {2, 1}, {2, 2}}},
                                           CandidateCase{"MalesHippoUnresearched", 0, hippo, {{6, 0}, {1, 0}}},
                                           CandidateCase{
                                               "FemalesElephantUnresearched", 1, elephant, {{2, 0}, {2, 1}, {2, 2}}}),
                         [](const auto& info) { return std::string(info.param.name); });

// from is the gender filter before the switch; the test always switches to the other one. chosen
// has to be in the list of the first gender, after in that of the second.
struct SwitchCase {
    const char* name;
    uint8_t from;
    Look chosen;
    Look after;
};

class AdoptionGenderSwitch : public AdoptionGame, public ::testing::WithParamInterface<SwitchCase> {};

// The same subspecies and variant letter, with the same texture when there is one; else row 1. The park
// view gets the new look.
TEST_P(AdoptionGenderSwitch, KeepsTheLookWhereTheOtherGenderHasIt) {
    const SwitchCase& c = GetParam();
    panel().list.gender_filter = c.from;
    panel().list.build_candidates();
    select(c.chosen);
    // The argument is true for females: starting from filter 0 it asks for them, and the filter
    // ends at 1.
    panel().switch_gender(c.from == 0);
    EXPECT_EQ(panel().list.gender_filter, c.from == 0 ? 1 : 0);
    EXPECT_EQ(selected(), c.after);
    EXPECT_EQ(placement().animal_model, c.after.first);
    EXPECT_EQ(placement().animal_variant, c.after.second);
}

// Giraffe female (2, 2) goes to record 1, which has no skins, so the texture falls back to 0. The
// hippo has no female record, so (5, 1) ends on row 1 of the female list, which is (3, 0).
INSTANTIATE_TEST_SUITE_P(Cases, AdoptionGenderSwitch,
                         ::testing::Values(SwitchCase{"GiraffeToFemale", 0, {1, 0}, {2, 0}},
                                           SwitchCase{"ElephantToFemaleSameTexture", 0, {6, 0}, {3, 0}},
                                           SwitchCase{"GiraffeTextureTwoToMaleFallsBackToItsLook", 1, {2, 2}, {1, 0}},
                                           SwitchCase{"HippoHasNoFemaleRowOne", 0, {5, 1}, {3, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdoptionGame, StepsAreClampedToTheListAndOffInATutorial) {
    panel().list.build_candidates(); // (6,0) (5,0) (5,1) (1,0)
    // Row 1 is selected after the build, so a step back stays on (6, 0). Two steps forward reach
    // (5, 1), where only the texture tells it from the row before; of the next two, the first
    // reaches row 4 and the second stays there.
    panel().step_candidate(-1);
    EXPECT_EQ(selected(), Look(6, 0));
    panel().step_candidate(1);
    panel().step_candidate(1);
    EXPECT_EQ(selected(), Look(5, 1));
    EXPECT_EQ(placement().animal_variant, 1);
    panel().step_candidate(1);
    panel().step_candidate(1);
    EXPECT_EQ(selected(), Look(1, 0));
    EXPECT_EQ(panel().list.selected_row, 4);
    // Row 4 has a row before it, so a step back that does nothing shows the tutorial's refusal and
    // not the clamp.
    set_tutorial(3, 1);
    panel().step_candidate(-1);
    EXPECT_EQ(selected(), Look(1, 0));
}

TEST_F(AdoptionGame, APickHandsTheLookToThePlacementAndAStepEntersItAgain) {
    panel().open(false);
    ASSERT_EQ(panel().list.tab, 0);
    const int row = row_of({5, 1});
    // Clicks through the panel's own handling, unlike select, so the switch to the placement mode
    // is tested too.
    test::click_button(panel(), panel().list.candidates[size_t(row - 1)]);
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_PLACE_ANIMAL);
    EXPECT_EQ(placement().animal_model, 5);
    EXPECT_EQ(placement().animal_variant, 1);
    EXPECT_EQ(selected(), Look(5, 1));
    EXPECT_TRUE(panel().is_open); // the panel stays while the animal is placed
    // "]" from the park view while placing: the next look, the mode entered again.
    adoption_side().step_selection(1);
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_PLACE_ANIMAL);
    EXPECT_EQ(placement().animal_model, 1);
    EXPECT_EQ(placement().animal_variant, 0);
}

TEST_F(AdoptionGame, TheSecondTutorialsThirdStepTakesTheGiraffeOnly) {
    panel().open(false);
    // Set after the panel is open, so the step governs the clicks and not the opening.
    set_tutorial(2, 3);
    const Look before = selected();
    // The elephant is not this step's animal.
    test::click_button(panel(), panel().list.candidates[size_t(row_of({6, 0}) - 1)]);
    // The count of questions adds up over the test: this refusal makes it 1, the later one 2.
    EXPECT_EQ(question.asked, 1);
    EXPECT_EQ(question.text, t_animal.get(104));
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_DEFAULT);
    EXPECT_EQ(selected(), before);
    // The giraffe while the park has no male of its class: taken.
    int giraffe_males = 0;
    // The males are counted by the unit class of the species, not by subspecies, so any male of
    // the same class counts.
    const UnitClass cls = species_class(species_res.get_subspecies(giraffe)->species);
    for (int k = 1; k <= AdoptListPage::zoo_animal_count(); ++k)
        if (const UAnimal* a = AdoptListPage::animal_at(k); a && a->unit_class() == cls && a->get_gender() == 'M')
            ++giraffe_males;
    // Guards the premise: if the demo park had such a male already, the gate below would refuse
    // for the other reason.
    ASSERT_EQ(giraffe_males, 0);
    // The gate is called directly and not by a click, so the selection and the view's mode stay as
    // they are for the next check. 1 means the animal is taken, 0 that it is refused.
    EXPECT_EQ(panel().list.tutorial_gate(giraffe), 1);
    // With a male of its class in the park (the giraffe's class taken from a park animal): enough.
    const UAnimal* male = nullptr;
    for (int k = 1; k <= AdoptListPage::zoo_animal_count() && !male; ++k)
        if (const UAnimal* a = AdoptListPage::animal_at(k); a && a->get_gender() == 'M') male = a;
    ASSERT_NE(male, nullptr);
    // The giraffe's record gets the species of a male already in the park. Its class then matches
    // that animal, and the gate finds its male without one being added.
    species_res.get_subspecies(giraffe)->species = species_res.get_subspecies(male->block.subspecies)->species;
    test::click_button(panel(), panel().list.candidates[size_t(row_of({1, 0}) - 1)]);
    EXPECT_EQ(question.asked, 2);
    // The refusal names the animal by its subspecies title, the "Cc" given in SetUp.
    EXPECT_EQ(question.text, t_animal.get(105, "Cc"));
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_DEFAULT);
    // Other steps take nothing.
    set_tutorial(2, 4);
    EXPECT_EQ(panel().list.tutorial_gate(giraffe), 0);
}

// list_only is what open is called with, and tab is where it should land: 0 the adoption tab, 1
// the animal list. The scenario level can lead to the list even when list_only is false.
struct OpenCase {
    const char* name;
    uint16_t scenario;
    bool list_only;
    uint8_t tab;
};

class AdoptionOpening : public AdoptionGame, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(AdoptionOpening, OpensOnItsTabWithTheAdoptionFacePressed) {
    const OpenCase& c = GetParam();
    game.scenario_level = c.scenario;
    // Starts on the opposite tab, so the check passes only if open sets the tab itself.
    panel().list.tab = 1 - c.tab;
    panel().open(c.list_only);
    EXPECT_TRUE(panel().is_open);
    EXPECT_TRUE(panel().list.is_open);
    EXPECT_EQ(panel().list.tab, c.tab);
    EXPECT_EQ(panel().shown_value(), c.tab);
    EXPECT_EQ(panel().side.buttons[SideButtons::adoption_face].pressed, 1);
    EXPECT_EQ(panel().side.buttons[SideButtons::exhibit_face].pressed, 0);
    panel().close();
    EXPECT_FALSE(panel().list.is_open);
}

// Scenarios 1 and 21 open on the animal list without being asked to, while scenario 2 opens on the
// adoption tab like the free game.
INSTANTIATE_TEST_SUITE_P(Cases, AdoptionOpening,
                         ::testing::Values(OpenCase{"FreeGame", 0, false, 0}, OpenCase{"ListAsked", 0, true, 1},
                                           OpenCase{"ScenarioOne", 1, false, 1},
                                           OpenCase{"ScenarioTwentyOne", 21, false, 1},
                                           OpenCase{"ScenarioTwo", 2, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct OrderCase {
    AdoptListPage::SortOrder current;
    std::vector<int> listed;
};

class SortDropDown : public ::testing::TestWithParam<OrderCase> {};

// The drop-down lists the three other orders; its second entry while order 1 is current is order 2.
TEST_P(SortDropDown, OffersTheOtherThreeOrders) {
    // A page of its own is enough here: the offered orders follow from sort_order alone, with no
    // game or panel set up.
    AdoptListPage page;
    page.sort_order = GetParam().current;
    AdoptListPage::SortOrder listed[3];
    page.listed_orders(listed);
    EXPECT_EQ(std::vector<int>(listed, listed + 3), GetParam().listed);
}

// The orders are numbered name 0, subspecies 1, gender 2 and list 3. What is offered stays in
// rising order with the current one left out, so an entry's position equals its number only before
// the gap: with gender current, the third entry is 3.
INSTANTIATE_TEST_SUITE_P(Cases, SortDropDown,
                         ::testing::Values(OrderCase{AdoptListPage::by_name, {1, 2, 3}},
                                           OrderCase{AdoptListPage::by_subspecies, {0, 2, 3}},
                                           OrderCase{AdoptListPage::by_gender, {0, 1, 3}},
                                           OrderCase{AdoptListPage::by_list, {0, 1, 2}}));

// Each order's key, then the name; the list's order is the zoo's for order 3.
TEST_F(AdoptionGame, TheAnimalListSortsFourWaysWithTheNameLast) {
    AdoptListPage& list = panel().list;
    const int n = AdoptListPage::zoo_animal_count();
    ASSERT_GE(n, 3);
    for (AdoptListPage::SortOrder order :
         {AdoptListPage::by_name, AdoptListPage::by_subspecies, AdoptListPage::by_gender, AdoptListPage::by_list}) {
        list.sort_order = order;
        list.build_animal_list();
        ASSERT_EQ(int(list.animal_rows.size()), n) << order;
        // Comparing neighbours is enough, since a list whose adjacent rows are all in order is in
        // order throughout. user_value is the animal's number in the zoo, counted from 1, as
        // animal_at takes it.
        for (size_t i = 1; i < list.animal_rows.size(); ++i) {
            const UAnimal* a = AdoptListPage::animal_at(list.animal_rows[i - 1].user_value);
            const UAnimal* b = AdoptListPage::animal_at(list.animal_rows[i].user_value);
            bool tie = false, before = false;
            switch (order) {
            case AdoptListPage::by_subspecies:
                tie = a->block.subspecies == b->block.subspecies, before = a->block.subspecies < b->block.subspecies;
                break;
            case AdoptListPage::by_gender:
                // Males come first. A female directly ahead of a male is neither a tie nor in
                // order, so the check below fails on it.
                tie = a->get_gender() == b->get_gender(), before = a->get_gender() == 'M';
                break;
            case AdoptListPage::by_list:
                // Two rows with the same number fail here as well, because the comparison is
                // strict and tie stays false; an animal listed twice in a row is caught.
                before = list.animal_rows[i - 1].user_value < list.animal_rows[i].user_value;
                break;
            // The name is the whole key, so each pair counts as a tie and goes to the name
            // comparison.
            case AdoptListPage::by_name: tie = true; break;
            }
            // Equal names pass, so the order of two animals with the same name is left open.
            if (tie) EXPECT_LE(a->get_display_name(), b->get_display_name()) << order << " row " << i;
            else EXPECT_TRUE(before) << order << " row " << i;
        }
    }
    // The first row is selected and named in the field.
    EXPECT_EQ(list.animal_rows.front().pressed, 1);
    // This looks at the list as the last pass of the loop left it, sorted by the zoo's order.
    EXPECT_EQ(list.selected_animal_index, list.animal_rows.front().user_value);
    EXPECT_EQ(std::string(panel().name_field.text()),
              AdoptListPage::animal_at(list.selected_animal_index)->get_display_name());
}

TEST_F(AdoptionGame, AClickSelectsAnAnimalAndADoubleClickHandsItToTheAnimalPanel) {
    panel().open(true);
    AdoptListPage& list = panel().list;
    ASSERT_GE(list.animal_rows.size(), 2u);
    // Draws once before the row's rectangle is read, so that the click aims at where the row
    // stands on screen.
    panel().run_draw();
    const Button& second = list.animal_rows[1];
    // The number and the midpoint are copied before any click, so the later steps do not depend on
    // the reference into animal_rows.
    const int k = second.user_value;
    const int32_t x = (second.x1 + second.x2) / 2, y = (second.y1 + second.y2) / 2;
    test::click_panel_at(panel(), x, y);
    EXPECT_EQ(list.selected_animal_index, k);
    EXPECT_EQ(list.animal_rows[1].pressed, 1);
    EXPECT_EQ(list.animal_rows[0].pressed, 0);
    EXPECT_TRUE(list.is_open);
    panel().run_draw();
    // The 2 makes the press a double click. Press and release each get their own run_detect, so
    // the panel sees them as separate events.
    test::press_left(x, y, 2);
    panel().run_detect(0);
    test::release_left(x, y);
    panel().run_detect(0);
    // The hand-over shows in the list closing; after the single click above it was still open.
    EXPECT_FALSE(list.is_open);
}

TEST_F(AdoptionGame, ANameAnotherAnimalBearsIsRefused) {
    panel().open(true);
    AdoptListPage& list = panel().list;
    ASSERT_GE(list.animal_rows.size(), 2u);
    UAnimal* first = AdoptListPage::animal_at(list.animal_rows[0].user_value);
    UAnimal* second = AdoptListPage::animal_at(list.animal_rows[1].user_value);
    first->set_name("Stripes");
    // commit_name works on the animal with this id. It is set directly in place of a click, and it
    // is the unit's id, not its number in the zoo's list.
    list.selected_animal_id = int16_t(second->id);
    panel().name_field.set_text("Stripes");
    // Refused because the first animal already bears the name: a question is asked and the second
    // animal keeps its old name.
    EXPECT_FALSE(panel().commit_name());
    EXPECT_EQ(question.text, t_animal.get(30));
    EXPECT_NE(second->get_display_name(), "Stripes");
    // Its own name again, and a free one with a control character dropped, are taken.
    panel().name_field.set_text(second->get_display_name().c_str());
    // The animal's own name is no clash, because the search for a bearer leaves out the animal
    // being named.
    EXPECT_TRUE(panel().commit_name());
    // The hex escape ends at the "t", which is no hex digit, so the text is "Dot", the control
    // character 1 and "ty"; without the control character it reads "Dotty".
    panel().name_field.set_text("Dot\x01ty");
    EXPECT_TRUE(panel().commit_name());
    EXPECT_EQ(second->get_display_name(), "Dotty");
    // The id passed in is the animal to leave out: "Dotty" is free for its bearer and taken for
    // the other one.
    EXPECT_TRUE(AdoptAnimalPanel::animal_name_free("Dotty", second->id));
    EXPECT_FALSE(AdoptAnimalPanel::animal_name_free("Dotty", first->id));
}

} // namespace
