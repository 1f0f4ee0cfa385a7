/*
 * Turns compact blend, texture, filter and raster codes into Direct3D 9 state and binds the
 * shaders of a draw. Setters record a request and mark the object dirty; flush_states settles
 * conflicts between the requests in resolve_codes, applies the parts that differ and then picks
 * the vertex and pixel shaders. The cached writers remember what the device was last told and skip
 * equal values, so the caches have to match the device: after a reset invalidate_states must run
 * before the next flush. Extra layers for undersea, fog and tint are placed on texture stages by
 * role, on top of the texture mode's own stages.
 */
#include "render3d/states/render_states.h"

#include <cmath>

#include "engine/app_globals.h"
#include "engine/config_options.h"
#include "engine/math3d.h"
#include "platform/d3d/d3dx9.h"
#include "render3d/mesh/vertex_kind.h"
#include "render3d/states/d3d_values.h"
#include "render3d/states/pixel_shaders.h"
#include "render3d/states/shader.h"
#include "render3d/textures/texture_effect.h"

using namespace d3d;

namespace {

constexpr uint32_t tex = D3DTA_TEXTURE;
constexpr uint32_t cur = D3DTA_CURRENT;
constexpr uint32_t dif = D3DTA_DIFFUSE;
constexpr uint32_t spec = D3DTA_SPECULAR;
constexpr uint32_t tf = D3DTA_TFACTOR;
constexpr int32_t none = -1; // argument left as it is

// Indexed by StageSlot, so the order has to follow that enum. The last two are sampler states,
// which set_stage_state sends through a different call.
constexpr uint32_t stage_states[RenderStates::stage_state_count] = {
    D3DTSS_TEXCOORDINDEX, D3DTSS_TEXTURETRANSFORMFLAGS,
    D3DTSS_COLOROP,       D3DTSS_COLORARG1,
    D3DTSS_COLORARG2,     D3DTSS_ALPHAOP,
    D3DTSS_ALPHAARG1,     D3DTSS_ALPHAARG2,
    D3DSAMP_ADDRESSU,     D3DSAMP_ADDRESSV,
};
// Indexed by RenderSlot, so the order has to follow that enum.
constexpr uint32_t render_states[RenderStates::render_state_count] = {
    D3DRS_CULLMODE,        D3DRS_SLOPESCALEDEPTHBIAS,
    D3DRS_ALPHAREF,        D3DRS_ALPHABLENDENABLE,
    D3DRS_ALPHATESTENABLE, D3DRS_LIGHTING,
    D3DRS_ZENABLE,         D3DRS_ZWRITEENABLE,
    D3DRS_LOCALVIEWER,     D3DRS_SPECULARENABLE,
    D3DRS_SRCBLEND,        D3DRS_DESTBLEND,
};

// Codes that mean "nothing applied yet": no caller uses them.
constexpr int32_t unknown_blend_mode = 0x202;
// The high byte 3 matters: the first texture mode applied after init_codes or invalidate_states
// undoes this code, and undo_texture_mode then puts every stage back to wrapping, its own
// coordinate set and no transform.
constexpr int32_t unknown_texture_mode = 0x3000002;
// Outside the range 0 to 3 that apply_filter_mode acts on, so a real mode differs from it.
constexpr int32_t unknown_filter_mode = 5;
constexpr int32_t unknown_raster_mode = -1;

// Blend mode table: -1 leaves a state as it is.
struct BlendRow {
    // The blend value 1 turns blending on with src and dest, 0 turns it off and leaves the factors
    // unread.
    int8_t lighting, z, z_write, blend;
    int8_t src, dest;
    // One value drives both the local viewer and the specular state.
    int8_t alpha_test, local_viewer_specular;
    int8_t addressing; // 0 none, 1 stage 0 wrap, 2 stage 0 clamp, 3 stages 0 and 1 wrap
};
constexpr int8_t SA = D3DBLEND_SRCALPHA, ISA = D3DBLEND_INVSRCALPHA, ZE = D3DBLEND_ZERO, ON = D3DBLEND_ONE,
                 SC = D3DBLEND_SRCCOLOR, IDA = D3DBLEND_INVDESTALPHA;
// Indexed by blend mode. Row 10, for example, turns lighting and depth off, adds the source scaled
// by its alpha to the target, turns alpha test on and wraps stage 0. Rows 7 and 8 change nothing,
// as resolve_codes replaces those modes by 0 and 1 beforehand; row 12 leaves blending to
// apply_blend_mode.
constexpr BlendRow blend_rows[23] = {
    /* 0 */ {1, 1, 1, 0, 0, 0, 0, 1, 1},
    /* 1 */ {1, 1, 1, 1, SA, ISA, 1, 0, 1},
    /* 2 */ {0, 0, 0, 0, 0, 0, 0, 0, 1},
    /* 3 */ {0, 0, 0, 0, 0, 0, 0, 0, 2},
    /* 4 */ {0, 0, 0, 1, SA, ISA, 0, 0, 2},
    /* 5 */ {0, 1, 1, 0, 0, 0, 0, 0, 1},
    /* 6 */ {0, 1, 1, 1, SA, ISA, 1, 0, 1},
    /* 7 */ {-1, -1, -1, -1, 0, 0, -1, -1, 0},
    /* 8 */ {-1, -1, -1, -1, 0, 0, -1, -1, 0},
    /* 9 */ {1, 1, 1, 1, SA, ZE, -1, -1, 3},
    /* 10 */ {0, 0, 0, 1, SA, ON, 1, 0, 1},
    /* 11 */ {0, 1, 0, 1, SA, ISA, 0, 0, 0},
    /* 12 */ {0, 1, 0, -1, 0, 0, 0, 0, 0},
    /* 13 */ {0, 1, 0, 1, SA, ISA, 0, 0, 0},
    /* 14 */ {1, 1, 1, 1, SC, ZE, 0, 0, 1},
    /* 15 */ {0, 0, 0, 1, IDA, ON, 0, 0, 1},
    /* 16 */ {0, 0, 0, 1, SA, ON, 1, 0, 1},
    /* 17 */ {0, 1, 0, 1, SA, ISA, 1, 0, 1},
    /* 18 */ {1, 1, 1, 1, SA, ISA, 0, 0, 1},
    /* 19 */ {1, 1, 0, 1, SA, ON, 1, 0, 1},
    /* 20 */ {0, 0, 0, 1, ON, ON, 0, 0, 0},
    /* 21 */ {0, 0, 0, 1, ON, ON, 0, 0, 2},
    /* 22 */ {0, 0, 0, 1, SA, ISA, 0, 0, 2},
};

bool is_effect_mode(int32_t mode) { return (uint32_t(mode) >> 24) == 1; }

} // namespace

void RenderStates::attach_states(IDirect3DDevice9* device, uint32_t simultaneous, uint32_t blend_stages,
                                 bool can_mask_colour_writes) {
    state_device = device;
    // Both counts are limited to stage_count, because loops over them index the per-stage caches.
    simultaneous_textures = simultaneous > uint32_t(stage_count) ? stage_count : simultaneous;
    texture_blend_stages = blend_stages > uint32_t(stage_count) ? stage_count : blend_stages;
    colour_write_mask = can_mask_colour_writes;
}

