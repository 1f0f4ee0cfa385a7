#pragma once
// Batches of static geometry that share one draw state, kept from frame to frame. Meshes are collected
// into lists (one per layer: what owns the mesh), and in each list into batches sorted by a key made of
// the sector's lighting state, the vertex kind, the shader features, the material and the primitive type.
// Lights, sector states and materials are copied into three key tables so that a state seen before keeps
// its small integer key; batches and table entries unused for more than three frames are dropped. The
// render merges the lists by sector key so that each lighting state is switched on once.
//
/// Owns its key tables (with the copies' texture references and light blocks), its lists and its run
/// chains; run blocks come from two pools shared by every render order. The geometry a run points at is
/// borrowed and must live until the render of the frame.
#include "render3d/mesh/material.h"
#include "render3d/scene/light.h"

#include <cstdint>
#include <memory>
#include <vector>

class Scene;
class Sector;
class View3D;
class TransformFrame;
namespace d3d {
class IDirect3DVertexBuffer9;
class IDirect3DIndexBuffer9;
} // namespace d3d

// The key of a batch: five words compared as 20 raw bytes, first difference decides.
struct OrderKey {
    uint32_t sector_key = 0;
    uint8_t vertex_kind = 0;
    uint8_t zero[3] = {};
    uint32_t shader_flags = 0;
    uint32_t material_key = 0;
    uint32_t primitive_type = 0; // a device primitive code: 1 points, 2 lines, 4 triangle list, 5 strip
};
static_assert(sizeof(OrderKey) == 20);

int compare_order_keys(const OrderKey& a, const OrderKey& b);

// The own lights of a sector (their light-table keys, at most 32 compared) and its unlit flag.
struct SectorState {
    static constexpr uint32_t max_lights = 32;
    uint32_t light_count = 0;
    uint32_t light_keys[max_lights] = {};
    uint8_t unlit = 0;
};

// A run of non-indexed vertices or of indexed geometry; frame is the mesh's frame array (for skinned
// vertices, bone_count bone frames), null for world-space geometry.
struct VertexRun {
    int32_t vertex_count = 0;
    int32_t first_vertex = 0;
    const uint8_t* vertex_data = nullptr;
    d3d::IDirect3DVertexBuffer9* vertex_buffer = nullptr;
    int32_t primitive_count = 0;
    TransformFrame* frame = nullptr;
    int32_t bone_count = 0;
    VertexRun* next = nullptr;
};

struct IndexedRun {
    int32_t vertex_count = 0;
    int32_t min_vertex = 0;
    const uint8_t* vertex_data = nullptr;
    d3d::IDirect3DVertexBuffer9* vertex_buffer = nullptr;
    int32_t index_count = 0;
    int32_t first_index = 0;
    const uint16_t* index_data = nullptr;
    d3d::IDirect3DIndexBuffer9* index_buffer = nullptr;
    int32_t primitive_count = 0;
    TransformFrame* frame = nullptr;
    int32_t bone_count = 0;
    IndexedRun* next = nullptr;
};

// The slot tables of the render order: 1-based keys that never move, freed slots handed out again most
// recently freed first.
template <class T>
class OrderTable {
public:
    struct Entry {
        uint32_t slot = 0;
        uint32_t last_frame = 0;
        T value;
    };

    Entry* get(uint32_t key) const { return key >= 1 && key <= entries.size() ? entries[key - 1].get() : nullptr; }
    // The key of the entry equal to the object (the cached one first, then the highest slot down), or a
    // new entry filled from it. The entry is marked used in this frame.
    template <class Equal, class Fill>
    uint32_t lookup(uint32_t cached, uint32_t frame, Equal equal, Fill fill);
    // Frees the entries last used more than `frames` frames before `frame`.
    void trim(uint32_t frame, uint32_t frames);
    void clear();
    uint32_t used() const { return uint32_t(entries.size() - free_slots.size()); }

private:
    std::vector<std::unique_ptr<Entry>> entries;
    std::vector<uint32_t> free_slots; // the most recently freed last
};

