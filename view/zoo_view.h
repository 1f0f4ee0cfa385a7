#pragma once
// The park view: the two 3D views of the shown zoo (the back view draws its sky scene first, the main view
// its park scene), the camera preset and glide, the interaction mode, the clip planes and fog, and the
// frame steps the main loop runs (input, tick, drawing, pre-render).
//
/// zoo_view owns its views, the camera glide, the preset camera, the six preview objects and the two
/// preview arrays; zoos are borrowed from the zoo list.
#include "engine/dyn_array.h"
#include "render3d/camera.h"
#include "render3d/shader.h"

#include <cstdint>

struct Actor;
class CameraMove;
class Item;
class Unit;
class Light;
class Scene;
class View3D;
class WorldObject;
class Zoo;
class ZooUndo;
class plane;

// The display settings the view reads from the player's settings.
struct ViewSettings {
    int16_t far_clip = 8193;     // 2049..8193: from "MIFARCLI" to "MAFARCLI"
    int16_t lod_distance = 1000; // the level-of-detail distance
};
extern ViewSettings view_settings;

class ZooView {
public:
    static constexpr int8_t mode_terrain_texture = 8;
    static constexpr int8_t mode_scattering = 23;
    static constexpr int mode_count = 42;

    ZooView();
    ~ZooView() { deinit(); }
    ZooView(const ZooView&) = delete;
    ZooView& operator=(const ZooView&) = delete;

    // Makes the views (clip planes, the preset camera "DEF_CAM"), the glide and the preview objects.
    void init();
    // Leaves the park and gives everything back; safe without init.
    void deinit();
    // The game starts or ends: the shown zoo's camera-bound weather follows the view or stops following it;
    // the scattering constants of the view are set up; leaving returns to mode 0 with no undo.
    void enter();
    void leave();
    // Shows the zoo of that 1-based id: both views take its scenes and the main view its fog. An id naming
    // no zoo leaves both views showing nothing.
    void set_zoo(int16_t id);
    // The shown zoo; null for an id outside the zoo list or an empty entry.
    Zoo* current_zoo() const;
    // The scene of the main view, null without a view.
    Scene* park_scene() const;

    // The main view's near and far planes from "VIEW3D" and the far-clip setting.
    void set_clip_planes();
    // The fog colour of the shown zoo's light of the day (every tick).
    void update_fog();
    // The level-of-detail distance, scaled by "FIRSTPER" "DRAWDIST" in first-person view.
    uint16_t draw_distance() const;
    // Scene, mesh, actor and light parts of the shadow-quality setting (config_shadow_detail 0..4).
    static void apply_shadow_setting(Scene& scene);
    static void apply_shadow_setting(plane& mesh);
    static void apply_shadow_setting(Actor& actor);
    static void apply_shadow_setting(Light& light);

    // Frame steps. The input step offers the input to the boxes, the panels and then the park; true from
    // process_panels when a panel took it.
    void process();
    bool process_panels();
    void tick();
    // The park (back view, then main view), then the panels back to front.
    void render();
    void pre_render();
    void pre_render_step();
    // The park's sunlight falls from the camera's direction, 45 degrees down.
    void pre_render_light();
    // The sun billboard stands far away along the scattering block's sun direction.
    void pre_render_sun();
    // A blue tint over the screen while the eye is under the water of its cell.
    void draw_underwater_tint();

    // The park camera (camera.cpp): the glide, the follow and first-person cameras and the player's camera
    // input of the input step.
    void process_camera();
    // Player input glides the views to the limited camera; the follow and
    // first-person cameras set both views at once.
    void scroll_camera();
    void zoom_camera();
    void rotate_camera();
    void keep_eye_above_water();
    // True when the follow camera set the views.
    bool update_camera();
    void clamp_camera(Camera& camera);
    bool camera_limits_off() const { return mode == mode_scattering; }
    void look_at(float x, float z, bool instant);
    void look_at_item(const Item* item, bool instant, bool search);
    void look_at_unit(const Unit* unit, bool instant, int default_size);
    // Unit 0 stops following; following ends the first-person view.
    void follow_unit(int16_t unit_id, float distance, float pitch);
    // Unit 0 ends the first-person view and brings back the camera saved when it began.
    void set_first_person(int16_t unit_id);
    // The followed and the first-person unit while they are the units that were chosen; null otherwise.
    Unit* followed_unit() const;
    Unit* first_person_unit() const;

    int16_t zoo_id = 0;
    int8_t mode = 0;
    int8_t prev_mode = 0;
    View3D* view = nullptr;
    CameraMove* camera_move = nullptr;
    Camera* def_cam = nullptr;
    View3D* back_view = nullptr;
    int16_t follow_unit_id = 0;
    int16_t first_person_unit_id = 0;
    uint32_t follow_unit_serial = 0;
    uint32_t first_person_unit_serial = 0;
    uint32_t scroll_start_ms = 0; // 0 while no scroll is held
    Camera saved_camera;
    float first_person_draw_dist = 0.0f;
    float follow_pitch = 0.0f;
    float follow_distance = 0.0f;
    uint8_t tutorial_camera_lock = 0;
    char status_text[801] = {};
    uint8_t in_mode_step = 0;
    uint8_t view_flags = 0;
    uint8_t view_flags2 = 0;
    ZooUndo* undo = nullptr;
    ZooUndo* terrain_undo = nullptr;
    float normal_length = 0.0f; // mode 22
    int16_t place_item_type = 0;
    int16_t place_orientation = 0;
    int16_t place_facing = 0;
    WorldObject* preview_object = nullptr;
    WorldObject* move_preview = nullptr;
    WorldObject* move_unit_preview = nullptr;
    DynArray move_tank_previews{};
    DynArray move_tank_parts{};
    WorldObject* staff_preview = nullptr;
    WorldObject* track_preview = nullptr;
    WorldObject* animal_preview = nullptr;
    float decor_grid = 0.0f;
    ScatteringParams scattering;
    uint8_t cursor_flags = 0;

    // "VIEW3D" "FOGENABL" and "FOGDIST", read on the first set_zoo that shows a zoo.
    uint8_t fog_read = 0;
    int32_t fog_enabled = 0;
    float fog_distance = 0.0f;

private:
    void attach_weather(Zoo* zoo, bool attach);
    void fog_range(float& near, float& far) const;
};

extern ZooView zoo_view;