// Marks the cached values as unknown with -1, so the next write of an ordinary value reaches the
// device even if it equals the one sent before. The texture entries become null, which stands for
// nothing bound.
void RenderStates::clear_caches() {
    for (auto& stage : stage_state_cache)
        for (int32_t& v : stage) v = -1;
    for (int32_t& v : render_state_cache) v = -1;
    for (auto*& t : stage_textures) t = nullptr;
}

// Gives the current codes values that differ from the requested ones, so that the first flush
// applies every mode instead of finding nothing to do.
void RenderStates::init_codes() {
    blend_mode = unknown_blend_mode;
    texture_mode = unknown_texture_mode;
    filter_mode = unknown_filter_mode;
    raster_mode = unknown_raster_mode;
    requested_blend_mode = 0;
    requested_texture_mode = 1;
    requested_filter_mode = 0;
    requested_raster_mode = 0;
    texgen_mode = requested_texgen_mode = texgen_none;
    requested_flags = 0;
    current_flags = 0;
    // The device's own default texture factor.
    texture_factor = requested_texture_factor = 0xFFFFFFFF;
    for (int i = 0; i < 3; ++i) current_role[i] = requested_role[i] = -1;
    vertex_shader_set = pixel_shader_set = -1;
    vertex_shader_active = 0;
    dirty = 1;
    clear_caches();
}

// For a device that has lost its state: the codes last applied become the requests, so the next
// flush restores them. Requests for modes made since the last flush are overwritten. A flush has
// to lie between two calls, since the codes copied here are the unknown ones until then.
void RenderStates::invalidate_states() {
    requested_blend_mode = blend_mode;
    requested_texture_mode = texture_mode;
    requested_filter_mode = filter_mode;
    requested_raster_mode = raster_mode;
    requested_texgen_mode = texgen_mode;
    texgen_mode = texgen_none;
    blend_mode = unknown_blend_mode;
    texture_mode = unknown_texture_mode;
    filter_mode = unknown_filter_mode;
    raster_mode = unknown_raster_mode;
    // A reset device is back at its default texture factor and stage states.
    texture_factor = 0xFFFFFFFF;
    // No role counts as applied any more, so apply_texture_mode has no old projection stage to
    // unwind.
    for (int32_t& r : current_role) r = -1;
    vertex_shader_set = pixel_shader_set = -1;
    dirty = 1;
    clear_caches();
}

// ---- Setters ----

void RenderStates::set_vertex_kind(uint8_t kind) {
    // The kind is not among the values flush_states compares for a change; it is read afresh at
    // each flush to choose the shader or the FVF code.
    if (kind != requested_vertex_kind) {
        requested_vertex_kind = kind;
        dirty = 1;
    }
}

// A setter records the code; a code that differs from both the requested and the current one makes the
// next flush work.
template <class T>
static void request(T& requested, T current, T value, uint32_t& dirty) {
    // Asking for B and then for A again while A is applied leaves dirty set; the flush then
    // compares the codes, finds no difference and applies nothing.
    if (value == requested) return;
    requested = value;
    if (value != current) dirty = 1;
}

void RenderStates::set_blend_mode(int32_t mode) { request(requested_blend_mode, blend_mode, mode, dirty); }
// A texture mode asks for no generated coordinates; a mesh that wants them asks after it.
void RenderStates::set_texture_mode(int32_t mode) {
    request(requested_texture_mode, texture_mode, mode, dirty);
    request(requested_texgen_mode, texgen_mode, uint32_t(texgen_none), dirty);
}
void RenderStates::set_filter_mode(int32_t mode) { request(requested_filter_mode, filter_mode, mode, dirty); }
void RenderStates::set_feature_flags(uint32_t flags) { request(requested_flags, current_flags, flags, dirty); }
void RenderStates::set_raster_mode(int32_t mode) { request(requested_raster_mode, raster_mode, mode, dirty); }
void RenderStates::set_texgen_mode(uint32_t mode) { request(requested_texgen_mode, texgen_mode, mode, dirty); }

// Compared with the applied factor only. The value 0xFFFFFFFF amounts to no tint, because
// resolve_codes drops the tint flag for it.
void RenderStates::set_texture_factor(uint32_t colour) {
    requested_texture_factor = colour;
    if (colour != texture_factor) dirty = 1;
}

void RenderStates::set_projection_offset(float x, float y, float z) {
    projection_offset[0] = x;
    projection_offset[1] = y;
    projection_offset[2] = z;
    dirty = 1;
}

// ---- Cached writers ----

void RenderStates::set_stage_state(int stage, StageSlot slot, uint32_t value) {
    // Stages out of range are ignored, which lets callers switch off the stage after the last one
    // without a test of their own.
    if (stage < 0 || stage >= stage_count) return;
    int32_t& cached = stage_state_cache[stage][slot];
    if (cached == int32_t(value)) return;
    cached = int32_t(value);
    if (!state_device) return;
    // Sampler and stage states are numbered separately and their numbers overlap: D3DSAMP_ADDRESSU
    // and D3DTSS_COLOROP are both 1, so the wrong call would replace the colour operation.
    if (slot == slot_address_u || slot == slot_address_v)
        state_device->SetSamplerState(stage, stage_states[slot], value);
    else state_device->SetTextureStageState(stage, stage_states[slot], value);
}

// Code that writes one of these states straight to the device has to store it in the cache too, as
// set_default_states does; otherwise a later write of the cached value would be skipped although
// the device holds another.
void RenderStates::set_render_state(RenderSlot slot, uint32_t value) {
    int32_t& cached = render_state_cache[slot];
    if (cached == int32_t(value)) return;
    cached = int32_t(value);
    if (state_device) state_device->SetRenderState(render_states[slot], value);
}

void RenderStates::set_stage_texture(int stage, IDirect3DBaseTexture9* texture) {
    if (stage < 0 || stage >= stage_count || stage_textures[stage] == texture) return;
    stage_textures[stage] = texture;
    if (state_device) state_device->SetTexture(stage, texture);
}

// The operation is set in any case; an argument given as none keeps its earlier value, which suits
// operations such as SELECTARG1 that read only one argument.
void RenderStates::colour(int stage, uint32_t op, int32_t arg1, int32_t arg2) {
    set_colour_op(stage, op);
    if (arg1 != none) set_colour_arg1(stage, uint32_t(arg1));
    if (arg2 != none) set_colour_arg2(stage, uint32_t(arg2));
}

void RenderStates::alpha(int stage, uint32_t op, int32_t arg1, int32_t arg2) {
    set_alpha_op(stage, op);
    if (arg1 != none) set_alpha_arg1(stage, uint32_t(arg1));
    if (arg2 != none) set_alpha_arg2(stage, uint32_t(arg2));
}

// Direct3D stops at the first stage whose colour operation is disabled, so the stages above it can
// keep their old settings.
void RenderStates::stage_off(int stage) {
    set_colour_op(stage, D3DTOP_DISABLE);
    set_alpha_op(stage, D3DTOP_DISABLE);
}

// Not cached: each call with a device and a valid stage sends the matrix.
void RenderStates::set_texture_transform(int stage, const D3DMATRIX& m) {
    if (state_device && stage >= 0 && stage < stage_count) state_device->SetTransform(D3DTS_TEXTURE0 + stage, &m);
}

// ---- Flush ----

