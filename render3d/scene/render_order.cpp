/*
 * Gathers mesh runs into sorted batches during a frame and draws them through the Direct3D 9
 * device, using the sort order to save state changes. A caller gets table keys for light, sector
 * and material, writes them into the current key, calls set_key to find or make the batch, and
 * then adds runs to it. Run blocks stay chained to their batch between frames and are only
 * rewound, so they can be refilled without allocating. The frame counter ties the steps together:
 * render draws only batches that set_key touched under the same counter value, and end drops those
 * that have aged.
 */
#include "render3d/scene/render_order.h"

#include "engine/app_globals.h"
#include "engine/error_reporter.h"
#include "platform/d3d/d3d9.h"
#include "render3d/scene/fog_block.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"
#include "render3d/scene/view3d.h"
#include "render3d/states/device_object.h"
#include "render3d/states/shader.h"
#include "render3d/textures/texture.h"

#include <algorithm>
#include <cstring>

using namespace d3d;

// Bytes are compared in memory order, so on a little-endian machine the lowest byte of a word
// counts first: 256 (00 01 00 00) sorts before 1 (01 00 00 00). The order is still consistent,
// which is what the binary search and the merge need. The zero bytes take part too and must stay
// zero, or equal keys would split into two batches.
int compare_order_keys(const OrderKey& a, const OrderKey& b) { return std::memcmp(&a, &b, sizeof(OrderKey)); }

namespace {

// The sector keys compared as the batch keys compare them, so that the merge follows the lists' order.
int compare_sector_keys(uint32_t a, uint32_t b) { return std::memcmp(&a, &b, sizeof a); }

// The run blocks shared by every render order.
struct RunPools {
    int32_t users = 0;
    std::vector<VertexRun*> vertex_runs;
    std::vector<IndexedRun*> indexed_runs;

    void free_all() {
        for (VertexRun* r : vertex_runs) delete r;
        for (IndexedRun* r : indexed_runs) delete r;
        vertex_runs.clear();
        indexed_runs.clear();
    }
    // Takes back a block that no chain needs any more. The caller must have read next beforehand,
    // because the block is either wiped or deleted here. With 40 blocks already pooled, the 41st
    // is deleted.
    template <class Run>
    static void give_back(std::vector<Run*>& pool, Run* run) {
        if (pool.size() < RenderOrder::pool_limit) {
            *run = Run{};
            pool.push_back(run);
        } else {
            delete run;
        }
    }
    template <class Run>
    static Run* take(std::vector<Run*>& pool) {
        if (pool.empty()) return new Run;
        Run* r = pool.back();
        pool.pop_back();
        return r;
    }
};

RunPools run_pools;

} // namespace

// ---- Key tables ----

template <class T>
template <class Equal, class Fill>
uint32_t OrderTable<T>::lookup(uint32_t cached, uint32_t frame, Equal equal, Fill fill) {
    // The cached key is only a hint: its slot may have been freed or refilled since, so the value
    // is compared again. Key 0 and keys out of range find no entry and fall through to the scan.
    if (Entry* e = get(cached); e && equal(e->value)) {
        e->last_frame = frame;
        return cached;
    }
    for (size_t i = entries.size(); i-- > 0;) {
        Entry* e = entries[i].get();
        if (e && equal(e->value)) {
            e->last_frame = frame;
            return e->slot;
        }
    }
    // Slots are 1-based so that 0 can mean no key. A freed slot is reused before the table grows:
    // with three entries and slot 2 free the new key is 2; with none free a null entry is appended
    // and the key is 4.
    uint32_t slot;
    if (!free_slots.empty()) {
        slot = free_slots.back();
        free_slots.pop_back();
    } else {
        entries.emplace_back();
        slot = uint32_t(entries.size());
    }
    auto e = std::make_unique<Entry>();
    e->slot = slot;
    e->last_frame = frame;
    fill(e->value);
    entries[slot - 1] = std::move(e);
    return slot;
}

namespace {
void release_value(Light&) {} // the light's destructor gives its block and frame back
void release_value(SectorState&) {}
void release_value(Material& m) { m.release_textures(); }
} // namespace

