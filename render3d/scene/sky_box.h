#pragma once
// The sky of a scene: a mesh drawn first, centred on the camera. Either a box (textured with one cube map,
// or with one 2D texture per face) or, on devices with vertex shaders, a sky dome read from a mesh file
// and drawn with the scattering shader.
#include "render3d/scene/plane.h"

#include <cstdint>

class SkyBox : public plane {
public:
    // Face mask bits of the six-texture form: the sides y = -r, x = r, y = r, x = -r, then the top and
    // the bottom.
    static constexpr uint32_t all_faces = 0x3F;

    SkyBox();
    ~SkyBox();

    // An empty mesh with one frame; the cube form's vertices are VERTEX_UVW from the start.
    void create(bool cube_map);
    // Appends the box of half edge `radius` (after create: a second call appends a second box). material:
    // the box's material (cube form) or its first face's; each face built takes the next one.
    void build(float box_radius, uint16_t material, uint32_t face_mask);

    uint8_t cube = 0;
    float radius = 0.0f;
};
