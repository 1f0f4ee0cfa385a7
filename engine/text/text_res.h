#pragma once
// A text table loaded from a .TXR file: entries "id|SECTION|number|text" after a line beginning with '#',
// looked up by id (binary search: a missing id gives the entry where the search ended) or by section and
// number, and formatted with the caller's arguments. Every table's texts live in one shared pool, so
// tables are freed together at shut-down.
#include "engine/text/format_text.h"

#include <cstdint>

class TextRes {
public:
    static constexpr int line_size = 600; // an entry line has fewer characters

    struct Entry {
        int32_t id;
        int32_t number;
        char section[9];
        const char* text;
    };

    TextRes() = default;
    ~TextRes() { free(); }
    TextRes(const TextRes&) = delete;
    TextRes& operator=(const TextRes&) = delete;

    // Loads the file; a missing file, an over-long line or a malformed table is fatal, naming the file.
    int load(const char* path);
    // Frees the entries and the whole shared text pool.
    void free();

    // The text of id (nearest entry when missing; empty for an empty table), formatted.
    template <typename... A>
    const char* get(int32_t id, const A&... a) const {
        if constexpr (sizeof...(A) == 0) {
            return get_va(id, nullptr, 0);
        } else {
            const FormatArg list[] = {FormatArg(a)...};
            return get_va(id, list, static_cast<int>(sizeof...(A)));
        }
    }
    // The text of the first entry of section (exact) with this number, formatted; empty when none.
    template <typename... A>
    const char* get_in_section(const char* section, int32_t number, const A&... a) const {
        if constexpr (sizeof...(A) == 0) {
            return get_in_section_va(section, number, nullptr, 0);
        } else {
            const FormatArg list[] = {FormatArg(a)...};
            return get_in_section_va(section, number, list, static_cast<int>(sizeof...(A)));
        }
    }

    const char* get_va(int32_t id, const FormatArg* args, int n) const;
    const char* get_in_section_va(const char* section, int32_t number, const FormatArg* args, int n) const;
    // The entry a lookup by id uses, null for an empty table.
    const Entry* find_entry(int32_t id) const;

    // Date and duration texts, asked of t_basic; defined with the game's tables (game_text.cpp).
    const char* date_text_1(int32_t a, int32_t b, int32_t c) const;
    const char* date_text_2(int32_t a, int32_t b, int32_t c) const;
    const char* date_month(int32_t month, bool flag_a, bool flag_b) const;
    const char* date_weekday(int32_t weekday, bool flag) const;
    const char* time_span_text(int32_t h, int32_t m, int32_t s, bool pick, bool brief, bool no_last) const;
    const char* date_span_text(int32_t y, int32_t m, int32_t d, bool pick, bool brief, bool no_last) const;
    const char* day_span_text(int32_t day_a, int32_t day_b, bool pick, bool brief, bool no_last) const;
    const char* minute_span_text(double time_a, double time_b, bool pick, bool brief, bool no_last) const;

    uint8_t loaded = 0;
    int32_t count = 0;
    Entry* entries = nullptr;
};

// The shared text pool: 4096-byte blocks, each holding at most 4095 bytes of texts.
namespace text_pool {
constexpr uint32_t block_size = 4096;
// Places a copy of n bytes (the terminator included) and returns it.
char* place(const char* bytes, uint32_t n);
void free_all();
uint32_t block_count();
} // namespace text_pool