template <class T>
void OrderTable<T>::trim(uint32_t frame, uint32_t frames) {
    for (size_t i = 0; i < entries.size(); ++i) {
        Entry* e = entries[i].get();
        // The subtraction is unsigned, so it stays right when the frame counter wraps. With frames
        // at 3, an entry last used in frame 10 survives trims through frame 13 and goes in frame
        // 14.
        if (!e || frame - e->last_frame <= frames) continue;
        release_value(e->value);
        entries[i].reset();
        free_slots.push_back(uint32_t(i + 1));
    }
}

template <class T>
void OrderTable<T>::clear() {
    for (auto& e : entries)
        if (e) release_value(e->value);
    entries.clear();
    free_slots.clear();
}

template class OrderTable<Light>;
template class OrderTable<SectorState>;
template class OrderTable<Material>;

// ---- Life cycle ----

RenderOrder::~RenderOrder() { deinit(); }

uint32_t RenderOrder::frame_now() { return app_frame_counter; }

void RenderOrder::init() {
    if (registered) return;
    if (run_pools.users++ == 0) run_pools.free_all();
    registered = true;
}

// May be called repeatedly. Runs go back to the pools first, because batches hold plain pointers
// that would be lost with the lists. The user count drops last, so the final order's runs are
// already pooled when the pools are freed.
void RenderOrder::deinit() {
    for (List& l : lists)
        for (Batch& b : l.batches) release_runs(b);
    lists = {};
    current_list = 0;
    current_batch = nullptr;
    key = OrderKey{};
    material_table.clear();
    sector_table.clear();
    light_table.clear();
    if (registered && --run_pools.users == 0) run_pools.free_all();
    registered = false;
}

int32_t RenderOrder::pool_users() { return run_pools.users; }

size_t RenderOrder::pooled_blocks() { return run_pools.vertex_runs.size() + run_pools.indexed_runs.size(); }

// ---- Keys ----

uint32_t RenderOrder::light_key(uint32_t cached_key, const Light& light) {
    return light_table.lookup(
        cached_key, frame_now(), [&](const Light& copy) { return copy.equals(light); },
        [&](Light& copy) { copy.copy_from(light); });
}

namespace {
// Builds the state from the keys stored in the sector's lights, so light_key must have refreshed
// them beforehand. Lights past the 32nd are left out.
SectorState state_of(const Sector& sector) {
    SectorState s;
    s.light_count = uint32_t(std::min<int32_t>(sector.light_count(), int32_t(SectorState::max_lights)));
    for (uint32_t i = 0; i < s.light_count; ++i) s.light_keys[i] = sector.get_light(int32_t(i))->order_key;
    s.unlit = sector.unlit;
    return s;
}
} // namespace

uint32_t RenderOrder::sector_key(uint32_t cached_key, const Sector& sector) {
    SectorState wanted = state_of(sector);
    auto equal = [&](const SectorState& s) {
        return s.light_count == wanted.light_count && s.unlit == wanted.unlit &&
               std::equal(s.light_keys, s.light_keys + s.light_count, wanted.light_keys);
    };
    return sector_table.lookup(cached_key, frame_now(), equal, [&](SectorState& s) { s = wanted; });
}

uint32_t RenderOrder::material_key(uint32_t cached_key, const Material& material) {
    auto fill = [&](Material& copy) {
        copy.assign(material);
        // The copy must compare equal to its material, or every lookup would add an entry.
        std::copy(std::begin(material.frame_times), std::end(material.frame_times), copy.frame_times);
    };
    return material_table.lookup(
        cached_key, frame_now(), [&](const Material& copy) { return copy.equals(material); }, fill);
}

// ---- Collection ----

void RenderOrder::select_list(int32_t index) {
    index = std::max(index, 0);
    if (size_t(index) >= lists.size()) {
        if (size_t(index) >= lists.capacity()) lists.reserve(size_t(index + list_grow));
        lists.resize(size_t(index) + 1);
    }
    current_list = index;
    current_batch = nullptr;
}

