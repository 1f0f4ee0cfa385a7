// GL programs for draws with a vertex shader, a pixel shader or both.
#include "platform/d3d/shaders/shader_pipeline.h"

#include <cstdio>
#include <string>
#include <unordered_map>

#include "platform/d3d/device.h"
#include "platform/d3d/gl/gl_api.h"
#include "platform/d3d/shaders/ffp_key.h"
#include "platform/d3d/shaders/ffp_pixel_uniforms.h"
#include "platform/d3d/shaders/ffp_shader_gen.h"
#include "platform/d3d/shaders/shader_constants.h"

namespace d3d {

namespace {

// In front of a linked vertex shader: the outputs it writes, and its helper for pre-transformed
// positions (the inverse of the viewport mapping, depth range 0..1).
const char* linked_prelude = R"(
vec4 tw_o_position;
vec4 tw_o_diffuse;
vec4 tw_o_specular;
vec4 tw_o_texcoord[8];
float tw_o_fog;
float tw_o_psize;
vec4 tw_clip_from_screen(vec4 p) {
    float w = p.w != 0.0 ? 1.0 / p.w : 1.0;
    vec2 ndc = (p.xy - tw_viewport.xy) / tw_viewport.zw * 2.0 - 1.0;
    return vec4(ndc.x * w, -ndc.y * w, p.z * w, w);
}
)";

// What every vertex stage here hands the pixel stage.
const char* vertex_outputs = R"(
uniform vec4 tw_clip_plane[6];
out vec4 v_diffuse;
out vec4 v_specular;
out float v_fog;
out float v_depth;
out vec4 v_tex0, v_tex1, v_tex2, v_tex3, v_tex4, v_tex5, v_tex6, v_tex7;
out float gl_ClipDistance[6];
)";

// After a linked shader: defaults, the shader, then what the pixel stage reads.
const char* linked_epilogue = R"(
void main() {
    tw_o_position = vec4(0.0, 0.0, 0.0, 1.0);
    tw_o_diffuse = vec4(1.0);
    tw_o_specular = vec4(0.0);
    for (int i = 0; i < 8; ++i) tw_o_texcoord[i] = vec4(0.0, 0.0, 0.0, 1.0);
    tw_o_fog = 1.0;
    tw_o_psize = 1.0;
    tw_vertex_shader();
    gl_Position = tw_from_clip(tw_o_position);
    for (int i = 0; i < 6; ++i) gl_ClipDistance[i] = dot(tw_o_position, tw_clip_plane[i]);
    gl_PointSize = tw_o_psize;
    v_diffuse = clamp(tw_o_diffuse, 0.0, 1.0);
    v_specular = clamp(tw_o_specular, 0.0, 1.0);
    v_fog = clamp(tw_o_fog, 0.0, 1.0);
    v_depth = tw_o_position.w;
    v_tex0 = tw_o_texcoord[0];
    v_tex1 = tw_o_texcoord[1];
    v_tex2 = tw_o_texcoord[2];
    v_tex3 = tw_o_texcoord[3];
    v_tex4 = tw_o_texcoord[4];
    v_tex5 = tw_o_texcoord[5];
    v_tex6 = tw_o_texcoord[6];
    v_tex7 = tw_o_texcoord[7];
}
)";

// What a pixel shader finds declared.
const char* pixel_interface = R"(
in vec4 v_diffuse;
in vec4 v_specular;
in float v_fog;
in vec4 v_tex0, v_tex1, v_tex2, v_tex3, v_tex4, v_tex5, v_tex6, v_tex7;
uniform sampler2D tw_sampler0, tw_sampler1, tw_sampler2, tw_sampler3;
uniform sampler2D tw_sampler4, tw_sampler5, tw_sampler6, tw_sampler7;
uniform vec4 tw_ps_c[8];
uniform float tw_alpha_ref;
uniform vec3 tw_fog_colour;
#define main tw_pixel_shader
)";

