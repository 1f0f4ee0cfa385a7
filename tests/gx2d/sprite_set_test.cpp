// Sprite sets: a table of the selected resource set, sorted by name and searched without regard to case.
#include "gx2d/sprite_set.h"

#include "engine/files/resource_set_list.h"
#include "tests/support/engine/pack_fixtures.h"
#include "tests/support/gx2d/sprite_fixtures.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

namespace {

// Each test drives one set from table rows to look-ups. The fixture writes the rows as a TILES
// table inside a resource set on disk, selects that set, loads the sprites from it and closes the
// set again, and only then does a test ask for entries by name or by number. What a look-up
// returns must therefore not depend on the resource set still being open. Other tests repeat the
// same order on the game's own data, and check that a table with different columns ends the
// program instead of loading.
class SpriteSets : public ::testing::Test {
protected:
    // Runs after a test that has already freed the set too, so a second free has to be harmless.
    void TearDown() override { set.free(); }

    // The order matters: the set must be found and selected before the table loads, and it is
    // closed before the list is taken down.
    void load(const std::string& rows) {
        dir.write("RESOURCE/INTERFAC.SET",
                  test::set_image("INTERFAC", "Interface",
                                  {{"TILES", test::dbf_image("NAME:C:8 | TEXTURE:C:32 | LEFT:N:4 | TOP:N:4 | RIGHT:N:4 "
                                                             "| BOTTOM:N:4 | ROT:N:1 | WIDTH:N:4 | HEIGHT:N:4\n" +
                                                             rows)}}));
        resource_set_list.init();
        resource_set_list.select(resource_set_list.find("INTERFAC"));
        set.load("TILES");
        resource_set_list.close_set();
        resource_set_list.deinit();
    }

    test::TempGameDir dir;
    SpriteSet set;
};

TEST_F(SpriteSets, FoundByNameInAnyCase) {
    load("zeta | PAGE_B | 1 | 2 | 3 | 4 | 1 | 5 | 6\n"
         "Alpha | PAGE_A | 0 | 0 | -1 | -1 | 0 | 32 | 32\n" // -1: the texture's edge
         "MIDDLE | PAGE_C | 10 | 20 | 30 | 40 | 2 | 21 | 21\n");
    ASSERT_TRUE(set.loaded);
    EXPECT_EQ(set.count, 3);
    // The rows were written as zeta, Alpha, MIDDLE, so the order here comes from loading. Entries
    // are numbered from 1: with three rows, 0 and 4 are both out of range and give null.
    EXPECT_STREQ(set.entry(1)->name, "Alpha"); // sorted
    EXPECT_STREQ(set.entry(3)->name, "zeta");
    const SpriteEntry* z = set.find("ZETA");
    ASSERT_NE(z, nullptr);
    EXPECT_STREQ(z->texture_name, "PAGE_B");
    EXPECT_EQ(z->left, 1);
    EXPECT_EQ(z->top, 2);
    EXPECT_EQ(z->right, 3);
    EXPECT_EQ(z->bottom, 4);
    EXPECT_EQ(z->rotation, 1);
    EXPECT_EQ(z->width, 5);
    EXPECT_EQ(z->height, 6);
    // The row's -1 comes back as an unsigned 16-bit number, 65536 - 1 = 65535.
    EXPECT_EQ(set.find("alpha")->right, 65535);
    EXPECT_EQ(set.find("middle")->rotation, 2);
    // ALPH is a start of Alpha and ZETAS runs past zeta, so a name has to match over its whole
    // length.
    for (const char* missing : {"", "ALPH", "ZETAS", "NONE"}) EXPECT_EQ(set.find(missing), nullptr) << missing;
    EXPECT_EQ(set.entry(0), nullptr);
    EXPECT_EQ(set.entry(4), nullptr);
}

TEST_F(SpriteSets, AnUnloadedOrFreedSetFindsNothing) {
    EXPECT_EQ(set.find("A"), nullptr);
    load("A | P | 0 | 0 | 0 | 0 | 0 | 1 | 1\n");
    EXPECT_NE(set.find("a"), nullptr);
    set.free();
    EXPECT_FALSE(set.loaded);
    EXPECT_EQ(set.count, 0);
    EXPECT_EQ(set.find("a"), nullptr);
}

TEST_F(SpriteSets, TheEnginesLookUpGivesTheTextureAndRectangle) {
    load("Glow | SHEET | 64 | 0 | -1 | 63 | 1 | 64 | 64\n");
    // Goes through the base interface, which copies the result into the caller's rectangle and
    // reports success as its return value.
    const SpriteLookup& lookup = set;
    SpriteRect r;
    ASSERT_TRUE(lookup.find_sprite("GLOW", r));
    EXPECT_STREQ(r.texture_name, "SHEET");
    EXPECT_EQ(r.left, 64);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 65535);
    EXPECT_EQ(r.bottom, 63);
    EXPECT_EQ(r.rotation, 1);
    EXPECT_FALSE(lookup.find_sprite("nothing", r));
}

