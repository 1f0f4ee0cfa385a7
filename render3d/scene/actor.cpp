/*
 * Runs the life of a placed model instance: it copies the model's mesh, hangs the copy under a
 * transform frame, animates and fades it, decides whether it shows, and draws it. Behaviour that
 * differs by kind comes from one table, and questions about the game object go to the owner
 * record. In pass 1 is_visible has to run before pre_draw, because it leaves the distance margin
 * that the fade turns into alpha; pass 2 reuses its answer. Drawing picks a detail level, skips
 * posing when clock, level and due flag are unchanged, then applies the morphs. The actor list
 * hands out ids and ties actors to records, sectors and scenes.
 */
#include "render3d/scene/actor.h"

#include "engine/app_globals.h"
#include "engine/config_options.h"
#include "engine/direction.h"
#include "render3d/mesh/model3d.h"
#include "render3d/mesh/model_catalogue.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/mesh/morph.h"
#include "render3d/mesh/skin_data.h"
#include "render3d/particles/billboard.h"
#include "render3d/particles/particle_emitter.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"
#include "render3d/scene/view3d.h"
#include "render3d/screen_side.h"
#include "render3d/transform_frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

ActorList actor_list;

// ---- The owner's neutral answers ----

bool ActorOwnerRecord::item_record(uint16_t&, uint16_t&) const { return false; }
bool ActorOwnerRecord::is_balsam() const { return false; }
// A false answer leaves the output unwritten, so callers give it a starting value before they ask.
bool ActorOwnerRecord::decor_class(uint16_t&) const { return false; }
bool ActorOwnerRecord::bubble(ActorOwnerRecord*&, int8_t&) { return false; }
int ActorOwnerRecord::bubble_kind() const { return 0; }
bool ActorOwnerRecord::is_anteater() const { return false; }
bool ActorOwnerRecord::sphere_offset(Vec3&, float&) const { return false; }
void ActorOwnerRecord::turn_head(plane&) {}
bool ActorOwnerRecord::keeps_bone_box() const { return false; }
bool ActorOwnerRecord::animal_on_tree() const { return false; }
bool ActorOwnerRecord::shadow_offset(Vec3&) const { return false; }

// ---- Kinds ----

namespace {

using R = ActorKindRule;

// The row's position is the kind number, so rows must not be moved or dropped. The columns are the
// clock, the distance class, the display rule and whether the actor fades with distance. A plain
// number as distance class is used as it stands (kind 23 gives 2); a named one is worked out per
// actor by distance_class, so kind 3 asks its owner record.
constexpr ActorKindRule kind_rules[] = {
    /* 0 cars and world objects */ {R::clock_game, 1, R::display_always, 0},
    /* 1 environment effects */ {R::clock_real, 1, R::display_always, 0},
    /* 2 */ {R::clock_real, 1, R::display_always, 0},
    /* 3 items */ {R::clock_game, R::distance_item, R::display_item_group, 1},
    /* 4 free-game previews */ {R::clock_real, 1, R::display_always, 1},
    /* 5 attached item objects */ {R::clock_game, 0, R::display_always, 1},
    /* 6 cars */ {R::clock_game, R::distance_carried, R::display_always, 1},
    /* 7 units */ {R::clock_game, 0, R::display_always, 1},
    /* 8 */ {R::clock_game, 0, R::display_always, 1},
    /* 9 */ {R::clock_game, 0, R::display_always, 1},
    /* 10 */ {R::clock_game, 0, R::display_always, 1},
    /* 11 */ {R::clock_game, 0, R::display_always, 1},
    /* 12 thought bubbles */ {R::clock_game, R::distance_bubble, R::display_bubble, 1},
    /* 13 */ {R::clock_game, 1, R::display_always, 1},
    /* 14 face widget heads */ {R::clock_real, 1, R::display_always, 0},
    /* 15 report-list preview */ {R::clock_real, 1, R::display_always, 0},
    /* 16 particle effects */ {R::clock_game, R::distance_effect, R::display_particles, 0},
    /* 17 decor */ {R::clock_game, R::distance_decor, R::display_decor, 1},
    /* 18 free-game previews */ {R::clock_game, 1, R::display_always, 0},
    /* 19 */ {R::clock_game, 1, R::display_always, 1},
    /* 20 */ {R::clock_game, 0, R::display_always, 1},
    /* 21 */ {R::clock_game, 1, R::display_always, 1},
    /* 22 */ {R::clock_game, 1, R::display_always, 1},
    /* 23 */ {R::clock_game, 2, R::display_always, 1},
    /* 24 */ {R::clock_game, 2, R::display_always, 1},
};
static_assert(std::size(kind_rules) == 25);

// With clock_none, now() returns 0 and elapsed times clamp to 0, so an actor of an unlisted kind
// holds the start of its action.
constexpr ActorKindRule unknown_kind = {R::clock_none, 1, R::display_always, 1};

// Particle effects shown whatever the setting.
const char* const always_shown_effects[] = {"ICON_HAPPY", "ICON_UNHAPPY", "\" Rain \"", "\" Snow \""};

bool carried_by_unit(const ActorOwnerRecord* record) {
    return record && record->parent && record->parent->as_unit() != nullptr;
}

// The frames of a mesh (for telling them apart from frames other owners hung under them).
bool is_mesh_frame(const plane* mesh, const TransformFrame* f) {
    // The range test works because a mesh keeps its frames in one array. With a null mesh no frame
    // matches, so all children count as foreign.
    return mesh && mesh->frames && f >= mesh->frames && f < mesh->frames + mesh->frame_count;
}

// Frames of other actors hung under this one go back to being roots before this one's frames go.
void release_foreign_children(TransformFrame* f, const plane* mesh) {
    for (TransformFrame* c = f->first_child; c;) {
        // The next sibling is read first, because set_parent may relink c.
        TransformFrame* next = c->next;
        if (!is_mesh_frame(mesh, c)) c->set_parent(nullptr);
        c = next;
    }
}

// The mesh frame of a parent model's bone (by its name id); -1 when the model has no such bone.
int32_t bone_frame_index(const ModelHandle* handle, int32_t bone) {
    // Callers test for a negative index, so a missing handle, model or skeleton and the bone_none
    // answer all become -1.
    if (!handle || !handle->model || !handle->model->bones) return -1;
    const int32_t index = handle->model->bones->find_bone(bone);
    return index == bone_none ? -1 : index;
}

// Milliseconds from start to at on a clock, never negative.
float elapsed_since(uint32_t start, uint32_t at) { return float(std::max<int64_t>(int64_t(at) - int64_t(start), 0)); }

// The skin weights of a level of the model (0 the model's own), or null for a static model.
SkinData* level_skin(const ModelHandle* handle, int32_t level) {
    SkinData* skin = handle && handle->model ? handle->model->skin : nullptr;
    if (!skin || level <= 0) return skin;
    return skin->get_level(level);
}

} // namespace

