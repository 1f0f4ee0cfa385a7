#pragma once
// GLSL text of the fixed-function pipeline for one program key: the part after the layer's preludes
// (gl::vertex_prelude, gl::fragment_prelude), whose helpers turn Direct3D positions into GL clip space.
// Inputs keep D3D's conventions: row vectors, left-handed camera space looking down +z.
#include <string>

#include "platform/d3d/shaders/ffp_key.h"

namespace d3d {

std::string ffp_vertex_source(const FfpKey& key);
std::string ffp_fragment_source(const FfpKey& key);

} // namespace d3d
