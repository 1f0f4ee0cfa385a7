// Shadow volumes: the triangles of a mesh that face a light, and a quad extruded away from the light
// along every silhouette edge.
#include "render3d/scene/light.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/view3d.h"
#include "render3d/states/device_object.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>

namespace {

Vec3 position_of(const uint8_t* vertices, uint32_t stride, int32_t i) {
    Vec3 v;
    std::memcpy(&v, vertices + size_t(i) * stride, sizeof v);
    return v;
}

// A scratch block of the device object, grown (freed and allocated again) when too small.
void* scratch_block(int which, size_t bytes) {
    // Growing does not keep the old contents, and it ends the life of pointers handed out earlier
    // for the same block. A failed allocation sets the capacity to 0, so the caller gets null and
    // the next request tries again.
    if (device_object.scratch_capacity[which] < bytes) {
        std::free(device_object.scratch[which]);
        device_object.scratch[which] = std::malloc(bytes);
        device_object.scratch_capacity[which] = device_object.scratch[which] ? uint32_t(bytes) : 0;
    }
    return device_object.scratch[which];
}

// Position bits for the weld map: +0 and -0 weld together.
uint32_t key_bits(float f) {
    // The comparison is true for -0 as well, and the assignment then replaces its sign bit, which
    // would otherwise give a different key.
    if (f == 0.0f) f = 0.0f;
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

struct StandardOut {
    Vec3 position;
    Vec3 normal;
    uint32_t diffuse;
    float u, v;
};
static_assert(sizeof(StandardOut) == 36);

} // namespace

// Keeps the edges that an odd number of lit triangles share, whichever way round each one names
// them. Triangle (0,1,2) adds (1,0), (2,1) and (0,2); its neighbour (2,1,3) then toggles (1,2),
// which finds (2,1) and removes it, leaving the outline of the pair. The vector must stay sorted
// by a, then b, for the binary search to work.
void plane::toggle_edge(std::vector<ShadowEdge>& edges, uint16_t a, uint16_t b) {
    auto less = [](const ShadowEdge& x, const ShadowEdge& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; };
    auto find = [&](uint16_t p, uint16_t q) {
        auto it = std::lower_bound(edges.begin(), edges.end(), ShadowEdge{p, q}, less);
        return it != edges.end() && it->a == p && it->b == q ? it : edges.end();
    };
    auto it = find(b, a);
    if (it == edges.end()) it = find(a, b);
    if (it != edges.end()) {
        edges.erase(it);
        return;
    }
    edges.insert(std::lower_bound(edges.begin(), edges.end(), ShadowEdge{a, b}, less), ShadowEdge{a, b});
}

// Welds vertices by position, collects the triangles turned to the light as caps, toggles their
// edges to find the silhouette, and then compacts the result into vertices and 16-bit indices. The
// output is in object space, to be placed by world, and lies in scratch blocks 0 and 1, so it
// lasts only until those blocks are filled again. Each early return leaves null pointers and zero
// counts.
void plane::build_shadow_volume(const View3D& view, const Light& light, const void*& out_vertices,
                                int32_t& out_vertex_count, const uint16_t*& out_indices, int32_t& out_triangle_count,
                                uint32_t& flag, Matrix44& world) {
    out_vertices = nullptr;
    out_indices = nullptr;
    out_vertex_count = out_triangle_count = 0;
    flag = 0;
    const bool placed = frames && frame_count > 0 && !world_space;
    world = placed ? frames[0].world_matrix() : Matrix44::identity();

    plane& s = source();
    if (vertex_kind != VERTEX_STANDARD && vertex_kind != VERTEX_UV4 && vertex_kind != VERTEX_UV2 &&
        vertex_kind != VERTEX_BUMP)
        return;
    const int32_t n = s.vertex_count;
    if (n < 3 || !s.vertices) return;
    const uint32_t stride = vertex_kinds[vertex_kind].stride;

    // The light's position and direction, in object space.
    Vec3 light_position{light.position[0], light.position[1], light.position[2]};
    Vec3 direction = light.direction();
    if (light.frame) light_position = matrix_get_translation(light.frame->world_matrix());
    // One direction, from the light to the mesh's origin, serves the whole mesh, so the sides are
    // extruded in parallel even for a point light. A light at (0,0,10) over a mesh at the origin
    // gives (0,0,-1).
    if (light.kind == Light::spot || light.kind == Light::point) {
        Vec3 origin{0, 0, 0};
        if (frames && frame_count > 0) {
            const Matrix44& w = frames[0].world_matrix();
            origin = {w.m[3][0], w.m[3][1], w.m[3][2]};
        }
        direction = vec3_sub(origin, light_position);
        vector_normalize(direction);
    }
    // The vertices are tested and extruded in object space, so the light is brought there once
    // instead of moving every vertex to the world.
    if (placed) {
        Matrix44 inverse;
        matrix_inverse(inverse, world);
        point_transform(light_position, inverse);
        vector_transform(direction, inverse);
    }

    // Weld map, kept with the geometry.
    std::vector<uint16_t>& weld = s.shadow_edges;
    // Vertices split for their normals or texture coordinates share a position but not an index,
    // and their common edges would not cancel without this map. Each vertex maps to the first one
    // at its position: if 0 and 5 coincide, weld[5] is 0. It is rebuilt only when its size differs
    // from the vertex count, so moved vertices keep the old map until it is cleared.
    if (weld.size() != size_t(n)) {
        weld.assign(size_t(n), 0);
        std::map<std::tuple<uint32_t, uint32_t, uint32_t>, uint16_t> first;
        for (int32_t i = 0; i < n; ++i) {
            Vec3 p = position_of(s.vertices, stride, i);
            if (p.x != p.x || p.y != p.y || p.z != p.z) { // a NaN equals nothing
                weld[size_t(i)] = uint16_t(i);
                continue;
            }
            auto [it, inserted] = first.try_emplace({key_bits(p.x), key_bits(p.y), key_bits(p.z)}, uint16_t(i));
            weld[size_t(i)] = it->second;
        }
    }

    // Caps and the silhouette. Only directional and point lights give a volume.
    std::vector<uint16_t> caps;
    std::vector<ShadowEdge> edges;
    edges.reserve(1800);
    if (light.kind == Light::directional || light.kind == Light::point) {
        for (int32_t t = 0; t < s.triangle_count; ++t) {
            const uint16_t* r = s.triangles + size_t(t) * 3;
            if (r[2] == no_index || r[0] >= n || r[1] >= n || r[2] >= n) continue;
            uint16_t a = weld[r[0]], b = weld[r[1]], c = weld[r[2]];
            // A triangle collapsed by the weld has a zero normal, whose dot product of 0 would
            // pass the facing test below.
            if (a == b || b == c || a == c) continue;
            Vec3 pa = position_of(s.vertices, stride, a);
            Vec3 normal;
            cross_product(normal, vec3_sub(position_of(s.vertices, stride, b), pa),
                          vec3_sub(position_of(s.vertices, stride, c), pa));
            // The normal is not normalized, so the threshold scales with the triangle's area;
            // edge-on triangles, at 0, count as lit.
            if (dot_product(normal, direction) >= 1e-7f) continue;
            // Edges go in against the cap's winding, so that each side quad runs along the shared
            // edge in the opposite direction and the surface stays consistently wound.
            toggle_edge(edges, b, a);
            toggle_edge(edges, c, b);
            toggle_edge(edges, a, c);
            caps.insert(caps.end(), {a, b, c});
        }
    }
    if (caps.empty()) return;

    // Indices: an index i + n stands for vertex i extruded.
    std::vector<uint32_t> indices(caps.begin(), caps.end());
    indices.reserve(caps.size() + edges.size() * 6);
    for (const ShadowEdge& e : edges) {
        uint32_t a = e.a, b = e.b;
        // Two triangles per edge: with n = 8, edge (3,5) gives 3, 5, 11 and 5, 13, 11. The far end
        // gets no cap.
        indices.insert(indices.end(), {a, b, a + uint32_t(n), b, b + uint32_t(n), a + uint32_t(n)});
    }

    // One output vertex per index used, in first-use order.
    std::vector<int32_t> slot(size_t(n) * 2, -1);
    int32_t used = 0;
    for (uint32_t& i : indices) {
        // Numbering by first use leaves no gaps: 3, 5, 11, 5, 13, 11 on their own would become 0,
        // 1, 2, 1, 3, 2 with 4 vertices used.
        if (slot[i] < 0) slot[i] = used++;
        i = uint32_t(slot[i]);
    }
    if (used > max_mesh_vertices + 1) return; // past what 16-bit indices address: not drawn

    // Sized for every vertex and its extruded twin, which bounds the slots used whatever the
    // light.
    auto* out = static_cast<StandardOut*>(scratch_block(0, size_t(n) * 2 * sizeof(StandardOut)));
    auto* index_out = static_cast<uint16_t*>(scratch_block(1, indices.size() * sizeof(uint16_t)));
    if (!out || !index_out) return;
    const float length = view.far_plane;
    for (int32_t i = 0; i < n * 2; ++i) {
        if (slot[size_t(i)] < 0) continue;
        Vec3 p = position_of(s.vertices, stride, i % n);
        if (i >= n) p = vec3_add(p, vec3_scale(direction, length));
        out[slot[size_t(i)]] = {p, {0, 0, 0}, 0xFF000000u, 0.0f, 0.0f};
    }
    for (size_t k = 0; k < indices.size(); ++k) index_out[k] = uint16_t(indices[k]);
    out_vertices = out;
    out_indices = index_out;
    out_vertex_count = used;
    out_triangle_count = int32_t(indices.size() / 3);
}
