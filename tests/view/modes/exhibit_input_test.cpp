// The exhibit modes driven through their input steps on the null device over a small park: a design
// placed, turned and left; its outline and item places drawn into the tools' mesh; a cage or a tank
// clicked, named and saved as a design file.
#include "engine/error_reporter.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "game/exhibit/cage_data.h"
#include "game/exhibit/cage_file_array.h"
#include "game/exhibit/cage_file_record.h"
#include "platform/fs.h"
#include "render3d/geometry.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"
#include "render3d/scene/view3d.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/engine/installed.h"
#include "tests/support/game/park_firm.h"
#include "tests/support/platform/test_env.h"
#include "tests/view/view_fixture.h"
#include "view/exhibit_editor_side.h"
#include "view/modes/exhibit_modes.h"
#include "view/modes/tool_draw.h"
#include "view/modes/view_modes.h"
#include "view/question_box.h"
#include "view/tutorial_side.h"
#include "view/view_park_side.h"
#include "view/zoo_view.h"
#include "world/park/zoo.h"
#include "world/regions/cage.h"
#include "world/regions/tank.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

enum Info : int16_t { bench = 1, trough };

// The view's own answers, the refusals recorded as well.
class RecordingParkSide : public ViewParkSide {
public:
    void show_message(int32_t id) override {
        // The id is noted before the call is passed on, so the base class still does its normal
        // work.
        messages.push_back(id);
        ViewParkSide::show_message(id);
    }
    std::vector<int32_t> messages;
};

// The name box the capture asks in: the names proposed.
class ExhibitNames : public QuestionBox {
public:
    // Notes the question without answering it. The capture stays open until the test supplies the
    // answer, which lets a test change the park in between.
    void ask_exhibit_name(const char* proposed) override { asked.push_back(proposed); }
    std::vector<std::string> asked;
};

// The editor pages the modes open.
class ExhibitPages : public ExhibitEditorSide {
public:
    void open_exhibit_page(bool save_page) override { pages.push_back(save_page ? "save" : "load"); }
    std::vector<std::string> pages;
};

// A tutorial to report.
class ExhibitTutorial : public TutorialSide {
public:
    void tutorial_state(int& number, int& step) override { number = tutorial, step = tutorial_step; }
    // Flags accumulate, so a test that checks several cases has to clear progress between them.
    void set_tutorial_progress(uint32_t flag) override { progress |= flag; }
    int tutorial = 0, tutorial_step = 0;
    uint32_t progress = 0;
};

// A design drawn as rows along x, one string per v: '#' enclosure, '+' ring, '.' outside; every corner at
// the height with terrain 2.
void draw_design(CageData& d, const std::vector<std::string>& rows, float height) {
    // Replaces whatever the design held. There must be at least one row, and the first sets the
    // width, so later rows must be no shorter.
    d.clear();
    d.width = static_cast<int16_t>(rows.front().size());
    d.depth = static_cast<int16_t>(rows.size());
    // Corners enclose the cells, so there is one more of them in each direction: a 3 by 5 design
    // has 15 cells and 4 by 6 = 24 corners.
    d.corners = std::make_unique<ExhibitCorner[]>(static_cast<size_t>((d.width + 1) * (d.depth + 1)));
    for (int k = 0; k < (d.width + 1) * (d.depth + 1); ++k) d.corners[k] = {height, 2};
    d.cells = std::make_unique<ExhibitCell[]>(static_cast<size_t>(d.width * d.depth));
    for (int v = 0; v < d.depth; ++v)
        for (int u = 0; u < d.width; ++u) {
            // An enclosure cell is 1, a ring cell 255 and a cell outside 0. None of them carries
            // water.
            const char c = rows[size_t(v)][size_t(u)];
            *d.cell(u, v) = {uint8_t(c == '#' ? 1 : c == '+' ? 255 : 0), 0, zoo_no_water_level};
        }
}

// Appends an item by moving the old entries into an array one longer. The count goes up last,
// because until then it is the index of the new entry. Coordinates are cells within the unturned
// design, not park cells, and the fields not set here stay value-initialised.
void add_entry(CageData& d, int16_t info, int16_t x, int16_t z) {
    auto items = std::make_unique<ExhibitItemEntry[]>(size_t(d.item_count + 1));
    for (int32_t i = 0; i < d.item_count; ++i) items[i] = std::move(d.items[i]);
    items[d.item_count].info_index = info;
    items[d.item_count].x = x;
    items[d.item_count].z = z;
    d.items = std::move(items);
    ++d.item_count;
}

