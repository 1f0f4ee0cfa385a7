/*
 * Expands numbered directives such as %1d in a text with the arguments given. format_text_va first
 * scans for something to expand and returns the text itself if there is nothing; otherwise it
 * writes into the next buffer of a ring. Output does the writing and cuts at the buffer's end.
 * Letters ?, j, p and q choose one of the alternatives in braces by an integer argument, and the
 * other known letters write a value. The rings are shared, unlocked state, so a result lasts only
 * until its buffer comes round again.
 */
#include "engine/text/format_text.h"

#include "engine/misc.h"
#include "engine/text/text_encoding.h"

#include <cstring>

namespace {

// A result is overwritten after format_ring_size further expansions; copy it to keep it longer.
char format_ring[format_ring_size][format_buffer_size];
int format_ring_next = 0;

constexpr int number_size = 32;
char number_ring[format_ring_size][number_size];
int number_ring_next = 0;

bool is_digit(uint32_t c) { return c >= '0' && c <= '9'; }

// Reads the decimal digits at the cursor (saturating).
int32_t read_number(TextCursor& c) {
    int32_t v = 0;
    while (is_digit(c.current())) {
        // Once v reaches 100000000, further digits are consumed but not added. The largest result
        // is 999999999, which fits an int32_t.
        if (v < 100000000) v = v * 10 + static_cast<int32_t>(c.current() - '0');
        c.next();
    }
    return v;
}

// Reads N and, after a ',', M.
void read_directive_numbers(TextCursor& c, int32_t& n, int32_t& m) {
    // For %2,3d this gives n = 2 and m = 3; without a comma m is 0, which the caller turns into
    // style 1.
    n = read_number(c);
    m = 0;
    if (c.current() == ',') {
        c.next();
        m = read_number(c);
    }
}

bool has_alternatives(uint32_t letter) { return letter == '?' || letter == 'j' || letter == 'p' || letter == 'q'; }

// The position of the first character c at or after the cursor, or null at the terminator.
char* find_from(const TextCursor& from, uint32_t c) {
    TextCursor t(from);
    for (uint32_t ch; (ch = t.current()) != 0; t.next()) {
        if (ch == c) return t.get();
    }
    return nullptr;
}

// The first '|' or '}' at or after the cursor, or null.
char* find_bar_or_brace(const TextCursor& from) {
    TextCursor t(from);
    for (uint32_t ch; (ch = t.current()) != 0; t.next()) {
        if (ch == '|' || ch == '}') return t.get();
    }
    return nullptr;
}

// Copies the text into the next number slot, cut to 31 characters.
const char* ring_number(const char* text) {
    char* slot = number_ring[number_ring_next];
    number_ring_next = (number_ring_next + 1) % format_ring_size;
    std::strncpy(slot, text, number_size - 1);
    slot[number_size - 1] = 0;
    return slot;
}

// Writes characters into one ring buffer and cuts at its end (the terminator always fits).
class Output {
public:
    explicit Output(char* buffer) : start(buffer), out(buffer) {}

    bool full() const { return is_full; }
    void put(uint32_t c) {
        if (is_full) return;
        // Encodes into a scratch buffer first to learn the character's size, so a character is
        // written whole or not at all.
        char probe[4];
        uint32_t bytes = static_cast<uint32_t>(text_encoding.put_char(probe, c) - probe);
        uint32_t used = static_cast<uint32_t>(out.get() - start);
        // Room for the terminator is always held back. After one character fails to fit, is_full
        // also refuses later, shorter ones, so the output is a clean prefix.
        if (used + bytes + text_encoding.unit_size > static_cast<uint32_t>(format_buffer_size)) {
            is_full = true;
            return;
        }
        TextCursor next;
        out.put(next, c);
        out.assign(next);
    }
    // Each character of a text.
    void put_text(const char* text) {
        if (!text) return;
        for (TextCursor t(text); t.current() && !is_full; t.next()) put(t.current());
    }
    // The characters of [from, to).
    void put_range(const TextCursor& from, const char* to) {
        for (TextCursor t(from); t.before(to) && !is_full; t.next()) put(t.current());
    }
    // Clears one whole unit, since the terminator is as wide as the encoding's unit; put has kept
    // that room free.
    void finish() { std::memset(out.get(), 0, text_encoding.unit_size); }

private:
    char* start;
    TextCursor out;
    bool is_full = false;
};

// Numbers count from 1. A missing argument or one of another kind gives null, and the directive
// then writes no value instead of misreading the argument.
const FormatArg* argument(const FormatArg* args, int count, int32_t n, FormatArg::Kind kind) {
    if (n < 1 || n > format_max_args || n > count || !args) return nullptr;
    const FormatArg* a = &args[n - 1];
    return a->kind == kind ? a : nullptr;
}

} // namespace

