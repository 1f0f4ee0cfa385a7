/*
 * Takes over actors, starts their fade from their present alpha and destroys them on clear, so a
 * caller must not destroy an added actor itself.
 */
#include "world/fade_out_list.h"

#include "render3d/actor.h"

#include <algorithm>

FadeOutList fade_out_list;

void FadeOutList::add(Actor* actor) {
    if (!actor) return;
    actor->start_fade(actor->colour.a, 0, fade_ms);
    actors.push_back(actor);
}

void FadeOutList::clear() {
    std::vector<Actor*> held;
    // Emptied before the destroying starts, so the list no longer holds actors that are going.
    held.swap(actors);
    for (Actor* a : held) actor_list.destroy_actor(a);
}

bool FadeOutList::holds(const Actor* actor) const {
    return std::find(actors.begin(), actors.end(), actor) != actors.end();
}
