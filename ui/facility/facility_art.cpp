/*
 * Keeps the texture references that panels hold and computes panel rectangles, working on the
 * storage its callers pass in.
 */
#include "ui/facility/facility_art.h"
#include "ui/facility/panel_place.h"

#include "animals/animal.h"
#include "data/living/model_species_res.h"
#include "engine/display_preset.h"
#include "gx2d/panel.h"
#include "render3d/textures/texture_manager.h"

void hold_textures(HeldTextures& held, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        bool have = false;
        for (const auto& h : held) have = have || h.first == name;
        if (have) continue;
        // A failed load is not recorded, so the next call tries that name again.
        if (Texture* t = texture_manager.load(name, 1)) held.emplace_back(name, t);
    }
}

void release_held_textures(HeldTextures& held) {
    for (auto& h : held) texture_manager.release(h.second);
    // Emptied so that a second call releases nothing twice.
    held.clear();
}

Texture* load_animal_picture(Texture*& picture, const UAnimal& animal) {
    // Released before the lookup, so an animal without a model leaves null rather than the
    // previous animal's picture.
    if (picture) texture_manager.release(picture), picture = nullptr;
    const SpeciesModelInfo* m = model_species_res.get(animal.species_model());
    if (!m) return nullptr;
    picture = texture_manager.load((std::string("_") + m->model_name + "U").c_str(), 1);
    return picture;
}

void centred_corner(int32_t w, int32_t h, int32_t& x, int32_t& y) {
    // A 413 wide box on a 1024 wide screen starts at 611 / 2 = 305.
    x = (current_display.width - w) / 2;
    y = (current_display.height - h) / 2;
}

void place_panel(Panel& panel, int32_t x, int32_t y, int32_t w, int32_t h) {
    panel.x1 = panel.home_x = panel.rest_x = int16_t(x);
    panel.y1 = panel.home_y = panel.rest_y = int16_t(y);
    panel.width = int16_t(w), panel.height = int16_t(h);
    // The far edges are inclusive: x 380 and width 420 give 799.
    panel.x2 = int16_t(x + w - 1), panel.y2 = int16_t(y + h - 1);
}
