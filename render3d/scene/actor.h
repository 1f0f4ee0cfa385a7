#pragma once
// One placed, drawable instance of a model in a scene: the park's units, items, decor, thought bubbles,
// effects and the interface's 3D previews. The actor shows its own copy of the model's first detail
// mesh hung under its own transform frame, carries a tint with timed fades, and decides each frame
// whether it is visible. Its kind (the owner's classification) selects its clock, distance class,
// display rule and head-turn hook from one table. Actors live in the global actor list and are linked
// into one sector of a scene or into the scene itself; owners move them, the scene renderer draws them.
//
/// An actor owns its frame and its mesh copy; the model handle, the owner and the owner record are
/// borrowed (a particle-effect actor lends its mesh to the emitter while it lives).
#include "engine/math3d.h"
#include "engine/slot_list.h"
#include "render3d/colour.h"
#include "render3d/geometry.h"
#include "render3d/mesh/anim_template.h"
#include "render3d/mesh/model_handle.h"

#include <cstdint>
#include <vector>

class Morph;
class ParticleEmitter;
class RenderOrder;
class Scene;
class Sector;
class TransformFrame;
class View3D;
class plane;
struct Actor;

// What the actor code reads and writes of its owner's world-object record: the back link, the parent
// (whose actor the new actor hangs under, at a bone), the start placement and the particle emitter.
// World objects derive from it, and answer for themselves what the actor code and the scene renderer
// ask of them; the base answers neutrally: no item, no decor, no bubble, no animal, no head turn.
struct ActorOwnerRecord {
    virtual ~ActorOwnerRecord() = default;
    // An object that is a unit answers itself (items carried by a unit take distance class 0).
    virtual void* as_unit() { return nullptr; }

    // Items (kind 3): the item record's class and item type; false for an owner without an item record.
    virtual bool item_record(uint16_t& item_class, uint16_t& item_type) const;
    // Items whose type record is named "BALSAM" (drawn before other translucent items).
    virtual bool is_balsam() const;
    // Decor (kind 17): the decor record's class.
    virtual bool decor_class(uint16_t& decor_class) const;
    // Thought bubbles (kind 12): the record of the unit the bubble floats over (null: none) and the
    // bubble's priority; false for an owner that is no bubble.
    virtual bool bubble(ActorOwnerRecord*& unit, int8_t& priority);
    // Units: which bubble setting their bubbles follow: 1 animals, 2 visitors, 0 none.
    virtual int bubble_kind() const;
    // Units (kind 7) that are anteaters hang under their parent actor's own frame, not a bone.
    virtual bool is_anteater() const;
    // Units (kind 7): the per-species offset of the bounding sphere and its radius factor.
    virtual bool sphere_offset(Vec3& offset, float& factor) const;
    // After each pose of the actor (units, kind 7; attached item objects, kind 5): turns the head.
    virtual void turn_head(plane& mesh);
    // Animals and visitors (kinds 7 and 8) keep the box of their bone positions.
    virtual bool keeps_bone_box() const;
    // Animals sitting on a tree cast no shadow.
    virtual bool animal_on_tree() const;
    // Animals: the species shadow offset (subtracted from the first bone, turned by the actor).
    virtual bool shadow_offset(Vec3& offset) const;

    Actor* actor = nullptr;             // back link
    ActorOwnerRecord* parent = nullptr; // its actor is the parent actor
    int32_t bone = 0;                   // bone number of the parent's model to hang under
    float start_position[3] = {};
    float start_rotation[3] = {}; // yaw, pitch, roll
    ParticleEmitter* emitter = nullptr;
    ModelHandle* emitter_model = nullptr;
};

// The fixed rules of an actor kind.
struct ActorKindRule {
    enum Clock : uint8_t { clock_none, clock_real, clock_game };
    enum Display : uint8_t {
        display_always,
        display_item_group, // item types 54/55 by setting 87, 53 by setting 88
        display_bubble,     // menu scenes and the bubble settings 84 and 85
        display_particles,  // setting 83, unless the effect is one of the always-shown ones
        display_decor,      // decor class 1 by setting 89
    };
    enum Distance : int8_t {
        distance_item = -1,    // 2 for the large item classes, 0 when carried by a unit, else 1
        distance_bubble = -2,  // 0 when linked to a unit, else 1
        distance_effect = -3,  // the class of the actor the effect belongs to
        distance_decor = -4,   // 2 for decor class 4, else 1
        distance_carried = -5, // 0 when carried by a unit, else 1
    };

    Clock clock;
    int8_t distance_class; // 0, 1, 2 or one of the Distance rules
    Display display;
    uint8_t distance_fade; // faded out over the last 64 units of its distance
};

