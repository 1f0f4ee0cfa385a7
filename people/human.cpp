/*
 * Carries a person through set-up, looks, task choice and the three simple tasks. init places the
 * person, choose_appearance fills in what the look left open, and apply_textures paints the
 * actor's materials from the model's lists. select_task draws an entry that can_use_task_entry
 * lets through. A running task is a small state machine: its begin method sets task.state, its
 * process method issues an order or a notification for that state, and its finished method takes
 * the result and moves the state on or ends the task. write_record and read_record share one field
 * order and must change together.
 */
#include "people/human.h"
#include "people/staff/tour_guide.h"

#include "data/living/human_res.h"
#include "data/living/model_human_res.h"
#include "data/living/name_table_res.h"
#include "engine/misc.h"
#include "platform/byte_stream.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/plane.h"
#include "render3d/textures/texture.h"
#include "render3d/textures/texture_manager.h"
#include "units/tasks/task_choice.h"
#include "units/tasks/task_res.h"
#include "units/unit_array.h"
#include "units/walking/move_area.h"
#include "world/cell_rect.h"
#include "world/park/zoo_grid.h"
#include <vector>

#include <algorithm>
#include <strings.h>
#include <vector>

namespace {

// The order every task of this class queues: no target, no item, no value.
int queue_plain_order(Unit& u, const char* name) { return u.set_order(name, 0, 0, 0, 0, -1, 0, 0, -999); }

// A 1-based list entry brought into 1..count; 0 for an empty list.
uint16_t clamp_entry(uint16_t entry, size_t count) {
    // std::clamp is undefined when its upper bound (0 here) lies below its lower bound of 1, so an
    // empty list returns first. With four entries a stored 0 becomes 1 and a stored 9 becomes 4.
    if (count == 0) return 0;
    return static_cast<uint16_t>(std::clamp<size_t>(entry, 1, count));
}

// Whether the texture is one of the list's.
bool paint_of(const Texture& shown, const std::vector<std::string>& list) {
    for (const std::string& name : list)
        if (strcasecmp(shown.name, name.c_str()) == 0) return true;
    return false;
}

// The paint of entry `entry` of list `from` on every material of the actor's mesh levels that shows the
// first texture of list `first`, or any paint of the two lists once one was put on (a change of outfit);
// an entry outside the list changes nothing.
bool swap_paint(Actor& actor, const std::vector<std::string>& first, const std::vector<std::string>& second,
                const std::vector<std::string>& from, int entry) {
    if (entry < 1 || first.empty() || static_cast<size_t>(entry) > from.size()) return false;
    const char* paint = from[static_cast<size_t>(entry) - 1].c_str();
    bool any = false;
    // Level 0 is the actor's own mesh; level n above it sits in lods[n - 1], and a level the model
    // lacks is skipped.
    for (int level = 0; level <= plane::lod_levels; ++level) {
        plane* p = level == 0 ? actor.mesh : actor.mesh->lods[level - 1];
        if (!p) continue;
        bool changed = false;
        for (Material& m : p->materials) {
            Texture* shown = m.textures[0];
            // Both lists are matched because the material may already wear a paint of either
            // outfit. A material showing some other texture keeps it.
            if (!shown || (!paint_of(*shown, first) && !paint_of(*shown, second))) continue;
            // On both paths this loop ends up owning one reference to t, taken by add_ref or
            // brought by load, and the release below gives it back.
            Texture* t = texture_manager.find(paint);
            if (t) texture_manager.add_ref(t);
            else t = texture_manager.load(paint, 1);
            if (!t) continue;
            m.set_texture(0, t);
            texture_manager.release(t); // the material holds its own reference
            changed = true;
        }
        if (changed) p->set_changed(plane::changed_materials);
        any = any || changed;
    }
    return any;
}

// The flag `second` only picks the list the new paint comes from. The lists to match stay the same
// for both outfits, so changing back works just like changing.
void swap_paints(Actor* actor, int model, bool second, int body, int head) {
    const HumanModelInfo* m = model >= 1 ? model_human_res.get(model) : nullptr;
    if (!actor || !actor->mesh || !m) return;
    swap_paint(*actor, m->bodies, m->bodies2, second ? m->bodies2 : m->bodies, body);
    swap_paint(*actor, m->heads, m->heads2, second ? m->heads2 : m->heads, head);
}

} // namespace

const HumanModelInfo* UHuman::model_info() const {
    return appearance.model >= 1 ? model_human_res.get(appearance.model) : nullptr;
}