// The shape of the plain vertex stage that serves a pixel shader without a vertex shader.
struct PlainStage {
    uint8_t pretransformed = 0;
    uint8_t has_diffuse = 0;
    uint8_t has_specular = 0;
    uint8_t coord_size[8] = {};  // 0: the set is not in the vertex
    uint8_t stage_set[8] = {};   // the set each stage reads
    uint8_t stage_count[8] = {}; // texture transform components (0 none)
};

// What follows a pixel shader: alpha test and fog.
struct PixelTail {
    uint8_t alpha_func = 0; // D3DCMP code, 0 when the test is off
    uint8_t fog = 0;
};

// Builds the vertex stage as text from the shape alone. Whatever changes this text must therefore
// be a field of PlainStage, because its bytes are what tells cached programs apart in bind().
std::string plain_vertex_source(const PlainStage& p) {
    std::string s = "in vec4 tw_position;\nin vec4 tw_diffuse;\nin vec4 tw_specular;\n";
    // Only sets present in the vertex are declared. The switch on coord_size below names an
    // attribute only for a nonzero size, so it cannot refer to an undeclared one.
    for (int i = 0; i < 8; ++i)
        if (p.coord_size[i]) s += "in vec4 tw_texcoord" + std::to_string(i) + ";\n";
    s += vertex_outputs;
    s += R"(uniform mat4 tw_world;
uniform mat4 tw_view_projection;
uniform mat4 tw_tex_matrix[8];
void main() {
)";
    if (p.pretransformed) {
        // The position's w holds the reciprocal of the depth w, so 0.5 gives a v_depth of 2; zero
        // falls back to 1 to avoid the division. Clip distances of 1 are positive and so switch
        // user clipping off for these vertices.
        s += "    gl_Position = tw_from_screen(tw_position);\n"
             "    v_depth = tw_position.w != 0.0 ? 1.0 / tw_position.w : 1.0;\n"
             "    for (int i = 0; i < 6; ++i) gl_ClipDistance[i] = 1.0;\n";
    } else {
        // The clip distance is taken from the world position here, while the epilogue of a linked
        // shader takes it from the clip-space output. Both read the same tw_clip_plane uniform.
        s += "    vec4 wp = tw_world * vec4(tw_position.xyz, 1.0);\n"
             "    vec4 c = tw_view_projection * wp;\n"
             "    gl_Position = tw_from_clip(c);\n"
             "    v_depth = c.w;\n"
             "    for (int i = 0; i < 6; ++i) gl_ClipDistance[i] = dot(wp, tw_clip_plane[i]);\n";
    }
    s += std::string("    v_diffuse = ") + (p.has_diffuse ? "tw_diffuse" : "vec4(1.0)") + ";\n";
    s += std::string("    v_specular = ") + (p.has_specular ? "tw_specular" : "vec4(0.0)") + ";\n";
    // A factor of 1 makes the fog mix in pixel_source return the colour unchanged.
    s += "    v_fog = 1.0;\n";
    // All eight outputs are written whatever the vertex holds. With stage_set[1] = 0 and a
    // two-component set 0, stage 1 gets v_tex1 = vec4(tw_texcoord0.xy, 1.0, 0.0).
    for (int st = 0; st < 8; ++st) {
        int set = p.stage_set[st];
        std::string tc;
        // Missing components read as Direct3D pads them: the first missing one is 1.
        switch (p.coord_size[set]) {
        case 1: tc = "vec4(tw_texcoord" + std::to_string(set) + ".x, 1.0, 0.0, 0.0)"; break;
        case 2: tc = "vec4(tw_texcoord" + std::to_string(set) + ".xy, 1.0, 0.0)"; break;
        case 3: tc = "vec4(tw_texcoord" + std::to_string(set) + ".xyz, 1.0)"; break;
        case 4: tc = "tw_texcoord" + std::to_string(set); break;
        default: tc = "vec4(0.0, 0.0, 1.0, 0.0)"; break;
        }
        // Any nonzero count applies the whole 4x4 matrix to the padded coordinate. The padding
        // matters here: with two components the 1 lands in z, so the matrix's third row in memory
        // acts as the translation.
        if (p.stage_count[st]) tc = "tw_tex_matrix[" + std::to_string(st) + "] * " + tc;
        s += "    v_tex" + std::to_string(st) + " = " + tc + ";\n";
    }
    s += "}\n";
    return s;
}

