#pragma once
// The draw batches of a view, grouped by a key and kept from frame to frame; a batch not used for more
// than three frames is dropped when the frame's order is finished.
#include <cstdint>
#include <vector>

class RenderOrder {
public:
    static constexpr uint32_t frames_kept = 3;

    struct Batch {
        uint32_t key = 0;
        uint32_t last_used = 0; // frame number
    };

    void init();
    void deinit();
    // Starts a frame's order.
    void reset();
    // The batch of a key, made when missing, marked used in this frame.
    Batch& batch(uint32_t key);
    // Drops the batches unused for more than frames_kept frames.
    void finish();

    uint32_t frame = 0;
    std::vector<Batch> batches;
};
