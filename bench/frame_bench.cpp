// Whole frames through View3D::render at 800 × 600: a cube sky, a ground sector marked for shadows, 64
// box actors of one static model (drawn through its instance batches) casting stencil shadows from a
// directional light, and a mirror. Timed on Mesa's GL (llvmpipe; run with SDL_VIDEODRIVER=offscreen and
// LIBGL_ALWAYS_SOFTWARE=1) and, for the CPU side alone, on the null device; with and without shadows and
// the mirror.
#include "engine/app_globals.h"
#include "engine/config_options.h"
#include "platform/d3d/null_adapter.h"
#include "platform/fs.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/light.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"
#include "render3d/scene/view3d.h"
#include "render3d/states/device_object.h"
#include "tests/support/render3d/plain_meshes.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

using test::box;
using test::quad;

// Owns everything a rendered frame needs: a temporary folder with a video settings file, the
// device, the scene, the model and the view. The constructor builds them in that order and stops
// early with ready false if the device does not start; the destructor always puts back the file
// root and the null backend, but takes the scene down only when ready is set. whole_frame checks
// ready, then advances the clocks, renders and presents once per iteration.
class FrameScene {
public:
    FrameScene(d3d::Backend backend, bool shadows, bool mirror) {
        folder = std::filesystem::temp_directory_path() / ("tw_frame_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        {
            // The inner block closes the stream, so the file is fully written before the root
            // switches to this folder and the device starts. Each value is stored as four bytes,
            // lowest first: 800 becomes 20 03 00 00 in hex.
            std::ofstream video(folder / "VIDEO.DAT", std::ios::binary);
            for (uint32_t value : {800u, 600u, 32u, 60u})
                for (int i = 0; i < 4; ++i) video.put(char(uint8_t(value >> (8 * i))));
            video.put(char(1));
        }
        old_root = platform::fs_root();
        platform::fs_set_root(folder.string());
        d3d::set_backend(backend);
        ready = device_object.init() != 0;
        if (!ready) return;
        config_shadow_detail = 2;

        scene.set_sky(box({-2000, -2000, -2000}, {2000, 2000, 2000}, 0xFF4080C0, 1, true));
        scene.enable_stencil_marks(shadows);
        Light* ambient = scene.add_light();
        ambient->set_kind(Light::ambient);
        ambient->colour = {200, 200, 200, 255};
        ambient->enabled = 1;
        Light* sun = scene.add_light();
        sun->set_kind(Light::directional);
        sun->colour = {80, 80, 80, 255};
        sun->pitch = 0.9f;
        sun->yaw = 0.5f;
        sun->enabled = 1;
        // Shadows are switched in two places, the scene's stencil marks and this light, and both
        // must follow the same argument.
        sun->casts_shadow = shadows ? 1 : 0;

        Sector* ground = scene.add_sector();
        ground->init({{-10, -100, -3}, {200, 100, 10}}, 0);
        ground->set_enabled(1);
        plane* floor =
            quad({{-10, -100, -2}, {200, -100, -2}, {200, 100, -2}, {-10, 100, -2}}, {0, 0, 1}, 0xFF909090, 0);
        floor->set_stencil_mark(1);
        ground->set_mesh(floor);
        if (mirror) {
            Sector* wall = scene.add_sector();
            wall->init({{119, -41, -3}, {121, 41, 30}}, 0);
            wall->set_enabled(1);
            // The glass stands at x = 120 facing back towards the camera, behind the last column
            // of actors at x = 94, inside a sector two units thick.
            plane* glass =
                quad({{120, -40, -2}, {120, 40, -2}, {120, 40, 28}, {120, -40, 28}}, {-1, 0, 0}, 0xFF808080, 14);
            glass->materials[0].reflection = 1.0f;
            wall->set_mesh(glass);
        }

        plane* shape = box({-1, -1, 0}, {1, 1, 2}, 0xFFC02020, 1);
        plane* caster = box({-1, -1, 0}, {1, 1, 2}, 0xFF000000, 0);
        // The caster has the same corners as the shape and takes over its frames before being
        // attached to it.
        caster->use_frames(shape->frames, shape->frame_count);
        shape->set_attached_mesh(caster);
        // Centre and radius must enclose the box: its corners lie the square root of 3, about
        // 1.73, from (0, 0, 1), just inside 1.8.
        const float sphere[4] = {0, 0, 1, 1.8f};
        model.create_from_mesh(shape, sphere);
        for (int i = 0; i < 64; ++i) {
            ActorCreateInfo info;
            info.model = &model;
            info.sector = ground;
            info.kind = 9;
            Actor* a = actor_list.create_actor(info);
            // An 8 by 8 grid 12 units apart: actor 0 stands at (10, -42) and actor 63 at (94, 42),
            // all within the ground sector and at the floor's height of -2.
            a->set_position(10.0f + float(i % 8) * 12.0f, -42.0f + float(i / 8) * 12.0f, -2.0f);
        }

        view.init();
        // The last two numbers are the final column and row, so 799 and 599 give 800 by 600.
        view.set_viewport(nullptr, nullptr, 0, 0, 799, 599);
        view.set_clip_planes(1.0f, 6000.0f, 6000.0f);
        view.set_scene(&scene);
        view.set_clear(1, 1, {0, 0, 0, 255});
        view.mirrors = mirror ? 1 : 0;
        CameraEye eye{Camera::perspective, {-30, 0, 40}, {60, 0, -2}, 0.0f, 1.0f, 1.0f};
        view.set_camera(Camera::to_orbit(eye));
    }
    ~FrameScene() {
        if (ready) {
            // Actors go first because they were created with pointers to the model and the ground
            // sector, which are released after them.
            actor_list.destroy_all();
            view.deinit();
            scene.deinit();
            model.deinit();
        }
        device_object.deinit();
        d3d::set_backend(d3d::Backend::null);
        platform::fs_set_root(old_root);
        std::filesystem::remove_all(folder);
    }
    FrameScene(const FrameScene&) = delete;
    FrameScene& operator=(const FrameScene&) = delete;

    bool ready = false;
    Scene scene;
    View3D view;
    ModelHandle model;

private:
    std::filesystem::path folder;
    std::string old_root;
};

// Arguments: backend (0 null, 1 GL), shadows, mirror.
void whole_frame(benchmark::State& state) {
    const auto backend = state.range(0) ? d3d::Backend::gl : d3d::Backend::null;
    FrameScene frame(backend, state.range(1) != 0, state.range(2) != 0);
    if (!frame.ready) {
        state.SkipWithError(state.range(0) ? "no OpenGL device" : "no null device");
        return;
    }
    for (auto _ : state) {
        // Frame number and both clocks move on by one 30 ms frame, so no two iterations render the
        // same moment.
        ++app_frame_counter;
        app_game_time_ms += 30;
        app_real_time_ms += 30;
        // Clears only the stencil, so that marks from the previous frame do not carry into this
        // one.
        device_object.device->Clear(0, nullptr, d3d::D3DCLEAR_STENCIL, 0, 1.0f, 0);
        frame.view.render();
        device_object.device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    state.counters["visible_sectors"] = double(frame.scene.visible_count());
}

// The rows add one feature at a time, so the difference between neighbouring rows of a backend is
// the cost of shadows, then of the mirror, which is run only with shadows on.
BENCHMARK(whole_frame)
    ->ArgNames({"gl", "shadows", "mirror"})
    ->Args({0, 0, 0})
    ->Args({0, 1, 0})
    ->Args({0, 1, 1})
    ->Args({1, 0, 0})
    ->Args({1, 1, 0})
    ->Args({1, 1, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