void UHuman::init(uint16_t zoo_id, int cx, int cz, int human_type, int sex, const HumanAppearance* look) {
    const HumanType* t = human_res.get_human_type(human_type);
    // A missing type record, or a unit size of 0 or less, falls back to a footprint of one cell.
    place(zoo_id, cx, cz, t && t->unit_size > 0 ? t->unit_size : 1, 0);
    type = static_cast<uint16_t>(human_type);
    scale = 1.0f;
    if (look) {
        appearance = *look;
        // The size factor is drawn only when the look names a known model; otherwise it stays 1.0
        // until choose_appearance draws one.
        if (const HumanModelInfo* m = model_info()) scale = misc.random_float(m->min_scale, m->max_scale);
    }
    gender = static_cast<char>(sex);
    collision_box.set_extents(63.9f, 31.9f, 32.0f);
    last_road_x = last_road_z = -1;
}

void UHuman::choose_appearance(char kind) {
    // A model already chosen is kept. Otherwise the pick depends on type and gender, so init has
    // to run first; if nothing is found the word stays 0 and the textures and size factor are left
    // as they were.
    if (appearance.model < 1) {
        const HumanModelInfo* picked = model_human_res.pick_model(type, gender, kind, true, 1, 1);
        appearance.model = picked ? picked->index : 0;
    }
    const HumanModelInfo* m = model_info();
    if (!m) return;
    // Only a word still at 0 is drawn, from 1 to count inclusive, so paints handed over in the
    // look survive. An empty list leaves the word at 0.
    auto draw = [](uint16_t& word, size_t count) {
        if (word < 1 && count > 0) word = static_cast<uint16_t>(misc.random_range(1, static_cast<int32_t>(count)));
    };
    draw(appearance.body_texture, m->bodies.size());
    draw(appearance.head_texture, m->heads.size());
    draw(appearance.alt_body_texture, m->bodies2.size());
    draw(appearance.alt_head_texture, m->heads2.size());
    scale = misc.random_float(m->min_scale, m->max_scale);
}

void UHuman::apply_textures(Actor* actor) const {
    if (second_outfit())
        apply_alt_model_textures(actor, appearance.model, appearance.alt_body_texture, appearance.alt_head_texture);
    else apply_model_textures(actor, appearance.model, appearance.body_texture, appearance.head_texture);
}

void UHuman::apply_model_textures(Actor* actor, int model, int body, int head) {
    swap_paints(actor, model, false, body, head);
}

void UHuman::apply_alt_model_textures(Actor* actor, int model, int alt_body, int alt_head) {
    swap_paints(actor, model, true, alt_body, alt_head);
}

std::string UHuman::get_display_name() const {
    if (const char* own = name()) return own;
    // Row 0 means no name. The length is bounded by the array, so a name that fills it without a
    // terminating zero is still read correctly.
    auto part = [](uint16_t row) -> std::string {
        const PersonName* n = row ? unit_name_res.get(row) : nullptr;
        return n ? std::string(n->display_name, strnlen(n->display_name, sizeof n->display_name)) : std::string();
    };
    const std::string first = part(first_name);
    const std::string last = part(last_name);
    if (first.empty() && last.empty()) return {};
    return first + " " + last;
}

bool UHuman::footprint_on_road(int cx, int cz) const {
    const ZooGrid* z0 = grid_of(zoo());
    return z0 && z0->is_road_rect(CellRect::sized(cx, cz, size, size)) != 0;
}

void UHuman::set_cell(int cx, int cz) {
    // This must run before Unit::set_cell, while cell_x and cell_z still hold the old cell. Moving
    // from (10, 4) to (11, 4) on one road tile records nothing; stepping from (11, 4) onto grass,
    // or onto a different road tile, records (11, 4).
    if (footprint_on_road(cell_x, cell_z)) {
        const ZooGrid* z0 = grid_of(zoo());
        const ZooCell* here = z0->cell(cell_x, cell_z);
        const ZooCell* there = z0->cell(cx, cz);
        if (!footprint_on_road(cx, cz) || !there || here->road_tile_id() != there->road_tile_id()) {
            last_road_x = cell_x;
            last_road_z = cell_z;
        }
    }
    Unit::set_cell(cx, cz);
}

bool UHuman::can_enter_cell(const ZooCell& cell) const { return cell.human_passable(); }