// The rule of a kind; kinds above 24 read a clock of 0.
const ActorKindRule& actor_kind_rule(uint32_t kind);

// The arguments of an actor's last action request.
struct ActionRequest {
    const AnimTemplate* anim = nullptr;
    char action[51] = {};
    uint32_t start_time = 0;
    uint32_t loop = 0;
    uint32_t blend = 0;
    float blend_ms = 0.0f;

    bool operator==(const ActionRequest& o) const;
};

struct Actor : public ModelInstance {
    enum Source : uint32_t { source_plain = 0, source_billboard = 1, source_particles = 2 };
    static constexpr float fade_span = 64.0f; // distance over which actors fade out at their cut-off

    Actor() = default;
    ~Actor() override { deinit(); }
    Actor(const Actor&) = delete;
    Actor& operator=(const Actor&) = delete;

    // Frame, mesh copy of the model's first detail level (shared geometry when asked), clocks.
    void init(uint8_t share);
    void deinit();

    // Starts an action of the template (found by name) at start_time on the actor's clock; with blend,
    // a pose evaluated less than blend_ms before start_time fades into the action over blend_ms.
    void set_action(AnimTemplate* anim, const char* action_name, uint32_t start_time, uint32_t loop_flag,
                    uint32_t blend, float fade_ms_wanted);
    // Poses the mesh for the distance level (-1: chosen from the view given to pre-draw, else 0) and
    // returns it; frame_override is the frame a baked frame mesh is drawn under (null otherwise).
    plane* update_pose(int32_t lod, TransformFrame*& frame_override);
    // The shadow caster (the mesh's attached mesh) posed the same way; null when there is none.
    plane* update_shadow_pose(TransformFrame*& frame_override);
    // Bounds of the bone positions (animals and visitors of kinds 7 and 8).
    void update_bone_bounds();
    // A copy of the source morph, moved by the matrix when given; the actor owns it.
    void add_morph(const Morph& source, const Matrix44* matrix = nullptr);
    int32_t morph_count() const { return int32_t(morphs.size()); }
    // The model handle holds a model without animation.
    bool is_static_model() const { return model && model->is_static(); }
    // The current action is a baked sequence the model handle keeps frame meshes for.
    bool in_baked_action() const;

    // What the model handle's instance queue reads and writes.
    plane* instance_mesh() override { return mesh; }
    bool translucent() const override { return translucency != 0; }
    bool has_morphs() const override { return !morphs.empty(); }
    uint32_t instance_kind() const override { return kind; }
    void set_last_drawn(plane* level_mesh) override { last_mesh = level_mesh; }
    void pose(plane& level_mesh, const int32_t* bone_map, int32_t map_count) override;
    void* draw_owner() override { return static_cast<Actor*>(this); }

    void set_position(float x, float y, float z);
    Vec3 get_position() const;
    void set_rotation(float new_yaw, float new_pitch, float new_roll);
    void set_heading(int octant);
    Matrix44 get_rotation_matrix() const;
    Sphere get_bounding_sphere(bool world);
    // The world translation of the model's bone of that name id in the actor's mesh; false when the model
    // or the mesh has no such bone.
    bool bone_position(int32_t bone, Vec3& out);
    TransformFrame* get_frame() const { return frame; }
    const Matrix44& world_matrix();

    void set_stencil_mark(uint8_t v) { stencil_mark = v; }
    uint8_t get_stencil_mark() const { return stencil_mark; }
    void set_cast_shadow(uint8_t v) { casts_shadow = v; }
    uint8_t get_casts_shadow() const { return casts_shadow; }

    // The clock of the actor's kind (milliseconds).
    uint32_t now() const;
    // Alpha fade of the mesh colour; equal alphas or 0 ms take the target at once.
    void start_fade(uint8_t from_alpha, uint8_t to_alpha, uint32_t ms);
    void start_colour_fade(Colour from, Colour to, uint32_t ms);

    // 0 the model's materials, 1 blending on every material, 2 on the first material only.
    void set_translucent(uint32_t mode);
    void set_colour(Colour c);
    void set_material_colour(Colour c);

    // The distance class of the actor (its kind's, resolved for items, bubbles, effects and decor).
    int32_t distance_class();
    // The first-pass visibility test; pass 2 returns the first pass's answer.
    bool is_visible(View3D& view, uint32_t pass);
    // The kind's display rule, shown, and a mesh with something to draw.
    bool may_draw();
    // Per-frame tint: the colour fade and the distance fade (pass 1), then the frame callback.
    void pre_draw(View3D& view, uint32_t pass);
    void draw(View3D& view, uint32_t pass);
    void draw_ordered(RenderOrder& order, View3D& view, uint32_t pass);

