#pragma once
// The text formatter: texts name their arguments by number ("%2s and %1s"), choose wordings by a number
// ("%1p{animal|animals}") and write numbers in styles ("%1,2d"). Results live in a ring of eight 512-byte
// buffers: copy a result before eight further texts are formatted; never write into it.
//
// Directives: %% a percent; %N[,M]d number (style M: 1 separators, 2 '$', 3 '%', 4 plain); %N[,M]z the
// same but nothing for 0; %N[,M]f real; %Nr Roman numerals; %Ns text; %N?{on|off}; %Np{one|many};
// %Nq{none|one|many}; %Nj{first|second|...}. N is 1 to 10.
//
// Arguments are typed: a directive whose argument was not passed, or was passed as another kind, writes
// nothing. Texts from data are only ever formats, never arguments' formats.
#include <cstdint>
#include <type_traits>

struct FormatArg {
    enum Kind : uint8_t { none = 0, integer = 1, text = 2, real = 3 };

    FormatArg() = default;
    template <typename T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
    FormatArg(T v) : kind(integer), i(static_cast<int32_t>(v)) {}
    template <typename T, std::enable_if_t<std::is_floating_point_v<T>, int> = 0>
    FormatArg(T v) : kind(real), f(static_cast<double>(v)) {}
    template <typename T, std::enable_if_t<std::is_enum_v<T>, int> = 0>
    FormatArg(T v) : kind(integer), i(static_cast<int32_t>(v)) {}
    FormatArg(const char* v) : kind(text), s(v) {}
    FormatArg(char* v) : kind(text), s(v) {}

    Kind kind = none;
    int32_t i = 0;
    const char* s = nullptr;
    double f = 0.0;
};

constexpr int format_max_args = 10;
constexpr int format_buffer_size = 512;
constexpr int format_ring_size = 8;

// Formats text with count typed arguments (argument k is args[k - 1]). Returns the text itself when it
// holds no directive with an argument number and no "%%", otherwise a ring buffer.
const char* format_text_va(const char* text, const FormatArg* args, int count);

template <typename... A>
const char* format_text(const char* text, const A&... a) {
    if constexpr (sizeof...(A) == 0) {
        return format_text_va(text, nullptr, 0);
    } else {
        const FormatArg list[] = {FormatArg(a)...};
        return format_text_va(text, list, static_cast<int>(sizeof...(A)));
    }
}

// The Roman numeral of 1..3999 into out (at least 16 bytes); empty for 0, negatives and digits above the
// thousands' patterns.
void roman_text(char* out, int32_t value);
