// The park view's default mode: which panel a double click opens for each thing it hits, under the
// front-end screens, Alt and the tutorials' gates; the visitor's camera; and the calls of animals.
#include "data/living/species_res.h"
#include "data/media/advice_res.h"
#include "tests/view/help_areas.h"
#include "tests/view/modes/default_mode_fixture.h"
#include "view/modes/default_mode.h"
#include "view/modes/view_modes.h"
#include "world/rides/train_track_point.h"
#include "world/thought_bubble.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The numbers count from 1 in the order of the rows in build_catalogue, so fence is 4 because
// FENCE is the fourth row. A row added in the middle needs its name at the same place here, or
// place() puts down another item.
enum Info : int16_t { shop = 1, plain_stall, kiosk, fence, station, track_point, fence_post, fence_door, sign };

void build_catalogue() {
    const uint8_t shown = item_interface_show | item_player_delete;
    // The flags and classes pick the branch under test. STALL may be deleted but lacks
    // item_interface_show, which is why a double click on it opens nothing. FENCE has that flag
    // and still opens nothing, so the flag alone does not decide. SIGN carries no flags at all,
    // yet the sign case in tutorial 3 expects its details.
    test::build_item_catalogue({{"SHOP", item_class_shop, 1, 1, 1, shown},
                                {"STALL", item_class_shop, 2, 1, 1, item_player_delete},
                                {"KIOSK", 12, 3, 1, 1, item_interface_show},
                                {"FENCE", item_class_fence, item_type_fence, 1, 1, shown},
                                {"STATION", 21, item_type_train_station, 1, 1, item_interface_show},
                                {"POINT", 21, item_type_train_track_point, 1, 1, 0},
                                {"POST", item_class_fence, item_type_fence_post, 1, 1, item_player_delete},
                                {"DOOR", item_class_fence, item_type_fence_door, 1, 1, item_player_adjust},
                                {"SIGN", 1, item_type_exhibit_marker, 1, 1, 0}});
}

class DefaultModeTest : public test::DefaultModeFixture {
protected:
    void SetUp() override {
        DefaultModeFixture::SetUp();
        build_catalogue();
    }
};

enum class Target { shop, plain_stall, kiosk, fence, station, track_point, sign, animal, staff, visitor };

// Cases are filled in field order, so one that needs a later field must spell out the earlier
// ones. A case that stops early keeps the empty expected text, which asserts that no panel call is
// made.
struct DoubleClickCase {
    const char* name;
    Target target;
    int tutorial = 0, step = 0;
    uint16_t modifiers = 0;
    ViewPanel already_open = view_panel_count; // none
    // The panel calls, "{id}" standing for the id of the thing hit ("{station}" for the station).
    const char* expected = "";
};

class DoubleClick : public DefaultModeTest, public ::testing::WithParamInterface<DoubleClickCase> {};

// Places or creates the target, sets the tutorial, open panel and modifiers, runs one frame with a
// double click on it, and compares the logged panel calls as one text.
TEST_P(DoubleClick, OpensThePanelOfWhatItHits) {
    const DoubleClickCase& c = GetParam();
    // The station stands in the park in every case, because the token loop below needs its id even
    // when another thing is hit.
    Item& the_station = place(station, 10, 10);
    PickResult hit;
    std::string id;
    // Both helpers keep the id as text along with the hit, since ids are given out while the test
    // runs and cannot be written into the case table.
    const auto on_item = [&](Item& item) {
        hit = item_hit(item);
        id = std::to_string(item.id);
    };
    const auto on_unit = [&](UnitClass cls) {
        test::FixtureUnit& u = unit(cls, 3, 4);
        hit = unit_hit(u);
        id = std::to_string(u.id);
    };
    switch (c.target) {
    case Target::shop: on_item(place(shop, 2, 2)); break;
    case Target::plain_stall: on_item(place(plain_stall, 2, 2)); break;
    case Target::kiosk: on_item(place(kiosk, 2, 2)); break;
    case Target::fence: on_item(place(fence, 2, 2)); break;
    case Target::station: on_item(the_station); break;
    case Target::track_point: {
        Item& point = place(track_point, 12, 12);
        ASSERT_NE(point.as_train_track_point(), nullptr);
        // The link from point to station is set by hand. The expected call carries the station's
        // id and not the point's, so this field is what the double click has to follow.
        point.as_train_track_point()->station = the_station.id;
        on_item(point);
        break;
    }
    case Target::sign: on_item(place(sign, 2, 2)); break;
    case Target::animal: on_unit(species_class(3)); break;
    case Target::staff: on_unit(UnitClass::zoo_keeper); break;
    case Target::visitor: on_unit(UnitClass::visitor); break;
    }
    panels.tutorial = c.tutorial;
    panels.tutorial_step = c.step;
    // The panel goes straight into the set of open ones and not through a panel call, so the
    // compared text holds just what the frame itself did.
    if (c.already_open != view_panel_count) panels.opened.insert(c.already_open);
    hold(c.modifiers);
    double_click();
    run(hit);

    std::string expected = c.expected;
    // Each token is replaced until none is left: with id 7, "open item_detail {id}" becomes "open
    // item_detail 7". Searching again from the start ends because the values are plain digits and
    // never contain a token.
    for (const auto& [token, value] :
         {std::pair<std::string, std::string>{"{id}", id}, {"{station}", std::to_string(the_station.id)}})
        for (size_t at = expected.find(token); at != std::string::npos; at = expected.find(token))
            expected.replace(at, token.size(), value);
    EXPECT_EQ(panels.joined(), expected);
}

