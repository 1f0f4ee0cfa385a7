#pragma once
// A glide of the park camera from one orbit camera to another over time, stepped once per tick. Times
// come from the application's millisecond clock; a long frame counts as at most 200 ms of the glide.
#include "render3d/camera.h"

#include <cstdint>

class CameraMove {
public:
    enum ProgressKind : uint32_t { progress_linear = 1, progress_eased = 2, progress_callback = 3 };
    enum InterpolationKind : uint32_t { interpolate_builtin = 1, interpolate_callback = 2 };

    // Progress 0..1 from the elapsed time and the duration word.
    using ProgressCallback = float (*)(uint32_t elapsed, uint32_t duration);
    // Writes the current camera for a progress.
    using InterpolationCallback = void (*)(Camera& current, CameraMove& move, const Camera& target, float progress);

    static constexpr uint32_t frame_time_limit = 200;

    // Eased, 2500 ms, no ease-in, ease-out over the last 28 %, built-in interpolation.
    void set_defaults();
    // The defaults, nothing to do.
    void init();
    void begin(const Camera& from, const Camera& to);
    // 0 when the glide had already finished, else 1 (the current camera moved).
    int32_t step();
    bool finished() const { return progress == 1.0f; }

    Camera start;
    Camera target;
    Camera current;
    uint32_t progress_kind = 0;
    uint32_t duration = 0;
    ProgressCallback progress_function = nullptr;
    float ease_in = 0.0f;
    float ease_out = 0.0f;
    uint32_t interpolation_kind = 0;
    InterpolationCallback interpolation_function = nullptr;
    float progress = 0.0f;
    uint32_t start_time = 0;

private:
    float progress_at(uint32_t elapsed) const;
};

// A heading brought into -π..π by whole turns (non-finite values are left as they are).
float wrap_heading(float heading);
