#pragma once
// The device on an 800 × 600 mode with the texture manager, for tests that load textures by name.
#include "render3d/textures/texture_manager.h"
#include "tests/render3d/states/device_object_fixture.h"
#include "tests/support/platform/image_fixtures.h"

#include <initializer_list>
#include <string>

namespace test {

class TextureFixture : public DeviceObjectFixture {
protected:
    // Starts the device and the texture manager; each picture named is a plain 4 × 4 TGA of that grey in
    // TEXTURE/. Call through ASSERT_NO_FATAL_FAILURE.
    void start_textures(std::initializer_list<const char*> pictures = {}, uint8_t grey = 0x40) {
        dir.write("VIDEO.DAT", video_record(800, 600, 60));
        ASSERT_EQ(device_object.init(), 1u);
        texture_manager.init();
        Bytes texels(4 * 4 * 3, grey);
        for (const char* name : pictures)
            dir.write(std::string("TEXTURE/") + name + ".TGA", tga_file(2, 4, 4, 24, 0, texels));
    }
};

} // namespace test
