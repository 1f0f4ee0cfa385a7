#pragma once
// What lies under a screen point of the park view: the scene mesh or the actor that was hit, and where.
#include <cstdint>

struct Actor;
class Item;
class plane;

struct PickResult {
    plane* mesh = nullptr;  // the hit scene mesh or the hit actor's own mesh; null = no hit
    Actor* actor = nullptr; // null for a scene mesh
    float x = 0.0f, z = 0.0f, height = 0.0f;

    bool hit() const { return mesh != nullptr; }
};

// The item whose actor was hit; null for another actor or none.
Item* picked_item(const Actor* actor);