// The cases come in pairs that differ in one condition. The kiosk opens the report, or
// report_management once the report panel is already open. In tutorial 5 at step 12 the station
// opens while the shop does not. The names become part of the test names, so they must stay unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, DoubleClick,
    ::testing::Values(DoubleClickCase{"shop", Target::shop, 0, 0, 0, view_panel_count, "open item_detail {id}"},
                      DoubleClickCase{"item_without_a_details_page", Target::plain_stall},
                      DoubleClickCase{"fence_piece", Target::fence},
                      DoubleClickCase{"information_kiosk", Target::kiosk, 0, 0, 0, view_panel_count, "open report 0"},
                      DoubleClickCase{"information_kiosk_with_the_centre_open", Target::kiosk, 0, 0, 0, report_panel,
                                      "open report_management 0"},
                      DoubleClickCase{"track_point_opens_its_station", Target::track_point, 0, 0, 0, view_panel_count,
                                      "open item_detail {station}"},
                      DoubleClickCase{"with_the_main_menu_open", Target::shop, 0, 0, 0, main_menu},
                      DoubleClickCase{"alt_held", Target::animal, 0, 0, KEYMOD_ALT},
                      DoubleClickCase{"animal", Target::animal, 0, 0, 0, view_panel_count, "unit animal {id} 1"},
                      DoubleClickCase{"staff_member", Target::staff, 0, 0, 0, view_panel_count, "unit staff {id} 1"},
                      DoubleClickCase{"visitor", Target::visitor, 0, 0, 0, view_panel_count, "unit visitor {id} 1"},
                      DoubleClickCase{"station_in_tutorial_5_step_12", Target::station, 5, 12, 0, view_panel_count,
                                      "open item_detail {id}"},
                      DoubleClickCase{"shop_in_tutorial_5_step_12", Target::shop, 5, 12},
                      DoubleClickCase{"sign_in_tutorial_3", Target::sign, 3, 1, 0, view_panel_count,
                                      "open item_detail {id}"},
                      DoubleClickCase{"shop_in_tutorial_4", Target::shop, 4, 3},
                      DoubleClickCase{"animal_in_tutorial_1", Target::animal, 1, 2},
                      DoubleClickCase{"staff_member_in_tutorial_6_step_13", Target::staff, 6, 13},
                      DoubleClickCase{"animal_of_no_row_in_tutorial_6_step_14", Target::animal, 6, 14}),
    [](const auto& info) { return std::string(info.param.name); });