RenderOrder::Batch* RenderOrder::set_key() {
    if (lists.empty()) select_list(0);
    std::vector<Batch>& batches = lists[size_t(current_list)].batches;
    auto at = std::lower_bound(batches.begin(), batches.end(), key,
                               [](const Batch& b, const OrderKey& k) { return compare_order_keys(b.key, k) < 0; });
    if (at == batches.end() || compare_order_keys(at->key, key) != 0) {
        // Growing moves the array and invalidates the iterator, so its position is kept as an
        // offset and rebuilt afterwards.
        if (batches.size() == batches.capacity()) {
            size_t offset = size_t(at - batches.begin());
            batches.reserve(batches.capacity() + batch_grow);
            at = batches.begin() + std::ptrdiff_t(offset);
        }
        Batch fresh;
        fresh.key = key;
        // Inserting shifts later batches, so a batch pointer from an earlier set_key must not be
        // kept. The run chains are unaffected, since a batch holds only pointers to them.
        at = batches.insert(at, fresh);
    }
    current_batch = &*at;
    current_batch->last_frame = frame_now();
    return current_batch;
}

// Reuses the blocks of earlier frames before taking a new one; after a rewind last_filled_run is
// null and filling restarts at first_run. If a chain has three blocks and this frame fills two,
// the third stays linked and run_count is 2.
VertexRun* RenderOrder::next_vertex_run() {
    Batch& b = *current_batch;
    VertexRun* r = b.last_filled_run ? b.last_filled_run->next : b.first_run;
    if (!r) {
        r = RunPools::take(run_pools.vertex_runs);
        *r = VertexRun{};
        if (b.last_filled_run) b.last_filled_run->next = r;
        else b.first_run = r;
    }
    b.last_filled_run = r;
    ++b.run_count;
    return r;
}

IndexedRun* RenderOrder::next_indexed_run() {
    Batch& b = *current_batch;
    IndexedRun* r = b.last_filled_indexed_run ? b.last_filled_indexed_run->next : b.first_indexed_run;
    if (!r) {
        r = RunPools::take(run_pools.indexed_runs);
        *r = IndexedRun{};
        if (b.last_filled_indexed_run) b.last_filled_indexed_run->next = r;
        else b.first_indexed_run = r;
    }
    b.last_filled_indexed_run = r;
    ++b.indexed_count;
    return r;
}

void RenderOrder::add_vertices(const void* vertex_data, int32_t first, int32_t end, int32_t primitive_count,
                               TransformFrame* frame, int32_t bone_count) {
    if (!current_batch) return;
    const VertexKindInfo* info = vertex_kind_info(current_batch->key.vertex_kind);
    VertexRun* r = next_vertex_run();
    VertexRun* chain = r->next;
    r->vertex_count = end - first;
    r->first_vertex = 0;
    // The pointer is advanced to the first vertex, so the run itself starts at 0. With a stride of
    // 32, first 10 and end 16, it moves 320 bytes and the count is 6.
    r->vertex_data = static_cast<const uint8_t*>(vertex_data) + (info ? size_t(info->stride) * size_t(first) : 0);
    r->vertex_buffer = nullptr;
    r->primitive_count = primitive_count;
    r->frame = frame;
    r->bone_count = bone_count;
    r->next = chain;
}

namespace {
// Finds the vertex range the indices use, with max_vertex one past the highest. The incoming
// min_vertex is the starting low, so the result never exceeds it: with 1000 coming in and indices
// 4, 7, 5 the range becomes 4 to 8.
void index_range(const uint16_t* indices, int32_t first, int32_t end, int32_t& min_vertex, int32_t& max_vertex) {
    int32_t low = min_vertex, high = -1;
    for (int32_t i = first; i < end; ++i) {
        low = std::min<int32_t>(low, indices[i]);
        high = std::max<int32_t>(high, indices[i]);
    }
    min_vertex = low;
    max_vertex = high + 1;
}
} // namespace

