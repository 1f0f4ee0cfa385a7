// The GL backend: a GL 3.3 core context on the device window (or on a hidden window of its own), GL
// objects mirroring the device's resources, state translation at each draw, and the final pass that shows
// the back buffer scaled into the window through the gamma ramp.
#include "platform/d3d/device.h"
#include "platform/d3d/format_info.h"
#include "platform/d3d/gl/gl_api.h"
#include "platform/d3d/image/dxt.h"
#include "platform/d3d/shaders/ffp_pipeline.h"
#include "platform/d3d/shaders/shader_pipeline.h"
#include "platform/driver_allocations.h"
#include "platform/native_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace d3d {

namespace {

// These three block formats come from an extension, not from core 3.3. DXT1 uses its RGBA form so
// that blocks with one-bit alpha keep their transparent texels.
constexpr GLenum compressed_dxt1 = 0x83F1; // S3TC DXT1 RGBA
constexpr GLenum compressed_dxt3 = 0x83F2;
constexpr GLenum compressed_dxt5 = 0x83F3;
// Core GL has this wrap mode only from 4.4 on; before that it comes from an extension.
constexpr GLenum mirror_clamp_to_edge = 0x8743;

// How one Direct3D format is stored in GL and uploaded. An internal of 0 means there is no
// equivalent, and the make_ methods for surfaces and textures then create nothing. format and type
// describe the bytes in memory, and swizzle fixes what a shader reads from channels the format
// lacks.
struct GlFormat {
    GLenum internal = 0;
    GLenum format = 0;
    GLenum type = 0;
    bool compressed = false;
    GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
};

GlFormat gl_format(D3DFORMAT f) {
    GlFormat g;
    auto set = [&](GLenum i, GLenum fo, GLenum t) {
        g.internal = i;
        g.format = fo;
        g.type = t;
    };
    auto swz = [&](GLint r, GLint gg, GLint b, GLint a) {
        g.swizzle[0] = r, g.swizzle[1] = gg, g.swizzle[2] = b, g.swizzle[3] = a;
    };
    switch (f) {
    // GL_BGRA with a packed _REV type reads each pixel as one word with alpha in the top bits,
    // which is the 0xAARRGGBB layout, so the bytes need no reordering before upload.
    case D3DFMT_A8R8G8B8: set(GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV); break;
    // The X formats are stored with an alpha channel that may hold anything, so the swizzle makes
    // shaders read alpha as 1.
    case D3DFMT_X8R8G8B8:
        set(GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV), swz(GL_RED, GL_GREEN, GL_BLUE, GL_ONE);
        break;
    case D3DFMT_A8B8G8R8: set(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE); break;
    case D3DFMT_X8B8G8R8: set(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE), swz(GL_RED, GL_GREEN, GL_BLUE, GL_ONE); break;
    case D3DFMT_R8G8B8: set(GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE); break;
    case D3DFMT_R5G6B5: set(GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5); break;
    case D3DFMT_A1R5G5B5: set(GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV); break;
    case D3DFMT_X1R5G5B5:
        set(GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV), swz(GL_RED, GL_GREEN, GL_BLUE, GL_ONE);
        break;
    case D3DFMT_A4R4G4B4: set(GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV); break;
    case D3DFMT_X4R4G4B4:
        set(GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV), swz(GL_RED, GL_GREEN, GL_BLUE, GL_ONE);
        break;
    case D3DFMT_A2R10G10B10: set(GL_RGB10_A2, GL_BGRA, GL_UNSIGNED_INT_2_10_10_10_REV); break;
    // Core GL has no alpha or luminance formats, so one- and two-channel textures hold them and
    // the swizzle spreads the channels: a value of 0.5 reads as (0, 0, 0, 0.5) from A8 and as
    // (0.5, 0.5, 0.5, 1) from L8.
    case D3DFMT_A8: set(GL_R8, GL_RED, GL_UNSIGNED_BYTE), swz(GL_ZERO, GL_ZERO, GL_ZERO, GL_RED); break;
    case D3DFMT_L8: set(GL_R8, GL_RED, GL_UNSIGNED_BYTE), swz(GL_RED, GL_RED, GL_RED, GL_ONE); break;
    case D3DFMT_A8L8: set(GL_RG8, GL_RG, GL_UNSIGNED_BYTE), swz(GL_RED, GL_RED, GL_RED, GL_GREEN); break;
    case D3DFMT_V8U8: set(GL_RG8_SNORM, GL_RG, GL_BYTE), swz(GL_RED, GL_GREEN, GL_ONE, GL_ONE); break;
    case D3DFMT_R32F: set(GL_R32F, GL_RED, GL_FLOAT), swz(GL_RED, GL_ONE, GL_ONE, GL_ONE); break;
    case D3DFMT_A16B16G16R16F: set(GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT); break;
    case D3DFMT_DXT1: set(compressed_dxt1, 0, 0), g.compressed = true; break;
    // DXT2 and DXT3 share a block layout and differ only in whether colour is premultiplied by
    // alpha, which does not matter for storage. The same goes for DXT4 and DXT5.
    case D3DFMT_DXT2:
    case D3DFMT_DXT3: set(compressed_dxt3, 0, 0), g.compressed = true; break;
    case D3DFMT_DXT4:
    case D3DFMT_DXT5: set(compressed_dxt5, 0, 0), g.compressed = true; break;
    case D3DFMT_D16:
    case D3DFMT_D16_LOCKABLE: set(GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT); break;
    case D3DFMT_D32:
    case D3DFMT_D32F_LOCKABLE: set(GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT); break;
    // These formats share one storage with 24 depth and 8 stencil bits. bind_targets attaches the
    // stencil part only if format_info gives the Direct3D format stencil bits.
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_D24X4S4:
    case D3DFMT_D15S1:
    case D3DFMT_D24FS8: set(GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8); break;
    default: break;
    }
    return g;
}

// Both APIs list the eight comparisons in the same order, Direct3D from 1 and GL from GL_NEVER, so
// D3DCMP_LESSEQUAL (4) becomes GL_NEVER + 3, which is GL_LEQUAL. A value out of range lets
// everything pass.
GLenum gl_compare(uint32_t f) { return (f >= D3DCMP_NEVER && f <= D3DCMP_ALWAYS) ? GL_NEVER + (f - 1) : GL_ALWAYS; }

// The two BOTH values define the source and the destination factor at once, and
// source_side_of_both says which one is wanted. BOTHSRCALPHA gives source alpha for true and one
// minus source alpha for false. Unknown values become GL_ONE.
GLenum gl_blend(uint32_t b, bool source_side_of_both) {
    switch (b) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BOTHSRCALPHA: return source_side_of_both ? GL_SRC_ALPHA : GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_BOTHINVSRCALPHA: return source_side_of_both ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
    case D3DBLEND_BLENDFACTOR: return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
    default: return GL_ONE;
    }
}

GLenum gl_blend_op(uint32_t op) {
    switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

// The names cross over between the APIs. Direct3D's INCR wraps from 255 to 0 and its INCRSAT stops
// at 255, while GL's plain GL_INCR is the one that stops. Mixing them up would show only at the
// ends of the range.
GLenum gl_stencil_op(uint32_t op) {
    switch (op) {
    case D3DSTENCILOP_ZERO: return GL_ZERO;
    case D3DSTENCILOP_REPLACE: return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT: return GL_INCR;
    case D3DSTENCILOP_DECRSAT: return GL_DECR;
    case D3DSTENCILOP_INVERT: return GL_INVERT;
    case D3DSTENCILOP_INCR: return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
    }
}

GLenum gl_address(uint32_t a) {
    switch (a) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE: return mirror_clamp_to_edge;
    default: return GL_REPEAT;
    }
}

