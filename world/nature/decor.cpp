/*
 * Handles placed decorations: their height on the terrain, their actor's animation, their end of
 * life and their saved form. Behaviour branches on the kind from the catalogue record. A
 * decoration is not destroyed here when its time is up; a leave flag is set and is_leaving reports
 * it. The array hands out slot numbers as ids, and loading rebuilds the array from empty.
 */
#include "world/nature/decor.h"

#include "data/living/animation_res.h"
#include "data/media/model_res.h"
#include "data/park/decor_res.h"
#include "engine/app_globals.h"
#include "engine/files/file.h"
#include "platform/byte_stream.h"
#include "render3d/mesh/anim_template.h"
#include "render3d/particles/particle_emitter.h"
#include "render3d/scene/plane.h"
#include "world/object_list.h"
#include "world/park/zoo.h"
#include "world/zoo_list.h"

#include <cstring>

DecorArray decor_array;

namespace {
constexpr double wave_rise = 0.7;
constexpr double wave_fall = 0.3;
} // namespace

Decor::~Decor() {
    release_model(false);
    release_effects();
}

const DecorInfo* Decor::info() const { return type ? decor_res.get(type) : nullptr; }

uint16_t Decor::kind() const {
    const DecorInfo* i = info();
    // A missing type or record falls back to decor_other, so callers get a usable kind without a
    // null check.
    return i ? i->kind : static_cast<uint16_t>(decor_other);
}

bool Decor::decor_class(uint16_t& decor_class) const {
    decor_class = kind();
    return true;
}

ModelInfo* Decor::model_info() const { return model_res.get(model); }

Zoo* Decor::zoo() { return zoo_list.zoo(zoo_id); }

int16_t Decor::anim_group() {
    const ModelInfo* m = model_info();
    return m ? m->anim_group : 0;
}

int32_t Decor::handle_event(uint32_t event, const void* args) {
    if (event != go_event_recalc_z) return WorldObject::handle_event(event, args);
    if (!args) return 0;
    const auto* r = static_cast<const RecalcZArgs*>(args);
    // The bounds are inclusive. A decoration outside the rectangle answers 0 and stays as it is.
    if (cell_x < r->x1 || cell_x > r->x2 || cell_y < r->y1 || cell_y > r->y2) return 0;
    reseat();
    return 1;
}

void Decor::set_action(uint16_t code, uint8_t loop_flag) {
    action = code;
    loop = loop_flag;
    // The start time restarts the action; update_actor hands it to the actor and measures the
    // wave's fade from it.
    action_start = app_real_time_ms;
}

bool Decor::is_leaving() {
    if (flags & flag_leave_when_effect_ends) {
        // An effect runs while its emitter has sequences and, if it has states, at least one live
        // particle. No emitter counts as ended. Once set, the leave flag stays set here even if an
        // effect starts later.
        bool running = emitter && emitter->sequence_count() > 0 && (!emitter->states || emitter->live_particles() > 0);
        if (!running) flags |= flag_leave;
    }
    return (flags & flag_leave) != 0;
}

void Decor::reseat() {
    Zoo* z = zoo();
    switch (kind()) {
    case decor_water_wave:
        // A wave belongs to a shore cell and goes when the terrain under it stops being one, or
        // when there is no zoo.
        if (!z || !z->is_shore_cell(cell_x, cell_y)) flags |= flag_leave;
        return;
    case decor_road: return;
    default:
        if (!z) return;
        position[2] = z->avg_corner_height({cell_x, cell_y, cell_x, cell_y});
        // The actor holds its own position and must be moved along with the decoration.
        if (actor) actor->set_position(position[0], position[1], position[2]);
        return;
    }
}

float Decor::wave_fraction(double elapsed, double length) {
    if (!(length > 0.0)) return 0.0f;
    double p = elapsed / length;
    // For a length of 1000 ms, 350 gives 0.5, 700 gives 1 and 850 gives 0.5 again. Past the end
    // the value turns negative and is clamped to 0.
    double f = p < wave_rise ? p / wave_rise : 1.0 - (p - wave_rise) / wave_fall;
    if (f < 0.0) f = 0.0;
    if (f > 1.0) f = 1.0;
    return static_cast<float>(f);
}

void Decor::update_actor(Actor* a) {
    const ModelInfo* m = model_info();
    if (!a || !m || m->kind != 1) return;
    AnimTemplate* animation = nullptr;
    // A model's own animation file comes before its animation group. Only the group's mapping
    // carries a blend time, so the file path leaves the actor's blend as it was.
    if (!m->anim_file) {
        const AnimationMapping* mapping =
            m->anim_group ? animation_res.find_mapping(m->anim_group, action, 0, 0) : nullptr;
        if (mapping) {
            animation = mapping->get_animation();
            a->blend_ms = static_cast<float>(mapping->blend_time);
        }
    } else if (AnimationEntry* e = animation_res.entry(m->anim_file)) {
        animation = e->get_animation();
    }
    // When nothing is found the actor keeps the animation it had.
    if (animation) {
        a->anim_template = animation;
        a->action_index = action;
        a->action_start = action_start;
        a->loop = loop ? 1u : 0u;
    }
    if (kind() != decor_water_wave) return;
    double length = 0.0;
    // Without an animation or its action 1 the length stays 0, which makes the wave fully
    // transparent.
    if (animation)
        if (const AnimAction* first = animation->get_action(1)) length = static_cast<double>(first->end - first->start);
    double elapsed = static_cast<double>(app_real_time_ms - action_start);
    // Opacity follows the rise and fall: a fraction of 0.5 becomes alpha 127.
    auto alpha = static_cast<uint8_t>(wave_fraction(elapsed, length) * 255.0f);
    Colour c = a->colour;
    c.a = alpha;
    a->set_colour(c);
    a->set_translucent(1);
}