    ModelHandle* model = nullptr;
    AnimTemplate* anim_template = nullptr;
    uint32_t kind = 0;
    void* owner = nullptr;                    // the record, or what owns an actor without one (widgets)
    ActorOwnerRecord* owner_record = nullptr; // answers the owner's questions
    uint32_t model_source = source_plain;
    void* source_object = nullptr;
    Sector* sector = nullptr;
    Scene* scene = nullptr;
    Actor* newer = nullptr;
    Actor* older = nullptr;
    float scale = 1.0f;
    uint8_t pose_valid = 0;
    uint32_t pose_time = 0;
    Colour fade_from = {255, 255, 255, 255};
    Colour fade_to = {255, 255, 255, 255};
    Colour colour = {255, 255, 255, 255};
    uint32_t fade_ms = 0;
    uint32_t fade_start = 0;
    uint8_t untinted = 0;
    uint32_t id = 0;
    int32_t anim_index = 0;
    int32_t action_index = 0;
    uint32_t action_start = 0;
    uint32_t loop = 0;
    uint32_t mesh_pose_time = 0;
    std::vector<AnimKey> blend_poses; // one saved local pose per bone of the mesh
    uint32_t shadow_pose_time = 0;
    int32_t blend_state = 0;
    float blend_ms = 0.0f;
    TransformFrame* frame = nullptr;
    plane* mesh = nullptr;
    plane* last_mesh = nullptr;
    uint8_t share_geometry = 0;
    plane* last_lod = nullptr;
    uint8_t visible = 0;
    float depth = 0.0f;
    float ground_distance = 0.0f;
    float distance_left = 0.0f;
    uint32_t translucency = 0;
    void (*on_frame)(Actor* actor, View3D& view, uint32_t pass) = nullptr;
    std::vector<Morph*> morphs; // owned
    ActionRequest last_request;
    Box bone_box = Box::empty();
    float yaw = 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
    uint8_t shown = 1;
    uint8_t placed = 0; // the owner has put it at its object (items and decor are placed once)
    uint8_t stencil_mark = 0;
    uint8_t casts_shadow = 0;

private:
    static void frame_changed(void* context);
    // Evaluates the action into the mesh's frames at elapsed ms (cross-fade while one runs), then the
    // bone box and the kind's head-turn hook. Without an action, the rest pose.
    void pose_skeleton(plane& target, float elapsed, bool with_blend);
    // An animated model whose owner has started no action yet is shown in its rest pose: the first frame
    // of its animation group's IDLE, else of the group's first action. Null (action untouched) for a
    // static model or a group without a template.
    const AnimTemplate* rest_template(uint16_t& action) const;
    // The skeleton is posed: by the current action or, without one, by the rest pose.
    bool has_skeleton_pose() const;
    void head_turn(plane& target);
    void apply_morphs(plane& target);
    // Baked frame of the current action at now; -1 when the action is not baked.
    int32_t baked_frame(uint32_t at, float& frame_time) const;
    plane* baked_mesh(int32_t frame) const;
    // A pose is due although the clock has not moved (after a move, a new action or creation).
    bool mesh_pose_due = true;
    bool shadow_pose_due = true;
    // The sphere of the actor this one belongs to (parent, a bubble's unit, effect owner), or its own.
    Sphere distance_sphere();
    void apply_colour_fade();
    void apply_distance_fade(View3D& view);
};

// The creation record of an actor.
struct ActorCreateInfo {
    ActorOwnerRecord* owner_record = nullptr;
    Sector* sector = nullptr;
    Scene* scene = nullptr; // null: the sector's scene
    ModelHandle* model = nullptr;
    uint8_t share_geometry = 0;
    uint32_t kind = 0;
    void* owner = nullptr; // null: the owner record
    void (*on_frame)(Actor* actor, View3D& view, uint32_t pass) = nullptr;
    int8_t fade = 0; // positive fades in, negative fades out
};

// Every actor, by 1-based id; free slots are handed out again.
class ActorList {
public:
    Actor* create_actor(const ActorCreateInfo& info);
    void destroy_actor(Actor* actor);
    void destroy_at(uint32_t id);
    // Every live actor, from the highest slot down; the list is emptied.
    void destroy_all();
    Actor* get(uint32_t id) const;
    int32_t slot_count() const { return actors.slot_count(); }
    int32_t live_count() const { return actors.used_count(); }

private:
    uint32_t add(Actor* actor);
    // Deleted by destroy_actor, which unhooks them first.
    SlotList<Actor, SlotOwnership::owner_deletes> actors{64};
};

extern ActorList actor_list;