void RenderStates::resolve_codes(int32_t effect_id) {
    // The references make this work on the requests themselves, so the corrected codes are what
    // flush_states compares and applies. The order matters: the flags are settled first, the roles
    // follow from the texture mode, and the last block then makes flags and roles agree.
    uint32_t& flags = requested_flags;
    int32_t& bm = requested_blend_mode;
    int32_t& tm = requested_texture_mode;

    // Scattering is kept with texture modes 13, 14 and 21 alone.
    if ((flags & feature_scattering) && tm != 13 && tm != 14 && tm != 21) flags &= ~feature_scattering;
    // These texture modes, and blend modes 2 and 3, take no fog. Where scattering remains it
    // pushes out every other flag, glow included, so blend mode 14 falls back to 0 just below.
    if (tm == 13 || tm == 14 || tm == 21 || bm == 2 || bm == 3) {
        flags &= ~(feature_vertex_fog | feature_linear_fog_texture | feature_height_fog_texture);
        if (flags & feature_scattering) flags = feature_scattering;
    }
    // Blend mode 14 and the glow flag need each other: the flag goes without the mode, and the
    // mode becomes 0 without the flag.
    if (bm != 14) flags &= ~feature_glow;
    else if (!(flags & feature_glow)) bm = 0;
    // Multiplying by a white, opaque factor changes nothing, so the tint stage is saved.
    if (requested_texture_factor == 0xFFFFFFFF) flags &= ~feature_tint;

    if (is_effect_mode(tm) && effect_id == 0) {
        for (int s = 0; s < 4; ++s) set_transform_flags(s, D3DTTFF_DISABLE);
    } else if (tm == 14 || tm == 21) {
        set_transform_flags(0, D3DTTFF_DISABLE);
    }

    // Dot-3 lighting is never available.
    if (bm == 7) bm = 0;
    else if (bm == 8) bm = 1;
    if (tm == 9) tm = 1;
    flags &= ~feature_dot3;

    // Stage roles from the texture mode.
    int32_t* role = requested_role;
    // The high byte selects the family of the texture mode. In family 1 the low 16 bits name the
    // effect and bits 16 to 23 its variant: 0x01020005 is variant 2 of effect 5.
    uint32_t high_byte = uint32_t(tm) >> 24;
    uint32_t high_word = uint32_t(tm) >> 16;
    // A role holds the stage on which an extra layer goes, or -1 for none: role 0 is undersea,
    // role 1 the fog texture, role 2 the tint.
    auto all = [&](int32_t r) { role[0] = role[1] = role[2] = r; };
    if (high_byte == 1) {
        const TextureEffect* effect = texture_effect_res.get(tm & 0xFFFF);
        const TextureEffectVariant* variant = effect ? effect->variant((tm >> 16) & 0xFF) : nullptr;
        int n = variant ? variant->stage_count : 0;
        // The effect uses stages 0 to n - 1, so n is the first free one. A missing effect or
        // variant counts as no stages.
        all(n < 0 ? 0 : (n > TextureEffectVariant::max_stages ? TextureEffectVariant::max_stages : n));
    } else if (high_byte != 0) {
        // roles stay as they are
    } else if (high_word != 0) {
        // Blend mode 4 or an odd high word leaves no room for extra layers. With high word 2 the
        // mode fills stage 0, so fog and tint go on stage 1.
        if ((high_word & 1) || bm == 4) {
            all(-1);
        } else if (high_word & 2) {
            role[0] = -1;
            role[1] = role[2] = 1;
        }
    } else {
        // For the splat modes 1 to 4 the role is the stage after their own: mode 3 uses stages 0
        // to 2 and gives 3. Mode 0 samples no texture, so a layer can take stage 0 itself.
        switch (tm) {
        case 0: all(0); break;
        case 1:
        case 11: all(1); break;
        case 2:
        case 5:
        case 6:
        case 8: all(2); break;
        case 3: all(3); break;
        case 4: all(4); break;
        case 10:
            role[0] = role[1] = -1;
            role[2] = 2;
            break;
        default: all(-1);
        }
    }

    // From here a role without its flag is dropped, and a flag without its role is cleared, so
    // shader choice and stage setup see the same features.
    if (!(flags & feature_undersea)) role[0] = -1;
    if (role[0] == -1) flags &= ~feature_undersea;
    const uint32_t fog_texture = feature_linear_fog_texture | feature_height_fog_texture;
    // The fog layer needs both fog flags and a stage the card can sample: with four simultaneous
    // textures, role 4 is refused. The tint has no such test because it reads the texture factor,
    // not a texture.
    if ((flags & fog_texture) != fog_texture || role[1] >= int32_t(simultaneous_textures)) role[1] = -1;
    if (role[1] == -1) flags &= ~fog_texture;
    if (!(flags & feature_tint)) role[2] = -1;
    if (role[2] == -1) flags &= ~feature_tint;
}

// Brings the device to the requested state for the next draw. Returns the vertex shader variant in
// use, or null when the draw goes through the fixed-function path.
ShaderVariant* RenderStates::flush_states(int32_t effect_id) {
    if (dirty) {
        resolve_codes(effect_id);
        // Dirty only says that something was asked for; this comparison, made after resolve_codes,
        // decides whether anything differs from what is applied.
        bool changed = requested_blend_mode != blend_mode || requested_texture_mode != texture_mode ||
                       requested_filter_mode != filter_mode || requested_raster_mode != raster_mode ||
                       requested_flags != current_flags || requested_texture_factor != texture_factor ||
                       requested_texgen_mode != texgen_mode;
        for (int i = 0; i < 3; ++i) changed = changed || requested_role[i] != current_role[i];
        if (changed) {
            // Blend comes before texture because both write addressing and the local viewer state.
            // Texture mode 16 clamps stage 1, for example, which blend mode 9 would set back to
            // wrapping if it came second.
            apply_blend_mode();
            apply_texture_mode();
            apply_filter_mode();
            apply_raster_mode();
        }
        dirty = 0;
    }

    current_flags = requested_flags;
    vertex_kind = requested_vertex_kind;
    ShaderVariant* variant =
        shader_manager ? shader_manager->get_variant(vertex_kind, blend_mode, texture_mode, current_flags) : nullptr;
    if (variant && state_device) {
        // The same variant is not bound again, but its constants are uploaded at every flush.
        if (variant->id != vertex_shader_set) {
            state_device->SetVertexShader(variant->shader);
            state_device->SetVertexDeclaration(variant->declaration);
            vertex_shader_set = variant->id;
        }
        shader_manager->upload_constants(variant);
        vertex_shader_active = 1;
    } else {
        // The fixed-function path with the kind's FVF code.
        if (state_device) {
            // Direct3D takes the vertex layout from the FVF code here, which replaces any vertex
            // declaration. Setting vertex_shader_set to -1 below makes the next variant bind its
            // shader and declaration again.
            state_device->SetVertexShader(nullptr);
            const VertexKindInfo* kind = vertex_kind_info(vertex_kind);
            state_device->SetFVF(kind ? kind->fvf : 0);
        }
        vertex_shader_set = -1;
        vertex_shader_active = 0;
        variant = nullptr;
    }
    if (pixel_shader_manager && state_device) {
        PixelShaderRecord* record = pixel_shader_manager->get(vertex_kind, blend_mode, texture_mode, current_flags);
        // Indices start again at 0 once the pixel shader set is released. The remembered index has
        // to be forgotten at the same time, as invalidate_states does, or a new record 0 would
        // pass for the old one.
        int32_t id = record ? record->index : -1;
        if (id != pixel_shader_set) {
            state_device->SetPixelShader(record ? record->shader : nullptr);
            pixel_shader_set = id;
        }
        // Every draw: the tint and the sun may have changed while the shader stayed.
        pixel_shader_manager->set_constants(record, (current_flags & feature_tint) != 0);
    }
    return variant;
}