// A refused double click must stop the steps that come after it in the frame, not just its own
// panel. The Delete key serves as the witness, because its effect on the shop is easy to see.
TEST_F(DefaultModeTest, ADoubleClickOnAnAnimalTheTutorialDoesNotAllowEndsTheWholeFrame) {
    // The item panel is open on a shop and Delete is pressed in the same frame: nothing is deleted.
    const uint32_t id = place(shop, 2, 2).id;
    test::FixtureUnit& animal = unit(species_class(3), 5, 5);
    // The Delete step needs both entries: the set says that the panel is open, the value says
    // which item it shows.
    panels.opened.insert(item_detail_panel);
    panels.values[item_detail_panel] = static_cast<int32_t>(id);
    panels.tutorial = 6;
    panels.tutorial_step = 14;
    double_click();
    key(211); // Delete
    run(unit_hit(animal));
    EXPECT_NE(item_array.item(id), nullptr);

    // The same frame without the double click deletes the shop.
    clear_input();
    key(211);
    // Nothing is under the mouse this time, while the tutorial step and the open panel are
    // unchanged. The shop now goes, which proves that the double click alone held the deletion
    // back in the first frame.
    run(PickResult());
    EXPECT_EQ(item_array.item(id), nullptr);
}

// The guest is created before the other visitor, so its place in the visitor list is 1. The camera
// starts out following the other one, so a follow id left standing would show up.
TEST_F(DefaultModeTest, ADoubleClickedVisitorBringsTheCameraOntoItsCellAndEndsTheFollowCameras) {
    test::FixtureUnit& guest = unit(UnitClass::visitor, 6, 9);
    test::FixtureUnit& other = unit(UnitClass::visitor, 1, 1);
    zoo_view.follow_unit_id = other.id;
    zoo_view.first_person_unit_id = 0;
    double_click();
    run(unit_hit(guest));
    EXPECT_EQ(zoo_view.follow_unit_id, 0);
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_DEFAULT);
    const Vec3 centre = zoo_view.view->current_camera.centre;
    // A cell is 32 units wide, so cell (6, 9) puts the camera centre at (192, 288).
    EXPECT_FLOAT_EQ(centre.x, 6 * 32.0f);
    EXPECT_FLOAT_EQ(centre.y, 9 * 32.0f);
    ASSERT_EQ(panels.units.size(), 1u);
    EXPECT_EQ(panels.units[0].index, 1);
}

// Two animals of one species are created and the second is opened, so an index of 2 can only come
// from its place in the list, counted from 1.
TEST_F(DefaultModeTest, TheAnimalPanelTakesTheAnimalsPlaceInTheListAndItsName) {
    unit(species_class(3), 1, 1);
    test::FixtureUnit& second = unit(species_class(3), 8, 8);
    // The "%s" is there on purpose: the name has to reach the panel unchanged and must not be used
    // as a format string on the way.
    second.shown_name = "Stripes %s";
    double_click();
    run(unit_hit(second));
    ASSERT_EQ(panels.units.size(), 1u);
    EXPECT_EQ(panels.units[0].index, 2);
    EXPECT_EQ(panels.units[0].zoo_id, zoo_view.zoo_id);
    EXPECT_EQ(panels.names[0], "Stripes %s");
}

// Counterpart of the shop case above: the same kind of item with a single click must leave the log
// empty.
TEST_F(DefaultModeTest, WithoutADoubleClickNothingOpens) {
    Item& s = place(shop, 2, 2);
    click();
    run(item_hit(s));
    EXPECT_TRUE(panels.log.empty());
}

struct BubbleCase {
    const char* name;
    int32_t owner; // the advice entry's kind
    uint8_t bubble;
    UnitClass cls;
    bool inside_item = false;
    const char* expected = ""; // "{id}" stands for the unit
    // Zero means that the advice number is not compared. The animal cases leave it at zero and
    // have their page checked instead.
    uint16_t advice_shown = 0;
};

class BubbleDoubleClick : public DefaultModeTest, public ::testing::WithParamInterface<BubbleCase> {
protected:
    // The advice table is global, so it is emptied here to keep the entries of one case out of the
    // next test.
    void TearDown() override {
        advice_res.table.reset(0);
        DefaultModeTest::TearDown();
    }
};