// Kinds of 25 and above fall outside the table and get unknown_kind, so the result is a valid rule
// for any number.
const ActorKindRule& actor_kind_rule(uint32_t kind) {
    return kind < std::size(kind_rules) ? kind_rules[kind] : unknown_kind;
}

// ---- Life cycle ----

void Actor::frame_changed(void* context) {
    // Given to the frame in init, with the actor as context. It marks the mesh pose and the shadow
    // pose as due, so both are redone on next use even if the actor's clock has not moved.
    auto* a = static_cast<Actor*>(context);
    a->mesh_pose_time = 0;
    a->shadow_pose_time = 0;
    a->mesh_pose_due = a->shadow_pose_due = true;
}

// The start time takes part, so the same action restarted at another time is a new request, and
// set_action takes a fresh blend snapshot for it.
bool ActionRequest::operator==(const ActionRequest& o) const {
    return anim == o.anim && std::strcmp(action, o.action) == 0 && start_time == o.start_time && loop == o.loop &&
           blend == o.blend && blend_ms == o.blend_ms;
}

// The model must be set before this call, since the mesh and the model's morphs are taken from it.
// An existing frame or mesh is kept on a second call, but the placement, action start and
// translucency state are reset.
void Actor::init(uint8_t share) {
    share_geometry = share;
    if (!frame) frame = new TransformFrame(this, &Actor::frame_changed);
    frame->local = Matrix44::identity();
    frame->set_dirty();
    plane* source = model ? model->first_mesh : nullptr;
    if (source && !mesh) {
        mesh = plane::copy(*source, share != 0);
        mesh->set_owner(plane::owner_actor, this);
        mesh->changed = 0;
        // Just the root frames are hung under the actor's frame. The inner ones keep their bone
        // parents, so moving the actor's frame carries the whole skeleton.
        for (int32_t i = 0; i < mesh->frame_count; ++i)
            if (!mesh->frames[i].parent) mesh->frames[i].set_parent(frame);
    }
    // One saved pose per mesh frame, used as the starting point of a blend. A mesh without frames
    // leaves this empty, which set_action reads as no blending.
    blend_poses.assign(mesh && mesh->frames ? size_t(mesh->frame_count) : 0, AnimKey{});
    blend_state = 0;
    if (model && model->model && model->model->name[0]) model_catalogue().add_model_morphs(*this, model->model->name);
    anim_index = 1;
    action_start = app_game_time_ms;
    mesh_pose_due = shadow_pose_due = true;
    casts_shadow = 1;
    translucency = 0;
    untinted = 1;
}

// Order matters here: frames of other actors are let go first, or they would keep a parent pointer
// into freed memory. The mesh then goes before the actor's own frame, under which its root frames
// hang.
void Actor::deinit() {
    if (mesh) {
        for (int32_t i = 0; i < mesh->frame_count; ++i) release_foreign_children(&mesh->frames[i], mesh);
        // The mesh's own root frames also hang here, but is_mesh_frame recognises them and they
        // stay until the mesh is deleted.
        if (frame) release_foreign_children(frame, mesh);
        delete mesh;
        mesh = nullptr;
    } else if (frame) {
        release_foreign_children(frame, nullptr);
    }
    last_mesh = last_lod = nullptr;
    for (Morph* m : morphs) delete m;
    morphs.clear();
    blend_poses.clear();
    delete frame;
    frame = nullptr;
    // A billboard actor owns both its model handle and its source object, so both are deleted
    // here. A particle actor just drops its model pointer and leaves the emitter alone.
    if (model_source == source_billboard) {
        if (model) model->deinit();
        delete model;
        model = nullptr;
        auto* billboard = static_cast<Billboard*>(source_object);
        if (billboard) billboard->deinit(true);
        delete billboard;
        source_object = nullptr;
    } else if (model_source == source_particles) {
        model = nullptr;
    }
}

// ---- Placement ----

void Actor::set_position(float x, float y, float z) {
    // An unchanged position returns before set_dirty, so repeating the same placement does not
    // mark the frame for new work.
    Vec3 t = matrix_get_translation(frame->local);
    if (t.x == x && t.y == y && t.z == z) return;
    matrix_set_translation(frame->local, {x, y, z});
    frame->set_dirty();
}

Vec3 Actor::get_position() const { return matrix_get_translation(frame->local); }