// The helpers are public because the input functions of PlaceCase are lambdas outside the class
// that call them through a reference to the fixture.
class ExhibitInput : public test::ViewFixture {
public:
    void SetUp() override {
        ViewFixture::SetUp();
        // The cage recalculation after a placement reads how far visitors see and how high roads lie.
        load_gameplay(default_view3d, {{"UVISITOR", test::crlf("{UVISITOR}\n[SEANMDIS] 2\n[VUPROADH] 64.0\n"
                                                               "[VLOROADH] 64.0\n[UPROADH] 32.0\n[LOROADH] 32.0\n")}});
        add_terrains();
        test::build_item_catalogue({{"BENCH", 10, 100, 2, 1, 0, 0, 30}, {"TROUGH", 10, 102, 1, 1, 0, 0, 8}});
        // The trough is used from the cell two in front of it.
        ItemInfo& t = *item_res.get_item_info(trough);
        t.group_count = 1;
        t.groups[0].count = 1;
        t.groups[0].points = static_cast<InteractPoint*>(engine_alloc(sizeof(InteractPoint)));
        // Clearing the point first leaves just the offset and the size to fill in; the sideways
        // offset stays 0.
        std::memset(t.groups[0].points, 0, sizeof(InteractPoint));
        t.groups[0].points[0].z = -2;
        t.groups[0].points[0].size = 1;

        zoo_view.init();
        zoo_view.view->set_viewport(nullptr, nullptr, 0, 0, 639, 479);
        zoo = &add_zoo(16, 16);
        // The park's firm: no item needs research.
        park_firm.emplace(*zoo);
        zoo_view.set_zoo(1);
        Camera c = zoo_view.view->current_camera;
        // A cell is 32 units wide, so the 16 by 16 park spans 512 units and (256, 256) is its
        // middle. The camera is changed as a copy and then set as a whole.
        c.centre = {256.0f, 256.0f, 0.0f};
        c.distance = 900.0f;
        c.pitch = 0.9f;
        zoo_view.view->set_camera(c);
        drawing_of(*zoo).draw_terrain(0);
    }
    void TearDown() override {
        // The mode is left first, while the view, the park and the catalogue it may use still
        // exist.
        zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
        zoo_view.deinit();
        zoo_view.zoo_id = 0;
        // The file list is global. Records left here would shift the next test's file numbers and
        // counts.
        cage_file_array.clear();
        park_firm.reset();
        zoo_list.clear();
        item_array.clear();
        item_res.deinit();
        ViewFixture::TearDown();
    }

    // The screen pixel over the middle of a cell.
    void screen_of(int x, int z, int32_t& sx, int32_t& sy) {
        // Cell (8, 8) has its middle at 8 * 32 + 16 = 272 units on both axes, at ground height 0.
        // A failed assertion returns from this helper alone; the caller carries on with the pixel
        // it had.
        ASSERT_TRUE(zoo_view.view->project({32.0f * x + 16.0f, 32.0f * z + 16.0f, 0.0f}, sx, sy, nullptr));
    }
    // This frame's event: the left button released over the cell after a short press.
    void click(int x, int z, int button = BUTTON_LEFT) {
        int32_t sx = 0, sy = 0;
        screen_of(x, z, sx, sy);
        input.mouse_x = sx, input.mouse_y = sy;
        input.mouse_event = 1;
        // An event kind of button + 5 is a release and the bare button number is a press. The
        // button record holds the press point, the release point, a count of 1 and the two times,
        // 50 ms apart.
        input.event_kind = button + 5;
        input.buttons[button] = {sx, sy, sx, sy, 1, 1000, 1050};
    }
    // This frame's event: the left button pressed over the cell.
    void press(int x, int z) {
        int32_t sx = 0, sy = 0;
        screen_of(x, z, sx, sy);
        input.mouse_x = sx, input.mouse_y = sy;
        input.mouse_event = 1;
        // A press has no release point or release time yet, so those fields are 0. Capturing
        // reacts to this event, placing to the release made by click().
        input.event_kind = BUTTON_LEFT;
        input.buttons[BUTTON_LEFT] = {sx, sy, 0, 0, 1, 1000, 0};
    }
    // The left button held for some time since it went down over one cell, the mouse now over another.
    void hold(int from_x, int from_z, int to_x, int to_z, uint32_t held_ms) {
        int32_t px = 0, py = 0, sx = 0, sy = 0;
        screen_of(from_x, from_z, px, py);
        screen_of(to_x, to_z, sx, sy);
        input.mouse_x = sx, input.mouse_y = sy;
        input.held[BUTTON_LEFT] = 1;
        // No event is raised here: a long press is recognised from the held state and the age of
        // the press. The press time is therefore counted back from the current clock, while
        // click() can use fixed times.
        input.buttons[BUTTON_LEFT] = {px, py, 0, 0, 1, Misc::time_ms() - held_ms, 0};
    }
    void step(bool render = false) {
        zoo_view.run_mode_step(render);
        // Events last for one frame. Clearing them after the mode has run keeps a click or key
        // from being handled again by the next step. The held buttons are left as they are.
        input.mouse_event = 0;
        input.event_kind = 0;
        input.key_value = 0;
        input.key_press_count = 0;
    }
    void start_placing() {
        // Entering the mode comes first, since the design that is filled in next belongs to the
        // mode and is gone once the mode is left.
        zoo_view.set_mode(ZOOVIEW_MODE_EXHIBIT_PLACE, 1);
        // A 3 × 5 paddock raised to 16 with a bench at (1, 1).
        draw_design(*zoo_view.modes().exhibit_modes().exhibit_design, {"+++", "+#+", "+#+", "+#+", "+++"}, 16.0f);
        add_entry(*zoo_view.modes().exhibit_modes().exhibit_design, bench, 1, 1);
    }
    // Items are kept in two arrays, and the tests do not depend on which of them takes the item.
    int items_standing() const { return zoo->item_count(0) + zoo->item_count(1); }