// Gives the condition under which a pixel is kept. The text refers to a local named a, which
// pixel_source declares just before using it.
const char* compare(uint8_t func) {
    switch (func) {
    case D3DCMP_NEVER: return "false";
    case D3DCMP_LESS: return "a < tw_alpha_ref";
    case D3DCMP_EQUAL: return "a == tw_alpha_ref";
    case D3DCMP_LESSEQUAL: return "a <= tw_alpha_ref";
    case D3DCMP_GREATER: return "a > tw_alpha_ref";
    case D3DCMP_NOTEQUAL: return "a != tw_alpha_ref";
    case D3DCMP_GREATEREQUAL: return "a >= tw_alpha_ref";
    default: return "true";
    }
}

// Wraps the shader's own main. The interface text ends by defining main as tw_pixel_shader, so the
// shader's entry point is renamed; after the #undef the real main calls it and then applies the
// tail to tw_colour.
std::string pixel_source(const std::vector<uint8_t>& function, const PixelTail& tail) {
    std::string s = pixel_interface;
    s += reinterpret_cast<const char*>(function.data()); // zero-terminated by its padding
    // The leading newline puts #undef on a line of its own even when the shader's text does not
    // end with one.
    s += "\n#undef main\nvoid main() {\n    tw_pixel_shader();\n";
    // A test that is off or passes everything adds no code, so no discard is generated for it.
    if (tail.alpha_func && tail.alpha_func != D3DCMP_ALWAYS) {
        // Compared in 8 bits, as the reference is.
        s += "    float a = floor(clamp(tw_colour.a, 0.0, 1.0) * 255.0 + 0.5);\n";
        // Alpha 0.5 becomes floor(127.5 + 0.5) = 128, which D3DCMP_GREATEREQUAL keeps at a
        // reference of 128 and discards at 129.
        s += std::string("    if (!(") + compare(tail.alpha_func) + ")) discard;\n";
    }
    if (tail.fog) s += "    tw_colour.rgb = mix(tw_fog_colour, tw_colour.rgb, v_fog);\n";
    s += "}\n";
    return s;
}

// Identifies a program by its two shaders and the generated parts around them. The pointers are
// raw and hold no reference, so forget() has to run before a shader's address can be used again;
// otherwise a new shader there would match the old program.
struct Key {
    IDirect3DVertexShader9* vertex_shader = nullptr;
    IDirect3DPixelShader9* pixel_shader = nullptr;
    std::string shape; // the bytes that shape the generated stages
    bool operator==(const Key& o) const = default;
};

// Each step mixes the hash so far into the next one, so the two pointers do not simply cancel out.
// Equality is still decided by Key's operator==.
struct KeyHash {
    size_t operator()(const Key& k) const {
        size_t h = std::hash<std::string>()(k.shape);
        h ^= std::hash<const void*>()(k.vertex_shader) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h ^= std::hash<const void*>()(k.pixel_shader) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        return h;
    }
};

// The defaults mean "nothing to set": -1 is GL's answer for a uniform that the program does not
// use, and upload() skips such locations and empty register counts.
struct Program {
    GLuint id = 0;
    GLint vs_f = -1, vs_i = -1, vs_b = -1;
    GLsizei float_count = 0, int_count = 0, bool_count = 0;
    GLint clip_plane = -1, world = -1, view_projection = -1, tex_matrix = -1;
    GLint ps_c = -1, alpha_ref = -1, fog_colour = -1; // a pixel shader's
    FfpPixelUniforms fixed;                           // the fixed pixel stage's
};