void Actor::set_rotation(float new_yaw, float new_pitch, float new_roll) {
    yaw = new_yaw;
    pitch = new_pitch;
    roll = new_roll;
    Matrix44 r;
    matrix_yaw_pitch_roll(r, yaw, pitch, roll);
    // The scale is multiplied into the 3x3 part of the matrix, so the frame has no separate scale
    // to apply.
    if (scale != 1.0f)
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) r.m[row][col] *= scale;
    // Only the 3x3 part is compared and copied, which keeps the translation row set by
    // set_position. The comparison is exact, and an identical turn leaves the frame clean.
    bool same = true;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) same = same && frame->local.m[row][col] == r.m[row][col];
    if (same) return;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) frame->local.m[row][col] = r.m[row][col];
    frame->set_dirty();
}

void Actor::set_heading(int octant) {
    Direction d;
    d.set_octant(octant);
    set_rotation(d.get_radian(), pitch, roll);
}

// Just the translation is cleared, so the result still carries the scale that set_rotation put
// into the 3x3 part.
Matrix44 Actor::get_rotation_matrix() const {
    Matrix44 m = frame->local;
    matrix_set_translation(m, {0, 0, 0});
    return m;
}

// Without a parent the local matrix already is the world matrix, so the frame's own calculation is
// skipped.
const Matrix44& Actor::world_matrix() { return frame->parent ? frame->world_matrix() : frame->local; }

// The owner's offset and factor for kind 7 are applied in model space, before the move to world
// space. Without a model the sphere starts as a point at the origin.
Sphere Actor::get_bounding_sphere(bool world) {
    Sphere s{{0, 0, 0}, 0.0f};
    if (model) {
        s.centre = {model->bounding_centre[0], model->bounding_centre[1], model->bounding_centre[2]};
        s.radius = model->bounding_radius;
    }
    if (kind == 7 && owner_record) {
        Vec3 offset{};
        float factor = 1.0f;
        if (owner_record->sphere_offset(offset, factor)) {
            s.centre = vec3_add(s.centre, offset);
            s.radius *= factor;
        }
    }
    // A billboard is placed by adding its source object's position, not through the frame. For
    // particles the centre stays as the model gives it, even when world is asked for.
    if (world && model_source == source_billboard && source_object)
        s.centre = vec3_add(s.centre, static_cast<const Billboard*>(source_object)->position);
    else if (world && model_source != source_particles) point_transform(s.centre, frame->world_matrix());
    s.radius *= scale;
    return s;
}

// The answer is the translation row of the bone frame's world matrix. On false, out is left as it
// was.
bool Actor::bone_position(int32_t bone, Vec3& out) {
    const int32_t index = bone_frame_index(model, bone);
    if (!mesh || index < 0 || index >= mesh->frame_count) return false;
    const Matrix44& m = mesh->get_frame(index).world_matrix();
    out = {m.m[3][0], m.m[3][1], m.m[3][2]};
    return true;
}

// ---- Clock and fades ----

uint32_t Actor::now() const {
    switch (actor_kind_rule(kind).clock) {
    case ActorKindRule::clock_real: return app_real_time_ms;
    case ActorKindRule::clock_game: return app_game_time_ms;
    default: return 0;
    }
}

// Only alpha changes: red, green and blue come from the mesh's present colour, so a tint survives
// the fade. Without a mesh the base colour is white.
void Actor::start_fade(uint8_t from_alpha, uint8_t to_alpha, uint32_t ms) {
    Colour c = mesh ? mesh->get_colour() : Colour{255, 255, 255, 255};
    Colour from = c, to = c;
    from.a = from_alpha;
    to.a = to_alpha;
    start_colour_fade(from, to, ms);
}

void Actor::start_colour_fade(Colour from, Colour to, uint32_t ms) {
    fade_from = from;
    fade_to = to;
    colour = from;
    fade_ms = ms;
    // Fades run on the real clock whatever clock the kind uses, so they do not depend on the
    // passing of game time.
    fade_start = app_real_time_ms;
    if (ms == 0 || std::memcmp(&from, &to, sizeof from) == 0) colour = to;
}

void Actor::apply_colour_fade() {
    // The test comes before the step, so the call that reaches the final colour still passes it to
    // the mesh, and later calls do nothing. An actor created without a fade goes from 255 to 255
    // and stops here from the start.
    if (std::memcmp(&colour, &fade_to, sizeof colour) == 0) return;
    // Unsigned subtraction keeps the elapsed time right when the millisecond counter wraps once
    // between the two readings.
    const uint32_t elapsed = app_real_time_ms - fade_start;
    // The loop walks four channels as bytes starting at r, so Colour has to keep them next to each
    // other.
    const uint8_t* from = &fade_from.r;
    const uint8_t* to = &fade_to.r;
    uint8_t* now_bytes = &colour.r;
    for (int i = 0; i < 4; ++i) {
        if (fade_ms == 0 || elapsed >= fade_ms) {
            now_bytes[i] = to[i];
            continue;
        }
        // Linear step in whole numbers. From 255 to 0 over 1500 ms, at 500 ms: -255 * 500 / 1500
        // is -85, giving 170. The product is taken in 64 bits because a long fade could exceed 32,
        // and the clamp on the next line keeps the value from passing its target.
        int32_t v = int32_t(from[i]) + int32_t((int64_t(to[i]) - from[i]) * int64_t(elapsed) / int64_t(fade_ms));
        now_bytes[i] = uint8_t(to[i] >= from[i] ? std::min<int32_t>(v, to[i]) : std::max<int32_t>(v, to[i]));
    }
    // Full white at full alpha means no tint at all, so the model's own blend modes come back and
    // the distance fade may act again.
    if (colour.r == 255 && colour.g == 255 && colour.b == 255 && colour.a == 255) {
        set_translucent(0);
        untinted = 1;
    } else {
        set_translucent(1);
        set_colour(colour);
        untinted = 0;
    }
}