GLenum gl_primitive(D3DPRIMITIVETYPE t) {
    switch (t) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
    }
}

// D3DCOLOR packs alpha, red, green and blue from the top byte down, while GL takes red first:
// 0x80FF0000 becomes 1, 0, 0 and about 0.5.
void colour_floats(D3DCOLOR c, float out[4]) {
    out[0] = float((c >> 16) & 0xFF) / 255.0f;
    out[1] = float((c >> 8) & 0xFF) / 255.0f;
    out[2] = float(c & 0xFF) / 255.0f;
    out[3] = float(c >> 24) / 255.0f;
}

// States are stored as 32-bit integers, and some carry the bits of a float. Copying the bits
// instead of converting the number turns 0x3F800000 into 1.0.
float as_float(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Vertex attribute source: where an attribute lies in a stream and how GL reads it.
struct AttributeSource {
    uint32_t location = 0;
    uint32_t stream = 0;
    uint32_t offset = 0;
    // A component count from 1 to 4, or GL_BGRA for a D3DCOLOR, whose bytes lie in memory as blue,
    // green, red, alpha. GL accepts GL_BGRA only together with normalised data.
    GLint size = 0;
    GLenum type = GL_FLOAT;
    GLboolean normalised = GL_FALSE;
};

// Walks the flexible vertex format in its fixed field order and adds up the offsets, so each field
// present must advance the running offset or all later ones shift. A 3-float position, a diffuse
// colour and one 2-float texture coordinate land at 0, 12 and 16 in a 24-byte vertex. Everything
// comes from stream 0.
void fvf_sources(uint32_t fvf, std::vector<AttributeSource>& out) {
    VertexLayout l = layout_from_fvf(fvf);
    uint32_t at = 0;
    uint32_t position = fvf & D3DFVF_POSITION_MASK;
    if (position == D3DFVF_XYZRHW || position == D3DFVF_XYZW) {
        out.push_back({attr_position, 0, at, 4, GL_FLOAT, GL_FALSE});
        at += 16;
    } else if (l.present & (1u << attr_position)) {
        out.push_back({attr_position, 0, at, 3, GL_FLOAT, GL_FALSE});
        at += 12;
        // Weights follow the position directly and the four index bytes follow the weights: with
        // two weights and indices the normal starts at 12 + 8 + 4 = 24.
        if (l.blend_weights) out.push_back({attr_blend_weight, 0, at, GLint(l.blend_weights), GL_FLOAT, GL_FALSE});
        at += l.blend_weights * 4;
        if (l.blend_indices) {
            out.push_back({attr_blend_indices, 0, at, 4, GL_UNSIGNED_BYTE, GL_FALSE});
            at += 4;
        }
    }
    if (fvf & D3DFVF_NORMAL) out.push_back({attr_normal, 0, at, 3, GL_FLOAT, GL_FALSE}), at += 12;
    if (fvf & D3DFVF_PSIZE) out.push_back({attr_point_size, 0, at, 1, GL_FLOAT, GL_FALSE}), at += 4;
    if (fvf & D3DFVF_DIFFUSE) out.push_back({attr_diffuse, 0, at, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE}), at += 4;
    if (fvf & D3DFVF_SPECULAR) out.push_back({attr_specular, 0, at, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE}), at += 4;
    for (uint32_t i = 0; i < l.texcoord_count; ++i) {
        out.push_back({attr_texcoord0 + i, 0, at, GLint(l.texcoord_size[i]), GL_FLOAT, GL_FALSE});
        at += l.texcoord_size[i] * 4;
    }
}

// Translates one vertex element, first its usage to an attribute location, then its data type to
// GL's terms. False means no attribute can take the element; bind_vertices then leaves it out, and
// s may be only partly filled.
bool decl_source(const D3DVERTEXELEMENT9& e, AttributeSource& s) {
    s.stream = e.Stream;
    s.offset = e.Offset;
    switch (e.Usage) {
    case D3DDECLUSAGE_POSITION:
    case D3DDECLUSAGE_POSITIONT:
        // A second position has no location of its own, and accepting it would replace the pointer
        // of the first.
        if (e.UsageIndex) return false;
        s.location = attr_position;
        break;
    case D3DDECLUSAGE_BLENDWEIGHT: s.location = attr_blend_weight; break;
    case D3DDECLUSAGE_BLENDINDICES: s.location = attr_blend_indices; break;
    case D3DDECLUSAGE_NORMAL:
        if (e.UsageIndex) return false;
        s.location = attr_normal;
        break;
    case D3DDECLUSAGE_PSIZE: s.location = attr_point_size; break;
    case D3DDECLUSAGE_COLOR:
        if (e.UsageIndex > 1) return false;
        // Colour 0 is diffuse and colour 1 specular, which requires the two locations to be
        // neighbours.
        s.location = attr_diffuse + e.UsageIndex;
        break;
    case D3DDECLUSAGE_TEXCOORD:
        if (e.UsageIndex > 7) return false;
        s.location = attr_texcoord0 + e.UsageIndex;
        break;
    case D3DDECLUSAGE_TANGENT: s.location = attr_tangent; break;
    default: return false;
    }
    switch (e.Type) {
    case D3DDECLTYPE_FLOAT1: s.size = 1, s.type = GL_FLOAT; break;
    case D3DDECLTYPE_FLOAT2: s.size = 2, s.type = GL_FLOAT; break;
    case D3DDECLTYPE_FLOAT3: s.size = 3, s.type = GL_FLOAT; break;
    case D3DDECLTYPE_FLOAT4: s.size = 4, s.type = GL_FLOAT; break;
    case D3DDECLTYPE_D3DCOLOR: s.size = GL_BGRA, s.type = GL_UNSIGNED_BYTE, s.normalised = GL_TRUE; break;
    // Integers that are not normalised reach the shader as plain numbers, a byte of 200 as 200.0.
    // Normalised ones are scaled, so an unsigned byte of 255 becomes 1.0.
    case D3DDECLTYPE_UBYTE4: s.size = 4, s.type = GL_UNSIGNED_BYTE; break;
    case D3DDECLTYPE_UBYTE4N: s.size = 4, s.type = GL_UNSIGNED_BYTE, s.normalised = GL_TRUE; break;
    case D3DDECLTYPE_SHORT2: s.size = 2, s.type = GL_SHORT; break;
    case D3DDECLTYPE_SHORT4: s.size = 4, s.type = GL_SHORT; break;
    case D3DDECLTYPE_SHORT2N: s.size = 2, s.type = GL_SHORT, s.normalised = GL_TRUE; break;
    case D3DDECLTYPE_SHORT4N: s.size = 4, s.type = GL_SHORT, s.normalised = GL_TRUE; break;
    case D3DDECLTYPE_USHORT2N: s.size = 2, s.type = GL_UNSIGNED_SHORT, s.normalised = GL_TRUE; break;
    case D3DDECLTYPE_USHORT4N: s.size = 4, s.type = GL_UNSIGNED_SHORT, s.normalised = GL_TRUE; break;
    case D3DDECLTYPE_UDEC3: s.size = 4, s.type = GL_UNSIGNED_INT_2_10_10_10_REV; break;
    case D3DDECLTYPE_DEC3N: s.size = 4, s.type = GL_INT_2_10_10_10_REV, s.normalised = GL_TRUE; break;
    case D3DDECLTYPE_FLOAT16_2: s.size = 2, s.type = GL_HALF_FLOAT; break;
    case D3DDECLTYPE_FLOAT16_4: s.size = 4, s.type = GL_HALF_FLOAT; break;
    default: return false;
    }
    return true;
}

// The final pass: the back buffer scaled into the window, through the gamma ramp; also the cursor.
const char* present_vertex = R"(#version 330 core
uniform vec4 rect; // x0, y0, x1, y1 in normalised device coordinates
out vec2 uv;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    gl_Position = vec4(mix(rect.xy, rect.zw, corner), 0.0, 1.0);
    uv = vec2(corner.x, 1.0 - corner.y);
}
)";

