// The settings screen over the demo park: each slider's steps into its record field and the effect it has
// (the sound, the gamma ramp, the view's distances, the grass), shown back at the same position; each
// option box into its field; the page reset; cancel, Escape and the close cross putting back what the
// record held; OK writing CONFIG.DAT; the title screen's forced settings kept out of the file; a failed
// write reported; and the grass range read from GAMEPLAY.RES with its fallback.
#include "data/game_play_res.h"
#include "engine/config_options.h"
#include "engine/input/input.h"
#include "engine/text/game_text.h"
#include "engine/text/text_res.h"
#include "game/app/config_record.h"
#include "platform/d3d/d3d9.h"
#include "render3d/states/device_object.h"
#include "tests/support/gx2d/panel_click.h"
#include "tests/support/gx2d/scripted_input.h"
#include "tests/support/ui/ui_game.h"
#include "ui/front/front_screens.h"
#include "ui/popup_box.h"
#include "view/zoo_view.h"
#include "world/nature/dynamic_grass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using Menu = GameOptionMenu;

class SettingsScreen : public test::UiGame {
protected:
    void SetUp() override {
        UiGame::SetUp();
        if (HasFatalFailure()) return;
        load_game_texts(); // the notice of a failed write
        config.set_defaults();
        config_file = dir.path() + "/CONFIG.DAT";
    }
    void TearDown() override {
        if (game_option_menu.is_open) game_option_menu.close();
        if (main_menu.is_open) main_menu.close();
        main_menu.settings_saved = 0;
        if (option_menu.is_open) option_menu.close();
        popup_box.close();
        config.set_defaults();
        free_game_texts();
        text_pool::free_all();
        UiGame::TearDown();
    }

    // The bytes of CONFIG.DAT read back into a record.
    ConfigRecord written() const {
        std::ifstream in(config_file, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ConfigRecord r;
        EXPECT_TRUE(r.read(bytes.data(), uint32_t(bytes.size()))) << "CONFIG.DAT is a whole record";
        return r;
    }

    static void click(Button& b) { test::click_button(game_option_menu, b); }
    // The box of that setting and value.
    static Button& box(Menu::Choice choice, uint8_t value) {
        const int k = Menu::box_of(choice, value);
        EXPECT_GE(k, 0) << "no box " << choice << " " << int(value);
        return game_option_menu.boxes[k < 0 ? 0 : k];
    }

    std::string config_file;
};

struct SliderCase {
    const char* name;
    Menu::Slider slider;
    int32_t position;
    std::function<int32_t()> field;
    int32_t value;
};

// Each slider's step into its field, and the same position shown again when the page is loaded.
TEST_F(SettingsScreen, SlidersWriteTheirFieldsAndShowThemBack) {
    const auto draw = [] { return int32_t(config.draw_distance); };
    const auto clip = [] { return int32_t(config.clip_distance); };
    std::vector<SliderCase> cases = {
        {"sound", Menu::sound_slider, 7, [] { return int32_t(config.effects_volume); }, 70},
        {"sound off", Menu::sound_slider, 0, [] { return int32_t(config.effects_volume); }, 0},
        {"music", Menu::music_slider, 3, [] { return int32_t(config.music_volume); }, 30},
        {"scroll slowest", Menu::scroll_slider, 0, [] { return int32_t(config.scroll_speed); }, 1},
        {"scroll fastest", Menu::scroll_slider, 9, [] { return int32_t(config.scroll_speed); }, 10},
        {"mouse", Menu::mouse_slider, 9, [] { return int32_t(config.mouse_sensitivity); }, 10},
        {"brightness", Menu::brightness_slider, 4, [] { return int32_t(config.brightness); }, 5},
        {"bloom off", Menu::bloom_slider, 0, [] { return int32_t(config.bloom_strength); }, 0},
        {"bloom 3", Menu::bloom_slider, 3, [] { return int32_t(config.bloom_strength); }, 120},
        {"bloom top", Menu::bloom_slider, 5, [] { return int32_t(config.bloom_strength); }, 200},
    };
    const int32_t draws[10] = {220, 306, 393, 479, 566, 653, 739, 826, 913, 999};
    const int32_t clips[10] = {2049, 2731, 3414, 4097, 4779, 5462, 6145, 6827, 7510, 8193};
    for (int32_t p = 0; p < 10; ++p) {
        cases.push_back({"draw distance", Menu::draw_slider, p, draw, draws[p]});
        cases.push_back({"clip distance", Menu::clip_slider, p, clip, clips[p]});
    }
    for (const SliderCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.position));
        const int32_t page = c.slider <= Menu::music_slider ? 1 : c.slider <= Menu::mouse_slider ? 3 : 4;
        game_option_menu.open(page);
        game_option_menu.move_slider(c.slider, c.position);
        EXPECT_EQ(c.field(), c.value);
        game_option_menu.sliders[c.slider].set_position(-1);
        game_option_menu.show_page(page);
        EXPECT_EQ(game_option_menu.sliders[c.slider].position, c.position) << "shown back";
        game_option_menu.close();
    }
}

