/*
 * Writes the GLSL for a fixed-function key, one line at a time. The vertex source transforms,
 * lights and fogs each vertex and prepares the coordinates of every textured stage; the fragment
 * source samples those textures, runs the stage operations in order, then applies specular, fog
 * and the alpha test. Both loop over the same stages with the same stage_samples() test, so their
 * v_tex varyings match. The text relies on tw_ names it does not declare, so the caller must put
 * the GL preludes in front.
 */
#include "platform/d3d/shaders/ffp_shader_gen.h"

#include <cstdarg>
#include <cstdio>

#include "platform/d3d/d3d9_types.h"

namespace d3d {
namespace {

// Collects the source in out, one formatted line per call.
class Text {
public:
    void line(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        // Holds 511 characters and the terminator; vsnprintf cuts longer text, so a generated line
        // must stay below that.
        char buffer[512];
        va_list args;
        va_start(args, format);
        vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        out += buffer;
        out += '\n';
    }
    std::string out;
};

bool is_bump(int op) { return op == D3DTOP_BUMPENVMAP || op == D3DTOP_BUMPENVMAPLUMINANCE; }

// The texture coordinates of a stage come from the vertex or are generated in camera space.
bool stage_samples(const FfpStageKey& s) { return s.texture_kind != 0; }

// An argument of stage s.
std::string arg_expr(uint32_t code, int s) {
    // Indexed by the D3DTA code, so the order must follow diffuse, current, texture, factor,
    // specular, temp. The constant is built apart because it needs the stage number.
    static const char* const bases[] = {"dif", "cur", "tex", "u_tfactor", "spec", "tmp"};
    uint32_t base = uint32_t(code) & D3DTA_SELECTMASK;
    std::string e = base < D3DTA_CONSTANT    ? bases[base]
                    : base == D3DTA_CONSTANT ? "u_constant[" + std::to_string(s) + "]"
                                             : "vec4(1.0)";
    // Alpha is replicated before the complement is taken. A texture argument with both modifiers
    // becomes (vec4(1.0) - (tex).aaaa). Each result is a single term, so op_expr can join
    // arguments with operators without adding brackets.
    if (code & D3DTA_ALPHAREPLICATE) e = "(" + e + ").aaaa";
    if (code & D3DTA_COMPLEMENT) e = "(vec4(1.0) - " + e + ")";
    return e;
}

// The vec4 result of one operation; the caller keeps .rgb or .a.
std::string op_expr(int op, const std::string& a0, const std::string& a1, const std::string& a2) {
    // Some results are bare sums or products, so the caller has to bracket them before taking .rgb
    // or .a.
    switch (op) {
    case D3DTOP_SELECTARG1: return a1;
    case D3DTOP_SELECTARG2: return a2;
    case D3DTOP_MODULATE: return a1 + " * " + a2;
    case D3DTOP_MODULATE2X: return a1 + " * " + a2 + " * 2.0";
    case D3DTOP_MODULATE4X: return a1 + " * " + a2 + " * 4.0";
    case D3DTOP_ADD: return a1 + " + " + a2;
    case D3DTOP_ADDSIGNED: return a1 + " + " + a2 + " - vec4(0.5)";
    case D3DTOP_ADDSIGNED2X: return "(" + a1 + " + " + a2 + " - vec4(0.5)) * 2.0";
    case D3DTOP_SUBTRACT: return a1 + " - " + a2;
    // The product is taken off so that the sum cannot pass 1 for inputs in 0 to 1: 0.5 and 0.5
    // give 0.75.
    case D3DTOP_ADDSMOOTH: return a1 + " + " + a2 + " - " + a1 + " * " + a2;
    // mix() returns its second argument at factor 1, so a1 is shown in full where the alpha is 1
    // and a2 where it is 0.
    case D3DTOP_BLENDDIFFUSEALPHA: return "mix(" + a2 + ", " + a1 + ", dif.a)";
    case D3DTOP_BLENDTEXTUREALPHA: return "mix(" + a2 + ", " + a1 + ", tex.a)";
    case D3DTOP_BLENDFACTORALPHA: return "mix(" + a2 + ", " + a1 + ", u_tfactor.a)";
    case D3DTOP_BLENDCURRENTALPHA: return "mix(" + a2 + ", " + a1 + ", cur.a)";
    // Here a1 is already multiplied by its alpha, so only a2 is scaled.
    case D3DTOP_BLENDTEXTUREALPHAPM: return a1 + " + " + a2 + " * (1.0 - tex.a)";
    case D3DTOP_PREMODULATE: return "cur"; // passes current on; its texture modulates the next stage
    case D3DTOP_MODULATEALPHA_ADDCOLOR: return a1 + " + (" + a1 + ").aaaa * " + a2;
    case D3DTOP_MODULATECOLOR_ADDALPHA: return a1 + " * " + a2 + " + (" + a1 + ").aaaa";
    case D3DTOP_MODULATEINVALPHA_ADDCOLOR: return a1 + " + (vec4(1.0) - (" + a1 + ").aaaa) * " + a2;
    case D3DTOP_MODULATEINVCOLOR_ADDALPHA: return "(vec4(1.0) - " + a1 + ") * " + a2 + " + (" + a1 + ").aaaa";
    // The arguments pack signed vectors around 0.5. Two equal vectors (1.0, 0.5, 0.5) give 4 *
    // 0.25 = 1.
    case D3DTOP_DOTPRODUCT3: return "vec4(4.0 * dot((" + a1 + ").rgb - 0.5, (" + a2 + ").rgb - 0.5))";
    case D3DTOP_MULTIPLYADD: return a0 + " + " + a1 + " * " + a2;
    case D3DTOP_LERP: return "mix(" + a2 + ", " + a1 + ", " + a0 + ")";
    default: return "cur"; // bump mapping and unknown codes leave the register as it is
    }
}

// The conditions name a, the 0 to 255 alpha that ffp_fragment_source declares just before using
// them.
const char* cmp_expr(int func) {
    switch (func) {
    case D3DCMP_NEVER: return "false";
    case D3DCMP_LESS: return "a < u_alpha_ref";
    case D3DCMP_EQUAL: return "a == u_alpha_ref";
    case D3DCMP_LESSEQUAL: return "a <= u_alpha_ref";
    case D3DCMP_GREATER: return "a > u_alpha_ref";
    case D3DCMP_NOTEQUAL: return "a != u_alpha_ref";
    case D3DCMP_GREATEREQUAL: return "a >= u_alpha_ref";
    default: return "true";
    }
}

} // namespace

std::string ffp_vertex_source(const FfpKey& k) {
    Text t;
    t.line("in vec4 tw_position;");
    if (k.blend_weights) t.line("in float tw_blend_weight;");
    if (k.has_normal) t.line("in vec3 tw_normal;");
    if (k.has_point_size) t.line("in float tw_point_size;");
    if (k.has_diffuse) t.line("in vec4 tw_diffuse;");
    if (k.has_specular) t.line("in vec4 tw_specular;");
    for (int i = 0; i < k.coord_sets && i < 8; ++i) t.line("in vec4 tw_texcoord%d;", i);
    // The uniforms are declared whatever the key says. Those the program does not use get no
    // location, and the upload then skips them.
    t.line("uniform mat4 u_world[2];");
    t.line("uniform mat4 u_view;");
    t.line("uniform mat4 u_proj;");
    t.line("uniform mat3 u_normal_matrix[2];");
    t.line("uniform vec4 u_clip_plane[6];");
    t.line("uniform vec4 u_ambient;");
    t.line("uniform vec4 u_mat_diffuse;");
    t.line("uniform vec4 u_mat_ambient;");
    t.line("uniform vec4 u_mat_specular;");
    t.line("uniform vec4 u_mat_emissive;");
    t.line("uniform float u_mat_power;");
    t.line("uniform vec4 u_light_diffuse[8];");
    t.line("uniform vec4 u_light_specular[8];");
    t.line("uniform vec4 u_light_ambient[8];");
    t.line("uniform vec3 u_light_position[8];");
    t.line("uniform vec3 u_light_direction[8];");
    t.line("uniform vec4 u_light_attenuation[8];");
    t.line("uniform vec3 u_light_spot[8];");
    t.line("uniform vec4 u_fog;");
    t.line("uniform mat4 u_tex_matrix[8];");
    t.line("uniform vec4 u_point;");       // size, minimum, maximum, viewport height
    t.line("uniform vec3 u_point_scale;"); // A, B, C
    t.line("out vec4 v_diffuse;");
    t.line("out vec4 v_specular;");
    t.line("out float v_fog;");
    t.line("out float v_depth;");
    for (int s = 0; s < k.stage_count; ++s)
        if (stage_samples(k.stages[s])) t.line("out vec4 v_tex%d;", s);
    int planes = 0;
    // The array has to reach the highest enabled plane: with planes 0 and 2 on, planes becomes 3.
    for (int i = 0; i < 6; ++i)
        if (k.clip_planes & (1 << i)) planes = i + 1;
    if (planes) t.line("out float gl_ClipDistance[%d];", planes);

    // Missing components of a coordinate set read as D3D pads them: the first missing one is 1.
    t.line("vec4 expand1(vec4 c) { return vec4(c.x, 1.0, 0.0, 0.0); }");
    // With two components the 1 lands in z, so the third row of a D3D texture matrix acts as the
    // translation of 2D coordinates.
    t.line("vec4 expand2(vec4 c) { return vec4(c.xy, 1.0, 0.0); }");
    t.line("vec4 expand3(vec4 c) { return vec4(c.xyz, 1.0); }");
    t.line("vec4 expand4(vec4 c) { return c; }");
    t.line("void main() {");
    t.line("  vec4 vd = %s;", k.has_diffuse ? "tw_diffuse" : "vec4(1.0)");
    t.line("  vec4 vs = %s;", k.has_specular ? "tw_specular" : "vec4(0.0)");
    // Declared for screen vertices too, since the fog and coordinate code further down may name N
    // and V.
    t.line("  vec3 N = vec3(0.0);");
    t.line("  vec3 V = vec3(0.0);");
    if (k.pretransformed) {
        t.line("  gl_Position = tw_from_screen(tw_position);");
        // The w of a screen vertex is the reciprocal of its depth, so it is inverted again; a w of
        // 0 falls back to depth 1.
        t.line("  v_depth = tw_position.w != 0.0 ? 1.0 / tw_position.w : 1.0;");
    } else {
        t.line("  vec4 pos = vec4(tw_position.xyz, 1.0);");
        if (k.vertex_blend && k.blend_weights) {
            // The one weight goes to the first matrix and the rest to the second: 0.25 takes a
            // quarter of u_world[0] and three quarters of u_world[1].
            t.line("  vec4 wp = tw_blend_weight * (u_world[0] * pos) + (1.0 - tw_blend_weight) * (u_world[1] * pos);");
        } else {
            t.line("  vec4 wp = u_world[0] * pos;");
        }
        t.line("  vec4 cam = u_view * wp;");
        t.line("  V = cam.xyz;");
        t.line("  vec4 c = u_proj * cam;");
        t.line("  gl_Position = tw_from_clip(c);");
        // The camera depth before projection, which table fog uses per pixel.
        t.line("  v_depth = cam.z;");
        // The planes are in world space, hence wp and not cam. A disabled plane below the highest
        // enabled one gets 1.0, a positive distance that clips nothing.
        for (int i = 0; i < planes; ++i)
            t.line("  gl_ClipDistance[%d] = %s;", i,
                   (k.clip_planes & (1 << i)) ? ("dot(wp, u_clip_plane[" + std::to_string(i) + "])").c_str() : "1.0");
        if (k.has_normal) {
            if (k.vertex_blend && k.blend_weights)
                t.line("  N = tw_blend_weight * (u_normal_matrix[0] * tw_normal) + (1.0 - tw_blend_weight) * "
                       "(u_normal_matrix[1] * "
                       "tw_normal);");
            else t.line("  N = u_normal_matrix[0] * tw_normal;");
            // Without this state, a scaled world matrix changes the normal's length and with it
            // the lit brightness.
            if (k.normalize_normals) t.line("  N = normalize(N);");
        }
    }
    if (k.points) {
        t.line("  float psize = %s;", k.has_point_size ? "tw_point_size" : "u_point.x");
        // Uses cam, which exists only for untransformed vertices; ffp_make_key leaves point_scale
        // at 0 for screen vertices, so the name is always declared here.
        if (k.point_scale) {
            // Screen size = viewport height × size × sqrt(1 / (A + B·d + C·d²)), d the eye distance.
            t.line("  float de = length(cam.xyz);");
            t.line("  float q = u_point_scale.x + u_point_scale.y * de + u_point_scale.z * de * de;");
            // With height 480, size 0.1, A = B = 0, C = 1 and distance 2, q is 4 and the size is
            // 480 * 0.1 * 0.5 = 24 pixels. The lower bound on q avoids a division by zero.
            t.line("  psize = u_point.w * psize * sqrt(1.0 / max(q, 1e-20));");
        }
        // The maximum is applied first, so the minimum wins if the two are crossed.
        t.line("  gl_PointSize = max(min(psize, u_point.z), u_point.y);");
    } else {
        t.line("  gl_PointSize = 1.0;");
    }

    if (k.lighting && !k.pretransformed) {
        // A vertex colour replaces the material's only if the state allows it and the vertex has
        // one; otherwise the material colour is used, so no missing attribute is read.
        auto source = [&](int src, const char* material) -> std::string {
            if (k.colour_vertex && src == D3DMCS_COLOR1 && k.has_diffuse) return "vd";
            if (k.colour_vertex && src == D3DMCS_COLOR2 && k.has_specular) return "vs";
            return material;
        };
        t.line("  vec4 md = %s;", source(k.diffuse_source, "u_mat_diffuse").c_str());
        t.line("  vec4 ma = %s;", source(k.ambient_source, "u_mat_ambient").c_str());
        t.line("  vec4 ms = %s;", source(k.specular_source, "u_mat_specular").c_str());
        t.line("  vec4 me = %s;", source(k.emissive_source, "u_mat_emissive").c_str());
        // The direction from the vertex to the viewer. Without a local viewer it is constant,
        // pointing back along the camera's z axis.
        t.line("  vec3 eye = %s;", k.local_viewer ? "-normalize(V)" : "vec3(0.0, 0.0, -1.0)");
        t.line("  vec3 amb = vec3(0.0);");
        t.line("  vec3 dif = vec3(0.0);");
        t.line("  vec3 spe = vec3(0.0);");
        // Each light gets its own braces, so L, att and the other names can be declared again for
        // the next one.
        for (int i = 0; i < k.light_count && i < 8; ++i) {
            int type = k.light_type[i];
            t.line("  {");
            t.line("    vec3 L;");
            t.line("    float att = 1.0;");
            if (type == D3DLIGHT_DIRECTIONAL) {
                // L points towards the light, so the direction in which the light travels is
                // negated. Directional lights keep att at 1.
                t.line("    L = -u_light_direction[%d];", i);
            } else {
                t.line("    vec3 d = u_light_position[%d] - V;", i);
                t.line("    float dist = length(d);");
                // A vertex exactly at the light has no direction; a fixed one avoids dividing by
                // zero.
                t.line("    L = dist > 0.0 ? d / dist : vec3(0.0, 0.0, -1.0);");
                t.line("    vec4 A = u_light_attenuation[%d];", i);
                // A holds the three attenuation factors and the range in w. With factors 1, 0,
                // 0.25 and a distance of 2, att is 1 / (1 + 1) = 0.5; beyond the range it is 0.
                t.line("    att = dist <= A.w ? 1.0 / max(A.x + A.y * dist + A.z * dist * dist, 1e-6) : 0.0;");
                if (type == D3DLIGHT_SPOT) {
                    t.line("    vec3 S = u_light_spot[%d];", i);
                    t.line("    float rho = dot(-L, u_light_direction[%d]);", i);
                    // S holds the inner cone's cosine, the outer one's and the falloff. Between
                    // the cones the light fades: with S = (0.9, 0.7, 1.0) and rho 0.8, the factor
                    // is 0.5. The inner 1e-6 keeps the divisor above zero, the outer one keeps
                    // pow() off a zero base.
                    t.line("    att *= rho > S.x ? 1.0 : (rho <= S.y ? 0.0 : "
                           "pow(max((rho - S.y) / max(S.x - S.y, 1e-6), 1e-6), S.z));");
                }
            }
            // A surface turned away gets no diffuse or specular light, though the light's ambient
            // part still counts.
            t.line("    float ndl = max(dot(N, L), 0.0);");
            t.line("    amb += u_light_ambient[%d].rgb * att;", i);
            t.line("    dif += u_light_diffuse[%d].rgb * ndl * att;", i);
            if (k.specular)
                t.line("    if (ndl > 0.0) spe += u_light_specular[%d].rgb * att * "
                       "pow(max(dot(N, normalize(L + eye)), 1e-6), u_mat_power);",
                       i);
            t.line("  }");
        }
        // Alpha comes from the diffuse source alone; lights do not change it. Clamping here means
        // that the clamped colours are what gets interpolated across the triangle.
        t.line("  v_diffuse = clamp(vec4(me.rgb + ma.rgb * (u_ambient.rgb + amb) + md.rgb * dif, md.a), 0.0, 1.0);");
        t.line("  v_specular = clamp(vec4(ms.rgb * spe, ms.a), 0.0, 1.0);");
    } else {
        t.line("  v_diffuse = vd;");
        t.line("  v_specular = vs;");
    }

    if (k.vertex_fog == ffp_fog_from_specular) {
        // Reads the vertex's own specular alpha, not v_specular, which lighting may have replaced.
        t.line("  v_fog = vs.a;");
    } else if (k.vertex_fog) {
        t.line("  float fd = %s;", k.range_fog ? "length(V)" : "abs(V.z)");
        // The factor is 1 without fog and 0 in full fog. With start 10, end 50 and distance 30 it
        // is 20 / 40 = 0.5.
        if (k.vertex_fog == D3DFOG_LINEAR) t.line("  v_fog = clamp((u_fog.y - fd) / (u_fog.y - u_fog.x), 0.0, 1.0);");
        else if (k.vertex_fog == D3DFOG_EXP) t.line("  v_fog = clamp(exp(-u_fog.z * fd), 0.0, 1.0);");
        else t.line("  v_fog = clamp(exp(-(u_fog.z * fd) * (u_fog.z * fd)), 0.0, 1.0);");
    } else {
        t.line("  v_fog = 1.0;");
    }

    for (int s = 0; s < k.stage_count; ++s) {
        const FfpStageKey& st = k.stages[s];
        if (!stage_samples(st)) continue;
        switch (st.coord_gen) {
        case 1: t.line("  vec4 tc%d = vec4(N, 1.0);", s); break;
        case 2: t.line("  vec4 tc%d = vec4(V, 1.0);", s); break;
        case 3:
        case 4:
            t.line("  vec3 E%d = %s;", s, k.local_viewer ? "-normalize(V)" : "vec3(0.0, 0.0, -1.0)");
            // Mirrors the direction to the viewer about the normal.
            t.line("  vec3 R%d = 2.0 * dot(E%d, N) * N - E%d;", s, s, s);
            if (st.coord_gen == 3) {
                t.line("  vec4 tc%d = vec4(R%d, 1.0);", s, s);
            } else {
                // Sphere mapping: R = (1, 0, 0) gives m of about 2.83 and so u of about 0.85. A
                // normal facing the viewer gives R = (0, 0, -1) and m = 0, where the 1e-6 below
                // keeps the division defined and the result is the centre, 0.5.
                t.line("  float m%d = 2.0 * sqrt(R%d.x * R%d.x + R%d.y * R%d.y + (R%d.z + 1.0) * (R%d.z + 1.0));", s, s,
                       s, s, s, s, s);
                t.line("  vec4 tc%d = vec4(R%d.xy / max(m%d, 1e-6) + 0.5, 1.0, 0.0);", s, s, s);
            }
            break;
        default:
            if (st.coord_set < k.coord_sets) {
                int size = k.coord_size[st.coord_set];
                // A size outside 1 to 4 has no matching expand function, so it is read as two
                // components.
                if (size < 1 || size > 4) size = 2;
                t.line("  vec4 tc%d = expand%d(tw_texcoord%d);", s, size, st.coord_set);
            } else {
                // A set the vertex does not have reads as a 2D coordinate of (0, 0), padded as
                // expand2 does.
                t.line("  vec4 tc%d = vec4(0.0, 0.0, 1.0, 0.0);", s);
            }
        }
        // Screen vertices keep their coordinates: no transform (a projected count still divides).
        if (st.transform_count && !k.pretransformed) t.line("  tc%d = u_tex_matrix[%d] * tc%d;", s, s, s);
        t.line("  v_tex%d = tc%d;", s, s);
    }
    t.line("}");
    return t.out;
}

std::string ffp_fragment_source(const FfpKey& k) {
    Text t;
    for (int s = 0; s < k.stage_count; ++s) {
        const FfpStageKey& st = k.stages[s];
        if (!stage_samples(st)) continue;
        const char* sampler = st.texture_kind == 2 ? "samplerCube" : st.texture_kind == 3 ? "sampler3D" : "sampler2D";
        t.line("uniform %s u_tex%d;", sampler, s);
        t.line("in vec4 v_tex%d;", s);
    }
    t.line("uniform vec4 u_tfactor;");
    t.line("uniform vec4 u_constant[8];");
    t.line("uniform vec4 u_bump[8];");
    t.line("uniform vec2 u_bump_luminance[8];");
    t.line("uniform vec3 u_fog_colour;");
    t.line("uniform vec4 u_fog;");
    t.line("uniform float u_alpha_ref;");
    t.line("in vec4 v_diffuse;");
    t.line("in vec4 v_specular;");
    t.line("in float v_fog;");
    t.line("in float v_depth;");
    t.line("void main() {");
    // These variables stand for the registers that arg_expr names. The current register starts as
    // the diffuse colour, so stage 0 reads diffuse when it asks for current.
    t.line("  vec4 dif = v_diffuse;");
    t.line("  vec4 spec = v_specular;");
    t.line("  vec4 cur = dif;");
    t.line("  vec4 tmp = vec4(0.0);");
    t.line("  vec4 tex = vec4(1.0);");
    t.line("  vec2 bump = vec2(0.0);");
    t.line("  float lum = 1.0;");
    t.line("  vec4 r;");
    t.line("  vec4 pre = vec4(1.0);");
    if (k.point_sprite) t.line("  vec4 sprite = vec4(gl_PointCoord.x, 1.0 - gl_PointCoord.y, 0.0, 1.0);");
    auto premodulates = [&](int s, bool colour) {
        const FfpStageKey& p = k.stages[s];
        return (colour ? p.colour_op : p.alpha_op) == D3DTOP_PREMODULATE;
    };
    for (int s = 0; s < k.stage_count; ++s) {
        const FfpStageKey& st = k.stages[s];
        // A bump offset reaches only the stage right after the one that computed it.
        bool after_bump = s > 0 && is_bump(k.stages[s - 1].colour_op);
        t.line("  // stage %d", s);
        if (stage_samples(st)) {
            t.line("  {");
            if (k.point_sprite) t.line("    vec4 c = sprite;");
            else t.line("    vec4 c = v_tex%d;", s);
            // The divisor is the last counted component: count 3 divides by z, so (2, 4, 2)
            // samples at (1, 2). Count 1 is left alone, and a zero divisor is replaced by 1.
            if (st.projected && st.transform_count >= 2) {
                const char comp = "xyzw"[st.transform_count - 1];
                t.line("    c = c / (c.%c != 0.0 ? c.%c : 1.0);", comp, comp);
            }
            // Added after the projective divide, so the offset itself is not divided.
            if (after_bump) t.line("    c.xy += bump;");
            t.line("    tex = texture(u_tex%d, c.%s);", s, st.texture_kind >= 2 ? "xyz" : "xy");
            if (after_bump && k.stages[s - 1].colour_op == D3DTOP_BUMPENVMAPLUMINANCE) t.line("    tex.rgb *= lum;");
            t.line("  }");
        } else {
            // A stage without a texture reads opaque white.
            t.line("  tex = vec4(1.0);");
        }
        if (is_bump(st.colour_op)) {
            // Computed from this stage's texel and kept for the next stage. The components of
            // u_bump are matrix entries 00, 01, 10 and 11, so u takes x and z, and v takes y and
            // w.
            t.line("  bump = vec2(u_bump[%d].x * tex.r + u_bump[%d].z * tex.g, u_bump[%d].y * tex.r + u_bump[%d].w * "
                   "tex.g);",
                   s, s, s, s);
            if (st.colour_op == D3DTOP_BUMPENVMAPLUMINANCE)
                t.line("  lum = clamp(tex.b * u_bump_luminance[%d].x + u_bump_luminance[%d].y, 0.0, 1.0);", s, s);
        }
        std::string colour = op_expr(st.colour_op, arg_expr(st.colour_arg0, s), arg_expr(st.colour_arg1, s),
                                     arg_expr(st.colour_arg2, s));
        // Both halves are gathered in r before a register is written, so the alpha operation still
        // reads the old cur.
        t.line("  r.rgb = (%s).rgb;", colour.c_str());
        if (st.colour_op == D3DTOP_DOTPRODUCT3) {
            t.line("  r.a = r.r;"); // the dot product also fills alpha
        } else if (st.alpha_op == D3DTOP_DISABLE) {
            t.line("  r.a = cur.a;");
        } else {
            std::string alpha = op_expr(st.alpha_op, arg_expr(st.alpha_arg0, s), arg_expr(st.alpha_arg1, s),
                                        arg_expr(st.alpha_arg2, s));
            t.line("  r.a = (%s).a;", alpha.c_str());
        }
        // A premodulating stage before this one modulates this stage's result with its texture.
        if (s > 0 && premodulates(s - 1, true)) t.line("  r.rgb *= pre.rgb;");
        if (s > 0 && premodulates(s - 1, false)) t.line("  r.a *= pre.a;");
        // Comes after the multiplications above, so that two premodulating stages in a row each
        // pass on their own texture and not each other's.
        if (premodulates(s, true) || premodulates(s, false)) t.line("  pre = tex;");
        // Results saturate after every stage: 0.8 * 0.9 * 2.0 = 1.44 is stored as 1. The register
        // not chosen keeps its value for later stages.
        t.line("  %s = clamp(r, 0.0, 1.0);", st.result_temp ? "tmp" : "cur");
    }
    // Specular is added after the last stage and before fog, so fog covers highlights too; alpha
    // is untouched.
    if (k.specular) t.line("  cur.rgb = min(cur.rgb + spec.rgb, vec3(1.0));");
    if (k.table_fog) {
        t.line("  float fd = abs(v_depth);");
        if (k.table_fog == D3DFOG_LINEAR) t.line("  float f = clamp((u_fog.y - fd) / (u_fog.y - u_fog.x), 0.0, 1.0);");
        else if (k.table_fog == D3DFOG_EXP) t.line("  float f = clamp(exp(-u_fog.z * fd), 0.0, 1.0);");
        else t.line("  float f = clamp(exp(-(u_fog.z * fd) * (u_fog.z * fd)), 0.0, 1.0);");
        // Only rgb is mixed, so fog does not affect the alpha test below.
        t.line("  cur.rgb = mix(u_fog_colour, cur.rgb, f);");
    } else if (k.vertex_fog) {
        t.line("  cur.rgb = mix(u_fog_colour, cur.rgb, clamp(v_fog, 0.0, 1.0));");
    }
    // With the test off or set to always, no discard is generated.
    if (k.alpha_test && k.alpha_test != D3DCMP_ALWAYS) {
        // Compared in 8 bits, as the reference is.
        t.line("  float a = floor(cur.a * 255.0 + 0.5);");
        t.line("  if (!(%s)) discard;", cmp_expr(k.alpha_test));
    }
    t.line("  tw_colour = cur;");
    t.line("}");
    return t.out;
}

} // namespace d3d
