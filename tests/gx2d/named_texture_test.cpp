// A texture held by name: one reference while the name stays, the old one released when it changes.
#include "gx2d/named_texture.h"

#include "render3d/textures/texture.h"
#include "render3d/textures/texture_manager.h"
#include "tests/support/gx2d/sprite_fixtures.h"

#include <gtest/gtest.h>

namespace {

class NamedTextures : public test::OverlayBench {
protected:
    void SetUp() override {
        OverlayBench::SetUp();
        test::write_plain_texture(dir, "CARDA", 16, 16);
        test::write_plain_texture(dir, "CARDB", 16, 16);
    }
};

TEST_F(NamedTextures, TheSameNameKeepsOneReferenceAndANewNameReleasesTheOld) {
    Texture* a = nullptr;
    {
        NamedTexture held;
        a = held.get("CARDA");
        ASSERT_NE(a, nullptr);
        texture_manager.add_ref(a); // the test's own reference keeps it alive to be counted
        for (int frame = 0; frame < 5; ++frame) EXPECT_EQ(held.get("CARDA"), a);
        EXPECT_EQ(a->reference_count, 2);

        Texture* b = held.get("CARDB");
        ASSERT_NE(b, nullptr);
        EXPECT_NE(b, a);
        EXPECT_EQ(a->reference_count, 1);
        EXPECT_EQ(held.name(), "CARDB");

        EXPECT_EQ(held.get("NOCARD"), nullptr);
        EXPECT_EQ(held.get(""), nullptr);
        EXPECT_EQ(held.get("CARDA"), a);
        EXPECT_EQ(a->reference_count, 2);
    }
    EXPECT_EQ(a->reference_count, 1); // released with the holder
    texture_manager.release(a);
}

} // namespace
