// The ordered pass of a park view on the null device: a scene of 64 sectors (8 × 8 blocks of terrain,
// each a 16 × 16 grid in two materials, some with lights of their own), collected into the view's render
// order, trimmed and drawn every frame. The three steps are timed apart. Then 1,000 actors spread over
// the sectors, moved, culled and tinted each frame: all of one static model, and half of them animated (a
// 20-bone skeleton playing a looping walk, each actor posed every frame).
#include "engine/app_globals.h"
#include "platform/d3d/null_adapter.h"
#include "platform/fs.h"
#include "render3d/mesh/anim_template.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/light.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/render_order.h"
#include "render3d/scene/scene.h"
#include "render3d/scene/view3d.h"
#include "render3d/states/device_object.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

constexpr int blocks = 8; // sectors per side
constexpr int cells = 16; // grid cells per sector side
// With 8 blocks a side the park spans 512 units each way, and a grid cell is 64 / 16 = 4 units
// wide.
constexpr float block_size = 64.0f;

// Laid over the raw vertex memory of a VERTEX_STANDARD plane, so the order and size of the fields
// must match that format.
struct StandardVertex {
    float x, y, z, nx, ny, nz;
    uint32_t diffuse;
    float u, v;
};

plane* terrain_block(float x0, float y0) {
    // Cells share their corner vertices, so 16 cells need 17 vertices a side: 289 vertices and 512
    // triangles in all.
    const int side = cells + 1;
    auto* p = new plane(VERTEX_STANDARD, 0);
    p->create(side * side, 2 * cells * cells, 2, 1);
    auto* v = static_cast<StandardVertex*>(p->get_vertices());
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            // The last index, 16, lands exactly on the next block's first column or row. Heights
            // run from 0 to 4, inside the sector's bounds of 0 to 8.
            float x = x0 + block_size * float(i) / cells, y = y0 + block_size * float(j) / cells;
            v[j * side + i] = {x, y, float((i * 7 + j * 3) % 5), 0, 0, 1, 0xFFFFFFFF, float(i), float(j)};
        }
    int t = 0;
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            // Turns a corner of the current cell into a vertex index. The largest is 16 * 17 + 16
            // = 288, well within 16 bits. Cell (0, 0) gives the triangles 0, 1, 18 and 0, 18, 17,
            // which share a diagonal and wind the same way.
            auto at = [&](int di, int dj) { return uint16_t((j + dj) * side + i + di); };
            uint16_t material = i == cells / 2 ? 1 : 0; // a path across the block
            p->set_triangle(t++, material, at(0, 0), at(1, 0), at(1, 1));
            p->set_triangle(t++, material, at(0, 0), at(1, 1), at(0, 1));
        }
    p->materials[1].diffuse = {180, 160, 120, 255};
    // The path takes one cell from each row, so its triangles lie scattered among the others until
    // they are grouped. This has to follow the loop that assigns the materials.
    p->group_by_material(true);
    // Vertices and the material colour were written directly into the plane's data, so the change
    // has to be announced by hand.
    p->set_changed(plane::changed_materials | plane::changed_vertices | plane::changed_records);
    return p;
}

