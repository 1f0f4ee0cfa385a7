#pragma once
// OpenGL 3.3 core for the GL backend and the fixed-function pipeline. Only files of platform/d3d include it.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include "platform/d3d/device_state.h"

namespace d3d::gl {

// GLSL text every vertex program of the layer starts with: "#version 330 core", the uniform tw_viewport
// (viewport x, y, width, height in pixels of the render target) and two functions that turn Direct3D
// positions into GL clip positions:
//   vec4 tw_from_clip(vec4 p)   -- a Direct3D clip-space position (after world, view, projection)
//   vec4 tw_from_screen(vec4 p) -- a pre-transformed vertex (x, y in pixels, z 0..1, rhw)
// They keep Direct3D's pixel centres, depth range and orientation (row 0 of every GL image is the top).
const char* vertex_prelude();
// "#version 330 core" and the fragment output tw_colour.
const char* fragment_prelude();
// Sets tw_viewport of the current program from the device state.
void set_prelude_uniforms(GLuint program, const DeviceState& state);

// Compiles and links a program with the attribute locations of VertexAttribute bound by name
// (tw_position, tw_blend_weight, tw_blend_indices, tw_normal, tw_point_size, tw_diffuse, tw_specular,
// tw_texcoord0 .. tw_texcoord7, tw_tangent) and tw_colour as fragment output 0. The prelude is not added.
// Returns 0 and writes the log to stderr on failure.
GLuint link_program(const char* vertex_source, const char* fragment_source, const char* name);

} // namespace d3d::gl
