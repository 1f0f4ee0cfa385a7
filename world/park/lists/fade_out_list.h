#pragma once
// Actors of removed world objects that fade out in place: each added actor loses its owner, stays where it
// was and fades to nothing over fade_ms; the tick step then destroys it.
#include <cstdint>
#include <vector>

struct Actor;

/// Owns the actors added to it (they are destroyed through actor_list).
class FadeOutList {
public:
    static constexpr uint32_t fade_ms = 1500;

    // Takes the actor over and starts its fade from its tint's alpha (255 without a mesh). Returns its
    // 1-based index, 0 for no actor.
    int32_t add(Actor* actor);
    // Destroys the k-th (1-based) actor.
    void remove(int64_t k);
    // Destroys every actor still held, the last first.
    void clear();
    // Destroys, last first, every actor whose fade began more than fade_ms before now_ms (the
    // application's millisecond clock).
    void process(uint32_t now_ms);
    bool holds(const Actor* actor) const;
    int32_t count() const { return static_cast<int32_t>(entries.size()); }
    void deinit() { clear(); }

private:
    struct Entry {
        Actor* actor;
        uint32_t start;
    };
    std::vector<Entry> entries;
};

extern FadeOutList fade_out_list;