void Actor::apply_distance_fade(View3D& view) {
    // A colour fade or tint in force has priority, which is what untinted guards. The margin
    // distance_left is the one is_visible stored, and zero or less means the actor was already
    // culled.
    if (!untinted || !actor_kind_rule(kind).distance_fade || !view.distance_culling || distance_left <= 0.0f) return;
    // Class 2 actors do not fade by alpha while the view has fog.
    if (distance_class() == 2 && view.fog_enabled()) return;
    // The factor 3.984375 is 255 / 64. With fade_span above 32, a margin of 32 gives 127.5, cut to
    // alpha 127; at fade_span and beyond the actor is fully opaque.
    const uint8_t alpha =
        distance_left >= fade_span ? 255 : uint8_t(std::clamp(distance_left * 3.984375f, 0.0f, 255.0f));
    // The present colour is read from where the current mode keeps it: the whole mesh in mode 1,
    // the first material in mode 2. Its red, green and blue are kept and just alpha is replaced.
    Colour source{255, 255, 255, 255};
    if (mesh && translucency == 1) source = mesh->get_colour();
    else if (mesh && translucency == 2 && !mesh->materials.empty()) source = mesh->materials[0].colour;
    Colour c = source;
    c.a = alpha;
    const bool opaque = c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
    const uint32_t needed = opaque ? 0 : 1;
    // Nothing is touched when mode and alpha already match, which avoids marking the materials as
    // changed on each frame.
    if (translucency == needed && source.a == alpha) return;
    if (opaque) {
        set_translucent(0);
    } else if (translucency == 2) {
        // Mode 2 confines the fade to the first material, so the actor must stay in that mode
        // instead of moving to mode 1.
        set_material_colour(c);
        set_translucent(2);
    } else {
        set_colour(c);
        set_translucent(1);
    }
}

// The fades advance in pass 1 alone, so both passes draw with the same alpha. The colour fade goes
// first because it sets untinted, which the distance fade reads. The on_frame hook runs in both
// passes and after the fades, so it sees their result and may replace it.
void Actor::pre_draw(View3D& view, uint32_t pass) {
    if (pass == 1) {
        apply_colour_fade();
        apply_distance_fade(view);
    }
    if (on_frame) on_frame(this, view, pass);
}

// ---- Translucency and tint ----

void Actor::set_translucent(uint32_t mode) {
    if (!mesh) return;
    plane* model_mesh = model ? model->first_mesh : nullptr;
    // Level 0 stands for the mesh itself and the higher numbers for its entries in lods, which is
    // why the index is shifted by one. All levels are changed together, so switching detail does
    // not change the look.
    for (int level = 0; level <= plane::lod_levels; ++level) {
        plane* p = level == 0 ? mesh : mesh->lods[level - 1];
        if (!p) continue;
        if (mode == 1 || mode == 2) {
            p->set_tinted(true);
            // Mode 1 takes all the materials, mode 2 the first one if there is one.
            size_t n = mode == 1 ? p->materials.size() : std::min<size_t>(1, p->materials.size());
            for (size_t i = 0; i < n; ++i) {
                p->materials[i].blend_mode = 1;
                p->materials[i].pass = 2;
            }
            p->set_changed(plane::changed_materials);
            continue;
        }
        p->set_tinted(false);
        plane* m = level == 0 ? model_mesh : model_mesh ? model_mesh->lods[level - 1] : nullptr;
        if (!m || m->materials.empty()) continue;
        // The blend mode and pass come back from the model's mesh at the same level. If the
        // material counts differ there is no pairing, and the model's first material stands for
        // all of them.
        const bool same_count = m->materials.size() == p->materials.size();
        for (size_t i = 0; i < p->materials.size(); ++i) {
            const Material& from = same_count ? m->materials[i] : m->materials[0];
            p->materials[i].blend_mode = from.blend_mode;
            p->materials[i].pass = from.pass;
        }
        p->set_changed(plane::changed_materials);
        // When each material again equals its partner in the model, the changed flags are cleared,
        // so the copy no longer counts as altered. This needs equal counts, since the comparison
        // goes pair by pair.
        if (same_count) {
            bool equal = true;
            for (size_t i = 0; i < p->materials.size() && equal; ++i) equal = !p->materials[i].differs(m->materials[i]);
            if (equal) p->changed = 0;
        }
    }
    translucency = mode;
}

void Actor::set_colour(Colour c) {
    if (!mesh) return;
    for (plane* l : mesh->lods)
        if (l) l->set_colour(c);
    mesh->set_colour(c);
}

// Colours just the first material of each level and leaves the rest alone, whereas set_colour
// passes the colour to the mesh as a whole.
void Actor::set_material_colour(Colour c) {
    if (!mesh) return;
    for (plane* l : mesh->lods)
        if (l) {
            l->set_tinted(true);
            l->set_first_material_colour(c);
        }
    mesh->set_tinted(true);
    mesh->set_first_material_colour(c);
}

// ---- Visibility ----

