#pragma once
// The message system (`message_system`): posts messages of the MESSAGE types to a firm or to every firm,
// and checks the built-in conditions of the types whose period came due. Its ten bytes are the enabled
// flag (the park view in game mode), the due flags of the periods 1 to 6 and three extra flags.
#include "engine/text/format_text.h"

#include <cstdint>

class File;
class Firm;

class MessageSystem {
public:
    static constexpr int state_size = 10;
    static constexpr int periods = 6;
    static constexpr int subspecies_rows = 71;
    // The message text buffer: a longer text is cut there.
    static constexpr int text_size = format_buffer_size;

    void init();
    void enable() { state[0] = 1; }
    void disable() { state[0] = 0; }
    bool enabled() const { return state[0] != 0; }
    // A period (1 half hour .. 5 month) is due; other periods are ignored.
    void set_due(int period);
    // Extra flag k (1..3); read by nothing.
    void set_extra_due(int k);
    bool due(int period) const { return period >= 0 && period <= periods && state[period] != 0; }
    // The conditions of every type whose period is due, then the due flags are cleared.
    void process();

    // Posts a message of that type for a firm about a unit (0 none); the type's text is the one format and
    // the arguments only values. The new record's id, or 0 when nothing was posted (scenario level 1, a
    // tutorial running, an unknown type or firm, a closed zoo for an open-zoo type, the same text already
    // listed for a no-repeat type).
    template <typename... A>
    uint16_t post(int type, uint16_t unit, uint16_t firm, const A&... args) {
        const FormatArg list[] = {FormatArg(), FormatArg(args)...};
        return post_va(type, unit, firm, list + 1, static_cast<int>(sizeof...(A)));
    }
    uint16_t post_va(int type, uint16_t unit, uint16_t firm, const FormatArg* args, int count);
    // Posts to every firm, the last first, each as post would (no sound).
    template <typename... A>
    void post_all(int type, uint16_t unit, const A&... args) {
        const FormatArg list[] = {FormatArg(), FormatArg(args)...};
        post_all_va(type, unit, list + 1, static_cast<int>(sizeof...(A)));
    }
    void post_all_va(int type, uint16_t unit, const FormatArg* args, int count);

    // The built-in condition of one type for a firm (null for the types that check no firm), posting what
    // holds.
    void check_condition(int type, Firm* firm);
    // The newest record in the firm's list with exactly that text; 0 when none.
    uint16_t find_listed_text(const char* text, uint16_t firm_id) const;
    // The hunger (kind 1) or thirst (kind 2) message type of an animal of a subspecies (1..71), adult or
    // young; any other kind gives 19; a subspecies outside the table gives 0 (no message).
    static int hunger_thirst_message(int subspecies, int adult, int kind);

    // The ten bytes as one piece.
    int write(File& file) const;
    int read(File& file);

    uint8_t state[state_size] = {};
};

extern MessageSystem message_system;