class RenderOrder {
public:
    static constexpr uint32_t frames_kept = 3;
    static constexpr int32_t list_grow = 16;
    static constexpr int32_t batch_grow = 128;
    static constexpr size_t pool_limit = 40; // blocks kept by each run pool
    // Layers: a mesh's owner kind, or for a mesh of an actor of kind k > 0, list 11 + k.
    static constexpr int32_t actor_list_base = 11;

    struct Batch {
        OrderKey key;
        uint32_t last_frame = 0;
        VertexRun* first_run = nullptr;
        VertexRun* last_filled_run = nullptr; // null: nothing filled since the rewind
        int32_t run_count = 0;
        IndexedRun* first_indexed_run = nullptr;
        IndexedRun* last_filled_indexed_run = nullptr;
        int32_t indexed_count = 0;
    };
    struct List {
        int32_t cursor = 0;
        std::vector<Batch> batches; // sorted by key
    };

    RenderOrder() = default;
    ~RenderOrder();
    RenderOrder(const RenderOrder&) = delete;
    RenderOrder& operator=(const RenderOrder&) = delete;

    // init registers with the run pools; deinit gives back every run, list and table entry.
    void init();
    void deinit();

    // Keys of a light, a sector's lighting state and a material; pass back the key kept in the object.
    uint32_t light_key(uint32_t cached_key, const Light& light);
    uint32_t sector_key(uint32_t cached_key, const Sector& sector);
    uint32_t material_key(uint32_t cached_key, const Material& material);

    OrderKey& current_key() { return key; }
    // Negative indices select list 0.
    void select_list(int32_t index);
    // The batch of the current key in the current list, made when missing; marked used in this frame.
    Batch* set_key();
    void add_vertices(const void* vertex_data, int32_t first, int32_t end, int32_t primitive_count,
                      TransformFrame* frame, int32_t bone_count);
    // With max_vertex < min_vertex the range is found from the indices.
    void add_indexed(const void* vertex_data, int32_t min_vertex, int32_t max_vertex, const uint16_t* indices,
                     int32_t first_index, int32_t end_index, int32_t primitive_count, TransformFrame* frame,
                     int32_t bone_count);
    void add_indexed_buffers(d3d::IDirect3DVertexBuffer9* vertex_buffer, int32_t min_vertex, int32_t max_vertex,
                             d3d::IDirect3DIndexBuffer9* index_buffer, int32_t first_index, int32_t end_index,
                             int32_t primitive_count, TransformFrame* frame, int32_t bone_count);

    // A frame: reset, collection, end (trim), render.
    void reset();
    void end();
    void render(Scene& scene, View3D& view, uint32_t pass);

    int32_t list_count() const { return int32_t(lists.size()); }
    const List* list(int32_t i) const { return i >= 0 && i < list_count() ? &lists[size_t(i)] : nullptr; }
    int32_t selected_list() const { return current_list; }
    Batch* selected_batch() const { return current_batch; }
    const OrderTable<Light>& lights() const { return light_table; }
    const OrderTable<SectorState>& sectors() const { return sector_table; }
    const OrderTable<Material>& materials() const { return material_table; }

    // The run pools: how many orders use them and how many blocks they hold.
    static int32_t pool_users();
    static size_t pooled_blocks();

private:
    static uint32_t frame_now();
    void rewind(Batch& b);
    void release_runs(Batch& b);
    VertexRun* next_vertex_run();
    IndexedRun* next_indexed_run();
    void switch_sector(Scene& scene, const SectorState* from, const SectorState* to);
    void apply_material(View3D& view, const Material& m);
    void draw_runs(const Batch& b);

    OrderTable<Light> light_table;
    OrderTable<SectorState> sector_table;
    OrderTable<Material> material_table;
    int32_t current_list = 0;
    std::vector<List> lists;
    Batch* current_batch = nullptr;
    OrderKey key;
    bool registered = false;
};