// What the sliders change besides the record: the live option globals, the mouse factor, the view's
// distances, the bloom switch and the grass object.
TEST_F(SettingsScreen, SlidersApplyTheirEffectsAtOnce) {
    game_option_menu.open(1);
    game_option_menu.move_slider(Menu::sound_slider, 4);
    EXPECT_EQ(config_sound_volume, 40);
    game_option_menu.open(3);
    game_option_menu.move_slider(Menu::mouse_slider, 0);
    EXPECT_FLOAT_EQ(input.mouse_speed, 0.5f);
    game_option_menu.move_slider(Menu::mouse_slider, 9);
    EXPECT_FLOAT_EQ(input.mouse_speed, 1.5f);

    game_option_menu.open(4);
    game_option_menu.move_slider(Menu::clip_slider, 0);
    EXPECT_EQ(view_settings.far_clip, 2049);
    game_option_menu.move_slider(Menu::draw_slider, 9);
    EXPECT_EQ(view_settings.lod_distance, 999);
    game_option_menu.move_slider(Menu::bloom_slider, 0);
    EXPECT_EQ(config.bloom, 0);
    game_option_menu.move_slider(Menu::bloom_slider, 2);
    EXPECT_EQ(config.bloom, 1);

    float min = 0, max = 0;
    Menu::grass_range(min, max);
    dynamic_grass.enabled = 1;
    game_option_menu.move_slider(Menu::grass_slider, 0);
    EXPECT_EQ(config.dynamic_grass, 0);
    EXPECT_EQ(dynamic_grass.enabled, 0) << "the grass goes";
    EXPECT_FLOAT_EQ(config.grass_distance, min);
    const int16_t rescans = dynamic_grass.rescan;
    game_option_menu.move_slider(Menu::grass_slider, 9);
    EXPECT_EQ(config.dynamic_grass, 1);
    EXPECT_EQ(dynamic_grass.enabled, 1);
    EXPECT_EQ(dynamic_grass.rescan, rescans + 2);
    EXPECT_NEAR(config.grass_distance, max, 0.01f);
    EXPECT_NEAR(dynamic_grass.distance, max, 0.01f);
    game_option_menu.sliders[Menu::grass_slider].set_position(0);
    game_option_menu.show_page(4);
    EXPECT_EQ(game_option_menu.sliders[Menu::grass_slider].position, 9);
}

// Brightness 1 darkens the device's ramp to black below the middle; 10 lifts black itself.
TEST_F(SettingsScreen, BrightnessReachesTheGammaRamp) {
    ASSERT_NE(device_object.device, nullptr);
    game_option_menu.open(4);
    d3d::D3DGAMMARAMP ramp{};
    game_option_menu.move_slider(Menu::brightness_slider, 0);
    EXPECT_EQ(config.brightness, 1);
    device_object.device->GetGammaRamp(0, &ramp);
    EXPECT_EQ(ramp.red[100], 0);
    EXPECT_EQ(ramp.green[0], 0);
    game_option_menu.move_slider(Menu::brightness_slider, 9);
    EXPECT_EQ(config.brightness, 10);
    device_object.device->GetGammaRamp(0, &ramp);
    EXPECT_GT(ramp.blue[0], 16000);
    EXPECT_EQ(ramp.red[255], 65535);
}

