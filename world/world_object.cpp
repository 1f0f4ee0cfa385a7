/*
 * Implements what world objects share: attachment data, event names, a particle effect and the
 * release of their scene actor. start_particle_script builds an emitter from a catalogue script;
 * place_particles then works out where it belongs, and advance_particles runs its clock. The
 * emitter's own actor is separate from the object's actor, and release_model lets go of both while
 * leaving the emitter itself to release_effects. The destructor calls the two in that order.
 */
#include "world/world_object.h"

#include "data/media/particle_emitter_res.h"
#include "data/park/item_codes.h"
#include "engine/app_globals.h"
#include "engine/config_options.h"
#include "engine/misc.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/particles/particle_emitter.h"
#include "render3d/transform_frame.h"
#include "world/park/lists/fade_out_list.h"
#include "world/park/zoo_grid.h"
#include "world/zoo_list.h"

#include <cmath>
#include <cstring>
#include <strings.h>

// Lookup table for event_id; a name missing here resolves to 0.
const WorldEventName world_event_names[9] = {
    {go_event_recalc_z, "GO_EVENT_RECALC_Z"},
    {go_event_lightning, "GO_EVENT_LIGHTNING"},
    {go_event_stop_rain, "GO_EVENT_STOP_RAIN"},
    {go_event_unit_process, "GO_EVENT_UNIT_PROCESS"},
    {go_event_unit_move_away, "GO_EVENT_UNIT_MOVE_AWAY"},
    {go_event_rts_move, "GO_EVENT_RTS_MOVE"},
    {go_event_rts_attack, "GO_EVENT_RTS_ATTACK"},
    {go_event_start_snow, "GO_EVENT_START_SNOW"},
    {go_event_start_rain, "GO_EVENT_START_RAIN"},
};

uint32_t world_frame_game_ms = 0;
uint32_t world_game_minute = 0;

namespace {
constexpr uint32_t actor_kind_item = 3;
constexpr uint32_t actor_kind_decor = 17;
constexpr float particle_model_radius = 1000000.0f;
const char* const particle_script_file = "RESOURCE\\PSCRIPT.RES";
} // namespace

WorldObject::~WorldObject() {
    // No fade here: the actor is destroyed at once. The effect's actor also goes now, while the
    // emitter that points to it still exists.
    release_model(false);
    release_effects();
}

int32_t WorldObject::handle_event(uint32_t, const void*) { return 0; }

// Only records the link and the starting offsets; nothing is moved here. A null offset or rotation
// is stored as zeros.
void WorldObject::attach_to(WorldObject* owner, uint32_t flags, const float offset[3], const float rotation[3]) {
    parent = owner;
    attach_flags = flags;
    for (int k = 0; k < 3; ++k) {
        start_position[k] = offset ? offset[k] : 0.0f;
        start_rotation[k] = rotation ? rotation[k] : 0.0f;
    }
}

// Ignores case. Null and unknown names both give 0, so callers cannot tell them apart.
int16_t WorldObject::event_id(const char* name) {
    if (!name) return 0;
    for (const WorldEventName& e : world_event_names)
        if (strcasecmp(e.name, name) == 0) return static_cast<int16_t>(e.id);
    return 0;
}

bool WorldObject::start_particle_script(const char* name, uint8_t attach_mode, uint8_t time_mode, bool check_only) {
    if (!name || !Misc::file_exists(particle_script_file)) return false;
    // Position 0 means the script was not found. With check_only the answer is given before any
    // emitter is made, so the running effect stays untouched.
    int32_t position = particle_emitter_res.find(name, !check_only);
    if (!position) return false;
    if (check_only) return true;
    const ParticleScriptEntry* entry = particle_emitter_res.entry(position);
    ParticleEmitter* script = entry ? entry->emitter : nullptr;
    if (!script) return false;

    auto* e = new ParticleEmitter;
    e->init();
    e->share_from(*script);
    e->set_name(name);
    e->src_blend = script->src_blend;
    e->dest_blend = script->dest_blend;
    e->need_on_water = script->need_on_water;
    e->attach_mode = attach_mode;
    e->game_time = time_mode;
    e->active = 1;
    e->start();

    // The old effect is dropped only once the new emitter has started, so each failed return above
    // leaves the previous effect in place.
    release_effects();
    emitter = e;
    std::memcpy(particle_offset, script->position, sizeof particle_offset);
    particle_place.attach_mode = attach_mode;
    particle_place.time_mode = time_mode;
    emitter_model = new ModelHandle;
    const float sphere[4] = {0.0f, 0.0f, 0.0f, particle_model_radius};
    emitter_model->create_from_mesh(e->mesh, sphere);
    // strncpy writes no terminator when the name fills the space, so the last byte is set by hand;
    // longer names are cut.
    std::strncpy(particle_script, name, script_name_size - 1);
    particle_script[script_name_size - 1] = '\0';
    return true;
}

