#pragma once
// One placed, drawable instance of a model in a scene.
#include <cstdint>

class Scene;
class Sector;

struct Actor {
    uint32_t kind = 0;
    Sector* sector = nullptr;
    Scene* scene = nullptr;
    Actor* newer = nullptr;
    Actor* older = nullptr;
};