// Either may be null: without vertex shaders flush_states uses the fixed-function path, without
// the pixel set it leaves the pixel shader alone.
void RenderStates::attach_shaders(Shader* vertex_shaders, PixelShaderSet* pixel_shaders) {
    shader_manager = vertex_shaders;
    pixel_shader_manager = pixel_shaders;
}

// Sends its values directly, whatever the caches hold. With GREATEREQUAL and a reference of 8,
// alpha testing drops pixels whose alpha is below 8 of 255.
void RenderStates::set_default_states() {
    if (state_device) {
        state_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        for (uint32_t s = 0; s < simultaneous_textures; ++s) {
            state_device->SetSamplerState(s, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
            state_device->SetSamplerState(s, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
            state_device->SetSamplerState(s, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
        }
        state_device->SetRenderState(D3DRS_ALPHAREF, 8);
        state_device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    }
    // Keeps the cache equal to what was just sent past it.
    render_state_cache[slot_cull_mode] = D3DCULL_NONE;
    render_state_cache[slot_alpha_ref] = 8;
    current_role[0] = requested_role[0] = -1;
}

// ---- Blend modes ----

void RenderStates::apply_blend_mode() {
    int32_t mode = requested_blend_mode;
    if (mode == blend_mode) return;
    blend_mode = mode;

    // Bits 0 to 3 are the source factor, 4 to 7 the destination factor, bit 8 the depth write and
    // bit 9 the alpha test. So 0x10165 means source alpha (5), inverse source alpha (6), depth
    // write on and alpha test off.
    if ((uint32_t(mode) >> 16) == 1) {
        // Packed custom blend.
        set_render_state(slot_lighting, 0);
        set_render_state(slot_z_enable, D3DZB_TRUE);
        set_render_state(slot_z_write, (mode >> 8) & 1);
        set_render_state(slot_alpha_blend, 1);
        set_render_state(slot_src_blend, mode & 0xF);
        set_render_state(slot_dest_blend, (mode >> 4) & 0xF);
        set_render_state(slot_alpha_test, (mode >> 9) & 1);
        set_render_state(slot_local_viewer, 0);
        set_render_state(slot_specular, 0);
        return;
    }
    // A code outside the table changes no state, yet it is already recorded as applied, so the
    // next flush does not try it again.
    if (mode < 0 || mode > 22) return;
    const BlendRow& r = blend_rows[mode];
    if (r.lighting >= 0) set_render_state(slot_lighting, r.lighting);
    if (r.z >= 0) set_render_state(slot_z_enable, r.z);
    if (r.z_write >= 0) set_render_state(slot_z_write, r.z_write);
    // Where colour writes cannot be masked, blending zero of the source with one of the
    // destination leaves the target's colour unchanged.
    if (mode == 12) {
        if (!colour_write_mask) {
            set_render_state(slot_alpha_blend, 1);
            set_render_state(slot_src_blend, D3DBLEND_ZERO);
            set_render_state(slot_dest_blend, D3DBLEND_ONE);
        }
    } else if (r.blend == 1) {
        set_render_state(slot_alpha_blend, 1);
        set_render_state(slot_src_blend, uint32_t(r.src));
        set_render_state(slot_dest_blend, uint32_t(r.dest));
    } else if (r.blend == 0) {
        set_render_state(slot_alpha_blend, 0);
    }
    if (r.alpha_test >= 0) set_render_state(slot_alpha_test, r.alpha_test);
    // A row with -1 keeps both states, so modes 7 to 9 inherit them from the mode before.
    if (r.local_viewer_specular >= 0) {
        set_render_state(slot_local_viewer, r.local_viewer_specular);
        set_render_state(slot_specular, r.local_viewer_specular);
    }
    switch (r.addressing) {
    case 1:
    case 2: {
        uint32_t a = r.addressing == 1 ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP;
        set_address_u(0, a);
        set_address_v(0, a);
        break;
    }
    case 3:
        for (int s = 0; s < 2; ++s) {
            set_address_u(s, D3DTADDRESS_WRAP);
            set_address_v(s, D3DTADDRESS_WRAP);
        }
        break;
    default: break;
    }
}

// ---- Texture modes ----

void RenderStates::apply_texture_mode() {
    // Without a tint stage the requested factor falls back to the applied one, so a refused tint
    // does not count as a change at the next flush. This comes before the early return because the
    // factor can change while mode and roles stay the same.
    if (requested_role[2] == -1) {
        requested_texture_factor = texture_factor;
    } else if (requested_texture_factor != texture_factor) {
        if (state_device) state_device->SetRenderState(D3DRS_TEXTUREFACTOR, requested_texture_factor);
        texture_factor = requested_texture_factor;
    }

    int32_t mode = requested_texture_mode;
    if (mode == texture_mode && requested_role[0] == current_role[0] && requested_role[1] == current_role[1] &&
        requested_role[2] == current_role[2] && requested_texgen_mode == texgen_mode)
        return;

    // The old undersea stage is unwound first, since the new mode may use that stage for an
    // ordinary texture. Its coordinate index returns to the stage's own number.
    int32_t old_projection = current_role[0];
    if (old_projection >= 0 && old_projection != requested_role[0] && old_projection < stage_count) {
        set_coord_index(old_projection, uint32_t(old_projection));
        set_transform_flags(old_projection, D3DTTFF_DISABLE);
        if (state_device) state_device->SetSamplerState(old_projection, D3DSAMP_ADDRESSW, D3DTADDRESS_WRAP);
    }

    // texture_mode still names the old mode here. Undoing it after the new setup would wipe out
    // what the new mode has just written.
    undo_texture_mode(texture_mode);
    if (texgen_mode == texgen_sphere_map) {
        set_coord_index(1, 1);
        set_transform_flags(1, D3DTTFF_DISABLE);
    }

    uint32_t high_byte = uint32_t(mode) >> 24;
    uint32_t high_word = uint32_t(mode) >> 16;
    // The branches follow the code's family: effect, projected, offset, packed into one stage, or
    // a plain number. Any other code sets no stages of its own.
    if (high_byte == 1) apply_texture_effect(mode);
    else if (high_byte == 2) apply_projected_stages(mode);
    else if (high_byte == 3) apply_offset_stages(mode);
    else if (high_byte == 0 && (high_word == 1 || high_word == 2)) apply_packed_texture_mode(mode);
    else if (high_word == 0) apply_simple_texture_mode(mode);
    // After the mode, because modes such as 12 or 15 write the coordinate index of stage 1
    // themselves.
    if (requested_texgen_mode == texgen_sphere_map) {
        set_coord_index(1, D3DTSS_TCI_SPHEREMAP | 1);
        set_transform_flags(1, D3DTTFF_DISABLE);
    }
    texgen_mode = requested_texgen_mode;

    // The mode has just switched off the stage after its last one; a role placed there turns it
    // back on and switches off the next. For mode 2 the layer goes on stage 2 and stage 3 ends the
    // chain.
    apply_roles();
    texture_mode = mode;
    for (int i = 0; i < 3; ++i) current_role[i] = requested_role[i];
}

void RenderStates::setup_splat_stages(int n) {
    colour(0, D3DTOP_MODULATE, tex, dif);
    alpha(0, D3DTOP_SELECTARG1, tex, none);
    for (int s = 1; s < n; ++s) {
        colour(s, D3DTOP_BLENDTEXTUREALPHA, tex, cur);
        alpha(s, D3DTOP_ADDSMOOTH, tex, cur);
    }
    // Switching off stage n makes sense only where the card has a blend stage n; a full chain ends
    // by itself.
    if (uint32_t(n) < texture_blend_stages) stage_off(n);
}

void RenderStates::apply_simple_texture_mode(int32_t mode) {
    auto wrap = [&](int s, uint32_t a) {
        set_address_u(s, a);
        set_address_v(s, a);
    };
    switch (mode) {
    case 0:
        // No texture: colour and alpha come straight from the vertex.
        colour(0, D3DTOP_SELECTARG2, none, dif);
        alpha(0, D3DTOP_SELECTARG2, none, dif);
        stage_off(1);
        break;
    case 1: setup_splat_stages(1); break;
    case 2:
    case 3:
    case 4: {
        // Layers beyond what the card can sample at once are left out: mode 4 on a card with two
        // textures blends two.
        int n = mode;
        setup_splat_stages(uint32_t(n) < simultaneous_textures ? n : int(simultaneous_textures));
        break;
    }
    case 5:
        // Both textures are multiplied with the vertex colour, while alpha is the vertex alpha
        // throughout.
        colour(0, D3DTOP_MODULATE, tex, dif);
        alpha(0, D3DTOP_SELECTARG1, dif, none);
        colour(1, D3DTOP_MODULATE, tex, cur);
        alpha(1, D3DTOP_SELECTARG1, dif, none);
        stage_off(2);
        break;
    case 6:
        // The second texture supplies alpha alone: its alpha times the vertex alpha, with the
        // colour of stage 0 passed through.
        colour(0, D3DTOP_MODULATE, tex, dif);
        alpha(0, D3DTOP_SELECTARG1, dif, none);
        colour(1, D3DTOP_SELECTARG1, cur, none);
        alpha(1, D3DTOP_MODULATE, tex, dif);
        set_colour_op(2, D3DTOP_DISABLE);
        break;
    case 7:
        // The doubling and the quadrupling brighten the product, with a clamp to 1 between stages.
        // Texture 0.5 and vertex 0.5 give 0.5 after stage 0; a second texture of 0.25 then gives
        // 0.5 again.
        colour(0, D3DTOP_MODULATE2X, tex, dif);
        alpha(0, D3DTOP_SELECTARG1, dif, none);
        colour(1, D3DTOP_MODULATE4X, tex, cur);
        alpha(1, D3DTOP_SELECTARG1, cur, none);
        stage_off(2);
        break;
    case 8:
        // The vertex alpha fades from the lit first texture at 0 to the second texture at 1. The
        // resulting alpha is the second texture's.
        colour(0, D3DTOP_MODULATE, tex, dif);
        alpha(0, D3DTOP_SELECTARG1, dif, none);
        colour(1, D3DTOP_BLENDDIFFUSEALPHA, tex, cur);
        alpha(1, D3DTOP_SELECTARG1, tex, none);
        stage_off(2);
        break;
    case 10:
        // Stage states take a 32-bit integer, so the floats are passed as their bit patterns.
        // These states are outside the cache and go to the device directly.
        if (state_device) {
            state_device->SetTextureStageState(0, D3DTSS_BUMPENVMAT00, float_bits(1.0f));
            state_device->SetTextureStageState(0, D3DTSS_BUMPENVMAT01, float_bits(0.0f));
            state_device->SetTextureStageState(0, D3DTSS_BUMPENVMAT10, float_bits(1.0f));
            state_device->SetTextureStageState(0, D3DTSS_BUMPENVMAT11, float_bits(0.0f));
            state_device->SetTextureStageState(0, D3DTSS_BUMPENVLSCALE, float_bits(1.0f));
            state_device->SetTextureStageState(0, D3DTSS_BUMPENVLOFFSET, float_bits(0.0f));
        }
        // Overrides the 0 that a blend row may have written, one reason why the blend mode is
        // applied first.
        set_render_state(slot_local_viewer, 1);
        colour(0, D3DTOP_BUMPENVMAP, tex, dif);
        alpha(0, D3DTOP_SELECTARG2, tex, dif);
        set_transform_flags(0, D3DTTFF_DISABLE);
        wrap(0, D3DTADDRESS_WRAP);
        colour(1, D3DTOP_MODULATE, tex, cur);
        alpha(1, D3DTOP_SELECTARG2, dif, cur);
        // Stage 1 looks its texture up by the reflection vector, whose three components need
        // COUNT3. undo_texture_mode returns the stage to its own coordinates.
        set_coord_index(1, D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR | 1);
        set_transform_flags(1, D3DTTFF_COUNT3);
        wrap(1, D3DTADDRESS_WRAP);
        stage_off(2);
        break;
    case 11:
        set_coord_index(0, 0);
        colour(0, D3DTOP_MODULATE, tex, dif);
        alpha(0, D3DTOP_SELECTARG1, tex, none);
        // Both stages read coordinate set 0. Alpha becomes the current alpha plus 0.5 minus the
        // second texture's: equal alphas give 0.5, while 0.75 against 0.25 gives 1.
        set_coord_index(1, 0);
        colour(1, D3DTOP_SELECTARG2, tex, cur);
        alpha(1, D3DTOP_ADDSIGNED, tex | D3DTA_COMPLEMENT, cur);
        break;
    case 12: {
        set_render_state(slot_local_viewer, 1);
        set_coord_index(0, 0);
        colour(0, D3DTOP_SELECTARG2, tex, dif);
        alpha(0, D3DTOP_SELECTARG1, dif, none);
        colour(1, D3DTOP_MODULATE, tex, cur);
        alpha(1, D3DTOP_SELECTARG1, dif, none);
        set_coord_index(1, D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR);
        set_transform_flags(1, D3DTTFF_COUNT3);
        // Camera-space reflection back to world axes, turned to the cube map's axes.
        D3DMATRIX view = matrix_identity();
        if (state_device) state_device->GetTransform(D3DTS_VIEW, &view);
        Matrix44 back = to_m44(view);
        // The transpose of a pure rotation is its inverse. It also moves the view's translation
        // into the right column, which is cleared next because a direction has no position.
        matrix_transpose(back);
        back.m[0][3] = back.m[1][3] = back.m[2][3] = 0.0f;
        back.m[3][0] = back.m[3][1] = back.m[3][2] = 0.0f;
        back.m[3][3] = 1.0f;
        // With Direct3D's row vectors this turns (x, y, z) into (-y, z, x), so the direction (1,
        // 0, 0) becomes (0, 0, 1).
        Matrix44 axes = {{{0, 0, 1, 0}, {-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}}};
        Matrix44 m;
        matrix_multiply(m, back, axes);
        set_texture_transform(1, to_d3d(m));
        stage_off(2);
        break;
    }
    case 13:
        // The texture is multiplied by the specular colour in the second stage; the diffuse colour
        // takes no part in the result.
        colour(0, D3DTOP_SELECTARG1, tex, dif);
        alpha(0, D3DTOP_SELECTARG1, tex, none);
        colour(1, D3DTOP_MODULATE, cur, spec);
        alpha(1, D3DTOP_SELECTARG1, cur, none);
        stage_off(2);
        break;
    case 14:
        // Colour is texture times specular plus specular once more, so a black texel still shows
        // the specular colour. Alpha is the texture's.
        colour(0, D3DTOP_MODULATE, tex, spec);
        alpha(0, D3DTOP_SELECTARG1, tex, none);
        colour(1, D3DTOP_ADD, cur, spec);
        alpha(1, D3DTOP_SELECTARG1, cur, none);
        stage_off(2);
        break;
    case 15:
        // Cross-fades two textures on one coordinate set by the vertex alpha. The vertex colour is
        // multiplied in afterwards, in stage 2, so that both textures are lit alike.
        colour(0, D3DTOP_SELECTARG1, tex, none);
        alpha(0, D3DTOP_SELECTARG1, tex, none);
        set_coord_index(1, 0);
        colour(1, D3DTOP_BLENDDIFFUSEALPHA, tex, cur);
        alpha(1, D3DTOP_SELECTARG1, tex, none);
        colour(2, D3DTOP_MODULATE, cur, dif);
        alpha(2, D3DTOP_SELECTARG1, cur, none);
        stage_off(3);
        break;
    case 16:
        // The lit first texture is multiplied by a second one that is clamped at its edges; the
        // undo returns stage 1 to wrapping.
        colour(0, D3DTOP_MODULATE, tex, dif);
        alpha(0, D3DTOP_SELECTARG1, tex, none);
        colour(1, D3DTOP_MODULATE, cur, tex);
        alpha(1, D3DTOP_SELECTARG1, cur, none);
        wrap(1, D3DTADDRESS_CLAMP);
        stage_off(2);
        break;
    case 17:
        // Mode 15 with one more step: the faded pair is multiplied by a clamped third texture on
        // coordinate set 1, and the vertex colour moves to stage 3.
        colour(0, D3DTOP_SELECTARG1, tex, none);
        alpha(0, D3DTOP_SELECTARG1, tex, none);
        set_coord_index(1, 0);
        colour(1, D3DTOP_BLENDDIFFUSEALPHA, tex, cur);
        alpha(1, D3DTOP_SELECTARG1, tex, none);
        set_coord_index(2, 1);
        colour(2, D3DTOP_MODULATE, tex, cur);
        alpha(2, D3DTOP_SELECTARG1, cur, none);
        wrap(2, D3DTADDRESS_CLAMP);
        colour(3, D3DTOP_MODULATE, cur, dif);
        alpha(3, D3DTOP_SELECTARG1, cur, cur);
        stage_off(4);
        break;
    case 18:
        // Both textures are looked up by reflection and mixed by the texture factor's alpha. An
        // alpha of 255 shows only the first, 64 about a quarter of it and three quarters of the
        // second. The result's alpha is the vertex alpha.
        for (int s = 0; s < 2; ++s) {
            set_coord_index(s, D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR | 1);
            set_transform_flags(s, D3DTTFF_COUNT3);
        }
        colour(0, D3DTOP_SELECTARG1, tex, none);
        alpha(0, D3DTOP_SELECTARG2, tex, dif);
        colour(1, D3DTOP_BLENDFACTORALPHA, cur, tex);
        alpha(1, D3DTOP_SELECTARG1, cur, none);
        stage_off(2);
        break;
    // Modes 19 and 20 have pixel shaders that do the combining, so only the coordinate sets are
    // arranged here.
    case 19: set_coord_index(1, 0); break;
    case 20:
        set_coord_index(0, 0);
        set_coord_index(1, 0);
        break;
    case 21:
        set_coord_index(0, 0);
        // One stage: the colour is scaled by the specular colour, the alpha by the vertex alpha.
        colour(0, D3DTOP_MODULATE, tex, spec);
        alpha(0, D3DTOP_MODULATE, tex, dif);
        stage_off(1);
        break;
    default: break; // 9 never arrives; other codes set nothing
    }
}

void RenderStates::apply_packed_texture_mode(int32_t mode) {
    uint32_t high_word = uint32_t(mode) >> 16;
    // High word 1 packs two four-bit codes from 0 to 4, high word 2 two two-bit codes from 0 to 2.
    // In 0x00010023 the colour code 3 doubles texture times diffuse, and the alpha code 2 takes
    // the texture's alpha.
    uint32_t colour_code = high_word == 1 ? mode & 0xF : mode & 0x3;
    uint32_t alpha_code = high_word == 1 ? (mode >> 4) & 0xF : (mode >> 4) & 0x3;
    struct Combine {
        uint32_t op;
        int32_t arg1, arg2;
    };
    static constexpr Combine combines[5] = {
        {D3DTOP_MODULATE, tex, dif},   {D3DTOP_SELECTARG2, none, dif}, {D3DTOP_SELECTARG1, tex, none},
        {D3DTOP_MODULATE2X, tex, dif}, {D3DTOP_MODULATE4X, tex, dif},
    };
    uint32_t limit = high_word == 1 ? 5 : 3;
    // A code past the limit leaves that half of stage 0 as it was, which also keeps the index
    // inside the table.
    if (colour_code < limit)
        colour(0, combines[colour_code].op, combines[colour_code].arg1, combines[colour_code].arg2);
    if (alpha_code < limit) alpha(0, combines[alpha_code].op, combines[alpha_code].arg1, combines[alpha_code].arg2);
    stage_off(1);
}

void RenderStates::apply_texture_effect(int32_t mode) {
    // A missing effect or variant gives zero stages, so the closing stage_off(0) ends the chain at
    // once.
    const TextureEffect* effect = texture_effect_res.get(mode & 0xFFFF);
    const TextureEffectVariant* variant = effect ? effect->variant((mode >> 16) & 0xFF) : nullptr;
    int count = variant ? variant->stage_count : 0;
    if (count < 0) count = 0;
    if (count > TextureEffectVariant::max_stages) count = TextureEffectVariant::max_stages;

    // Without a tint the variant's own alpha goes into a white factor: 0x80 becomes 0x80FFFFFF.
    // Storing it as both applied and requested keeps the next flush from seeing a change. With a
    // tint, the tint's factor stays.
    if (variant && requested_role[2] == -1) {
        uint32_t factor = uint32_t(variant->factor_alpha) << 24 | 0xFFFFFF;
        if (state_device) state_device->SetRenderState(D3DRS_TEXTUREFACTOR, factor);
        texture_factor = requested_texture_factor = factor;
    }
    for (int s = 0; s < count; ++s) {
        const TextureEffectStage& st = variant->stages[s];
        // The first property that is set decides: bump mapping, then reflection, then projection.
        // A stage with none of them reads coordinate set 0.
        if (st.bump_env_map) {
            if (state_device) {
                state_device->SetTextureStageState(s, D3DTSS_BUMPENVMAT00, float_bits(st.bump_matrix[0]));
                state_device->SetTextureStageState(s, D3DTSS_BUMPENVMAT01, float_bits(st.bump_matrix[1]));
                state_device->SetTextureStageState(s, D3DTSS_BUMPENVMAT10, float_bits(st.bump_matrix[2]));
                state_device->SetTextureStageState(s, D3DTSS_BUMPENVMAT11, float_bits(st.bump_matrix[3]));
                state_device->SetTextureStageState(s, D3DTSS_BUMPENVLSCALE, float_bits(st.luminance_scale));
                state_device->SetTextureStageState(s, D3DTSS_BUMPENVLOFFSET, float_bits(st.luminance_offset));
            }
        } else if (st.reflection) {
            set_render_state(slot_local_viewer, 1);
            set_transform_flags(s, D3DTTFF_COUNT3);
            set_coord_index(s, uint32_t(s) | D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR);
        } else if (st.projected) {
            // PROJECTED with COUNT4 divides the coordinates by the fourth component, which makes
            // it a perspective projection.
            set_transform_flags(s, D3DTTFF_PROJECTED | D3DTTFF_COUNT4);
            set_coord_index(s, uint32_t(s) | D3DTSS_TCI_CAMERASPACEPOSITION);
        } else {
            set_coord_index(s, 0);
        }
        alpha(s, st.alpha_op, int32_t(st.alpha_arg1), int32_t(st.alpha_arg2));
        colour(s, st.colour_op, int32_t(st.colour_arg1), int32_t(st.colour_arg2));

        // Neutral values need no matrix. Reflection and projection keep the transform flags they
        // were given above.
        if (st.scroll_speed_u == 0.0f && st.scroll_speed_v == 0.0f && st.offset_u == 0.0f && st.offset_v == 0.0f &&
            st.scale_u == 1.0f && st.scale_v == 1.0f) {
            if (!st.reflection && !st.projected) set_transform_flags(s, D3DTTFF_DISABLE);
        } else {
            // Scrolling repeats every trunc(1000 / speed) ms of game time; a zero period does not scroll, and a
            // period longer than any game time (a tiny speed) never wraps.
            auto scroll = [](float speed) -> float {
                if (speed == 0.0f || !std::isfinite(speed)) return 0.0f;
                float period = std::trunc(1000.0f / speed);
                // A speed above 1000 has a period that truncates to 0, which would otherwise
                // divide by zero in the remainder below.
                if (period == 0.0f) return 0.0f;
                int64_t t = int64_t(app_game_time_ms);
                // At speed 2 the period is 500 ms, so a time of 1250 leaves 250 and an offset of
                // 0.5. Taking the remainder first keeps the number small enough for a float to
                // hold exactly over a long game.
                int64_t phase = std::fabs(period) > 4294967295.0f ? t : t % int64_t(period);
                return float(phase) * speed * 0.001f;
            };
            D3DMATRIX m = matrix_identity();
            m._11 = st.scale_u;
            m._22 = st.scale_v;
            // With two-component coordinates Direct3D takes the translation from the third row,
            // not the fourth.
            m._31 = st.offset_u + scroll(st.scroll_speed_u);
            m._32 = st.offset_v + scroll(st.scroll_speed_v);
            set_texture_transform(s, m);
            set_transform_flags(s, D3DTTFF_COUNT2);
        }
        set_address_u(s, st.address_u);
        set_address_v(s, st.address_v);
    }
    stage_off(count);
}

void RenderStates::apply_projected_stages(int32_t mode) {
    int n = mode & 0xFF;
    // One stage is kept back so that the closing stage_off(n) falls on a real stage: 0x02000003
    // sets up stages 0 to 2 and switches off 3.
    if (n > stage_count - 1) n = stage_count - 1;
    for (int s = 0; s < n; ++s) {
        if (s == 0) {
            colour(0, D3DTOP_SELECTARG1, tex, none);
            alpha(0, D3DTOP_SELECTARG1, tex, none);
        } else {
            colour(s, D3DTOP_MODULATE, tex, cur);
            alpha(s, D3DTOP_ADD, tex, cur);
        }
        // Outside the projected picture the border colour 0 is read, so the multiplied colour goes
        // black there and the stage adds no alpha.
        set_address_u(s, D3DTADDRESS_BORDER);
        set_address_v(s, D3DTADDRESS_BORDER);
        if (state_device) state_device->SetSamplerState(s, D3DSAMP_BORDERCOLOR, 0);
        set_transform_flags(s, D3DTTFF_COUNT3);
        set_coord_index(s, D3DTSS_TCI_CAMERASPACEPOSITION);
    }
    stage_off(n);
}

void RenderStates::apply_offset_stages(int32_t mode) {
    // Bits 8 to 23 hold the divisor, the low byte the direction. 0x03010001 is divisor 256,
    // direction 1, so the four stages are shifted by 0, 1/256, 2/256 and 3/256 in u. A divisor of
    // 0 gives no shift rather than a division by zero.
    int n = (mode >> 8) & 0xFFFF;
    int direction = mode & 0xFF;
    for (int k = 0; k < 4; ++k) {
        // Clamping keeps shifted samples at the edge from reading the opposite side. No colour
        // operations are set, since family 3 draws with the glow pixel shader.
        set_address_u(k, D3DTADDRESS_CLAMP);
        set_address_v(k, D3DTADDRESS_CLAMP);
        set_transform_flags(k, D3DTTFF_COUNT2);
        set_coord_index(k, 0);
        D3DMATRIX m = matrix_identity();
        float offset = n > 0 ? float(k) / float(n) : 0.0f;
        switch (direction) {
        case 1: m._31 = offset; break;
        case 2: m._31 = -offset; break;
        case 3: m._32 = offset; break;
        case 4: m._32 = -offset; break;
        default: break;
        }
        set_texture_transform(k, m);
    }
}

// Returns what the given mode changed to the common base: wrapping, coordinate index equal to the
// stage, transforms off. It mirrors the apply functions, so a mode that starts to change another
// of these states needs its undo here, or the state leaks into the next mode.
void RenderStates::undo_texture_mode(int32_t mode) {
    uint32_t high_byte = uint32_t(mode) >> 24;
    if (mode == 10 || mode == 18 || high_byte == 1) {
        for (int s = 0; s < 4; ++s) {
            set_address_u(s, D3DTADDRESS_WRAP);
            set_address_v(s, D3DTADDRESS_WRAP);
        }
        set_texture_transform(0, matrix_identity());
        set_texture_transform(1, matrix_identity());
        for (int s = 0; s < 4; ++s) {
            set_transform_flags(s, D3DTTFF_DISABLE);
            set_coord_index(s, uint32_t(s));
        }
        return;
    }
    if (high_byte == 2 || high_byte == 3) {
        // Family 3 changes a fixed number of stages and has no count in its low byte, so every
        // stage is restored; family 2 carries its count there.
        int n = high_byte == 3 ? stage_count : (mode & 0xFF);
        if (n > stage_count) n = stage_count;
        for (int s = 0; s < n; ++s) {
            set_address_u(s, D3DTADDRESS_WRAP);
            set_address_v(s, D3DTADDRESS_WRAP);
            set_transform_flags(s, D3DTTFF_DISABLE);
            set_coord_index(s, uint32_t(s));
        }
        return;
    }
    switch (mode) {
    case 11:
    case 20:
        set_coord_index(0, 0);
        set_coord_index(1, 1);
        break;
    case 12:
        set_coord_index(0, 0);
        set_coord_index(1, 1);
        set_transform_flags(1, D3DTTFF_DISABLE);
        break;
    case 15:
    case 19: set_coord_index(1, 1); break;
    case 16:
        set_address_u(1, D3DTADDRESS_WRAP);
        set_address_v(1, D3DTADDRESS_WRAP);
        break;
    case 17:
        // Mode 17 moved stage 1 to set 0 and stage 2 to set 1; each returns to its own set.
        for (int s = 0; s < 3; ++s) set_coord_index(s, uint32_t(s));
        set_address_u(2, D3DTADDRESS_WRAP);
        set_address_v(2, D3DTADDRESS_WRAP);
        break;
    default: break;
    }
}

void RenderStates::apply_roles() {
    int32_t r = requested_role[0];
    if (r >= 0 && r < stage_count) {
        // The coordinates are generated from the camera-space position, so the vertices need none
        // of their own for this layer.
        set_coord_index(r, uint32_t(r) | D3DTSS_TCI_CAMERASPACEPOSITION);
        set_transform_flags(r, D3DTTFF_COUNT3);
        // Camera space back to world space, then the undersea texture's scale and offset.
        D3DMATRIX view = matrix_identity();
        if (state_device) state_device->GetTransform(D3DTS_VIEW, &view);
        Matrix44 inverse;
        matrix_inverse(inverse, to_m44(view));
        Matrix44 p = Matrix44::identity();
        // Gives u = (x - offset x) / 128, v likewise from y, and a third coordinate of offset z
        // minus z. World x 320 with offset 64 gives u = 2, one repeat per 128 units.
        p.m[0][0] = p.m[1][1] = 1.0f / 128.0f;
        p.m[2][2] = -1.0f;
        p.m[3][0] = -projection_offset[0] / 128.0f;
        p.m[3][1] = -projection_offset[1] / 128.0f;
        p.m[3][2] = projection_offset[2];
        Matrix44 m;
        matrix_multiply(m, inverse, p);
        set_texture_transform(r, to_d3d(m));
        // At stage 0 there is no earlier result, so the layer is added to the vertex colour. Alpha
        // passes through unchanged.
        uint32_t below = r == 0 ? dif : cur;
        colour(r, D3DTOP_ADD, tex, int32_t(below));
        alpha(r, D3DTOP_SELECTARG2, tex, int32_t(below));
        set_address_u(r, D3DTADDRESS_WRAP);
        set_address_v(r, D3DTADDRESS_WRAP);
        // The third coordinate stays at the texture's end beyond its range, while u and v repeat.
        // apply_texture_mode sets it back to wrapping when the role moves or ends.
        if (state_device) state_device->SetSamplerState(r, D3DSAMP_ADDRESSW, D3DTADDRESS_CLAMP);
        stage_off(r + 1);
    }

    r = requested_role[1];
    if (r >= 0 && r < stage_count) {
        // In texture mode 0 this layer is stage 0 itself and multiplies the vertex colour; stage 1
        // is already off. Otherwise the fog texture covers the result by its own alpha.
        if (requested_texture_mode == 0) {
            colour(r, D3DTOP_MODULATE, tex, dif);
            alpha(r, D3DTOP_MODULATE, tex, dif);
        } else {
            colour(r, D3DTOP_BLENDTEXTUREALPHA, tex, cur);
            alpha(r, D3DTOP_SELECTARG1, tex, none);
            stage_off(r + 1);
        }
        if (state_device) state_device->SetSamplerState(r, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
        // Clamped so that coordinates past the range keep the edge value instead of starting again
        // at the other side.
        set_address_u(r, D3DTADDRESS_CLAMP);
        set_address_v(r, D3DTADDRESS_CLAMP);
    }

    r = requested_role[2];
    if (r >= 0 && r < stage_count) {
        // The tint multiplies the result so far, or the vertex colour in texture mode 0, by the
        // texture factor in both colour and alpha.
        if (requested_texture_mode == 0) {
            colour(r, D3DTOP_MODULATE, tf, dif);
            alpha(r, D3DTOP_MODULATE, tf, dif);
        } else {
            colour(r, D3DTOP_MODULATE, tf, cur);
            alpha(r, D3DTOP_MODULATE, tf, cur);
            stage_off(r + 1);
        }
    }
}

// ---- Filter and raster modes ----

void RenderStates::apply_filter_mode() {
    int32_t mode = requested_filter_mode;
    // The samplers are written without a cache, so this comparison is what avoids repeated calls.
    if (mode == filter_mode) return;
    filter_mode = mode;
    if (mode < 0 || mode > 3) return;
    const uint32_t L = D3DTEXF_LINEAR, P = D3DTEXF_POINT, N = D3DTEXF_NONE;
    // Read when the mode changes, so a new option value shows at the next change of filter mode.
    const uint32_t mip = config_mip_filter ? L : P;
    for (uint32_t s = 0; s < simultaneous_textures; ++s) {
        // Mode 0 is linear on every stage. Mode 1 makes stage 0 point sampled, mode 2 makes stage
        // 1 point sampled without mipmaps, and mode 3 turns mipmaps off on every stage.
        uint32_t mag = L, min = L, mp = mode == 3 ? N : mip;
        if (mode == 1 && s == 0) mag = min = mp = P;
        if (mode == 2 && s == 1) {
            mag = min = P;
            mp = N;
        }
        if (state_device) {
            state_device->SetSamplerState(s, D3DSAMP_MAGFILTER, mag);
            state_device->SetSamplerState(s, D3DSAMP_MINFILTER, min);
            state_device->SetSamplerState(s, D3DSAMP_MIPFILTER, mp);
        }
    }
}

void RenderStates::apply_raster_mode() {
    // Three independent digits: culling in bits 0 to 3, depth bias in 4 to 7, alpha reference in 8
    // to 11. So 0x112 means no culling, a bias of -1 and a reference of 128.
    int32_t mode = requested_raster_mode;
    if (mode == raster_mode) return;
    raster_mode = mode;

    switch (mode & 0xF) {
    case 0: set_render_state(slot_cull_mode, D3DCULL_CW); break;
    case 1: set_render_state(slot_cull_mode, D3DCULL_CCW); break;
    case 2: set_render_state(slot_cull_mode, D3DCULL_NONE); break;
    default: break;
    }

    // A bias digit of 0, or one not listed, gives no bias, unlike the other two digits, where an
    // unlisted value keeps the old state.
    float bias = 0.0f;
    switch (mode & 0xF0) {
    case 0x10: bias = -1.0f; break;
    case 0x20: bias = -2.0f; break;
    case 0x30: bias = bits_float(0x37FBA882); break; // 0.00003
    default: break;
    }
    uint32_t bias_bits = float_bits(bias);
    // Done by hand instead of through set_render_state because one cache slot stands for two
    // device states. The slope bias takes the float's bits, and the constant bias is cleared with
    // it.
    if (render_state_cache[slot_depth_bias] != int32_t(bias_bits)) {
        render_state_cache[slot_depth_bias] = int32_t(bias_bits);
        if (state_device) {
            state_device->SetRenderState(D3DRS_SLOPESCALEDEPTHBIAS, bias_bits);
            state_device->SetRenderState(D3DRS_DEPTHBIAS, 0);
        }
    }

    // Works with the GREATEREQUAL test of set_default_states: a reference of 0 lets every pixel
    // pass, 248 only nearly opaque ones.
    switch (mode & 0xF00) {
    case 0x000: set_render_state(slot_alpha_ref, 8); break;
    case 0x100: set_render_state(slot_alpha_ref, 128); break;
    case 0x200: set_render_state(slot_alpha_ref, 0); break;
    case 0x300: set_render_state(slot_alpha_ref, 248); break;
    default: break;
    }
}
