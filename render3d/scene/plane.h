#pragma once
// The engine's one mesh type: one vertex array of one vertex kind, primitive records (triangles, lines and
// points) with a material index each, the materials, transform frames, optional static device buffers and
// up to four lower detail levels. A mesh can borrow all its geometry from another (sharing) and makes
// private copies on its first change.
//
/// Owns its arrays, its materials' texture references, its static buffers, its detail levels, its
/// attached and shadow meshes and its frame array when owns_frames is set. While shared, the geometry and
/// buffers are the share source's (the source must outlive the copy).
#include "engine/math3d.h"
#include "render3d/geometry.h"
#include "render3d/mesh/material.h"
#include "render3d/mesh/vertex_kind.h"
#include "render3d/states/device_object.h"
#include "render3d/transform_frame.h"

#include <cstdint>
#include <vector>

class MemFile;
class SkinData;
class View3D;
class Light;
class RenderOrder;

// Marks the unused indices of line and point records.
constexpr uint16_t no_index = 0xFFFF;
// The most vertices a mesh can address with 16-bit indices.
constexpr int32_t max_mesh_vertices = 0xFFFF;

// Detail level for a distance d with detail distance D: 4 from 8·D, 3 from 4·D, 2 from 2·D, 1 from D, else 0.
int32_t lod_level_for_distance(float d, float lod_distance);

// Whether meshes with strip lists draw through them (off in the game). Meshes follow the switch at their
// next draw.
struct MeshStripSwitch {
    void init(bool on) { enabled = on; }
    void deinit() { enabled = false; }

    bool enabled = false;
};

extern MeshStripSwitch mesh_strip_switch;

class plane {
public:
    enum Owner : uint32_t {
        owner_none = 0,
        owner_terrain = 1,
        owner_fences = 2,
        owner_track = 3,
        owner_actor = 4,
        owner_billboard = 5,
        owner_particles = 6,
        owner_overlay = 7,
        owner_projection = 8,
        owner_water = 9,
        owner_terrain_layer = 10,
    };
    enum ChangeBits : uint32_t { changed_materials = 1, changed_vertices = 2, changed_records = 4 };
    static constexpr int lod_levels = 4;

    plane(VertexKind kind, uint8_t buffer_mode);
    // An empty mesh with the model's kind, buffer mode and bump switch (for detail levels).
    static plane* plane_like(const plane& model);
    // A copy of the source; with share set the geometry stays with the source until the first change.
    static plane* copy(plane& source, bool share);
    ~plane();
    plane(const plane&) = delete;
    plane& operator=(const plane&) = delete;

    // Frees everything, then makes the frames (0: the LOD parent's) and appends the given counts.
    void create(int32_t vertices, int32_t records, int32_t materials, int32_t frames);
    void clear();
    void free_all();
    void deinit();

    // Storage; each returns the first new index.
    int32_t add_vertices(int32_t n);
    int32_t add_triangles(int32_t n);
    int32_t add_materials(int32_t n);
    // The vertex array in use (the share source's while shared) and its stride; null for kinds outside 1 to 9.
    void* get_vertices(uint32_t* stride = nullptr);
    const uint16_t* get_triangles() const { return source().triangles; }
    const uint16_t* get_triangle_materials() const { return source().triangle_materials; }
    int32_t get_vertex_count() const { return source().vertex_count; }
    int32_t get_triangle_count() const { return source().triangle_count; }
    void set_triangle(int32_t i, uint16_t material, uint16_t a, uint16_t b, uint16_t c);
    void set_line(int32_t i, uint16_t material, uint16_t a, uint16_t b);
    void set_point(int32_t i, uint16_t material, uint16_t a);
    // D3D primitive type of a record: 4 triangle list, 2 line list, 1 point list.
    static int primitive_type(const uint16_t record[3]);
    void set_vertex_kind(VertexKind kind);
    TransformFrame& get_frame(int32_t i) { return frames[i]; }
    void use_frames(TransformFrame* new_frames, int32_t count);

    void set_changed(uint32_t bits);
    void group_by_material(bool reorder);
    int32_t build_buffers();
    void unshare();

    void set_colour(Colour c) { colour = c; }
    Colour get_colour() const { return colour; }
    void set_first_material_colour(Colour c);
    void set_bump(bool flag);
    bool get_bump() const { return bump != 0; }
    void set_scattering(bool flag) { scattering = flag; }
    void set_tinted(bool flag) { tinted = flag; }
    void set_undersea(bool flag, const Vec3& offset);
    bool get_undersea() const { return undersea != 0; }
    Vec3 get_projection_offset() const { return projection_offset; }
    void set_stencil_mark(int32_t value) { own_stencil_mark = value; }
    int32_t stencil_mark() const { return own_stencil_mark; }
    void set_owner(uint32_t kind, void* new_owner);
    // Mode 1 builds the water tangents and aims the second u, v set at the scene's sun at once.
    void set_water_mode(int32_t mode);
    // Generated texture coordinates for the draw (texgen_none, or texgen_sphere_map for stage 1).
    void set_texgen_mode(uint32_t mode) { texgen_mode = mode; }
    uint32_t get_texgen_mode() const { return texgen_mode; }
    uint32_t feature_flags() const;
    bool has_reflection() const;
    bool has_pass(uint32_t pass) const;
    bool is_drawable() const;