int32_t Actor::distance_class() {
    // Plain numbers in the table fall through to the default case and are returned as they are;
    // the named rules look at the owner record. The result is what is_visible passes to the view's
    // lod_margin.
    const int8_t rule = actor_kind_rule(kind).distance_class;
    switch (rule) {
    case ActorKindRule::distance_item: {
        // Being carried by a unit is tested first, so it wins over the item classes that would
        // give 2.
        if (carried_by_unit(owner_record)) return 0;
        uint16_t item_class = 0, item_type = 0;
        if (owner_record && owner_record->item_record(item_class, item_type)) {
            if (item_class == 37 || item_class == 12 || item_class == 5 || item_class == 41 || item_type == 94)
                return 2;
        }
        return 1;
    }
    case ActorKindRule::distance_carried: return carried_by_unit(owner_record) ? 0 : 1;
    case ActorKindRule::distance_bubble: {
        ActorOwnerRecord* unit = nullptr;
        int8_t priority = 0;
        bool linked = owner_record && owner_record->bubble(unit, priority) && unit;
        return linked ? 0 : 1;
    }
    case ActorKindRule::distance_effect: {
        Actor* shown_by = owner_record ? owner_record->actor : nullptr;
        // An effect takes the class of the actor it belongs to. The tests against this actor and
        // against kind 16 end the recursion after one step; without them two effects could ask
        // each other without end.
        return shown_by && shown_by != this && shown_by->kind != 16 ? shown_by->distance_class() : 1;
    }
    case ActorKindRule::distance_decor: {
        uint16_t decor_class = 0;
        bool found = owner_record && owner_record->decor_class(decor_class);
        return found && decor_class == 4 ? 2 : 1;
    }
    default: return rule;
    }
}

bool Actor::may_draw() {
    if (!shown || !mesh || !mesh->is_drawable()) return false;
    switch (actor_kind_rule(kind).display) {
    case ActorKindRule::display_item_group: {
        uint16_t item_class = 0, item_type = 0;
        // An actor with no item behind it is not subject to the item settings and is shown.
        if (!owner_record || !owner_record->item_record(item_class, item_type)) return true;
        if ((item_type == 54 || item_type == 55) && !config_item_group_a) return false;
        if (item_type == 53 && !config_item_group_b) return false;
        return true;
    }
    case ActorKindRule::display_bubble: {
        if (screen_side().menu_scene_open()) return false;
        ActorOwnerRecord* unit = nullptr;
        int8_t priority = 0;
        if (!owner_record || !owner_record->bubble(unit, priority)) return true;
        const int unit_kind = unit ? unit->bubble_kind() : 0;
        if (unit_kind != 1 && unit_kind != 2) return true;
        const uint8_t setting = unit_kind == 1 ? config_animal_bubbles : config_visitor_bubbles;
        if (setting == 0) return false;
        // Settings 1 and 2 act as a threshold: a bubble of priority 2 shows under setting 1 but is
        // hidden under setting 2. Setting 0 was dealt with above, and larger values show all
        // priorities.
        if ((setting == 1 || setting == 2) && priority <= int8_t(setting)) return false;
        return true;
    }
    case ActorKindRule::display_particles: {
        if (config_particle_effects) return true;
        const auto* emitter = static_cast<const ParticleEmitter*>(source_object);
        if (!emitter) return false;
        // The emitter's name has to match in full, including the quotes and spaces that are part
        // of two of the names.
        for (const char* name : always_shown_effects)
            if (std::strcmp(emitter->name, name) == 0) return true;
        return false;
    }
    case ActorKindRule::display_decor: {
        uint16_t decor_class = 0;
        bool found = owner_record && owner_record->decor_class(decor_class);
        return !(found && decor_class == 1 && !config_decor_class_one);
    }
    default: return true;
    }
}

// Something attached is measured by the sphere of the actor it belongs to, so distance is judged
// from the same place for both. If a parent record exists but has no actor, the other two cases
// are not tried and the actor's own sphere is used.
Sphere Actor::distance_sphere() {
    Actor* base = nullptr;
    ActorOwnerRecord* unit = nullptr;
    int8_t priority = 0;
    if (owner_record && owner_record->parent) base = owner_record->parent->actor;
    else if (kind == 16 && owner_record) base = owner_record->actor;
    else if (kind == 12 && owner_record && owner_record->bubble(unit, priority) && unit) base = unit->actor;
    return base && base != this && base->frame ? base->get_bounding_sphere(true) : get_bounding_sphere(true);
}

bool Actor::is_visible(View3D& view, uint32_t pass) {
    // Pass 2 repeats the pass 1 answer without testing again, so pass 1 must have run for the same
    // frame.
    if (pass == 2) return visible != 0;
    // Cleared before the tests, so each early return also hides the actor in pass 2.
    visible = 0;
    if (!shown || !frame) return false;
    const Sphere sphere = get_bounding_sphere(true);
    if (view.classify_sphere(sphere, 0.0f) == 0) return false;
    if (view.distance_culling) {
        // Kept for apply_distance_fade. It is refreshed just while distance culling is on, and the
        // fade checks that same switch before using it.
        distance_left = view.lod_margin(distance_sphere(), distance_class());
        if (distance_left <= 0.0f) return false;
    }
    if (!may_draw()) return false;
    // The values from here on are written for visible actors only; a culled actor keeps those of
    // the last time it was seen.
    depth = view.near_plane_distance(sphere.centre);
    const Vec3 eye = matrix_get_translation(view.camera_world_matrix());
    const float dx = sphere.centre.x - eye.x, dy = sphere.centre.y - eye.y;
    // Height is left out: x and y span the ground, so an eye straight above the actor gives 0.
    ground_distance = std::sqrt(dx * dx + dy * dy);
    visible = 1;
    return true;
}

// ---- Actions and poses ----

