/*
 * Turns light parameters into Direct3D light records and switches the lights on and off. Set the
 * kind first, since set_kind() resets the parameters; update() then rebuilds the record when the
 * light or its frame has changed, and enable() calls it before using the light. Spot, point and
 * directional lights take a light index on the device, while ambient lights join one shared table
 * whose summed colour becomes the device's ambient state.
 */
#include "render3d/scene/light.h"

#include "render3d/geometry.h"
#include "render3d/states/device_object.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <numbers>

using namespace d3d;

ActiveAmbientTable active_ambient_lights;
SceneSun scene_sun;

// Refuses null, a full table and a light already listed, so enabling an ambient light twice does
// not count its colour twice.
bool ActiveAmbientTable::add(Light* light) {
    if (!light || count >= capacity) return false;
    for (int32_t i = 0; i < count; ++i)
        if (lights[i] == light) return false;
    lights[count++] = light;
    return true;
}

bool ActiveAmbientTable::remove(Light* light) {
    for (int32_t i = count; i-- > 0;) {
        if (lights[i] != light) continue;
        // Closes the gap so that the first count entries stay filled and in order, which
        // ambient_argb() relies on when it reads them without a null test.
        for (int32_t k = i; k + 1 < count; ++k) lights[k] = lights[k + 1];
        lights[--count] = nullptr;
        return true;
    }
    return false;
}

uint32_t ActiveAmbientTable::ambient_argb() const {
    uint32_t r = 0, g = 0, b = 0;
    for (int32_t i = 0; i < count; ++i) {
        r += lights[i]->colour.r;
        g += lights[i]->colour.g;
        b += lights[i]->colour.b;
    }
    // Each channel is summed in 32 bits and clamped before packing: reds of 200 and 100 make 300
    // and are stored as 255. Unclamped, the excess would spill into the neighbouring channel.
    return 0xFF000000u | std::min(r, 255u) << 16 | std::min(g, 255u) << 8 | std::min(b, 255u);
}

void Light::deinit() {
    // The table holds plain pointers, so an ambient light must leave it before it goes away.
    if (kind == ambient) active_ambient_lights.remove(this);
    delete frame;
    frame = nullptr;
    // Tells the animator to let go of this light; clearing the pointer afterwards keeps a second
    // deinit() from telling it again.
    if (animator && leave_animator) leave_animator(animator, this);
    animator = nullptr;
}

// Callback given to the light's own frame, with the light as context; it makes the next update()
// rebuild the record.
void Light::frame_changed(void* context) { static_cast<Light*>(context)->changed = 1; }

void Light::set_kind(uint32_t new_kind) {
    kind = new_kind;
    // Only spot and point lights own a frame. One that exists is kept when switching between these
    // two kinds, and deleted for the others.
    if (kind == spot || kind == point) {
        if (!frame) frame = new TransformFrame(this, &Light::frame_changed);
    } else {
        delete frame;
        frame = nullptr;
    }
    std::fill(std::begin(position), std::end(position), 0.0f);
    yaw = 0.0f;
    pitch = std::numbers::pi_v<float> / 2;
    spare = 0.0f;
    theta = phi = std::numbers::pi_v<float> / 2;
    range = 10000.0f;
    intensity = 1.0f;
    colour.set_bgra(colour_default_light);
    // Follows the clearing of position, so the initial position is zero too; initial_range
    // likewise takes the default range set above.
    std::copy(std::begin(position), std::end(position), initial_position);
    initial_range = range;
    // Direct3D divides the light by a0 + a1 * distance + a2 * distance squared, so these defaults
    // leave a tenth at distance 9.
    attenuation0 = 1.0f;
    attenuation1 = 1.0f;
    attenuation2 = 0.0f;
    casts_shadow = 0;
    enabled = 1;
    suspended = 0;
    changed = 1;
}

bool Light::is_usable() const {
    if (!enabled || suspended) return false;
    return (kind != spot && kind != point) || frame;
}

// Returns true only when the record was rebuilt.
bool Light::update() {
    if (frame && frame->update()) changed = 1;
    if (!changed) return false;
    d3d_light = {};
    Matrix44 m;
    camera_matrix(m, yaw, pitch, 0.0f, 0.0f);
    matrix_multiply_translation(m, {position[0], position[1], position[2]});
    if (frame) {
        // The light's own placement becomes the frame's local matrix, so that the world matrix
        // read below also carries the frame's parent.
        frame->local = m;
        frame->set_dirty();
    }
    float c[4];
    colour.to_float_scaled(c, intensity);
    D3DCOLORVALUE lit{c[0], c[1], c[2], c[3]};
    D3DCOLORVALUE black{0, 0, 0, 0};
    switch (kind) {
    case ambient:
        // Direct3D has no ambient light type, so the record is a directional light with only its
        // ambient colour set. enable() does not send it to the device; ambient lights act through
        // the table.
        d3d_light.Type = D3DLIGHT_DIRECTIONAL;
        d3d_light.Ambient = lit;
        d3d_light.Diffuse = d3d_light.Specular = black;
        break;
    case directional: d3d_light.Type = D3DLIGHT_DIRECTIONAL; break;
    case spot: d3d_light.Type = D3DLIGHT_SPOT; break;
    default: d3d_light.Type = D3DLIGHT_POINT; break;
    }
    if (kind != ambient) {
        d3d_light.Ambient = black;
        d3d_light.Diffuse = d3d_light.Specular = lit;
    }
    const Matrix44& placed = frame ? frame->world_matrix() : m;
    // Matrices hold the translation in row 3 and the forward axis in row 2, which give the light's
    // position and direction.
    d3d_light.Position = {placed.m[3][0], placed.m[3][1], placed.m[3][2]};
    d3d_light.Direction = {placed.m[2][0], placed.m[2][1], placed.m[2][2]};
    d3d_light.Range = range;
    d3d_light.Falloff = 1.0f;
    d3d_light.Attenuation0 = attenuation0;
    d3d_light.Attenuation1 = attenuation1;
    d3d_light.Attenuation2 = attenuation2;
    d3d_light.Theta = theta;
    d3d_light.Phi = phi;
    // Cleared last, so that a frame_changed() call raised while the frame is moved above does not
    // cause another rebuild.
    changed = 0;
    return true;
}

