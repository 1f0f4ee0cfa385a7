// The track laying mode driven frame by frame over a park with one station: points inserted after the
// anchor, the undo record of each, the elevation keys stopping at their limits, the refusal of a last
// point that the train could not reach, and a station gone while the mode runs.
#include "data/park/item_codes.h"
#include "render3d/geometry.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"
#include "tests/view/modes/construction_fixture.h"
#include "view/modes/move_mode.h"
#include "view/modes/tool_draw.h"
#include "view/modes/track_mode.h"
#include "view/modes/view_modes.h"
#include "world/park/edit/item_edit_undo.h"
#include "world/rides/train_station.h"
#include "world/rides/train_system.h"
#include "world/rides/train_track_point.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

enum Entry : int16_t { station_info = 1, pillar_info, other_pillar_info };

constexpr uint16_t page_up = 0x4900, page_down = 0x5100;

class TrackModeTest : public test::ConstructionFixture {
protected:
    void SetUp() override {
        ConstructionFixture::SetUp();
        // The other family's pillar comes last: the station's own must still be found.
        test::build_item_catalogue({{"RAIL_STATION", 21, item_type_train_station, 3, 4, 0, 0, 500.0f},
                                    {"RAIL_PILLAR", 21, item_type_train_track_point, 1, 1, 0, 0, 20.0f},
                                    {"TRAM_PILLAR", 21, item_type_train_track_point, 1, 1, 0, 0, 30.0f}});
        item_res.get_item_info(station_info)->max_inside_count = 24;
        train_constants = TrainConstants();
        train_constants.station_offset[0] = 48.0f;
        train_constants.curve_tangent = 0.4f;
        train_constants.max_valid_rise = 0.5f;
        train_constants.max_valid_stretch = 10000.0f;
        train_constants.min_valid_turn = 1.0f;
        train_constants.max_valid_turn = 100000.0f;
        train_constants.elevation_step = 100.0f;
        train_constants.min_elevation = -100.0f;
        train_constants.max_elevation = 250.0f;
        make_park(24, 24);
        Item* it = zoo->add_item(station_info, 0, 4, 4, false, false);
        ASSERT_NE(it, nullptr);
        station = it->as_train_station();
        ASSERT_NE(station, nullptr);
        zoo_view.set_mode(ZOOVIEW_MODE_TRACK, 1);
        // The height chosen stays with the view from one use of the tool to the next.
        zoo_view.modes().track_mode().track_elevation = 0.0f;
    }
    void TearDown() override {
        ConstructionFixture::TearDown();
        train_constants = TrainConstants();
    }
    // A point placed by hand after `after`, as the mode's earlier clicks would have.
    TrainTrackPoint& add_point(int x, int z, const Item* after) {
        Item* it = zoo->add_item(pillar_info, 0, x, z, false, false);
        EXPECT_NE(it, nullptr);
        station->insert_point(*it->as_train_track_point(), after);
        return *it->as_train_track_point();
    }
    void anchor_at(const Item& item) {
        zoo_view.modes().track_mode().track_anchor_id = item.id;
        zoo_view.modes().track_mode().track_anchor_stamp = item.created_at;
    }
    void key(uint16_t value) {
        input.key_value = value;
        input.key_press_count = 1;
        frame();
    }
    void click(int x, int z) {
        press(x, z);
        release(x, z);
    }
    // The track's points in order, by cell "x,z".
    std::vector<std::string> track() const {
        std::vector<std::string> out;
        for (int32_t k = 1; k <= station->track_point_count(); ++k)
            if (const TrainTrackPoint* p = station->track_point(k))
                out.push_back(std::to_string(p->x) + "," + std::to_string(p->y));
        return out;
    }

    TrainStation* station = nullptr;
};

struct InsertRow {
    const char* name;
    int anchor; // 0 the station, else the k-th point
    std::vector<std::string> track;
};

class TrackInsert : public TrackModeTest, public ::testing::WithParamInterface<InsertRow> {};