    Zoo* zoo = nullptr;
    std::optional<test::ParkFirm> park_firm;
    RecordingParkSide park_side;
    // Each scope is declared after the object it installs. Members are destroyed in reverse order,
    // so the scope ends while its object is still alive.
    test::Installed<ParkViewSide> park_side_scope{park_side};
    ExhibitTutorial tutor;
    test::Installed<TutorialSide> tutor_scope{tutor};
    ExhibitPages editor;
    test::Installed<ExhibitEditorSide> editor_scope{editor};
    ExhibitNames names;
    test::Installed<QuestionBox> names_scope{names};
};

// ---- Placing ----

struct PlaceCase {
    const char* name;
    // Writes the input for a single frame; the test itself then takes the step.
    std::function<void(ExhibitInput&)> input;
    uint8_t orientation;
    bool placed;
    int8_t mode;
    std::vector<int32_t> messages;
};

class PlaceSteps : public ExhibitInput, public ::testing::WithParamInterface<PlaceCase> {};

// Sets up the same paddock for every case, applies the input and takes one step. When the mode has
// been left, the design is gone and the load page open, and the checks on the mode's placing state
// no longer apply.
TEST_P(PlaceSteps, FollowTheInput) {
    const PlaceCase& c = GetParam();
    start_placing();
    c.input(*this);
    step();
    EXPECT_EQ(zoo_view.mode, c.mode);
    EXPECT_EQ(park_side.messages, c.messages);
    if (c.mode != ZOOVIEW_MODE_EXHIBIT_PLACE) {
        EXPECT_EQ(zoo_view.modes().exhibit_modes().exhibit_design, nullptr);
        EXPECT_EQ(editor.pages, std::vector<std::string>{"load"});
        return;
    }
    EXPECT_EQ(zoo_view.modes().exhibit_modes().exhibit_orientation, c.orientation);
    EXPECT_EQ(items_standing(), c.placed ? 1 : 0);
    // An undo record exists exactly when something was placed, so a refused click must not leave
    // one behind.
    EXPECT_EQ(zoo_view.modes().undo != nullptr, c.placed);
    EXPECT_EQ(zoo->corner(8, 8)->height, c.placed ? 16.0f : 0.0f) << "a corner of the enclosure";
    if (!c.placed) return;
    // Centred on (8, 8): the site starts at (7, 6); the bench stands at (8, 7); the record is code 14.
    EXPECT_EQ(zoo_view.modes().exhibit_modes().exhibit_x, 7);
    EXPECT_EQ(zoo_view.modes().exhibit_modes().exhibit_z, 6);
    EXPECT_EQ(zoo_view.modes().undo->tag, 14);
    const Item* placed = zoo->item_count(1) ? zoo->item(1, 1) : zoo->item(1, 0);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->x, 8);
    EXPECT_EQ(placed->y, 7);
    EXPECT_EQ(zoo->corner(6, 6)->height, 0.0f) << "outside the site";
    EXPECT_EQ(editor.pages.size(), 0u);
}

