#pragma once
// The floating amounts over the park: what an edit cost or earned rises over the place where it happened,
// wobbling while it fades in and out; an animal or visitor icon with a number for the units' own gains.
// Entries are added while a zoo is shown and drawn once a frame after the park; each lives for the show
// time from its first draw.
//
/// The display owns its entries and holds one reference of its atlas texture once drawn. The one display,
/// action_cost_display, is the roster's (ui/park/park_panels.h).
#include <cstdint>
#include <memory>
#include <vector>

class Texture;

class ActionCostDisplay {
public:
    // What an entry shows before its amount.
    static constexpr uint8_t kind_money = 0, kind_animal = 1, kind_visitor = 2;

    struct Entry {
        uint8_t kind = kind_money;
        uint16_t zoo = 0;
        int16_t left = 0, top = 0, right = 0, bottom = 0; // cells
        float amount = 0;
        float start = -1;                         // clock milliseconds of the first draw
        uint8_t colour[4] = {255, 255, 255, 255}; // red, green, blue, alpha (the fade's)
        uint8_t placement = 0;                    // 0 over the cells, else centred on the screen
        float height = 0;                         // of the anchor point, world units
    };

    // The timing from GAMEPLAY.RES "DRAWCOST"; a fade-in of the show time or more, a fade-out start past it
    // or a negative time is a data error.
    void init();
    void deinit();
    // A new entry while a zoo is shown: x and y clamped to the zoo's size, the rectangle ordered; money
    // sounds its sale.
    void add(int32_t x, int32_t y, int32_t right, int32_t bottom, float amount, const uint8_t colour[4],
             uint8_t placement, uint8_t kind, float height);
    // Ages, fades and draws every entry at the clock's time; the expired ones are freed on the way.
    void draw(uint32_t now_ms);
    // The alpha of an entry t milliseconds old, from the alpha it had (the fade-out multiplies it again
    // each frame).
    uint8_t faded_alpha(float t, uint8_t alpha) const;

    float fade_in = 0, show_time = 0, fade_out = 0;
    int16_t rise = 0, wobble = 0;
    int32_t wobble_frequency = 0;
    Texture* texture = nullptr;
    std::vector<std::unique_ptr<Entry>> entries;
};
