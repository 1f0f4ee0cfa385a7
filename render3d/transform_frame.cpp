/*
 * Keeps a doubly linked tree of frames and computes world matrices on demand: changes set a dirty
 * flag, and a later update() brings the ancestors up to date first.
 */
#include "render3d/transform_frame.h"

TransformFrame::~TransformFrame() { unlink(); }

void TransformFrame::unlink() {
    if (!parent) return;
    if (previous) previous->next = next;
    else parent->first_child = next;
    if (next) next->previous = previous;
    else parent->last_child = previous;
    previous = next = nullptr;
    parent = nullptr;
}

void TransformFrame::set_parent(TransformFrame* new_parent) {
    if (new_parent == parent) return;
    unlink();
    parent = new_parent;
    if (!parent) return;
    previous = parent->last_child;
    if (previous) previous->next = this;
    else parent->first_child = this;
    parent->last_child = this;
}

void TransformFrame::set_callback(Callback new_callback, void* new_context) {
    callback = new_callback;
    context = new_context;
}

void TransformFrame::set_dirty() {
    dirty = 1;
    if (callback) callback(context);
}

bool TransformFrame::update() {
    if (parent && parent->update()) dirty = 1;
    if (!dirty) return false;
    if (parent) matrix_multiply(world, local, parent->world);
    else world = local;
    if (callback) callback(context);
    // A child updated later finds its parent already clean, so parent->update() returns false; the
    // flag left here still makes the child recompute. Deeper descendants get theirs when that
    // child updates.
    for (TransformFrame* child = first_child; child; child = child->next) child->dirty = 1;
    dirty = 0;
    return true;
}

const Matrix44& TransformFrame::world_matrix() {
    update();
    return world;
}