void RenderOrder::add_indexed(const void* vertex_data, int32_t min_vertex, int32_t max_vertex, const uint16_t* indices,
                              int32_t first_index, int32_t end_index, int32_t primitive_count, TransformFrame* frame,
                              int32_t bone_count) {
    if (!current_batch) return;
    if (max_vertex < min_vertex) index_range(indices, first_index, end_index, min_vertex, max_vertex);
    IndexedRun* r = next_indexed_run();
    // The wipe that follows clears next as well, so the rest of the chain is saved and linked
    // again at the end, or its blocks would be lost. It also removes buffers from an earlier use,
    // which would send draw_runs down the buffer path.
    IndexedRun* chain = r->next;
    *r = IndexedRun{};
    r->vertex_count = max_vertex - min_vertex;
    r->min_vertex = min_vertex;
    r->vertex_data = static_cast<const uint8_t*>(vertex_data);
    r->index_count = end_index - first_index;
    r->first_index = first_index;
    r->index_data = indices + first_index;
    r->primitive_count = primitive_count;
    r->frame = frame;
    r->bone_count = bone_count;
    r->next = chain;
}

// Records a run held in device buffers, without taking a reference on them here. The vertex range
// must be given, as no indices are read; if max_vertex is not above min_vertex, draw_runs skips
// the run.
void RenderOrder::add_indexed_buffers(IDirect3DVertexBuffer9* vertex_buffer, int32_t min_vertex, int32_t max_vertex,
                                      IDirect3DIndexBuffer9* index_buffer, int32_t first_index, int32_t end_index,
                                      int32_t primitive_count, TransformFrame* frame, int32_t bone_count) {
    if (!current_batch) return;
    IndexedRun* r = next_indexed_run();
    IndexedRun* chain = r->next;
    *r = IndexedRun{};
    r->vertex_count = max_vertex - min_vertex;
    r->min_vertex = min_vertex;
    r->vertex_buffer = vertex_buffer;
    r->index_count = end_index - first_index;
    r->first_index = first_index;
    r->index_buffer = index_buffer;
    r->primitive_count = primitive_count;
    r->frame = frame;
    r->bone_count = bone_count;
    r->next = chain;
}

// ---- Frame ----

void RenderOrder::rewind(Batch& b) {
    b.last_filled_run = nullptr;
    b.run_count = 0;
    b.last_filled_indexed_run = nullptr;
    b.indexed_count = 0;
}

void RenderOrder::release_runs(Batch& b) {
    for (VertexRun* r = b.first_run; r;) {
        VertexRun* next = r->next;
        RunPools::give_back(run_pools.vertex_runs, r);
        r = next;
    }
    for (IndexedRun* r = b.first_indexed_run; r;) {
        IndexedRun* next = r->next;
        RunPools::give_back(run_pools.indexed_runs, r);
        r = next;
    }
    b.first_run = nullptr;
    b.first_indexed_run = nullptr;
    rewind(b);
}

void RenderOrder::reset() {
    current_batch = nullptr;
    for (List& l : lists)
        for (Batch& b : l.batches) rewind(b);
}

void RenderOrder::end() {
    const uint32_t now = frame_now();
    for (List& l : lists) {
        auto old = [&](const Batch& b) { return now - b.last_frame > frames_kept; };
        // Runs are released before the batches are erased, because a batch does not free its chain
        // when it goes.
        for (Batch& b : l.batches)
            if (old(b)) release_runs(b);
        std::erase_if(l.batches, old);
    }
    current_batch = nullptr;
    material_table.trim(now, frames_kept);
    sector_table.trim(now, frames_kept);
    light_table.trim(now, frames_kept);
}

// ---- Render ----

void RenderOrder::switch_sector(Scene& scene, const SectorState* from, const SectorState* to) {
    if (from)
        for (uint32_t i = 0; i < from->light_count; ++i)
            if (auto* e = light_table.get(from->light_keys[i])) e->value.disable();
    if (!to) return;
    for (uint32_t i = 0; i < to->light_count; ++i)
        if (auto* e = light_table.get(to->light_keys[i])) e->value.enable();
    if (to->unlit != scene.lights_switched_off) {
        if (to->unlit) scene.lights_off();
        else scene.lights_on();
        scene.lights_switched_off = to->unlit;
    }
}

