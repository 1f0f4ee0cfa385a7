#pragma once
// Actors leaving the scene that fade out first: each added actor fades to nothing over fade_ms and is then
// destroyed. The per-frame pass that destroys the faded ones comes with the park view's frame; here the
// list only takes actors and can be emptied.
#include <cstdint>
#include <vector>

struct Actor;

/// Owns the actors added to it (they are destroyed through actor_list).
class FadeOutList {
public:
    static constexpr uint32_t fade_ms = 1500;

    // Starts the actor's fade and keeps it until cleared.
    void add(Actor* actor);
    // Destroys every actor still held.
    void clear();
    bool holds(const Actor* actor) const;
    int32_t count() const { return static_cast<int32_t>(actors.size()); }

private:
    std::vector<Actor*> actors;
};

extern FadeOutList fade_out_list;
