#pragma once
// A model of two bones for the head tests: bone 0 the body, bone 1 the head (bone name id 1), held by the
// actor through a handle, and a mesh of two frames at rest. Everything is unhooked at the end, so nothing
// frees the test's own objects.
#include "render3d/geometry.h"
#include "render3d/mesh/bone_table.h"
#include "render3d/mesh/model3d.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/plane.h"

namespace test {

struct HeadModel {
    BoneTable bones;
    Model3D model;
    ModelHandle handle;
    plane mesh{VERTEX_STANDARD, 0};
    Actor actor;
    HeadModel() {
        bones.create(2);
        bones.storage[1].name_id = 7;
        bones.storage[2].name_id = 1;
        model.bones = &bones;
        handle.model = &model;
        actor.model = &handle;
        mesh.create(0, 0, 0, 2);
        mesh.frames[1].local = Matrix44::identity();
    }
    ~HeadModel() {
        actor.mesh = nullptr;
        actor.model = nullptr;
        handle.model = nullptr;
        model.bones = nullptr;
    }
    HeadModel(const HeadModel&) = delete;
    HeadModel& operator=(const HeadModel&) = delete;
};

} // namespace test
