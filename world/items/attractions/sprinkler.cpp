#include "world/items/attractions/sprinkler.h"

#include "engine/files/file.h"
#include "render3d/particles/particle.h"
#include "render3d/particles/particle_emitter.h"
#include "render3d/particles/particle_event.h"
#include "render3d/particles/particle_sequence.h"
#include "world/nature/environment_system.h"
#include "world/park/zoo.h"

#include <cmath>

namespace {

void turn(float& a, float& b, float delta) {
    const float r = std::sqrt(a * a + b * b);
    const float phi = std::atan2(b, a);
    a = r * std::cos(phi + delta);
    b = r * std::sin(phi + delta);
}

} // namespace

int Sprinkler::set_up(uint16_t zoo_index, int16_t info_i, uint8_t orient, int16_t cell_x, int16_t cell_y) {
    int r = Item::set_up(zoo_index, info_i, orient, cell_x, cell_y);
    start_particle_script(script, 0, 1, false);
    effect_minute = world_game_minute;
    return r;
}

bool Sprinkler::raining() {
    Zoo* z = zoo();
    return z && z->environment && z->environment->slots[EnvironmentSystem::rain].falling();
}

void Sprinkler::process() {
    Item::process();
    ParticleEmitter* e = emitter;
    if (!e || e->sequence_count() < 1 || !e->states) return;
    const bool emitting = e->states[0].stopped == 0;
    const float minutes = minutes_since(static_cast<float>(world_game_minute), static_cast<float>(effect_minute));
    if (minutes > phase_minutes) {
        if (emitting) e->stop();
        else if (!raining()) e->start();
        effect_minute = world_game_minute;
    }
    if (!emitting) return;
    const float delta = static_cast<float>(world_frame_game_ms) * turn_per_ms;
    for (int32_t s = e->sequence_count(); s >= 1; --s) {
        ParticleSequence* seq = e->sequence(s);
        if (!seq) continue;
        for (int32_t k = 1; k <= seq->event_count(); ++k) {
            ParticleEvent* ev = seq->event(k);
            if (!ev || ev->property != pp_velocity) continue;
            VectorRange& range = static_cast<VelocityEvent*>(ev)->value;
            turn(range.low_x, range.low_y, delta);
            turn(range.high_x, range.high_y, delta);
        }
    }
}

int Sprinkler::write(File& file) {
    if (!Item::write(file)) return 0;
    uint8_t none = 0;
    return file.write(&none, 0);
}

int Sprinkler::read(File& file) {
    if (!Item::read(file)) return 0;
    uint8_t none = 0;
    return file.read(&none, 0);
}
