/*
 * Draws a scrolled description, a range map, fact lines and habitat icons for one subspecies,
 * looked up again by its id on each draw. open() stores the id and puts both bars at position 1;
 * draw() then loads the textures it lacks, and process() gives them back once the box has been
 * closed for longer than texture_keep_ms. The static helpers choose the map set, the habitat names
 * and the fact texts from the species and model records. on_init() has to place the frame and the
 * bars before input or drawing is run.
 */
#include "ui/park/animals/animal_distribution_box.h"

#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "engine/app_globals.h"
#include "engine/input/input.h"
#include "engine/text/game_text.h"
#include "gx2d/font2d.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/textures/texture_manager.h"
#include "ui/panel_skins.h"
#include "ui/park/docked_panel.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
const char* const texture_names[6] = {"ANIMALIS", "distrib1", "distrib2", "distrib3", "distrib4", "ADOPTIN"};
// Indexed by the habitat number has_habitat() takes, so the order must match the data. Each name
// serves both as sprite name in adoptin_sprites and as help key.
const char* const habitat_names[habitat_count] = {"H_arid",  "H_coast", "H_conif",  "H_high",  "H_ocean", "H_open",
                                                  "H_polar", "H_temp",  "H_tropic", "H_water", "H_wet"};

// A name other than the first three gives the fourth set, so the result is never null.
const SpriteSet* set_named(const char* name) {
    if (std::strcmp(name, "DISTRIB1") == 0) return &distrib1_sprites;
    if (std::strcmp(name, "DISTRIB2") == 0) return &distrib2_sprites;
    if (std::strcmp(name, "DISTRIB3") == 0) return &distrib3_sprites;
    return &distrib4_sprites;
}

} // namespace

AnimalDistributionBox::~AnimalDistributionBox() {
    if (initialised) deinit();
}

int32_t AnimalDistributionBox::on_init() {
    layout_y = int16_t(bottom_frame_y());
    // 146 + 654 - 1 puts the right edge at 799 and 146 + 878 - 1 at 1023, the last columns of an
    // 800 and a 1024 wide screen.
    const int32_t w = bottom_frame_y() == 536 ? 878 : 654;
    x1 = home_x = rest_x = 146;
    y1 = home_y = rest_y = layout_y;
    width = int16_t(w), height = 233;
    x2 = int16_t(x1 + width - 1), y2 = int16_t(y1 + height - 1);
    const int32_t x = 146, y = layout_y, lx = 422, ly = layout_y + 24;
    description_bar.init_slider(x + 259, y + 20, x + 268, y + 155, 15, draw_vscroll_bar, 0, 1, 1);
    description_bar.configure(1, 1, 1);
    description_bar.set_wheel_area(x + 66, y + 22, x + 257, y + 153);
    description_bar.wheel_enabled = 1;
    facts_bar.init_slider(lx + 357, ly + 4, lx + 366, ly + 139, 15, draw_vscroll_bar, 0, 1, 1);
    facts_bar.configure(1, 1, 1);
    facts_bar.set_wheel_area(lx + 236, ly + 6, lx + 366, ly + 139);
    facts_bar.wheel_enabled = 1;
    return 1;
}

int32_t AnimalDistributionBox::on_deinit() {
    release_textures();
    description_bar.reset();
    facts_bar.reset();
    return 1;
}

void AnimalDistributionBox::hold_textures() {
    // Only empty slots are filled, so draw() can call this each frame without taking a second
    // reference, and a box reopened after the release loads again.
    for (int i = 0; i < 6; ++i)
        if (!textures[i]) textures[i] = texture_manager.load(texture_names[i], 1);
}

void AnimalDistributionBox::release_textures() {
    for (Texture*& t : textures)
        if (t) texture_manager.release(t), t = nullptr;
}

void AnimalDistributionBox::open(uint16_t subspecies_id) {
    subspecies = subspecies_id;
    description_bar.set_position(1);
    facts_bar.set_position(1);
    Panel::open();
}

void AnimalDistributionBox::close() {
    // The animal panel's process() calls this on each run while another page shows; the early
    // return keeps those calls from closing the panel again.
    if (!is_open) return;
    description_bar.set_position(1);
    facts_bar.set_position(1);
    Panel::close();
}

// Letters are compared by character code. A land name starting with L gives DISTRIB1; a water name
// starting with O fails the test against 'O' and gets DISTRIB4. EMPEPENG must be tested before the
// letter, or its E would lead to DISTRIB3.
const char* AnimalDistributionBox::map_set(const char* name, bool water) {
    const auto first = static_cast<unsigned char>(name[0]);
    if (!water) return first < 'M' ? "DISTRIB1" : "DISTRIB2";
    if (std::strcmp(name, "EMPEPENG") == 0) return "DISTRIB1";
    return first < 'O' ? "DISTRIB3" : "DISTRIB4";
}

bool AnimalDistributionBox::lives_in_water(uint16_t subspecies_id) {
    const SpeciesModelInfo* m = model_species_res.get(model_species_res.find_model(subspecies_id, 'M', 'A'));
    return m && (m->marine || m->amphibious);
}

// Fills out from the front and returns the count; entries past it stay unset, so a caller must
// read only that many. An unknown subspecies gives 0.
int AnimalDistributionBox::habitat_icons(uint16_t subspecies_id, const char* out[11]) {
    const SubspeciesInfo* s = species_res.get_subspecies(subspecies_id);
    int n = 0;
    if (!s) return 0;
    for (int h = 0; h < habitat_count; ++h)
        if (s->has_habitat(h)) out[n++] = habitat_names[h];
    return n;
}