void Light::set_ambient_state() {
    if (device_object.device) device_object.device->SetRenderState(D3DRS_AMBIENT, active_ambient_lights.ambient_argb());
}

Vec3 Light::direction() const {
    Matrix44 m;
    // With a frame, new yaw and pitch values show here only after update() has written them into
    // it; without one they are used directly.
    if (frame) m = frame->world_matrix();
    else camera_matrix(m, yaw, pitch, 0.0f, 0.0f);
    return {m.m[2][0], m.m[2][1], m.m[2][2]};
}

void Light::enable() {
    update();
    if (kind == ambient) {
        active_ambient_lights.add(this);
        set_ambient_state();
        return;
    }
    // Marks the light as having no device index; it stays so unless both device calls below
    // succeed, and disable() then has nothing to switch off.
    device_index = 0xFFFFFFFF;
    IDirect3DDevice9* device = device_object.device;
    if (!device) return;
    uint32_t index = device_object.alloc_light_index();
    if (device->SetLight(index, &d3d_light) == D3D_OK && device->LightEnable(index, 1) == D3D_OK) device_index = index;
}

void Light::disable() {
    if (kind == ambient) {
        active_ambient_lights.remove(this);
        // The device holds the summed colour, so it must be set again once the light has left the
        // table.
        set_ambient_state();
        return;
    }
    if (device_index == 0xFFFFFFFF) return;
    if (device_object.device) device_object.device->LightEnable(device_index, 0);
    device_index = 0xFFFFFFFF;
}

namespace {
// The parameters from position through suspended, compared as stored.
bool same_parameters(const Light& a, const Light& b) {
    // Comparing bits makes a NaN equal to an identical NaN, while 0.0 and -0.0 count as different.
    auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
    for (int i = 0; i < 3; ++i)
        if (bits(a.position[i]) != bits(b.position[i]) || bits(a.initial_position[i]) != bits(b.initial_position[i]))
            return false;
    const float fa[] = {a.yaw,       a.pitch,         a.spare,        a.theta,        a.phi,         a.range,
                        a.intensity, a.initial_range, a.attenuation0, a.attenuation1, a.attenuation2};
    const float fb[] = {b.yaw,       b.pitch,         b.spare,        b.theta,        b.phi,         b.range,
                        b.intensity, b.initial_range, b.attenuation0, b.attenuation1, b.attenuation2};
    for (size_t i = 0; i < std::size(fa); ++i)
        if (bits(fa[i]) != bits(fb[i])) return false;
    return a.colour.r == b.colour.r && a.colour.g == b.colour.g && a.colour.b == b.colour.b &&
           a.colour.a == b.colour.a && a.casts_shadow == b.casts_shadow && a.enabled == b.enabled &&
           a.suspended == b.suspended;
}
} // namespace

void Light::copy_from(const Light& o) {
    kind = o.kind;
    if (o.frame) {
        if (!frame) frame = new TransformFrame(this, &Light::frame_changed);
        // The copy gets a frame of its own without a parent, so the source's world matrix serves
        // as its local one.
        frame->set_parent(nullptr);
        frame->local = o.frame->world;
        frame->set_dirty();
    } else {
        delete frame;
        frame = nullptr;
    }
    std::copy(std::begin(o.position), std::end(o.position), position);
    yaw = o.yaw;
    pitch = o.pitch;
    spare = o.spare;
    theta = o.theta;
    phi = o.phi;
    range = o.range;
    intensity = o.intensity;
    colour = o.colour;
    std::copy(std::begin(o.initial_position), std::end(o.initial_position), initial_position);
    initial_range = o.initial_range;
    attenuation0 = o.attenuation0;
    attenuation1 = o.attenuation1;
    attenuation2 = o.attenuation2;
    casts_shadow = o.casts_shadow;
    enabled = o.enabled;
    suspended = o.suspended;
    // The device record is not copied, nor are the device index and the animator; this flag makes
    // update() build the record from the copied values.
    changed = 1;
}

// Frames are not compared, so lights with equal parameters under different parents are equal here.
bool Light::equals(const Light& o) const { return kind == o.kind && same_parameters(*this, o); }