void Actor::set_action(AnimTemplate* anim, const char* action_name, uint32_t start_time, uint32_t loop_flag,
                       uint32_t blend, float fade_ms_wanted) {
    ActionRequest request;
    request.anim = anim;
    // A null name becomes an empty one, and a name too long for the buffer is cut. The lookup
    // below uses this copy, so it searches for the cut form.
    std::strncpy(request.action, action_name ? action_name : "", sizeof request.action - 1);
    request.start_time = start_time;
    request.loop = loop_flag;
    request.blend = blend;
    request.blend_ms = fade_ms_wanted;

    anim_template = anim;
    float fade = fade_ms_wanted;
    if (anim) {
        const uint16_t n = anim->find_action(request.action);
        const AnimAction* act = anim->get_action(n);
        const float length = act ? act->end - act->start : 0.0f;
        // The blend cannot outlast the action: a 400 ms fade into a 250 ms action becomes 250. An
        // action that is not found has length 0 and so no blend time.
        fade = std::min(fade, length);
        action_index = n;
    }
    anim_index = 1;
    action_start = start_time;
    loop = loop_flag;
    mesh_pose_due = shadow_pose_due = true;

    // Blending needs a valid pose made shortly before the new start. With start 10000 and fade
    // 300, a pose from 9800 qualifies and one from 9600 does not. The doubles matter, since an
    // unsigned subtraction would wrap when the fade is longer than the start time.
    const bool recent =
        blend && !blend_poses.empty() && pose_valid && mesh && double(start_time) - double(fade) < double(pose_time);
    if (!recent) {
        blend_state = 0;
    } else if (!(request == last_request)) {
        // The bones' present local transforms become the start of the blend. A request equal to
        // the last one skips this, so repeating a call does not restart a blend already under way.
        const size_t n = std::min(blend_poses.size(), size_t(mesh->frame_count));
        for (size_t i = 0; i < n; ++i) {
            const Matrix44& local = mesh->frames[i].local;
            AnimKey& k = blend_poses[i];
            k.time = 0.0f;
            quaternion_from_matrix(k.rotation, local);
            k.position = matrix_get_translation(local);
        }
        blend_state = 1;
        blend_ms = fade;
    }
    last_request = request;
}

void Actor::head_turn(plane& target) {
    if ((kind == 7 || kind == 5) && owner_record) owner_record->turn_head(target);
    else if (kind == 14) screen_side().face_head_turn(owner, target);
}

// Finds the pose for a model that has no animation set: the IDLE action of its group, in any
// letter case, or action 1 if there is none. Action numbers start at 1. On null, action may not
// have been written.
const AnimTemplate* Actor::rest_template(uint16_t& action) const {
    if (!model || !model->model || model->is_static() || !model->animation_group) return nullptr;
    const AnimTemplate* t = model_catalogue().group_template(model->animation_group);
    if (!t || t->action_count <= 0) return nullptr;
    action = 1;
    for (int32_t n = 1; n <= t->action_count; ++n) {
        const AnimAction* a = t->get_action(uint16_t(n));
        if (a && strcasecmp(a->name, "IDLE") == 0) {
            action = uint16_t(n);
            break;
        }
    }
    return t;
}

bool Actor::has_skeleton_pose() const {
    uint16_t unused = 0;
    return anim_template || rest_template(unused);
}

void Actor::pose_skeleton(plane& target, float elapsed, bool with_blend) {
    // Without an animation the rest action is held at time 0, with no looping or blending.
    const AnimTemplate* t = anim_template;
    uint16_t action = uint16_t(action_index);
    bool looping = loop != 0;
    if (!t) {
        t = rest_template(action);
        if (!t) return;
        elapsed = 0.0f;
        looping = false;
        with_blend = false;
    }
    const bool blending = with_blend && blend_state != 0 && !blend_poses.empty();
    t->apply(target, action, elapsed, looping, model ? model->bone_map : nullptr, model ? model->bone_map_count : 0,
             blending ? blend_poses.data() : nullptr, blending ? int32_t(blend_poses.size()) : 0, blend_ms);
    pose_valid = 1;
    // Stored on the actor's own clock, since set_action compares it with the start time to see
    // whether the pose is recent enough to blend from.
    pose_time = now();
    update_bone_bounds();
    // Comes after the animation has been applied, so the turn adjusts the finished pose.
    head_turn(target);
}

void Actor::update_bone_bounds() {
    // The box encloses the bone origins, not the skin around them, and is kept just for owners
    // that ask for it. It is taken before the head turn.
    if ((kind != 7 && kind != 8) || !mesh || !mesh->frames) return;
    if (!owner_record || !owner_record->keeps_bone_box()) return;
    Box box = Box::empty();
    for (int32_t i = 0; i < mesh->frame_count; ++i) {
        const Vec3 p = matrix_get_translation(mesh->frames[i].world_matrix());
        if (i == 0) box.set_point(p);
        else box.extend(p);
    }
    bone_box = box;
}

void Actor::add_morph(const Morph& source, const Matrix44* matrix) {
    // The actor keeps its own copy of the morph, which deinit deletes, so the source may go away
    // after the call.
    auto* m = new Morph;
    m->copy_from(source, matrix);
    morphs.push_back(m);
}

void Actor::apply_morphs(plane& target) {
    if (morphs.empty()) return;
    const SkinData* skin = target.vertex_kind != VERTEX_SKIN ? level_skin(model, 0) : nullptr;
    for (Morph* m : morphs) m->apply(target, skin ? skin->vertices : nullptr, skin ? skin->count : 0);
}

int32_t Actor::baked_frame(uint32_t at, float& frame_time) const {
    // Chooses the prepared mesh nearest to a moment of the action. It gives -1 when there is no
    // animation or model, when the action's mode is not 1, or when no frames were baked;
    // frame_time is then 0.
    frame_time = 0.0f;
    if (!anim_template || !model) return -1;
    const AnimAction* act = anim_template->get_action(uint16_t(action_index));
    if (!act || act->mode != 1) return -1;
    const int32_t frames = model->baked_frame_count(uint16_t(action_index));
    if (frames <= 0) return -1;
    const float length = act->end - act->start;
    // A sequence without length shows its first frame.
    if (!(length > 0.0f)) return 0;
    float elapsed = elapsed_since(action_start, at);
    // A looping action wraps round; any other holds its last frame.
    elapsed = loop ? std::fmod(elapsed, length) : std::min(elapsed, length);
    // Rounds to the nearest frame, with the first and last at the ends of the action. With length
    // 1000, 11 frames and 260 ms elapsed: 0.26 * 10 + 0.5 is 3.1, so frame 3. The frame_time below
    // is then 300, the exact moment that frame shows.
    const int32_t frame = std::clamp(int32_t(elapsed / length * float(frames - 1) + 0.5f), 0, frames - 1);
    frame_time = frames > 1 ? float(frame) / float(frames - 1) * length : 0.0f;
    return frame;
}

