#pragma once
// The park view: the two 3D views of the shown zoo (the back view draws its sky scene first, the main view
// its park scene), the camera preset and glide, the current interaction mode, the clip planes and fog, and
// the frame steps the main loop runs (input, tick, drawing, pre-render). It is the host of the interaction
// modes, whose own state and steps are in view/modes/.
//
/// zoo_view owns its views, the camera glide, the preset camera and the modes (ViewModes); zoos are
/// borrowed from the zoo list.
#include "render3d/camera.h"
#include "render3d/states/shader.h"
#include "view/drawing/screen_glow.h"
#include "view/modes/mode_host.h"

#include <cstdint>
#include <memory>

struct Actor;
struct ActorOwnerRecord;
class Boat;
class CameraMove;
class Crown;
class Decor;
class FeedingStation;
class Item;
class ModelHandle;
class RepairMarker;
class Scene;
class Sector;
class ThoughtBubble;
class TrainVehicle;
class Unit;
class View3D;
class ViewModes;
class WorldObject;
class Zoo;
class plane;

// The display settings the view reads from the player's settings.
struct ViewSettings {
    int16_t far_clip = 8193;     // 2049..8193: from "MIFARCLI" to "MAFARCLI"
    int16_t lod_distance = 1000; // the level-of-detail distance
};
extern ViewSettings view_settings;

class ZooView : public ModeHost {
public:
    static constexpr int8_t mode_terrain_texture = 8;
    static constexpr int8_t mode_scattering = 23;

    ZooView();
    ~ZooView();
    ZooView(const ZooView&) = delete;
    ZooView& operator=(const ZooView&) = delete;

    // Makes the views (clip planes, the preset camera "DEF_CAM"), the glide and the modes' previews.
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
    Zoo* current_zoo() const override;
    // The scene of the main view, null without a view.
    Scene* park_scene() const override;

    // The main view's near and far planes from "VIEW3D" and the far-clip setting.
    void set_clip_planes();
    // The fog colour of the shown zoo's light of the day (every tick).
    void update_fog();
    // The level-of-detail distance, scaled by "FIRSTPER" "DRAWDIST" in first-person view.
    uint16_t draw_distance() const;

    // Interaction modes (view_modes.h): leaves the old mode and enters the new one; with skip_if_same set
    // nothing happens while the mode is already the new one. The current mode's input step (or drawing
    // step); a mode outside 0..41 runs none.
    void set_mode(int8_t new_mode, uint8_t skip_if_same) override;
    void run_mode_step(bool render_step);
    ViewModes& modes() override { return *modes_; }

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
    // Every item of both item lists, from the last to the first; each gets its actor (placed once), its
    // repair sign, its food slots and its effect.
    void pre_render_item();
    void pre_render_one_item(Item& item);
    // Every decor object, placed once; far scenery shows only while the view reaches past the map.
    void pre_render_decor();
    void pre_render_one_decor(Decor& decor);
    // The view's far distance less "FOGDIST" passes the map's diagonal.
    bool far_scenery_shown(const Zoo& zoo);
    // The cars of every station's train, placed every pass in the track sector.
    void pre_render_train();
    void pre_render_train_car(TrainVehicle& car);
    // The touring boats of every boat lake, placed every pass and moved between sectors as they sail.
    void pre_render_boat();
    void pre_render_one_boat(Boat& boat);
    // Every thought bubble, over its unit and in the sector of its cell.
    void pre_render_thought_bubble();
    void pre_render_one_bubble(ThoughtBubble& bubble);
    // Every unit of the zoo, the last first; a unit inside an item only inside a shelter (hidden), a show
    // pool or while it rides the train or a touring boat.
    void pre_render_unit();
    // The unit's actor, its props and effect models follow it between sectors; effects whose particles
    // died are dropped.
    void pre_render_one_unit(Unit& unit);
    // The objects carried by every item's second object.
    void pre_render_item_carried_item();
    void pre_render_carried_item(WorldObject& object);
    // A placed item's actor follows the item's new height.
    void place_item_actor(Item& item);

