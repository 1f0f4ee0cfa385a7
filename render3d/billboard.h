#pragma once
// A camera-facing textured quad at a point of the world (the sun, icons over the park). What actors read
// of it so far: whether it was made, its mesh, its position and its size.
//
/// Owns its mesh unless deinit is asked to keep it.
#include "render3d/geometry.h"

#include <cstdint>

class plane;

class Billboard {
public:
    Billboard() = default;
    virtual ~Billboard() { deinit(false); }
    Billboard(const Billboard&) = delete;
    Billboard& operator=(const Billboard&) = delete;

    // With keep_mesh the mesh is left to whoever holds it and only forgotten here.
    void deinit(bool keep_mesh);
    plane* mesh() const { return quad; }
    void set_mesh(plane* new_mesh);

    uint8_t created = 0;
    plane* quad = nullptr;
    Vec3 position{};
    float width = 0.0f;
    float height = 0.0f;
};