struct BoxCase {
    const char* name;
    Menu::Choice choice;
    uint8_t value;
    std::function<uint8_t()> field;
};

// Choosing a box selects it alone of its setting and stores its value.
TEST_F(SettingsScreen, OptionBoxesStoreTheirValue) {
    const BoxCase cases[] = {
        {"waves off", Menu::waves_choice, 0, [] { return config.water_waves; }},
        {"particles off", Menu::particles_choice, 0, [] { return config.particle_effects; }},
        {"terrain second", Menu::terrain_choice, 1, [] { return config.terrain_images_next; }},
        {"filter first", Menu::filter_choice, 0, [] { return config.texture_filter; }},
        {"shadows detailed", Menu::shadow_choice, 3, [] { return config.shadow_detail; }},
        {"shadows soft", Menu::shadow_choice, 2, [] { return config.shadow_detail; }},
        {"flocks off", Menu::flocks_choice, 0, [] { return config.flocks; }},
        {"fish off", Menu::fish_choice, 0, [] { return config.show_small_fish; }},
        {"marble off", Menu::marble_choice, 0, [] { return config.show_marble_items; }},
        {"water simple", Menu::water_choice, 0, [] { return config.water_mode; }},
        {"help titles", Menu::help_choice, 1, [] { return config.context_help; }},
        {"animal thoughts urgent", Menu::animal_bubbles_choice, 1, [] { return config.animal_bubbles; }},
        {"visitor thoughts none", Menu::visitor_bubbles_choice, 0, [] { return config.visitor_bubbles; }},
        {"autosave off", Menu::autosave_choice, 0, [] { return config.autosave; }},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        game_option_menu.open(c.choice <= Menu::water_choice ? 2 : 3);
        const int chosen = Menu::box_of(c.choice, c.value);
        ASSERT_GE(chosen, 0);
        click(game_option_menu.boxes[chosen]);
        EXPECT_EQ(c.field(), c.value);
        for (uint8_t v = 0; v <= 3; ++v) {
            if (const int k = Menu::box_of(c.choice, v); k >= 0) {
                EXPECT_EQ(game_option_menu.boxes[k].pressed, k == chosen) << int(v);
            }
        }
        game_option_menu.close();
    }
    EXPECT_EQ(config_flocks_enabled, 0) << "the live option follows";
}

// The reflecting water needs two device capabilities: without them its box is disabled and a stored 1
// turns into 0 when applied.
TEST_F(SettingsScreen, WaterDetailOneNeedsTheDevice) {
    device_object.env_bump_water_supported = 0;
    game_option_menu.open(2);
    EXPECT_EQ(game_option_menu.boxes[18].enabled, 0);
    config.water_mode = 1;
    game_option_menu.apply_page();
    EXPECT_EQ(config.water_mode, 0);
}

struct ResetCase {
    int32_t page;
    std::function<void()> change;
    std::function<bool()> is_default;
};

// Reset puts the page's group back and shows it; the terrain choice is no part of it.
TEST_F(SettingsScreen, ResetPutsThePageBack) {
    const ResetCase cases[] = {
        {1, [] { config.effects_volume = config.music_volume = 10; },
         [] { return config.effects_volume == 70 && config.music_volume == 50; }},
        {2,
         [] {
             config.flocks = 0;
             config.shadow_detail = 3;
         },
         [] { return config.flocks == 1 && config.shadow_detail == 0; }},
        {3, [] { config.scroll_speed = 1, config.autosave = 0; },
         [] { return config.scroll_speed == 5 && config.autosave == 1; }},
        {4, [] { config.draw_distance = 220, config.bloom = 0; },
         [] { return config.draw_distance == 653 && config.bloom == 1; }},
    };
    for (const ResetCase& c : cases) {
        SCOPED_TRACE(c.page);
        config.terrain_images_next = 1;
        game_option_menu.open(c.page);
        c.change();
        click(game_option_menu.reset_button);
        EXPECT_TRUE(c.is_default());
        EXPECT_EQ(config.terrain_images_next, 1);
        EXPECT_TRUE(game_option_menu.is_open);
        game_option_menu.close();
    }
    game_option_menu.open(4);
    game_option_menu.move_slider(Menu::draw_slider, 0);
    game_option_menu.reset_page();
    EXPECT_EQ(game_option_menu.sliders[Menu::draw_slider].position, 5) << "653 shows at 5";
}

