#pragma once
// The smallest world the two build panels need: an item catalogue across the build menus' and the shop's
// categories (variants, prices, visitor prices, items waiting for research), two road types, a shown park
// with its firm, subspecies with like lists, a panel table that reports the tutorial and records what is
// opened, and the panels' sprites in a scratch interface set, on the null device.
#include "data/career/scenario_res.h"
#include "data/game_play_res.h"
#include "data/living/species_res.h"
#include "data/park/item_res.h"
#include "data/park/road_res.h"
#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "game/economy/firm.h"
#include "game/shell/game.h"
#include "gx2d/button.h"
#include "gx2d/panel.h"
#include "gx2d/sprite_set.h"
#include "platform/d3d/null_adapter.h"
#include "render3d/overlay_2d.h"
#include "render3d/states/device_object.h"
#include "render3d/textures/texture_manager.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/gx2d/scripted_input.h"
#include "tests/support/gx2d/sprite_fixtures.h"
#include "tests/support/platform/test_env.h"
#include "view/modes/build_modes.h"
#include "view/modes/view_modes.h"
#include "view/tutorial_side.h"
#include "view/view_panels.h"
#include "view/zoo_view.h"
#include "world/park/zoo.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace test {

// Reports the tutorial the test sets and counts the panels closed and opened through it.
class BuildPanelTable : public ViewPanels, public TutorialSide {
public:
    void tutorial_state(int& n, int& s) override { n = number, s = step; }
    void open(ViewPanel panel, int32_t argument) override { opened.emplace_back(panel, argument); }
    int number = 0, step = 0;
    std::vector<std::pair<ViewPanel, int32_t>> opened;
};

// Item types by their category code.
enum BuildType : uint16_t {
    flora_type = 1,
    fence_type,
    bench_type,
    structure_type,
    shelter_type,
    toy_type,
    enhancement_type,
    rock_type,
    lamp_type,
    build_type_count = lamp_type
};

// The catalogue's records.
enum BuildItem : int16_t {
    oak = 1,      // flora, three alternative textures
    fern,         // flora, still to be researched
    hidden_plant, // flora, not shown in the build menus
    wood_post,    // fence post, code HFEN
    acid_post,    // fence post, another code
    lamp,         // small object of a later item type
    bench,        // small object, a visitor price
    bin,          // small object, cheaper than the bench
    stand,        // large structure, dearer than 16 bits hold
    hut,          // shelter
    ball,         // toy, two alternative textures
    salt_lick,    // enhancement nobody likes
    rock_pile,    // rock
    climb_tree,   // flora, in the shop too
    item_count = climb_tree
};