// Rounds each channel to its 8-bit level and looks that up in the 256×1 ramp: 0.5 gives entry 128.
// texelFetch reads one exact entry, so no filter mixes neighbours. Alpha passes through unchanged.
const char* present_fragment = R"(#version 330 core
uniform sampler2D frame;
uniform sampler2D ramp;
uniform bool use_ramp;
out vec4 tw_colour;
in vec2 uv;
void main() {
    vec4 c = texture(frame, uv);
    if (use_ramp) {
        ivec3 i = ivec3(clamp(c.rgb, 0.0, 1.0) * 255.0 + 0.5);
        c.rgb = vec3(texelFetch(ramp, ivec2(i.r, 0), 0).r, texelFetch(ramp, ivec2(i.g, 0), 0).g,
                     texelFetch(ramp, ivec2(i.b, 0), 0).b);
    }
    tw_colour = c;
}
)";

// Carries out the device's work in GL. start has to succeed first. The make_ methods then create
// GL objects and keep their names in the resource's backend_id or backend_aux, the _written
// methods copy changed bytes into them, and clear and draw read the device's state afresh on each
// call. present shows the finished frame. The device is only borrowed.
class GlBackend final : public DeviceBackend {
public:
    // start can fail after the context exists, so cleanup cannot depend on its success. stop does
    // nothing when there is no context.
    ~GlBackend() override { stop(); }

    bool start(Device& d) override {
        device = &d;
        // The presentation window comes first; the focus window is used when none was given.
        window = d.present_parameters.hDeviceWindow ? d.present_parameters.hDeviceWindow : d.focus_window;
        SDL_Window* w = static_cast<SDL_Window*>(window);
        if (!w || !platform::window_exists(window) || !(SDL_GetWindowFlags(w) & SDL_WINDOW_OPENGL)) {
            // No window to draw in (tests, headless runs): a hidden one of our own carries the context.
            own_window = platform::window_create("", 64, 64, nullptr, nullptr);
            if (!own_window || !(SDL_GetWindowFlags(static_cast<SDL_Window*>(own_window)) & SDL_WINDOW_OPENGL)) {
                std::fprintf(stderr, "OpenGL device: no window with OpenGL (%s)\n", SDL_GetError());
                return false;
            }
            w = static_cast<SDL_Window*>(own_window);
        }
        sdl_window = w;
        // SDL applies these attributes when it creates the context, so they have to be set before
        // that call.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        {
            platform::DriverAllocations driver;
            context = SDL_GL_CreateContext(w);
        }
        if (!context) {
            std::fprintf(stderr, "OpenGL device: no 3.3 core context (%s)\n", SDL_GetError());
            return false;
        }
        SDL_GL_MakeCurrent(w, context);
        // Immediate presentation turns off the wait for the vertical refresh; every other interval
        // waits for one refresh per swap.
        SDL_GL_SetSwapInterval(d.present_parameters.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
        // Core profile draws need a bound vertex array object. This one stays bound as long as the
        // context lives, so arrays enabled by one draw stay enabled until bind_vertices turns them
        // off.
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glGenFramebuffers(1, &fbo);
        // The second framebuffer is the read side of copies, so reading a surface back leaves the
        // attachments that bind_targets remembers for fbo untouched.
        glGenFramebuffers(1, &copy_fbo);
        glGenBuffers(1, &scratch_vertices);
        glGenBuffers(1, &scratch_indices);
        glGenSamplers(GLsizei(max_texture_stages), samplers);
        present_program = gl::link_program(present_vertex, present_fragment, "present");
        if (!present_program) return false;
        glGenTextures(1, &ramp_texture);
        glGenTextures(1, &cursor_texture);
        // GL assumes by default that rows are padded to 4 bytes. With an alignment of 1, a row of
        // five R8G8B8 pixels is taken as 15 bytes and not 16.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // Lets the vertex program choose the size of points through gl_PointSize; without it GL
        // uses one fixed size.
        glEnable(GL_PROGRAM_POINT_SIZE);
        s3tc = false;
        GLint extensions = 0;
        // A core context lists its extensions one by one; the older query for a single long string
        // is not available in it.
        glGetIntegerv(GL_NUM_EXTENSIONS, &extensions);
        for (GLint i = 0; i < extensions; ++i) {
            const char* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
            if (name && std::strcmp(name, "GL_EXT_texture_compression_s3tc") == 0) s3tc = true;
        }
        // Blocks go to the driver as they are only if it has the extension and s3tc_upload_allowed
        // agrees. Otherwise decoded expands them on the CPU.
        s3tc = s3tc && s3tc_upload_allowed();
        // Needs ramp_texture and a current context, so it comes after both. It fills the ramp
        // before the first present.
        gamma_changed();
        return true;
    }

    void stop() override {
        if (!context) return;
        // The deletions below act on whichever context is current, so ours has to be current
        // first, and all of them must happen before the context itself goes.
        current();
        ffp_pipeline().release();
        shader_pipeline().release();
        glDeleteProgram(present_program);
        glDeleteTextures(1, &ramp_texture);
        glDeleteTextures(1, &cursor_texture);
        glDeleteSamplers(GLsizei(max_texture_stages), samplers);
        glDeleteBuffers(1, &scratch_vertices);
        glDeleteBuffers(1, &scratch_indices);
        glDeleteFramebuffers(1, &fbo);
        glDeleteFramebuffers(1, &copy_fbo);
        glDeleteVertexArrays(1, &vao);
        SDL_GL_MakeCurrent(sdl_window, nullptr);
        SDL_GL_DeleteContext(context);
        // With context null, a second stop or a late destroy returns at once.
        context = nullptr;
        if (own_window) platform::window_destroy(own_window);
        own_window = nullptr;
    }

    // ---- Resources ----

