#pragma once
// The drawing side on the null device: a device and the texture manager, so that catalogue records which
// load their models on start-up (tank walls) can do so in tests on the built game folder.
#include "platform/d3d/null_adapter.h"
#include "render3d/mesh/bone_name_res.h"
#include "render3d/states/device_object.h"
#include "render3d/textures/texture_manager.h"

namespace test {

class NullDrawing {
public:
    NullDrawing() {
        d3d::reset_null_device_knobs();
        old_backend = d3d::current_backend();
        d3d::set_backend(d3d::Backend::null);
        ready = device_object.init() != 0;
        texture_manager.init();
        bone_name_res.init(bone_name_seeds, bone_name_seed_count);
    }
    ~NullDrawing() {
        bone_name_res.deinit();
        texture_manager.deinit();
        device_object.deinit();
        d3d::set_backend(old_backend);
        d3d::reset_null_device_knobs();
    }
    NullDrawing(const NullDrawing&) = delete;
    NullDrawing& operator=(const NullDrawing&) = delete;

    bool ready = false;

private:
    d3d::Backend old_backend = d3d::Backend::null;
};

} // namespace test
