/*
 * Ages draw batches by a frame counter that reset advances, batch stamps and finish compares.
 */
#include "render3d/render_order.h"

#include <algorithm>

void RenderOrder::init() {
    frame = 0;
    batches.clear();
}

void RenderOrder::deinit() {
    batches.clear();
    batches.shrink_to_fit();
    frame = 0;
}

void RenderOrder::reset() { ++frame; }

// The reference holds only until a new key is added, which may move the vector.
RenderOrder::Batch& RenderOrder::batch(uint32_t key) {
    for (Batch& b : batches) {
        if (b.key == key) {
            b.last_used = frame;
            return b;
        }
    }
    return batches.emplace_back(Batch{key, frame});
}

void RenderOrder::finish() {
    // Unsigned subtraction stays right when the counter wraps. A batch last used in frame 5
    // survives frame 8 and goes in 9.
    std::erase_if(batches, [this](const Batch& b) { return frame - b.last_used > frames_kept; });
}
