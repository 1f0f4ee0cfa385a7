// The facility detail panel, the touring ride settings and the ride construction column over a small park
// with the interface installed: the figure rows and sounds by facility, renaming in place, the sub-panel
// toggles and the security overlay, a removed facility closing the panel; the ride settings' enabled states,
// fee steps, repeats and bounds, the train picture and the undo record dropped on opening; the construction
// column's states, the modes it hands over to and the two remove-all actions.
#include "data/park/item_codes.h"
#include "engine/app_globals.h"
#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "engine/text/game_text.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_set.h"
#include "gx2d/text_field.h"
#include "platform/d3d/null_adapter.h"
#include "render3d/overlay_2d.h"
#include "render3d/states/device_object.h"
#include "render3d/textures/texture_manager.h"
#include "tests/support/gx2d/scripted_input.h"
#include "tests/support/gx2d/sprite_fixtures.h"
#include "tests/support/platform/test_env.h"
#include "tests/world/zoo_map_fixture.h"
#include "ui/park/park_panels.h"
#include "ui/ui_install.h"
#include "units/unit_constants.h"
#include "view/modes/lake_modes.h"
#include "view/modes/move_mode.h"
#include "view/modes/remove_mode.h"
#include "view/modes/track_mode.h"
#include "view/modes/view_modes.h"
#include "view/view_park_side.h"
#include "view/zoo_view.h"
#include "world/items/item.h"
#include "world/park/edit/item_edit_undo.h"
#include "world/park/edit/item_parts_undo.h"
#include "world/rides/boat.h"
#include "world/rides/boat_fleet.h"
#include "world/rides/boat_lake.h"
#include "world/rides/train_station.h"
#include "world/rides/train_system.h"
#include "world/rides/train_track_point.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace test;

// The catalogue's records.
enum Record : int16_t { stand = 1, gift_shop, station_rec, pillar, theater, lake_rec, pier, security, school, bench };

using Id = ItemDetailPanel::ButtonId;
using Role = TouringFacilityPanel::Role;

// As the sprite names are the only difference between the lines, the tests can check picture names
// but not how a picture looks.
std::string rows(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += n + " | T | 0 | 0 | 27 | 27 | 0 | 28 | 28\n";
    return out;
}

// Appends the four button states of a stem: "tr_" adds "tr_ou", "tr_do", "tr_ov" and "tr_di".
void add_states(std::vector<std::string>& out, const char* stem) {
    for (const char* s : {"ou", "do", "ov", "di"}) out.push_back(std::string(stem) + s);
}