// A bubble leads to its panel in two steps: its advice number finds the entry, whose kind names
// the sort of owner, and its unit number finds the unit to show.
TEST_P(BubbleDoubleClick, OpensThePanelOfItsUnitOnItsAdvice) {
    const BubbleCase& c = GetParam();
    advice_res.table.reset(2);
    // Entries count from 1, so a table of two has its last at 2. get() hands out a const pointer,
    // hence the cast to fill the entry in.
    AdviceEntry& entry = *const_cast<AdviceEntry*>(advice_res.get(2));
    entry.kind = c.owner;
    entry.bubble = c.bubble;
    test::FixtureUnit& u = unit(c.cls, 4, 4);
    // The unit is marked as being inside a shop by that item's id. For an animal this alone turns
    // the expected panel call into none.
    if (c.inside_item) u.inside_item = place(shop, 9, 9).id;
    ThoughtBubble bubble;
    bubble.advice = 2;
    bubble.unit = static_cast<uint16_t>(u.id);
    double_click();
    run(actor_hit(12, bubble));
    std::string expected = c.expected;
    if (const size_t at = expected.find("{id}"); at != std::string::npos) expected.replace(at, 4, std::to_string(u.id));
    EXPECT_EQ(panels.joined(), expected);
    if (c.advice_shown) {
        ASSERT_EQ(panels.units.size(), 1u);
        EXPECT_EQ(panels.units[0].advice, c.advice_shown);
    }
    // The page is compared for animals alone, and only if a panel opened: the animal inside an
    // item leaves the list of units empty, and reading its first element would be out of range.
    if (c.owner == advice_animal && !panels.units.empty()) {
        EXPECT_EQ(panels.units[0].page, 3);
    }
}

// Types 12 and 18 use an owner and unit class that do open a panel with type 3, so the bubble type
// is the one reason that nothing opens. The last case keeps type 3 and a visitor but gives the
// entry no known kind.
INSTANTIATE_TEST_SUITE_P(
    Cases, BubbleDoubleClick,
    ::testing::Values(BubbleCase{"visitor", advice_visitor, 3, UnitClass::visitor, false, "unit visitor {id} 1", 2},
                      BubbleCase{"staff_member", advice_staff, 3, UnitClass::zoo_keeper, false, "unit staff {id} 1", 2},
                      BubbleCase{"animal", advice_animal, 3, species_class(3), false, "unit animal {id} 1"},
                      BubbleCase{"animal_inside_an_item", advice_animal, 3, species_class(3), true},
                      BubbleCase{"bubble_type_12", advice_visitor, 12, UnitClass::visitor},
                      BubbleCase{"bubble_type_18", advice_staff, 18, UnitClass::zoo_keeper},
                      BubbleCase{"owner_of_no_kind", 0, 3, UnitClass::visitor}),
    [](const auto& info) { return std::string(info.param.name); });

// The interface's icon names of the bubble types.
class IconPanels : public test::LoggingPanels {
public:
    // Two different answers are enough to show that the bubble's own type is passed on: type 3
    // must yield B_HUNGRY and type 5 B_OTHER.
    const char* thought_balloon_icon(int type) override { return type == 3 ? "B_HUNGRY" : "B_OTHER"; }
};

struct HoverCase {
    const char* name;
    UnitClass cls;
    uint8_t bubble;
    const char* key; // "-" for no help
};

class BubbleHover : public DefaultModeTest, public ::testing::WithParamInterface<HoverCase> {
protected:
    void TearDown() override {
        advice_res.table.reset(0);
        test::clear_help_areas();
        DefaultModeTest::TearDown();
    }
    // The order of these two members matters. The scope is built from icons, and as members are
    // destroyed in reverse, it ends while icons still exists.
    IconPanels icons;
    test::Installed<InfoCentreSide> icons_scope{icons};
};

// Calls the help step directly, without a frame or a pick, so the mouse position has to be set by
// hand first.
TEST_P(BubbleHover, ShowsTheHelpOfTheBubbleTypeOverAnimalsAndVisitors) {
    const HoverCase& c = GetParam();
    advice_res.table.reset(1);
    const_cast<AdviceEntry*>(advice_res.get(1))->bubble = c.bubble;
    test::FixtureUnit& u = unit(c.cls, 4, 4);
    ThoughtBubble bubble;
    bubble.advice = 1;
    bubble.unit = static_cast<uint16_t>(u.id);
    input.mouse_x = 120, input.mouse_y = 80;
    zoo_view.modes().default_mode().default_bubble_help(bubble);
    EXPECT_EQ(test::help_key_at(120, 80), c.key);
    EXPECT_EQ(test::help_key_at(121, 80), "-") << "a point-sized area";
}