plane* Actor::baked_mesh(int32_t frame_number) const {
    return model ? model->baked_frame(uint16_t(action_index), frame_number) : nullptr;
}

bool Actor::in_baked_action() const {
    float unused = 0.0f;
    // Any time will do, because the time decides which frame is chosen but not whether there is
    // one.
    return baked_frame(0, unused) >= 0;
}

plane* Actor::update_pose(int32_t lod, TransformFrame*& frame_override) {
    // A non-null override tells draw that the returned mesh belongs to the model and must be hung
    // under the actor's frame while it is drawn.
    frame_override = nullptr;
    if (!mesh) return nullptr;
    plane* chosen = mesh;
    if (has_skeleton_pose()) {
        const uint32_t t = now();
        float frame_time = 0.0f;
        const int32_t frame_number = baked_frame(t, frame_time);
        int32_t level = lod;
        plane* level_mesh = level > 0 ? mesh->get_lod(level, true) : nullptr;
        if (frame_number < 0) {
            // If the wanted detail level does not exist, the full mesh is posed, and level goes
            // back to 0 so that the skin weights match it.
            if (!level_mesh) level = 0;
            plane* target = level_mesh ? level_mesh : mesh;
            // Both passes of a frame usually come here with the same time, so the pose is kept
            // unless it was marked due, the clock moved or another level was chosen.
            if (mesh_pose_due || t != mesh_pose_time || target != last_lod) {
                if (kind != 2) pose_skeleton(*target, elapsed_since(action_start, t), true);
                if (SkinData* skin = level_skin(model, level)) skin->deform(*target);
                mesh_pose_time = t;
                last_lod = target;
                mesh_pose_due = false;
            }
            chosen = target;
        } else {
            plane* frame_mesh = baked_mesh(frame_number);
            // A real detail level is preferred to a baked frame, and the actor's own mesh is used
            // when there is neither.
            if (level_mesh || !frame_mesh) {
                chosen = level_mesh ? level_mesh : mesh;
            } else {
                chosen = frame_mesh;
                frame_override = frame;
            }
            // The bones are posed even though a baked mesh may be drawn, because other actors can
            // hang from them and bone_position reads them. The time is the chosen frame's own, so
            // the bones agree with the mesh on show.
            if ((mesh_pose_due || t != mesh_pose_time) && kind != 2) {
                pose_skeleton(*mesh, frame_time, false);
                mesh_pose_time = t;
                mesh_pose_due = false;
            }
        }
    }
    // Runs after posing and skinning so that the morphs work on their result, and runs on each
    // call, even when the pose was reused.
    apply_morphs(*chosen);
    last_mesh = chosen;
    return chosen;
}

plane* Actor::update_shadow_pose(TransformFrame*& frame_override) {
    frame_override = nullptr;
    // The shadow caster is a separate mesh, so it has its own due flag and time; posing the
    // visible mesh does not make it current.
    plane* caster = mesh ? mesh->get_attached_mesh() : nullptr;
    if (!caster || !has_skeleton_pose()) return caster;
    const uint32_t t = now();
    float frame_time = 0.0f;
    // During a baked action the caster is not posed; it is returned with the actor's frame as the
    // override.
    if (baked_frame(t, frame_time) >= 0) {
        frame_override = frame;
        return caster;
    }
    if (shadow_pose_due || t != shadow_pose_time) {
        if (kind != 2) pose_skeleton(*caster, elapsed_since(action_start, t), true);
        SkinData* skin = level_skin(model, 0);
        // A caster without shadow skin weights is not deformed, so its frames are brought up to
        // date one by one instead.
        if (SkinData* shadow_skin = skin ? skin->detail_shadow() : nullptr) shadow_skin->deform(*caster);
        else
            for (int32_t i = 0; i < caster->frame_count && caster->frames; ++i) caster->frames[i].update();
        shadow_pose_time = t;
        shadow_pose_due = false;
    }
    return caster;
}

// Poses the bones of one level without skinning it. It shares its time, level and due flag with
// update_pose, so whichever runs first spares the other the posing for that moment.
void Actor::pose(plane& level_mesh, const int32_t*, int32_t) {
    if (!has_skeleton_pose()) return;
    const uint32_t t = now();
    if (!mesh_pose_due && t == mesh_pose_time && &level_mesh == last_lod) return;
    pose_skeleton(level_mesh, elapsed_since(action_start, t), true);
    for (int32_t i = 0; i < level_mesh.frame_count && level_mesh.frames; ++i) level_mesh.frames[i].update();
    mesh_pose_time = t;
    last_lod = &level_mesh;
    mesh_pose_due = false;
}

// ---- Drawing ----

void Actor::draw(View3D& view, uint32_t pass) {
    if (!mesh || (pass == 2 && mesh->pass2_cache == 1)) return;
    TransformFrame* frame_override = nullptr;
    plane* drawn = update_pose(mesh->select_lod(view), frame_override);
    if (!drawn) return;
    // The usual case: the mesh already hangs under the actor's frame, so nothing has to be
    // attached.
    if (!frame_override || !drawn->frames || drawn->frame_count == 0) {
        drawn->draw(&view, pass);
        return;
    }
    // A baked frame mesh hangs under the actor's frame for the draw only.
    TransformFrame& root = drawn->frames[0];
    // The baked mesh comes from the model handle, which other actors may use too. Its root frame
    // and owner are therefore set just around the draw and cleared afterwards, leaving no link to
    // this actor.
    root.set_parent(frame_override);
    drawn->world_space = 0;
    drawn->set_owner(plane::owner_actor, this);
    drawn->draw(&view, pass);
    root.set_parent(nullptr);
    drawn->set_owner(plane::owner_none, nullptr);
}

