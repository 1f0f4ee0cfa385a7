#pragma once
// What the folders below the game shell ask of it: the game clock, the running scenario, the message log
// and a firm as the visitors' opinions see it. The game installs its answers at start-up; until it does the
// clock stands at 0, the game is a free game (level 0, variant 0), no message is posted and no firm is found.
//
/// The slot borrows the installed object; its owner keeps it alive until it installs null again.
#include <cstdint>

class OpinionFirm;

class GameSide {
public:
    virtual ~GameSide() = default;
    // The game clock's minute of the day (0 to 1440).
    virtual float minute_of_day();
    // The clock's season: 0 spring, 1 summer, 2 autumn, 3 winter.
    virtual uint32_t season();
    // The clock's two current 32-bit values (date and time), stamped into each opinion.
    virtual uint32_t clock_date();
    virtual uint32_t clock_time();
    // The running scenario: its level (0 in a free game) and its variant.
    virtual uint16_t scenario_level();
    virtual uint16_t scenario_variant();
    // Posts a game message of a message type for a firm about a unit (0 none). The text (null for none) is
    // shown as it is, never read as a format.
    virtual void post_message(int type, uint16_t unit, uint16_t firm, const char* text);
    // The same with two texts, the message's first and second arguments (an animal and an item, say).
    virtual void post_message_with(int type, uint16_t unit, uint16_t firm, const char* first, const char* second);
    // The firm of that id as the opinions see it, null when none.
    virtual OpinionFirm* opinion_firm(uint16_t firm_id);
    // The park runs behind the main menu.
    virtual bool main_menu_open();
};

// The installed game shell (the neutral one while none is); installing null restores the neutral one.
GameSide& game_side();
void install_game_side(GameSide* side);
