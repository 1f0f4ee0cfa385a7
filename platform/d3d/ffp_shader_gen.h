#pragma once
// GLSL text of the fixed-function pipeline for one program key. D3D conventions hold at the inputs (row
// vectors, left-handed camera space looking down +z, depth 0..1, pixel centres at integer coordinates);
// the generated vertex shader turns them into GL clip space.
#include <string>

#include "platform/d3d/ffp_key.h"

namespace d3d {

// Attribute locations the vertex shaders read; the draw code binds the vertex streams to them.
enum FfpAttribute : int {
    ffp_attr_position = 0, // xyz, or xyz + rhw for pre-transformed vertices
    ffp_attr_weight = 1,
    ffp_attr_normal = 2,
    ffp_attr_point_size = 3,
    ffp_attr_diffuse = 4,  // D3DCOLOR, read as normalised BGRA
    ffp_attr_specular = 5,
    ffp_attr_texcoord0 = 6, // sets 0 to 7 at 6 to 13
};

std::string ffp_vertex_source(const FfpKey& key);
std::string ffp_fragment_source(const FfpKey& key);

} // namespace d3d