// Appends the object's memory as it stands, so equal states must give equal bytes. PlainStage and
// PixelTail consist of single-byte fields and have no padding; a wider field could bring in
// padding bytes with undefined contents and split equal keys.
template <class T>
void append_bytes(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// The fixed-function pixel stage behind a vertex shader: the shader writes the coordinates, so every
// stage reads its own set untransformed; the fog factor is the shader's.
FfpKey fixed_pixel_key(const DeviceState& state, const VertexLayout& layout) {
    FfpKey all = ffp_make_key(state, layout);
    // Copies only what the pixel stage needs, so a difference in other fields of the full key does
    // not lead to another program.
    FfpKey k;
    k.specular = all.specular;
    k.table_fog = all.table_fog;
    // Taken from the fog switch rather than from the state's vertex fog mode, so a shader's fog
    // factor is used even when no such mode is set. Table fog takes precedence.
    k.vertex_fog = state.render_states[D3DRS_FOGENABLE] && !all.table_fog ? uint8_t(D3DFOG_LINEAR) : uint8_t(0);
    k.alpha_test = all.alpha_test;
    k.point_sprite = all.point_sprite;
    k.stage_count = all.stage_count;
    for (int s = 0; s < 8; ++s) {
        k.stages[s] = all.stages[s];
        // These four overrides also keep the coordinate settings of the state, which the vertex
        // shader bypasses, from multiplying programs.
        k.stages[s].coord_set = uint8_t(s);
        k.stages[s].coord_gen = 0;
        k.stages[s].transform_count = 0;
        k.stages[s].projected = 0;
    }
    return k;
}

PlainStage plain_stage(const DeviceState& state, const VertexLayout& layout) {
    PlainStage p;
    p.pretransformed = layout.pretransformed;
    p.has_diffuse = (layout.present & (1u << attr_diffuse)) != 0;
    p.has_specular = (layout.present & (1u << attr_specular)) != 0;
    // A set counts only when its presence bit is set; otherwise its size stays 0 and
    // plain_vertex_source reads a constant in its place.
    for (int i = 0; i < 8 && i < layout.texcoord_count; ++i)
        if (layout.present & (1u << (attr_texcoord0 + i))) p.coord_size[i] = layout.texcoord_size[i];
    for (int s = 0; s < 8; ++s) {
        const uint32_t* ss = state.stage_states[s];
        // The low bits choose the set; the upper half of this state holds Direct3D's coordinate
        // generation mode, which is dropped. The mask also keeps the value a valid index into
        // coord_size.
        p.stage_set[s] = uint8_t(ss[D3DTSS_TEXCOORDINDEX] & 7);
        // The mask removes the projection flag, which lies above the count: 0x103 leaves 3.
        uint32_t count = ss[D3DTSS_TEXTURETRANSFORMFLAGS] & 0xFF;
        // Pre-transformed vertices take no texture transform, and counts above 4 are treated as
        // none.
        p.stage_count[s] = uint8_t(p.pretransformed || count > 4 ? 0 : count);
    }
    return p;
}

PixelTail pixel_tail(const DeviceState& state) {
    const uint32_t* rs = state.render_states;
    PixelTail t;
    // The function is recorded only while the test is on, so changing it with the test off does
    // not lead to another program.
    if (rs[D3DRS_ALPHATESTENABLE]) t.alpha_func = uint8_t(rs[D3DRS_ALPHAFUNC]);
    t.fog = rs[D3DRS_FOGENABLE] != 0;
    return t;
}

// The register counts a linked shader declares.
void register_counts(const VertexShader& vs, Program& p) {
    ShaderConstantTable table;
    // A shader without a readable table keeps counts of 0, and upload() then sends it no
    // registers.
    if (!read_constant_table(reinterpret_cast<const char*>(vs.function.data()), vs.function.size(), table)) return;
    for (const ShaderConstant& c : table.constants) {
        GLsizei end = GLsizei(c.first + c.count);
        GLsizei& n = c.set == D3DXRS_FLOAT4 ? p.float_count : c.set == D3DXRS_INT4 ? p.int_count : p.bool_count;
        // Keeps the highest end per set, because the upload starts at register 0. Entries at 0
        // with count 4 and at 10 with count 2 give 12, gaps included.
        if (end > n) n = end;
    }
}

// Assembles both stages, links them and looks up the uniforms once, so later draws do no lookups
// for the locations kept here. The state and layout must be those the key was made from, since the
// stages are generated from them again.
Program link(const Key& key, const DeviceState& state, const VertexLayout& layout) {
    Program p;
    const auto* vs = static_cast<const VertexShader*>(key.vertex_shader);
    const auto* ps = static_cast<const PixelShader*>(key.pixel_shader);
    std::string vertex = gl::vertex_prelude();
    if (vs) {
        vertex += linked_prelude;
        vertex += reinterpret_cast<const char*>(vs->function.data());
        // The shader's text stands between the prelude, which declares the tw_o_ variables it
        // writes, and the epilogue, whose main calls tw_vertex_shader; GLSL needs names declared
        // before use.
        vertex += vertex_outputs;
        vertex += linked_epilogue;
    } else {
        vertex += plain_vertex_source(plain_stage(state, layout));
    }
    std::string fragment = gl::fragment_prelude();
    if (ps) fragment += pixel_source(ps->function, pixel_tail(state));
    else fragment += ffp_fragment_source(fixed_pixel_key(state, layout));

    p.id = gl::link_program(vertex.c_str(), fragment.c_str(), vs ? "vertex shader" : "pixel shader");
    // The failed result is returned with id 0 and bind() keeps it, so a broken combination is not
    // compiled again at every draw.
    if (!p.id) return p;
    auto at = [&](const char* name) { return glGetUniformLocation(p.id, name); };
    if (vs) {
        register_counts(*vs, p);
        p.vs_f = at("tw_vs_f");
        p.vs_i = at("tw_vs_i");
        p.vs_b = at("tw_vs_b");
    } else {
        p.world = at("tw_world");
        p.view_projection = at("tw_view_projection");
        p.tex_matrix = at("tw_tex_matrix");
    }
    p.clip_plane = at("tw_clip_plane");
    p.ps_c = at("tw_ps_c");
    p.alpha_ref = at("tw_alpha_ref");
    p.fog_colour = at("tw_fog_colour");
    // glUniform1i acts on the current program, so this one must be made current first. Sampler
    // units are part of the program's state and need setting only once.
    glUseProgram(p.id);
    for (int s = 0; s < 8; ++s) {
        GLint a = at(("tw_sampler" + std::to_string(s)).c_str());
        if (a >= 0) glUniform1i(a, s);
    }
    p.fixed = FfpPixelUniforms::locate(p.id);
    return p;
}

// Needs p to be the current program, because the glUniform calls address whichever program is in
// use. Values are sent at every draw, as programs share the device state and any of it may have
// changed since the last one.
void upload(const Program& p, const Device& device) {
    const DeviceState& state = device.state;
    const uint32_t* rs = state.render_states;
    // Sends registers 0 up to the count found in the constant table, not the whole register file.
    // The count is in vec4 units, so 12 sends 48 floats.
    if (p.vs_f >= 0 && p.float_count) glUniform4fv(p.vs_f, p.float_count, device.vs_constants[0]);
    if (p.vs_i >= 0 && p.int_count) glUniform4iv(p.vs_i, p.int_count, device.vs_int_constants[0]);
    if (p.vs_b >= 0 && p.bool_count) glUniform1iv(p.vs_b, p.bool_count, device.vs_bool_constants);
    if (p.clip_plane >= 0) glUniform4fv(p.clip_plane, 6, state.clip_planes[0]);
    if (p.world >= 0) glUniformMatrix4fv(p.world, 1, GL_FALSE, &state.world[0].m[0][0]);
    if (p.view_projection >= 0) {
        // Direct3D multiplies row vectors from the left, hence view before projection. Its rows in
        // memory are read by GL as columns, which is the transpose that the shader's matrix *
        // vector needs, so GL_FALSE is right.
        D3DMATRIX vp = matrix_multiply(state.view, state.projection);
        glUniformMatrix4fv(p.view_projection, 1, GL_FALSE, &vp.m[0][0]);
    }
    if (p.tex_matrix >= 0) glUniformMatrix4fv(p.tex_matrix, 8, GL_FALSE, &state.texture_transform[0].m[0][0]);
    if (p.ps_c >= 0) glUniform4fv(p.ps_c, 8, device.ps_constants[0]);
    // Stays in the range 0 to 255, the scale to which pixel_source brings the alpha value.
    if (p.alpha_ref >= 0) glUniform1f(p.alpha_ref, float(rs[D3DRS_ALPHAREF] & 0xFF));
    if (p.fog_colour >= 0) {
        float c[4];
        colour_vec(rs[D3DRS_FOGCOLOR], c);
        glUniform3fv(p.fog_colour, 1, c);
    }
    p.fixed.upload(state);
}

} // namespace