// Without a grid the point keeps its own height; outside the grid the height is 0. World units
// become cells by dividing by 32, so x = 70 falls in cell 2.
float WorldObject::water_height_at(const Vec3& p) const {
    ZooGrid* z = grid_of(zoo_list.zoo(particle_place.zoo));
    if (!z) return p.z;
    const ZooCell* c = z->cell(static_cast<int>(std::trunc(p.x / 32.0f)), static_cast<int>(std::trunc(p.y / 32.0f)));
    if (!c) return 0.0f;
    return ZooGrid::level_to_height(c->water_level()); // the no-water level reads as 0
}

// Keeps the last two positions: the old current becomes previous before it is overwritten, so the
// copy must come first.
void WorldObject::shift_positions(const Vec3& p) {
    std::memcpy(particle_place.previous, particle_place.current, sizeof particle_place.previous);
    particle_place.current[0] = p.x;
    particle_place.current[1] = p.y;
    particle_place.current[2] = p.z;
}

void WorldObject::place_particles() {
    if (!emitter) return;
    Vec3 p{particle_offset[0], particle_offset[1], particle_offset[2]};
    // The script's offset is local to the actor, and the matrix turns it into a world point.
    // Without an actor the offset itself serves as the world point.
    if (actor) point_transform(p, actor->world_matrix());
    Actor* effect = emitter->actor;
    switch (particle_place.attach_mode) {
    case 1:
    case 2:
        // Mode 2 normally hangs the effect on the actor's frame, but an effect that must lie on
        // water is set in world coordinates instead, at the water's height.
        if (particle_place.attach_mode == 2 && emitter->need_on_water) {
            p.z = water_height_at(p);
            if (effect) {
                if (actor && actor->get_frame() && actor->get_frame()->parent)
                    effect->set_rotation(actor->yaw, actor->pitch, actor->roll);
                effect->set_position(p.x, p.y, p.z);
                if (effect->get_frame()) effect->get_frame()->set_dirty();
            }
            shift_positions(p);
            break;
        }
        shift_positions(p);
        if (actor) particle_place.heading = actor->yaw;
        if (!effect) break;
        // Mode 1 copies the world point on each call; mode 2 parents the effect's frame to the
        // actor's, so the effect follows through the frame hierarchy.
        if (particle_place.attach_mode == 1) {
            effect->set_position(p.x, p.y, p.z);
        } else if (actor && effect->get_frame() && actor->get_frame()) {
            effect->get_frame()->set_parent(actor->get_frame());
            effect->get_frame()->set_dirty();
        }
        break;
    default:
        // Other modes only record the position, lowered or raised to the water; the effect's actor
        // is not moved.
        p.z = water_height_at(p);
        shift_positions(p);
        break;
    }
}

void WorldObject::advance_particles(View3D* view) {
    if (!emitter) return;
    // A nonzero time mode runs the effect on game time, 0 on the application's frame time. Both
    // are in milliseconds, so 16 becomes 0.016 for the emitter.
    uint32_t elapsed = particle_place.time_mode ? world_frame_game_ms : app_last_frame_ms;
    emitter->update(static_cast<float>(elapsed) * 0.001f, view);
}

void WorldObject::release_model(bool fade) {
    // This comes before the test for the object's own actor, so an effect's actor is released even
    // when the object has none.
    if (emitter && emitter->actor) {
        Actor* effect = emitter->actor;
        emitter->actor = nullptr;
        actor_list.destroy_actor(effect);
    }
    if (!actor) return;
    Actor* a = actor;
    actor = nullptr;
    // The checks below can only withdraw the fade, never grant it: decor of kind 1 with its option
    // off is destroyed at once even when fade was asked.
    bool may_fade = fade;
    if (a->kind == actor_kind_decor) {
        uint16_t decor_kind = 0;
        if (!config_decor_class_one && decor_class(decor_kind) && decor_kind == 1) may_fade = false;
    } else if (a->kind == actor_kind_item) {
        uint16_t item_class = 0, item_type = 0;
        if (item_record(item_class, item_type)) {
            if (!config_item_group_a && (item_type == item_type_shore_plant || item_type == item_type_shore_plant2))
                may_fade = false;
            if (!config_item_group_b && item_type == item_type_lake_plant) may_fade = false;
        }
    }
    // A fading actor stays in use after this call and may outlast the object, so its link back is
    // cut first, but only if it still names this object.
    if (a->owner_record == this) a->owner_record = nullptr;
    if (may_fade) fade_out_list.add(a);
    else actor_list.destroy_actor(a);
}

// Both pointers are nulled after deletion, so a repeated call does nothing. The emitter goes first
// because its release depends on whether the model exists.
void WorldObject::release_effects() {
    if (emitter) {
        if (emitter->created) emitter->stop(); // one never initialised has nothing to stop
        // The particle model took the emitter's own mesh when it wrapped it.
        emitter->release(emitter_model != nullptr);
        delete emitter;
        emitter = nullptr;
    }
    if (emitter_model) {
        emitter_model->deinit();
        emitter_model->deinit();
        delete emitter_model;
        emitter_model = nullptr;
    }
}
