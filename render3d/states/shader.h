#pragma once
// The vertex shader manager: vertex shader variants linked on demand from the fragment archives
// (RESOURCE\VS2_0.RES or RESOURCE\VS1_1.RES) for each vertex kind, feature flags, fog stage and set of
// lights a draw needs, and the named constants they read. The device object owns one `Shader`; its flush
// asks for the variant of every draw (null: the fixed-function path) and uploads the variant's per-draw
// constants.
//
/// The manager owns its linker, its variants and their device objects. The device, caps, render states
/// and light-slot count it reads belong to the device object (see attach).
#include <cstdint>

#include "platform/d3d/d3dx9_shader.h"

class RenderStates;
struct VertexKindInfo;

// Atmospheric scattering terms: 24 floats, in this order.
struct ScatteringParams {
    ScatteringParams();
    void set_defaults();

    float terrain_reflectance[3];
    float rayleigh[3];
    float mie1[3];
    float mie2[3];
    float sun_direction[3];
    float sun_colour[3];
    float sun_intensity;
    float rayleigh_multiplier;
    float mie_multiplier;
    float inscattering_multiplier;
    float phase_g;           // phase asymmetry
    float distance_modifier; // overwritten per draw by the mesh drawing and the render order
};

static_assert(sizeof(ScatteringParams) == 24 * sizeof(float));

// The named constants the variants read (ids 0 to 56).
enum ShaderConstantId : uint32_t {
    sc_fog_constant,
    sc_ambient_color,
    sc_point_light_position,
    sc_point_light_attenuation,
    sc_point_light_ambient,
    sc_point_light_diffuse,
    sc_point_light_specular,
    sc_directional_light_direction,
    sc_directional_light_ambient,
    sc_directional_light_diffuse,
    sc_directional_light_specular,
    sc_spot_light_position,
    sc_spot_light_direction,
    sc_spot_light_attenuation,
    sc_spot_light_ambient,
    sc_spot_light_diffuse,
    sc_spot_light_specular,
    sc_spot_light_falloff,
    sc_dot3_light_direction,
    sc_dot3_light_diffuse,
    sc_sun_direction,
    sc_sun_color,
    sc_f_hg,
    sc_beta1_plus_beta2,
    sc_one_over_beta1_plus_beta2,
    sc_beta_dash_1,
    sc_beta_dash_2,
    sc_terrain_reflectance,
    sc_term_multpliers,
    sc_texture_coordinate_transformation1_1,
    sc_texture_coordinate_transformation1_2,
    sc_world_0,
    sc_world_1,
    sc_world_2,
    sc_world_3,
    sc_eye,
    sc_material_ambient,
    sc_material_diffuse,
    sc_material_specular,
    sc_material_emissive,
    sc_material_specular_power,
    sc_constant_values,
    sc_worldviewproj_0,
    sc_worldviewproj_1,
    sc_worldviewproj_2,
    sc_worldviewproj_3,
    sc_world_ambient,
    sc_worldview_0,
    sc_worldview_1,
    sc_worldview_2,
    sc_worldviewit_0,
    sc_worldviewit_1,
    sc_worldviewit_2,
    sc_accountPointLight,
    sc_accountDirectionalLight,
    sc_accountSpotLight,
    sc_hardware_bone_matrix,
    shader_constant_count
};

struct ShaderConstantName {
    uint32_t id;
    const char* name;
};

extern const ShaderConstantName shader_constant_names[shader_constant_count];

struct ShaderConstantSlot {
    uint32_t id;
    int32_t first_register; // -1: the shader has no such constant
    uint32_t register_type; // D3DXPARAMETER_TYPE: bool, int or float
};