// Failed links are entries too, with id 0, so program_count() includes them.
struct ShaderPipeline::Cache {
    std::unordered_map<Key, Program, KeyHash> programs;
};

ShaderPipeline::ShaderPipeline() : cache(std::make_unique<Cache>()) {}

// Defined here and not in the header because unique_ptr needs the complete Cache type to delete
// it. It makes no GL calls, so it may run after the context is gone.
ShaderPipeline::~ShaderPipeline() = default; // GL objects go with the context; release() deletes them before

uint32_t ShaderPipeline::program_count() const { return uint32_t(cache->programs.size()); }

bool ShaderPipeline::bind(const Device& device, const VertexLayout& layout) {
    const DeviceState& state = device.state;
    Key key;
    key.vertex_shader = state.vertex_shader;
    key.pixel_shader = state.pixel_shader;
    if (!key.vertex_shader && !key.pixel_shader) return false;
    // The shape holds just what the missing or wrapped stages depend on: the fixed pixel key
    // without a pixel shader, the tail with one, and the plain stage without a vertex shader. The
    // pointers in the key tell which parts are present, so shapes of different make-up cannot be
    // confused.
    if (!key.pixel_shader) append_bytes(key.shape, fixed_pixel_key(state, layout));
    if (key.pixel_shader) append_bytes(key.shape, pixel_tail(state));
    if (!key.vertex_shader) append_bytes(key.shape, plain_stage(state, layout));
    auto it = cache->programs.find(key);
    if (it == cache->programs.end()) {
        // Counted before linking, so failures are included.
        ++compiles;
        it = cache->programs.emplace(key, link(key, state, layout)).first;
    }
    const Program& p = it->second;
    if (!p.id) return false;
    // Needed for a program found in the cache, since another one may be current; the uniform calls
    // below depend on it.
    glUseProgram(p.id);
    gl::set_prelude_uniforms(p.id, state);
    upload(p, device);
    return true;
}

