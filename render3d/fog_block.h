#pragma once
// A view's fog on the device: the linear range, the density parameters and the colour it was given, and
// the fog state applied last (re-sent by apply_cached at the start of a view's render).
//
/// The device is the device object's, borrowed at every call.
#include "render3d/colour.h"

#include <cstdint>

class FogBlock {
public:
    void init();
    void deinit();

    // Sends the state applied last again (fog off when none was).
    void apply_cached();
    // Fog on in a mode (1 exponential, 2 squared exponential, 3 linear, others linear) with the
    // stored parameters; the argument and the camera position are kept for the fog kinds that need them.
    void apply_mode(int32_t mode, float argument, float x, float y, float z);
    void off();
    void set_linear(Colour new_colour, float new_start, float new_end);
    // bounds: the scene's box (min x, y, z, max x, y, z), or null.
    void set_density(Colour new_colour, float new_density, float new_p3, float new_p2, const float* bounds);

    Colour colour = {0, 0, 0, 255};
    float start = 0.0f;
    float end = 10000.0f;
    float density = 0.005f;
    float p2 = 0.0f;
    float p3 = 0.0f;
    float scene_bounds[6] = {};
    int32_t applied_mode = 0; // 0: off
    float argument = 0.0f;
    float camera[3] = {};
};
