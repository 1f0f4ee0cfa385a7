/*
 * Finds and fills the uniforms that the generated pixel stage reads. locate() runs once per
 * program, while it is current, and also ties each sampler to its texture unit; upload() then
 * writes the values from the device state to whichever program is current. Uniforms with location
 * -1 are skipped, along with the work of preparing their values.
 */
#include "platform/d3d/shaders/ffp_pixel_uniforms.h"

#include <cstring>
#include <string>

namespace d3d {
namespace {

float bits_float(uint32_t u) {
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

} // namespace

// The bytes run alpha, red, green, blue from the top: 0x80FF0000 gives 1, 0, 0 and about 0.5 for
// alpha.
void colour_vec(uint32_t argb, float out[4]) {
    out[0] = float((argb >> 16) & 0xFF) / 255.0f;
    out[1] = float((argb >> 8) & 0xFF) / 255.0f;
    out[2] = float(argb & 0xFF) / 255.0f;
    out[3] = float(argb >> 24) / 255.0f;
}

FfpPixelUniforms FfpPixelUniforms::locate(GLuint program) {
    auto at = [&](const char* name) { return glGetUniformLocation(program, name); };
    FfpPixelUniforms u;
    u.fog = at("u_fog");
    u.fog_colour = at("u_fog_colour");
    u.tfactor = at("u_tfactor");
    u.constant = at("u_constant");
    u.bump = at("u_bump");
    u.bump_luminance = at("u_bump_luminance");
    u.alpha_ref = at("u_alpha_ref");
    for (int s = 0; s < 8; ++s) {
        GLint l = at(("u_tex" + std::to_string(s)).c_str());
        // Sampler units stay with the program, so setting them once at link time is enough.
        if (l >= 0) glUniform1i(l, s);
    }
    return u;
}

void FfpPixelUniforms::upload(const DeviceState& state) const {
    const uint32_t* rs = state.render_states;
    if (fog >= 0)
        glUniform4f(fog, bits_float(rs[D3DRS_FOGSTART]), bits_float(rs[D3DRS_FOGEND]), bits_float(rs[D3DRS_FOGDENSITY]),
                    0.0f);
    float c[4];
    if (fog_colour >= 0) {
        colour_vec(rs[D3DRS_FOGCOLOR], c);
        // The shader's fog colour is a vec3, so the alpha in c[3] is left out.
        glUniform3fv(fog_colour, 1, c);
    }
    if (tfactor >= 0) {
        colour_vec(rs[D3DRS_TEXTUREFACTOR], c);
        glUniform4fv(tfactor, 1, c);
    }
    if (constant >= 0) {
        float stages[8][4];
        for (int s = 0; s < 8; ++s) colour_vec(state.stage_states[s][D3DTSS_CONSTANT], stages[s]);
        glUniform4fv(constant, 8, stages[0]);
    }
    if (bump >= 0 || bump_luminance >= 0) {
        float matrices[8][4], luminance[8][2];
        for (int s = 0; s < 8; ++s) {
            const uint32_t* ss = state.stage_states[s];
            // This order is what the shader expects: x and z build the u offset, y and w the v
            // offset.
            matrices[s][0] = bits_float(ss[D3DTSS_BUMPENVMAT00]);
            matrices[s][1] = bits_float(ss[D3DTSS_BUMPENVMAT01]);
            matrices[s][2] = bits_float(ss[D3DTSS_BUMPENVMAT10]);
            matrices[s][3] = bits_float(ss[D3DTSS_BUMPENVMAT11]);
            luminance[s][0] = bits_float(ss[D3DTSS_BUMPENVLSCALE]);
            luminance[s][1] = bits_float(ss[D3DTSS_BUMPENVLOFFSET]);
        }
        if (bump >= 0) glUniform4fv(bump, 8, matrices[0]);
        if (bump_luminance >= 0) glUniform2fv(bump_luminance, 8, luminance[0]);
    }
    // Stays in 0 to 255, since the shader scales its alpha to the same range before comparing.
    if (alpha_ref >= 0) glUniform1f(alpha_ref, float(rs[D3DRS_ALPHAREF] & 0xFF));
}

} // namespace d3d
