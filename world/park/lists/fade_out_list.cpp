/*
 * Takes actors away from their owners and keeps them, each with a start time, until their fade is
 * over. add detaches the actor and starts the fade, process expects the same clock that add stamps
 * entries with, and remove is the one place where an actor leaves the list and is destroyed.
 */
#include "world/park/lists/fade_out_list.h"

#include "engine/app_globals.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/plane.h"
#include "render3d/transform_frame.h"

#include <cstddef>

FadeOutList fade_out_list;

namespace {
constexpr uint32_t fading_actor_kind = 2;
} // namespace

int32_t FadeOutList::add(Actor* actor) {
    if (!actor) return 0;
    uint8_t alpha = actor->mesh ? actor->mesh->get_colour().a : 255;
    actor->owner = nullptr;
    actor->owner_record = nullptr;
    actor->kind = fading_actor_kind;
    actor->start_fade(alpha, 0, fade_ms);
    actor->set_cast_shadow(0);
    actor->set_stencil_mark(0);
    if (TransformFrame* f = actor->get_frame()) {
        // The world matrix is read before the parent goes; as the local matrix of a parentless
        // frame it keeps the actor in place.
        Matrix44 placed = f->world_matrix();
        f->set_parent(nullptr);
        f->local = placed;
        f->set_dirty();
    }
    entries.push_back({actor, app_real_time_ms});
    return count();
}

void FadeOutList::remove(int64_t k) {
    if (k < 1 || k > count()) return;
    Actor* a = entries[static_cast<size_t>(k - 1)].actor;
    entries.erase(entries.begin() + (k - 1));
    actor_list.destroy_actor(a);
}

void FadeOutList::clear() {
    for (int32_t k = count(); k >= 1; --k) remove(k);
}

void FadeOutList::process(uint32_t now_ms) {
    // Walking backwards keeps the indices still to visit valid while remove erases, and the
    // unsigned difference survives a wrap of the clock.
    for (int32_t k = count(); k >= 1; --k)
        if (now_ms - entries[static_cast<size_t>(k - 1)].start > fade_ms) remove(k);
}

bool FadeOutList::holds(const Actor* actor) const {
    for (const Entry& e : entries)
        if (e.actor == actor) return true;
    return false;
}