TEST_P(TrackInsert, TheNewPointFollowsTheAnchor) {
    TrainTrackPoint& first = add_point(5, 14, station);
    TrainTrackPoint& second = add_point(12, 14, &first);
    const Item* anchors[] = {station, &first, &second};
    anchor_at(*anchors[GetParam().anchor]);
    move(12, 6);
    click(12, 6);
    EXPECT_EQ(track(), GetParam().track);
    ASSERT_NE(zoo_view.modes().undo, nullptr);
    auto* record = dynamic_cast<ItemEditUndo*>(zoo_view.modes().undo);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->tag, 2);
    EXPECT_EQ(record->station_id, station->id);
    EXPECT_EQ(record->placed_count(), 1);
    EXPECT_FLOAT_EQ(record->cost.amount, 20.0f);
    EXPECT_EQ(record->cost.to_account, 0u);
    EXPECT_EQ(record->cost.from_account, 1u);
    // The anchor moves to the new point; the loop closes on flat ground and the tool ends.
    const Item* placed = item_array.item(zoo_view.modes().track_mode().track_anchor_id);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->x, 12);
    EXPECT_EQ(placed->y, 6);
    EXPECT_GT(station->curve_count(), 0);
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_DEFAULT);

    record->undo();
    EXPECT_EQ(track(), (std::vector<std::string>{"5,14", "12,14"}));
}

