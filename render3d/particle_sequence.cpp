#include "render3d/particle_sequence.h"

#include "engine/misc.h"
#include "render3d/model_handle.h"
#include "render3d/particle_event.h"

#include <algorithm>
#include <cstring>

void copy_particle_name(char* field, const char* name) {
    size_t n = name ? strnlen(name, ParticleSequence::name_capacity - 1) : 0;
    if (n) std::memcpy(field, name, n);
    field[n] = 0;
}

ParticleSequence::ParticleSequence() { events.init(sizeof(ParticleEvent*), 16, 0); }

ParticleSequence::~ParticleSequence() {
    release();
    events.free();
}

void ParticleSequence::set_model(const char* file) {
    copy_particle_name(model_name, file);
    delete model;
    model = nullptr;
    if (!model_name[0]) return;
    model = new ModelHandle;
    model->load("MODEL\\", model_name);
}

void ParticleSequence::set_texture(const char* texture) { copy_particle_name(texture_name, texture); }

void ParticleSequence::set_name(const char* text) { copy_particle_name(name, text); }

ParticleEvent* ParticleSequence::event(int64_t i) const {
    auto* slot = static_cast<ParticleEvent**>(events.get(i));
    return slot ? *slot : nullptr;
}

void ParticleSequence::add_event(ParticleEvent* e) { events.add(&e); }

void ParticleSequence::release() {
    for (int32_t i = events.count; i >= 1; --i) delete event(i);
    events.clear(0);
    delete model;
    model = nullptr;
}

void ParticleSequence::finish_events() {
    for (int32_t i = events.count; i >= 1; --i) {
        ParticleEvent* e = event(i);
        e->time = misc.random_float(e->time_range.low, e->time_range.high);
    }
    // Events of equal time keep the order they were written in.
    auto* first = reinterpret_cast<ParticleEvent**>(events.storage);
    std::stable_sort(first, first + events.count,
                     [](const ParticleEvent* a, const ParticleEvent* b) { return a->time < b->time; });
    for (int32_t i = 1; i <= events.count; ++i) {
        ParticleEvent* e = event(i);
        e->fade_link = 0;
        for (int32_t j = i + 1; j <= events.count; ++j) {
            const ParticleEvent* later = event(j);
            if (later->property == e->property && later->fade) {
                e->fade_link = static_cast<uint16_t>(j);
                break;
            }
        }
    }
}