    // Mesh files (".SMO" static, ".AM1" skinned) of versions 0, 50 and 500: 1 when the body was read, 0
    // for another version or a bad file (the mesh keeps what was added). The file stays open.
    int32_t read_mesh_file(MemFile& file);
    int32_t read_skinned_mesh_file(MemFile& file, SkinData& skin, bool allow_hardware_skinning);

    // Detail levels 1 to 4 (0 is the mesh itself).
    plane* set_lod(int32_t n, plane* mesh);
    void delete_lod(int32_t n);
    // With fall back a missing level steps down and n follows; reaching 0 yields null.
    plane* get_lod(int32_t& n, bool fall_back);
    void set_lod_distance(bool enabled, float distance);
    int32_t select_lod(const View3D& view) const;

    void set_attached_mesh(plane* mesh);
    void set_shadow_mesh(plane* mesh);
    plane* get_attached_mesh() const { return attached_mesh; }
    plane* get_shadow_mesh() const { return shadow_mesh; }

    // Strips, one per material, concatenated in material order (n primitives take n + 2 indices). Adds n
    // primitives to the material's strip and returns where the new ones start in strip_indices.
    int32_t reserve_strip(int32_t material, int32_t n);
    void copy_strips(const plane& source);
    void use_strips(bool flag);
    void clear_strips(bool free);

    // merge_mode 0 adds every material, 1 reuses equal materials that existed before, 2 any equal one.
    // Refused (nothing changes, false) when the vertices would pass 65,535.
    bool append(plane& source, bool keep_coordinates, int32_t merge_mode);
    bool append_transformed(plane& source, const Matrix44& matrix);
    void bake_world_transform();
    void bounding_sphere(Vec3& centre, float& radius);
    // 1-based index of the nearest record the segment hits, 0 for none.
    int32_t intersect_segment(float& t, const Segment& segment);
    void compute_tangent_frames();
    void compute_water_tangents();

    // Draws the groups whose material has the pass (1 opaque, 2 blended) through the device object; the
    // view (or null) gives the fog.
    void draw(View3D* view, uint32_t pass);
    // Draws one material group (none when the mesh lacks it); override supplies all but the textures.
    void draw_group(View3D* view, uint32_t pass, int32_t group, const Material* override_material);

    // Hands the groups of the pass to the render order's batches instead of drawing them (the detail
    // level for the view first); the geometry stays the mesh's until the order has drawn.
    void render_ordered(RenderOrder& order, View3D* view, uint32_t pass);

    // Draws one group with the device states already set by the caller: no detail level, material or
    // stream binding; effect is the caller's texture-effect id. The view (or null) gives the clip planes.
    void draw_group_prepared(View3D* view, uint32_t pass, int32_t group, int32_t effect);

    // Shadow volume of this mesh under a directional or point light, in the device object's two scratch
    // blocks: standard vertices (opaque black; extruded ones moved the view's far-plane distance along the
    // light's direction) and 16-bit triangle indices, with the world matrix to draw them with. Counts are 0
    // when nothing is built: other kinds of light or mesh, or more vertices than 16-bit indices reach.
    void build_shadow_volume(const View3D& view, const Light& light, const void*& out_vertices,
                             int32_t& out_vertex_count, const uint16_t*& out_indices, int32_t& out_triangle_count,
                             uint32_t& flag, Matrix44& world);
    struct ShadowEdge {
        uint16_t a, b;
    };
    // Keeps the list sorted: removes (b, a) when present, else (a, b) when present, else inserts (a, b).
    static void toggle_edge(std::vector<ShadowEdge>& edges, uint16_t a, uint16_t b);

    // Draws the scene reflected in this mesh's mirror material where the mesh covers the screen.
    void render_mirror(View3D& view);
    // The plane of the mirror: through the three vertices of the last record of the last material with
    // blend mode 14. False (nothing to reflect) without such a material, with a record or vertices outside
    // the mesh, with a vertex kind without plain positions, or when the points span no plane.
    bool mirror_plane(Plane& out);