std::string AnimalDistributionBox::fact_line(uint16_t subspecies_id, int i, const Font*& font) {
    font = nullptr;
    const SubspeciesInfo* s = species_res.get_subspecies(subspecies_id);
    if (!s) return "";
    auto with = [](int16_t label, const char* fact) { return std::string(t_animal.get(label)) + " " + fact; };
    switch (i) {
    case 0: font = &font_verdana_10_bold; return t_animal.get(83);
    case 1: font = &font_verdana_10_bold_italic; return s->title;
    case 3: font = &font_verdana_10_bold; return t_animal.get(84);
    case 4: {
        font = &font_verdana_10;
        const Species* sp = species_res.get_species(s->species);
        // The type records are walked by 1-based position but matched on their own index field.
        // Without a species record the loop does not run and the line stays empty.
        for (int t = 1; sp && t <= species_res.types.count(); ++t)
            if (const SpeciesType* type = species_res.get_spec_type(t); type && type->index == sp->species_type)
                return type->title;
        return "";
    }
    case 6: font = &font_verdana_10_bold; return t_animal.get(85);
    case 7: font = &font_verdana_10; return with(86, s->short_texts[0]);
    case 8: font = &font_verdana_10; return with(87, s->short_texts[1]);
    case 9: font = &font_verdana_10; return with(88, s->short_texts[2]);
    case 11: font = &font_verdana_10_bold; return t_animal.get(90);
    case 12: font = &font_verdana_10; return s->short_text_d;
    default: return "";
    }
}

int32_t AnimalDistributionBox::detect(int32_t blocked) {
    if (!is_open || blocked) return 0;
    // The bars come before the area test: the description bar lies inside that area, and a click
    // on it would be swallowed before the bar could move.
    if (description_bar.detect_vertical() == ScrollBar::took_input) return 1;
    if (facts_bar.detect_vertical() == ScrollBar::took_input) return 1;
    // Nothing behind the box reacts to input over it, also where it draws nothing.
    const int32_t x = 146, y = layout_y;
    return input.mouse_in(x, y, x + 285, y + 167) ? 1 : 0;
}

int32_t AnimalDistributionBox::draw() {
    // Id 0 or a missing record draws nothing and loads no textures.
    if (subspecies == 0) return 1;
    const SubspeciesInfo* s = species_res.get_subspecies(subspecies);
    if (!s) return 1;
    hold_textures();
    const int32_t x = 146, y = layout_y, lx = 422, ly = layout_y + 24;
    // Painted back to front: the background, the map, then mask and glow over it.
    draw_sprite(lx + 12, ly + 4, "mapbg", &animalis_sprites);
    // A map sprite the set lacks leaves the background alone.
    draw_sprite(lx + 19, ly + 8, s->name, set_named(map_set(s->name, lives_in_water(subspecies))));
    draw_sprite(lx + 14, ly + 6, "mapmask", &animalis_sprites);
    draw_sprite(lx + 15, ly + 7, "mapglow", &animalis_sprites);

    facts_bar.set_range(1);
    int32_t line_y = ly + 6;
    for (int i = 0; i < fact_lines; ++i) {
        const bool gap = i == 2 || i == 5 || i == 10;
        // The line's place in a window of 15. At position 1 it equals i, so the 13 lines get 0 to
        // 12 and pass the test.
        const int32_t shown = i - facts_bar.position + 1;
        if (shown >= 0 && shown < 15 && !gap) {
            const Font* font = nullptr;
            const std::string text = fact_line(subspecies, i, font);
            if (font) font->draw_text(lx + 236, line_y, text.c_str(), white, lx + 354);
        }
        line_y += gap ? 6 : 12;
    }

    draw_sprite(lx + 12, ly + 134, "habbg", &animalis_sprites);
    draw_sprite(lx + 15, ly + 137, "habglow", &animalis_sprites);
    const char* icons[habitat_count];
    const int n = habitat_icons(subspecies, icons);
    for (int k = 0; k < n; ++k) {
        const int32_t ix = lx + 17 + habitat_step * k, iy = ly + 140;
        draw_sprite(ix, iy, icons[k], &adoptin_sprites);
        help_text.hover_key(ix, iy, ix + 11, iy + 11, icons[k]);
    }

    int32_t total = 0, fit = 0;
    font_verdana_10.count_lines(x + 66, y + 22, x + 257, y + 153, s->science_text, 0, total, fit, 1.0f, 1.0f);
    // With 30 lines in total and 10 fitting the range becomes 18. Short texts are held at 1, and
    // the bar is then not drawn. Position 1 is the top, hence the start at line position - 1.
    description_bar.set_range(std::max(1, total - fit - 2));
    font_verdana_10.draw_wrapped(x + 66, y + 22, x + 257, y + 153, s->science_text, pale_area_ink, 0,
                                 description_bar.position - 1, 1, 1, 2, 0, 1.0f, 1.0f, 0, -1, 0);
    if (description_bar.range >= 2) description_bar.draw();
    return 1;
}

void AnimalDistributionBox::process() {
    // A close_time_ms of 0 means that no release is pending, so clearing it below makes later
    // calls stop at this test. A box reopened within the delay keeps its textures.
    if (!is_open && close_time_ms && app_real_time_ms - close_time_ms > texture_keep_ms) {
        release_textures();
        close_time_ms = 0;
    }
}
