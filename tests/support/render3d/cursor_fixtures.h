#pragma once
// The mouse cursor's three files in a scratch game folder: from a cursor source of the test's own (with
// a small palette in which index i is (i, 255 - i, 7)) or copied from the built game folder.
#include "tests/support/platform/test_env.h"

#include <string>

namespace test {

// Index i of the fixture palette.
inline uint32_t fixture_palette_argb(int i) { return 0xFF000000u | uint32_t(i) << 16 | uint32_t(255 - i) << 8 | 7u; }

// Writes RESOURCE\CURSOR.RES and RESOURCE\I_CURSOR.RES built from the source, and the fixture palette.
void write_cursor_files(const TempGameDir& dir, const std::string& cursor_source);
// Copies the game's own cursor files and palette.
void copy_game_cursor_files(const TempGameDir& dir);

} // namespace test
