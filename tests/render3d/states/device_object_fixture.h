#pragma once
// The device object on the null backend (or GL) in a scratch game folder, with scripted boxes.
#include "engine/app_globals.h"
#include "engine/config_options.h"
#include "engine/error_reporter.h"
#include "platform/d3d/null_adapter.h"
#include "render3d/states/device_object.h"
#include "render3d/states/display_mode.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

#include <string>

namespace test {

// The 17 bytes of VIDEO.DAT (a size other than 17 for a broken file).
inline std::string video_record(uint32_t width, uint32_t height, uint32_t rate, uint8_t shaders = 1, size_t size = 17) {
    std::string bytes;
    for (uint32_t v : {width, height, 32u, rate})
        for (int i = 0; i < 4; ++i) bytes += char(uint8_t(v >> (8 * i)));
    bytes += char(shaders);
    bytes.resize(size, '\0');
    return bytes;
}

class DeviceObjectFixture : public ::testing::Test {
protected:
    void SetUp() override {
        d3d::reset_null_device_knobs();
        old_backend = d3d::current_backend();
        d3d::set_backend(d3d::Backend::null);
        config_brightness = 5;
        display_mode_choice = DisplayModeChoice{};
    }
    void TearDown() override {
        device_object.deinit();
        d3d::set_backend(old_backend);
        d3d::reset_null_device_knobs();
        config_brightness = 5;
    }
    d3d::AdapterDescription& adapter() { return d3d::null_device_knobs().adapters[0]; }

    TempGameDir dir;
    ScriptedDialogs boxes;
    d3d::Backend old_backend = d3d::Backend::null;
};

} // namespace test