    // Actor makers (pre_render.cpp): null, and nothing made, without the zoo's scene or while the object
    // hangs on a parent that has no actor yet.
    static uint8_t model_mesh_shareable(const ModelHandle* model);
    Actor* create_item_actor(Item& item);
    // The second actor of an item or a train car: what it carries, in the first actor's sector, its
    // callback reaching the carried item through `data`.
    void create_extra_actor(Item& carried, Actor& first, WorldObject& data, int8_t fade);
    Actor* create_repair_marker_actor(RepairMarker& marker);
    // A star animal's crown, in its animal actor's sector; null while the animal has no actor.
    Actor* create_crown_actor(Crown& crown);
    Actor* create_decor_actor(Decor& decor);
    Actor* create_boat_actor(Boat& boat);
    Actor* create_bubble_actor(ThoughtBubble& bubble);
    // The hungry bubble's picture follows the diet of its animal: meat, fish, vegetables or insects, the
    // choice between two made by the clock; any other category, and an animal with no diet, keeps its own.
    static int hungry_bubble_category(int category, const Unit* animal);
    // A unit in the water sector (the walrus and the aquatic class without tasks) or the sector of its cell;
    // the model of its human type or species; it fades in only the first time it gets an actor.
    Actor* create_unit_actor(Unit& unit);
    // An unlit actor of the model in the park scene (opaque and blended lit materials become unlit),
    // without a callback or a fade.
    Actor* create_ghost_actor(ModelHandle* model, uint32_t kind, void* data, ActorOwnerRecord& owner,
                              Sector* sector) override;
    // A train car, and the figure it carries.
    Actor* create_train_car_actor(TrainVehicle& car);
    // A car of the car traffic, in the car sector.
    Actor* create_actor_for(WorldObject& object);
    Actor* create_food_slot_actor(FeedingStation& station, int slot);
    // Render callbacks; each acts in pass 1 only.
    static void item_actor_callback(Actor* actor, View3D& view, uint32_t pass);
    static void item_extra_actor_callback(Actor* actor, View3D& view, uint32_t pass);
    static void decor_actor_callback(Actor* actor, View3D& view, uint32_t pass);
    static void bubble_actor_callback(Actor* actor, View3D& view, uint32_t pass);
    static void train_car_actor_callback(Actor* actor, View3D& view, uint32_t pass);
    // The unit's current action; under water the caustic light frame of the game clock.
    static void unit_actor_callback(Actor* actor, View3D& view, uint32_t pass);
    static void repair_marker_actor_callback(Actor* actor, View3D& view, uint32_t pass);
    // Over the animal's first bone, 50 above its highest bone, turning a radian a second of game time.
    static void crown_actor_callback(Actor* actor, View3D& view, uint32_t pass);
    // A blue tint over the screen while the eye is under the water of its cell.
    void draw_underwater_tint();
    // The fast mode's notice at the bottom of the screen: a frame and two lines of text.
    void draw_fast_mode_frame();

    // The hardware cursor's shape for the mode (cursor_shape.cpp); the default and exhibit-capture modes
    // look at the cell under the mouse every 10th frame only.
    void update_cursor();
    // The land grid of the terrain blocks the main view sees within (sin pitch + 1) / 2 of its far distance;
    // the other blocks' grids are released (land_grid.cpp).
    void draw_grid();

    // The park camera (park_camera.cpp): the glide, the follow and first-person cameras and the player's camera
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
    void look_at(float x, float z, bool instant) override;
    void look_at_item(const Item* item, bool instant, bool search);
    void look_at_unit(const Unit* unit, bool instant, int default_size);
    // Unit 0 stops following; following ends the first-person view.
    void follow_unit(int16_t unit_id, float distance, float pitch) override;
    // Unit 0 ends the first-person view and brings back the camera saved when it began.
    void set_first_person(int16_t unit_id) override;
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
    uint8_t view_flags = 0;  // 0x02: the land grid shown
    uint8_t view_flags2 = 0; // what the land grid marks
    ScatteringParams scattering;

    // "VIEW3D" "FOGENABL" and "FOGDIST", read on the first set_zoo that shows a zoo.
    uint8_t fog_read = 0;
    int32_t fog_enabled = 0;
    float fog_distance = 0.0f;

    // The glow laid over the park while the settings ask for it.
    ScreenGlow screen_glow;

    // The host's answers to the modes.
    int16_t shown_zoo_id() const override { return zoo_id; }
    View3D* park_view() const override { return view; }
    int8_t current_mode() const override { return mode; }
    uint8_t display_flags() const override { return view_flags; }
    void set_display_flags(uint8_t flags) override { view_flags = flags; }
    uint8_t grid_flags() const override { return view_flags2; }
    void set_grid_flags(uint8_t flags) override { view_flags2 = flags; }
    ScatteringParams& scattering_block() override { return scattering; }

private:
    void attach_weather(Zoo* zoo, bool attach);
    void fog_range(float& near, float& far) const;

    std::unique_ptr<ViewModes> modes_;
};

extern ZooView zoo_view;
