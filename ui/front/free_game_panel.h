#pragma once
// The free game's set-up screen (`free_game_panel`): one full-screen page where the player names the zoo,
// picks its size, starting money and share of species, and chooses an entrance, a wall style, the
// surroundings and either a ground terrain for a generated map or one of the ready-made special maps,
// with a small 3D preview of the choice. Play starts the game through the loading screen; Cancel and
// Escape go back to the main menu. While it is open the game is paused and the shadow detail is 3.
//
/// The panel owns the settings record (whose texts point into its own name field and map-name buffer),
/// its held textures, the preview scene, the preview view and the preview objects; its sprite sets are
/// borrowed.
#include "game/shell/game.h"
#include "gx2d/button.h"
#include "gx2d/panel.h"
#include "gx2d/scroll_bar.h"
#include "gx2d/text_field.h"
#include "render3d/scene/scene.h"

#include <cstdint>

class SpriteSet;
class Texture;
class View3D;
class WorldObject;
struct GameRequest;

class FreeGamePanel : public Panel {
public:
    static constexpr int surroundings_count = 6, entrance_count = 4, wall_count = 4, terrain_count = 55,
                         special_count = 27;
    static constexpr int grid_cells = 12; // a 4 x 3 window of a list
    static constexpr int32_t money_step = 10000, least_money = 10000, most_money = 1000000, unlimited_money = 1000001,
                             first_money = 50000;
    static constexpr int16_t first_animals = 50;
    // The zoo name: a name of the zoo-name list, its terminator included.
    static constexpr int16_t name_capacity = 64;
    // The preview's window in the 800 x 600 layout.
    static constexpr int32_t preview_x1 = 34, preview_y1 = 60, preview_x2 = 321, preview_y2 = 273;
    static constexpr int max_wall_objects = 12;
    static constexpr uint32_t entrance_kind = 4, wall_kind = 18;
    // The held textures, each loaded by the first draw that needs it.
    // The last is the shared page of the text boxes, which no other holder keeps loaded.
    enum HeldTexture : int {
        background_picture,
        second_sprites,
        preview_one,
        preview_two,
        preview_three,
        surround,
        shared_boxes,
        held_count
    };
    static constexpr const char surroundings_letters[surroundings_count + 1] = "bfgsvw";

    FreeGamePanel() = default;
    // A panel still set up at exit is taken down here.
    ~FreeGamePanel() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    void process() override;

    // From the main menu: pauses the game, forces the shadow detail, resets the four lists and builds the
    // preview.
    void open();
    // Releases the preview, resumes the game and puts the shadow detail back.
    void close();
    // The special maps become selectable whether the player has them or not.
    void unlock_special_maps() { all_maps_unlocked = 1; }

    // The preview: its scene, the pieces it shows, their release, and the two late draws.
    void build_preview_scene();
    void show_entrance();
    void show_walls();
    void show_surroundings();
    void build_ground();
    void release_entrance();
    void release_walls();
    void release_surroundings();
    void release_preview();
    // One more wall-list object for the item; null when it cannot be made (no item, model or slot).
    WorldObject* add_wall_piece(uint16_t item);
    void render_preview();
    void draw_special_preview();

    // Map n (1 to 27): its map name ("TUT01" .. "TUT06", "SC01" .. "SC21") and its sprite number ("01" ..).
    static void special_map_name(int n, char out[8]);
    static void special_sprite_name(int n, char out[4]);
    // A name from data usable as a texture or model name: not empty, no separator, no "..", short enough.
    static bool bare_name(const char* name);
    // Whether a special map may be chosen: shipped, and unlocked.
    bool special_map_available(int n) const;
    // The texture names of a terrain button ("_" + texture + U, O or D); false for a refused name.
    static bool terrain_button_texture(const char* label, char state, char* out, size_t size);

    // Layout: a point of the 800 x 600 table moved for the current layout, and a point of the corner group.
    int32_t lx(int32_t x) const { return x + shift_x; }
    int32_t ly(int32_t y) const { return y + shift_y; }
    int32_t cx(int32_t x) const { return x + corner_x; }
    int32_t cy(int32_t y) const { return y + corner_y; }

    FreeGameSettings settings;
    // What Play hands over; tests put a recording start in place of the game's own.
    bool (*start_game)(const GameRequest& request) = nullptr;

    TextField name_field;
    Button previous_name, next_name, edit_name;
    Button smaller_zoo, larger_zoo, less_money, more_money, fewer_animals, more_animals;
    Button cancel_button, play_button;
    Button normal_switch, special_switch;
    Button surroundings_buttons[surroundings_count];
    Button entrance_buttons[entrance_count];
    Button wall_buttons[wall_count];
    Button terrain_buttons[terrain_count];
    Button special_buttons[special_count];
    ScrollBar surroundings_slider, terrain_slider, special_slider;

    int16_t zoo_name_index = 1;
    uint8_t special_mode = 0;
    int16_t special_index = 0;
    char special_name[8] = {};
    char surroundings_text[2] = {'b', 0};
    uint8_t saved_shadow_detail = 0;
    uint8_t opened = 0;
    uint8_t all_maps_unlocked = 0;
    int16_t layout_index = 0;
    int32_t shift_x = 0, shift_y = 0, corner_x = 0, corner_y = 0;
    SpriteSet* second_set = nullptr;
    SpriteSet* surround_set = nullptr;
    Texture* held[held_count] = {};

    // The preview.
    Scene preview_scene;
    Sector* preview_sector = nullptr;
    View3D* preview_view = nullptr;
    WorldObject* entrance_object = nullptr;
    WorldObject* entrance_pieces[4] = {};
    WorldObject* wall_objects[max_wall_objects] = {};
    uint8_t wall_object_count = 0;
    WorldObject* surroundings_object = nullptr;
    // The terrain the ground was last built for (0: none); a choice of the same one builds nothing.
    uint8_t ground_terrain = 0;
    uint32_t ground_builds = 0;

private:
    void set_up_preview_view();
    void init_buttons();
    void init_lists();
    void set_name_from_list();
    // The only pressed button of a list.
    static void press_only(Button* list, int count, int index);
    void leave_special_mode();
    void enter_special_mode();
    void end_editing();
    int32_t detect_controls();
    int32_t detect_lists();
    void draw_left_column();
    void draw_lists();
    void load_textures();
    void release_textures();
};

extern FreeGamePanel free_game_panel;
