#pragma once
// The 3D head of a player character inside a front-end screen (`FaceWidget`): a small panel with its own
// scene, two lights and a camera view over a rectangle of the screen. Its owner gives it the human type
// and the gender, opens it (the head of the working profile is built), may build the head of another
// profile, and renders its view after the screens' 2D batch. It takes no input and draws nothing in 2D.
//
/// The widget owns its scene, its sector, its view and the head's object with its actor.
#include "gx2d/panel.h"
#include "render3d/camera.h"
#include "render3d/scene/scene.h"

#include <cstdint>

class Actor;
class PlayerProfile;
class plane;
struct Vec3;
class Sector;
class View3D;
class WorldObject;

class FaceWidget : public Panel {
public:
    // The camera a screen turns the head to at opening: 190 degrees round, 10 degrees down.
    static constexpr float front_yaw = 3.3161256f, front_pitch = 0.1745329f;
    static constexpr float light_yaw = 2.3561945f;

    FaceWidget() = default;
    ~FaceWidget() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t) override { return 0; }
    int32_t draw() override { return 0; }
    // The blink clock (open 3 to 7 s, closed 50 to 300 ms), and on the scenario selection screen the head
    // turned toward the mouse.
    void process() override;

    // Opens, builds the scene and the head of the working profile.
    void open();
    // Frees the head and the scene, then closes.
    void close();
    // The head of a profile (null: the working one) again, the head picture by its reputation stars; the
    // owner sets the gender and type first. Nothing but freeing while closed.
    void load_head(const PlayerProfile* profile);
    // Closes and takes the widget down (its view too).
    void shut();
    // The 3D view of the head, while open and at rest.
    void render_view();

    // The view's camera and the scene's directional lights.
    void get_camera(Camera& out) const;
    void set_camera(const Camera& camera);
    // Every directional light's first angle set to a value, or turned by a difference.
    void set_light_yaw(float yaw);
    void turn_lights(float by);
    // A drag of dx, dy pixels held this frame: the camera turns by at most 30 degrees round and 10 degrees
    // up or down, its pitch kept within 0..45 degrees, and the lights turn with it.
    void turn_by(int32_t dx, int32_t dy);
    // The head turned to these angles; a turn faster than 3 radians a second over the last frame closes
    // the eyes until the next tick.
    void set_head_angles(float yaw, float roll);
    // The angles toward the mouse from the head's anchor (ax, ay) on a screen of half size half_w, half_h.
    static void head_angles_toward(int32_t mouse_x, int32_t mouse_y, int32_t ax, int32_t ay, int32_t half_w,
                                   int32_t half_h, float& yaw, float& roll);
    // The head's actor is there.
    bool has_head() const { return head_owner != nullptr; }
    // The head bone turned by the head's angles, among the frames the head's actor is posing.
    void turn_head(plane& mesh) const;

    // The head picture by reputation stars: 1 to the record's count of head pictures.
    static int head_variant(int stars, int variants);
    // Which eyes a head texture shows: 0 open ("...head"), 1 closed ("...head2"), -1 neither.
    static int eyes_of_texture(const char* name);
    // The head texture with open or closed eyes for a gender letter.
    static const char* eye_texture(uint8_t gender, bool closed);
    // The floor that takes the head's shadow: on the character creation and scenario selection screens,
    // and on the career flow's stars and final grade pages.
    static bool shadow_floor_wanted();
    // The square floor under a head of that bounding sphere, as the sector's mesh.
    void build_shadow_floor(const Vec3& centre, float radius);

    uint16_t human_type = 12;
    uint8_t gender = 'M';
    float head_roll = 0, head_yaw = 0;
    uint8_t eyes_closed = 0;
    uint32_t next_blink = 0; // real-time clock value at which the blink state flips next
    Scene scene;
    Sector* sector = nullptr;
    View3D* view = nullptr;
    WorldObject* head_owner = nullptr;
    Camera camera;

private:
    // The head texture follows the eyes (on the career flow's screens only).
    void show_eyes();
    Actor* head_actor() const;
    void setup_scene();
    void clear_scene();
    void free_head();
};
