/*
 * Builds Direct3D 9 vertex shaders on demand by linking named fragments, and feeds them their
 * constants. After attach, get_variant turns a vertex kind and feature flags into a cached or
 * newly linked ShaderVariant, or null for the fixed-function pipeline. upload_constants then reads
 * transforms, material, lights and fog back from the device and writes them to that variant's
 * registers through set_constant. Selecting and uploading share the light counts stored in the
 * variant: selection accepts a variant with spare lights, and uploading fills the spare ones with
 * dark lights. The variants, their table and the fragment linker belong to Shader until deinit.
 */
#include "render3d/states/shader.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/error_reporter.h"
#include "engine/files/resource_pack.h"
#include "engine/math3d.h"
#include "engine/misc.h"
#include "platform/d3d/vertex_decl.h"
#include "render3d/colour.h"
#include "render3d/mesh/vertex_kind.h"
#include "render3d/states/d3d_values.h"
#include "render3d/states/render_states.h"

using namespace d3d;

// Ties a constant's name in the linked shader to its id here. resolve_names compares the names
// exactly, so a spelling such as "term_multpliers" has to change together with the shader source
// that declares it. The id indexes ShaderVariant::slots and must stay below shader_constant_count.
const ShaderConstantName shader_constant_names[shader_constant_count] = {
    {0, "fog_constant"},
    {1, "ambient_color"},
    {2, "point_light_position"},
    {3, "point_light_attenuation"},
    {4, "point_light_ambient"},
    {5, "point_light_diffuse"},
    {6, "point_light_specular"},
    {7, "directional_light_direction"},
    {8, "directional_light_ambient"},
    {9, "directional_light_diffuse"},
    {10, "directional_light_specular"},
    {11, "spot_light_position"},
    {12, "spot_light_direction"},
    {13, "spot_light_attenuation"},
    {14, "spot_light_ambient"},
    {15, "spot_light_diffuse"},
    {16, "spot_light_specular"},
    {17, "spot_light_falloff"},
    {18, "dot3_light_direction"},
    {19, "dot3_light_diffuse"},
    {20, "sun_direction"},
    {21, "sun_color"},
    {22, "f_hg"},
    {23, "beta1_plus_beta2"},
    {24, "one_over_beta1_plus_beta2"},
    {25, "beta_dash_1"},
    {26, "beta_dash_2"},
    {27, "terrain_reflectance"},
    {28, "term_multpliers"},
    {29, "texture_coordinate_transformation1_1"},
    {30, "texture_coordinate_transformation1_2"},
    {31, "world_0"},
    {32, "world_1"},
    {33, "world_2"},
    {34, "world_3"},
    {35, "eye"},
    {36, "material_ambient"},
    {37, "material_diffuse"},
    {38, "material_specular"},
    {39, "material_emissive"},
    {40, "material_specular_power"},
    {41, "constant_values"},
    {42, "worldviewproj_0"},
    {43, "worldviewproj_1"},
    {44, "worldviewproj_2"},
    {45, "worldviewproj_3"},
    {46, "world_ambient"},
    {47, "worldview_0"},
    {48, "worldview_1"},
    {49, "worldview_2"},
    {50, "worldviewit_0"},
    {51, "worldviewit_1"},
    {52, "worldviewit_2"},
    {53, "accountPointLight"},
    {54, "accountDirectionalLight"},
    {55, "accountSpotLight"},
    {56, "hardware_bone_matrix"},
};

ScatteringParams::ScatteringParams() { set_defaults(); }

void ScatteringParams::set_defaults() {
    // Paired with the pointers below by position: a value inserted or moved here needs the same
    // change there. For example, values[18], 100.0, goes to sun_intensity and values[22], 0.8, to
    // phase_g.
    const float values[24] = {0.0138f, 0.0113f, 0.008f,  6.95e-6f, 1.18e-5f, 2.44e-5f, 2.0e-5f, 3.0e-5f,
                              4.0e-5f, 3.7e-5f, 4.4e-5f, 6.5e-5f,  0.0f,     0.0628f,  -0.998f, 0.8764f,
                              0.8328f, 0.7375f, 100.0f,  0.2f,     0.01f,    0.3f,     0.8f,    1.0f};
    float* out[24] = {&terrain_reflectance[0],
                      &terrain_reflectance[1],
                      &terrain_reflectance[2],
                      &rayleigh[0],
                      &rayleigh[1],
                      &rayleigh[2],
                      &mie1[0],
                      &mie1[1],
                      &mie1[2],
                      &mie2[0],
                      &mie2[1],
                      &mie2[2],
                      &sun_direction[0],
                      &sun_direction[1],
                      &sun_direction[2],
                      &sun_colour[0],
                      &sun_colour[1],
                      &sun_colour[2],
                      &sun_intensity,
                      &rayleigh_multiplier,
                      &mie_multiplier,
                      &inscattering_multiplier,
                      &phase_g,
                      &distance_modifier};
    for (int i = 0; i < 24; ++i) *out[i] = values[i];
}

namespace {

// The seven fragment files every archive holds, in the order they are gathered.
constexpr const char* fragment_files[7] = {"DEFAULT_SHADER", "FOG",       "HARDWARE_SKIN", "LIGHTING",
                                           "SCATTER",        "TRANSFORM", "UNDERSEA"};

// Passed to D3DXCreateFragmentLinker as the size of its shader cache in bytes, here 30 KB.
constexpr uint32_t linker_cache_size = 30720;

// The light arrays of the fragment archives hold this many lights of each type.
constexpr int32_t max_lights_per_type = 8;

// Includes are entries of the archive being gathered, named by the first 8 characters of the include
// name, upper-cased.
class ArchiveInclude final : public ID3DXInclude {
public:
    // Turns the include name into an archive entry name, so "transform.h" looks for "TRANSFOR" and
    // "fog.h" for "FOG.H". The buffer has nine bytes, so a full eight-character name still ends in
    // a zero.
    HRESULT Open(D3DXINCLUDE_TYPE, const char* name, const void*, const void** data, uint32_t* bytes) override {
        if (!archive || !name || !data || !bytes) return 1;
        char entry[9] = {};
        for (int i = 0; i < 8 && name[i]; ++i) {
            char c = name[i];
            entry[i] = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
        }
        uint32_t index = archive->find(entry);
        if (!index) return 1;
        *data = archive->load(index);
        *bytes = archive->entry_size(index);
        return *data ? D3D_OK : 1;
    }
    HRESULT Close(const void*) override { return D3D_OK; } // the bytes belong to the archive

