// The gx2d folder's globals between tests (the driver is global_state.cpp).
#include "tests/support/platform/global_state_rows.h"

#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/panel_settings.h"
#include "gx2d/sprite_set.h"
#include "gx2d/text_field.h"

namespace test {

// Gives the driver the interface's rows. Sprite sets and fonts are reset and checked by walking
// their own tables, so a new entry there is covered without a change here. Panel settings and
// hover help have no check, so a test may leave them set.
std::vector<GlobalRow> gx2d_globals() {
    return {
        {"interface sprite sets",
         [] {
             for (const InterfaceSpriteTable& t : interface_sprite_tables) t.set->free();
         },
         [] {
             // Stops at the first set still loaded and names its table; further ones show only
             // once that one is freed.
             for (const InterfaceSpriteTable& t : interface_sprite_tables)
                 if (t.set->loaded) return std::string(t.table) + " left loaded";
             return std::string();
         }},
        {"panel settings", [] { install_panel_settings(nullptr); }, nullptr},
        {"hover help", [] { help_text.deinit(); }, nullptr},
        {"text field focus",
         [] {
             focused_field = nullptr;
             caret_blink_start_ms = 0;
         },
         [] { return when(focused_field != nullptr, "a field left with the focus"); }},
        {"game fonts",
         [] {
             free_game_fonts();
             reset_font_state();
         },
         [] {
             for (const GameFontSpec& f : game_fonts)
                 if (f.font->loaded) return std::string("left loaded");
             // An empty string is the driver's sign that nothing was left.
             return std::string();
         }},
    };
}

} // namespace test