void Actor::draw_ordered(RenderOrder& order, View3D& view, uint32_t pass) {
    if (!mesh || (pass == 2 && mesh->pass2_cache == 1)) return;
    if (in_baked_action()) {
        draw(view, pass); // frame meshes hang under the actor only while drawn
        return;
    }
    TransformFrame* frame_override = nullptr;
    plane* drawn = update_pose(mesh->select_lod(view), frame_override);
    if (drawn) drawn->render_ordered(order, &view, pass);
}

// ---- The actor list ----

uint32_t ActorList::add(Actor* actor) { return actors.add(actor); }

Actor* ActorList::get(uint32_t id) const { return actors.get(id); }

// Builds the actor, enters it in the list, the owner record and the sector or scene, hangs it on
// its parent, and adds a second actor if the record has an emitter. The sector is preferred when
// both are given. The returned pointer is the main actor, not the emitter's.
Actor* ActorList::create_actor(const ActorCreateInfo& info) {
    Scene* scene = info.scene ? info.scene : info.sector ? info.sector->scene : nullptr;
    ActorOwnerRecord* record = info.owner_record;
    auto* a = new Actor;
    a->model = info.model;
    // Needs the model from the line above, because init copies its mesh.
    a->init(info.share_geometry);
    a->kind = info.kind;
    a->owner = info.owner ? info.owner : record;
    a->owner_record = record;
    a->on_frame = info.on_frame;
    // The sign picks the direction: positive fades in and negative fades out over 1500 ms, and
    // zero starts opaque.
    if (info.fade > 0) a->start_fade(0, 255, 1500);
    else if (info.fade < 0) a->start_fade(255, 0, 1500);
    else a->start_fade(255, 255, 0);
    a->id = add(a);
    if (record) record->actor = a;
    if (info.sector) info.sector->add_actor(a);
    else if (scene) scene->add_actor(a);

    Actor* parent = record && record->parent ? record->parent->actor : nullptr;
    // The parent's actor must exist by now; otherwise this one stays a root and the record's start
    // position and rotation are not applied.
    if (parent && parent->frame) {
        TransformFrame* hang = parent->frame;
        // This unit hangs from the parent's own frame instead of one of its bones.
        bool own_frame = a->kind == 7 && record->is_anteater();
        if (!own_frame && parent->mesh && parent->mesh->frames && parent->mesh->frame_count > 0) {
            int32_t index = record->bone > 0 ? bone_frame_index(parent->model, record->bone) : -1;
            // An unset or unknown bone falls back to the parent mesh's first frame.
            if (index < 0 || index >= parent->mesh->frame_count) index = 0;
            hang = &parent->mesh->frames[index];
        }
        a->frame->set_parent(hang);
        // Start position and rotation go into the local matrix, so they are relative to the frame
        // chosen above.
        a->set_position(record->start_position[0], record->start_position[1], record->start_position[2]);
        a->set_rotation(record->start_rotation[0], record->start_rotation[1], record->start_rotation[2]);
    }

    if (record && record->emitter) {
        auto* e = new Actor;
        e->model = record->emitter_model;
        e->init(info.share_geometry);
        e->kind = 16;
        e->owner = record;
        e->owner_record = record;
        // This source kind makes deinit leave the emitter and the model handle alone, as both
        // belong to the record.
        e->model_source = Actor::source_particles;
        e->source_object = record->emitter;
        e->start_fade(255, 255, 0);
        e->id = add(e);
        if (info.sector) info.sector->add_actor(e);
        else if (scene) scene->add_actor(e);
        // The emitter now works on the actor's own mesh copy. The record keeps pointing to the
        // main actor, and the effect's actor is reached through the emitter.
        record->emitter->mesh = e->mesh;
        record->emitter->actor = e;
    }
    return a;
}

void ActorList::destroy_actor(Actor* a) {
    if (!a) return;
    if (a->kind == 16 && a->model_source == Actor::source_particles && a->source_object) {
        auto* emitter = static_cast<ParticleEmitter*>(a->source_object);
        ModelHandle* own = a->owner_record ? a->owner_record->emitter_model : nullptr;
        // The actor's mesh copy is about to go, so the emitter returns to the mesh of the record's
        // model, or to null without one.
        emitter->mesh = own ? own->first_mesh : nullptr;
        emitter->actor = nullptr;
    } else if (a->owner_record && a->owner_record->actor == a) {
        // Cleared just when the record still names this actor, so a newer actor of the same record
        // keeps its link.
        a->owner_record->actor = nullptr;
    }
    if (a->sector) a->sector->remove_actor(a);
    else if (a->scene) a->scene->remove_actor(a);
    // The slot is freed only if it still holds this actor, which protects another actor that may
    // be stored under the same id.
    if (get(a->id) == a) actors.free_slot(a->id);
    delete a;
}

void ActorList::destroy_at(uint32_t id) { destroy_actor(get(id)); }

void ActorList::destroy_all() {
    // Ids start at 1, and the walk goes down from the highest slot with the count read once. Empty
    // slots are skipped, and the storage is released after the last actor has given its slot back.
    for (int32_t i = actors.slot_count(); i >= 1; --i)
        if (Actor* a = get(uint32_t(i))) destroy_actor(a);
    actors.release_storage();
}
