#pragma once
// The ten vertex kinds shared by meshes and the device object, each described by a 16-byte record.
#include <cstdint>

using VertexKind = int8_t;

enum : VertexKind {
    VERTEX_SCREEN = 0,   // x, y, z, rhw; diffuse; u, v
    VERTEX_STANDARD = 1, // position; normal; diffuse; u, v
    VERTEX_UV4 = 2,      // position; normal; diffuse; four u, v sets
    VERTEX_UV2 = 3,      // position; normal; diffuse; two u, v sets
    VERTEX_UVW = 4,      // position; diffuse; one 3-float texture coordinate
    VERTEX_UNLIT = 5,    // position; diffuse; u, v
    VERTEX_BUMP = 6,     // position; normal; diffuse; u, v; tangent, binormal and their cross product
    VERTEX_POINT = 7,    // position; point size; diffuse
    VERTEX_SKIN = 8,     // position; three blend weights; normal; coordinates 1 to 3 (bone indices in 2); diffuse; u, v
    VERTEX_BLEND = 9,    // position; one blend weight; normal; diffuse; u, v
};

constexpr int vertex_kind_count = 10;

struct VertexKindInfo {
    uint8_t kind;
    uint8_t uv_sets; // 2D texture coordinate sets
    uint8_t pretransformed;
    uint8_t no_normal;
    uint32_t stride;
    uint32_t normal_offset; // 0: none
    uint32_t fvf;           // 0: drawn through a declaration only
};

static_assert(sizeof(VertexKindInfo) == 16);

extern const VertexKindInfo vertex_kinds[vertex_kind_count];

// The record of a kind, null outside 0 to 9.
const VertexKindInfo* vertex_kind_info(int kind);
// Bytes per vertex of a kind, 0 outside 0 to 9.
uint32_t vertex_kind_stride(int kind);