// A press held for 1000 ms turns the design toward the mouse, along the axis with the larger
// distance: from (8, 8) to (4, 9) is -4 in x against 1 in z, so x decides and the orientation is
// 4. The same drag held for 0 ms changes nothing. A click on (0, 8) would start the site at x -1,
// which is refused with message 76.
INSTANTIATE_TEST_SUITE_P(
    Exhibit, PlaceSteps,
    ::testing::Values(
        PlaceCase{"ShortClickPlaces", [](ExhibitInput& t) { t.click(8, 8); }, 0, true, ZOOVIEW_MODE_EXHIBIT_PLACE, {}},
        PlaceCase{"TurnKeyTurnsOnly",
                  [](ExhibitInput&) {
                      // The value and a press count of 1 together make one key press; step()
                      // clears both afterwards.
                      input.key_value = 39;
                      input.key_press_count = 1;
                  },
                  2,
                  false,
                  ZOOVIEW_MODE_EXHIBIT_PLACE,
                  {}},
        PlaceCase{"LongPressTurnsTowardTheDrag",
                  [](ExhibitInput& t) { t.hold(8, 8, 8, 12, 1000); },
                  2,
                  false,
                  ZOOVIEW_MODE_EXHIBIT_PLACE,
                  {}},
        PlaceCase{"LongPressTowardMinusX",
                  [](ExhibitInput& t) { t.hold(8, 8, 4, 9, 1000); },
                  4,
                  false,
                  ZOOVIEW_MODE_EXHIBIT_PLACE,
                  {}},
        PlaceCase{"ShortPressDoesNotTurn",
                  [](ExhibitInput& t) { t.hold(8, 8, 8, 12, 0); },
                  0,
                  false,
                  ZOOVIEW_MODE_EXHIBIT_PLACE,
                  {}},
        PlaceCase{"SiteOffTheMapIsRefused",
                  [](ExhibitInput& t) { t.click(0, 8); },
                  0,
                  false,
                  ZOOVIEW_MODE_EXHIBIT_PLACE,
                  {76}},
        PlaceCase{"RightClickLeavesForTheLoadPage",
                  [](ExhibitInput& t) { t.click(8, 8, BUTTON_RIGHT); },
                  0,
                  false,
                  ZOOVIEW_MODE_DEFAULT,
                  {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Orientations are the even numbers 0 to 6, two per quarter turn, and the fourth press wraps round
// to 0. The key is set anew each time because step() clears it.
TEST_F(ExhibitInput, TurnKeyCyclesTheQuarterTurns) {
    start_placing();
    std::vector<int> seen;
    for (int k = 0; k < 4; ++k) {
        input.key_value = 39;
        input.key_press_count = 1;
        step();
        seen.push_back(zoo_view.modes().exhibit_modes().exhibit_orientation);
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 4, 6, 0}));
}

TEST_F(ExhibitInput, TheSameDesignPlacesAgainAndTurnedItsSiteIsTurned) {
    start_placing();
    click(8, 8);
    step();
    ASSERT_EQ(items_standing(), 1);
    // The design stays loaded after a placement, so the key turns the same one for the next click.
    input.key_value = 39;
    input.key_press_count = 1;
    step();
    click(8, 2); // turned: 5 × 3 centred on (8, 2) starts at (6, 1)
    step();
    EXPECT_EQ(zoo_view.modes().exhibit_modes().exhibit_x, 6);
    EXPECT_EQ(zoo_view.modes().exhibit_modes().exhibit_z, 1);
    EXPECT_EQ(items_standing(), 2);
    // The turned site covers cells x 6 to 10, so x 11 is its last line of corners, and draw_design
    // gave every corner of the design the height 16.
    EXPECT_EQ(zoo->corner(11, 2)->height, 16.0f) << "the turned enclosure reaches x 10";
    EXPECT_EQ(zoo->corner(8, 8)->height, 16.0f) << "the first one stays";
}

// ---- The preview ----

class ExhibitPreview : public ExhibitInput {
protected:
    plane& mesh() { return *zoo_view.tools().dynamic_mesh(); }
    // Lines share the index list with triangles and take three indices apiece, hence the step of
    // 3. Primitive type 2 marks a line.
    int lines() {
        int n = 0;
        for (int32_t i = 0; i < mesh().get_triangle_count(); ++i)
            if (plane::primitive_type(mesh().get_triangles() + i * 3) == 2) ++n;
        return n;
    }
    UnlitVertex vertex(int32_t i) {
        uint32_t stride = 0;
        // Vertices are reached by the stride the mesh reports, and copied out so that the read
        // does not depend on the buffer's alignment.
        auto* base = static_cast<const uint8_t*>(mesh().get_vertices(&stride));
        UnlitVertex v;
        std::memcpy(&v, base + size_t(i) * stride, sizeof v);
        return v;
    }
    // Colour bytes of a vertex: blue, green, red, alpha.
    std::vector<int> colour(int32_t i) {
        uint8_t b[4];
        const UnlitVertex v = vertex(i);
        std::memcpy(b, &v.colour, 4);
        return {b[0], b[1], b[2], b[3]};
    }
};

struct OutlineCase {
    const char* name;
    uint8_t orientation;
    // At 32 units a cell, a site at (4, 6) starts at 128 and 192. Unturned, 5 by 3 cells end at
    // 288 and 288; after a quarter turn, 3 by 5 cells end at 224 and 352.
    float x1, z1, x2, z2; // the outline's extent in world units
};

class PreviewOutlines : public ExhibitPreview, public ::testing::WithParamInterface<OutlineCase> {};

// A 5 × 3 design of ring cells only, at (4, 6): its outline is the site's border, 16 sides.
TEST_P(PreviewOutlines, FollowTheTurnedSite) {
    const OutlineCase& c = GetParam();
    zoo_view.set_mode(ZOOVIEW_MODE_EXHIBIT_PLACE, 1);
    draw_design(*zoo_view.modes().exhibit_modes().exhibit_design, {"+++++", "+++++", "+++++"}, 0.0f);
    zoo_view.modes().exhibit_modes().exhibit_x = 4;
    zoo_view.modes().exhibit_modes().exhibit_z = 6;
    zoo_view.modes().exhibit_modes().exhibit_orientation = c.orientation;
    // The preview is drawn in a step that renders, with the start cell and orientation taken from
    // the values set above.
    step(true);
    // The border has 2 * (5 + 3) = 16 sides. Sides shared by two ring cells are not drawn, or the
    // count would be higher.
    ASSERT_EQ(lines(), 16);
    float x1 = 1e9f, z1 = 1e9f, x2 = -1e9f, z2 = -1e9f;
    for (int32_t i = 0; i < mesh().get_vertex_count(); ++i) {
        const UnlitVertex v = vertex(i);
        // The extent is taken over all vertices, so a single line outside the site would show up.
        // The mesh keeps the world z in position.y.
        x1 = std::min(x1, v.position.x), x2 = std::max(x2, v.position.x);
        z1 = std::min(z1, v.position.y), z2 = std::max(z2, v.position.y);
    }
    EXPECT_EQ(x1, c.x1);
    EXPECT_EQ(z1, c.z1);
    EXPECT_EQ(x2, c.x2);
    EXPECT_EQ(z2, c.z2);
    EXPECT_EQ(colour(0), (std::vector<int>{0, 255, 0, 255})) << "green: the site passes";
}

INSTANTIATE_TEST_SUITE_P(Exhibit, PreviewOutlines,
                         ::testing::Values(OutlineCase{"Unturned", 0, 128, 192, 288, 288},
                                           OutlineCase{"QuarterTurn", 2, 128, 192, 224, 352},
                                           OutlineCase{"HalfTurn", 4, 128, 192, 288, 288},
                                           OutlineCase{"ThreeQuarters", 6, 128, 192, 224, 352}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExhibitPreview, RingOutlineItemFootprintAndUsePlaceInTheTestsColour) {
    zoo_view.set_mode(ZOOVIEW_MODE_EXHIBIT_PLACE, 1);
    draw_design(*zoo_view.modes().exhibit_modes().exhibit_design, {"+++", "+#+", "+++"}, 0.0f);
    add_entry(*zoo_view.modes().exhibit_modes().exhibit_design, trough, 1, 1);
    // With the site at (6, 6), the trough at (1, 1) in the design stands at (7, 7), and its use
    // place two cells in front is at z 5.
    zoo_view.modes().exhibit_modes().exhibit_x = 6;
    zoo_view.modes().exhibit_modes().exhibit_z = 6;
    step(true);
    // The ring's outer 12 sides and its 4 sides against the enclosure; the trough's outline; its use
    // place two cells in front as a blue one-cell grid.
    ASSERT_EQ(lines(), 16 + 4 + 4);
    EXPECT_EQ(colour(0), (std::vector<int>{0, 255, 0, 255}));
    // A line has two vertices. The outline's 16 lines and the trough's 4 come first, so the use
    // place starts at vertex 40; its z is 5 * 32 = 160.
    EXPECT_EQ(colour(2 * 20), (std::vector<int>{255, 0, 0, 255})) << "the use place is blue";
    EXPECT_EQ(vertex(2 * 20).position.y, 32.0f * 5) << "two cells before the trough at z 7";
    EXPECT_EQ(zoo_view.modes().exhibit_modes().exhibit_preview_full, 0);

    // A cage on the site: the same lines in red, the reason on the status line.
    zoo->cell(7, 7)->set_cage_id(1);
    // Drawing adds to the mesh. Without emptying it, the second preview would follow the first and
    // vertex 0 would still be the green one.
    zoo_view.tools().empty_dynamic_mesh();
    step(true);
    ASSERT_EQ(lines(), 24);
    EXPECT_EQ(colour(0), (std::vector<int>{0, 0, 255, 255}));
    EXPECT_EQ(park_side.messages.back(), 79);
}

TEST_F(ExhibitPreview, AFullMeshStopsTheUsePlacesUntilTheModeIsLeft) {
    zoo_view.set_mode(ZOOVIEW_MODE_EXHIBIT_PLACE, 1);
    draw_design(*zoo_view.modes().exhibit_modes().exhibit_design, {"+++", "+#+", "+++"}, 0.0f);
    add_entry(*zoo_view.modes().exhibit_modes().exhibit_design, trough, 1, 1);
    zoo_view.modes().exhibit_modes().exhibit_x = 6;
    zoo_view.modes().exhibit_modes().exhibit_z = 6;
    // Fill the mesh up to ten lines short of its limit: the outline's last six sides do not fit.
    while (mesh().get_vertex_count() < ToolDraw::tool_vertex_limit - 20)
        ASSERT_TRUE(zoo_view.tools().draw_line({0, 0, 0}, {1, 1, 0}, {1, 1, 1, 1}));
    step(true);
    // Running out of room during the outline sets a flag that outlasts the frame. Even with the
    // mesh emptied, the next preview draws the outline's 16 lines and the item's 4 but not the use
    // place.
    EXPECT_EQ(zoo_view.modes().exhibit_modes().exhibit_preview_full, 1);
    zoo_view.tools().empty_dynamic_mesh();
    step(true);
    EXPECT_EQ(lines(), 16 + 4) << "no use places while the mesh was full once";
    zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
    EXPECT_EQ(zoo_view.modes().exhibit_modes().exhibit_preview_full, 0);
}

// ---- Capturing ----

class ExhibitCapture : public ExhibitInput {
protected:
    void SetUp() override {
        ExhibitInput::SetUp();
        zoo_view.set_mode(ZOOVIEW_MODE_EXHIBIT_CAPTURE, 1);
    }
    // A cage over cells 4..6 × 4..6.
    Cage& add_cage(uint8_t exhibit_flag) {
        // In a fresh park the first cage gets id 1, which the tests rely on. The cells' ids and
        // the cage's own extent describe the same 3 by 3 area and have to agree.
        Cage& c = *zoo->cages.create(zoo->zoo_id);
        for (int x = 4; x <= 6; ++x)
            for (int z = 4; z <= 6; ++z) zoo->cell(x, z)->set_cage_id(c.id);
        c.x1 = c.z1 = 4;
        c.x2 = c.z2 = 6;
        c.exhibit_flag = exhibit_flag;
        return c;
    }
    // A tank of water over cells 9..11 × 9..11.
    Tank& add_tank(uint8_t kind) {
        Tank& t = *zoo->tanks.create(zoo->zoo_id);
        // The rectangle includes both ends, like the loops below, so water and tank ids cover the
        // same nine cells. The first tank gets id 1 in its own numbering, separate from the cages.
        zoo->set_water_kind({9, 9, 11, 11}, water_pool, 0, 0);
        zoo->set_water_level({9, 9, 11, 11}, 900);
        for (int x = 9; x <= 11; ++x)
            for (int z = 9; z <= 11; ++z) zoo->cell(x, z)->set_tank_id(t.id);
        t.x1 = t.z1 = 9;
        t.x2 = t.z2 = 11;
        t.kind = kind;
        return t;
    }
    // The design of the listed file at the path; false when it is not listed or unreadable.
    static bool listed_design(const char* path, CageData& d, std::string& name) {
        // Files are numbered from 1 and 0 means not found. The name is taken from the list record,
        // the design from the file that load() reads.
        const int32_t i = cage_file_array.find(path);
        if (!i) return false;
        name = cage_file_array.get(i)->exhibit_name;
        return cage_file_array.get(i)->load(d);
    }
};

struct KindCase {
    const char* name;
    bool tank;
    // The meaning depends on the tank field above, and so does the cell the test presses.
    uint8_t flag; // the cage's exhibit flag or the tank's kind
    uint8_t kind;
};

class CaptureKinds : public ExhibitCapture, public ::testing::WithParamInterface<KindCase> {};

// Follows a whole capture: the press picks the enclosure and asks for a name, and the answer
// writes the file, clears the picked ids, leaves the mode and opens the save page.
TEST_P(CaptureKinds, AClickedEnclosureIsSavedUnderItsName) {
    const KindCase& c = GetParam();
    if (c.tank) add_tank(c.flag);
    else add_cage(c.flag);
    press(c.tank ? 10 : 5, c.tank ? 10 : 5);
    step();
    ASSERT_EQ(names.asked, std::vector<std::string>{""});
    // One of the two ids is set and the other is 0, which tells the save what sort of enclosure to
    // read.
    EXPECT_EQ(zoo_view.modes().exhibit_modes().exhibit_cage_id, c.tank ? 0 : 1);
    EXPECT_EQ(zoo_view.modes().exhibit_modes().exhibit_tank_id, c.tank ? 1 : 0);

    EXPECT_EQ(zoo_view.modes().exhibit_modes().save_exhibit_answer(1, "Zebra run"), 1);
    CageData d;
    std::string name;
    // With no files listed yet, the first generated name has the number 0000.
    ASSERT_TRUE(listed_design("EXHIBIT\\EXHI0000.XBT", d, name));
    EXPECT_EQ(name, "Zebra run");
    EXPECT_EQ(d.kind, c.kind);
    // The cage's 3 cells gain one ring cell on either side, making 5. A tank is taken without a
    // ring and stays at 3.
    EXPECT_EQ(d.width, c.tank ? 3 : 5) << "a cage is taken with its ring";
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_DEFAULT);
    EXPECT_EQ(editor.pages, std::vector<std::string>{"save"});
    EXPECT_EQ(zoo_view.modes().exhibit_modes().exhibit_cage_id, 0);
    EXPECT_EQ(zoo_view.modes().exhibit_modes().exhibit_tank_id, 0);
}

INSTANTIATE_TEST_SUITE_P(Exhibit, CaptureKinds,
                         ::testing::Values(KindCase{"PlainCage", false, 0, CageData::kind_land},
                                           KindCase{"FlaggedCage", false, 1, CageData::kind_land_flagged},
                                           KindCase{"WalledTank", true, tank_walled, CageData::kind_aquarium},
                                           KindCase{"LowPond", true, tank_terrain_low, CageData::kind_water},
                                           KindCase{"HighPond", true, tank_terrain_high, CageData::kind_water}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExhibitCapture, ClicksThatOpenNoBox) {
    add_cage(0);
    struct Row {
        const char* name;
        int x, z;
        uint16_t flags;
    };
    for (Row r : {Row{"neither cage nor tank", 2, 2, 0}, Row{"flag 12", 5, 5, 0x1000}, Row{"flag 13", 5, 5, 0x2000}}) {
        // Bits 12 and 13 of the cell's flags each block a capture, even on a cell of the cage. The
        // flag is taken off again below so that the next row tests its own flag alone.
        zoo->cell(r.x, r.z)->set_flag(r.flags, true);
        press(r.x, r.z);
        step();
        EXPECT_TRUE(names.asked.empty()) << r.name;
        EXPECT_EQ(zoo_view.modes().exhibit_modes().exhibit_cage_id, 0) << r.name;
        zoo->cell(r.x, r.z)->set_flag(r.flags, false);
    }
    // The same cage cell without flags, so the kind of event is the sole reason that no box opens.
    click(5, 5); // a release is not a press
    step();
    EXPECT_TRUE(names.asked.empty());
}

TEST_F(ExhibitCapture, ACancelledBoxKeepsTheModeAndTheNextClickDecides) {
    add_cage(0);
    add_tank(tank_walled);
    press(5, 5);
    step();
    // Answer 2 is the cancel and 1 the confirmation. A cancel is handled too, so the call still
    // returns 1, but it writes no file and keeps both the mode and the picked cage.
    EXPECT_EQ(zoo_view.modes().exhibit_modes().save_exhibit_answer(2, "Ignored"), 1);
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_EXHIBIT_CAPTURE);
    EXPECT_EQ(zoo_view.modes().exhibit_modes().exhibit_cage_id, 1);
    EXPECT_EQ(cage_file_array.count(), 0);
    // The tank clicked after the cage is what is saved.
    press(10, 10);
    step();
    // Picking a tank has to clear the cage id left from the cancelled box, or the save could take
    // the wrong enclosure.
    EXPECT_EQ(zoo_view.modes().exhibit_modes().exhibit_cage_id, 0);
    zoo_view.modes().exhibit_modes().save_exhibit_answer(1, "Tank");
    CageData d;
    std::string name;
    ASSERT_TRUE(listed_design("EXHIBIT\\EXHI0000.XBT", d, name));
    EXPECT_EQ(d.kind, CageData::kind_aquarium);
}

TEST_F(ExhibitCapture, AChosenFileIsProposedAndOverwritten) {
    add_cage(0);
    press(5, 5);
    step();
    zoo_view.modes().exhibit_modes().save_exhibit_answer(1, "First");
    // A finished save leaves the mode, so it is entered again, and the file is chosen after that.
    // The chosen file's title then becomes the proposed name.
    zoo_view.set_mode(ZOOVIEW_MODE_EXHIBIT_CAPTURE, 1);
    zoo_view.modes().exhibit_modes().exhibit_file = cage_file_array.get(cage_file_array.find("EXHIBIT\\EXHI0000.XBT"));
    ASSERT_NE(zoo_view.modes().exhibit_modes().exhibit_file, nullptr);
    press(5, 5);
    step();
    EXPECT_EQ(names.asked.back(), "First");
    zoo_view.modes().exhibit_modes().save_exhibit_answer(1, "Second");
    // The count stays at 1 because the chosen record is reused rather than a new number taken. The
    // choice is dropped after the save, so it does not carry over to the next capture.
    EXPECT_EQ(cage_file_array.count(), 1);
    CageData d;
    std::string name;
    ASSERT_TRUE(listed_design("EXHIBIT\\EXHI0000.XBT", d, name));
    EXPECT_EQ(name, "Second");
    EXPECT_EQ(zoo_view.modes().exhibit_modes().exhibit_file, nullptr);
}

TEST_F(ExhibitCapture, AGoneEnclosureWritesNothing) {
    Cage& c = add_cage(0);
    press(5, 5);
    step();
    // The cage goes between the question and the answer. The mode holds its id, so the save has to
    // look it up again; the reference c must not be used after this.
    zoo->cages.remove(c.id);
    zoo_view.modes().exhibit_modes().save_exhibit_answer(1, "Gone");
    EXPECT_EQ(cage_file_array.count(), 0);
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_DEFAULT);
}

TEST_F(ExhibitCapture, TheSaveStepOfTheSecondTutorialIsMarked) {
    add_cage(0);
    struct Row {
        int tutorial, step;
        uint32_t progress;
    };
    // Progress flag 0x80 needs both tutorial 2 and step 11; the first two rows have one of them
    // right and the other wrong. The mode is entered anew for each row because a save leaves it.
    for (Row r : {Row{2, 10, 0}, Row{1, 11, 0}, Row{2, 11, 0x80}}) {
        zoo_view.set_mode(ZOOVIEW_MODE_EXHIBIT_CAPTURE, 1);
        tutor.tutorial = r.tutorial;
        tutor.tutorial_step = r.step;
        tutor.progress = 0;
        press(5, 5);
        step();
        zoo_view.modes().exhibit_modes().save_exhibit_answer(1, "Lesson");
        EXPECT_EQ(tutor.progress, r.progress) << r.tutorial << "/" << r.step;
    }
}

TEST_F(ExhibitCapture, RightClickLeavesForTheSavePage) {
    click(5, 5, BUTTON_RIGHT);
    step();
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_DEFAULT);
    EXPECT_EQ(editor.pages, std::vector<std::string>{"save"});
}

