/*
 * Fills a scratch game folder with the three cursor files, either built in memory from a test's
 * cursor source or copied byte for byte from the built game folder. A failed ASSERT leaves only
 * the helper, so the calling test carries on after it.
 */
#include "tests/support/render3d/cursor_fixtures.h"

#include "tools/cursor_writer.h"
#include "tools/palette_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace test {

void write_cursor_files(const TempGameDir& dir, const std::string& cursor_source) {
    std::string table, images, palette, error;
    ASSERT_TRUE(tools::cursors_from_source(cursor_source, table, images, error)) << error;
    std::string palette_source;
    // Row 3 reads "3 252 7", the colour that fixture_palette_argb(3) gives as 0xFF03FC07.
    for (int i = 0; i < 256; ++i) palette_source += std::to_string(i) + " " + std::to_string(255 - i) + " 7\n";
    ASSERT_TRUE(tools::palette_from_source(palette_source, palette, error)) << error;
    dir.write("RESOURCE/CURSOR.RES", table);
    dir.write("RESOURCE/I_CURSOR.RES", images);
    dir.write("RESOURCE/PAL_STD.RES", palette);
}

void copy_game_cursor_files(const TempGameDir& dir) {
    for (const char* name : {"CURSOR.RES", "I_CURSOR.RES", "PAL_STD.RES"}) {
        std::ifstream in(game_data_dir() + "/RESOURCE/" + name, std::ios::binary);
        ASSERT_TRUE(in) << "the built game folder has no RESOURCE/" << name;
        std::ostringstream bytes;
        bytes << in.rdbuf();
        dir.write(std::string("RESOURCE/") + name, bytes.str());
    }
}

} // namespace test