bool UHuman::can_do_task(uint32_t task_id) const {
    if (inside_item) return false;
    if (!queue_empty() && !can_interrupt_orders()) return false;
    TaskDescriptor* d = task_table.get(task_id);
    // A gate task skips both the performer test and the task list, but not the two checks above.
    if (d && (d->flags & TaskDescriptor::flag_gate)) return true;
    if (!d || !d->is_performer(const_cast<UHuman&>(*this))) return false;
    const HumanTaskList* list = task_res.find_human_task_list(type);
    // A type without a task list may do any task it is a performer of; with a list, the task must
    // have an entry that passes can_use_task_entry.
    if (!list) return true;
    const HumanTaskEntry* entry = list->find_task(task_id);
    return entry && can_use_task_entry(*entry);
}

bool UHuman::can_use_task_entry(const HumanTaskEntry& entry) const {
    if (inside_item) return false;
    UHuman& self = const_cast<UHuman&>(*this);
    TaskDescriptor* d = task_table.get(entry.task);
    if (d && (d->flags & TaskDescriptor::flag_gate)) return true;
    if (!d || !d->is_performer(self)) return false;

    // The newest history entry is at history_count - 1. With min_skip_count 3 and only two tasks
    // in the history, both are checked; a negative count checks none.
    const int recent = std::min<int>(std::max<int>(entry.min_skip_count, 0), history_count);
    for (int k = 0; k < recent; ++k)
        if (history[history_count - 1 - k].task == entry.task) return false;

    const HumanTaskList* list = task_res.find_human_task_list(type);
    // A running task blocks the entry when it is the same task, a gate task, or one of equal or
    // higher priority. An entry of priority 5 is refused against a running 5 and passes against a
    // 4. A running task that is not in the type's list has no priority here and does not block.
    auto outranked_by = [&](uint32_t running) {
        if (running == entry.task) return true;
        if (TaskDescriptor* r = task_table.get(running); r && (r->flags & TaskDescriptor::flag_gate)) return true;
        const HumanTaskEntry* e = list ? list->find_task(running) : nullptr;
        return e && e->priority >= entry.priority;
    };
    // The saved tasks count as well as the current one, so the entry must beat each of them up to
    // the first empty slot.
    if (task.task != 0) {
        if (outranked_by(task.task)) return false;
        for (int k = 0; k < saved_task_count && saved_tasks[k].task != 0; ++k)
            if (outranked_by(saved_tasks[k].task)) return false;
    }
    return entry.condition_holds(self);
}

void UHuman::select_task() {
    if (task.task != 0) return;
    const HumanTaskList* list = task_res.find_human_task_list(type);
    if (!list) return;
    const auto choice = choose_task(
        list->entries, [&](const HumanTaskEntry& e) { return e.frequency_for(*this); },
        [&](const HumanTaskEntry& e) { return can_use_task_entry(e); });
    // Without a last entry nothing is set at all, while a choice with a last entry but nothing
    // drawn sets task 0.
    if (!choice.last) return;
    if (choice.drawn) {
        set_task(choice.drawn->task, choice.drawn->parameter_for(*this));
        return;
    }
    set_task(0, 0);
}

// Ten 16-bit words, a float, one byte and two 16-bit cells make 20 + 4 + 1 + 4 = 29 bytes, which
// must stay equal to record_size because the save pieces are cut by it.
void UHuman::write_record(ByteWriter& out) const {
    out.u16(type);
    out.u16(first_name);
    out.u16(last_name);
    out.u16(country);
    out.u16(appearance.model);
    out.u16(appearance.body_texture);
    out.u16(appearance.head_texture);
    out.u16(appearance.reserved);
    out.u16(appearance.alt_body_texture);
    out.u16(appearance.alt_head_texture);
    out.f32(scale);
    out.u8(static_cast<uint8_t>(gender));
    out.i16(last_road_x);
    out.i16(last_road_z);
}

bool UHuman::read_record(ByteReader& in) {
    // The length and the type are checked before the first assignment, so either failure leaves
    // the person's fields unchanged.
    if (!in.need(record_size)) return false;
    const uint16_t t = in.u16();
    if (t < 1 || t > human_type_count) return false;
    type = t;
    first_name = in.u16();
    last_name = in.u16();
    country = in.u16();
    appearance.model = in.u16();
    appearance.body_texture = in.u16();
    appearance.head_texture = in.u16();
    appearance.reserved = in.u16();
    appearance.alt_body_texture = in.u16();
    appearance.alt_head_texture = in.u16();
    scale = in.f32();
    gender = static_cast<char>(in.u8());
    last_road_x = in.i16();
    last_road_z = in.i16();
    if (const HumanModelInfo* m = model_info()) {
        // A saved word may lie outside the model's present list, so it is pulled to the nearest
        // entry. A 0 becomes 1 when the list has entries.
        appearance.body_texture = clamp_entry(appearance.body_texture, m->bodies.size());
        appearance.head_texture = clamp_entry(appearance.head_texture, m->heads.size());
    }
    return in.ok();
}

