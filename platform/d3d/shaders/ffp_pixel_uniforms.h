#pragma once
// The uniforms of the fixed-function pixel stage (ffp_fragment_source): the fixed-function programs and
// the programs that pair a vertex shader with the fixed pixel stage both set them here.
#include <cstdint>

#include "platform/d3d/gl/gl_api.h"

namespace d3d {

// An A8R8G8B8 colour as r, g, b, a in 0..1.
void colour_vec(uint32_t argb, float out[4]);

struct FfpPixelUniforms {
    GLint fog = -1, fog_colour = -1, tfactor = -1, constant = -1, bump = -1, bump_luminance = -1, alpha_ref = -1;

    // Looks the uniforms up in program, -1 where it has none, and points its samplers u_tex0 .. u_tex7 at
    // units 0 .. 7. The program must be current.
    static FfpPixelUniforms locate(GLuint program);
    // Fog range and colour, texture factor, stage constants, bump-env matrices and luminance, alpha
    // reference.
    void upload(const DeviceState& state) const;
};

} // namespace d3d
