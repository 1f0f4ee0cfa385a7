// The GLSL prelude every program of the layer shares, and program linking with our attribute locations.
#include "platform/d3d/gl/gl_api.h"

#include <cstdio>
#include <string>

namespace d3d::gl {

// Supplies the GLSL text that opens a vertex or fragment shader and turns two complete sources
// into a linked program. link_program compiles the strings exactly as given, so the caller's
// source must already begin with its prelude, whose #version line GLSL wants first. Once a program
// is linked and in use, set_prelude_uniforms gives it the viewport that both position helpers
// divide by.
const char* vertex_prelude() {
    return R"(#version 330 core
uniform vec4 tw_viewport;
// Direct3D clip space to GL: row 0 of every image is the top, depth 0..1 becomes -1..1, and pixel
// centres move half a pixel so they sit on integer coordinates as Direct3D's do.
vec4 tw_from_clip(vec4 p) {
    return vec4(p.x + p.w / tw_viewport.z, -p.y + p.w / tw_viewport.w, 2.0 * p.z - p.w, p.w);
}
// A pre-transformed vertex: x, y in pixels of the render target, z 0..1, reciprocal of w.
vec4 tw_from_screen(vec4 p) {
    float w = p.w != 0.0 ? 1.0 / p.w : 1.0;
    vec2 ndc = (p.xy + vec2(0.5) - tw_viewport.xy) / tw_viewport.zw * 2.0 - 1.0;
    return vec4(ndc * w, (2.0 * p.z - 1.0) * w, w);
}
)";
}

const char* fragment_prelude() {
    return R"(#version 330 core
out vec4 tw_colour;
)";
}

void set_prelude_uniforms(GLuint program, const DeviceState& state) {
    GLint at = glGetUniformLocation(program, "tw_viewport");
    // The location is -1 when the linker dropped tw_viewport because no helper using it is called.
    // glUniform4f writes to the program in use, so this one must be current.
    if (at >= 0) {
        const D3DVIEWPORT9& v = state.viewport;
        glUniform4f(at, float(v.X), float(v.Y), float(v.Width), float(v.Height));
    }
}

namespace {

GLuint compile(GLenum kind, const char* source, const char* name) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
        std::fprintf(stderr, "GL program %s: %s shader does not compile:\n%s\n", name,
                     kind == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

GLuint link_program(const char* vertex_source, const char* fragment_source, const char* name) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertex_source, name);
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment_source, name);
    // Both stages are compiled before this test, so one run reports the errors of both.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    static const char* const names[attribute_count] = {
        "tw_position",  "tw_blend_weight", "tw_blend_indices", "tw_normal",    "tw_point_size", "tw_diffuse",
        "tw_specular",  "tw_texcoord0",    "tw_texcoord1",     "tw_texcoord2", "tw_texcoord3",  "tw_texcoord4",
        "tw_texcoord5", "tw_texcoord6",    "tw_texcoord7",     "tw_tangent"};
    // A name's index in the table is its attribute location. Bindings take effect at the next
    // link, so they must precede glLinkProgram; names a shader does not declare do no harm.
    for (GLuint i = 0; i < attribute_count; ++i) glBindAttribLocation(program, i, names[i]);
    glBindFragDataLocation(program, 0, "tw_colour");
    glLinkProgram(program);
    // Attached shaders are only marked here and go away with the program, so the caller has one
    // object to delete.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log - 1, nullptr, log);
        std::fprintf(stderr, "GL program %s does not link:\n%s\n", name, log);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

} // namespace d3d::gl