TEST(FlareSprites, TheSunsSpritesAreInTheInterfaceSet) {
    test::GameDataRoot root;
    resource_set_list.init();
    ASSERT_NE(resource_set_list.find("INTERFAC"), 0);
    resource_set_list.select(resource_set_list.find("INTERFAC"));
    flare_sprites.load("LFLARE");
    resource_set_list.close_set();
    resource_set_list.deinit();
    for (const char* name : {"sun01a", "len01a", "len02a", "len03a"}) {
        SpriteRect r;
        ASSERT_TRUE(flare_sprites.find_sprite(name, r)) << name;
        EXPECT_STREQ(r.texture_name, "LFlare") << name;
        // Right and bottom are the last pixels inside the sprite, so a difference of 63 means 64
        // pixels.
        EXPECT_EQ(r.right - r.left, 63) << name;
        EXPECT_EQ(r.bottom - r.top, 63) << name;
    }
    // This set is a global that no fixture cleans up, so the test frees it itself.
    flare_sprites.free();
}

} // namespace

namespace {

TEST(SpriteTableLayout, ATableOfOtherColumnsIsAFatalErrorNamingIt) {
    // Each layout departs from the right one in a single point: a texture name of 30 characters, a
    // rotation stored as text, a numeric name, no height, and one column too many.
    const char* const layouts[] = {
        "NAME:C:8 | TEXTURE:C:30 | LEFT:N:4 | TOP:N:4 | RIGHT:N:4 | BOTTOM:N:4 | ROT:N:1 | WIDTH:N:4 | HEIGHT:N:4\n",
        "NAME:C:8 | TEXTURE:C:32 | LEFT:N:4 | TOP:N:4 | RIGHT:N:4 | BOTTOM:N:4 | ROT:C:1 | WIDTH:N:4 | HEIGHT:N:4\n",
        "NAME:N:8 | TEXTURE:C:32 | LEFT:N:4 | TOP:N:4 | RIGHT:N:4 | BOTTOM:N:4 | ROT:N:1 | WIDTH:N:4 | HEIGHT:N:4\n",
        "NAME:C:8 | TEXTURE:C:32 | LEFT:N:4 | TOP:N:4 | RIGHT:N:4 | BOTTOM:N:4 | ROT:N:1 | WIDTH:N:4\n",
        "NAME:C:8 | TEXTURE:C:32 | LEFT:N:4 | TOP:N:4 | RIGHT:N:4 | BOTTOM:N:4 | ROT:N:1 | WIDTH:N:4 | HEIGHT:N:4 "
        "| MORE:N:2\n",
    };
    test::TempGameDir dir;
    for (const char* columns : layouts) {
        test::write_sprite_tables(dir, {{"ODDTABLE", ""}}, columns);
        SpriteSet set;
        // The load runs in a child process that must exit with code 254 and print the message, so
        // the loop goes on to the next layout.
        EXPECT_EXIT(test::load_sprite_sets({{&set, "ODDTABLE"}}), ::testing::ExitedWithCode(254),
                    "ODDTABLE does not have the columns of a sprite table")
            << columns;
    }
    // The sprite table's own columns load.
    test::write_sprite_tables(dir, {{"GOODONE", "A | P | 0 | 0 | 0 | 0 | 0 | 1 | 1\n"}});
    SpriteSet set;
    test::load_sprite_sets({{&set, "GOODONE"}});
    EXPECT_EQ(set.count, 1);
}

} // namespace