// The boxes a refused save opens.
class RefusalBoxes : public QuestionBox {
public:
    void show(const char* text, QuestionAnswer, uint8_t layout, const char*) override {
        // A missing text is recorded as an empty string, since a std::string cannot be built from
        // a null pointer.
        shown.push_back(text ? text : "");
        layouts.push_back(layout);
    }
    std::vector<std::string> shown;
    std::vector<uint8_t> layouts;
};

// Saves that write nothing say why, and leave the files as they were.
struct RefusedSaveCase {
    const char* name;
    bool enclosure_gone;
    bool names_taken;
    const char* told;
};

const RefusedSaveCase refused_save_cases[] = {
    {"TheEnclosureIsGone", true, false, "That exhibit is no longer in the park, so nothing was saved."},
    {"EveryNameIsTaken", false, true, "Every exhibit file name is taken. Delete an exhibit to save a new one."},
};

class RefusedSaves : public ExhibitCapture, public ::testing::WithParamInterface<RefusedSaveCase> {};

// The enclosure is pressed while everything is in order, and the obstacle is put in place before
// the answer. A refused save must show its reason once, add no record, write no file and still
// leave the mode.
TEST_P(RefusedSaves, WriteNothingAndSaySo) {
    const RefusedSaveCase& c = GetParam();
    // The expected sentences are compared with real game text, so the text file is loaded for this
    // test and freed at its end.
    ASSERT_TRUE(t_inter.load((test::game_data_dir() + "/RESOURCE/T_INTER.TXR").c_str()));
    RefusalBoxes boxes;
    // Takes the place of the fixture's name box until the end of the test, so what is shown lands
    // in boxes and not in names.
    test::Installed<QuestionBox> boxes_scope{boxes};
    Cage& cage = add_cage(0);
    press(5, 5);
    step();
    if (c.enclosure_gone) zoo->cages.remove(cage.id);
    // Fills the list with records for every number from 0 to last_number inclusive. No files are
    // created, so names count as taken by being listed.
    if (c.names_taken)
        for (int n = 0; n <= CageFileArray::last_number; ++n)
            std::snprintf(cage_file_array.add()->path, CageFileRecord::path_size, "EXHIBIT\\EXHI%04d.XBT", n);
    // Counted after the list has been filled, so the check below covers both cases: no record is
    // added to an empty list or to a full one.
    const int32_t listed = cage_file_array.count();

    EXPECT_EQ(zoo_view.modes().exhibit_modes().save_exhibit_answer(1, "Kept"), 1);
    EXPECT_EQ(boxes.shown, std::vector<std::string>{c.told});
    EXPECT_EQ(cage_file_array.count(), listed);
    platform::FindEntry entry;
    EXPECT_FALSE(platform::fs_stat("EXHIBIT\\EXHI0000.XBT", entry));
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_DEFAULT);
    t_inter.free();
}

