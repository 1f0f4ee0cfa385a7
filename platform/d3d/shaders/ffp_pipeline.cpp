/*
 * Turns device state into a bound GL program with its uniforms set. bind() builds the key, finds
 * or links the program in the cache, makes it current and then uploads the values that the key
 * leaves out. Uniform locations are looked up once at link time and kept beside the program id; a
 * location of -1 makes upload() skip the work for that uniform. Everything here except
 * construction, destruction and the counters needs the GL context current.
 */
#include "platform/d3d/shaders/ffp_pipeline.h"

#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

#include "platform/d3d/gl/gl_api.h"
#include "platform/d3d/shaders/ffp_key.h"
#include "platform/d3d/shaders/ffp_pixel_uniforms.h"
#include "platform/d3d/shaders/ffp_shader_gen.h"

namespace d3d {
namespace {

// A linked program and its uniform locations. An id of 0 records a failed link, and -1 marks a
// uniform the program does not have.
struct Program {
    GLuint id = 0;
    GLint world = -1, view = -1, proj = -1, normal_matrix = -1, clip_plane = -1;
    GLint ambient = -1, mat_diffuse = -1, mat_ambient = -1, mat_specular = -1, mat_emissive = -1, mat_power = -1;
    GLint light_diffuse = -1, light_specular = -1, light_ambient = -1, light_position = -1, light_direction = -1;
    GLint light_attenuation = -1, light_spot = -1;
    GLint tex_matrix = -1;
    GLint point = -1, point_scale = -1;
    FfpPixelUniforms pixel;
};

// Upper 3 × 3 of a × b (row vectors), then its inverse; false when singular.
bool normal_matrix(const D3DMATRIX& world, const D3DMATRIX& view, float out[9]) {
    double m[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            double v = 0.0;
            // k runs over all four columns of world, so its fourth column also counts; for an
            // affine world matrix that column adds nothing here.
            for (int k = 0; k < 4; ++k) v += double(world.m[r][k]) * double(view.m[k][c]);
            m[r][c] = v;
        }
    double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                 m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    // A singular matrix has no inverse, so the identity is written instead: i % 4 == 0 picks the
    // diagonal entries 0, 4 and 8.
    if (det == 0.0 || !std::isfinite(det)) {
        for (int i = 0; i < 9; ++i) out[i] = (i % 4 == 0) ? 1.0f : 0.0f;
        return false;
    }
    double k = 1.0 / det;
    // The adjugate divided by the determinant. The shader multiplies this plain inverse by a
    // column vector, which equals a row vector times the inverse transpose, the rule for normals.
    // A world scale of 2 along x thus halves a normal's x.
    double inv[3][3] = {
        {(m[1][1] * m[2][2] - m[1][2] * m[2][1]) * k, (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * k,
         (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * k},
        {(m[1][2] * m[2][0] - m[1][0] * m[2][2]) * k, (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * k,
         (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * k},
        {(m[1][0] * m[2][1] - m[1][1] * m[2][0]) * k, (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * k,
         (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * k},
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out[r * 3 + c] = float(inv[r][c]);
    return true;
}

// Float render states are stored as their raw bits: 0x3F800000 reads as 1.0. Copying the bytes
// avoids the aliasing trouble of a pointer cast.
float bits_float(uint32_t u) {
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// Treats p as a row vector with w = 1, so row 3 adds the translation; there is no divide by w.
void transform_point(const float p[3], const D3DMATRIX& m, float out[3]) {
    for (int c = 0; c < 3; ++c) out[c] = p[0] * m.m[0][c] + p[1] * m.m[1][c] + p[2] * m.m[2][c] + m.m[3][c];
}

// Leaves the translation row out and scales the result to unit length. A zero direction stays zero
// instead of dividing by zero.
void transform_direction(const float d[3], const D3DMATRIX& m, float out[3]) {
    for (int c = 0; c < 3; ++c) out[c] = d[0] * m.m[0][c] + d[1] * m.m[1][c] + d[2] * m.m[2][c];
    float len = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    if (len > 0.0f)
        for (int c = 0; c < 3; ++c) out[c] /= len;
}

// Generates both sources from the key, puts the preludes in front and links them. On failure the
// result keeps id 0 and all locations at -1.
Program link(const FfpKey& key) {
    Program p;
    std::string vs = std::string(gl::vertex_prelude()) + "\n" + ffp_vertex_source(key);
    std::string fs = std::string(gl::fragment_prelude()) + "\n" + ffp_fragment_source(key);
    p.id = gl::link_program(vs.c_str(), fs.c_str(), "fixed-function");
    if (!p.id) return p;
    auto loc = [&](const char* name) { return glGetUniformLocation(p.id, name); };
    p.world = loc("u_world");
    p.view = loc("u_view");
    p.proj = loc("u_proj");
    p.normal_matrix = loc("u_normal_matrix");
    p.clip_plane = loc("u_clip_plane");
    p.ambient = loc("u_ambient");
    p.mat_diffuse = loc("u_mat_diffuse");
    p.mat_ambient = loc("u_mat_ambient");
    p.mat_specular = loc("u_mat_specular");
    p.mat_emissive = loc("u_mat_emissive");
    p.mat_power = loc("u_mat_power");
    p.light_diffuse = loc("u_light_diffuse");
    p.light_specular = loc("u_light_specular");
    p.light_ambient = loc("u_light_ambient");
    p.light_position = loc("u_light_position");
    p.light_direction = loc("u_light_direction");
    p.light_attenuation = loc("u_light_attenuation");
    p.light_spot = loc("u_light_spot");
    p.tex_matrix = loc("u_tex_matrix");
    p.point = loc("u_point");
    p.point_scale = loc("u_point_scale");
    // locate() sets the sampler units with glUniform1i, which acts on the current program, so this
    // must come first.
    glUseProgram(p.id);
    p.pixel = FfpPixelUniforms::locate(p.id);
    return p;
}

void upload(const Program& p, const FfpKey& key, const DeviceState& state) {
    const uint32_t* rs = state.render_states;
    // Row-major matrices for row vectors have the same memory order as column-major ones for
    // column vectors, so they go up untransposed and the shader writes matrix * vector.
    if (p.world >= 0) glUniformMatrix4fv(p.world, 2, GL_FALSE, &state.world[0].m[0][0]);
    if (p.view >= 0) glUniformMatrix4fv(p.view, 1, GL_FALSE, &state.view.m[0][0]);
    if (p.proj >= 0) glUniformMatrix4fv(p.proj, 1, GL_FALSE, &state.projection.m[0][0]);
    if (p.normal_matrix >= 0) {
        float n[18];
        normal_matrix(state.world[0], state.view, n);
        normal_matrix(state.world[1], state.view, n + 9);
        // normal_matrix() writes rows for use with column vectors, hence the transpose here,
        // unlike the matrices above.
        glUniformMatrix3fv(p.normal_matrix, 2, GL_TRUE, n);
    }
    if (p.clip_plane >= 0) glUniform4fv(p.clip_plane, 6, &state.clip_planes[0][0]);

    if (key.lighting) {
        float c[4];
        colour_vec(rs[D3DRS_AMBIENT], c);
        if (p.ambient >= 0) glUniform4fv(p.ambient, 1, c);
        const D3DMATERIAL9& m = state.material;
        if (p.mat_diffuse >= 0) glUniform4fv(p.mat_diffuse, 1, &m.Diffuse.r);
        if (p.mat_ambient >= 0) glUniform4fv(p.mat_ambient, 1, &m.Ambient.r);
        if (p.mat_specular >= 0) glUniform4fv(p.mat_specular, 1, &m.Specular.r);
        if (p.mat_emissive >= 0) glUniform4fv(p.mat_emissive, 1, &m.Emissive.r);
        if (p.mat_power >= 0) glUniform1f(p.mat_power, m.Power);

        float diffuse[8][4], specular[8][4], ambient[8][4], position[8][3], direction[8][3], attenuation[8][4],
            spot[8][3];
        int n = 0;
        for (const LightSlot& slot : state.lights) {
            // Must pick the same slots in the same order as ffp_make_key. Its light_count is at
            // most 8, which also keeps n inside the arrays.
            if (!slot.enabled || n == key.light_count) continue;
            const D3DLIGHT9& l = slot.light;
            std::memcpy(diffuse[n], &l.Diffuse, 16);
            std::memcpy(specular[n], &l.Specular, 16);
            std::memcpy(ambient[n], &l.Ambient, 16);
            // Lights go to camera space, where the shader holds the vertex position and normal.
            transform_point(&l.Position.x, state.view, position[n]);
            transform_direction(&l.Direction.x, state.view, direction[n]);
            attenuation[n][0] = l.Attenuation0;
            attenuation[n][1] = l.Attenuation1;
            attenuation[n][2] = l.Attenuation2;
            attenuation[n][3] = l.Range;
            // Theta and Phi are full cone angles while the shader compares cosines from the axis,
            // so they are halved: a Theta of 60 degrees gives cos 30, about 0.866.
            spot[n][0] = std::cos(l.Theta * 0.5f);
            spot[n][1] = std::cos(l.Phi * 0.5f);
            spot[n][2] = l.Falloff;
            ++n;
        }
        if (n > 0) {
            if (p.light_diffuse >= 0) glUniform4fv(p.light_diffuse, n, diffuse[0]);
            if (p.light_specular >= 0) glUniform4fv(p.light_specular, n, specular[0]);
            if (p.light_ambient >= 0) glUniform4fv(p.light_ambient, n, ambient[0]);
            if (p.light_position >= 0) glUniform3fv(p.light_position, n, position[0]);
            if (p.light_direction >= 0) glUniform3fv(p.light_direction, n, direction[0]);
            if (p.light_attenuation >= 0) glUniform4fv(p.light_attenuation, n, attenuation[0]);
            if (p.light_spot >= 0) glUniform3fv(p.light_spot, n, spot[0]);
        }
    }
    if (p.tex_matrix >= 0) glUniformMatrix4fv(p.tex_matrix, 8, GL_FALSE, &state.texture_transform[0].m[0][0]);
    if (p.point >= 0)
        glUniform4f(p.point, bits_float(rs[D3DRS_POINTSIZE]), bits_float(rs[D3DRS_POINTSIZE_MIN]),
                    bits_float(rs[D3DRS_POINTSIZE_MAX]), float(state.viewport.Height));
    if (p.point_scale >= 0)
        glUniform3f(p.point_scale, bits_float(rs[D3DRS_POINTSCALE_A]), bits_float(rs[D3DRS_POINTSCALE_B]),
                    bits_float(rs[D3DRS_POINTSCALE_C]));
    p.pixel.upload(state);
}

} // namespace

// Defined here so that the header needs neither Program nor the map.
struct FfpPipeline::Cache {
    std::unordered_map<FfpKey, Program, FfpKeyHash> programs;
};

FfpPipeline::FfpPipeline() : cache(std::make_unique<Cache>()) {}

FfpPipeline::~FfpPipeline() = default; // GL objects go with the context; release() deletes them before

uint32_t FfpPipeline::program_count() const { return uint32_t(cache->programs.size()); }

bool FfpPipeline::bind(const DeviceState& state, const VertexLayout& layout) {
    FfpKey key = ffp_make_key(state, layout);
    auto it = cache->programs.find(key);
    if (it == cache->programs.end()) {
        ++compiles;
        // A failed link is stored too, with id 0, so later draws with this key return false at
        // once instead of compiling again.
        it = cache->programs.emplace(key, link(key)).first;
        if (!it->second.id) ++failures;
    }
    const Program& p = it->second;
    if (!p.id) return false;
    // Needed on a cache hit, where link() did not run; the glUniform calls below write to the
    // current program.
    glUseProgram(p.id);
    gl::set_prelude_uniforms(p.id, state);
    upload(p, key, state);
    return true;
}

// Skips the id 0 of failed links. Clearing the map lets a later bind() link afresh in a new
// context, while compiles and failures keep counting.
void FfpPipeline::release() {
    for (auto& entry : cache->programs)
        if (entry.second.id) glDeleteProgram(entry.second.id);
    cache->programs.clear();
}

FfpPipeline& ffp_pipeline() {
    static FfpPipeline pipeline;
    return pipeline;
}

} // namespace d3d
