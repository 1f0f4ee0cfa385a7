#pragma once
// The zoo map tests' park: a small catalogue made in code (items, two roads, three terrains, a decor type
// and a bare model), helpers that load map bytes into a new zoo or one section into a zoo, and a count of
// the loading screen's steps.
#include "data/media/model_res.h"
#include "data/park/decor_res.h"
#include "data/park/road_res.h"
#include "data/park/terrain_res.h"
#include "game/economy/firm.h"
#include "game/interface_side.h"
#include "game/zoomap/zoo_file_record.h"
#include "game/zoomap/zoo_map_reader.h"
#include "tests/support/engine/installed.h"
#include "tests/world/zoo_map_fixture.h"
#include "tools/zoo_map_writer.h"
#include "world/nature/decor.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace test {

// Catalogue entries of the map park.
enum MapEntry : int16_t {
    map_bench = 1,
    map_flower,
    map_station,
    map_pillar,
    map_lake,
    map_pier,
    map_hay,
    map_wall,
    map_painted,
};

class LoadingSteps : public InterfaceSide {
public:
    void progress_step(const char*) override { ++steps; }
    void rebuild_staff_lists() override { ++rebuilds; }
    int steps = 0, rebuilds = 0;
};

class MapPark : public ::testing::Test {
protected:
    void SetUp() override {
        zoo_slope_limits = ZooSlopeLimits{16.0f, 24.0f};
        cage_view_settings = CageViewSettings{true, 2, 64.0f, 64.0f, 32.0f, 32.0f};
        build_item_catalogue({
            {"PARK_BENCH", 10, 20, 2, 1},
            {"FLOWER_BED", 3, 21, 1, 1},
            {"RAIL_STATION", 21, 90, 3, 4},
            {"RAIL_PILLAR", 21, 91, 1, 1},
            {"BOAT_LAKE", 22, 93, 8, 8},
            {"PIER", 22, 94, 2, 1},
            {"HAY", 15, 60, 1, 1},
            {"qx_wall2-P", 5, 42, 1, 1},
            {"PAINTED_SIGN", 10, 22, 1, 1},
        });
        for (const char* v : {"a", "b", "c", "d"}) item_res.get_item_info(map_painted)->add_texture_variant(v);
        road_res.types.assign(2, RoadType());
        std::strcpy(road_res.types[0].texture_name, "RoadAll");
        std::strcpy(road_res.types[1].texture_name, "DirtRoad");
        terrain_res.terrains.assign(3, TerrainInfo());
        std::strcpy(terrain_res.terrains[0].name, "Grass");
        std::strcpy(terrain_res.terrains[1].name, "Dirt");
        std::strcpy(terrain_res.terrains[2].name, "Sand");
        decor_res.records.assign(1, DecorInfo());
        decor_res.records[0].index = 1;
        std::strcpy(decor_res.records[0].name, "ROCK1");
        decor_res.count = 1;
        model_res.init_records(1);
        model_res.records[0].index = 1;
        std::strcpy(model_res.records[0].name, "Buoy");
        model_res.static_count = 1;
    }
    void TearDown() override {
        zoo_list.clear();
        firm_array.clear();
        item_array.clear();
        clear_item_map_parts();
        water_surface_list.clear();
        decor_array.clear();
        item_res.deinit();
        road_res.deinit();
        terrain_res.deinit();
        decor_res.deinit();
        model_res.deinit();
    }

    // A flat map of w x d cells on the catalogue's terrains.
    static tools::ZooMapSource flat_map(int w, int d) {
        tools::ZooMapSource m;
        m.terrain_names = {"Grass", "Dirt"};
        m.resize(w, d);
        return m;
    }
    // A new zoo of the map's size with the map of that version loaded; null when the load was refused
    // (the refusal in `problem`).
    Zoo* load(const tools::ZooMapSource& m, int version) {
        const std::vector<uint8_t> bytes = tools::write_zoo_map(m, version);
        return load_bytes(bytes, m.width, m.depth);
    }
    Zoo* load_bytes(const std::vector<uint8_t>& bytes, int w, int d) {
        Zoo* zoo = zoo_list.add("ZOO\\TEST.ZOO", 1, w, d);
        record = ZooFileRecord();
        record.set_path("ZOO\\TEST.ZOO");
        if (record.load_bytes(*zoo, true, bytes.data(), bytes.size())) return zoo;
        problem = record.error;
        return nullptr;
    }
    // Reads one section from hand-made bytes into the zoo; false when refused.
    bool read_section(Zoo& zoo, ZooMapSection s, const std::vector<uint8_t>& bytes) {
        ZooMapReader reader(zoo, bytes.data(), bytes.size(), "ZOO\\TEST.ZOO");
        const bool ok = reader.read_section(s);
        problem = reader.problem();
        return ok;
    }
    // Items of a catalogue entry in the zoo.
    static std::vector<Item*> items_of(const Zoo& zoo, int16_t entry) {
        std::vector<Item*> found;
        for (int which : {1, 0})
            for (int32_t k = 1; k <= zoo.item_count(which); ++k)
                if (Item* it = zoo.item(k, which); it && it->info_index == entry) found.push_back(it);
        return found;
    }

    ZooFileRecord record;
    std::string problem;
    LoadingSteps steps;
    Installed<InterfaceSide> steps_scope{steps};
};

} // namespace test