// Joins one piece per decimal digit: 1994 gives M, CM, XC and IV. Zero and negative values give an
// empty text. The longest result, for 3888, has 15 characters and fits a number slot.
void roman_text(char* out, int32_t value) {
    static const char* const units[] = {"", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX"};
    static const char* const tens[] = {"", "X", "XX", "XXX", "XL", "L", "LX", "LXX", "LXXX", "XC"};
    static const char* const hundreds[] = {"", "C", "CC", "CCC", "CD", "D", "DC", "DCC", "DCCC", "CM"};
    static const char* const thousands[] = {"", "M", "MM", "MMM"};
    out[0] = 0;
    if (value <= 0) return;
    int t = value / 1000 % 10;
    // The table ends at 3000, so a larger thousands digit adds nothing.
    if (t < 4) std::strcat(out, thousands[t]);
    std::strcat(out, hundreds[value / 100 % 10]);
    std::strcat(out, tens[value / 10 % 10]);
    std::strcat(out, units[value % 10]);
}

const char* format_text_va(const char* text, const FormatArg* args, int count) {
    if (!text) return empty_text;

    // Scan: is there anything to expand?
    int32_t highest = 0;
    bool percent = false;
    for (TextCursor c(text); c.current();) {
        if (c.current() != '%') {
            c.next();
            continue;
        }
        c.next();
        uint32_t ch = c.current();
        if (!ch) break;
        if (ch == '%') {
            percent = true;
            c.next();
            continue;
        }
        if (!is_digit(ch)) {
            c.next();
            continue;
        }
        int32_t n, m;
        read_directive_numbers(c, n, m);
        uint32_t letter = c.current();
        if (!letter) break;
        c.next();
        if (n > highest) highest = n;
        // Alternatives are skipped in the scan because their contents are copied literally, so a
        // directive inside them does not count.
        if (has_alternatives(letter)) {
            if (char* close = find_from(c, '}')) c.set(close);
        }
    }
    // No buffer is used up here, and the caller gets its own pointer back; the result then lives
    // only as long as the text passed in.
    if (highest == 0 && !percent) return text;

    char* buffer = format_ring[format_ring_next];
    format_ring_next = (format_ring_next + 1) % format_ring_size;
    Output out(buffer);

    TextCursor in(text);
    while (in.current() && !out.full()) {
        uint32_t ch = in.current();
        if (ch != '%') {
            out.put(ch);
            in.next();
            continue;
        }
        in.next();
        ch = in.current();
        if (!ch) break;
        if (ch == '%' || !is_digit(ch)) {
            out.put('%'); // "%%" is one '%'; '%' and another character is '%' alone
            in.next();
            continue;
        }
        int32_t n, m;
        read_directive_numbers(in, n, m);
        uint32_t letter = in.current();
        if (!letter) break;
        in.next();
        int style = m ? m : 1;

        if (!has_alternatives(letter)) {
            const FormatArg* a = nullptr;
            switch (letter) {
            case 'd':
                if ((a = argument(args, count, n, FormatArg::integer)))
                    out.put_text(ring_number(Misc::number_text(a->i, style)));
                break;
            case 'z':
                // Differs from d only in writing nothing for zero.
                if ((a = argument(args, count, n, FormatArg::integer)) && a->i != 0)
                    out.put_text(ring_number(Misc::number_text(a->i, style)));
                break;
            case 'f':
                if ((a = argument(args, count, n, FormatArg::real)))
                    out.put_text(ring_number(Misc::float_text(a->f, style)));
                break;
            case 'r':
                if ((a = argument(args, count, n, FormatArg::integer))) {
                    // The numeral is built directly in a slot of the number ring, without the copy
                    // ring_number makes.
                    char* slot = number_ring[number_ring_next];
                    number_ring_next = (number_ring_next + 1) % format_ring_size;
                    roman_text(slot, a->i);
                    out.put_text(slot);
                }
                break;
            case 's':
                if ((a = argument(args, count, n, FormatArg::text))) out.put_text(a->s);
                break;
            default: break; // an unknown letter writes nothing
            }
            continue;
        }

        // Alternatives.
        const FormatArg* a = argument(args, count, n, FormatArg::integer);
        if (!a) {
            // No usable argument: the braces are skipped, nothing is written.
            if (char* close = find_from(in, '}')) {
                in.set(close);
                in.next();
            }
            continue;
        }
        // Without an opening brace the directive itself disappears and the text behind it is kept.
        if (in.current() != '{') continue;
        TextCursor open(in);
        open.next(); // after '{'
        int32_t v = a->i;

        // Where the chosen alternative starts, and which delimiters end it.
        TextCursor from(open);
        bool to_bar = false, to_brace = false;
        // These cases take the first alternative: ? for nonzero, p for 0 or 1, q for 0. So
        // %1p{cub|cubs} gives cub for 1 and cubs for 3.
        if ((letter == '?' && v != 0) || (letter == 'p' && (v == 0 || v == 1)) || (letter == 'q' && v == 0)) {
            to_bar = true;
        } else if (letter == '?' || letter == 'p' || letter == 'q') {
            char* bar = find_from(open, '|');
            // The cursor still stands at the brace, so without a bar the braces and their contents
            // are copied as ordinary text.
            if (!bar) continue;
            from.set(bar);
            from.next();
            // q has three forms: in {none|one|many}, 1 stops after the first bar and takes one,
            // while 5 moves past a second bar and takes many.
            if (letter == 'q' && v != 1) {
                char* bar2 = find_from(from, '|');
                if (!bar2) continue;
                from.set(bar2);
                from.next();
                to_brace = true;
            } else if (letter == 'q') {
                to_bar = true;
            } else {
                to_brace = true;
            }
        } else { // j: alternative v counted from 1; the last one started when v is out of range
            int32_t k = 1;
            // With {a|b|c}, 2 moves once and takes b. Both 0 and 5 keep moving until the closing
            // brace stops them at c.
            while (v < 1 || k < v) {
                char* d = find_bar_or_brace(from);
                if (!d || *d == '}') break;
                from.set(d);
                from.next();
                ++k;
            }
            to_bar = to_brace = true;
        }

        char* stop = nullptr;
        // For j the chosen alternative may be a middle one, ended by a bar, or the last, ended by
        // the brace, so whichever comes first counts.
        if (to_bar && to_brace) stop = find_bar_or_brace(from);
        else stop = find_from(from, to_bar ? '|' : '}');
        if (!stop) {
            // The alternative runs to the end of the text, where the output ends.
            out.put_text(from.get());
            break;
        }
        // Copied as it stands: directives inside an alternative are not expanded.
        out.put_range(from, stop);
        TextCursor after(stop);
        // Resumes behind the first closing brace from stop on, which may be stop itself. Braces
        // therefore do not nest.
        if (char* close = find_from(after, '}')) {
            after.set(close);
            after.next();
        }
        in.assign(after);
    }
    out.finish();
    return buffer;
}
