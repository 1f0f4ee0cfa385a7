#pragma once
// Mode codes and the shadow caches through which every draw sets its device states. A draw records small
// codes (vertex kind, blend, texture, filter and raster modes, feature flags, texture factor) with cheap
// setters and calls flush_states right before drawing; the flush resolves the codes into render, sampler
// and texture-stage states, sending each only when it differs from what the device holds.
//
/// The device object derives from this class. After creating its device it calls attach_states,
/// init_codes and set_default_states; after a reset, set_default_states and invalidate_states. The device
/// pointer is borrowed.
#include <cstdint>

namespace d3d {
class IDirect3DDevice9;
class IDirect3DBaseTexture9;
struct D3DMATRIX;
} // namespace d3d

struct ShaderVariant;
class Shader;
class PixelShaderSet;

// Feature flags.
enum : uint32_t {
    feature_dot3 = 0x001,
    feature_vertex_fog = 0x002,
    feature_linear_fog_texture = 0x004,
    feature_height_fog_texture = 0x008,
    feature_glow = 0x020,
    feature_scattering = 0x040,
    feature_tint = 0x080,
    feature_undersea = 0x100,
};

// Mesh texture-generation modes.
enum : uint32_t { texgen_none = 0, texgen_sphere_map = 2 };

class RenderStates {
public:
    static constexpr int stage_count = 8;
    static constexpr int stage_state_count = 10;
    static constexpr int render_state_count = 12;

    // Slots of the stage state cache.
    enum StageSlot {
        slot_coord_index,
        slot_transform_flags,
        slot_colour_op,
        slot_colour_arg1,
        slot_colour_arg2,
        slot_alpha_op,
        slot_alpha_arg1,
        slot_alpha_arg2,
        slot_address_u,
        slot_address_v,
    };
    // Slots of the render-state cache.
    enum RenderSlot {
        slot_cull_mode,
        slot_depth_bias,
        slot_alpha_ref,
        slot_alpha_blend,
        slot_alpha_test,
        slot_lighting,
        slot_z_enable,
        slot_z_write,
        slot_local_viewer,
        slot_specular,
        slot_src_blend,
        slot_dest_blend,
    };

    RenderStates() { clear_caches(); }

    // Binds the device the states go to and what the flush needs of its caps. Leaves the codes alone.
    void attach_states(d3d::IDirect3DDevice9* device, uint32_t simultaneous_textures, uint32_t blend_stages,
                       bool can_mask_colour_writes);

    // Codes after creation: values no caller uses as current, the defaults requested; caches unknown.
    void init_codes();
    // After a device reset: the codes in use before are requested again and the current ones made
    // unknown, so the next flush applies everything; caches unknown.
    void invalidate_states();
    // Every cache entry unknown, every cached texture null.
    void clear_caches();

    // Setters: they only record.
    void set_vertex_kind(uint8_t kind);
    void set_blend_mode(int32_t mode);
    void set_texture_mode(int32_t mode);
    void set_filter_mode(int32_t mode);
    void set_feature_flags(uint32_t flags);
    void set_raster_mode(int32_t mode);
    void set_texture_factor(uint32_t colour);
    void set_projection_offset(float x, float y, float z);
    // Generated coordinates of a mesh, asked for after its texture mode (which resets them):
    // texgen_sphere_map gives stage 1 sphere-map coordinates from the camera-space normal, over what the
    // texture mode chose for that stage.
    void set_texgen_mode(uint32_t mode);

    uint32_t feature_flags() const { return current_flags; }
    int32_t fog_stage() const { return current_role[1]; }

    // The shader managers the flush asks for each draw's vertex and pixel shader (null: none). Borrowed.
    void attach_shaders(Shader* vertex_shaders, PixelShaderSet* pixel_shaders);

    // Applies the requested codes and selects the vertex path; returns the shader variant bound for the
    // draw, or null for the fixed-function path.
    ShaderVariant* flush_states(int32_t effect_id);

    // Cull none, linear filtering on every stage, alpha reference 8, alpha function greater-or-equal.
    void set_default_states();