// Walking around: three tries, each with looser rules, then it gives up.

void UHuman::begin_walk_around() { task.state = task.result_state = step_walk_around; }

void UHuman::process_walk_around() {
    if (task.state != step_walk_around) return;
    // The counter holds the failed tries, so the values 0, 1 and 2 each get one and the third
    // failure ends the task with 0.
    if (task.counter > 2) {
        end_task(0);
        return;
    }
    // Within 20 cells, on roads at the first try, and out of the cage after two failures.
    MoveArea area(*this);
    // A cage the person does not keep to is set to 0 before the search. The hook gets null when
    // the park or the cage cannot be found.
    if (area.cage > 0) {
        const ZooGrid* park = grid_of(zoo());
        if (!walks_in_cage(park ? park->cages.get(static_cast<uint32_t>(area.cage)) : nullptr)) area.cage = 0;
    }
    area.radius = walk_around_radius;
    area.roads_only = task.counter == 0 ? 1 : 0;
    // This comes after the cage check so that the last try overrides whatever that check left.
    if (task.counter >= 2) area.cage = -1;
    int16_t x = 0, z = 0;
    // No destination and a refused order are both reported as result 0, the result that
    // walk_around_finished counts as a failed try.
    if (!pick_wander_destination(x, z, &area, false, false) ||
        !set_order("UNIT_ORDER_MOVE", static_cast<uint16_t>(x), static_cast<uint16_t>(z), 0, 0, -1, 0, 0, -999))
        notify_task(0);
}

void UHuman::walk_around_finished(int16_t result) {
    if (task.state != step_walk_around) return;
    if (result == 0) ++task.counter;
    else if (result == 1) end_task(1);
}

// Talking: both partners have the task and each other as partner; they meet, talk, and part.

void UHuman::begin_talk() { task.state = task.result_state = step_talk_start; }

void UHuman::process_talk() {
    // The start and done states need no order, so they report success at once and talk_finished
    // moves them on.
    if (task.state == step_talk_start || task.state == step_talk_done) {
        notify_task(1);
        return;
    }
    if (task.state != step_talk_meet && task.state != step_talk) return;
    Unit* other = partner();
    // The link must hold both ways; a partner who has gone or turned to someone else makes this
    // step fail.
    if (!other || other->partner() != this) {
        notify_task(0);
        return;
    }
    // The person waits until the partner has reached the same step, since the code below gives
    // orders to both of them.
    if (other->task.state != task.state) return;
    if (task.state == step_talk_meet) {
        // Face to face with a cell between them; the meeting tells the leader 1 and the partner 2.
        start_meeting(*other, static_cast<int16_t>(size + 1), 0, 4, 0);
        return;
    }
    queue_plain_order(*this, "ORDER_TALK");
    queue_plain_order(*other, "ORDER_TALK");
}

void UHuman::talk_finished(int16_t result) {
    // A failed meeting or talk goes to the done state instead of ending here, so it too closes
    // through end_task(1). A 0 in the start or done state changes nothing.
    if (result == 0) {
        if (task.state == step_talk_meet || task.state == step_talk) task.state = step_talk_done;
        return;
    }
    // A meeting's follower hears 2 where its leader hears 1.
    if (result != 1 && !(result == 2 && task.state == step_talk_meet)) return;
    switch (task.state) {
    case step_talk_start: task.state = step_talk_meet; break;
    case step_talk_meet: task.state = step_talk; break;
    case step_talk:
        // Only the visitor's side of the pair runs this, so a talk affects the visitor and rewards
        // the guide once. A normal talk runs 1714, 1715, 1716, 1717 and then ends.
        if (Unit* other = partner(); other && other->is_tour_guide() && is_visitor()) {
            tour_guide_effect(*other);
            if (UTourGuide* guide = dynamic_cast<UTourGuide*>(other)) guide->gain_from_talk();
        }
        task.state = step_talk_done;
        break;
    case step_talk_done: end_task(1); break;
    default: break;
    }
}

// The idle animation: one data order, whose result ends the task.

void UHuman::begin_idle_special() { task.state = task.result_state = step_idle_special; }

void UHuman::process_idle_special() {
    if (task.state == step_idle_special) queue_plain_order(*this, "ORDER_IDLE_SPECIAL");
}

// The order's result is passed on unchanged as the task's result.
void UHuman::idle_special_finished(int16_t result) {
    if (task.state == step_idle_special) end_task(result);
}
