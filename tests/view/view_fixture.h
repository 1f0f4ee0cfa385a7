#pragma once
// A park view on the null device: the game-play keys the view reads, two terrains and one road type, and
// the view's drawing installed, so that every zoo added to the zoo list gets its scenes.
#include "data/game_play_res.h"
#include "data/park/road_res.h"
#include "data/park/terrain_res.h"
#include "render3d/scene/actor.h"
#include "tests/support/data/data_fixtures.h"
#include "tests/support/data/null_drawing.h"
#include "tests/support/engine/installed.h"
#include "tests/support/platform/test_env.h"
#include "view/drawing/view_drawing.h"
#include "view/drawing/zoo_drawing.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/edit/zoo_undo.h"
#include "world/park/zoo.h"
#include "world/regions/water_surface.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace test {

// An undo record that only counts its destruction.
class CountedUndo : public ZooUndo {
public:
    explicit CountedUndo(int& deleted) : ZooUndo(1), deletions(deleted) {}
    ~CountedUndo() override { ++deletions; }
    void undo() override {}

private:
    int& deletions;
};

inline std::string view_gameplay(const char* view3d) { return std::string("{VIEW3D}\r\n") + view3d; }

class ViewFixture : public ::testing::Test {
protected:
    static constexpr const char* default_view3d =
        "[NEARCLIP] 8.0\r\n[MIFARCLI] 2000.0\r\n[MAFARCLI] 8000.0\r\n[FOGDIST] 1500.0\r\n[FOGENABL] 1\r\n";

    void SetUp() override { load_gameplay(default_view3d); }
    void TearDown() override {
        zoo_list.clear();
        water_surface_list.clear(); // the pools' surfaces made by the terrain draws
        road_res.deinit();
        terrain_res.deinit();
        game_play_res.release();
    }

    // Further sections (name, whole text) join the view's own.
    void load_gameplay(const char* view3d, std::vector<tools::PackEntryData> more = {}) {
        std::vector<tools::PackEntryData> sections = {{"DEF_CAM",
                                                       "{DEF_CAM}\r\n[def_x] 100.0\r\n[def_y] 120.0\r\n[def_z] 0.0\r\n"
                                                       "[def_hDir] 2.35\r\n[def_vDir] 0.6\r\n[cam_dist] 700.0\r\n"
                                                       "[perspfld] 0.75\r\n"},
                                                      {"FIRSTPER", "{FIRSTPER}\r\n[DRAWDIST] 0.5\r\n"},
                                                      {"VIEW3D", view_gameplay(view3d)}};
        sections.insert(sections.end(), more.begin(), more.end());
        dir.write("RESOURCE/GAMEPLAY.RES", pack_image(sections));
        game_play_res.release();
        game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
        zoo_settings.out_t_size = 256.0f;
        zoo_settings.out_tp_size = 128.0f;
        zoo_settings.road_tx_size = 128;
    }

    // Terrain ids 1 and 2, repeating every 4 × 4 cells.
    void add_terrains(int count = 2) {
        for (int i = 1; i <= count; ++i) {
            TerrainInfo t;
            t.index = static_cast<uint8_t>(i);
            std::snprintf(t.name, sizeof t.name, "ground%d", i);
            t.span_x = t.span_y = 4;
            terrain_res.terrains.push_back(t);
        }
    }
    void add_road() {
        RoadType r;
        r.index = 1;
        std::strcpy(r.code, "PAVED");
        std::strcpy(r.texture_name, "paved");
        road_res.types.push_back(r);
    }

    Zoo& add_zoo(int width, int depth) {
        Zoo* zoo = zoo_list.add("PARK", 1, width, depth);
        EXPECT_NE(zoo, nullptr);
        return *zoo;
    }
    // An item of the catalogue record placed in the zoo (zoo id 1).
    static Item& add_item(Zoo& zoo, int16_t info, uint8_t orientation, int x, int z) {
        Item* item =
            item_array.item(item_array.add(1, info, orientation, static_cast<int16_t>(x), static_cast<int16_t>(z)));
        EXPECT_NE(item, nullptr);
        zoo.register_item(item);
        return *item;
    }
    ZooDrawing& drawing_of(Zoo& zoo) {
        ZooDrawing* d = zoo_drawings.find(&zoo);
        EXPECT_NE(d, nullptr);
        return *d;
    }

    TempGameDir dir;
    NullDrawing null_drawing;
    ViewDrawingSide side;
    Installed<ParkDrawingSide> installed{side};
};

} // namespace test