// The park view's placement: mode, road type, record and variant.
struct Placement {
    int8_t mode;
    int16_t road, record;
    uint16_t variant;
    bool operator==(const Placement&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Placement& p) {
    return out << "mode " << int(p.mode) << " road " << p.road << " record " << p.record << " variant " << p.variant;
}

class BuildPanelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        d3d::reset_null_device_knobs();
        old_backend = d3d::current_backend();
        d3d::set_backend(d3d::Backend::null);
        use_display_preset(1);
        device_object.init();
        texture_manager.init();
        overlay_2d.init();
        write_sprites();
        dir.write("RESOURCE/GAMEPLAY.RES", pack_image({{"ECONCOST", "{ECONCOST}\r\n[ADDPATH] 10.0\r\n"}}));
        game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
        build_catalogue();
        road_res.types.resize(2);
        std::strcpy(road_res.types[0].code, "PAVED");
        std::strcpy(road_res.types[0].display_name, "Paved path");
        std::strcpy(road_res.types[1].code, "DIRT");
        std::strcpy(road_res.types[1].display_name, "Dirt track");
        for (int i = 0; i < 2; ++i) road_res.types[size_t(i)].index = uint16_t(i + 1);
        zoo = zoo_list.add("PARK", 1, 16, 16);
        ASSERT_NE(zoo, nullptr);
        firm_array.add(int16_t(zoo->zoo_id), "Park");
        zoo_view.zoo_id = zoo->zoo_id;
        // What an earlier test placed is not this test's choice.
        zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
        zoo_view.modes().place_item_type = 0;
        zoo_view.modes().place_variant = 0;
        zoo_view.modes().build_modes().path_road_type = 0;
        install_view_panels(&panels);
        install_tutorial_side(&panels);
        hold_mouse(BUTTON_LEFT, 0, 0, false);
    }
    void TearDown() override {
        zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
        zoo_view.modes().place_item_type = 0;
        zoo_view.modes().place_variant = 0;
        zoo_view.modes().build_modes().path_road_type = 0;
        install_view_panels(nullptr);
        install_tutorial_side(nullptr);
        game.scenario_level = game.scenario_variant = 0;
        scenario_res.deinit();
        species_res.deinit();
        zoo_view.zoo_id = 0;
        firm_array.clear();
        zoo_list.clear();
        road_res.types.clear();
        item_res.deinit();
        game_play_res.release();
        for (SpriteSet* s : {&commonis_sprites, &stafhire_sprites, &vitem_sprites, &enrich_sprites, &vpanel2_sprites})
            s->free();
        overlay_2d.deinit();
        texture_manager.deinit();
        device_object.deinit();
        use_display_preset(1);
        d3d::set_backend(old_backend);
        d3d::reset_null_device_knobs();
        input.key_value = 0;
    }

    // One sprite a name, all of one 20 x 20 square of the texture "T".
    static std::string rows(const std::vector<std::string>& names) {
        std::string out;
        for (const std::string& n : names) out += n + " | T | 0 | 0 | 19 | 19 | 0 | 20 | 20\n";
        return out;
    }
    static std::vector<std::string> faces(const std::string& stem, std::vector<std::string> suffixes) {
        for (std::string& s : suffixes) s = stem + s;
        return suffixes;
    }
    void write_sprites() {
        std::vector<std::string> common, enrich;
        for (const char* stem :
             {"Tabvpa", "Tabvfl", "Tabvfe", "Tabvsm", "Tabvbu", "Tabshe", "Tabtoy", "Tabenh", "Tabflo", "Tabroc"})
            for (const std::string& n : faces(stem, {"U", "D", "O", "Di"})) common.push_back(n);
        for (const char* stem : {"CVLIST", "CVITEM", "CEXH", "CANI", "CENH"})
            for (const std::string& n : faces(stem, {"U", "D", "O", "DI"})) common.push_back(n);
        for (const char* stem : {"SHE", "TOY", "ENH", "FLO", "ROC"})
            for (const char* kind : {"COM", "DES"})
                for (const std::string& n : faces(std::string(stem) + kind, {"U", "D", "O", "DI"})) enrich.push_back(n);
        write_sprite_tables(dir, {{"COMMONIS", rows(common)},
                                  {"STAFHIRE", rows({"closeU", "closeD", "closeO", "closedis"})},
                                  {"VITEM", rows({"dec_ou", "dec_do", "dec_ov", "dec_di"})},
                                  {"ENRICH", rows(enrich)},
                                  {"VPANEL2", rows({"rcomp_u", "rcomp_d", "rcomp_o", "rcomp_di"})}});
        load_sprite_sets({{&commonis_sprites, "COMMONIS"},
                          {&stafhire_sprites, "STAFHIRE"},
                          {&vitem_sprites, "VITEM"},
                          {&enrich_sprites, "ENRICH"},
                          {&vpanel2_sprites, "VPANEL2"}});
    }

    struct ItemLine {
        BuildItem record;
        const char* name;
        BuildType type;
        float price;
        uint16_t variants = 0;
        bool shown = true;
        bool enrichment = false;
        const char* code = "";
        float visitor_price = 0;
        bool researched = true;
    };
    void build_catalogue() {
        const char* codes[build_type_count] = {"FLORA", "FENCE", "SMOBJ", "LSTRUC", "SHELTE",
                                               "TOY",   "EEOBJ", "ROCK",  "SMOBJ"};
        ItemCatalogueBuilder catalogue(build_type_count, item_count);
        for (int t = 1; t <= build_type_count; ++t) catalogue.type(t).menu_code = codes[t - 1];
        const ItemLine lines[] = {
            {oak, "OAK", flora_type, 300, 3},
            {fern, "FERN", flora_type, 100, 0, true, false, "", 0, false},
            {hidden_plant, "HIDDEN", flora_type, 50, 0, false},
            {wood_post, "WOOD_P", fence_type, 40, 0, true, false, "HFEN"},
            {acid_post, "ACID_P", fence_type, 30, 0, true, false, "AFEN"},
            {lamp, "LAMP", lamp_type, 20},
            {bench, "BENCH", bench_type, 150, 0, true, false, "", 2.0f},
            {bin, "BIN", bench_type, 120},
            {stand, "STAND", structure_type, 40000, 0, true, false, "", 3.5f},
            {hut, "HUT", shelter_type, 800, 0, false, true},
            {ball, "BALL", toy_type, 1234.5f, 2, false, true},
            {salt_lick, "LICK", enhancement_type, 50, 0, false, true},
            {rock_pile, "ROCKS", rock_type, 90, 0, false, true},
            {climb_tree, "CLIMB", flora_type, 450, 0, true, true},
        };
        for (const ItemLine& l : lines) {
            ItemInfo& info = catalogue.item(l.record, l.name, 1, l.type, 1, 1);
            std::snprintf(info.display_name, sizeof info.display_name, "%s shown", l.name);
            std::strcpy(info.interface_name, l.code);
            info.price = l.price;
            info.use_fee = l.visitor_price;
            info.texture_variant_count = l.variants;
            info.flags = l.shown ? item_interface_show : 0;
            info.more_flags = l.enrichment ? item_enrichment : 0;
            info.research_speed = l.researched ? 0.0f : 1.0f;
        }
    }

    // Subspecies 1..n named "S1".., each liking the item types given (LIKE_ITEM), and shelters.
    struct Likes {
        std::vector<uint16_t> items;
        std::vector<uint16_t> shelters;
    };
    static void make_subspecies(const std::vector<Likes>& likes) {
        species_res.subspecies.reset(int(likes.size()));
        for (size_t i = 0; i < likes.size(); ++i) {
            SubspeciesInfo& s = *species_res.get_subspecies(int(i + 1));
            s.index = uint16_t(i + 1);
            std::snprintf(s.title, sizeof s.title, "S%zu", i + 1);
            s.liked_item_count = uint8_t(likes[i].items.size());
            for (size_t k = 0; k < likes[i].items.size(); ++k)
                s.liked_items[k].type_and_count = uint16_t(likes[i].items[k] * 2);
            s.shelter_count = uint8_t(likes[i].shelters.size());
            for (size_t k = 0; k < likes[i].shelters.size(); ++k) s.shelters[k] = likes[i].shelters[k];
        }
    }

    static Placement placement() {
        ViewModes& m = zoo_view.modes();
        return {zoo_view.mode, m.build_modes().path_road_type, m.place_item_type, m.place_variant};
    }

    // Every tab lies wholly inside the panel's area, which the park view's hit test reads: a click on a tab's
    // top is the panel's, in both layouts.
    template <class P, size_t N>
    void expect_tabs_inside(P& panel, Button (&tabs)[N]) {
        for (int preset : {0, 1}) {
            use_display_preset(preset);
            panel.deinit();
            ASSERT_EQ(panel.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
            for (size_t k = 0; k < N; ++k) {
                EXPECT_GE(tabs[k].y1, panel.y1) << "layout " << preset << " tab " << k;
                EXPECT_LE(tabs[k].y2, panel.y2) << "layout " << preset << " tab " << k;
                EXPECT_GE(tabs[k].x1, panel.x1) << "layout " << preset << " tab " << k;
                EXPECT_LE(tabs[k].x2, panel.x2) << "layout " << preset << " tab " << k;
            }
        }
    }
    // A click on a button of the panel: the frame drawn, the press and release offered to the panel.
    static void click(Panel& panel, const Button& b) {
        const int32_t x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
        panel.run_draw();
        press_left(x, y);
        panel.run_detect(0);
        panel.run_draw();
        release_left(x, y);
        panel.run_detect(0);
        hold_mouse(BUTTON_LEFT, x, y, false);
    }
    // A key pressed in a frame of its own; whether the panel took it.
    static bool key(Panel& panel, uint16_t value) {
        panel.run_draw();
        press_key(value);
        const bool taken = panel.run_detect(0) != 0;
        hold_key(0);
        return taken;
    }

    TempGameDir dir;
    d3d::Backend old_backend{};
    Zoo* zoo = nullptr;
    BuildPanelTable panels;
};

} // namespace test