// Cancel, the close cross and Escape put back every value of the opening, write the file with them and
// return to the pause menu; OK keeps the changes and writes them.
TEST_F(SettingsScreen, CancelPutsTheOpeningBackAndOkKeepsTheChanges) {
    enum Way { cancel, cross, escape, ok };
    for (Way way : {cancel, cross, escape, ok}) {
        SCOPED_TRACE(way);
        config.set_defaults();
        game_option_menu.open(2);
        click(box(Menu::shadow_choice, 3));
        game_option_menu.show_page(1);
        game_option_menu.move_slider(Menu::music_slider, 9);
        game_option_menu.show_page(4);
        game_option_menu.move_slider(Menu::clip_slider, 0);
        switch (way) {
        case cancel: click(game_option_menu.cancel_button); break;
        case cross: click(game_option_menu.close_button); break;
        case ok: click(game_option_menu.ok_button); break;
        case escape:
            game_option_menu.run_draw();
            test::press_key(27);
            game_option_menu.run_detect(0);
            test::hold_key(0);
            break;
        }
        EXPECT_FALSE(game_option_menu.is_open);
        EXPECT_TRUE(option_menu.is_open) << "back to the pause menu";
        const bool kept = way == ok;
        EXPECT_EQ(config.shadow_detail, kept ? 3 : 0);
        EXPECT_EQ(config.music_volume, kept ? 90 : 50);
        EXPECT_EQ(config.clip_distance, kept ? 2049 : 6827);
        EXPECT_EQ(view_settings.far_clip, kept ? 2049 : 6827);
        const ConfigRecord file = written();
        EXPECT_EQ(file.shadow_detail, config.shadow_detail);
        EXPECT_EQ(file.music_volume, config.music_volume);
        EXPECT_EQ(file.clip_distance, config.clip_distance);
        option_menu.close();
    }
}

// Over the title screen the screen edits the player's values: it shows them, keeps them, the file gets
// them, and closing the title screen leaves the new choice in force.
TEST_F(SettingsScreen, OverTheTitleScreenThePlayersValuesAreEdited) {
    config.flocks = 0;
    config.show_small_fish = 1;
    config.shadow_detail = 0;
    main_menu.open();
    ASSERT_EQ(config.flocks, 1) << "the title screen forces its settings";
    ASSERT_EQ(config.shadow_detail, 3);

    game_option_menu.open(2);
    EXPECT_TRUE(box(Menu::flocks_choice, 0).pressed) << "the player's flocks, not the forced ones";
    EXPECT_TRUE(box(Menu::shadow_choice, 0).pressed);
    click(box(Menu::fish_choice, 0));
    click(game_option_menu.ok_button);
    const ConfigRecord file = written();
    EXPECT_EQ(file.show_small_fish, 0);
    EXPECT_EQ(file.flocks, 0) << "never the forced value";
    EXPECT_EQ(file.shadow_detail, 0);
    EXPECT_EQ(file.water_waves, 1);

    option_menu.close();
    main_menu.close();
    EXPECT_EQ(config.show_small_fish, 0) << "the new choice stays";
    EXPECT_EQ(config.flocks, 0);
    EXPECT_EQ(config.shadow_detail, 0);
}