INSTANTIATE_TEST_SUITE_P(Anchors, TrackInsert,
                         ::testing::Values(InsertRow{"station_inserts_first", 0, {"12,6", "5,14", "12,14"}},
                                           InsertRow{"first_point", 1, {"5,14", "12,6", "12,14"}},
                                           InsertRow{"last_point", 2, {"5,14", "12,14", "12,6"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrackModeTest, TheStationsOwnPointRecordIsFound) {
    move(12, 6);
    EXPECT_EQ(zoo_view.modes().track_mode().track_station_id, station->id);
    EXPECT_EQ(zoo_view.modes().track_mode().track_point_type, pillar_info);
}

TEST_F(TrackModeTest, ElevationStepsStopAtTheirLimits) {
    struct Row {
        uint16_t key;
        int presses;
        float elevation;
    };
    for (Row r :
         {Row{page_up, 1, 100.0f}, Row{page_up, 5, 200.0f}, Row{page_down, 2, 0.0f}, Row{page_down, 5, -100.0f}}) {
        for (int i = 0; i < r.presses; ++i) key(r.key);
        EXPECT_FLOAT_EQ(zoo_view.modes().track_mode().track_elevation, r.elevation) << r.key << " x" << r.presses;
    }
}

TEST_F(TrackModeTest, APointTheTrainCannotReachAsTheLastIsRefused) {
    anchor_at(*station);
    key(page_up);
    key(page_up); // 200 up over a few cells: too steep a climb from the platform
    move(5, 12);
    EXPECT_EQ(zoo_view.modes().track_mode().track_end_ok, 0);
    click(5, 12);
    EXPECT_EQ(station->track_point_count(), 0);
    EXPECT_EQ(zoo_view.modes().undo, nullptr);
    EXPECT_EQ(zoo_view.modes().track_mode().track_anchor_id, station->id);
    EXPECT_NE(std::find(park_side.messages.begin(), park_side.messages.end(), 105), park_side.messages.end());
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_TRACK);
}

TEST_F(TrackModeTest, AnEarlierAnchorPlacesTheSamePointWhateverItsCurves) {
    TrainTrackPoint& first = add_point(5, 14, station);
    add_point(12, 14, &first);
    anchor_at(first);
    key(page_up);
    key(page_up);
    move(5, 19);
    click(5, 19);
    EXPECT_EQ(track(), (std::vector<std::string>{"5,14", "5,19", "12,14"}));
    EXPECT_EQ(station->curve_count(), 0) << "the loop cannot close";
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_TRACK);
}

// The track drawn with a third point: every curve is short enough but the one back into the station,
// which is too long once the longest allowed curve is cut to 290.
TEST_F(TrackModeTest, AnInvalidCurveIntoTheStationIsNotDrawn) {
    TrainTrackPoint& first = add_point(5, 14, station);
    TrainTrackPoint& second = add_point(12, 14, &first);
    anchor_at(second);
    int lines[2] = {};
    for (int cut = 0; cut <= 1; ++cut) {
        train_constants.max_valid_turn = cut ? 290.0f : 100000.0f;
        move(12, 6);
        zoo_view.run_mode_step(true); // the drawing step, its mesh kept
        int green = 0, red = 0;
        plane* mesh = zoo_view.park_scene()->overlay_mesh;
        ASSERT_NE(mesh, nullptr);
        uint32_t stride = 0;
        auto* base = static_cast<const uint8_t*>(mesh->get_vertices(&stride));
        for (int32_t i = 0; i < mesh->get_vertex_count(); ++i) {
            UnlitVertex v;
            std::memcpy(&v, base + size_t(i) * stride, sizeof v);
            green += v.colour == 0xFF00FF00u;
            red += v.colour == 0xFFFF0000u;
        }
        for (int32_t i = 0; i < mesh->get_triangle_count(); ++i)
            lines[cut] += plane::primitive_type(mesh->get_triangles() + i * 3) == 2;
        zoo_view.tools().empty_dynamic_mesh();
        EXPECT_EQ(zoo_view.modes().track_mode().track_end_ok, 1) << cut;
        EXPECT_EQ(red, 0) << cut << ": nothing drawn red";
        EXPECT_GT(green, 0) << cut;
    }
    // The straight line and four curves of at least 10 lines; one curve fewer once the last is invalid.
    EXPECT_GE(lines[0], 41);
    EXPECT_LT(lines[1], lines[0]);
    EXPECT_GE(lines[1], 31);
}

// Held by the move tool, a track point shows its station's loop with the point where it would go: the
// points joined by lines and the curves between them.
TEST_F(TrackModeTest, TheMoveToolDrawsTheLoopOfAHeldTrackPoint) {
    TrainTrackPoint& first = add_point(5, 14, station);
    add_point(12, 14, &first);
    zoo_view.set_mode(ZOOVIEW_MODE_MOVE, 1);
    zoo_view.modes().move_mode().move_item_id = first.id;
    zoo_view.modes().move_mode().move_item_stamp = first.created_at;
    move(6, 16);
    zoo_view.run_mode_step(true);
    plane* mesh = zoo_view.park_scene()->overlay_mesh;
    ASSERT_NE(mesh, nullptr);
    int lines = 0;
    for (int32_t i = 0; i < mesh->get_triangle_count(); ++i)
        lines += plane::primitive_type(mesh->get_triangles() + i * 3) == 2;
    zoo_view.tools().empty_dynamic_mesh();
    // Three lines between the exit, the two points and the entry, and three curves of at least 10 lines.
    EXPECT_GE(lines, 33);
}

TEST_F(TrackModeTest, WithoutAnAnchorNothingIsPlaced) {
    move(12, 6);
    click(12, 6);
    EXPECT_EQ(station->track_point_count(), 0);
    EXPECT_EQ(zoo_view.modes().undo, nullptr);
}

TEST_F(TrackModeTest, AStationGoneMeanwhileIsLetGo) {
    anchor_at(*station);
    move(12, 6);
    ASSERT_EQ(zoo_view.modes().track_mode().track_station_id, station->id);
    zoo->remove_item(station, false, false, false);
    move(12, 8);
    click(12, 8);
    EXPECT_EQ(zoo_view.modes().track_mode().track_station_id, 0u);
    EXPECT_EQ(zoo_view.modes().track_mode().track_anchor_id, 0u);
    EXPECT_EQ(zoo->item_count(0) + zoo->item_count(1), 0);
}

TEST_F(TrackModeTest, AnAnchorGoneMeanwhileIsLetGo) {
    TrainTrackPoint& point = add_point(5, 14, station);
    anchor_at(point);
    move(12, 6);
    station->remove_point(point);
    zoo->remove_item(&point, false, false, false);
    move(12, 8);
    click(12, 8);
    EXPECT_EQ(zoo_view.modes().track_mode().track_anchor_id, 0u);
    EXPECT_EQ(station->track_point_count(), 0);
    EXPECT_EQ(zoo_view.modes().undo, nullptr);
}

TEST_F(TrackModeTest, ARightClickEndsTheTool) {
    right_click(12, 6);
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_DEFAULT);
}

} // namespace
