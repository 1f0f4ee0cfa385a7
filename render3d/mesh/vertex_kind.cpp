/*
 * Looks up a vertex layout by kind in a constant table, answering null or 0 for a kind outside it.
 */
#include "render3d/mesh/vertex_kind.h"

// Rows must stand in kind order, because the lookup indexes by kind. Kind 3 takes 12 + 12 + 4 + 2
// × 8 = 44 bytes.
const VertexKindInfo vertex_kinds[vertex_kind_count] = {
    {0, 1, 1, 1, 28, 0, 0x144},     {1, 1, 0, 0, 36, 12, 0x152},  {2, 4, 0, 0, 60, 12, 0x452},
    {3, 2, 0, 0, 44, 12, 0x252},    {4, 1, 0, 1, 28, 0, 0x10142}, {5, 1, 0, 1, 24, 0, 0x142},
    {6, 1, 0, 0, 72, 12, 0x540452}, {7, 0, 0, 1, 20, 0, 0x62},    {8, 1, 0, 0, 84, 24, 0},
    {9, 1, 0, 0, 40, 16, 0x156},
};

const VertexKindInfo* vertex_kind_info(int kind) {
    return kind >= 0 && kind < vertex_kind_count ? &vertex_kinds[kind] : nullptr;
}

uint32_t vertex_kind_stride(int kind) {
    const VertexKindInfo* info = vertex_kind_info(kind);
    return info ? info->stride : 0;
}