    // Borrowed from get_linker, which sets it just before gathering fragments and clears it
    // afterwards.
    LongNamePack* archive = nullptr;
};

// Shared by the whole program, because D3DXGatherFragments takes the include handler as a pointer.
// It has a meaning only while get_linker runs, so two gatherings must not overlap.
ArchiveInclude archive_include;

// Spelled out by hand instead of derived from an FVF code. Each offset is the sum of the sizes
// before it: 12 for position, 12 for normal, 4 for colour and 8 for the first texture coordinates
// give 36 for the first of the three extra vectors. The vertex ends at 72 bytes, and the vertex
// buffer layout has to agree.
constexpr D3DVERTEXELEMENT9 bump_declaration[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
    {0, 24, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    {0, 28, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    {0, 36, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1},
    {0, 48, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 2},
    {0, 60, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 3},
    D3DDECL_END(),
};

// Skinned vertices carry three blend weights, and four shorts in texture coordinate set 2. The
// shorts take 8 bytes, so the FLOAT4 starts at 48 + 8 = 56, the colour at 72 and the ordinary
// texture coordinates at 76, for 84 bytes in all.
constexpr D3DVERTEXELEMENT9 skin_declaration[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BLENDWEIGHT, 0},
    {0, 24, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
    {0, 36, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1},
    {0, 48, D3DDECLTYPE_SHORT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 2},
    {0, 56, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 3},
    {0, 72, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    {0, 76, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END(),
};

// Takes the major number out of a packed version: 0xFFFE0200 gives 2. A device that reports
// version 0 gives 0, which get_linker treats as having no vertex shaders.
uint32_t major_version(uint32_t version) { return D3DSHADER_VERSION_MAJOR(version); }

// Four packed floats fill exactly one float register, so v can go straight to set_constant with a
// count of 1.
struct Vec4 {
    float v[4];
};

Vec4 colour4(const D3DCOLORVALUE& c) { return {{c.r, c.g, c.b, c.a}}; }

} // namespace

Shader::Shader() = default;

Shader::~Shader() { deinit(); }

// Stores the pointers without taking a reference, so what they point to must outlive their use
// here. The light slot count is read through its pointer on each use, so a later change by its
// owner is seen. Call deinit before switching devices, since the linker and the variants belong to
// the device that made them.
void Shader::attach(IDirect3DDevice9* d, const D3DCAPS9* c, RenderStates* s, const uint32_t* slots) {
    device = d;
    caps = c;
    states = s;
    light_slots = slots;
}

// Skinned vertices need a shader whatever the flags. Of the features, vertex fog and undersea are
// left out of the mask: on their own they stay with the fixed-function pipeline, and they only add
// fragments when something else already asks for a shader.
bool Shader::wants_shader(int vertex_kind, int32_t, int32_t, uint32_t flags) {
    return (flags & (feature_dot3 | feature_linear_fog_texture | feature_height_fog_texture | feature_scattering)) !=
               0 ||
           vertex_kind == VERTEX_SKIN;
}

// Gives 0 when there is no device, which callers then read as the state being off or having its
// zero value.
uint32_t Shader::render_state(uint32_t state) const {
    uint32_t value = 0;
    if (device) device->GetRenderState(state, &value);
    return value;
}

// Prefers the cached state to a query of the device. Selection and uploading both ask here, so
// they agree on whether lighting is on.
bool Shader::lighting_on() const {
    if (states) return states->render_state_cache[RenderStates::slot_lighting] > 0;
    return render_state(D3DRS_LIGHTING) != 0;
}

// Counts enabled lights by type and skips a slot whose query fails. Capping is for skinned
// vertices, which use at most one point and one directional light and no spots: 3 point, 2
// directional and 1 spot light become 1, 1 and 0.
Shader::LightCounts Shader::count_lights(bool capped) const {
    LightCounts n;
    uint32_t slots = light_slots ? *light_slots : 0;
    for (uint32_t i = 0; device && i < slots; ++i) {
        BOOL enabled = 0;
        D3DLIGHT9 light;
        if (FAILED(device->GetLightEnable(i, &enabled)) || !enabled || FAILED(device->GetLight(i, &light))) continue;
        if (light.Type == D3DLIGHT_POINT) ++n.point;
        else if (light.Type == D3DLIGHT_DIRECTIONAL) ++n.directional;
        else if (light.Type == D3DLIGHT_SPOT) ++n.spot;
    }
    if (capped) {
        n.point = n.point > 1 ? 1 : n.point;
        n.directional = n.directional > 1 ? 1 : n.directional;
        n.spot = 0;
    }
    return n;
}

// What select_fragments reads of the device besides the key.
uint32_t Shader::selection_states(const VertexKindInfo* kind, uint32_t flags) const {
    // Packed as bit 0 for lighting, bit 1 for vertex colours, bits 2-3 for the diffuse source,
    // bits 4-5 for the specular source and bits 8-15 for the undersea role plus one. With lighting
    // and vertex colours on, diffuse source 1 and specular source 2, the result is 1 + 2 + 4 + 32
    // = 39. A new state read by select_fragments needs its own bits here, or a variant built for
    // another value would be reused.
    uint32_t s = 0;
    bool lit = lighting_on();
    // States that the chosen fragments would not depend on stay zero, so a change in them does not
    // cause another variant to be linked.
    if (!kind->no_normal && (kind->kind == VERTEX_SKIN || !(flags & feature_scattering))) {
        s |= lit ? 1u : 0u;
        s |= (render_state(D3DRS_DIFFUSEMATERIALSOURCE) & 3) << 2;
        if (kind->kind != VERTEX_SKIN) {
            s |= render_state(D3DRS_COLORVERTEX) ? 2u : 0u;
            s |= (render_state(D3DRS_SPECULARMATERIALSOURCE) & 3) << 4;
        }
    }
    // Adding one maps role -1 to 0 and role 0 to 1, so having no role differs from having the
    // first.
    if ((flags & feature_undersea) && states) s |= uint32_t(uint8_t(states->current_role[0] + 1)) << 8;
    return s;
}

// Returns a variant for the present device state, or null when the caller should draw
// fixed-function. The key must match exactly, but the light counts only have to be large enough: a
// variant linked for 3 point lights also serves 1, while a scene with 4 gets a new one. The first
// match is taken, not the closest fit.
ShaderVariant* Shader::get_variant(int vertex_kind, int32_t blend_mode, int32_t texture_mode, uint32_t flags) {
    if (!wants_shader(vertex_kind, blend_mode, texture_mode, flags)) return nullptr;
    const VertexKindInfo* kind = vertex_kind_info(vertex_kind);
    if (!kind) return nullptr;
    // Part of the key because the last texture fog fragment writes to a different coordinate set
    // depending on this stage.
    int32_t fog_stage = states ? states->fog_stage() : -1;
    // Only the lights the fragments would take count: with normals, without scattering, lighting on.
    LightCounts need;
    if (!kind->no_normal && !(flags & feature_scattering) && lighting_on())
        need = count_lights(kind->kind == VERTEX_SKIN);
    uint32_t selection = selection_states(kind, flags);
    for (int32_t i = 0; i < variant_count; ++i) {
        ShaderVariant* v = variants[i];
        if (v->kind == kind && v->flags == flags && v->fog_stage == fog_stage && v->selection_states == selection &&
            v->point_lights >= need.point && v->directional_lights >= need.directional && v->spot_lights >= need.spot)
            return selected = v;
    }
    // A failed build gives null and is not added to the table, so the next call with the same key
    // tries again.
    return selected = create_variant(kind, flags, fog_stage);
}

// Builds the linker on first use and keeps it for later calls until deinit. It is all or nothing:
// if one fragment file is missing or fails to gather, the partly filled linker is released and
// null is returned, so a variant is not linked from an incomplete set.
ID3DXFragmentLinker* Shader::get_linker() {
    if (linker) return linker;
    if (!device || !caps) return nullptr;
    // The split at major version 2 must match the one in create_variant, which links for vs_2_0 or
    // vs_1_1: the fragments in the archive and the target profile belong together.
    uint32_t major = major_version(caps->VertexShaderVersion);
    if (major < 1) return nullptr;
    // Without its archive a device draws everything fixed-function, as on any other failure here.
    const char* archive_name = major >= 2 ? "RESOURCE\\VS2_0.RES" : "RESOURCE\\VS1_1.RES";
    if (!Misc::file_exists(archive_name)) return nullptr;
    ID3DXFragmentLinker* made = nullptr;
    if (FAILED(D3DXCreateFragmentLinker(device, linker_cache_size, &made)) || !made) return nullptr;
    LongNamePack archive;
    archive.open(archive_name, 1);
    // Set before the loop, because D3DXGatherFragments calls back into Open whenever a fragment
    // file has an include.
    archive_include.archive = &archive;
    bool ok = true;
    for (const char* file : fragment_files) {
        uint32_t index = archive.find(file);
        const uint8_t* bytes = index ? archive.load(index) : nullptr;
        if (!bytes) {
            ok = false;
            break;
        }
        ID3DXBuffer* gathered = nullptr;
        ID3DXBuffer* errors = nullptr;
        HRESULT hr = D3DXGatherFragments(reinterpret_cast<const char*>(bytes), archive.entry_size(index),
                                         &archive_include, 0, &gathered, &errors);
        // Handled before the result is looked at, since the buffer may hold mere warnings from a
        // successful run and has to be released either way.
        if (errors) {
            std::fprintf(stderr, "Vertex shader fragments %s: %s", file,
                         static_cast<const char*>(errors->GetBufferPointer()));
            errors->Release();
        }
        if (SUCCEEDED(hr)) hr = made->AddFragments(static_cast<const uint32_t*>(gathered->GetBufferPointer()));
        if (gathered) gathered->Release();
        if (FAILED(hr)) {
            ok = false;
            break;
        }
    }
    // The archive is a local object, so the shared include handler must let go of its address
    // before this function returns.
    archive_include.archive = nullptr;
    archive.close();
    // A linker with no fragments counts as a failure too, as nothing could be linked from it.
    if (!ok || made->GetNumberOfFragments() == 0) {
        made->Release();
        return nullptr;
    }
    return linker = made;
}

// Bump and skinned vertices use the tables above; the other kinds are translated from their FVF
// code. The caller owns the returned reference, which create_variant stores in the variant and
// free_variant releases.
IDirect3DVertexDeclaration9* Shader::generate_declaration(const VertexKindInfo* kind) {
    if (!kind || !device) return nullptr;
    D3DVERTEXELEMENT9 elements[MAX_FVF_DECL_SIZE];
    const D3DVERTEXELEMENT9* chosen = elements;
    if (kind->kind == VERTEX_BUMP) chosen = bump_declaration;
    else if (kind->kind == VERTEX_SKIN) chosen = skin_declaration;
    else if (FAILED(D3DXDeclaratorFromFVF(kind->fvf, elements))) return nullptr;
    IDirect3DVertexDeclaration9* declaration = nullptr;
    if (FAILED(device->CreateVertexDeclaration(chosen, &declaration))) return nullptr;
    return declaration;
}

// Lists the fragments to link, going from position and texture coordinates through lighting and
// colour to undersea and fog. It reads live device state as well as the key in v, so
// selection_states has to cover what is read here. The light counts it finds are stored in v,
// where get_variant compares them and the upload methods use them as loop counts.
void Shader::select_fragments(D3DXHANDLE* handles, uint32_t* count, ShaderVariant* v) {
    uint32_t n = 0;
    auto add = [&](const char* name) {
        // Stops one entry short of max_fragments, which keeps room for the null written after the
        // last handle.
        if (n + 1 < uint32_t(max_fragments)) handles[n++] = linker ? linker->GetFragmentHandleByName(name) : nullptr;
    };
    const VertexKindInfo* kind = v->kind;
    uint32_t flags = v->flags;
    bool normals = !kind->no_normal;
    bool lighting = lighting_on();
    uint32_t diffuse_source = render_state(D3DRS_DIFFUSEMATERIALSOURCE);
    char name[64];
    auto texture_coordinates = [&] {
        // The limit of 10 keeps the set number to one digit. A kind with two sets adds the
        // fragments ending in _0 and _1.
        for (int t = 0; t < kind->uv_sets && t < 10; ++t) {
            std::snprintf(name, sizeof name, "write_default_texture_coordinate_%d", t);
            add(name);
        }
    };
    LightCounts lights;

    if (kind->kind == VERTEX_SKIN) {
        add("calculate_skin_vertex");
        texture_coordinates();
        if (normals) {
            if (!lighting) {
                add("set_default_diffuse_color");
            } else {
                add("clear_diffuse_color");
                add("clear_specular_color");
                // Uses the same cap as get_variant does for skins; otherwise the stored counts and
                // the needed counts would not be comparable.
                lights = count_lights(true);
                if (lights.point) add("add_point_light_no_specular");
                if (lights.directional) add("add_directional_light_no_specular");
                if (lights.spot) add("add_spot_light_no_specular");
            }
        }
        // Without normals no light was gathered, so the vertex's own colour goes out. With normals
        // but no light, the plain write is used, and the material source matters only once a light
        // contributes.
        if (!normals) add("write_vertex_diffuse_color");
        else if (lights.point + lights.directional + lights.spot == 0) add("write_diffuse_color");
        else if (diffuse_source == D3DMCS_MATERIAL) add("write_diffuse_color_with_material_diffuse");
        else add("write_diffuse_color_with_vertex_diffuse");
    } else {
        uint32_t fvf = kind->fvf;
        add(fvf & D3DFVF_XYZ ? "transform_and_write_position" : "write_untransformed_position");
        if (fvf & D3DFVF_PSIZE) add("write_vertex_psize");
        if (flags & (feature_linear_fog_texture | feature_height_fog_texture)) add("clear_texture_coordinates");
        texture_coordinates();
        // Scattering takes the place of lighting here: neither light nor colour fragments are
        // added, and the light counts of the variant stay as they started.
        if (flags & feature_scattering) {
            add("calculate_objectspace_position");
            add("transform_to_eyespace");
            add("create_normalized_eye_to_vertex");
            add("scattering");
        } else {
            if (normals && lighting) {
                add("clear_diffuse_color");
                add("clear_specular_color");
                add("calculate_objectspace_position");
                add("calculate_objectspace_normal");
                add("create_normalized_eye_to_vertex");
                uint32_t slots = light_slots ? *light_slots : 0;
                for (uint32_t i = 0; device && i < slots; ++i) {
                    BOOL enabled = 0;
                    D3DLIGHT9 light;
                    if (FAILED(device->GetLightEnable(i, &enabled)) || !enabled || FAILED(device->GetLight(i, &light)))
                        continue;
                    // The first light of a type adds its fragment, and later ones only raise the
                    // count, because a single fragment serves several lights through the loop
                    // constants. Three point lights and a spot light add two fragments and leave
                    // counts of 3 and 1. The type is tested before the increment, so a light
                    // raises no other count.
                    if (light.Type == D3DLIGHT_POINT && lights.point++ == 0) add("add_point_light");
                    else if (light.Type == D3DLIGHT_SPOT && lights.spot++ == 0) add("add_spot_light");
                    else if (light.Type == D3DLIGHT_DIRECTIONAL && lights.directional++ == 0)
                        add("add_directional_light");
                }
            } else if (normals) {
                add("set_default_diffuse_color");
                add("set_default_specular_color");
            }
            if (!normals) {
                add("write_vertex_diffuse_color");
                add("write_vertex_specular_color");
            } else if (!lighting && !render_state(D3DRS_COLORVERTEX)) {
                add("write_diffuse_color");
            } else {
                // Reached when lit, or when unlit with vertex colours enabled. A source other than
                // the material is honoured only if the vertex format has that colour; if not, the
                // plain write is used. Specular follows the same rule below.
                if (diffuse_source == D3DMCS_MATERIAL) add("write_diffuse_color_with_material_diffuse");
                else if (fvf & D3DFVF_DIFFUSE) add("write_diffuse_color_with_vertex_diffuse");
                else add("write_diffuse_color");
                uint32_t specular_source = render_state(D3DRS_SPECULARMATERIALSOURCE);
                if (specular_source == D3DMCS_MATERIAL) add("write_specular_color_with_material_specular");
                else if (fvf & D3DFVF_SPECULAR) add("write_specular_color_with_vertex_specular");
                else add("write_specular_color");
            }
        }
    }

    // Roles outside 0 to 9 have no fragment name of this form, so nothing is added for them.
    if ((flags & feature_undersea) && states && states->current_role[0] >= 0 && states->current_role[0] < 10) {
        std::snprintf(name, sizeof name, "write_undersea_texcoord%d", int(states->current_role[0]));
        add(name);
    }
    // Vertex fog wins over texture fog when both flags are set, and within texture fog the linear
    // form wins over the height form.
    if (flags & feature_vertex_fog) {
        add("transform_to_eyespace");
        add("create_normalized_eye_to_vertex");
        add("calculate_linear_normal_fog_factor");
        add("write_d3d_fog_factor");
    } else if (flags & (feature_linear_fog_texture | feature_height_fog_texture)) {
        add("transform_to_eyespace");
        add("create_normalized_eye_to_vertex");
        if (flags & feature_linear_fog_texture) {
            add("calculate_linear_normal_fog_factor");
        } else {
            add("calculate_objectspace_position");
            add("calculate_height_fog_factor");
        }
        // Any stage other than 1, including the -1 used when there are no states, selects
        // coordinate set 2.
        add(v->fog_stage == 1 ? "write_fog_to_texture_coordinate_1" : "write_fog_to_texture_coordinate_2");
    }
    // The terminator is not part of the count, so *count is the number of real entries.
    handles[n] = nullptr;
    *count = n;
    v->point_lights = lights.point;
    v->directional_lights = lights.directional;
    v->spot_lights = lights.spot;
}

// Links a variant for the key and appends it to the table once every step has worked. On failure
// it returns null, apart from a declaration that cannot be made, which is reported as fatal.
ShaderVariant* Shader::create_variant(const VertexKindInfo* kind, uint32_t flags, int32_t fog_stage) {
    // The table holds pointers, so growing it may move the table but leaves the variants, and thus
    // selected and uploaded, where they are.
    if (variant_count == variant_capacity) {
        variant_capacity += table_growth;
        variants = static_cast<ShaderVariant**>(engine_realloc(variants, sizeof(ShaderVariant*) * variant_capacity));
    }
    auto* v = static_cast<ShaderVariant*>(engine_alloc(sizeof(ShaderVariant)));
    // Zeroing makes the interface pointers null, so free_variant can clean up after a failure at
    // any later step, and it marks the constant names as not yet resolved.
    std::memset(v, 0, sizeof *v);
    v->kind = kind;
    v->flags = flags;
    v->fog_stage = fog_stage;
    v->linker = get_linker();
    // Without fragments (no archive, no shader support) there is nothing to link: fixed function.
    if (!v->linker) {
        free_variant(v);
        return nullptr;
    }
    v->declaration = generate_declaration(kind);
    if (!v->declaration) error_reporter.fatal("Failed to call Shader::generate_declaration");
    D3DXHANDLE handles[max_fragments];
    uint32_t count = 0;
    select_fragments(handles, &count, v);
    // Computed by the same method as the lookup in get_variant, so the next request under the same
    // states finds this variant.
    v->selection_states = selection_states(kind, flags);

    uint32_t major = caps ? major_version(caps->VertexShaderVersion) : 0;
    if (major < 1) {
        free_variant(v);
        return nullptr;
    }
    ID3DXBuffer* errors = nullptr;
    HRESULT hr = v->linker->LinkVertexShader(major >= 2 ? "vs_2_0" : "vs_1_1", D3DXSHADER_SKIPVALIDATION, handles,
                                             count, &v->shader, &errors);
    // Warnings from a successful link are not printed, but the buffer is released in both cases.
    if (errors) {
        if (FAILED(hr))
            std::fprintf(stderr, "Vertex shader link: %s", static_cast<const char*>(errors->GetBufferPointer()));
        errors->Release();
    }
    if (FAILED(hr)) {
        free_variant(v);
        return nullptr;
    }
    uint32_t size = 0;
    // The first call passes no buffer and yields just the size; the second copies the bytecode.
    // The constant table is made from that copy, which is needed no longer than that and is freed
    // at once.
    v->shader->GetFunction(nullptr, &size);
    void* function = engine_alloc(size ? size : 4);
    hr = v->shader->GetFunction(function, &size);
    if (SUCCEEDED(hr)) hr = D3DXGetShaderConstantTable(static_cast<const uint32_t*>(function), &v->constant_table);
    engine_free(function);
    if (FAILED(hr)) {
        free_variant(v);
        return nullptr;
    }
    // The id equals the index in the table. It stays valid because variants are never removed
    // singly, only together in release_variants.
    v->id = variant_count;
    variants[variant_count++] = v;
    return v;
}

// Accepts a half-built variant, hence the separate null tests. The linker pointer is left alone,
// as it is borrowed from Shader and released in deinit.
void Shader::free_variant(ShaderVariant* v) {
    if (!v) return;
    if (v->shader) v->shader->Release();
    if (v->declaration) v->declaration->Release();
    if (v->constant_table) v->constant_table->Release();
    engine_free(v);
}

// Frees the variants but keeps the table's memory and the linker, so new ones can be linked
// straight away. The two remembered pointers must be cleared, or they would refer to freed
// variants, and upload_skinned might take a new variant at the same address for one already
// uploaded.
void Shader::release_variants() {
    for (int32_t i = 0; i < variant_count; ++i) free_variant(variants[i]);
    variant_count = 0;
    selected = nullptr;
    uploaded = nullptr;
}

// Releases everything built on the device. The pointers from attach stay, so a later get_variant
// starts afresh with a new linker and table.
void Shader::deinit() {
    release_variants();
    engine_free(variants);
    variants = nullptr;
    variant_capacity = 0;
    if (linker) linker->Release();
    linker = nullptr;
}

// ---- Constants ----

void Shader::resolve_names(ShaderVariant* v) {
    // Register -1 marks a constant that the linked shader does not have. It stays for each name
    // not found below, and set_constant then skips it.
    for (uint32_t k = 0; k < shader_constant_count; ++k) v->slots[k] = {k, -1, 0};
    for (uint32_t i = 0; i < v->table_desc.Constants; ++i) {
        D3DXHANDLE handle = v->constant_table->GetConstant(nullptr, i);
        D3DXCONSTANT_DESC desc;
        uint32_t n = 1;
        // n tells GetConstantDesc there is room for one description. Constants that cannot be
        // described or have no name are passed over.
        if (!handle || FAILED(v->constant_table->GetConstantDesc(handle, &desc, &n)) || !desc.Name) continue;
        for (const ShaderConstantName& entry : shader_constant_names) {
            if (std::strcmp(desc.Name, entry.name) == 0) {
                v->slots[entry.id] = {entry.id, int32_t(desc.RegisterIndex), desc.Type};
                break;
            }
        }
    }
    v->resolved = 1;
}

// Writes a constant by id and returns the first register written, or -1 if nothing was sent. A
// constant absent from the shader is an ordinary case, which lets the upload methods send values
// without asking which fragments were linked. The offset picks an array element: with a first
// register of 20, offset 3 writes register 23.
int32_t Shader::set_constant(ShaderVariant* v, uint32_t id, const void* data, uint32_t register_count,
                             uint32_t register_offset) {
    if (!v || !data || id >= shader_constant_count || !device) return -1;
    // Names are looked up on first use. GetDesc has to come first, as resolve_names loops over the
    // count it stores in table_desc. If it fails, resolved stays 0 and the next call tries again.
    if (!v->resolved) {
        if (!v->constant_table || FAILED(v->constant_table->GetDesc(&v->table_desc))) return -1;
        resolve_names(v);
    }
    const ShaderConstantSlot& slot = v->slots[id];
    if (slot.first_register < 0) return -1;
    uint32_t start = uint32_t(slot.first_register) + register_offset;
    if (!caps || start >= caps->MaxVertexShaderConst) return -1;
    // The type declared in the shader decides how data is read, so the caller must pass matching
    // memory: one BOOL per register for booleans, four 32-bit integers for integers and four
    // floats otherwise.
    if (slot.register_type == D3DXPT_BOOL)
        device->SetVertexShaderConstantB(start, static_cast<const BOOL*>(data), register_count);
    else if (slot.register_type == D3DXPT_INT)
        device->SetVertexShaderConstantI(start, static_cast<const int32_t*>(data), register_count);
    else device->SetVertexShaderConstantF(start, static_cast<const float*>(data), register_count);
    return int32_t(start);
}

// Just stores the values. They reach the device at the next upload_constants for a variant with
// the scattering feature.
void Shader::set_scattering(const ScatteringParams& params) { scattering = params; }

// Sends what the variant needs for the present device state, so call it after transforms,
// material, lights and render states have been set. Scattering variants of unskinned kinds get the
// scattering constants in place of lights, matching the choice in select_fragments.
void Shader::upload_constants(ShaderVariant* v) {
    if (!v || !device) return;
    if (v->kind->kind == VERTEX_SKIN) {
        upload_skinned(v);
    } else {
        upload_material(v, true);
        upload_transforms(v);
        if (v->flags & feature_scattering) upload_scattering(v);
        else upload_lights(v);
    }
    // The texture fog fragments read the fog range as the device fog does.
    if (v->flags & (feature_vertex_fog | feature_linear_fog_texture | feature_height_fog_texture)) upload_fog(v);
    if ((v->flags & feature_undersea) && states) {
        int32_t r = states->current_role[0];
        if (r >= 0 && r < RenderStates::stage_count) {
            // The shader writes the projected coordinates itself.
            states->set_coord_index(r, uint32_t(r));
            states->set_transform_flags(r, 0);
        }
    }
    // Must come last: upload_skinned compares v with the previously uploaded variant, and setting
    // this earlier would make them equal and skip the matrices.
    uploaded = v;
}

// Skinned variants pass false for all, because their light fragments have no specular term; they
// get just the shared constants, ambient and diffuse.
void Shader::upload_material(ShaderVariant* v, bool all) {
    // The last value turns a base-2 power into a natural one: 2 to the power 1.442695x equals e to
    // the power x.
    static const float constant_values[4] = {0.0f, 0.5f, 1.0f, 1.442695f}; // the last is log2 e
    set_constant(v, sc_constant_values, constant_values, 1, 0);
    D3DMATERIAL9 m{};
    device->GetMaterial(&m);
    Vec4 ambient = colour4(m.Ambient), diffuse = colour4(m.Diffuse);
    set_constant(v, sc_material_ambient, ambient.v, 1, 0);
    set_constant(v, sc_material_diffuse, diffuse.v, 1, 0);
    if (!all) return;
    Vec4 specular = colour4(m.Specular), emissive = colour4(m.Emissive);
    // The same power in all four components, so the shader may read it from any of them.
    Vec4 power = {{m.Power, m.Power, m.Power, m.Power}};
    set_constant(v, sc_material_specular, specular.v, 1, 0);
    set_constant(v, sc_material_emissive, emissive.v, 1, 0);
    set_constant(v, sc_material_specular_power, power.v, 1, 0);
}

namespace {

// Rows of the transposed matrices go one register each.
struct TransformSet {
    Matrix44 world, world_view, world_view_projection, world_view_inverse;
    Vec4 eye;
};

// Direct3D multiplies row vectors from the left, so the products run world, view, projection. The
// products and inverses must be done before the transposes, which put each former column into one
// register and let the shader compute an output component with one dot product. The transposed
// inverse is the matrix that keeps normals perpendicular under uneven scaling.
TransformSet transforms(const Matrix44& world, const Matrix44& view, const Matrix44& projection) {
    TransformSet t;
    matrix_multiply(t.world_view, world, view);
    matrix_multiply(t.world_view_projection, t.world_view, projection);
    matrix_inverse(t.world_view_inverse, t.world_view);
    Matrix44 camera;
    matrix_inverse(camera, view);
    // The last row of the inverted view matrix is the camera's place in the world. A view that
    // only moves by (0, 0, 10) gives an eye at (0, 0, -10).
    t.eye = {{camera.m[3][0], camera.m[3][1], camera.m[3][2], 1.0f}};
    t.world = world;
    matrix_transpose(t.world);
    matrix_transpose(t.world_view);
    matrix_transpose(t.world_view_projection);
    matrix_transpose(t.world_view_inverse);
    return t;
}

} // namespace

void Shader::upload_transforms(ShaderVariant* v) {
    D3DMATRIX w{}, view{}, projection{};
    device->GetTransform(D3DTS_WORLD, &w);
    device->GetTransform(D3DTS_VIEW, &view);
    device->GetTransform(D3DTS_PROJECTION, &projection);
    TransformSet t = transforms(to_m44(w), to_m44(view), to_m44(projection));
    // Adding r to the first id relies on the rows having consecutive ids, as 42 to 45 do here. The
    // projection needs its fourth row for w; the other matrices below are sent with three rows,
    // enough for three-component results.
    for (uint32_t r = 0; r < 4; ++r) set_constant(v, sc_worldviewproj_0 + r, t.world_view_projection.m[r], 1, 0);
    for (uint32_t r = 0; r < 3; ++r) {
        set_constant(v, sc_worldview_0 + r, t.world_view.m[r], 1, 0);
        set_constant(v, sc_world_0 + r, t.world.m[r], 1, 0);
        set_constant(v, sc_worldviewit_0 + r, t.world_view_inverse.m[r], 1, 0);
    }
    set_constant(v, sc_eye, t.eye.v, 1, 0);
}

namespace {

struct LightLoop {
    int32_t v[4];
};

// Laid out for the shader's loop instruction: number of passes, start value, step. A count of 3
// makes the loop register run through 0, 1 and 2.
LightLoop loop_of(int32_t count) { return {{count, 0, 1, 0}}; }

// The light's range travels in w beside the three attenuation factors.
Vec4 attenuation(const D3DLIGHT9& l) { return {{l.Attenuation0, l.Attenuation1, l.Attenuation2, l.Range}}; }

} // namespace

void Shader::upload_lights(ShaderVariant* v) {
    if (v->kind->no_normal) return;
    // Taken from the variant, not from the lights now enabled, as the spare places are filled
    // below.
    LightLoop loops[3] = {loop_of(v->point_lights), loop_of(v->directional_lights), loop_of(v->spot_lights)};
    set_constant(v, sc_accountPointLight, loops[0].v, 1, 0);
    set_constant(v, sc_accountDirectionalLight, loops[1].v, 1, 0);
    set_constant(v, sc_accountSpotLight, loops[2].v, 1, 0);
    Vec4 ambient;
    uint32_t argb = render_state(D3DRS_AMBIENT);
    Colour c;
    // The render state is a packed 32-bit colour. Its bytes are copied unchanged into Colour,
    // which then splits them into four floats.
    std::memcpy(&c, &argb, 4);
    c.argb_to_float(ambient.v);
    set_constant(v, sc_world_ambient, ambient.v, 1, 0);

    int32_t points = 0, directionals = 0, spots = 0;
    uint32_t slots = light_slots ? *light_slots : 0;
    // With lighting off no light is read, so each of the variant's places is filled with a dark
    // light further down.
    for (uint32_t i = 0; lighting_on() && i < slots; ++i) {
        BOOL enabled = 0;
        D3DLIGHT9 l;
        if (FAILED(device->GetLightEnable(i, &enabled)) || !enabled || FAILED(device->GetLight(i, &l))) continue;
        Vec4 position = {{l.Position.x, l.Position.y, l.Position.z, 1.0f}};
        Vec4 direction = {{l.Direction.x, l.Direction.y, l.Direction.z, 0.0f}};
        Vec4 diffuse = colour4(l.Diffuse), specular = colour4(l.Specular), att = attenuation(l);
        if (l.Type == D3DLIGHT_POINT && points < max_lights_per_type) {
            // Numbered within the type, not by device slot: with a spot light in slot 0 and point
            // lights in slots 1 and 2, the point lights get k = 0 and 1.
            uint32_t k = uint32_t(points++);
            set_constant(v, sc_point_light_position, position.v, 1, k);
            set_constant(v, sc_point_light_attenuation, att.v, 1, k);
            set_constant(v, sc_point_light_diffuse, diffuse.v, 1, k);
            set_constant(v, sc_point_light_specular, specular.v, 1, k);
        } else if (l.Type == D3DLIGHT_SPOT && spots < max_lights_per_type) {
            uint32_t k = uint32_t(spots++);
            // Theta and Phi are full cone angles, so half of each is measured from the axis. For
            // 60 and 90 degrees the cosines are about 0.866 and 0.707, and the third component is
            // 1 / 0.159, about 6.29.
            float inner = std::cos(l.Theta * 0.5f), outer = std::cos(l.Phi * 0.5f);
            Vec4 falloff = {{inner, outer, 1.0f / (inner - outer), l.Falloff}};
            set_constant(v, sc_spot_light_position, position.v, 1, k);
            set_constant(v, sc_spot_light_direction, direction.v, 1, k);
            set_constant(v, sc_spot_light_attenuation, att.v, 1, k);
            set_constant(v, sc_spot_light_diffuse, diffuse.v, 1, k);
            set_constant(v, sc_spot_light_specular, specular.v, 1, k);
            set_constant(v, sc_spot_light_falloff, falloff.v, 1, k);
        } else if (l.Type == D3DLIGHT_DIRECTIONAL && directionals < max_lights_per_type) {
            uint32_t k = uint32_t(directionals++);
            set_constant(v, sc_directional_light_direction, direction.v, 1, k);
            set_constant(v, sc_directional_light_diffuse, diffuse.v, 1, k);
            set_constant(v, sc_directional_light_specular, specular.v, 1, k);
        }
    }

    // The variant's remaining slots get lights that add nothing.
    static const float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Used where zero would not do: as attenuation its constant factor of 1 keeps the divisor from
    // being zero, and as a direction it has a proper length.
    static const float unit_x[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    // Continues where the real lights stopped. If the variant has 3 point lights and 1 is enabled,
    // places 1 and 2 are cleared; otherwise they would keep values from an earlier upload and
    // light the scene.
    for (int32_t k = points; k < v->point_lights && k < max_lights_per_type; ++k) {
        set_constant(v, sc_point_light_position, zero, 1, uint32_t(k));
        set_constant(v, sc_point_light_attenuation, unit_x, 1, uint32_t(k));
        set_constant(v, sc_point_light_diffuse, zero, 1, uint32_t(k));
        set_constant(v, sc_point_light_specular, zero, 1, uint32_t(k));
    }
    for (int32_t k = directionals; k < v->directional_lights && k < max_lights_per_type; ++k) {
        set_constant(v, sc_directional_light_direction, unit_x, 1, uint32_t(k));
        set_constant(v, sc_directional_light_diffuse, zero, 1, uint32_t(k));
        set_constant(v, sc_directional_light_specular, zero, 1, uint32_t(k));
    }
    for (int32_t k = spots; k < v->spot_lights && k < max_lights_per_type; ++k) {
        set_constant(v, sc_spot_light_position, zero, 1, uint32_t(k));
        set_constant(v, sc_spot_light_direction, unit_x, 1, uint32_t(k));
        set_constant(v, sc_spot_light_attenuation, unit_x, 1, uint32_t(k));
        set_constant(v, sc_spot_light_diffuse, zero, 1, uint32_t(k));
        set_constant(v, sc_spot_light_specular, zero, 1, uint32_t(k));
        set_constant(v, sc_spot_light_falloff, zero, 1, uint32_t(k));
    }
}

// Sends material, ambient and lights each time, but the matrices only when the registers may be
// out of date. Since upload_constants records each variant it handles, another variant drawn in
// between forces the matrices to be sent again.
void Shader::upload_skinned(ShaderVariant* v) {
    upload_material(v, false);
    D3DMATRIX view{}, projection{};
    // Read outside the test below because choosing the directional light needs it even when the
    // matrices are not sent.
    device->GetTransform(D3DTS_VIEW, &view);
    // Either entry of view_changed forces a new upload and both are cleared after it. Code that
    // changes the view or projection has to set one, or a skin drawn again with the same variant
    // keeps the old matrices.
    if (v != uploaded || view_changed[0] || view_changed[1]) {
        // The bone matrices carry the model's placement: the world matrix is the identity.
        device->GetTransform(D3DTS_PROJECTION, &projection);
        TransformSet t = transforms(Matrix44::identity(), to_m44(view), to_m44(projection));
        for (uint32_t r = 0; r < 4; ++r) set_constant(v, sc_worldviewproj_0 + r, t.world_view_projection.m[r], 1, 0);
        for (uint32_t r = 0; r < 3; ++r) {
            set_constant(v, sc_worldview_0 + r, t.world_view.m[r], 1, 0);
            set_constant(v, sc_world_0 + r, t.world.m[r], 1, 0);
        }
        set_constant(v, sc_eye, t.eye.v, 1, 0);
        view_changed[0] = view_changed[1] = 0;
    }
    if (v->kind->no_normal) return;
    Vec4 ambient;
    uint32_t argb = render_state(D3DRS_AMBIENT);
    Colour c;
    std::memcpy(&c, &argb, 4);
    c.argb_to_float(ambient.v);
    set_constant(v, sc_world_ambient, ambient.v, 1, 0);
    if (!lighting_on()) return;
    LightLoop loops[3] = {loop_of(v->point_lights), loop_of(v->directional_lights), loop_of(v->spot_lights)};
    set_constant(v, sc_accountPointLight, loops[0].v, 1, 0);
    set_constant(v, sc_accountDirectionalLight, loops[1].v, 1, 0);
    set_constant(v, sc_accountSpotLight, loops[2].v, 1, 0);

    // The point light nearest the origin and the directional light most along the view's third row.
    bool have_point = false, have_directional = false;
    D3DLIGHT9 point{}, directional{};
    float best_distance = 0.0f, best_dot = 0.0f;
    uint32_t slots = light_slots ? *light_slots : 0;
    for (uint32_t i = 0; i < slots; ++i) {
        BOOL enabled = 0;
        D3DLIGHT9 l;
        if (FAILED(device->GetLightEnable(i, &enabled)) || !enabled || FAILED(device->GetLight(i, &l))) continue;
        if (l.Type == D3DLIGHT_POINT) {
            // The squared distance gives the same order without a square root: a light at (3, 4,
            // 0) with 25 beats one at (0, 0, 6) with 36.
            float d = l.Position.x * l.Position.x + l.Position.y * l.Position.y + l.Position.z * l.Position.z;
            if (!have_point || d < best_distance) {
                have_point = true;
                best_distance = d;
                point = l;
            }
        } else if (l.Type == D3DLIGHT_DIRECTIONAL) {
            float d = l.Direction.x * view._31 + l.Direction.y * view._32 + l.Direction.z * view._33;
            // The flag admits the first light even when its dot product is negative, which a
            // comparison with the initial 0 would reject. On a tie the earlier light stays.
            if (!have_directional || d > best_dot) {
                have_directional = true;
                best_dot = d;
                directional = l;
            }
        }
    }
    static const float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    static const float unit_x[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    // A reused variant may expect a light that is no longer enabled, in which case a black one is
    // sent. Offset 0 is enough because skins are capped at one light of this type.
    if (v->point_lights > 0) {
        Vec4 position = {{point.Position.x, point.Position.y, point.Position.z, 1.0f}};
        Vec4 att = attenuation(point), diffuse = colour4(point.Diffuse);
        set_constant(v, sc_point_light_position, have_point ? position.v : zero, 1, 0);
        set_constant(v, sc_point_light_attenuation, have_point ? att.v : unit_x, 1, 0);
        set_constant(v, sc_point_light_diffuse, have_point ? diffuse.v : zero, 1, 0);
    }
    if (v->directional_lights > 0) {
        Vec4 direction = {{directional.Direction.x, directional.Direction.y, directional.Direction.z, 0.0f}};
        Vec4 diffuse = colour4(directional.Diffuse);
        set_constant(v, sc_directional_light_direction, have_directional ? direction.v : unit_x, 1, 0);
        set_constant(v, sc_directional_light_diffuse, have_directional ? diffuse.v : zero, 1, 0);
    }
}

// Precomputes per-channel terms from the stored parameters, so the shader does not repeat them for
// each vertex.
void Shader::upload_scattering(ShaderVariant* v) {
    const ScatteringParams& s = scattering;
    float r = s.rayleigh_multiplier, m = s.mie_multiplier, g = s.phase_g, d = s.distance_modifier;
    // Sent with its sign reversed: the default (0, 0.0628, -0.998) arrives as (0, -0.0628, 0.998)
    // apart from the sign of zero. The intensity shares a register with the sun's colour.
    Vec4 sun_direction = {{-s.sun_direction[0], -s.sun_direction[1], -s.sun_direction[2], 0.0f}};
    Vec4 sun_colour = {{s.sun_colour[0], s.sun_colour[1], s.sun_colour[2], s.sun_intensity}};
    // For the default g of 0.8 this gives 0.36, 1.8 and 1.6.
    Vec4 f_hg = {{1.0f - g * g, 1.0f + g, 2.0f * g, 0.0f}};
    Vec4 beta{}, one_over{}, dash1{}, dash2{}, reflectance{};
    for (int i = 0; i < 3; ++i) {
        // With the defaults, channel 0 gives 100 * 0.2 * 6.95e-6 + 100 * 0.01 * 5.7e-5 = 1.96e-4,
        // and its reciprocal is about 5102. The distance modifier and scale enter beta but not the
        // reciprocal, so changing them leaves one_over as it is.
        float total = 100.0f * r * s.rayleigh[i] + 100.0f * m * (s.mie1[i] + s.mie2[i]);
        beta.v[i] = total * d * scattering_scale;
        one_over.v[i] = 1.0f / total;
        // Continuing with channel 0, dash1 is about 8.30e-6 and dash2 about 1.59e-6. mie2 counts
        // in the total above but not here.
        dash1.v[i] = 5.9683104f * r * s.rayleigh[i];
        dash2.v[i] = 7.957747f * m * s.mie1[i];
        reflectance.v[i] = s.terrain_reflectance[i];
    }
    Vec4 multipliers = {{0.0f, s.inscattering_multiplier, 0.0f, 0.0f}};
    set_constant(v, sc_sun_direction, sun_direction.v, 1, 0);
    set_constant(v, sc_sun_color, sun_colour.v, 1, 0);
    set_constant(v, sc_f_hg, f_hg.v, 1, 0);
    set_constant(v, sc_beta1_plus_beta2, beta.v, 1, 0);
    set_constant(v, sc_one_over_beta1_plus_beta2, one_over.v, 1, 0);
    set_constant(v, sc_beta_dash_1, dash1.v, 1, 0);
    set_constant(v, sc_beta_dash_2, dash2.v, 1, 0);
    set_constant(v, sc_terrain_reflectance, reflectance.v, 1, 0);
    set_constant(v, sc_term_multpliers, multipliers.v, 1, 0);
    D3DMATRIX texture{};
    device->GetTransform(D3DTS_TEXTURE0, &texture);
    Matrix44 t = to_m44(texture);
    // After the transpose the first two rows hold what yields u and v, so two registers are enough
    // for two-component texture coordinates.
    matrix_transpose(t);
    set_constant(v, sc_texture_coordinate_transformation1_1, t.m[0], 1, 0);
    set_constant(v, sc_texture_coordinate_transformation1_2, t.m[1], 1, 0);
}

void Shader::upload_fog(ShaderVariant* v) {
    // Direct3D keeps these float settings as raw bits in an integer state, so the bits are
    // reinterpreted; a numeric conversion would turn 1.0 into 1065353216.
    float start = bits_float(render_state(D3DRS_FOGSTART));
    float end = bits_float(render_state(D3DRS_FOGEND));
    // The reciprocal and offset spare the shader a division. For a start of 100 and an end of 500
    // they are 0.0025 and -0.25, so a distance of 300 gives 300 * 0.0025 - 0.25 = 0.5, with 0 at
    // the start and 1 at the end.
    float range = end - start;
    // An empty range would divide by zero: the fog then stays at its start value.
    Vec4 fog = {{start, end, range != 0.0f ? 1.0f / range : 0.0f, range != 0.0f ? -start / range : 0.0f}};
    set_constant(v, sc_fog_constant, fog.v, 1, 0);
}