int Decor::write(File& file) {
    if (!WorldObject::write(file)) return 0;
    const ModelInfo* m = model_info();
    ByteWriter w;
    w.i16(id);
    w.u16(0);
    w.u16(zoo_id);
    w.i16(type);
    w.u16(0);
    w.u16(cell_x);
    w.u16(cell_y);
    for (float v : position) w.f32(v);
    w.f32(heading);
    w.u16(action);
    w.u32(action_start);
    w.u8(loop);
    w.u8(flags);
    // A nonzero index tells read that the model's kind and name follow; 0 ends the record here.
    w.u32(m ? static_cast<uint32_t>(m->index) : 0u);
    if (!file.write(w.buffer().data(), static_cast<uint32_t>(w.position()))) return 0;
    if (!m) return 1;
    uint8_t kind_byte = m->kind;
    char name[model_name_size] = {};
    std::memcpy(name, m->name, sizeof m->name);
    return file.write(&kind_byte, 1) && file.write(name, sizeof name) ? 1 : 0;
}

int Decor::read(File& file) {
    if (!WorldObject::read(file)) return 0;
    // The block must cover exactly the fields that write puts before the model's kind and name, in
    // the same order.
    uint8_t block[block_size];
    if (!file.read(block, sizeof block)) return 0;
    ByteReader r(block, sizeof block);
    id = r.i16();
    r.u16();
    zoo_id = r.u16();
    type = r.i16();
    r.u16();
    cell_x = r.u16();
    cell_y = r.u16();
    for (float& v : position) v = r.f32();
    heading = r.f32();
    action = r.u16();
    action_start = r.u32();
    loop = r.u8();
    flags = r.u8();
    uint32_t model_ref = r.u32();
    if (!r.ok()) return 0;
    model = 0;
    // The stored index is only a flag: the model is looked up again by name and kind, so a changed
    // numbering does not matter.
    if (model_ref) {
        uint8_t kind_byte = 0;
        char name[model_name_size] = {};
        if (!file.read(&kind_byte, 1) || !file.read(name, sizeof name)) return 0;
        // Forces an end to the string, whatever the file held.
        name[model_name_size - 1] = 0;
        if (kind_byte > 1) return 0;
        model = static_cast<int16_t>(model_res.find_model(name, kind_byte));
    } else if (const DecorInfo* i = info()) {
        model = static_cast<int16_t>(i->model);
    }
    // A decoration whose model cannot be found fails the load.
    if (!model) return 0;
    // The record restores no emitter, so a decoration that was waiting for its effect to end is
    // marked to leave at once.
    if (flags & flag_leave_when_effect_ends) flags |= flag_leave;
    return 1;
}

// DecorArray

int16_t DecorArray::add(uint16_t zoo_id, int16_t type, int16_t model_index, uint16_t cell_x, uint16_t cell_y,
                        const float position[3], float heading) {
    auto* d = new Decor;
    d->set_active();
    d->zoo_id = zoo_id;
    d->type = type;
    const DecorInfo* i = d->info();
    // A nonzero type takes its model from the catalogue, or 0 without a record, and ignores
    // model_index; only type 0 uses the argument.
    d->model = type ? static_cast<int16_t>(i ? i->model : 0) : model_index;
    d->cell_x = cell_x;
    d->cell_y = cell_y;
    for (int k = 0; k < 3; ++k) d->position[k] = position ? position[k] : 0.0f;
    d->heading = heading;
    d->flags = static_cast<uint8_t>(d->flags & ~Decor::flag_leave);
    return adopt(d);
}

int16_t DecorArray::adopt(Decor* decor) {
    // The id is the slot number, which get and remove later use to find the decoration.
    decor->id = static_cast<int16_t>(slots.add(decor));
    return decor->id;
}

void DecorArray::remove(int64_t id) {
    // Ids start at 1; 0, negative and too large values are ignored before the narrowing cast.
    if (id < 1 || id > slots.slot_count()) return;
    slots.remove(static_cast<uint32_t>(id));
}

void DecorArray::clear() { slots.clear(); }

int DecorArray::read(File& file) {
    clear();
    if (read_object_list(
            file, slots, [] { return new Decor; }, [](const Decor& d) { return d.id; }))
        return 1;
    // Drops what was read before the failure, so a failed load leaves an empty array and not a
    // partial one.
    clear();
    return 0;
}

Decor* DecorArray::get(int64_t id) const {
    // Uses the same range as remove, and gives null outside it.
    return id >= 1 && id <= slots.slot_count() ? slots.get(static_cast<uint32_t>(id)) : nullptr;
}
