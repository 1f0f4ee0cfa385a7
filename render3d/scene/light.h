#pragma once
// One light of a scene or sector: ambient, directional, spot or point. Keeps its parameters, rebuilds its
// device light block only when they changed, and enables itself on the device: ambient lights are summed
// into the device's ambient colour through the table of active ambient lights, the others take a device
// light index.
//
/// Owns its transform frame (spot and point lights). The animation list that holds it is borrowed.
#include "platform/d3d/d3d9_types.h"
#include "render3d/colour.h"
#include "render3d/transform_frame.h"

#include <cstdint>

class Light;

// The enabled ambient lights (at most 16), whose colours add up to the device's ambient colour.
struct ActiveAmbientTable {
    static constexpr int capacity = 16;

    // False (nothing changes) when the table is full or the light is already in it.
    bool add(Light* light);
    // Removes the light when present (closing the gap); false when it was not there.
    bool remove(Light* light);
    // Per-channel sum of the lights' colour bytes, each capped at 255, alpha 255, as 0xAARRGGBB.
    uint32_t ambient_argb() const;
    void clear() { *this = ActiveAmbientTable{}; }

    Light* lights[capacity] = {};
    int32_t count = 0;
};

extern ActiveAmbientTable active_ambient_lights;

// The scene's sun, borrowed from whoever owns the scene's lights (null: no sun). Water meshes aim their
// light offsets at it while they draw.
struct SceneSun {
    void init(Light* sun) { light = sun; }
    void deinit() { light = nullptr; }

    Light* light = nullptr;
};

extern SceneSun scene_sun;

// Removes a light from the animation list that holds it.
using LightAnimatorLeave = void (*)(void* animator, Light* light);

class Light {
public:
    enum Kind : uint32_t { ambient = 0, directional = 1, spot = 2, point = 3 };

    Light() = default;
    ~Light() { deinit(); }
    Light(const Light&) = delete;
    Light& operator=(const Light&) = delete;

    void deinit();
    // Stores the kind and every default; spot and point lights get a frame.
    void set_kind(uint32_t new_kind);
    void mark_changed() { changed = 1; }
    TransformFrame* get_frame() const { return frame; }
    uint32_t get_device_index() const { return device_index; }
    void set_casts_shadow(uint32_t value) { casts_shadow = value; }
    bool is_usable() const;
    // Rebuilds the device block when changed; true when it did.
    bool update();
    // The way the light shines: the view row of its frame's world matrix, else of its yaw and pitch.
    Vec3 direction() const;
    void enable();
    void disable();
    void copy_from(const Light& other);
    bool equals(const Light& other) const;

    uint32_t kind = ambient;
    TransformFrame* frame = nullptr;
    void* animator = nullptr;
    LightAnimatorLeave leave_animator = nullptr;
    float position[3] = {};
    float yaw = 0.0f;
    float pitch = 0.0f;
    float spare = 0.0f;
    float theta = 0.0f;
    float phi = 0.0f;
    float range = 0.0f;
    float intensity = 0.0f;
    Colour colour = {0, 0, 0, 0};
    float initial_position[3] = {};
    float initial_range = 0.0f;
    float attenuation0 = 0.0f;
    float attenuation1 = 0.0f;
    float attenuation2 = 0.0f;
    uint32_t casts_shadow = 0;
    uint8_t enabled = 0;
    uint8_t suspended = 0;
    uint32_t changed = 0;
    d3d::D3DLIGHT9 d3d_light{};
    uint32_t device_index = 0xFFFFFFFF;
    uint32_t order_key = 0;

private:
    static void frame_changed(void* context);
    void set_ambient_state();
};