void RenderOrder::apply_material(View3D& view, const Material& m) {
    IDirect3DDevice9* device = device_object.device;
    D3DMATERIAL9 block;
    m.to_d3d(block);
    device->SetMaterial(&block);
    for (int stage = 0; stage < Material::stage_count; ++stage) {
        Texture* t = m.textures[stage];
        device_object.set_stage_texture(stage, t ? t->device_texture : nullptr);
    }
    device_object.set_blend_mode(int32_t(m.blend_mode));
    device_object.set_texture_mode(int32_t(m.texture_mode));
    device_object.set_filter_mode(int32_t(m.filter_mode));
    device_object.set_raster_mode(int32_t(m.raster_flags));
    device_object.flush_states(0);
    if (device_object.shader) device_object.shader->scattering.distance_modifier = 1.0f;
    if (view.fog) {
        // This reads the feature flags of the device object, so render has to set them before it
        // applies a material.
        if (device_object.feature_flags() &
            (feature_vertex_fog | feature_linear_fog_texture | feature_height_fog_texture))
            view.apply_fog(float(device_object.fog_stage()));
        else view.fog->disable();
    }
}

namespace {

void set_world(TransformFrame* frame) {
    Matrix44 world = frame ? frame->world_matrix() : Matrix44::identity();
    D3DMATRIX m;
    std::memcpy(&m, &world, sizeof m);
    device_object.device->SetTransform(D3DTS_WORLD, &m);
}

// The bone frames' world matrices, transposed to three rows each, to the named bone constant in groups
// of at most 40 bones.
void upload_bones(ShaderVariant* variant, TransformFrame* bones, int32_t bone_count) {
    if (!variant || !device_object.shader || !bones) return;
    for (const plane::BoneBatch& b : plane::bone_batches(bone_count)) {
        float registers[40 * 12];
        for (int32_t k = 0; k < b.frames; ++k) {
            const Matrix44& w = bones[b.first_frame + k].world_matrix();
            // Swapping the indices turns row 3 of the matrix, the translation, into the fourth
            // column: for k = 2, row 1 and col 3, float 31 receives w.m[3][1]. The matrix's own
            // fourth column is not sent.
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < 4; ++col) registers[k * 12 + row * 4 + col] = w.m[col][row];
        }
        device_object.shader->set_constant(variant, sc_hardware_bone_matrix, registers, uint32_t(b.registers),
                                           uint32_t(b.register_offset));
    }
}

} // namespace

void RenderOrder::draw_runs(const Batch& b) {
    IDirect3DDevice9* device = device_object.device;
    const uint8_t kind = b.key.vertex_kind;
    const VertexKindInfo* info = vertex_kind_info(kind);
    if (!info) return;
    const bool skinned = kind == VERTEX_SKIN;
    const int primitive = int(b.key.primitive_type);
    // The placement of the run, then the states (the shader path reads the world matrix as it flushes).
    auto place = [&](TransformFrame* frame, int32_t bone_count) {
        if (!skinned) set_world(frame);
        device_object.set_vertex_kind(kind);
        ShaderVariant* variant = device_object.flush_states(0);
        if (skinned) upload_bones(variant, frame, bone_count);
    };
    // The count, not the end of the chain, stops the loops, since blocks behind it hold an earlier
    // frame's geometry. Runs that are skipped still count.
    int32_t n = 0;
    for (VertexRun* r = b.first_run; r && n < b.run_count; r = r->next, ++n) {
        if (r->vertex_count <= 0) continue;
        device_object.put_vertices(kind, r->vertex_data, uint32_t(r->vertex_count));
        place(r->frame, r->bone_count);
        device_object.draw_dynamic(primitive, 0, uint32_t(r->primitive_count));
    }
    n = 0;
    for (IndexedRun* r = b.first_indexed_run; r && n < b.indexed_count; r = r->next, ++n) {
        if (r->vertex_count <= 0 || r->index_count <= 0) continue;
        if (!r->vertex_buffer || !r->index_buffer) {
            if (!r->vertex_data || !r->index_data) continue;
            device_object.put_vertices(kind, r->vertex_data + size_t(info->stride) * size_t(r->min_vertex),
                                       uint32_t(r->vertex_count));
            // The vertices passed start at min_vertex, so the indices have to shift down by it.
            // For min_vertex 100 the 16-bit offset is 65436, and 102 + 65436 wraps to 2, the place
            // of vertex 102 in that block.
            device_object.put_indices(r->index_data, uint32_t(r->index_count), uint16_t(-r->min_vertex));
            place(r->frame, r->bone_count);
            device_object.draw_dynamic_indexed(primitive, 0, uint32_t(r->primitive_count));
            continue;
        }
        HRESULT hr = device->SetStreamSource(0, r->vertex_buffer, 0, info->stride);
        if (hr != D3D_OK) error_reporter.fatal("Cannot set vertex buffer (%s)", DeviceObject::error_text(hr));
        hr = device->SetIndices(r->index_buffer);
        if (hr != D3D_OK) error_reporter.fatal("Cannot set index buffer (%s)", DeviceObject::error_text(hr));
        place(r->frame, r->bone_count);
        device->DrawIndexedPrimitive(D3DPRIMITIVETYPE(primitive), 0, uint32_t(r->min_vertex), uint32_t(r->vertex_count),
                                     uint32_t(r->first_index), uint32_t(r->primitive_count));
    }
}

