#pragma once
// What the mesh drawing needs of a water surface (owner kind 9 of a mesh): the frame of its animation
// due now and the frame last put on its material. The park view's surface extends it.
#include <cstdint>

class AnimatedWater {
public:
    virtual ~AnimatedWater() = default;
    // The animation frame (1 to 65) due at the surface's clock.
    virtual int32_t frame_now() = 0;
    int32_t frame() const { return current_frame; }
    void set_frame(int32_t n) { current_frame = n; }

private:
    int32_t current_frame = 0;
};