    void make_surface(Surface& s) override {
        current();
        GlFormat f = gl_format(s.desc.Format);
        if (!f.internal) return;
        // Depth surfaces become renderbuffers named in backend_aux, and other surfaces become
        // textures named in backend_id so that present can sample the back buffer. destroy,
        // read_surface and bind_targets rely on this split.
        if (s.desc.Usage & D3DUSAGE_DEPTHSTENCIL) {
            GLuint rb = 0;
            glGenRenderbuffers(1, &rb);
            glBindRenderbuffer(GL_RENDERBUFFER, rb);
            glRenderbufferStorage(GL_RENDERBUFFER, f.internal, GLsizei(s.desc.Width), GLsizei(s.desc.Height));
            s.backend_aux = rb;
            return;
        }
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        // The texture has one level only. GL's default minification filter expects a full mip
        // chain and would treat the texture as incomplete without this limit.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, f.swizzle);
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(f.internal), GLsizei(s.desc.Width), GLsizei(s.desc.Height), 0, f.format,
                     f.type, s.bytes.data());
        s.backend_id = t;
    }

    // The GL format of an upload: block formats become A8R8G8B8 texels when the driver takes no S3TC.
    GlFormat upload_format(D3DFORMAT format) const {
        GlFormat f = gl_format(format);
        if (f.compressed && !s3tc) return gl_format(D3DFMT_A8R8G8B8);
        return f;
    }
    // True when upload_format has replaced a block format by A8R8G8B8. The bytes are still blocks
    // then and must pass through decoded before the upload, so the two checks have to agree.
    bool decodes(D3DFORMAT format) const { return gl_format(format).compressed && !s3tc; }

    // One level image of a block format in texels, for a driver without S3TC.
    static std::vector<uint32_t> decoded(const Surface& s) {
        // Decoding takes extra memory while the upload lasts: a 256×256 DXT1 level of 32 KB grows
        // to 256 KB.
        std::vector<uint32_t> texels(size_t(s.desc.Width) * s.desc.Height);
        decode_dxt(s.desc.Format, s.bytes.data(), s.desc.Width, s.desc.Height, texels.data());
        return texels;
    }

    void make_texture(TextureCommon& t, Tracked& self) override {
        current();
        GlFormat f = upload_format(t.format);
        if (!f.internal) return;
        GLenum target = t.cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(target, name);
        // A Direct3D texture may stop before the 1×1 level, and GL would call such a chain
        // incomplete unless told where it ends: three levels give a maximum level of 2.
        glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, GLint(t.level_count - 1));
        glTexParameteriv(target, GL_TEXTURE_SWIZZLE_RGBA, f.swizzle);
        self.backend_id = name;
        for (uint32_t face = 0; face < t.faces; ++face) {
            for (uint32_t l = 0; l < t.level_count; ++l) {
                Surface* s = t.level_surface(face, l);
                // Cube faces are image targets with consecutive numbers, in the same order as in
                // Direct3D: +X, -X, +Y, -Y, +Z, -Z.
                GLenum image = t.cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D;
                // Tested first because f describes A8R8G8B8 in this case, and the last branch
                // would upload the raw blocks as if they were texels.
                if (decodes(t.format))
                    glTexImage2D(image, GLint(l), GLint(f.internal), GLsizei(s->desc.Width), GLsizei(s->desc.Height), 0,
                                 f.format, f.type, decoded(*s).data());
                else if (f.compressed)
                    glCompressedTexImage2D(image, GLint(l), f.internal, GLsizei(s->desc.Width), GLsizei(s->desc.Height),
                                           0, GLsizei(s->bytes.size()), s->bytes.data());
                else
                    glTexImage2D(image, GLint(l), GLint(f.internal), GLsizei(s->desc.Width), GLsizei(s->desc.Height), 0,
                                 f.format, f.type, s->bytes.data());
            }
        }
    }

    void make_buffer(BufferCommon& b, Tracked& self) override {
        current();
        GLuint name = 0;
        glGenBuffers(1, &name);
        // This binding point has no part in drawing. Binding to GL_ELEMENT_ARRAY_BUFFER instead
        // would change the index buffer recorded in the vertex array object.
        glBindBuffer(GL_COPY_WRITE_BUFFER, name);
        glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(b.bytes.size()), b.bytes.data(),
                     (b.usage & D3DUSAGE_DYNAMIC) ? GL_STREAM_DRAW : GL_STATIC_DRAW);
        self.backend_id = name;
    }

    void destroy(Tracked& t) override {
        if (!context) return;
        current();
        shader_pipeline().forget(t);
        // Buffers and textures have separate name spaces in GL, yet both keep their name in
        // backend_id, so the type decides which delete is right. The wrong one could remove an
        // unrelated object with the same number.
        if (dynamic_cast<BufferCommon*>(&t)) {
            if (t.backend_id) glDeleteBuffers(1, &t.backend_id);
        } else {
            if (t.backend_id) glDeleteTextures(1, &t.backend_id);
            if (t.backend_aux) glDeleteRenderbuffers(1, &t.backend_aux);
        }
        // GL may give a freed name to the next object. Resetting the keys makes bind_targets
        // attach again instead of taking the new object for the old one.
        if (t.backend_id == attached_colour || t.backend_aux == attached_depth) attached_colour = attached_depth = ~0u;
        t.backend_id = t.backend_aux = 0;
    }

    // Copies a surface's GL image into its bytes. Row 0 of the GL image is the top row, so
    // glReadPixels already delivers the rows in Direct3D's order. Block formats and formats
    // without a GL equivalent are left untouched.
    void read_surface(Surface& s) override {
        current();
        GlFormat f = gl_format(s.desc.Format);
        if (!f.internal || f.compressed) return;
        bool depth = (s.desc.Usage & D3DUSAGE_DEPTHSTENCIL) != 0;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, copy_fbo);
        if (depth) {
            glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, s.backend_aux);
        } else {
            attach_image(GL_READ_FRAMEBUFFER, s);
        }
        // GL wants the row length in pixels, not bytes: a pitch of 1024 at 4 bytes per pixel is
        // 256. It goes back to 0 afterwards because read_window expects tightly packed rows.
        glPixelStorei(GL_PACK_ROW_LENGTH, GLint(s.row_pitch / format_info(s.desc.Format).bytes_per_pixel));
        {
            platform::DriverAllocations driver;
            glReadPixels(0, 0, GLsizei(s.desc.Width), GLsizei(s.desc.Height), f.format, f.type, s.bytes.data());
        }
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        // Empties copy_fbo again, so that a colour or depth image from this read is not still
        // attached beside the next one.
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    }

    void surface_written(Surface& s, const RECT& r) override {
        current();
        GlFormat f = upload_format(s.desc.Format);
        // A level of a texture has no GL name of its own, so it is written through the texture
        // that contains it.
        GLuint name = s.container ? texture_name(s) : s.backend_id;
        if (!f.internal || !name || (s.desc.Usage & D3DUSAGE_DEPTHSTENCIL)) return;
        GLenum target = s.container && s.container->cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
        GLenum image = target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + s.face : GL_TEXTURE_2D;
        glBindTexture(target, name);
        if (decodes(s.desc.Format)) {
            // The whole level is decoded and sent, however small the rectangle is.
            glTexSubImage2D(image, GLint(s.level), 0, 0, GLsizei(s.desc.Width), GLsizei(s.desc.Height), f.format,
                            f.type, decoded(s).data());
            return;
        }
        if (f.compressed) {
            // Whole blocks: upload the rows of blocks that the rectangle touches.
            uint32_t top = uint32_t(r.top) & ~3u, bottom = std::min(s.desc.Height, (uint32_t(r.bottom) + 3) & ~3u);
            // For a rectangle from row 5 to 9 in a level 10 rows high, top is 4 and bottom is
            // min(10, 12) = 10, so (6 + 3) / 4 = 2 rows of blocks are sent. GL takes a height that
            // is not a multiple of 4 only where it reaches the edge of the level.
            uint32_t rows = (bottom - top + 3) / 4;
            glCompressedTexSubImage2D(image, GLint(s.level), 0, GLint(top), GLsizei(s.desc.Width),
                                      GLsizei(bottom - top), f.internal, GLsizei(rows * s.row_pitch), s.pixel(0, top));
            return;
        }
        // The rectangle may cover part of each row, so GL has to know the full row length to step
        // to the next one. Left set, this value would skew later uploads that expect tightly
        // packed rows.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(s.row_pitch / format_info(s.desc.Format).bytes_per_pixel));
        glTexSubImage2D(image, GLint(s.level), r.left, r.top, r.right - r.left, r.bottom - r.top, f.format, f.type,
                        s.pixel(uint32_t(r.left), uint32_t(r.top)));
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        s.gpu_newer = false;
    }

    void buffer_written(BufferCommon& b, Tracked& self, uint32_t offset, uint32_t size, bool discard) override {
        current();
        glBindBuffer(GL_COPY_WRITE_BUFFER, self.backend_id);
        // Gives the buffer new, undefined storage, so the driver need not wait for earlier draws
        // that still read the old contents. After a discard, only the range written below holds
        // known data.
        if (discard) glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(b.bytes.size()), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_COPY_WRITE_BUFFER, GLintptr(offset), GLsizeiptr(size), b.bytes.data() + offset);
    }

    void mipmaps_generated(TextureCommon& t, Tracked& self) override {
        current();
        if (!self.backend_id || gl_format(t.format).compressed) return;
        GLenum target = t.cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
        glBindTexture(target, self.backend_id);
        // Works from level 0 as GL holds it, so that level has to be uploaded before. Only the GL
        // images of the smaller levels change, not the bytes kept for them.
        glGenerateMipmap(target);
    }

    void make_volume(VolumeTexture& v) override {
        current();
        GlFormat f = gl_format(v.format);
        if (!f.internal || f.compressed) return;
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_3D, name);
        glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAX_LEVEL, GLint(v.levels.size() - 1));
        glTexParameteriv(GL_TEXTURE_3D, GL_TEXTURE_SWIZZLE_RGBA, f.swizzle);
        for (uint32_t l = 0; l < v.levels.size(); ++l) {
            const D3DVOLUME_DESC& d = v.levels[l].desc;
            glTexImage3D(GL_TEXTURE_3D, GLint(l), GLint(f.internal), GLsizei(d.Width), GLsizei(d.Height),
                         GLsizei(d.Depth), 0, f.format, f.type, v.levels[l].bytes.data());
        }
        v.backend_id = name;
    }

    void volume_written(VolumeTexture& v, uint32_t level) override {
        current();
        GlFormat f = gl_format(v.format);
        if (!v.backend_id || !f.internal) return;
        const D3DVOLUME_DESC& d = v.levels[level].desc;
        glBindTexture(GL_TEXTURE_3D, v.backend_id);
        // Sends the whole level, and relies on its rows and slices being tightly packed.
        glTexSubImage3D(GL_TEXTURE_3D, GLint(level), 0, 0, 0, GLsizei(d.Width), GLsizei(d.Height), GLsizei(d.Depth),
                        f.format, f.type, v.levels[level].bytes.data());
    }

    // ---- Operations ----

    void clear(uint32_t count, const D3DRECT* rects, uint32_t flags, D3DCOLOR colour, float z,
               uint32_t stencil) override {
        current();
        if (!bind_targets()) return;
        const D3DVIEWPORT9& v = device->state.viewport;
        float c[4];
        colour_floats(colour, c);
        glClearColor(c[0], c[1], c[2], c[3]);
        glClearDepth(z);
        glClearStencil(GLint(stencil));
        // glClear obeys the write masks, so masks left by a draw with colour or depth writes
        // turned off would block the clear. apply_fixed_state sets the colour and depth masks
        // again for the next draw.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glStencilMask(0xFFFFFFFFu);
        GLbitfield mask = 0;
        if (flags & D3DCLEAR_TARGET) mask |= GL_COLOR_BUFFER_BIT;
        if (flags & D3DCLEAR_ZBUFFER) mask |= GL_DEPTH_BUFFER_BIT;
        if (flags & D3DCLEAR_STENCIL) mask |= GL_STENCIL_BUFFER_BIT;
        // glClear ignores the viewport, while a Direct3D clear stays inside it, so the viewport is
        // applied as a scissor box.
        glEnable(GL_SCISSOR_TEST);
        RECT area{int32_t(v.X), int32_t(v.Y), int32_t(v.X + v.Width), int32_t(v.Y + v.Height)};
        if (device->state.render_states[D3DRS_SCISSORTESTENABLE]) intersect(area, device->state.scissor);
        // No rectangles means the whole area: with count 0 the loop still runs once and never
        // reads rects. In a viewport 640 wide at x 0, a rectangle from 600 to 700 is cut to 600 to
        // 640.
        for (uint32_t i = 0; i < std::max(count, 1u); ++i) {
            RECT r = area;
            if (count) intersect(r, RECT{rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2});
            // Areas that do not meet come out of intersect inverted, and glScissor rejects
            // negative sizes.
            if (r.left >= r.right || r.top >= r.bottom) continue;
            glScissor(r.left, r.top, r.right - r.left, r.bottom - r.top);
            platform::DriverAllocations driver;
            glClear(mask);
        }
        // From here on the GL image is newer than the bytes kept in the surface.
        if ((flags & D3DCLEAR_TARGET) && device->render_targets[0]) device->render_targets[0]->gpu_newer = true;
        if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && device->depth_stencil)
            device->depth_stencil->gpu_newer = true;
    }

    // Sets render, texture and vertex state again from the device for each draw. An incomplete
    // framebuffer, a vertex format that yields no attributes or a program that does not bind drops
    // the draw without reporting an error.
    void draw(const DrawCall& call) override {
        current();
        const DeviceState& st = device->state;
        if (!bind_targets()) return;
        apply_fixed_state();
        bind_textures();
        VertexLayout layout =
            st.declaration ? layout_from_declaration(static_cast<VertexDeclaration*>(st.declaration)->elements.data())
                           : layout_from_fvf(st.fvf);
        // The declaration and the vertex format do not tell the primitive type, so point lists are
        // marked here, before the layout reaches the shader pipelines.
        layout.points = call.type == D3DPT_POINTLIST;
        if (!bind_vertices(call, layout)) return;
        // One bound shader is enough to leave the fixed-function path; shader_pipeline then
        // handles the draw, even if the other stage has no shader.
        bool programmable = st.vertex_shader || st.pixel_shader; // vertex or pixel shader bound
        uint32_t planes = st.render_states[D3DRS_CLIPPLANEENABLE];
        // Each bit of the state switches one plane. GL expects the bound vertex program to write
        // the clip distance of each plane that is on.
        for (uint32_t i = 0; i < 6; ++i) {
            if (planes & (1u << i)) glEnable(GL_CLIP_DISTANCE0 + i);
            else glDisable(GL_CLIP_DISTANCE0 + i);
        }
        if (programmable ? !shader_pipeline().bind(*device, layout) : !ffp_pipeline().bind(st, layout)) return;
        GLenum mode = gl_primitive(call.type);
        platform::DriverAllocations driver; // the driver compiles its draw code on first use
        if (!call.indexed) {
            // bind_vertices has copied user vertices to the start of scratch_vertices, so those
            // draws begin at 0.
            glDrawArrays(mode, GLint(call.user_vertices ? 0 : call.start_vertex), GLsizei(call.vertex_count_drawn));
            return;
        }
        if (call.user_indices) {
            // Core GL cannot read indices from client memory, so they go through a buffer. The
            // null pointer in the draw call is then a byte offset of 0 into it.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, scratch_indices);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(call.user_index_bytes), call.user_indices, GL_STREAM_DRAW);
            GLenum type = call.user_index_format == D3DFMT_INDEX32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
            glDrawElements(mode, GLsizei(call.vertex_count_drawn), type, nullptr);
            return;
        }
        IndexBuffer* ib = device->indices;
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ib->backend_id);
        bool wide = ib->format == D3DFMT_INDEX32;
        // The start index turns into a byte offset: 6 becomes 12 with 16-bit and 24 with 32-bit
        // indices. GL adds base_vertex to each index it reads, so a base of 100 turns index 3 into
        // vertex 103.
        glDrawElementsBaseVertex(mode, GLsizei(call.vertex_count_drawn), wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                                 reinterpret_cast<void*>(uintptr_t(call.start_index) * (wide ? 4 : 2)),
                                 call.base_vertex);
    }

    void present() override {
        current();
        Surface* back = device->back_buffer;
        Surface* front = device->front_buffer;
        if (!back || !back->backend_id) return;
        // Keep what is shown for GetFrontBufferData.
        if (front && front->backend_id) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, copy_fbo);
            glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, back->backend_id, 0);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
            // fbo serves as the copy's target here, so the remembered attachments no longer hold
            // and the next bind_targets must attach again.
            attached_colour = attached_depth = ~0u;
            glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, front->backend_id, 0);
            glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
            // A blit obeys the scissor test, so a box left over from a draw would cut the copy.
            glDisable(GL_SCISSOR_TEST);
            GLint w = GLint(back->desc.Width), h = GLint(back->desc.Height);
            {
                platform::DriverAllocations driver;
                glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            }
            glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
            front->gpu_newer = true;
        }
        // The frame into the window, letterboxed, through the ramp.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(sdl_window, &dw, &dh);
        // The drawable can be empty, and the scaling below would divide by its size. The copy to
        // the front buffer has been made by then.
        if (dw <= 0 || dh <= 0) return;
        platform::FrameRect r = platform::fit_frame(dw, dh, int(back->desc.Width), int(back->desc.Height));
        glViewport(0, 0, dw, dh);
        glDisable(GL_SCISSOR_TEST);
        // Clears away what the last draw left behind: its depth test, culling, blending or
        // wireframe mode would otherwise act on the frame as well. draw and its helpers set these
        // states again.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // The present program writes no clip distances, and GL leaves clipping undefined for a
        // plane that is on but not written.
        for (uint32_t i = 0; i < 6; ++i) glDisable(GL_CLIP_DISTANCE0 + i);
        // Black covers the entire window first, so the bars beside a letterboxed frame show no old
        // pixels.
        glClearColor(0, 0, 0, 1);
        {
            platform::DriverAllocations driver;
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glUseProgram(present_program);
        glUniform1i(glGetUniformLocation(present_program, "frame"), 0);
        glUniform1i(glGetUniformLocation(present_program, "ramp"), 1);
        glUniform1i(glGetUniformLocation(present_program, "use_ramp"), identity_ramp ? 0 : 1);
        // y + h is the lower edge of the rectangle and becomes the smaller GL y. In a window 800
        // wide, x 100 and w 600 give -0.75 to 0.75. present_program must be in use, since
        // glUniform4f writes to the current program.
        auto ndc_rect = [&](int x, int y, int w, int h) {
            // Window pixels (y down) to GL device coordinates (y up).
            glUniform4f(glGetUniformLocation(present_program, "rect"), 2.0f * float(x) / float(dw) - 1.0f,
                        1.0f - 2.0f * float(y + h) / float(dh), 2.0f * float(x + w) / float(dw) - 1.0f,
                        1.0f - 2.0f * float(y) / float(dh));
        };
        ndc_rect(r.x, r.y, r.width, r.height);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, ramp_texture);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, back->backend_id);
        // A bound sampler object overrides a texture's own filter and wrap settings, so those left
        // by bind_textures have to go before the settings below can count. The next draw binds
        // them again for the stages it uses.
        glBindSampler(0, 0);
        glBindSampler(1, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        {
            platform::DriverAllocations driver;
            // No vertex data is needed: the vertex shader makes the corners (0,0), (1,0), (0,1)
            // and (1,1) from vertex numbers 0 to 3. It turns the v coordinate over because row 0
            // of the frame is its top.
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        if (device->cursor_shown && device->cursor_width) {
            // The cursor image at its position in the frame, scaled like the frame.
            float sx = float(r.width) / float(back->desc.Width), sy = float(r.height) / float(back->desc.Height);
            // Subtracting the hot spot puts that pixel of the image on the cursor position, and
            // the signed cast keeps results left of the frame negative. At scale 2, with cursor
            // 10, hot spot 4 and frame offset 50, x is 50 + 12 = 62.
            int x = r.x + int(float(device->cursor_x - int32_t(device->cursor_hot_x)) * sx);
            int y = r.y + int(float(device->cursor_y - int32_t(device->cursor_hot_y)) * sy);
            ndc_rect(x, y, int(float(device->cursor_width) * sx), int(float(device->cursor_height) * sy));
            // The cursor is drawn without the gamma ramp, whatever the frame used.
            glUniform1i(glGetUniformLocation(present_program, "use_ramp"), 0);
            glBindTexture(GL_TEXTURE_2D, cursor_texture);
            glEnable(GL_BLEND);
            // Colour is mixed by the cursor's alpha, while the window keeps the alpha it already
            // has.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
            platform::DriverAllocations driver;
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            glDisable(GL_BLEND);
        }
        // Must come before the swap, after which GL leaves the contents of the window's back
        // buffer undefined.
        if (device->keep_window_image) read_window(dw, dh);
        SDL_GL_SwapWindow(sdl_window);
    }

    void gamma_changed() override {
        current();
        uint16_t texels[256 * 3];
        identity_ramp = true;
        for (uint32_t i = 0; i < 256; ++i) {
            texels[i * 3] = device->gamma.red[i];
            texels[i * 3 + 1] = device->gamma.green[i];
            texels[i * 3 + 2] = device->gamma.blue[i];
            // The neutral ramp repeats the index in both bytes: 0 gives 0, 128 gives 32896 and 255
            // gives 65535. If all three channels match it at all 256 entries, present skips the
            // lookup.
            uint16_t same = uint16_t(i * 257);
            identity_ramp &=
                device->gamma.red[i] == same && device->gamma.green[i] == same && device->gamma.blue[i] == same;
        }
        glBindTexture(GL_TEXTURE_2D, ramp_texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB16, 256, 1, 0, GL_RGB, GL_UNSIGNED_SHORT, texels);
    }

    void cursor_changed() override {
        // The copy of the last upload saves sending the same image again. An empty image leaves
        // the texture as it was.
        if (device->cursor_pixels.empty() || cursor_uploaded == device->cursor_pixels) return;
        current();
        cursor_uploaded = device->cursor_pixels;
        glBindTexture(GL_TEXTURE_2D, cursor_texture);
        // present sets filters on the back buffer's texture only, so this one keeps GL's default
        // filter, which wants mipmaps. Ending the chain at level 0 makes the texture complete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(device->cursor_width), GLsizei(device->cursor_height), 0,
                     GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, cursor_uploaded.data());
    }

