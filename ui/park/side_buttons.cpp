/*
 * Drives three round buttons from one of two constant face tables, the one that `trio` selects.
 * `init` stores the trio and the own face, which the later calls read, so it comes before them.
 * `detect` only reports which face was clicked, and `open` turns that index into a panel and an
 * argument for the view's panel table. One index addresses the faces, the buttons and the offsets
 * alike, so all of them must keep the same order.
 */
#include "ui/park/side_buttons.h"

#include "gx2d/sprite_set.h"
#include "ui/park/docked_panel.h"
#include "view/view_panels.h"

#include <string_view>

namespace {

const SideButtons::Face animal_faces[SideButtons::count] = {
    {"COMMONIS", {"CEXHU", "CEXHD", "CEXHO", "CEXHDI"}, "TerrainE", "TerrainD", terrain_editor, 0},
    {"COMMONIS", {"CANIU", "CANID", "CANIO", "CANIDI"}, "BAdopt", nullptr, adopt_animal_panel, 0},
    {"COMMONIS", {"CENHU", "CENHD", "CENHO", "CENHDI"}, "BEnrich", "BEnrichD", animal_enrichment_panel, 0},
};

// The visitor window opens on its visitor list (0) or its complaint list (1).
const SideButtons::Face visitor_faces[SideButtons::count] = {
    {"COMMONIS", {"CVLISTU", "CVLISTD", "CVLISTO", "CVLISTDI"}, "BVisit", nullptr, visitor_panel2, 0},
    {"VPANEL2", {"rcomp_u", "rcomp_d", "rcomp_o", "rcomp_di"}, "VComplai", nullptr, visitor_panel2, 1},
    {"COMMONIS", {"CVITEMU", "CVITEMD", "CVITEMO", "CVITEMDI"}, "BAddViIt", "BAddViID", add_item_visitor_panel, 0},
};

constexpr int16_t offset_x[SideButtons::count] = {125, 133, 145};
constexpr int16_t offset_y[SideButtons::count] = {0, 44, 87};

// Compares by exact, case-sensitive text and takes the first match. An unknown name gives null,
// which `init` hands on to the button as it is.
const SpriteSet* set_named(const char* name) {
    for (const InterfaceSpriteTable& t : interface_sprite_tables)
        if (std::string_view(t.table) == name) return t.set;
    return nullptr;
}

} // namespace

const SideButtons::Face* SideButtons::faces(Trio trio) { return trio == visitors ? visitor_faces : animal_faces; }

bool SideButtons::init(Trio trio_, int own) {
    trio = trio_;
    own_face = own;
    const int32_t y = bottom_frame_y();
    bool all = true;
    for (int i = 0; i < count; ++i) {
        const Face& f = faces(trio)[i];
        Button& b = buttons[i];
        if (!b.init(offset_x[i], y + offset_y[i], set_named(f.set_name), f.sprites[0], f.sprites[1], f.sprites[2],
                    f.sprites[3], 0, i == own ? 1 : 0, 0, 1, 1, 0, 0, 0))
            all = false;
        b.set_round_hit();
        b.set_help(f.help);
    }
    return all;
}

void SideButtons::reset() {
    for (Button& b : buttons) b.reset();
}

void SideButtons::enable_for_scenario(uint16_t scenario) {
    for (int i = 0; i < count; ++i) {
        const Face& f = faces(trio)[i];
        Button& b = buttons[i];
        // In scenario 1 this turns off the exhibit and enrichment faces but leaves adoption on; of
        // the visitor trio only the catalogue goes off.
        const bool off = scenario == 1 && f.disabled_help;
        b.enabled = off ? 0 : 1;
        b.set_disabled_help(off ? f.disabled_help : "");
    }
}

void SideButtons::press_own() {
    for (int i = 0; i < count; ++i) buttons[i].pressed = i == own_face ? 1 : 0;
}

void SideButtons::draw() {
    for (Button& b : buttons) b.draw();
}

int SideButtons::detect() {
    for (int i = 0; i < count; ++i) {
        // The first button that reports a click ends the search, so the ones below it are not
        // asked in that frame.
        if (buttons[i].detect(0, 0, -1, 0, 0, 0) <= 0) continue;
        buttons[i].pressed = i == own_face ? 1 : 0;
        return i;
    }
    return none;
}

void SideButtons::open(int face) const {
    // This also covers `none` (-1), so a result of `detect` can be passed in without a test.
    if (face < 0 || face >= count) return;
    const Face& f = faces(trio)[face];
    view_panels().open(ViewPanel(f.opens), f.argument);
}
