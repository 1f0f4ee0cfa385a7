#pragma once
// The park view: the two 3D views of the shown zoo (the back view draws its sky scene first, the main view
// its park scene), the camera preset and glide, the interaction mode, the clip planes and fog, and the
// frame steps the main loop runs (input, tick, drawing, pre-render).
//
/// zoo_view owns its views, the camera glide, the preset camera, the six preview objects and the two
/// preview arrays; zoos are borrowed from the zoo list.
#include "engine/dyn_array.h"
#include "render3d/camera.h"
#include "render3d/colour.h"
#include "render3d/states/shader.h"
#include "view/picking.h"
#include "world/cell_rect.h"
#include "world/rides/train_station.h"

#include <cstdint>
#include <string>
#include <vector>

struct Actor;
struct ActorOwnerRecord;
struct DefaultFrame;
struct Segment;
class Boat;
class BoatLake;
class CageData;
class CageFileRecord;
class CameraMove;
class Crown;
class Decor;
class FeedingStation;
class Item;
class ModelHandle;
class ThoughtBubble;
class TrainVehicle;
class TrainStation;
class RepairMarker;
class Unit;
class Light;
class RenderTargetTexture;
class Scene;
class Tank;
struct SpeciesModelInfo;
class Sector;
class View3D;
class WorldObject;
class Zoo;
class ZooUndo;
struct FlattenStroke;
struct ItemInfo;
struct CellRect;
class Texture;
class plane;
struct PathCurve;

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
    Actor* create_ghost_actor(ModelHandle* model, uint32_t kind, void* data, ActorOwnerRecord& owner, Sector* sector);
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
    DynArray move_tank_previews{}; // owned WorldObject pointers
    DynArray move_tank_parts{};
    WorldObject* staff_preview = nullptr;
    WorldObject* track_preview = nullptr;
    WorldObject* animal_preview = nullptr;
    float decor_grid = 0.0f;
    ScatteringParams scattering;
    uint8_t cursor_flags = 0;

    // Interaction modes (view_modes.cpp). Leaves the old mode and enters the new one; with skip_if_same set
    // nothing happens while the mode is already the new one.
    void set_mode(int8_t new_mode, uint8_t skip_if_same);
    // Closes the open in-game panels in their priority order; only_first stops after the first one closed
    // (the popup box always closes), with_notes also closes the three note windows. The number closed.
    int16_t close_panels(uint8_t only_first, uint8_t with_notes);
    // The height brushes, the pond brush, the flatten tool and the ridge line (not smoothing or texturing).
    bool is_terrain_mode() const;

    // Picking (picking.cpp). Screen pixels in; nothing found without a zoo, a view or a hit.
    PickResult pick(int x, int y, bool with_actors);
    bool pick_plane(int x, int y, float& out_x, float& out_z, float height);
    // The cell under the point (on the terrain, or on the plane at height 0); quarter (0 low z, 1 high x,
    // 2 high z, 3 low x) when asked for. True when the cell lies in the zoo.
    bool pick_cell(int x, int y, int16_t& cell_x, int16_t& cell_z, bool use_terrain, int8_t* quarter);
    // The quarter of a point fx, fz units into its cell; a point on a diagonal goes to quarter 2 or 3.
    static int8_t cell_quarter(int fx, int fz);
    bool pick_square(int x, int y, int16_t size, int16_t& x0, int16_t& z0, int16_t& x1, int16_t& z1, bool use_terrain);
    // A size x size square on the cell: centred for odd sizes, the extra row and column on the high side.
    static bool square_around(int16_t cx, int16_t cz, int16_t size, int16_t& x0, int16_t& z0, int16_t& x1, int16_t& z1);
    // The nearest corner; corners run 0..width and 0..depth.
    bool pick_corner(int x, int y, int16_t& corner_x, int16_t& corner_z, bool use_terrain);
    // The fence of the same family as the item type (name up to its first "_") under the point, the tank
    // piece under it, or null. An item's actor or the merged fence and wall mesh may be hit.
    Item* pick_fence(int16_t item_type, int x, int y);
    Item* pick_tank_item(int x, int y);
    // The door at cell (dx, dz) when something is under the point: the standing place before it on the
    // side the point lies (out_side 2 or 0; nothing written for a door turned another way).
    bool pick_fence_door(int16_t dx, int16_t dz, int16_t& out_x, int16_t& out_z, uint8_t& out_side, int x, int y);
    // The ray against a hardware-skinned actor's mesh in the pose it is drawn in; t of the nearest hit.
    static bool skinned_ray_test(Actor& actor, const Segment& ray, float& t);
    // The object's attachment offset in world coordinates through the actor's frame; out is left alone for
    // a zero offset.
    static void actor_point_world(const Actor& actor, const ActorOwnerRecord& object, Vec3& out);
    // The same for a point given as three floats (a species model's offset).
    static void actor_point_world(const Actor& actor, const float offset[3], Vec3& out);

    // Tool drawing (tool_draw.cpp) into the park scene's dynamic mesh, made on first use and emptied by
    // every frame. Points are x, z (ground) and height; lines are lifted 2.0 above their ends. Each returns
    // false when it added nothing (or, for the multi-line drawers, not everything): no park scene, no zoo,
    // or the mesh's limits of 16,384 vertices and 10,922 triangles would be passed.
    static constexpr int32_t tool_vertex_limit = 16384;
    static constexpr int32_t tool_triangle_limit = 10922;
    plane* dynamic_mesh();
    void empty_dynamic_mesh();
    bool draw_line(const Vec3& a, const Vec3& b, Colour colour);
    bool draw_segment(float ax, float az, float ah, float bx, float bz, float bh, Colour colour);
    // all_lines 0: the outline; 1: every cell edge; with ring_only the edges of the outer ring of cells.
    bool draw_cell_grid(int16_t x1, int16_t z1, int16_t x2, int16_t z2, Colour colour, uint8_t all_lines,
                        uint8_t ring_only);
    // The same repeated side by side every step across width.
    bool draw_cell_grid_thick(int16_t x1, int16_t z1, int16_t x2, int16_t z2, Colour colour, uint8_t all_lines,
                              uint8_t ring_only, float step, float width);
    // A box half a cell outside the corners x1..x2, z1..z2.
    bool draw_corner_box(int16_t x1, int16_t z1, int16_t x2, int16_t z2, Colour colour);
    // Chords on the ground; those with an end off the map are left out.
    bool draw_circle(float cx, float cz, float r, Colour colour, int16_t segments);
    // The cells under a round brush, fading out past the radius.
    bool draw_brush_area(float cx, float cz, float r, Colour colour);
    // A quad on the ground, plain or textured from source texels (negative: the texture's edge).
    bool draw_ground_quad(float x1, float z1, float x2, float z2, Colour colour, const char* texture_name, int16_t left,
                          int16_t top, int16_t right, int16_t bottom);
    // A track curve as a chain of at least 10 lines.
    bool draw_curve(const PathCurve& curve, Colour colour);
    static double square(float x);

    // The current mode's input step (or drawing step) with in_mode_step set; a mode outside 0..41 runs none.
    void run_mode_step(bool render_step);
    // The status line: the text a tool wrote this frame, else the mode's hint (t_inter id; 0 none); then
    // emptied for the next frame.
    void draw_status_line();
    int32_t status_hint() const;

    // The exhibit modes (exhibit_modes.cpp): placing the loaded design (27) and picking an enclosure to save
    // as a design (28).
    void process_exhibit_place();
    void render_exhibit_place();
    void process_exhibit_capture();
    // The name box's answer: on OK (1) the picked cage or tank is saved under the name typed, then the
    // mode ends; any other answer changes nothing. Always 1.
    int32_t save_exhibit_answer(int32_t answer, const char* name);
    // The typed name as a design's title: control characters left out, cut to the title's field.
    static constexpr size_t exhibit_title_room = 100;
    static std::string exhibit_title(const char* typed);

    // The terrain tools (terrain_modes.cpp), with the terrain editor's settings: the height, mix, border and
    // pond brushes (modes 6, 1, 2, 3) and the texture brush (8). The brush kind is 1 height, 2 border, 3 mix,
    // 4 pond. A stroke runs while its button is held, from the frame after the press; it is charged when it
    // ends and leaves one undo record (none when it changed nothing).
    void process_terrain_brush();
    void render_terrain_brush();
    void process_texture_tool();
    void render_texture_tool();
    void terrain_brush_step(uint8_t shape, int16_t size, int16_t strength, uint16_t kind);
    void draw_terrain_brush(uint8_t shape, int16_t size, int16_t strength);
    void texture_tool_step(uint8_t shape, int16_t size);
    void draw_texture_tool(uint8_t shape, int16_t size);
    // The smoothing brush (mode 5): corners under the brush halve their distance to the local mean each frame.
    void process_smooth_brush();
    void render_smooth_brush();
    // The flatten tool (mode 4): levels the ground to the height probed where the stroke began (or to the
    // default height), carrying the water and keeping to the anchor's tank; paints the levelled corners.
    void process_flatten_tool();
    void render_flatten_tool();
    // The height and water under the brush at a screen point (or at the anchor cell); the running stroke
    // as the flatten tests read it.
    void probe_flatten(Zoo& zoo, int sx, int sy, bool at_anchor);
    FlattenStroke flatten_stroke() const;
    // The stroke's price is above the cash of the zoo's group, or that cash is not above 0.
    bool terrain_money_short(const Zoo& zoo) const;
    // The records of a stroke frame: the held terrain total, and the undo record at the stroke's start;
    // false (and the text of t_inter shown) when the money is short.
    bool begin_terrain_frame(Zoo& zoo, int32_t short_text, bool reset_bounds);
    // Ends a running stroke: charged, recorded, recalculated (light: textures only).
    void finish_terrain_stroke(Zoo& zoo, bool light);
    void widen_edit_bounds(const Zoo& zoo, int x1, int z1, int x2, int z2);
    // Shows text of t_inter on the status line (0: nothing).
    void show_refusal(int32_t text);

    // The hardware cursor's shape for the mode (cursor_shape.cpp); the default and exhibit-capture modes
    // look at the cell under the mouse every 10th frame only.
    void update_cursor();

    // Highlight, status line, undo and the charge of a terrain stroke (view_modes.cpp).
    void clear_highlight();
    // Written only while a mode step runs; cut at 800 characters. The text is shown as it is.
    void set_status_text(const char* text);
    // The held record is destroyed when replaced. A non-zero code is stored in a new record.
    void set_terrain_undo(ZooUndo* record);
    void set_undo(ZooUndo* record, uint16_t code);
    float terrain_stroke_cost() const;
    // The stroke cost, at most the cash of the zoo's group and never below 0.
    float affordable_stroke_cost() const;
    // Charges and books the open stroke, redraws what it touched and starts an empty one.
    void end_terrain_stroke(Zoo& zoo, bool light);

    // Mode working state.
    struct RidgePoint {
        float x, z, height;
    };
    uint8_t drag_state = 0; // 1 while a terrain stroke runs
    int16_t cursor_x = 0, cursor_z = 0;
    int16_t terrain_tool_item = 0;
    int16_t pick_mouse_x = 0, pick_mouse_y = 0;
    float height_step = 0.0f;
    int16_t terrain_tool_kind = 0;
    int16_t flatten_tank_id = 0;
    int16_t fill_level = 0; // mode 30
    uint8_t fill_ok = 0;
    PickResult terrain_pick;
    int16_t edit_min_x = 0, edit_min_y = 0, edit_max_x = 0, edit_max_y = 0;
    float stroke_amount = 0.0f;
    int16_t stroke_corner_count = 0;
    std::vector<RidgePoint> ridge_points; // mode 7: room for 20 while the mode runs
    int16_t ridge_point_count = 0;
    uint8_t ridge_closed = 0;
    float flatten_height = 0.0f;
    int16_t flatten_texture_kind = 0, flatten_water_kind = 0, flatten_water_level = 0;
    int16_t path_x0 = 0, path_z0 = 0, path_x1 = 0, path_z1 = 0;
    int16_t path_road_type = 0, path_tiles_built = 0;
    int16_t remove_x1 = 0, remove_z1 = 0, remove_x2 = 0, remove_z2 = 0;
    int8_t remove_kind = 0;
    uint8_t move_kind = 0, move_picked = 0;
    uint32_t move_item_id = 0;
    int16_t move_x = 0, move_z = 0;
    int16_t move_unit_id = 0;
    uint32_t move_unit_stamp = 0;
    int16_t move_hover_unit = 0;                                    // the unit under the mouse in mode 12
    int16_t fence_x0 = 0, fence_z0 = 0, fence_x1 = 0, fence_z1 = 0; // modes 13 and 40
    std::vector<uint8_t> fence_cell_state;                          // mode 13: one byte per cell
    int16_t wall_x0 = 0, wall_z0 = 0, wall_x1 = 0, wall_z1 = 0;
    std::vector<uint8_t> wall_cell_state; // mode 14
    ModelHandle* preview_model = nullptr; // mode 15
    int16_t animal_model = 0, animal_variant = 0;
    uint8_t animal_from_profile = 0;
    uint32_t track_station_id = 0, track_station_stamp = 0; // mode 20: item id and creation stamp
    uint32_t track_anchor_id = 0, track_anchor_stamp = 0;   // the station or the point placed after; 0 none
    int16_t track_point_type = 0;
    std::vector<Light*> saved_lights; // mode 21: the lights it switched off
    int16_t saved_light_count = 0;
    uint32_t boat_lake_id = 0, boat_lake_stamp = 0; // mode 24: the lake's item id and creation stamp
    int16_t boat_drag[4] = {};
    uint32_t boat_lake_remove_id = 0, boat_lake_remove_stamp = 0; // mode 25
    int16_t boat_remove_drag[4] = {};
    int16_t show_unit_id = 0;           // mode 26
    CageData* exhibit_design = nullptr; // mode 27: the design to place, owned from entering to leaving
    int16_t exhibit_x = 0, exhibit_z = 0;
    uint8_t exhibit_orientation = 0; // 0, 2, 4 or 6
    uint8_t exhibit_preview_full = 0;
    uint16_t exhibit_cage_id = 0, exhibit_tank_id = 0;          // mode 28: the enclosure clicked
    CageFileRecord* exhibit_file = nullptr;                     // mode 28: the file to overwrite, null for a new one
    int16_t dock_x1 = 0, dock_z1 = 0, dock_x2 = 0, dock_z2 = 0; // mode 29
    int16_t entry_drag[4] = {}, outside_drag[4] = {}, kind_drag[4] = {};
    uint8_t saved_grid_bit = 0; // mode 37: 0 or 0xFF

    // The default mode (default_mode.cpp, default_shortcuts.cpp): a double click opens the panel of what
    // it hits, a thought bubble under the mouse shows its help; the Delete key on the item, animal and staff
    // panels, Shift with a click removes and Ctrl with a click picks up to move.
    void process_default();
    void render_default();
    // The handler over this frame's two picks: at the left button's press point (for the double click and
    // the clicks) and under the mouse (for the hover tests).
    void run_default(const PickResult& press_hit, const PickResult& mouse_hit);
    // The sell and dismiss questions' answer: on OK (1) the unit named by confirm_unit_id goes while its
    // creation stamp is still confirm_unit_stamp and it may still be removed. Always 1.
    int32_t confirm_unit_removal(uint8_t answer);
    // The sound an animal makes when double clicked: its species code, "_M" or "_F" for an adult of
    // subspecies 22, "S" for a young one, then 1 + random % 3. Empty without a species.
    static void animal_call(const Unit& animal, uint32_t random, char out[16]);
    // The tutorial gate of the default mode: false blocks every step but the double clicks a tutorial
    // step allows.
    static bool default_gate(int tutorial, int step);
    // The steps of the handler; the double click is false when it ends the handler for this frame.
    bool default_double_click(DefaultFrame& frame, const PickResult& hit);
    void default_delete_keys(const DefaultFrame& frame);
    void default_shortcuts(const DefaultFrame& frame, const PickResult& press_hit, const PickResult& mouse_hit);
    // The hover help of the thought bubble under the mouse, when it floats over an animal or a visitor.
    void default_bubble_help(const ThoughtBubble& bubble);
    int16_t confirm_unit_id = 0;
    uint32_t confirm_unit_stamp = 0;

    // The hot keys (hot_keys.cpp), once a pass; always 0. The quick save into "SAVE\QUICKSAV.SAV" (an
    // open terrain stroke is charged first and starts afresh), the quick load of it, and the undo step.
    int32_t hot_keys();
    void quick_save();
    void quick_load();
    void undo_step();
    // Placing, removing and moving things (place_item_mode.cpp, remove_mode.cpp, move_mode.cpp).
    // Mode 10: one catalogue record follows the mouse, turned by a drag or the apostrophe key, and is
    // placed on a click with its price and one undo record. The id of the item placed this frame, or 0.
    uint32_t place_item_step();
    void process_place_item();
    void render_place_item();
    // Mode 11: a double click sells the object under the mouse, a dragged rectangle every item inside.
    void process_remove();
    void render_remove();
    // The tank question's answer handler: on OK (1) the tank named by confirm_tank_id goes with its
    // parts, its animals and what lives in its water. Always 1.
    int32_t confirm_tank_removal(int32_t answer);
    // Asks the tank question for the tank; its answer goes to confirm_tank_removal.
    void ask_tank_removal(const Tank& tank);
    // Mode 11's steps: the object under the mouse on a double click (true when one went), one item sold
    // or taken with its undo record, and the items of a rectangle with the sale booked at once.
    bool remove_single(Zoo& zoo);
    void remove_one(Zoo& zoo, Item& item, bool sell);
    void remove_rect(Zoo& zoo, CellRect area);
    // Mode 12: a click picks up an item or a unit, a second click puts it down.
    void process_move();
    void render_move();
    // The height of a held unit's ghost at the target: a swimmer's at the target cell's surface less half
    // its height, any other's move_height.
    float move_unit_height(const Zoo& zoo, const Unit& unit) const;
    // The held unit's preview at the target cell, turned, at that height and idle; an animal whose model has
    // an offset point stands where that point of the preview lies.
    void place_unit_preview(Actor& preview, Unit& unit, float height) const;
    // A held station or track point: its station's loop with it at the target, the points joined by lines
    // and the curves drawn as the track tool draws them.
    void draw_held_track_loop(Item& item, float height);
    // Mode 12's steps: the unit held while it lives with its stamp (null otherwise); picking up what lies
    // under the mouse; letting go (back to mode 0 when the move was handed over); putting down at the target.
    Unit* held_unit() const;
    // The item held while it lives with its stamp; otherwise the held state is dropped and null returned.
    Item* held_item();
    void move_pick_up(Zoo& zoo);
    // The held item's own dug ground and water over its present place: taken away (take) or made again,
    // with its passable cells too when asked.
    void move_item_ground(Zoo& zoo, const Item& item, bool take, bool passable);
    void move_let_go();
    void move_put_unit_down(Zoo& zoo, Unit& unit);
    void move_put_item_down(Zoo& zoo, Item& item);
    // A tank lifted by one of its water-level pieces: its pieces ghosted with a preview each, Page Up and
    // Page Down stepping the water offset by 10 within the tank's limits, the click applying the new level.
    void move_lift_tank(Zoo& zoo, Item& piece, Tank& tank);
    void move_step_water_level(Zoo& zoo, const Item& piece);
    void move_apply_water_level(Zoo& zoo, Tank& tank);
    void render_lifted_tank(Zoo& zoo, const Item& piece);
    // Mode 10's door and stair choice from what lies under the mouse: false stops the frame.
    bool choose_door_or_stair(Zoo& zoo, int16_t& record, uint16_t& variant);
    // The tools' previews drawn last frame stand under the mouse: the picks of this frame look through them
    // (the next drawing shows them again).
    void hide_previews_from_picking();
    // Where a placed or moved item would stand.
    struct TargetPlace {
        int16_t x, z;
        float height;
        int16_t orientation;
    };
    // The cell under the mouse and the height an item of the record takes there (0 for lakes and docks,
    // the water's surface for a floating item on water); without a cell the ground plane's point, height 0.
    void aim_target(Zoo& zoo, const ItemInfo& info, TargetPlace& at, bool& have_cell);
    // Lakes and docks to multiples of 8, docks to a door's standing place, doors into the fence piece of
    // their family under the mouse (its height plus door_lift), stairs onto the tank wall under it.
    void snap_target(Zoo& zoo, const ItemInfo& info, int16_t record, TargetPlace& at, float door_lift);
    // The use places of an item standing at the target in blue, then its footprint in green when allowed,
    // else in red.
    void draw_item_footprint(Zoo& zoo, const ItemInfo& info, const TargetPlace& at, bool allowed);
    int16_t place_x = 0, place_z = 0;
    float place_height = 0.0f;
    uint16_t place_variant = 0; // the texture variant of the item placed or the pieces built
    int16_t preview_item_type = 0;
    int16_t confirm_tank_id = 0;
    int16_t confirm_tank_box[4] = {}; // the asked tank's box: an id reused by another tank is not that tank
    uint32_t move_item_stamp = 0;     // the held item's creation stamp
    uint8_t move_orientation = 0;
    float move_height = 0.0f;
    float move_elevation = 0.0f;

    // "VIEW3D" "FOGENABL" and "FOGDIST", read on the first set_zoo that shows a zoo.
    uint8_t fog_read = 0;
    int32_t fog_enabled = 0;
    float fog_distance = 0.0f;

    // The construction tools (build_modes.cpp): fences (13) and paths (9). A drag runs from the cell
    // where the left button went down to the cell under the mouse and acts on the release; -1 marks an
    // unset end.
    void process_fence_tool();
    void render_fence_tool();
    void process_path_tool();
    void render_path_tool();
    int16_t fence_prev_x0 = -1, fence_prev_z0 = -1, fence_prev_x1 = -1, fence_prev_z1 = -1;
    uint16_t fence_prev_ok = 0;
    int16_t wall_prev_x0 = -1, wall_prev_z0 = -1, wall_prev_x1 = -1, wall_prev_z1 = -1;
    uint8_t wall_prev_ok = 0;
    uint32_t fill_check_time = 0; // mode 30: the game clock of the last fill test
    // The tank walls (14) and the salt-water fill (30) (tank_modes.cpp).
    void process_wall_tool();
    void render_wall_tool();
    void process_tank_fill();
    void render_tank_fill();

    // The boat lake's route tools (24 adds, 25 removes 8 × 8 route tiles along an L) and the pier removal
    // (29) by rectangle or double click (lake_modes.cpp).
    void process_boat_route();
    void render_boat_route();
    void process_boat_route_remove();
    void render_boat_route_remove();
    void process_remove_area();
    void render_remove_area();
    // The lake of the id and stamp while it lives; null once it is gone or the id names another item.
    static BoatLake* boat_lake_of(uint32_t id, uint32_t stamp);

    // The train's track laid point by point after the anchor (track_mode.cpp, mode 20); Page Up and Page
    // Down raise and lower the point to place. The station and the anchor are looked up every frame.
    void process_track();
    void render_track();
    // The curves between a loop's consecutive track records: green where the train can take them, else red
    // (a failing curve into the station is not drawn); false when the curve before the last fails.
    bool draw_track_curves(const std::vector<TrainStation::TrackRecord>& chain);
    // The item of the id and stamp while it lives; null once it is gone or replaced.
    static Item* live_item(uint32_t id, uint32_t stamp);
    int16_t track_cursor_x = -1, track_cursor_z = -1;
    float track_ground = 0.0f;
    float track_elevation = 0.0f;
    uint8_t track_end_ok = 1;

    // Placing units (place_unit_modes.cpp): an adopted or stored animal (16) follows the mouse, turned by a
    // drag; a hired applicant (18) faces the camera. A show performer is led off its stage onto a clicked
    // cell (performer_mode.cpp, 26). Each click uses the cursor cell of the frame before.
    void process_place_animal();
    void render_place_animal();
    void process_place_staff();
    void render_place_staff();
    void process_release_performer();
    void render_release_performer();
    // The octant of the level direction from the centre of the main view toward the camera; 0 without a
    // view.
    int camera_facing_octant() const;
    // The animal mode's footprint test at the cursor cell with the current model and facing (the reason of
    // a refusal goes to the status line), and its cells (a swimmer is outlined on its own length and width).
    bool animal_placeable(const Zoo& zoo) const;
    CellRect animal_outline() const;
    // The ghost's height over the cursor cell: a swimmer in the water of the cell (above the ground
    // without water), a surface animal on water that is deep enough under its whole block (or a block
    // reaching past the map), any other on the ground.
    static float animal_ghost_height(const Zoo& zoo, const SpeciesModelInfo& model, int x, int z, float ground);
    // The staff member hired from the applicant fields at the cursor cell; null when the firm, its zoo, the
    // type or the place refuse, or the unit cannot be made.
    Unit* hire_at_cursor();
    // A ghost's place over the footprint's centre (height 0 off the map), and its model's idle action
    // (MODEL row; the first condition) for an animated model.
    static Vec3 ghost_position(const Zoo& zoo, int x, int z, int size);
    static void ghost_idle(Actor& actor, int16_t model, int condition);
    int16_t animal_cursor_x = 0, animal_cursor_z = 0;
    uint8_t animal_view_octant = 0;
    uint16_t staff_model = 0, staff_body_variant = 0, staff_head_variant = 0;
    uint16_t staff_type = 0, staff_candidate = 0, staff_firm = 0;
    int16_t staff_cursor_x = 0, staff_cursor_z = 0;
    uint8_t staff_facing = 0;
    // The performer the show panel chose, while the unit of that id is the one first seen under it (its
    // creation stamp is taken then); null once it has gone, even when another unit took its id.
    Unit* chosen_performer();
    int16_t show_stamp_id = 0;
    uint32_t show_unit_stamp = 0;
    // The land grid of the terrain blocks the main view sees within (sin pitch + 1) / 2 of its far distance;
    // the other blocks' grids are released (land_grid.cpp).
    void draw_grid();

    // Mode 23: eleven scattering values chosen with the up and down arrows, changed by 0.25 a second with
    // the left and right arrows; the key 1 writes them to scattering_file (look_modes.cpp).
    static constexpr int scatter_row_count = 11;
    static const char* const scattering_file;
    void process_scattering_tuner();
    void render_scattering_tuner();
    // The eleven lines of the constants file ("label : value" with two decimals, CR LF each).
    static std::string scattering_text(const ScatteringParams& p);
    // Replaces the file under USERDATA; false when it could not be written.
    static bool write_scattering_file(const ScatteringParams& p);
    int16_t scatter_selection = 0;
    // Mode 21: four coloured point lights circling over the map by the real clock.
    void process_light_show();
    // Mode 22: '+' and '-' (ten times with Shift) change normal_length; the render step draws the vertex
    // normals of the mesh under the mouse and the length.
    void process_show_normals();
    void render_show_normals();
    // One line per vertex along its normal; the lines drawn (0 for a mesh without normals).
    int32_t draw_normals(plane& mesh);

    // The screen glow (screen_glow.cpp): prepare builds the targets, the off-screen view, its scene and
    // quad when missing or when the main view's proportions changed; draw shrinks the frame, runs both glow
    // passes and lays the result over the screen at the settings' strength; release frees all of it.
    void prepare_screen_effect();
    void draw_screen_effect();
    void release_screen_effect();
    // The part of the 256-texel targets the effect uses: 256 along the viewport's longer side.
    static void screen_effect_size(int32_t width, int32_t height, int16_t& out_width, int16_t& out_height);
    bool run_screen_effect_pass(uint32_t flags, RenderTargetTexture* source, RenderTargetTexture* into);
    uint32_t effect_size = 0;
    int16_t effect_width = 0, effect_height = 0;
    View3D* effect_view = nullptr;
    Scene* effect_scene = nullptr;
    plane* effect_mesh = nullptr;
    RenderTargetTexture* effect_targets[4] = {};
    RenderTargetTexture* effect_stage_target = nullptr;

    // The map designer's tools (map_designer_modes.cpp): the entry rectangle (35), the outside area cleared
    // (36) and cell kind 0 (37) over a dragged rectangle; the corners' interior brush (38); the enclosure
    // test (39); length variants of the item to place along an L (40); the terrain texture swap (41).
    void process_entrance_tool();
    void render_entrance_tool();
    void process_outside_area_tool();
    void render_outside_area_tool();
    void process_cell_kind_tool();
    void render_cell_kind_tool();
    void process_corner_edit();
    void render_corner_edit();
    void process_cage_info();
    void render_cage_info();
    void process_segment_line();
    void render_segment_line();
    void process_texture_swap();
    // The rectangle tools' step over their own drag (x1, z1, x2, z2).
    void process_map_designer_rect(int16_t (&drag)[4]);
    // A right click with the left button up: back to the default mode (true).
    bool map_designer_right_click();
    // The length variants of an item, the digit after its first '-' tried as 8, 4, 2 and 1; those missing
    // or without width are skipped. The count found.
    static int segment_variants(int16_t info_index, int16_t (&variants)[4]);
    // The L's legs: the vertical one at x = leg_x, the horizontal one at z = leg_z.
    void segment_legs(bool turn, int16_t& leg_x, int16_t& leg_z) const;
    uint8_t corner_size = 0; // mode 38: 2..40 corners

    // The park designer's tools (designer_modes.cpp): the ridge line (7), scattered variants (15), decor
    // added (31) and removed (32), an item with its row (33) and the removal of own items (34).
    void process_ridge_tool();
    void render_ridge_tool();
    void process_scatter_tool();
    void render_scatter_tool();
    void process_add_decor();
    void render_add_decor();
    void process_remove_decor();
    void render_remove_decor();
    void process_item_row();
    void render_item_row();
    void process_remove_own_item();
    // Nothing over the open terrain editor; a right click with the left button up ends the mode. True when
    // the step stops here.
    bool designer_guard();
    // Every segment of the closed line (the last back to the first) raised to the top height, the map
    // rebuilt and recalculated; the line starts afresh.
    void raise_ridge(Zoo& zoo);
    // The record of a random variant of the item's family: its name up to the last '-' with a number from 1
    // to the count of its size digit (pick, when not negative, in place of the random one); 0 when none.
    static int16_t scatter_variant(int16_t info_index, int32_t pick);
    int32_t decor_record_count() const;
    // The item and four companions of a random item-type-57 record along its front; each companion passes
    // the placement test. The items placed (0 when the item itself was refused).
    static int place_item_row(Zoo& zoo, int16_t info_index, uint8_t orientation, int x, int z);
    bool designer_picked = false;
    int16_t drawn_points = 0;                 // mode 15: the interaction points the last drawing step showed
    int16_t designer_x = -1, designer_z = -1; // modes 15 and 33: the cell under the mouse
    float designer_height = 0.0f;
    uint8_t designer_orientation = 0; // 0, 2, 4 or 6
    int16_t decor_id = 1;             // mode 31, 1-based
    uint8_t decor_from_decor_res = 0;
    float decor_heading = 0.0f;
    float decor_position[3] = {};

private:
    void leave_mode(int8_t left);
    void enter_mode(int8_t entered);
    void reset_terrain_tool();
    float stroke_charge(const Zoo* zoo) const;
    bool pick_ground(int x, int y, bool use_terrain, float& gx, float& gz);
    Item* pick_region_item(int x, int y, bool fences);
    static bool tool_room(const plane& mesh, int32_t vertices, int32_t triangles);
    static uint16_t tool_material(plane& mesh, uint32_t pass, Texture* texture);
    static void tool_added(plane& mesh);
    bool cell_grid_lines(int16_t x1, int16_t z1, int16_t x2, int16_t z2, Colour colour, uint8_t all_lines,
                         uint8_t ring_only, float offset);
    void attach_weather(Zoo* zoo, bool attach);
    void fog_range(float& near, float& far) const;
};

extern ZooView zoo_view;