// Draws the batches of one pass. The cursors restart on each call, so several passes can run over
// one collected frame, but the frame counter must not advance after set_key, or the batches are
// passed over.
void RenderOrder::render(Scene& scene, View3D& view, uint32_t pass) {
    IDirect3DDevice9* device = device_object.device;
    if (!device) return;
    const uint32_t now = frame_now();
    for (List& l : lists) l.cursor = 0;
    set_world(nullptr);
    const SectorState* state = nullptr;
    bool drawn = false;
    OrderKey previous;
    for (;;) {
        // The smallest sector key at the cursors, and the first and last list that hold it.
        int32_t first = -1, last = -1;
        uint32_t sector = 0;
        for (int32_t i = 0; i < list_count(); ++i) {
            const List& l = lists[size_t(i)];
            if (size_t(l.cursor) >= l.batches.size()) continue;
            uint32_t k = l.batches[size_t(l.cursor)].key.sector_key;
            // The lists are sorted by memcmp, so the minimum has to be taken the same way.
            // Numerically, one list holding 256, 1 and another holding 1 would draw sector 1 both
            // before and after 256.
            if (first < 0 || compare_sector_keys(k, sector) < 0) {
                first = last = i;
                sector = k;
            } else if (k == sector) {
                last = i;
            }
        }
        if (first < 0) break;
        // A list in between may stand at another sector, and then its loop does nothing. With
        // lists holding sectors 1, 2 then 2 then 1, the first round visits 1 in lists 0 and 2, the
        // second visits 2 in lists 0 and 1.
        for (int32_t i = first; i <= last; ++i) {
            List& l = lists[size_t(i)];
            for (; size_t(l.cursor) < l.batches.size() && l.batches[size_t(l.cursor)].key.sector_key == sector;
                 ++l.cursor) {
                const Batch& b = l.batches[size_t(l.cursor)];
                // Skipped batches still move the cursor, while previous keeps the last batch
                // drawn, so the comparisons below match what the device was last given.
                if (b.last_frame != now) continue;
                const auto* material = material_table.get(b.key.material_key);
                if (!material || material->value.pass != pass) continue;
                if (!drawn || b.key.sector_key != previous.sector_key) {
                    const auto* entry = sector_table.get(b.key.sector_key);
                    const SectorState* next = entry ? &entry->value : nullptr;
                    switch_sector(scene, state, next);
                    state = next;
                }
                if (!drawn || b.key.shader_flags != previous.shader_flags)
                    device_object.set_feature_flags(view.render_flags() | b.key.shader_flags);
                if (!drawn || b.key.material_key != previous.material_key) apply_material(view, material->value);
                draw_runs(b);
                drawn = true;
                previous = b.key;
            }
        }
    }
    switch_sector(scene, state, nullptr);
}