// Must be called while the object is still whole: once its destructor has reached the Tracked
// base, dynamic_cast no longer finds the shader class and nothing would be removed.
void ShaderPipeline::forget(Tracked& object) {
    IDirect3DVertexShader9* vs = dynamic_cast<VertexShader*>(&object);
    IDirect3DPixelShader9* ps = dynamic_cast<PixelShader*>(&object);
    if (!vs && !ps) return;
    for (auto it = cache->programs.begin(); it != cache->programs.end();) {
        // The null tests matter: one of vs and ps is normally null, and without them it would
        // match every program that has no shader of that kind.
        if ((vs && it->first.vertex_shader == vs) || (ps && it->first.pixel_shader == ps)) {
            if (it->second.id) glDeleteProgram(it->second.id);
            // erase returns the next entry, so the iterator is advanced only in the other branch.
            it = cache->programs.erase(it);
        } else {
            ++it;
        }
    }
}

// Needs the context still current for the deletions. The cache stays usable, and a later bind()
// links its programs afresh; the compile count is not reset.
void ShaderPipeline::release() {
    for (auto& entry : cache->programs)
        if (entry.second.id) glDeleteProgram(entry.second.id);
    cache->programs.clear();
}

ShaderPipeline& shader_pipeline() {
    // Constructed on the first call and kept until the process exits.
    static ShaderPipeline pipeline;
    return pipeline;
}

} // namespace d3d