    // Drawing plans.
    struct GroupRange {
        int32_t start, end; // records
        uint16_t material;  // may lie beyond the materials: drawn with a default material
        uint16_t low, high; // vertex range
    };
    // The group that begins at record start.
    GroupRange group_at(int32_t start) const;
    struct DrawCall {
        int primitive;        // 4 triangle list, 2 line list, 1 point list
        bool indexed;         // through the indices (first = index) or the vertices (first = vertex)
        int32_t first, count; // count in primitives
    };
    // The dynamic-buffer calls for records start to end: runs of triangles as one call, each line alone,
    // points in runs of consecutive vertex indices.
    std::vector<DrawCall> dynamic_calls(int32_t start, int32_t end) const;
    struct BoneBatch {
        int32_t first_frame, frames, register_offset, registers;
    };
    // Bone matrices go to the shader 40 frames at a time, three registers per frame.
    static std::vector<BoneBatch> bone_batches(int32_t frame_count);
    // Water mode 1: the second u, v set becomes the first shifted toward the light point (object space
    // unless the mesh is in world space) by the tangent-space direction, scaled by the size of material 0's
    // stage-0 texture. False, nothing changed, without that texture or a point or directional sun.
    bool update_water_offsets(const class Light* sun);

    // Fields.
    TransformFrame* frames = nullptr;
    VertexKind vertex_kind = VERTEX_STANDARD;
    uint8_t buffer_mode = 0;
    int32_t frame_count = 0;
    uint8_t owns_frames = 0;
    uint8_t has_lines = 0;
    int8_t pass2_cache = -1;
    uint8_t changed = 0;
    uint8_t shared = 0;
    plane* share_source = nullptr;
    int32_t vertex_count = 0;
    int32_t vertex_capacity = 0;
    uint32_t world_space = 0;
    uint8_t* vertices = nullptr; // the array of vertex_kind
    Colour colour = {255, 255, 255, 255};
    int32_t triangle_count = 0;
    int32_t triangle_capacity = 0;
    uint16_t* triangles = nullptr;
    uint16_t* triangle_materials = nullptr;
    uint8_t strips_on = 0;
    uint8_t has_strips = 0;
    uint16_t strip_total = 0;
    std::vector<uint16_t> strip_lengths; // per material
    std::vector<uint16_t> strip_indices;
    std::vector<Material> materials; // size = material_count
    std::vector<Matrix44> texture_matrices;
    std::vector<int32_t> material_frames;
    uint32_t owner_kind = owner_none;
    void* owner = nullptr;
    Vec3 projection_offset{};
    uint32_t change_bits = 0;
    d3d::IDirect3DVertexBuffer9* vertex_buffer = nullptr;
    d3d::IDirect3DIndexBuffer9* index_buffer = nullptr;
    DeviceLostCallback device_link;
    std::vector<uint16_t> group_ends;          // per material, empty when not grouped
    std::vector<uint16_t> group_vertex_ranges; // two per material
    plane* lods[lod_levels] = {};
    float lod_distance = 0.0f;
    uint8_t lod_enabled = 0;
    int8_t lod_index = 0;
    plane* lod_parent = nullptr;
    plane* attached_mesh = nullptr;
    plane* shadow_mesh = nullptr;
    plane* host = nullptr;
    uint8_t bump = 0;
    uint8_t tangents_ready = 0;
    uint8_t scattering = 0;
    uint8_t tinted = 0;
    uint8_t undersea = 0;
    int32_t own_stencil_mark = 0;
    int32_t water_mode = 0;
    uint32_t texgen_mode = 0;
    std::vector<Vec3> tangents;
    std::vector<Vec3> binormals;
    // The shadow builder's weld map: each vertex's first vertex at the same position.
    std::vector<uint16_t> shadow_edges;
    std::vector<uint32_t> order_keys; // per material: its render-order key (a cache, checked on use)

    int32_t material_count() const { return int32_t(materials.size()); }

private:
    const plane& source() const { return shared && share_source ? *share_source : *this; }
    plane& source() { return shared && share_source ? *share_source : *this; }
    void free_buffers();
    void free_frames();
    void register_link();
    static void device_lost(void* argument, int restore, uint32_t argument2);
    void convert_to(VertexKind kind);
    // Steps shared by the draws: false when nothing is to be drawn in this pass.
    bool prepare_draw(uint32_t pass);
    // The stencil reference: the top stencil bit for a marked mesh, 0 otherwise, when the view's scene
    // has stencil marks on and the device at least 4 stencil bits.
    void apply_stencil_mark(const View3D* view) const;
    // The world matrix (and the second blend matrix of a two-frame blend mesh); true when blending is on.
    bool set_world_transform();
    void apply_material(View3D* view, const Material& states, Material& textures);
    void draw_range(const GroupRange& g);
    // Where the strip of a material starts in strip_indices.
    int32_t strip_start(int32_t material) const;
    // Follows the strip switch; a change drops the index buffer for the next build.
    void follow_strip_switch();
    // The index data of the static or dynamic buffers: the records, or the strips while in use.
    const uint16_t* index_data(uint32_t& count) const;
    // The detail level to draw instead of this mesh, or null.
    plane* chosen_lod(View3D* view);
    void upload_bones(struct ShaderVariant* variant);
    bool blending = false; // the second blend matrix is in use for the draw under way
    // A water surface's mesh shows the lake frame due at the surface's clock on stage 0 of material 0.
    void update_lake_frame();
    // The frame-0 world matrix, or null when it is the identity or the mesh is in world space.
    const Matrix44* placement();
};
