#pragma once
// The career's ending (`ending_screen`): a timed full-screen sequence over pictures chosen by the player's
// stars, grade and gender: a fade from black, letterbox bars, the rising pages "ending_1" and "ending_2" of
// ENDINGIN with their music (END01, END02 of SOUND\ENDING.RES, when the bank exists) and the credits, then
// the main menu. The best ending (grade S, five stars) fades after the first page to a picture of the
// player's character and its bands. Escape leaves at any step; the screen never consumes input.
//
/// The screen holds its five page textures (each released before it is loaded again); its sprite set is
/// borrowed.
#include "gx2d/panel.h"

#include <cstdint>
#include <string>

class Texture;

class EndingScreen : public Panel {
public:
    enum Slot : uint8_t { background_slot, letter_slot, top_band_slot, bottom_band_1_slot, bottom_band_2_slot };
    static constexpr int slot_count = 5;
    static constexpr const char* music_bank = "SOUND\\ENDING.RES";

    EndingScreen() = default;
    ~EndingScreen() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    void process() override {}

    void open(bool best);
    // Only while open: through the loading screen back to the main menu, the screen shut.
    void finish();
    // Releases the page pictures, then loads page 1 (normal) or 2 (best); page 0 loads none.
    void load_page(int page);
    // A black quad fading in (black to clear) or out; true once elapsed passed duration.
    bool fade(uint32_t elapsed, uint32_t duration, bool fade_in);
    // The letterbox bars growing to the band height; true once elapsed passed duration.
    bool draw_bars(uint32_t elapsed, uint32_t duration);
    // The page of that kind (0 credits, 1 "ending_1", 2 "ending_2") rising with the bands over it; true
    // once its time ran out or it rose above its limit.
    bool scroll_page(uint32_t elapsed, uint32_t duration, int kind);

    // The texture name of a slot on a page for the profile's stars, grade and gender and the layout.
    static std::string page_texture_name(int page, int slot, int stars, char grade, char gender, bool large);
    int32_t band_height() const;

    uint8_t background_mode = 0; // 0 nothing, 1 the normal page, 2 the best page
    uint8_t best = 0;
    uint8_t step = 0;
    Texture* pages[slot_count] = {};
    uint32_t step_start = 0;
    // Rebuilds the main menu's scene; tests put their own here (null: the game's).
    void (*open_main_menu)() = nullptr;

private:
    void next(uint32_t now);
    void release_pages();
    void play(const char* clip);
    bool large() const;
};

extern EndingScreen ending_screen;