// Cancel over the title screen puts the kept values back and leaves the forced ones forced.
TEST_F(SettingsScreen, CancelOverTheTitleScreenKeepsItForced) {
    config.flocks = 0;
    main_menu.open();
    game_option_menu.open(2);
    click(box(Menu::flocks_choice, 1));
    EXPECT_EQ(main_menu.saved_settings[MainMenu::saved_flocks], 1);
    click(game_option_menu.cancel_button);
    EXPECT_EQ(main_menu.saved_settings[MainMenu::saved_flocks], 0);
    EXPECT_EQ(config.flocks, 1) << "still forced";
    EXPECT_EQ(written().flocks, 0);
    option_menu.close();
    main_menu.close();
    EXPECT_EQ(config.flocks, 0);
}

// A settings file that cannot be written is said once; the record stays in force.
TEST_F(SettingsScreen, AFailedWriteIsReported) {
    std::filesystem::remove(config_file);
    std::filesystem::create_directory(config_file); // nothing can be renamed over a folder
    game_option_menu.open(1);
    game_option_menu.move_slider(Menu::music_slider, 2);
    click(game_option_menu.ok_button);
    EXPECT_TRUE(popup_box.is_open);
    EXPECT_STREQ(popup_box.message(), t_gameop.get(66));
    EXPECT_NE(popup_box.message()[0], 0);
    EXPECT_EQ(config.music_volume, 20);
    EXPECT_TRUE(std::filesystem::is_directory(config_file));
}

// The pause menu's four settings buttons open their pages.
TEST_F(SettingsScreen, ThePauseMenuOpensEachPage) {
    const std::pair<uint16_t, int32_t> buttons[] = {
        {OptionMenu::video_id, 4}, {OptionMenu::graphics_id, 2}, {OptionMenu::audio_id, 1}, {OptionMenu::input_id, 3}};
    for (auto [id, page] : buttons) {
        option_menu.open();
        test::click_button(option_menu, *option_menu.button(id));
        EXPECT_FALSE(option_menu.is_open) << id;
        EXPECT_TRUE(game_option_menu.is_open) << id;
        EXPECT_EQ(game_option_menu.page, page) << id;
        game_option_menu.close();
    }
}

struct RangeCase {
    const char* name;
    const char* keys; // the section's lines
    float min, max;
};

// The grass range falls back to the default one where the keys would give no range.
TEST(GrassRange, FallsBackWithoutAUsableRange) {
    const RangeCase cases[] = {
        {"given", "[MINDIST] 300.0\r\n[MAXDIST] 1200.0\r\n", 300.0f, 1200.0f},
        {"no maximum", "[MINDIST] 300.0\r\n", Menu::default_grass_min, Menu::default_grass_max},
        {"equal", "[MINDIST] 500.0\r\n[MAXDIST] 500.0\r\n", Menu::default_grass_min, Menu::default_grass_max},
        {"reversed", "[MINDIST] 900.0\r\n[MAXDIST] 100.0\r\n", Menu::default_grass_min, Menu::default_grass_max},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        GamePlaySection section;
        std::vector<GamePlayEntry> entries;
        std::string lines = c.keys;
        for (size_t at = 0; (at = lines.find('[', at)) != std::string::npos;) {
            const size_t close = lines.find(']', at), end = lines.find('\r', at);
            GamePlayEntry e{};
            std::strncpy(e.key, lines.substr(at + 1, close - at - 1).c_str(), sizeof e.key - 1);
            std::strncpy(e.value, lines.substr(close + 2, end - close - 2).c_str(), sizeof e.value - 1);
            entries.push_back(e);
            at = end;
        }
        // Sorted by key, as a loaded section is.
        std::sort(entries.begin(), entries.end(),
                  [](const GamePlayEntry& a, const GamePlayEntry& b) { return std::strcmp(a.key, b.key) < 0; });
        for (GamePlayEntry& e : entries) section.entries.push_back(&e);
        section.entry_count = uint16_t(entries.size());
        float min = 0, max = 0;
        Menu::grass_range_of(&section, min, max);
        EXPECT_FLOAT_EQ(min, c.min);
        EXPECT_FLOAT_EQ(max, c.max);
    }
    float min = 0, max = 0;
    Menu::grass_range_of(nullptr, min, max);
    EXPECT_FLOAT_EQ(max - min, Menu::default_grass_max - Menu::default_grass_min);
}

} // namespace