struct ShaderVariant {
    // The key.
    const VertexKindInfo* kind;
    uint32_t flags;
    int32_t fog_stage; // -1: none
    d3d::ID3DXFragmentLinker* linker;
    d3d::ID3DXConstantTable* constant_table;
    d3d::D3DXCONSTANTTABLE_DESC table_desc;
    ShaderConstantSlot slots[shader_constant_count];
    uint8_t resolved;
    d3d::IDirect3DVertexShader9* shader;
    d3d::IDirect3DVertexDeclaration9* declaration;
    int32_t point_lights;
    int32_t directional_lights;
    int32_t spot_lights;
    int32_t id; // its index in the variant table
    // The device states its fragments were chosen by (lighting, colour vertex, material sources and the
    // undersea projection stage): a variant serves only requests made in the same states.
    uint32_t selection_states;
};

class Shader {
public:
    static constexpr int max_fragments = 100;
    static constexpr int table_growth = 8;

    Shader();
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // The device object the manager works for: its device and caps, its render states (lighting cache,
    // stage roles, stage cache) and its count of light slots in use. All borrowed.
    void attach(d3d::IDirect3DDevice9* device, const d3d::D3DCAPS9* caps, RenderStates* states,
                const uint32_t* light_slots);

    // The variant of a draw, or null for the fixed-function path. The blend and texture modes take no
    // part.
    ShaderVariant* get_variant(int vertex_kind, int32_t blend_mode, int32_t texture_mode, uint32_t flags);
    static bool wants_shader(int vertex_kind, int32_t blend_mode, int32_t texture_mode, uint32_t flags);
    d3d::ID3DXFragmentLinker* get_linker();
    d3d::IDirect3DVertexDeclaration9* generate_declaration(const VertexKindInfo* kind);
    // Fills up to max_fragments handles (ended by a null handle the count leaves out) and the variant's
    // light counts.
    void select_fragments(d3d::D3DXHANDLE* handles, uint32_t* count, ShaderVariant* variant);
    ShaderVariant* create_variant(const VertexKindInfo* kind, uint32_t flags, int32_t fog_stage);
    // Before a device reset: every variant goes; the table and the linker stay.
    void release_variants();
    void deinit();

    // Writes register_count registers of data from the constant's first register + register_offset and
    // returns that register; -1 (nothing written) without a variant, a readable constant table, the
    // constant, or a start register below MaxVertexShaderConst.
    int32_t set_constant(ShaderVariant* variant, uint32_t id, const void* data, uint32_t register_count,
                         uint32_t register_offset);
    void set_scattering(const ScatteringParams& params);
    // The per-draw constants of a bound variant.
    void upload_constants(ShaderVariant* variant);

    d3d::ID3DXFragmentLinker* linker = nullptr;
    ShaderVariant** variants = nullptr;
    int32_t variant_capacity = 0;
    int32_t variant_count = 0;
    ShaderVariant* selected = nullptr;
    const d3d::D3DMATRIX* world_matrix = nullptr; // set per mesh
    ScatteringParams scattering;
    // Factor on "beta1_plus_beta2", set by the mesh draws per material (1.0 but for texture mode 21).
    float scattering_scale = 1.0f;
    ShaderVariant* uploaded = nullptr; // the variant whose per-draw constants went last
    uint8_t view_changed[2] = {};      // set by the view renderer and the planar mirrors

private:
    struct LightCounts {
        int32_t point = 0, directional = 0, spot = 0;
    };

    bool lighting_on() const;
    uint32_t render_state(uint32_t state) const;
    uint32_t selection_states(const VertexKindInfo* kind, uint32_t flags) const;
    LightCounts count_lights(bool capped) const;
    void resolve_names(ShaderVariant* variant);
    void free_variant(ShaderVariant* variant);
    void upload_material(ShaderVariant* v, bool all);
    void upload_transforms(ShaderVariant* v);
    void upload_lights(ShaderVariant* v);
    void upload_skinned(ShaderVariant* v);
    void upload_scattering(ShaderVariant* v);
    void upload_fog(ShaderVariant* v);

    d3d::IDirect3DDevice9* device = nullptr;
    const d3d::D3DCAPS9* caps = nullptr;
    RenderStates* states = nullptr;
    const uint32_t* light_slots = nullptr;
};