// The staff member has the same type 3 as the hungry visitor and still gets no help, so the class
// of the unit counts. Type 8 gives none even over a visitor.
INSTANTIATE_TEST_SUITE_P(Cases, BubbleHover,
                         ::testing::Values(HoverCase{"visitor_hungry", UnitClass::visitor, 3, "B_HUNGRY"},
                                           HoverCase{"animal", species_class(3), 5, "B_OTHER"},
                                           HoverCase{"staff_member", UnitClass::zoo_keeper, 3, "-"},
                                           HoverCase{"type_without_help", UnitClass::visitor, 8, "-"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct GateCase {
    int tutorial, step;
    bool gate;
};

class TutorialGate : public ::testing::TestWithParam<GateCase> {};

TEST_P(TutorialGate, OpensOnlyWhereTheTutorialLetsThePlayerAct) {
    EXPECT_EQ(DefaultMode::default_gate(GetParam().tutorial, GetParam().step), GetParam().gate);
}

// The gate is a different rule from the double click's. It is open in tutorial 6 at step 13, where
// a double click on staff opens nothing, and closed in tutorial 5 at step 12, where one on the
// station opens its details. In tutorial 6 it opens for single steps: 14 is open, 15 closed, 22
// open, 23 closed and 24 open.
INSTANTIATE_TEST_SUITE_P(Cases, TutorialGate,
                         ::testing::Values(GateCase{0, 0, true}, GateCase{1, 5, true}, GateCase{4, 12, true},
                                           GateCase{2, 1, false}, GateCase{3, 1, false}, GateCase{5, 12, false},
                                           GateCase{6, 13, true}, GateCase{6, 14, true}, GateCase{6, 22, true},
                                           GateCase{6, 24, true}, GateCase{6, 15, false}, GateCase{6, 23, false}));

struct CallCase {
    const char* name;
    uint16_t subspecies;
    bool adult;
    char gender;
    uint32_t random;
    const char* call;
};

class AnimalCall : public ::testing::TestWithParam<CallCase> {
protected:
    // Subspecies 1 to 21 belong to the first species and 22 to the second, so the name in a call
    // shows which subspecies was looked up. Both tables are global and are emptied again in
    // TearDown.
    void SetUp() override {
        species_res.species.reset(2);
        std::strcpy(species_res.get_species(1)->name, "ZEBRA");
        std::strcpy(species_res.get_species(2)->name, "DOLPHIN");
        species_res.subspecies.reset(22);
        for (int i = 1; i <= 22; ++i) {
            species_res.get_subspecies(i)->index = static_cast<uint16_t>(i);
            species_res.get_subspecies(i)->species = i == 22 ? 2 : 1;
        }
    }
    void TearDown() override {
        species_res.subspecies.reset(0);
        species_res.species.reset(0);
    }
};

TEST_P(AnimalCall, IsTheSpeciesCodeWithGenderYoungAndADigit) {
    const CallCase& c = GetParam();
    // The class given here does not choose the name. It stays the same in every case, and
    // subspecies 22 still yields DOLPHIN, because the lookup goes through subspecies_index.
    test::FixtureUnit animal(species_class(3));
    animal.subspecies_index = c.subspecies;
    animal.adult = c.adult;
    animal.gender = c.gender;
    // The longest call expected here, DOLPHIN_M3, takes 11 bytes with its terminator. A longer
    // species name in these tables has to be weighed against the 16.
    char call[16];
    DefaultMode::animal_call(animal, c.random, call);
    EXPECT_STREQ(call, c.call);
}

// The digit is the random number's remainder by 3, plus 1: 4 leaves 1 and gives 2, 5 leaves 2 and
// gives 3, 3 leaves 0 and gives 1. Young animals get an S and no gender, also for subspecies 22,
// whose adults get _M or _F. Subspecies 0 gives an empty call.
INSTANTIATE_TEST_SUITE_P(Cases, AnimalCall,
                         ::testing::Values(CallCase{"adult", 3, true, 'M', 0, "ZEBRA1"},
                                           CallCase{"young", 3, false, 'F', 4, "ZEBRAS2"},
                                           CallCase{"adult_male_of_22", 22, true, 'M', 5, "DOLPHIN_M3"},
                                           CallCase{"adult_female_of_22", 22, true, 'F', 3, "DOLPHIN_F1"},
                                           CallCase{"calf_of_22", 22, false, 'M', 1, "DOLPHINS2"},
                                           CallCase{"no_species", 0, true, 'M', 0, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