    void apply_blend_mode();
    void apply_texture_mode();
    void apply_filter_mode();
    void apply_raster_mode();
    void setup_splat_stages(int n);

    // Cached writers.
    void set_stage_state(int stage, StageSlot slot, uint32_t value);
    void set_render_state(RenderSlot slot, uint32_t value);
    void set_coord_index(int stage, uint32_t v) { set_stage_state(stage, slot_coord_index, v); }
    void set_transform_flags(int stage, uint32_t v) { set_stage_state(stage, slot_transform_flags, v); }
    void set_colour_op(int stage, uint32_t v) { set_stage_state(stage, slot_colour_op, v); }
    void set_colour_arg1(int stage, uint32_t v) { set_stage_state(stage, slot_colour_arg1, v); }
    void set_colour_arg2(int stage, uint32_t v) { set_stage_state(stage, slot_colour_arg2, v); }
    void set_alpha_op(int stage, uint32_t v) { set_stage_state(stage, slot_alpha_op, v); }
    void set_alpha_arg1(int stage, uint32_t v) { set_stage_state(stage, slot_alpha_arg1, v); }
    void set_alpha_arg2(int stage, uint32_t v) { set_stage_state(stage, slot_alpha_arg2, v); }
    void set_address_u(int stage, uint32_t v) { set_stage_state(stage, slot_address_u, v); }
    void set_address_v(int stage, uint32_t v) { set_stage_state(stage, slot_address_v, v); }
    // Binds a texture to a stage unless the cache says it is bound already.
    void set_stage_texture(int stage, d3d::IDirect3DBaseTexture9* texture);

    // Current and requested codes.
    uint8_t vertex_kind = 0;
    uint8_t requested_vertex_kind = 0;
    int32_t blend_mode = 0;
    int32_t requested_blend_mode = 0;
    int32_t texture_mode = 0;
    int32_t requested_texture_mode = 0;
    int32_t filter_mode = 0;
    int32_t requested_filter_mode = 0;
    uint32_t current_flags = 0;
    uint32_t requested_flags = 0;
    uint32_t texture_factor = 0xFFFFFFFF;
    uint32_t requested_texture_factor = 0xFFFFFFFF;
    int32_t raster_mode = -1;
    int32_t requested_raster_mode = 0;
    uint32_t texgen_mode = 0;
    uint32_t requested_texgen_mode = 0;
    uint32_t dirty = 0;

    // Stage roles: [0] projection, [1] fog texture, [2] tint; -1 none.
    int32_t current_role[3] = {-1, -1, -1};
    int32_t requested_role[3] = {-1, -1, -1};
    float projection_offset[3] = {};
    uint8_t vertex_shader_active = 0;

    d3d::IDirect3DBaseTexture9* stage_textures[stage_count] = {};
    int32_t stage_state_cache[stage_count][stage_state_count];
    int32_t render_state_cache[render_state_count];
    int32_t vertex_shader_set = -1;
    int32_t pixel_shader_set = -1;

protected:
    d3d::IDirect3DDevice9* state_device = nullptr;
    Shader* shader_manager = nullptr;
    PixelShaderSet* pixel_shader_manager = nullptr;
    uint32_t simultaneous_textures = 8;
    uint32_t texture_blend_stages = 8;
    bool colour_write_mask = true;

private:
    void resolve_codes(int32_t effect_id);
    void apply_simple_texture_mode(int32_t mode);
    void apply_packed_texture_mode(int32_t mode);
    void apply_texture_effect(int32_t mode);
    void apply_projected_stages(int32_t mode);
    void apply_offset_stages(int32_t mode);
    void undo_texture_mode(int32_t mode);
    void apply_roles();
    void set_texture_transform(int stage, const d3d::D3DMATRIX& m);
    void colour(int stage, uint32_t op, int32_t arg1, int32_t arg2);
    void alpha(int stage, uint32_t op, int32_t arg1, int32_t arg2);
    void stage_off(int stage);
};