INSTANTIATE_TEST_SUITE_P(Exhibit, RefusedSaves, ::testing::ValuesIn(refused_save_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The typed name is only the design's title: the file is always the next free generated name.
TEST_F(ExhibitCapture, TheTypedNameIsOnlyTheTitle) {
    struct Row {
        const char* typed;
        std::string title;
    };
    // The rows keep a pointer into this string, so it has to outlive them.
    const std::string long_name(140, 'z');
    // Format signs and path parts are kept as plain text. Control characters are dropped without a
    // space in their place, so "Two", "lines" and "and" run together. A name of 140 letters is cut
    // to 100.
    const Row rows[] = {
        {"%s%n%04d", "%s%n%04d"},
        {"..\\..\\SAVE\\QUICKSAV", "..\\..\\SAVE\\QUICKSAV"},
        {"Two\r\nlines\tand\x7f a bell\a", "Twolinesand a bell"},
        {long_name.c_str(), std::string(100, 'z')},
    };
    add_cage(0);
    int n = 0;
    for (const Row& r : rows) {
        zoo_view.set_mode(ZOOVIEW_MODE_EXHIBIT_CAPTURE, 1);
        press(5, 5);
        step();
        zoo_view.modes().exhibit_modes().save_exhibit_answer(1, r.typed);
        char path[32];
        // Each save takes the next number, 0000 to 0003, whatever was typed. This also shows that
        // a title with path parts does not change where the file goes.
        std::snprintf(path, sizeof path, "EXHIBIT\\EXHI%04d.XBT", n++);
        CageData d;
        std::string name;
        ASSERT_TRUE(listed_design(path, d, name)) << r.typed;
        EXPECT_EQ(name, r.title);
    }
    EXPECT_EQ(cage_file_array.count(), 4);
}

// A file chosen on the panel that has left the list since is not written; the design gets a new file.
TEST_F(ExhibitCapture, AChosenFileNoLongerListedIsNotWritten) {
    add_cage(0);
    // A record that exists but was not added to the list. The save has to go by the list, not by
    // the pointer being set, and so falls back to a generated name.
    CageFileRecord stale;
    std::snprintf(stale.path, sizeof stale.path, "EXHIBIT\\OLD.XBT");
    zoo_view.modes().exhibit_modes().exhibit_file = &stale;
    press(5, 5);
    step();
    zoo_view.modes().exhibit_modes().save_exhibit_answer(1, "Fresh");
    platform::FindEntry entry;
    EXPECT_FALSE(platform::fs_stat("EXHIBIT\\OLD.XBT", entry));
    CageData d;
    std::string name;
    ASSERT_TRUE(listed_design("EXHIBIT\\EXHI0000.XBT", d, name));
    EXPECT_EQ(name, "Fresh");
}

} // namespace