// The tests place real facilities in the zoo, open the global panels on them and drive these with
// scripted mouse and key input. What a click did is then read from the facility, from the panel's
// buttons or from the park view's modes, so all of these have to be put back after each test.
class FacilityDetail : public test::ZooMap {
protected:
    void SetUp() override {
        // Comes before the base class sets up the zoo, as place() later adds items by their number
        // in this catalogue.
        build_catalogue();
        test::ZooMap::SetUp();
        d3d::reset_null_device_knobs();
        // The backend in use is kept so that TearDown can give it back; the null one must be
        // chosen before the device is initialised.
        old_backend = d3d::current_backend();
        d3d::set_backend(d3d::Backend::null);
        use_display_preset(1);
        device_object.init();
        texture_manager.init();
        overlay_2d.init();
        write_sprites();
        // These limits are what the touring cases are measured against: trains of 2 to 5 cars, and
        // fees from 1.0 to 3.0 in steps of 0.5.
        train_constants.min_train = 2;
        train_constants.max_train = 5;
        train_constants.min_admission = 1.0f;
        train_constants.max_admission = 3.0f;
        train_constants.admission_step = 0.5f;
        train_constants.default_train = 3;
        train_constants.default_admission = 2.0f;
        // Lenient curve checks: the loop's shape is not what these tests look at.
        train_constants.max_valid_rise = 1000.0f;
        train_constants.max_valid_stretch = 10000.0f;
        train_constants.min_valid_turn = 1.0f;
        train_constants.max_valid_turn = 100000.0f;
        train_constants.curve_tangent = 0.4f;
        train_constants.station_offset[0] = 56.0f;
        train_constants.station_offset[1] = 32.0f;
        boat_settings.min_admission = 0.0f;
        boat_settings.max_admission = 4.0f;
        boat_settings.admission_step = 1.0f;
        boat_settings.max_boats = 3.0f;
        boat_settings.def_admission = 1.0f;
        // The length limit for names, which the renaming test reaches by typing sixteen letters.
        unit_maxdname = 12;
        install_ui();
        zoo_view.zoo_id = zoo.zoo_id;
        zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
        // The panels that the detail panel opens are made ready before it, and all of them after
        // their sprites are loaded and the interface installed.
        for (Panel* p : sub_panels()) ASSERT_EQ(p->init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
        ASSERT_EQ(item_detail_panel.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
        ASSERT_EQ(touring_facility_panel.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
        hold_mouse(BUTTON_LEFT, 0, 0, false);
        // A clock that starts well above zero; the test of the held button counts its times from
        // this value.
        app_real_time_ms = 10000;
    }
    // Takes things down roughly in the reverse order of SetUp: panels, view state, interface,
    // sprites, device, and the zoo last.
    void TearDown() override {
        if (item_detail_panel.is_open) item_detail_panel.close();
        item_detail_panel.item_id = 0;
        touring_facility_panel.facility_id = 0;
        item_detail_panel.deinit();
        touring_facility_panel.deinit();
        for (Panel* p : sub_panels()) p->deinit();
        zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
        // An undo record left by a test refers to a facility of this zoo, so it is dropped before
        // the zoo is torn down.
        zoo_view.modes().set_undo(nullptr, 0);
        zoo_view.view_flags = zoo_view.view_flags2 = 0;
        zoo_view.zoo_id = 0;
        uninstall_ui();
        action_cost_display.entries.clear();
        idetail_sprites.free();
        touring_sprites.free();
        overlay_2d.deinit();
        texture_manager.deinit();
        device_object.deinit();
        d3d::set_backend(old_backend);
        d3d::reset_null_device_knobs();
        // The constants are globals, so freshly built values replace the ones this fixture set and
        // later tests do not inherit them.
        train_constants = TrainConstants();
        boat_settings = BoatSettings();
        app_real_time_ms = 0;
        input.key_value = 0;
        test::ZooMap::TearDown();
    }
    // SetUp and TearDown both loop over this one list, so a panel added here is both initialised
    // and released.
    static std::vector<Panel*> sub_panels() {
        return {&goods_panel, &edu_center_panel, &animal_show_panel, &rename_panel};
    }

    // The entries must stay in the order of the Record enum, which counts from 1: STAND is 1,
    // PILLAR is 4 and BENCH is 10. An entry inserted in one place alone would shift each later
    // facility to the wrong type.
    void build_catalogue() {
        test::build_item_catalogue({{"STAND", item_class_shop, 95, 2, 2, 0, 0, 1500.0f},
                                    {"GIFTS", item_class_shop, 65, 2, 2, 0, 0, 900.0f},
                                    {"STATION", 21, item_type_train_station, 3, 4, 0, 0, 5000.0f},
                                    {"PILLAR", 21, item_type_train_track_point, 1, 1, 0, 0, 150.0f},
                                    {"THEATER", 21, item_type_animal_theater, 4, 4, 0, 0, 3000.0f},
                                    {"LAKE", 60, item_type_boat_lake, 8, 8, 0, 0, 400.0f},
                                    {"PIER", 61, item_type_pier, 3, 1, 0, 0, 50.0f},
                                    {"GUARDS", 21, 112, 2, 2, 0, 0, 700.0f},
                                    {"SCHOOL", 21, item_type_education_center, 3, 3, 0, 0, 2000.0f},
                                    {"BENCH", 21, 3, 1, 1, 0, 0, 100.0f}});
        for (int k = 1; k <= 10; ++k) {
            ItemInfo& i = info(k);
            // Resistances of 100 mean that no damage row is shown, so a case gets one only by
            // lowering a value itself.
            i.air_resistance = i.water_resistance = i.physical_resistance = 100;
            i.flags = item_player_delete | item_interface_show;
        }
    }
    // The two tables mix single pictures, listed by their full names, with button stems that
    // add_states() expands into four names each.
    void write_sprites() {
        std::vector<std::string> detail = {"idetail1", "idetail2", "idetail3", "barbg15", "28l_ou", "28c_ou", "28r_ou",
                                           "pillb",    "pillb_g",  "secuU",    "secuD",   "secuO",  "secuDi"};
        for (const char* stem : {"ic_bg_", "dc_bg_", "dl_bg_", "ic_rv_", "dc_rv_", "dl_rv_", "btqs_", "r_inc_",
                                 "r_dec_", "r_dwn_", "r_mve_", "r_del_", "tr_", "anisw_", "gtls2_", "ed_", "bk_"})
            add_states(detail, stem);
        std::vector<std::string> touring = {"idetail2", "idetal4L", "idetal4C", "idetal4R", "28l",    "28c",
                                            "28r",      "28l_ou",   "28c_ou",   "28r_ou",   "c1",     "c2",
                                            "c3",       "boat04",   "boat05",   "boat06",   "red_sm", "blue_sm",
                                            "gren_sm",  "red_lg",   "blue_lg",  "gren_lg"};
        for (const char* stem : {"s_cls_", "s_opn_", "dec28_", "inc28_", "trL_", "trR_", "tr01_", "tr02_", "tr03_",
                                 "bt01_", "bt02_", "bt03_", "zmin_", "zmot_", "Close_"})
            add_states(touring, stem);
        test::write_sprite_tables(dir, {{"IDETAIL", rows(detail)}, {"TOURING", rows(touring)}});
        test::load_sprite_sets({{&idetail_sprites, "IDETAIL"}, {&touring_sprites, "TOURING"}});
    }

    Item& place(Record record, int x, int z) {
        Item* it = zoo.add_item(record, 0, x, z, false, false);
        EXPECT_NE(it, nullptr);
        return *it;
    }
    // Takes 0 to 3 points, as there are three spots. With 0 it returns a bare station.
    TrainStation& station_with_points(int points) {
        TrainStation& s = *place(station_rec, 20, 20).as_train_station();
        // Each point is inserted after the previous one and the first after the station, so the
        // track's order is that of the spots.
        const Item* after = &s;
        const std::pair<int, int> spots[] = {{20, 28}, {14, 30}, {12, 22}};
        for (int k = 0; k < points; ++k) {
            TrainTrackPoint& p = *place(pillar, spots[k].first, spots[k].second).as_train_track_point();
            s.insert_point(p, after);
            after = &p;
        }
        // Called once all points are in, so that the track is worked out for the whole loop.
        s.build_track();
        return s;
    }
    // A lake at (16 + dx, 16) whose route runs round its west side to the end tile.
    BoatLake& lake_with_route(int dx = 0) {
        // The first run starts and ends on the same tile and must return 1; the second leads from
        // (8, 8) to (16, 24) and must return 4. With dx = 16 the x values become 32 and 24, and
        // the z values stay.
        BoatLake& lake = *place(lake_rec, 16 + dx, 16).as_boat_lake();
        EXPECT_EQ(lake.add_route_run({16 + dx, 8, 16 + dx, 8}, false), 1);
        EXPECT_EQ(lake.add_route_run({8 + dx, 8, 16 + dx, 24}, false), 4);
        return lake;
    }

    // Docks at the first free places beside the route's tiles.
    void add_docks(BoatLake& lake, int count) {
        // Two route tiles can share a neighbouring place, so the places taken are remembered and
        // not used twice.
        std::set<std::pair<int, int>> used;
        // Route tiles are numbered from 1. The count falls with each dock and is tested in all
        // three loops, so the search stops at the last dock wanted and does nothing for a count of
        // 0.
        for (int32_t k = 1; k <= lake.route_tile_count(false) && count > 0; ++k) {
            const BoatRouteTile* t = lake.route_tile(uint32_t(k));
            for (int x = 0; t && x < zoo.width && count > 0; ++x)
                for (int z = 0; z < zoo.depth && count > 0; ++z) {
                    if (!BoatLake::is_dock_place(*t, x, z) || used.count({x, z})) continue;
                    used.insert({x, z});
                    lake.add_dock(place(pier, x, z));
                    --count;
                }
        }
        // Anything above 0 means the route had too few places, and the test would go on with fewer
        // docks than its case states.
        ASSERT_EQ(count, 0);
    }

    // Processing comes before drawing because it brings the buttons up to date with the facility.
    void show(const Item& item) {
        item_detail_panel.open(item.id);
        item_detail_panel.run_process();
        item_detail_panel.run_draw();
    }
    // A left click on a button: the frame drawn, pressed and released over it, each offered to the panel.
    static void click(Panel& panel, const Button& b, int32_t button = BUTTON_LEFT) {
        // The middle is taken before the panel is processed and drawn, so the button must already
        // have been laid out by an earlier draw or opening.
        const int32_t x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
        panel.run_process();
        panel.run_draw();
        press_mouse(button, x, y);
        panel.run_detect(0);
        panel.run_draw();
        release_mouse(button, x, y);
        panel.run_detect(0);
        hold_mouse(button, x, y, false);
    }
    // A key typed in a frame of its own, offered to the detail panel.
    static void type_key(uint16_t value) {
        // The key is set both as a typed value and as a key code, and both are cleared after one
        // run_detect, so that a letter is not taken again by the next call.
        press_key(value);
        input.key_code = value;
        item_detail_panel.run_detect(0);
        hold_key(0);
        input.key_code = 0;
    }
    static Button& detail(Id id) { return item_detail_panel.buttons[id]; }
    static Button& ride(Role role) { return touring_facility_panel.column()[role]; }
    // Collects the positions of the enabled buttons in the column, so a whole state can be
    // compared with one set and an unexpected button shows up as well as a missing one.
    static std::set<int> enabled_roles(int count) {
        std::set<int> out;
        for (int r = 0; r < count; ++r)
            if (touring_facility_panel.column()[r].enabled) out.insert(r);
        return out;
    }
    // Looks up the help area at the button's middle, which exists only once the panel has been
    // drawn; without an area the key is empty.
    static std::string hover_key_at(const Button& b) {
        const HelpText::Area* a = help_text.area_at((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2);
        return a ? a->key : "";
    }

    test::TempGameDir dir;
    d3d::Backend old_backend{};
    // Declared before the scope that installs it: members are destroyed in reverse order, so the
    // installation ends while the object still exists.
    ViewParkSide park_side;
    test::Installed<ParkViewSide> park_side_scope{park_side};
};

// ---- Figure rows and sounds ----

struct RowCase {
    const char* name;
    Record record;
    uint8_t decoration;
    // Written to the air resistance alone. The other two stay at 100, so this value is the lowest
    // of the three.
    uint8_t lowest_resistance;
    float visitor_price;
    std::vector<int> label_rows; // rows of the labels, damage last (by its fixed place)
};

class DetailRows : public FacilityDetail, public ::testing::WithParamInterface<RowCase> {};

TEST_P(DetailRows, RowsSitWhereTheirFiguresAsk) {
    const RowCase& c = GetParam();
    info(c.record).decoration = c.decoration;
    info(c.record).air_resistance = c.lowest_resistance;
    info(c.record).use_fee = c.visitor_price;
    Item& item = c.record == lake_rec ? static_cast<Item&>(lake_with_route()) : place(c.record, 4, 4);
    show(item);
    // A lake's figures stand one row height, 18 pixels, further up, so the shift is taken out
    // before rows are counted.
    const int32_t shift = c.record == lake_rec ? -18 : 0;
    std::vector<int> got;
    // Turns a label's y into a row number: the first row is 134 below the panel's top and each
    // further one 18 lower. A label at y1 + 170 gives (170 - 134) / 18 = 2; on a lake, y1 + 134
    // gives (134 + 18 - 134) / 18 = 1.
    for (const ItemDetailPanel::FigureRow& r : item_detail_panel.figure_rows())
        got.push_back((r.y - item_detail_panel.y1 - shift - 134) / 18);
    EXPECT_EQ(got, c.label_rows);
    // The description must end 12 pixels above the first row, 134 - 122, and moves up with the
    // rows on a lake.
    EXPECT_EQ(item_detail_panel.description_bottom(), item_detail_panel.y1 + shift + 122);
}

// Rows keep fixed places and do not close up: a price without decoration still stands in row 1,
// and wear alone in row 2. The resistance cases mark the boundary, with 99 giving a row and 100
// none.
INSTANTIATE_TEST_SUITE_P(Facilities, DetailRows,
                         ::testing::Values(RowCase{"NoFigures", bench, 0, 100, 0.0f, {}},
                                           RowCase{"DecorationRow", bench, 40, 100, 0.0f, {0}},
                                           RowCase{"PriceAfterNoDecoration", stand, 0, 100, 2.5f, {1}},
                                           RowCase{"ResistanceOf99ShowsWear", bench, 0, 99, 0.0f, {2}},
                                           RowCase{"AllThree", stand, 10, 50, 1.0f, {0, 1, 2}},
                                           // The lake's rows (its route length first) stand 18 pixels higher.
                                           RowCase{"LakeRowsHigher", lake_rec, 0, 100, 0.0f, {1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FacilityDetail, TypeSoundsNameTheirTypesAndOthersAreSilent) {
    const std::pair<int, const char*> cases[] = {{58, "I_VENDMA"}, {59, "I_VENDMA"}, {90, "I_TOURTR"},
                                                 {93, "I_TOURBO"}, {98, "I_DRINST"}, {292, "I_CHILDP"},
                                                 {3, ""},          {91, ""},         {0, ""}};
    // A silent type must return an empty string and not null, since EXPECT_STREQ tells the two
    // apart.
    for (const auto& [type, name] : cases) EXPECT_STREQ(ItemDetailPanel::type_sound_name(type), name) << type;
}

// ---- Renaming ----

TEST_F(FacilityDetail, NameFollowsEveryKeyAndEnterKeepsIt) {
    Item& bench_item = place(bench, 4, 4);
    show(bench_item);
    click(item_detail_panel, detail(ItemDetailPanel::rename_toggle));
    ASSERT_EQ(focused_field, &item_detail_panel.name_field);
    // The space after \x01 also ends the hex escape, so exactly one control character is typed
    // between "Oak" and " seat".
    for (char ch : std::string("Oak\x01 seat")) type_key(uint16_t(ch));
    // Control characters never reach the name.
    EXPECT_STREQ(bench_item.display_name(), "Oak seat");
    // 13 is the Enter key. It takes the focus from the field at once, while the toggle comes up
    // only with the run_process below.
    type_key(13);
    EXPECT_EQ(focused_field, nullptr);
    item_detail_panel.run_process();
    EXPECT_EQ(detail(ItemDetailPanel::rename_toggle).pressed, 0);
    EXPECT_STREQ(bench_item.display_name(), "Oak seat");
}

TEST_F(FacilityDetail, NameKeepsToItsLimitAndClosingEndsTheEditing) {
    Item& bench_item = place(bench, 4, 4);
    show(bench_item);
    click(item_detail_panel, detail(ItemDetailPanel::rename_toggle));
    for (char ch : std::string("ABCDEFGHIJKLMNOP")) type_key(uint16_t(ch));
    // Sixteen letters are typed and the first twelve fit; the rest must be refused without ending
    // the edit.
    EXPECT_EQ(std::string(bench_item.display_name()).size(), 12u);
    item_detail_panel.close();
    EXPECT_EQ(focused_field, nullptr);
    EXPECT_FALSE(item_detail_panel.is_open);
}

// ---- Sub-panels and the overlay ----

TEST_F(FacilityDetail, GoodsToggleOpensThenClosesAndTheHintNamesTheOpenWindow) {
    // A one-line text table with number 95, the hint expected while the goods window is open, so
    // that the status text can be compared with known words.
    dir.write("RESOURCE/T_INTER.TXR", "Park texts\r\n1\r\n# id|section|number|text\r\n95|TXT|0|Close its window\r\n");
    ASSERT_EQ(t_inter.load("RESOURCE\\T_INTER.TXR"), 1);
    show(place(stand, 4, 4));
    ASSERT_TRUE(detail(ItemDetailPanel::goods_toggle).visible);
    click(item_detail_panel, detail(ItemDetailPanel::goods_toggle));
    EXPECT_TRUE(goods_panel.is_open);
    // The toggle's pressed state is compared after processing and the hint after drawing, so both
    // calls are needed before the checks.
    item_detail_panel.run_process();
    EXPECT_EQ(detail(ItemDetailPanel::goods_toggle).pressed, 1);
    item_detail_panel.run_draw();
    EXPECT_STREQ(zoo_view.modes().status_text, "Close its window");
    click(item_detail_panel, detail(ItemDetailPanel::goods_toggle));
    EXPECT_FALSE(goods_panel.is_open);
    // The text table is a global that TearDown does not touch, so the test releases it itself.
    t_inter.free();
}

TEST_F(FacilityDetail, SecurityOverlayShowsAndClosingThePanelEndsIt) {
    show(place(security, 4, 4));
    ASSERT_TRUE(detail(ItemDetailPanel::security_toggle).visible);
    click(item_detail_panel, detail(ItemDetailPanel::security_toggle));
    EXPECT_EQ(zoo_view.view_flags & 0x02, 0x02);
    // The mask 0x3E covers bits 1 to 5, and halving moves them down by one: stored bits of 0x0A
    // give 10 / 2 = 5.
    EXPECT_EQ((zoo_view.view_flags2 & 0x3E) / 2, 5);
    item_detail_panel.close();
    EXPECT_EQ(zoo_view.view_flags & 0x02, 0);
    // Closing must clear the whole number as well as the flag, or the view would keep a part of
    // the overlay's state.
    EXPECT_EQ(zoo_view.view_flags2 & 0x3E, 0);
}

TEST_F(FacilityDetail, EducationToggleActsOnlyOnAnEducationCentre) {
    show(place(school, 4, 4));
    click(item_detail_panel, detail(ItemDetailPanel::education_toggle));
    EXPECT_TRUE(edu_center_panel.is_open);
    // The centre's panel was opened from the detail panel, so closing the detail panel has to take
    // it along.
    item_detail_panel.close();
    EXPECT_FALSE(edu_center_panel.is_open);
}

TEST_F(FacilityDetail, RemovedFacilityClosesItsPanelAndTheTouringPanel) {
    TrainStation& s = station_with_points(3);
    show(s);
    click(item_detail_panel, detail(ItemDetailPanel::train_detail));
    ASSERT_TRUE(touring_facility_panel.is_open);
    // Goes through the zoo's own removal and not the notice alone, so the path from the zoo to
    // both panels is covered.
    zoo.remove_item(&s, false, false, false);
    EXPECT_FALSE(item_detail_panel.is_open);
    EXPECT_FALSE(touring_facility_panel.is_open);
    // The ids must be zeroed too; otherwise the panels would go on naming an item that has left
    // the zoo.
    EXPECT_EQ(item_detail_panel.item_id, 0u);
    EXPECT_EQ(touring_facility_panel.facility_id, 0u);
}

// ---- Touring settings ----

struct TouringCase {
    const char* name;
    bool running, open, inside;
    int cars;
    float fee;
    // Positions in the panel's column, that is, Role values, of the buttons that must be enabled;
    // all others must be off.
    std::set<int> enabled;
};

class TouringStates : public FacilityDetail, public ::testing::WithParamInterface<TouringCase> {};

TEST_P(TouringStates, ButtonsFollowTheRide) {
    const TouringCase& c = GetParam();
    TrainStation& s = station_with_points(3);
    // The ride's state is written directly and not reached by clicks, so each case can combine
    // running, open and occupied freely. This happens before the panel opens and draws.
    s.vehicle_count = uint8_t(c.cars);
    s.admission = c.fee;
    // A bare train system is enough for the station to count as running.
    if (c.running) s.train.reset(new TrainSystem);
    if (c.open) s.station_flags |= TrainStation::flag_open;
    if (c.inside) s.inside_count = 1;
    touring_facility_panel.open(s);
    touring_facility_panel.run_draw();
    EXPECT_EQ(enabled_roles(TouringFacilityPanel::train_role_count), c.enabled);
    if (c.running) {
        EXPECT_EQ(hover_key_at(ride(Role::direction_off)), "TBT_DirN");
        EXPECT_EQ(hover_key_at(ride(Role::direction_on)), "TBT_DirR");
    }
    // The visitor was only a number written above, so it is taken back before the fixture removes
    // the station.
    s.inside_count = 0;
}

// The first case is the reference. With the fee at its top of 3.0 and the train at its minimum of
// 2 cars, roles 3 and 9 drop out of it; a running, open ride leaves role 0 alone.
INSTANTIATE_TEST_SUITE_P(
    Rides, TouringStates,
    ::testing::Values(TouringCase{"StandingClosed", false, false, false, 3, 2.0f, {1, 2, 3, 5, 7, 8, 9, 10}},
                      TouringCase{"FeeAtTopCarsAtBottom", false, false, false, 2, 3.0f, {1, 2, 5, 7, 8, 10}},
                      TouringCase{"RunningOpen", true, true, false, 3, 2.0f, {0}},
                      // Closed with riders still aboard: nothing changes until they leave.
                      TouringCase{"RunningClosedWithRiders", true, false, true, 3, 2.0f, {}},
                      TouringCase{"StandingWithVisitorsInside", false, false, true, 5, 1.0f, {3, 5, 7, 8, 9}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FacilityDetail, HeldRaiseFeeRepeatsAfterItsDelayAndStopsAtTheTop) {
    TrainStation& s = station_with_points(3);
    s.admission = 1.0f;
    touring_facility_panel.open(s);
    Button& up = ride(Role::fee_up);
    const int32_t x = (up.x1 + up.x2) / 2, y = (up.y1 + up.y2) / 2;
    touring_facility_panel.run_draw();
    press_left(x, y);
    touring_facility_panel.run_detect(0);
    std::vector<float> fees;
    // Times since the press. Nothing changes at 499, the first raise comes at 500 and the next
    // ones 100 apart: 599 is too early, while 600, 700 and 800 lead to 2.0, 2.5 and 3.0. At 900
    // the fee is at its maximum and stays.
    for (uint32_t t : {100u, 499u, 500u, 599u, 600u, 700u, 800u, 900u}) {
        app_real_time_ms = 10000 + t;
        touring_facility_panel.run_draw();
        hold_left_at(x, y);
        touring_facility_panel.run_detect(0);
        fees.push_back(s.admission);
    }
    EXPECT_EQ(fees, (std::vector<float>{1.0f, 1.0f, 1.5f, 1.5f, 2.0f, 2.5f, 3.0f, 3.0f}));
    // The button's state is brought up to date by drawing, so one more draw is needed after the
    // last raise.
    touring_facility_panel.run_draw();
    EXPECT_EQ(up.enabled, 0);
}

TEST_F(FacilityDetail, RightClickLowersTheFeeToItsMinimum) {
    TrainStation& s = station_with_points(3);
    s.admission = 2.5f;
    touring_facility_panel.open(s);
    click(touring_facility_panel, ride(Role::fee_down), BUTTON_RIGHT);
    // One right click goes from 2.5 straight to the minimum of 1.0; a normal step of 0.5 would
    // have given 2.0.
    EXPECT_EQ(s.admission, 1.0f);
    touring_facility_panel.run_draw();
    EXPECT_EQ(ride(Role::fee_down).enabled, 0);
}

TEST_F(FacilityDetail, ShortTrainAtTheMinimumLongerOneCarMore) {
    TrainStation& s = station_with_points(3);
    // Two cars is the minimum set in SetUp and gives the small picture; one more car is enough for
    // the large one. The colour comes from the variant and stays blue.
    s.vehicle_count = 2;
    s.variant = 1;
    touring_facility_panel.open(s);
    EXPECT_STREQ(touring_facility_panel.train_picture(), "blue_sm");
    click(touring_facility_panel, ride(Role::count_up));
    EXPECT_EQ(s.vehicle_count, 3);
    EXPECT_STREQ(touring_facility_panel.train_picture(), "blue_lg");
}

TEST_F(FacilityDetail, OpeningALakeDropsTheUndoRecordOfItsRoute) {
    BoatLake& lake = lake_with_route();
    place(pier, 24, 12);
    // The record is handed to the modes and not deleted here. Once the ride opens, the test checks
    // the modes' pointer and leaves the record itself alone.
    auto* record = new ItemPartsUndo(lake);
    zoo_view.modes().set_undo(record, 12);
    touring_facility_panel.open(lake);
    click(touring_facility_panel, ride(Role::open_ride));
    EXPECT_TRUE(lake.is_open());
    EXPECT_EQ(zoo_view.modes().undo, nullptr);
    // The ride is ended by the test itself, so the fixture does not tear down a lake that is still
    // open.
    lake.close();
}

TEST_F(FacilityDetail, OpeningDropsNoRecordOfAnotherFacility) {
    BoatLake& lake = lake_with_route();
    // This second lake serves only as the owner of the record, so that opening the first lake has
    // a record it must leave alone.
    BoatLake& other = *place(lake_rec, 28, 28).as_boat_lake();
    auto* record = new ItemPartsUndo(other);
    zoo_view.modes().set_undo(record, 12);
    touring_facility_panel.open(lake);
    click(touring_facility_panel, ride(Role::open_ride));
    // The same pointer must still be there, which rules out both a dropped record and a replaced
    // one.
    EXPECT_EQ(zoo_view.modes().undo, record);
    lake.close();
}

// ---- Construction column ----

struct ColumnCase {
    const char* name;
    Record record;
    int points_or_tiles; // track points, or 0 / 1 for no route / a route
    int docks;
    bool running;
    std::set<int> enabled;
};

class ConstructionColumn : public FacilityDetail, public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(ConstructionColumn, EnabledButtonsFollowTheRide) {
    const ColumnCase& c = GetParam();
    Item* item = nullptr;
    if (c.record == station_rec) {
        TrainStation& s = station_with_points(c.points_or_tiles);
        if (c.running) s.train.reset(new TrainSystem);
        item = &s;
    } else {
        BoatLake& lake = c.points_or_tiles ? lake_with_route() : *place(lake_rec, 16, 16).as_boat_lake();
        add_docks(lake, c.docks);
        // As with the station, a bare fleet is enough for the lake to count as running.
        if (c.running) lake.fleet = new BoatFleet;
        item = &lake;
    }
    show(*item);
    std::set<int> enabled;
    // The two loops cover the construction buttons and leave out those from boat_detail up to
    // add_track and from train_detail on. A button counts only if it is both visible and enabled,
    // so hidden ones are treated as off.
    for (int i = 0; i < ItemDetailPanel::boat_detail; ++i)
        if (detail(Id(i)).visible && detail(Id(i)).enabled) enabled.insert(i);
    for (int i = ItemDetailPanel::add_track; i < ItemDetailPanel::train_detail; ++i)
        if (detail(Id(i)).visible && detail(Id(i)).enabled) enabled.insert(i);
    EXPECT_EQ(enabled, c.enabled);
}

// Each step opens the next one: a new lake can only get a route, a route allows docks and its own
// removal, and a dock allows the removal of docks. Running locks a lake's route but not its docks,
// and locks the station's column altogether.
INSTANTIATE_TEST_SUITE_P(
    Rides, ConstructionColumn,
    ::testing::Values(
        ColumnCase{"NewLake", lake_rec, 0, 0, false, {Id::add_route}},
        ColumnCase{"LakeWithRoute", lake_rec, 1, 0, false, {Id::add_dock, Id::remove_route, Id::remove_whole_route}},
        ColumnCase{"LakeWithDock",
                   lake_rec,
                   1,
                   1,
                   false,
                   {Id::add_dock, Id::remove_dock, Id::remove_all_docks, Id::remove_route, Id::remove_whole_route}},
        ColumnCase{"RunningLake", lake_rec, 1, 1, true, {Id::add_dock, Id::remove_dock, Id::remove_all_docks}},
        ColumnCase{"BareStation", station_rec, 0, 0, false, {Id::add_track}},
        ColumnCase{"StationWithTrack",
                   station_rec,
                   3,
                   0,
                   false,
                   {Id::add_track, Id::remove_track_point, Id::insert_track, Id::move_track, Id::remove_all_track}},
        ColumnCase{"RunningStation", station_rec, 3, 0, true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FacilityDetail, RunningLakeShowsWhyTheRouteButtonsWait) {
    BoatLake& lake = lake_with_route();
    lake.fleet = new BoatFleet;
    show(lake);
    // The button is off because the lake runs, and each of the two has its own help key to say so.
    EXPECT_STREQ(detail(ItemDetailPanel::remove_route).disabled_help_key, "DBTracD2");
    EXPECT_STREQ(detail(ItemDetailPanel::remove_whole_route).disabled_help_key, "DABTraD2");
}

TEST_F(FacilityDetail, AddTrackAnchorsAtTheStationWithoutPoints) {
    TrainStation& s = station_with_points(0);
    show(s);
    click(item_detail_panel, detail(ItemDetailPanel::add_track));
    const TrackMode& track = zoo_view.modes().track_mode();
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_TRACK);
    EXPECT_EQ(track.track_station_id, s.id);
    // Without points there is nothing else to build from, so the station is its own anchor; with
    // three points the next test expects the third.
    EXPECT_EQ(track.track_anchor_id, s.id);
}

TEST_F(FacilityDetail, ModesGetTheirFieldsAfterTheModeChange) {
    TrainStation& s = station_with_points(3);
    show(s);
    click(item_detail_panel, detail(ItemDetailPanel::add_track));
    // New track continues from the last point, number 3, counted from 1.
    EXPECT_EQ(zoo_view.modes().track_mode().track_anchor_id, s.track_point_id(3));
    // The detail panel is clicked again while another mode is active, so each hand-over also has
    // to leave the mode before it. The fields are read after the change, where a value set too
    // early could have been lost.
    click(item_detail_panel, detail(ItemDetailPanel::move_track));
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_MOVE);
    EXPECT_EQ(zoo_view.modes().move_mode().move_kind, 4);
    click(item_detail_panel, detail(ItemDetailPanel::remove_track_point));
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_REMOVE);
    EXPECT_EQ(zoo_view.modes().remove_mode().remove_kind, 2);

    // Beside the station's track.
    BoatLake& lake = lake_with_route(16);
    show(lake);
    click(item_detail_panel, detail(ItemDetailPanel::add_dock));
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_PLACE_ITEM);
    EXPECT_EQ(zoo_view.modes().place_item_type, pier);
}

TEST_F(FacilityDetail, RemovingAllTrackLeavesOneRecordWithItsCostsAndEndsTheTrackMode) {
    TrainStation& s = station_with_points(3);
    show(s);
    click(item_detail_panel, detail(ItemDetailPanel::add_track));
    ASSERT_EQ(zoo_view.mode, ZOOVIEW_MODE_TRACK);
    float values = 0.0f;
    // Summed while the points still exist; after the click there are none left to ask.
    for (int k = 1; k <= 3; ++k) values += s.track_point(k)->removal_cost();
    click(item_detail_panel, detail(ItemDetailPanel::remove_all_track));
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_DEFAULT);
    EXPECT_EQ(s.track_point_count(), 0);
    EXPECT_EQ(s.track_length(), 0.0f);
    // The cast gives null both for no record and for one of another kind, so the check below
    // covers both.
    const auto* record = dynamic_cast<const ItemEditUndo*>(zoo_view.modes().undo);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->removed_count(), 3);
    EXPECT_EQ(record->station_id, s.id);
    // Three pillars at the catalogue's 150 each make 450; the second cost holds the removal costs
    // summed above.
    EXPECT_FLOAT_EQ(record->cost.amount, 450.0f);
    EXPECT_FLOAT_EQ(record->second_cost.amount, values);
    EXPECT_EQ(record->second_cost.expense_category, 9u);
}

TEST_F(FacilityDetail, RemovingAllDocksLeavesTheRouteAndOneRecord) {
    BoatLake& lake = lake_with_route();
    add_docks(lake, 2);
    show(lake);
    click(item_detail_panel, detail(ItemDetailPanel::remove_all_docks));
    EXPECT_EQ(lake.dock_count(), 0);
    // Removing docks must not touch the route, and both removals must share one record so that a
    // single undo covers them.
    EXPECT_TRUE(lake.route_complete);
    const auto* record = dynamic_cast<const ItemEditUndo*>(zoo_view.modes().undo);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->removed_count(), 2);
}

TEST_F(FacilityDetail, ButtonsOfAGoneFacilityDoNothing) {
    TrainStation& s = station_with_points(3);
    show(s);
    // The buttons still stand as they were for the station, but the id now names an item that does
    // not exist. The click must find nothing to act on: the station keeps its three points and no
    // undo record appears.
    item_detail_panel.item_id = 9999;
    click(item_detail_panel, detail(ItemDetailPanel::remove_all_track));
    EXPECT_EQ(s.track_point_count(), 3);
    EXPECT_EQ(zoo_view.modes().undo, nullptr);
}

} // namespace
