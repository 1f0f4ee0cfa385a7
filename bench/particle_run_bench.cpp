// Particle effects per frame: 10,000 live particles aged, moved and built into quads, in world and trail
// mode, on the null device.
#include "engine/misc.h"
#include "render3d/camera.h"
#include "render3d/particles/particle_emitter.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/view3d.h"

#include <benchmark/benchmark.h>

namespace {

// Compiles one script into a template emitter, shares it into a second emitter bound to an actor,
// and lets that one fill up before the timing starts. Each timed frame then shifts the emitter a
// small step along x, giving both its old and new position, and updates it by a thirtieth of a
// second.
void particle_frame(benchmark::State& state) {
    misc.set_seed(7);
    ParticleEmitter templ;
    templ.init();
    templ.compile("ParticleSystem \"Fx\" 1.00 { EventSequence \"[s]\" { Lifetime = 1000000 EmitRate = 1000000 "
                  "NumParticles = 10000 FollowCamera = 1 SpawnDir = XYZ(Random(-1, 1), Random(-1, 1), 1) "
                  "Gravity = XYZ(0, 0, -0.1) Initial Size = 1 Fade So Final ColorAlpha = 0 } }");
    ParticleEmitter e;
    e.init();
    e.share_from(templ);
    e.attach_mode = static_cast<uint8_t>(state.range(0));
    e.actor = actor_list.create_actor(ActorCreateInfo{});
    e.active = 1;
    e.start();
    View3D view;
    view.init();
    Camera c;
    c.centre = Vec3{0, -50, 10};
    view.set_camera(c);
    // A full second at an emit rate of 1,000,000 asks for far more than NumParticles allows, so
    // the pool fills here and not in the timed frames.
    e.update(1.0f, &view);
    float x = 0.0f;
    for (auto _ : state) {
        e.previous_position[0] = x;
        x += 0.1f;
        e.position[0] = x;
        e.update(1.0f / 30.0f, &view);
        benchmark::DoNotOptimize(e.mesh);
    }
    state.counters["particles"] = e.live_particles();
    e.release(false);
    view.deinit();
    actor_list.destroy_all();
}

BENCHMARK(particle_frame)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();
