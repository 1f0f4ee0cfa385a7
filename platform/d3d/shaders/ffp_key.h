#pragma once
// The fixed-function pipeline's program key: every state that changes the generated GLSL, packed into
// bytes so that keys compare and hash as plain memory. Values that only feed uniforms (matrices, colours,
// light parameters, fog range, reference values) stay out of it.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace d3d {

struct DeviceState;
struct VertexLayout;

// The vertex_fog of draws whose fog factor is the vertices' specular alpha: screen vertices, and
// untransformed vertices while the vertex fog mode is none.
constexpr uint8_t ffp_fog_from_specular = 4;

struct FfpStageKey {
    uint8_t colour_op = 1; // D3DTOP codes; 1 = disable
    uint8_t colour_arg0 = 0;
    uint8_t colour_arg1 = 0; // D3DTA codes with their modifier bits
    uint8_t colour_arg2 = 0;
    uint8_t alpha_op = 1;
    uint8_t alpha_arg0 = 0;
    uint8_t alpha_arg1 = 0;
    uint8_t alpha_arg2 = 0;
    uint8_t result_temp = 0;     // 1: the stage writes the temporary register instead of current
    uint8_t texture_kind = 0;    // 0 none bound, 1 2D, 2 cube, 3 volume
    uint8_t coord_set = 0;       // source texture coordinate set
    uint8_t coord_gen = 0;       // 0 from the vertex, 1 camera-space normal, 2 position, 3 reflection, 4 sphere map
    uint8_t transform_count = 0; // 0 no texture transform, else 1 to 4 components
    uint8_t projected = 0;
};

struct FfpKey {
    // Vertex layout.
    uint8_t pretransformed = 0;
    uint8_t has_normal = 0;
    uint8_t has_diffuse = 0;
    uint8_t has_specular = 0;
    uint8_t has_point_size = 0;
    uint8_t blend_weights = 0;  // weights in the vertex
    uint8_t coord_sets = 0;     // texture coordinate sets in the vertex
    uint8_t coord_size[8] = {}; // components of each set (1 to 4)

    // Vertex processing.
    uint8_t vertex_blend = 0; // world matrices blended (0 or 1 weight)
    uint8_t lighting = 0;
    uint8_t light_count = 0;
    uint8_t light_type[8] = {}; // D3DLIGHTTYPE of each enabled light, in order
    uint8_t local_viewer = 0;
    uint8_t specular = 0;
    uint8_t normalize_normals = 0;
    uint8_t colour_vertex = 0;
    uint8_t diffuse_source = 0; // D3DMATERIALCOLORSOURCE values
    uint8_t ambient_source = 0;
    uint8_t specular_source = 0;
    uint8_t emissive_source = 0;
    uint8_t vertex_fog = 0; // D3DFOGMODE computed per vertex (0 none), or ffp_fog_from_specular
    uint8_t table_fog = 0;  // D3DFOGMODE computed per pixel (0 none)
    uint8_t range_fog = 0;
    uint8_t clip_planes = 0;  // enabled user clip planes, bit per plane
    uint8_t points = 0;       // the draw rasterises points: their size comes from the states
    uint8_t point_scale = 0;  // point sizes shrink with the distance from the eye
    uint8_t point_sprite = 0; // every stage's coordinates run across each point, (0, 0) top left

    // Pixel processing.
    uint8_t alpha_test = 0;  // D3DCMP function, 0 when the test is off
    uint8_t stage_count = 0; // stages up to the first disabled one
    FfpStageKey stages[8];

    bool operator==(const FfpKey& o) const { return std::memcmp(this, &o, sizeof(FfpKey)) == 0; }
};

struct FfpKeyHash {
    size_t operator()(const FfpKey& k) const {
        const auto* p = reinterpret_cast<const uint8_t*>(&k);
        uint64_t h = 1469598103934665603ull; // FNV-1a
        for (size_t i = 0; i < sizeof(FfpKey); ++i) h = (h ^ p[i]) * 1099511628211ull;
        return static_cast<size_t>(h);
    }
};

// The key of a fixed-function draw. Lights are the enabled ones in index order, at most 8; stages run up
// to the first whose colour operation is disabled.
FfpKey ffp_make_key(const DeviceState& state, const VertexLayout& layout);

} // namespace d3d
