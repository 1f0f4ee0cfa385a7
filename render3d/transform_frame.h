#pragma once
// A node of a transform hierarchy. Callers write the local matrix and call set_dirty; the world matrix
// (local × parent's world) is recomputed lazily the next time the frame is updated, and a change reaches
// the descendants when they are updated in turn.
//
/// A frame does not own its parent or children: destroying it unlinks it from its parent only (its
/// children keep their parent link and must be re-parented or destroyed by their owner first).
#include "engine/math3d.h"

#include <cstdint>

class TransformFrame {
public:
    using Callback = void (*)(void* context);

    TransformFrame() = default;
    TransformFrame(void* context, Callback callback) : callback(callback), context(context) {}
    ~TransformFrame();
    TransformFrame(const TransformFrame&) = delete;
    TransformFrame& operator=(const TransformFrame&) = delete;

    // Leaves the old parent's child list and becomes the new parent's last child (null: a root).
    void set_parent(TransformFrame* new_parent);
    void set_callback(Callback new_callback, void* new_context);
    // Marks the world matrix stale and calls the callback.
    void set_dirty();
    // Recomputes the world matrix when this frame or an ancestor changed; true when it did.
    bool update();
    const Matrix44& world_matrix();

    Matrix44 local = Matrix44::identity();
    TransformFrame* parent = nullptr;
    TransformFrame* previous = nullptr;
    TransformFrame* next = nullptr;
    TransformFrame* first_child = nullptr;
    TransformFrame* last_child = nullptr;
    int32_t dirty = 0;
    Matrix44 world = Matrix44::identity();
    Callback callback = nullptr;
    void* context = nullptr;

private:
    void unlink();
};