// A null device in the device object and a 64-sector park scene seen from above at an angle.
class OrderedPark {
public:
    // The settings file and the file root are in place before the device starts, and the view and
    // scene are set up only once it has. The device, the root and the actor list are shared by the
    // whole process, so only one park may exist at a time.
    OrderedPark() {
        folder = std::filesystem::temp_directory_path() / ("tw_order_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        {
            // The inner block closes the stream, so the file is complete on disk before the device
            // is initialised.
            std::ofstream video(folder / "VIDEO.DAT", std::ios::binary);
            // Each value goes out lowest byte first whatever the host's byte order: 800 becomes 20
            // 03 00 00 in hex.
            for (uint32_t value : {800u, 600u, 32u, 60u})
                for (int i = 0; i < 4; ++i) video.put(char(uint8_t(value >> (8 * i))));
            video.put(char(1));
        }
        old_root = platform::fs_root();
        platform::fs_set_root(folder.string());
        d3d::set_backend(d3d::Backend::null);
        // On failure the view and scene stay untouched, and the destructor skips them. Users must
        // check this flag before anything else.
        ready = device_object.init() != 0;
        if (!ready) return;
        view.init();
        view.set_viewport(nullptr, nullptr, 0, 0, 799, 599);
        view.set_scene(&scene);
        view.enable_render_order(true);
        Camera c;
        c.centre = {blocks * block_size / 2, blocks * block_size / 2, 0};
        c.yaw = 0.7f;
        c.pitch = 0.6f;
        c.distance = 500.0f;
        view.set_camera(c);
        scene.add_light()->set_kind(Light::directional);
        for (int j = 0; j < blocks; ++j)
            for (int i = 0; i < blocks; ++i) {
                Sector* s = scene.add_sector();
                float x = float(i) * block_size, y = float(j) * block_size;
                s->init({{x, y, 0}, {x + block_size, y + block_size, 8}}, 0);
                s->set_mesh(terrain_block(x, y));
                // Picks 16 of the 64 sectors, along the diagonals where i + j is 0, 4, 8 or 12.
                if ((i + j) % 4 == 0) {
                    Light* l = s->add_light();
                    l->set_kind(Light::point);
                    l->range = 40.0f + float(i);
                }
            }
    }
    // Tears down in reverse: the view, which points at the scene, then the scene, then the device.
    // The old root comes back before the folder it replaced is deleted.
    ~OrderedPark() {
        if (ready) {
            view.deinit();
            scene.deinit();
        }
        device_object.deinit();
        platform::fs_set_root(old_root);
        std::filesystem::remove_all(folder);
    }
    // A copy would shut down the shared device and delete the folder a second time, and its view
    // would still point at the first scene.
    OrderedPark(const OrderedPark&) = delete;
    OrderedPark& operator=(const OrderedPark&) = delete;

    bool ready = false;
    Scene scene;
    View3D view;

private:
    std::filesystem::path folder;
    std::string old_root;
};

using Clock = std::chrono::steady_clock;

// The values index the spans array in ordered_frame, so their order must match the order of the
// steps there.
enum Step { collect, trim, draw };

// One frame per iteration: reset and collection, the trim, the render; only the given step is timed.
void ordered_frame(benchmark::State& state, Step timed) {
    OrderedPark park;
    if (!park.ready) {
        state.SkipWithError("no null device");
        return;
    }
    RenderOrder& order = *park.view.order;
    for (auto _ : state) {
        ++app_frame_counter;
        auto t0 = Clock::now();
        // The reset and the matrix update count towards the collection time. The matrices come
        // first because the collection works from the view.
        order.reset();
        park.view.update_matrices();
        park.scene.collect_ordered(order, park.view);
        auto t1 = Clock::now();
        order.end();
        auto t2 = Clock::now();
        device_object.device->BeginScene();
        order.render(park.scene, park.view, 1);
        device_object.device->EndScene();
        auto t3 = Clock::now();
        // All three steps run in every iteration whichever is measured, so each one meets the same
        // state as in a real frame.
        const Clock::duration spans[] = {t1 - t0, t2 - t1, t3 - t2};
        state.SetIterationTime(std::chrono::duration<double>(spans[timed]).count());
    }
    // Both counters describe the last frame only. A missing first list counts as no batches.
    state.counters["sectors"] = double(park.scene.visible_count());
    state.counters["batches"] = double(order.list(0) ? order.list(0)->batches.size() : 0);
}