private:
    // The window's drawable as it is about to be shown, rows from the top.
    void read_window(int width, int height) {
        // In the window's own framebuffer row 0 is the bottom, unlike in the layer's images, so
        // the rows are copied in reverse: with height 3, output row 0 comes from row 2.
        std::vector<uint32_t> bottom_up(size_t(width) * size_t(height));
        {
            platform::DriverAllocations driver;
            glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, bottom_up.data());
        }
        device->window_width = uint32_t(width);
        device->window_height = uint32_t(height);
        device->window_pixels.resize(bottom_up.size());
        for (int y = 0; y < height; ++y)
            std::copy_n(bottom_up.begin() + ptrdiff_t(height - 1 - y) * width, width,
                        device->window_pixels.begin() + ptrdiff_t(y) * width);
    }

    // GL calls act on whichever context the thread has current, and other code may have changed
    // it. Asking SDL first avoids a needless switch.
    void current() {
        if (context && SDL_GL_GetCurrentContext() != context) SDL_GL_MakeCurrent(sdl_window, context);
    }

    // Cuts a down to the part it shares with b. If they do not meet, a ends up with left ≥ right
    // or top ≥ bottom, which the caller has to test for.
    static void intersect(RECT& a, const RECT& b) {
        a.left = std::max(a.left, b.left);
        a.top = std::max(a.top, b.top);
        a.right = std::min(a.right, b.right);
        a.bottom = std::min(a.bottom, b.bottom);
    }

    // A surface inside a container is just one image of a larger texture, so the name comes from
    // the container; attach_image adds the level and the face.
    static GLuint texture_name(const Surface& s) {
        if (!s.container) return s.backend_id;
        return dynamic_cast<Tracked*>(s.container->base())->backend_id;
    }

    void attach_image(GLenum target, const Surface& s) {
        GLenum image = s.container && s.container->cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + s.face : GL_TEXTURE_2D;
        glFramebufferTexture2D(target, GL_COLOR_ATTACHMENT0, image, texture_name(s), GLint(s.level));
    }

    // Attaches colour target 0 and the depth buffer to fbo, sets the viewport, and returns false
    // if GL cannot draw to the combination. Attachments change only when their key does, which
    // spares the driver work on draws to the same targets.
    bool bind_targets() {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        Surface* colour = device->render_targets[0];
        Surface* depth = device->depth_stencil;
        GLuint colour_name = colour ? texture_name(*colour) : 0;
        // Level and face go into the key because images of one texture share a name: name 5, level
        // 1, face 2 gives 0x21000005. Without them, a switch to another face would not be noticed.
        uint32_t colour_key = colour_name ^ (colour ? (colour->level << 24 | colour->face << 28) : 0);
        GLuint depth_name = depth ? depth->backend_aux : 0;
        if (colour_key != attached_colour) {
            if (colour) attach_image(GL_FRAMEBUFFER, *colour);
            else glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
            attached_colour = colour_key;
        }
        if (depth_name != attached_depth) {
            bool has_stencil = depth && format_info(depth->desc.Format).stencil_bits > 0;
            // Depth and stencil are both detached first. Otherwise a change from D24S8 to D16
            // would replace only the depth part and leave the old stencil attached.
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, has_stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                      GL_RENDERBUFFER, depth_name);
            attached_depth = depth_name;
        }
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
        const D3DVIEWPORT9& v = device->state.viewport;
        // y needs no flip, because row 0 of the target is the top row and Direct3D also counts
        // from there.
        glViewport(GLint(v.X), GLint(v.Y), GLsizei(v.Width), GLsizei(v.Height));
        glDepthRange(v.MinZ, v.MaxZ);
        return true;
    }

    void apply_fixed_state() {
        const uint32_t* rs = device->state.render_states;
        // Blending.
        if (rs[D3DRS_ALPHABLENDENABLE]) {
            glEnable(GL_BLEND);
            GLenum src = gl_blend(rs[D3DRS_SRCBLEND], true), dst = gl_blend(rs[D3DRS_DESTBLEND], false);
            // A BOTH value in the source state overrides the destination state, so the second
            // factor is derived from the source state too: BOTHSRCALPHA ends as source alpha and
            // one minus source alpha.
            if (rs[D3DRS_SRCBLEND] == D3DBLEND_BOTHSRCALPHA || rs[D3DRS_SRCBLEND] == D3DBLEND_BOTHINVSRCALPHA)
                dst = gl_blend(rs[D3DRS_SRCBLEND], false);
            // Alpha follows the colour factors and operation unless separate alpha blending is
            // turned on.
            GLenum src_a = src, dst_a = dst, op_a = gl_blend_op(rs[D3DRS_BLENDOP]);
            if (rs[D3DRS_SEPARATEALPHABLENDENABLE]) {
                src_a = gl_blend(rs[D3DRS_SRCBLENDALPHA], true);
                dst_a = gl_blend(rs[D3DRS_DESTBLENDALPHA], false);
                op_a = gl_blend_op(rs[D3DRS_BLENDOPALPHA]);
            }
            glBlendFuncSeparate(src, dst, src_a, dst_a);
            glBlendEquationSeparate(gl_blend_op(rs[D3DRS_BLENDOP]), op_a);
            float f[4];
            colour_floats(rs[D3DRS_BLENDFACTOR], f);
            glBlendColor(f[0], f[1], f[2], f[3]);
        } else {
            glDisable(GL_BLEND);
        }
        // Depth.
        if (rs[D3DRS_ZENABLE] && device->depth_stencil) {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(gl_compare(rs[D3DRS_ZFUNC]));
        } else {
            glDisable(GL_DEPTH_TEST);
        }
        glDepthMask(rs[D3DRS_ZWRITEENABLE] && rs[D3DRS_ZENABLE] ? GL_TRUE : GL_FALSE);
        float slope = as_float(rs[D3DRS_SLOPESCALEDEPTHBIAS]), bias = as_float(rs[D3DRS_DEPTHBIAS]);
        if (slope != 0.0f || bias != 0.0f) {
            glEnable(GL_POLYGON_OFFSET_FILL);
            glEnable(GL_POLYGON_OFFSET_LINE);
            // GL counts the constant bias in smallest depth steps, Direct3D in depth itself. In a
            // 24-bit buffer a step is about 1/16777215, so a bias of 0.0001 becomes about 1678
            // units.
            glPolygonOffset(slope, bias * 16777215.0f);
        } else {
            glDisable(GL_POLYGON_OFFSET_FILL);
            glDisable(GL_POLYGON_OFFSET_LINE);
        }
        // Stencil: GL's front faces are Direct3D's clockwise ones (see the vertex prelude).
        if (rs[D3DRS_STENCILENABLE]) {
            glEnable(GL_STENCIL_TEST);
            GLint ref = GLint(rs[D3DRS_STENCILREF]);
            // In two-sided mode the main stencil states cover clockwise triangles and the CCW
            // states the others; otherwise the main ones cover both. The reference value and the
            // masks are shared by both sides.
            GLenum faces = rs[D3DRS_TWOSIDEDSTENCILMODE] ? GL_FRONT : GL_FRONT_AND_BACK;
            glStencilFuncSeparate(faces, gl_compare(rs[D3DRS_STENCILFUNC]), ref, rs[D3DRS_STENCILMASK]);
            glStencilOpSeparate(faces, gl_stencil_op(rs[D3DRS_STENCILFAIL]), gl_stencil_op(rs[D3DRS_STENCILZFAIL]),
                                gl_stencil_op(rs[D3DRS_STENCILPASS]));
            if (rs[D3DRS_TWOSIDEDSTENCILMODE]) {
                glStencilFuncSeparate(GL_BACK, gl_compare(rs[D3DRS_CCW_STENCILFUNC]), ref, rs[D3DRS_STENCILMASK]);
                glStencilOpSeparate(GL_BACK, gl_stencil_op(rs[D3DRS_CCW_STENCILFAIL]),
                                    gl_stencil_op(rs[D3DRS_CCW_STENCILZFAIL]),
                                    gl_stencil_op(rs[D3DRS_CCW_STENCILPASS]));
            }
            glStencilMask(rs[D3DRS_STENCILWRITEMASK]);
        } else {
            glDisable(GL_STENCIL_TEST);
        }
        // Culling.
        glFrontFace(GL_CCW);
        if (rs[D3DRS_CULLMODE] == D3DCULL_NONE) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            // Direct3D names the winding to remove, so D3DCULL_CW drops the clockwise triangles,
            // which are GL's front faces here.
            glCullFace(rs[D3DRS_CULLMODE] == D3DCULL_CW ? GL_FRONT : GL_BACK);
        }
        uint32_t mask = rs[D3DRS_COLORWRITEENABLE];
        glColorMask(mask & D3DCOLORWRITEENABLE_RED ? GL_TRUE : GL_FALSE,
                    mask & D3DCOLORWRITEENABLE_GREEN ? GL_TRUE : GL_FALSE,
                    mask & D3DCOLORWRITEENABLE_BLUE ? GL_TRUE : GL_FALSE,
                    mask & D3DCOLORWRITEENABLE_ALPHA ? GL_TRUE : GL_FALSE);
        if (rs[D3DRS_SCISSORTESTENABLE]) {
            const RECT& s = device->state.scissor;
            glEnable(GL_SCISSOR_TEST);
            // GL rejects negative sizes and would keep the previous box, so an inverted rectangle
            // becomes an empty one that lets nothing through.
            glScissor(s.left, s.top, std::max(0, s.right - s.left), std::max(0, s.bottom - s.top));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glPolygonMode(GL_FRONT_AND_BACK, rs[D3DRS_FILLMODE] == D3DFILL_POINT       ? GL_POINT
                                         : rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE
                                                                                   : GL_FILL);
    }

    void bind_textures() {
        const DeviceState& st = device->state;
        for (uint32_t i = 0; i < max_texture_stages; ++i) {
            TextureCommon* t = texture_common(st.textures[i]);
            glActiveTexture(GL_TEXTURE0 + i);
            // All three targets are emptied first, so a unit never keeps a texture of another kind
            // from an earlier draw, and a stage without a texture has nothing bound.
            glBindTexture(GL_TEXTURE_2D, 0);
            glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
            glBindTexture(GL_TEXTURE_3D, 0);
            if (!st.textures[i]) continue;
            Tracked* self = dynamic_cast<Tracked*>(st.textures[i]);
            uint32_t level_count = st.textures[i]->GetLevelCount(), lod = st.textures[i]->GetLOD();
            // texture_common gives null here for a texture that is neither 2D nor cube, which
            // leaves the volume textures.
            glBindTexture(!t ? GL_TEXTURE_3D : t->cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, self->backend_id);
            const uint32_t* ss = st.sampler_states[i];
            // The settings go into the stage's sampler object and not into the texture, so two
            // stages can use one texture with different filters.
            GLuint s = samplers[i];
            glSamplerParameteri(s, GL_TEXTURE_WRAP_S, GLint(gl_address(ss[D3DSAMP_ADDRESSU])));
            glSamplerParameteri(s, GL_TEXTURE_WRAP_T, GLint(gl_address(ss[D3DSAMP_ADDRESSV])));
            glSamplerParameteri(s, GL_TEXTURE_WRAP_R, GLint(gl_address(ss[D3DSAMP_ADDRESSW])));
            float border[4];
            colour_floats(ss[D3DSAMP_BORDERCOLOR], border);
            glSamplerParameterfv(s, GL_TEXTURE_BORDER_COLOR, border);
            // Filter values above linear, such as anisotropic, are treated as linear.
            bool mag_linear = ss[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR;
            bool min_linear = ss[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
            // GL folds Direct3D's separate minification and mip filters into one value: linear
            // with point mips gives GL_LINEAR_MIPMAP_NEAREST. A texture with a single level
            // ignores the mip filter.
            uint32_t mip = level_count > 1 ? ss[D3DSAMP_MIPFILTER] : D3DTEXF_NONE;
            GLenum min = min_linear ? GL_LINEAR : GL_NEAREST;
            if (mip == D3DTEXF_POINT) min = min_linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
            else if (mip >= D3DTEXF_LINEAR) min = min_linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
            glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, mag_linear ? GL_LINEAR : GL_NEAREST);
            glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, GLint(min));
            glSamplerParameterf(s, GL_TEXTURE_LOD_BIAS, as_float(ss[D3DSAMP_MIPMAPLODBIAS]));
            // The sampler's limit and the texture's own LOD both name the most detailed level
            // allowed, so the larger number wins: 1 and 2 give 2, and levels 0 and 1 stay unused.
            glSamplerParameterf(s, GL_TEXTURE_MIN_LOD, float(std::max(ss[D3DSAMP_MAXMIPLEVEL], lod)));
            glBindSampler(i, s);
        }
        glActiveTexture(GL_TEXTURE0);
    }

    bool bind_vertices(const DrawCall& call, const VertexLayout&) {
        const DeviceState& st = device->state;
        std::vector<AttributeSource> sources;
        if (st.declaration) {
            for (const D3DVERTEXELEMENT9& e : static_cast<VertexDeclaration*>(st.declaration)->elements) {
                // Stream 0xFF marks the closing element of a declaration and carries no data.
                if (e.Stream == 0xFF) break;
                AttributeSource s;
                if (decl_source(e, s)) sources.push_back(s);
            }
        } else {
            fvf_sources(st.fvf, sources);
        }
        // An array left enabled by the last draw would go on reading a buffer that has nothing to
        // do with this one.
        for (GLuint i = 0; i < attribute_count; ++i) glDisableVertexAttribArray(i);
        // Values of attributes the vertices do not carry.
        glVertexAttrib4f(attr_position, 0, 0, 0, 1);
        // White leaves texture colours unchanged when they are multiplied by the vertex colour,
        // and the zero specular adds nothing.
        glVertexAttrib4f(attr_diffuse, 1, 1, 1, 1);
        glVertexAttrib4f(attr_specular, 0, 0, 0, 0);
        for (GLuint i = 0; i < 8; ++i) glVertexAttrib4f(attr_texcoord0 + i, 0, 0, 0, 1);
        if (call.user_vertices) {
            glBindBuffer(GL_ARRAY_BUFFER, scratch_vertices);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(call.user_vertex_bytes), call.user_vertices, GL_STREAM_DRAW);
        }
        for (const AttributeSource& s : sources) {
            GLsizei stride;
            uintptr_t base;
            if (call.user_vertices) {
                // User vertices come as one block that stands for stream 0, so elements of other
                // streams fall back to the constant values above.
                if (s.stream != 0) continue;
                stride = GLsizei(call.user_stride);
                base = 0;
            } else {
                const StreamBinding& b = device->streams[s.stream];
                if (!b.buffer) continue;
                // glVertexAttribPointer records the buffer bound at that moment, so the stream's
                // buffer has to be bound before it. The pointer argument is a byte offset into
                // that buffer: the stream's offset plus the element's.
                glBindBuffer(GL_ARRAY_BUFFER, b.buffer->backend_id);
                stride = GLsizei(b.stride);
                base = b.offset;
            }
            glEnableVertexAttribArray(s.location);
            if (s.type == GL_UNSIGNED_BYTE && !s.normalised && s.location == attr_blend_indices)
                glVertexAttribPointer(s.location, s.size, s.type, GL_FALSE, stride,
                                      reinterpret_cast<void*>(base + s.offset));
            else
                glVertexAttribPointer(s.location, s.size, s.type, s.normalised, stride,
                                      reinterpret_cast<void*>(base + s.offset));
        }
        return !sources.empty();
    }

    Device* device = nullptr;
    WindowHandle window = nullptr;
    // Set only when start had to make a hidden window. stop destroys that one and leaves the
    // device's own window alone.
    WindowHandle own_window = nullptr;
    SDL_Window* sdl_window = nullptr;
    SDL_GLContext context = nullptr;
    GLuint vao = 0, fbo = 0, copy_fbo = 0, scratch_vertices = 0, scratch_indices = 0;
    GLuint samplers[max_texture_stages]{};
    GLuint present_program = 0, ramp_texture = 0, cursor_texture = 0;
    bool s3tc = false; // blocks go to the driver as S3TC
    // Keys of the images fbo holds, compared by bind_targets. ~0u means unknown and forces a new
    // attachment.
    uint32_t attached_colour = ~0u, attached_depth = ~0u;
    bool identity_ramp = true;
    std::vector<uint32_t> cursor_uploaded;
};

} // namespace

// Only constructs the object; no window or context is touched until start is called.
std::unique_ptr<DeviceBackend> make_gl_backend() { return std::make_unique<GlBackend>(); }

} // namespace d3d
