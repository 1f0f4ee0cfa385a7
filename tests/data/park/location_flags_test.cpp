// LOCFLAGMAP: an item's cell-flag map read from its picture through the texture manager.
#include "data/park/item_res.h"
#include "engine/text/text_reader.h"
#include "render3d/textures/texture_manager.h"
#include "tests/render3d/textures/texture_fixture.h"
#include "tests/support/data/data_fixtures.h"
#include "tests/support/platform/image_fixtures.h"

#include <memory>
#include <string>
#include <vector>

namespace {

class LocationFlags : public test::TextureFixture {
protected:
    void SetUp() override {
        TextureFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(start_textures());
    }
    void TearDown() override {
        info.clear();
        texture_manager.deinit();
        DeviceObjectFixture::TearDown();
    }
    // A 3 × 2 item whose script names the picture.
    void read(const std::string& picture) {
        info.width = 3;
        info.height = 2;
        std::string bytes = test::crlf("LOCFLAGMAP " + picture + "\n");
        TextReader reader;
        reader.open_buffer(bytes.data(), static_cast<uint32_t>(bytes.size()));
        info.read_script(reader, "MAPPED");
        reader.close();
    }
    std::vector<uint8_t> flags() const {
        if (!info.location_flags) return {};
        return std::vector<uint8_t>(info.location_flags, info.location_flags + 6);
    }

    ItemInfo info{};
};

TEST_F(LocationFlags, ReadMirroredFromTheRightEdgeOfThePicture) {
    // Rows from the top: white red white / red white white (a 24-bit TGA stores them bottom first).
    const test::Bytes white{255, 255, 255}, red{0, 0, 255};
    test::Bytes texels;
    for (const test::Bytes* t : {&red, &white, &white, &white, &red, &white})
        texels.insert(texels.end(), t->begin(), t->end());
    dir.write("TEXTURE/ITEMS/MAPPED.TGA", test::tga_file(2, 3, 2, 24, 0, texels));
    read("MAPPED");
    EXPECT_EQ(flags(), (std::vector<uint8_t>{0, 1, 0, 0, 0, 1}));
    // The picture goes back to the manager (kept for a few frames, then freed).
    Texture* kept = texture_manager.find("MAPPED");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->reference_count, 1);
}

TEST_F(LocationFlags, NoMapWithoutAReadable32BitPicture) {
    dir.write("TEXTURE/PACKED.DDS", test::dds_file(test::dds_fourcc(4, 4, "DXT1"), test::Bytes(8, 0)));
    read("PACKED");
    EXPECT_EQ(info.location_flags, nullptr);
    read("NOWHERE");
    EXPECT_EQ(info.location_flags, nullptr);
    EXPECT_EQ(boxes.shown_count(), 0u);
}

TEST_F(LocationFlags, TheRestRoomMapOfTheGameFolder) {
    test::GameDataRoot game;
    read("RESTMAP");
    EXPECT_EQ(flags(), (std::vector<uint8_t>{1, 1, 1, 1, 0, 1}));
}

} // namespace