void order_collect(benchmark::State& state) { ordered_frame(state, collect); }
void order_trim(benchmark::State& state) { ordered_frame(state, trim); }
void order_render(benchmark::State& state) { ordered_frame(state, draw); }
// Moving, culling and tinting 1,000 actors of a 12-triangle model standing in the park's sectors.
void actors_move_and_cull(benchmark::State& state) {
    OrderedPark park;
    if (!park.ready) {
        state.SkipWithError("no null device");
        return;
    }
    constexpr int actor_count = 1000;
    plane* box = new plane(VERTEX_STANDARD, 0);
    box->create(8, 12, 1, 1);
    auto* v = static_cast<StandardVertex*>(box->get_vertices());
    // The bits of the index choose the corner: bit 0 gives x, bit 1 gives y, each -1 or 1, and bit
    // 2 gives z, 0 or 2. Corner 5 is (1, -1, 2).
    for (int i = 0; i < 8; ++i)
        v[i] = {float(i & 1) * 2 - 1, float((i >> 1) & 1) * 2 - 1, float(i >> 2) * 2, 0, 0, 1, 0xFFFFFFFF, 0, 0};
    const uint16_t faces[12][3] = {{0, 1, 3}, {0, 3, 2}, {4, 6, 7}, {4, 7, 5}, {0, 4, 5}, {0, 5, 1},
                                   {2, 3, 7}, {2, 7, 6}, {0, 2, 6}, {0, 6, 4}, {1, 5, 7}, {1, 7, 3}};
    for (int t = 0; t < 12; ++t) box->set_triangle(t, 0, faces[t][0], faces[t][1], faces[t][2]);
    ModelHandle model;
    model.first_mesh = box;
    // The farthest corner lies sqrt(1 + 1 + 4), about 2.45, from the origin, so this radius just
    // encloses the box.
    model.bounding_radius = 2.5f;
    Actor* actors[actor_count];
    uint32_t seed = 99;
    // A small generator with a fixed seed, so runs of one build place the actors alike. It yields
    // 0 to 32767; the first value is 1516, which puts the first actor in sector 1516 % 64 + 1 =
    // 45.
    auto next = [&] {
        seed = seed * 22695477u + 1u;
        return (seed >> 16) & 0x7FFF;
    };
    for (Actor*& a : actors) {
        ActorCreateInfo info;
        info.model = &model;
        info.share_geometry = 1;
        info.kind = 7;
        info.sector = park.scene.get_sector(int32_t(next() % (blocks * blocks)) + 1);
        a = actor_list.create_actor(info);
        a->set_position(a->sector->bounds.min.x + float(next() % 64), a->sector->bounds.min.y + float(next() % 64), 0);
    }
    park.view.set_distance_culling(1);
    int32_t visible = 0;
    for (auto _ : state) {
        ++app_frame_counter;
        // The clocks advance by a fixed 30 ms a frame, so the motion does not depend on how fast
        // the machine runs.
        app_game_time_ms += 30;
        app_real_time_ms += 30;
        park.view.update_matrices();
        visible = 0;
        for (Actor* a : actors) {
            Vec3 p = a->get_position();
            a->set_position(p.x + 0.25f, p.y, p.z);
            // The angle grows by 0.03 radians a frame and wraps at 6.283, about a full turn.
            a->set_rotation(float(app_game_time_ms % 6283) * 0.001f, 0, 0);
            if (!a->is_visible(park.view, 1)) continue;
            a->pre_draw(park.view, 1);
            ++visible;
        }
        benchmark::DoNotOptimize(visible);
    }
    state.counters["visible"] = double(visible);
    // Counts every actor moved, including those culled before the tint.
    state.SetItemsProcessed(int64_t(state.iterations()) * actor_count);
    // The actors go first because they were created with the address of the local model. The mesh
    // is then detached from the model before it is deleted.
    actor_list.destroy_all();
    model.first_mesh = nullptr;
    delete box;
}

// A walk of a 20-bone chain: each bone swings about z over a looping second, keys every 100 ms.
void build_walk(AnimTemplate& t, int bones) {
    t.actions.resize(1);
    std::snprintf(t.actions[0].name, sizeof t.actions[0].name, "WALK");
    t.actions[0].mode = 0;
    t.actions[0].start = 0.0f;
    t.actions[0].end = 1000.0f;
    t.action_order = {0};
    t.action_count = 1;
    t.track_count = bones;
    t.tracks.resize(size_t(bones));
    for (int b = 0; b < bones; ++b)
        for (int k = 0; k <= 10; ++k) {
            // Ten steps of 0.628 make almost a full circle, so the last key nearly equals the
            // first and the loop joins smoothly. Adding b shifts each bone by one radian against
            // its neighbour.
            const float angle = 0.3f * std::sin(float(k) * 0.628f + float(b));
            // The rotation is a quaternion about z, hence the half angles, with the scalar part
            // last.
            t.tracks[size_t(b)].keys.push_back(
                {float(k) * 100.0f, {0, 0, std::sin(angle / 2), std::cos(angle / 2)}, {0.5f * float(b), 0, 0}});
        }
    t.state = AnimTemplate::loaded;
}

