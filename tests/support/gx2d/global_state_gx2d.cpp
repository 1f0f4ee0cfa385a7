// The gx2d folder's globals between tests (the driver is global_state.cpp).
#include "tests/support/platform/global_state_rows.h"

#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_set.h"

namespace test {

std::vector<GlobalRow> gx2d_globals() {
    return {
        {"terrain sprite sets",
         [] {
             terrain_a_sprites.free();
             terrain_b_sprites.free();
         },
         [] { return when(terrain_a_sprites.loaded || terrain_b_sprites.loaded, "left loaded"); }},
        {"flare sprite set", [] { flare_sprites.free(); }, [] { return when(flare_sprites.loaded, "left loaded"); }},
        {"hover help", [] { help_text.deinit(); }, nullptr},
        {"game fonts",
         [] {
             free_game_fonts();
             reset_font_state();
         },
         [] {
             for (const GameFontSpec& f : game_fonts)
                 if (f.font->loaded) return std::string("left loaded");
             return std::string();
         }},
    };
}

} // namespace test
