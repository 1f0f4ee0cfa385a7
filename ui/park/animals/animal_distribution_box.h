#pragma once
// What is known of one subspecies in the wild, over the bottom frame: a scrolled description on the left,
// a world map of its range, a few facts and its habitats as icons on the right. Embedded in the adoption
// list page (and the animal panel); input over its area never reaches the park behind it.
//
/// The box holds one reference of each of its textures while it draws; it keeps the subspecies' id only.
#include "gx2d/panel.h"
#include "gx2d/scroll_bar.h"

#include <cstdint>
#include <string>

class Font;
class Texture;

class AnimalDistributionBox : public Panel {
public:
    ~AnimalDistributionBox() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    void process() override;

    // Shows the subspecies (its SUBSPEC id), both bars back at the top.
    void open(uint16_t subspecies_id);
    void close();

    // The sprite set of the map picture: by the name's first letter and whether the animal lives in water
    // (marine or amphibious).
    static const char* map_set(const char* name, bool water);
    // Whether the subspecies' male adult model lives in water; a subspecies without one counts as a land
    // animal.
    static bool lives_in_water(uint16_t subspecies_id);
    // The habitat icons of the subspecies in their order ("H_arid" ...), as many as its flags set.
    static int habitat_icons(uint16_t subspecies_id, const char* out[11]);
    // Fact line i (0..12) and its font; empty (and no font) for the gap lines 2, 5 and 10.
    static std::string fact_line(uint16_t subspecies_id, int i, const Font*& font);

    static constexpr int fact_lines = 13;
    static constexpr int habitat_step = 17;

    uint16_t subspecies = 0;
    ScrollBar description_bar; // bar A
    ScrollBar facts_bar;       // bar B
    int16_t layout_y = 368;

private:
    void hold_textures();
    void release_textures();
    Texture* textures[6] = {};
};