// Half of 1,000 actors animated: moved, culled, tinted and, when animated, posed every frame.
void actors_move_cull_and_pose(benchmark::State& state) {
    OrderedPark park;
    if (!park.ready) {
        state.SkipWithError("no null device");
        return;
    }
    constexpr int actor_count = 1000, bones = 20;
    plane* body = new plane(VERTEX_STANDARD, 0);
    body->create(3 * bones, bones, 1, bones);
    auto* v = static_cast<StandardVertex*>(body->get_vertices());
    // Three vertices for each bone, none shared: vertices 9, 10 and 11 form the triangle of bone
    // 3, at x = 3.
    for (int i = 0; i < 3 * bones; ++i)
        v[i] = {float(i / 3), float(i % 3 == 1), float(i % 3 == 2), 0, 0, 1, 0xFFFFFFFF, 0, 0};
    for (int t = 0; t < bones; ++t) body->set_triangle(t, 0, uint16_t(3 * t), uint16_t(3 * t + 1), uint16_t(3 * t + 2));
    ModelHandle model;
    model.first_mesh = body;
    model.bounding_radius = 6.0f;
    AnimTemplate walk;
    build_walk(walk, bones);
    Actor* actors[actor_count];
    uint32_t seed = 7;
    auto next = [&] {
        seed = seed * 22695477u + 1u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int i = 0; i < actor_count; ++i) {
        ActorCreateInfo info;
        info.model = &model;
        info.share_geometry = 1;
        info.kind = 7;
        info.sector = park.scene.get_sector(int32_t(next() % (blocks * blocks)) + 1);
        Actor* a = actors[i] = actor_list.create_actor(info);
        a->set_position(a->sector->bounds.min.x + float(next() % 64), a->sector->bounds.min.y + float(next() % 64), 0);
        // Odd indices make 500 animated actors. Start times spread over 0 to 999 ms keep them out
        // of step with each other.
        if (i % 2) a->set_action(&walk, "WALK", app_game_time_ms + next() % 1000, 1, 0, 0.0f);
    }
    park.view.set_distance_culling(1);
    int32_t posed = 0;
    for (auto _ : state) {
        ++app_frame_counter;
        app_game_time_ms += 30;
        app_real_time_ms += 30;
        park.view.update_matrices();
        posed = 0;
        for (Actor* a : actors) {
            Vec3 p = a->get_position();
            a->set_position(p.x + 0.25f, p.y, p.z);
            if (!a->is_visible(park.view, 1)) continue;
            a->pre_draw(park.view, 1);
            TransformFrame* over = nullptr;
            a->update_pose(0, over);
            // Visible actors without an animation also go through update_pose but are not counted.
            posed += a->anim_template ? 1 : 0;
        }
        benchmark::DoNotOptimize(posed);
    }
    state.counters["posed"] = double(posed);
    state.SetItemsProcessed(int64_t(state.iterations()) * actor_count);
    // The actors hold on to the local model and walk, so they must be gone before either is.
    actor_list.destroy_all();
    model.first_mesh = nullptr;
    delete body;
}

// Manual time makes the library use the span given to SetIterationTime instead of the whole loop
// body.
BENCHMARK(order_collect)->UseManualTime();
BENCHMARK(actors_move_cull_and_pose);
BENCHMARK(actors_move_and_cull);
// The trim takes tens of nanoseconds but each iteration sets up a whole frame: a fixed count keeps the run
// short where a time target would repeat the frame millions of times.
BENCHMARK(order_trim)->UseManualTime()->Iterations(500);
BENCHMARK(order_render)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
