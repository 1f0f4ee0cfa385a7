/*
 * Lets the engine handle text in four encodings through one set of functions, text_encoding. Each
 * mode has a constant table of functions, and set_code_page copies the chosen one into
 * text_encoding and fills the lead-byte flags that the double-byte walks read. TextCursor,
 * EncodedText and the case functions call through text_encoding, so they follow a switch at once.
 * Text written under one mode is not converted by a switch and has to be read under the mode it
 * was written in. A separate part at the end turns DOS characters into Windows ones and does not
 * depend on the mode.
 */
#include "engine/text/text_encoding.h"

#include "engine/error_reporter.h"

#include <langinfo.h>
#include <locale.h>
#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <string>

// Read by mode 3 alone; mode 1 has its own flags in platform_lead, so setting one leaves the other
// as it was.
uint8_t lead_byte_table[256];
uint32_t text_encoding_mode = text_mode_single_byte;

namespace {

using u8 = uint8_t;

inline u8 byte_at(const char* p) { return static_cast<u8>(*p); }
inline char* mut(const char* p) { return const_cast<char*>(p); }

// ---- mode 0: the C library's single-byte functions ----

uint32_t sb_current(const char* p) { return byte_at(p); }
char* sb_advance(const char* p) { return mut(p + 1); }
char* sb_put(char* p, uint32_t c) {
    *p = static_cast<char>(c);
    return p + 1;
}
uint32_t sb_length(const char* t) { return static_cast<uint32_t>(std::strlen(t)); }
void sb_copy(char* d, const char* s) { std::strcpy(d, s); }
// As strncpy does, this leaves no terminator when s has n bytes or more, and fills up with zeros
// when it is shorter.
void sb_copy_n(char* d, const char* s, uint32_t n) { std::strncpy(d, s, n); }
void sb_append(char* d, const char* s) { std::strcat(d, s); }
void sb_append_n(char* d, const char* s, uint32_t n) { std::strncat(d, s, n); }
// strchr cuts its argument to a byte, so without the test 0x141 would find 'A' (0x41). Searching
// for 0 finds the terminator.
char* sb_find(const char* t, uint32_t c) { return c > 255 ? nullptr : mut(std::strchr(t, static_cast<int>(c))); }
char* sb_find_last(const char* t, uint32_t c) { return c > 255 ? nullptr : mut(std::strrchr(t, static_cast<int>(c))); }
char* sb_find_text(const char* t, const char* s) { return mut(std::strstr(t, s)); }
int sb_compare(const char* a, const char* b) { return std::strcmp(a, b); }
int sb_compare_n(const char* a, const char* b, uint32_t n) { return std::strncmp(a, b, n); }
int sb_collate(const char* a, const char* b) { return std::strcoll(a, b); }
// Follows the C locale that set_code_page made current. Values above 255 are double-byte
// characters and pass unchanged, which also keeps them out of tolower's valid range check.
uint32_t c_lower(uint32_t c) { return c < 256 ? static_cast<uint32_t>(std::tolower(static_cast<int>(c))) : c; }
uint32_t c_upper(uint32_t c) { return c < 256 ? static_cast<uint32_t>(std::toupper(static_cast<int>(c))) : c; }
int sb_compare_ic(const char* a, const char* b) {
    for (;; ++a, ++b) {
        int d = static_cast<int>(c_lower(byte_at(a))) - static_cast<int>(c_lower(byte_at(b)));
        // Equal bytes that are zero end both texts, so testing a alone is enough: if b ended
        // first, the difference would already be non-zero.
        if (d || !*a) return d;
    }
}
int sb_compare_ic_n(const char* a, const char* b, uint32_t n) {
    for (; n > 0; --n, ++a, ++b) {
        int d = static_cast<int>(c_lower(byte_at(a))) - static_cast<int>(c_lower(byte_at(b)));
        if (d || !*a) return d;
    }
    return 0;
}
void sb_lower_text(char* t) {
    for (; *t; ++t) *t = static_cast<char>(c_lower(byte_at(t)));
}
void sb_upper_text(char* t) {
    for (; *t; ++t) *t = static_cast<char>(c_upper(byte_at(t)));
}

// ---- walks shared by the lead-byte modes (1 and 3) ----

// Lead bytes of the platform code page made current by set_code_page (mode 1).
u8 platform_lead[256];

// The table is a template argument, so the members are plain static functions that fit the
// function tables, yet they read the flags at run time and see a refilled table at once.
template <const u8* Lead>
struct LeadWalk {
    // A lead byte directly before the terminator counts as a single character. Otherwise advance
    // would step over the terminator and the walks would run past the end of the text.
    static bool pair(const char* p) { return Lead[byte_at(p)] && p[1] != 0; }
    static uint32_t current(const char* p) {
        // The lead byte goes high: the bytes 0x81 0x40 are the character 0x8140, which put splits
        // into the same two bytes.
        return pair(p) ? (static_cast<uint32_t>(byte_at(p)) << 8) | byte_at(p + 1) : byte_at(p);
    }
    static char* advance(const char* p) { return mut(p + (pair(p) ? 2 : 1)); }
    static char* put(char* p, uint32_t c) {
        if (c > 255) {
            p[0] = static_cast<char>(c >> 8);
            p[1] = static_cast<char>(c & 255);
            return p + 2;
        }
        *p = static_cast<char>(c);
        return p + 1;
    }
    static uint32_t length(const char* t) {
        uint32_t n = 0;
        for (; *t; t = advance(t)) ++n;
        return n;
    }
    // Bytes of the first n characters (stopping at the terminator).
    static uint32_t span(const char* t, uint32_t n) {
        const char* p = t;
        for (; n > 0 && *p; --n) p = advance(p);
        return static_cast<uint32_t>(p - t);
    }
    static char* find(const char* t, uint32_t c) {
        for (const char* p = t;; p = advance(p)) {
            // Compared before the end test, so a search for 0 returns the terminator's position,
            // as strchr does.
            if (current(p) == c) return mut(p);
            if (!*p) return nullptr;
        }
    }
    static char* find_last(const char* t, uint32_t c) {
        const char* found = nullptr;
        for (const char* p = t;; p = advance(p)) {
            if (current(p) == c) found = p;
            if (!*p) return mut(found);
        }
    }
    template <uint32_t (*Map)(uint32_t)>
    static void map_text(char* t) {
        while (*t) {
            uint32_t c = current(t);
            uint32_t m = Map(c);
            // Writing in place works because the mappings used change values below 256 to values
            // below 256 and leave larger ones alone, so put writes as many bytes as were read.
            if (m != c) put(t, m);
            t = advance(t);
        }
    }
};

using Mb = LeadWalk<platform_lead>;
using Lt = LeadWalk<lead_byte_table>;

// ---- mode 1: the platform's multi-byte functions for its current code page ----

void mb_copy_chars(char* d, const char* s, uint32_t n) {
    // As the platform's counted copy: no terminator when cut, zero padding when the source is shorter.
    uint32_t bytes = Mb::span(s, n);
    // The padding counts characters, not bytes. With n = 5, a double-byte character followed by
    // 'a' copies 3 bytes as 2 characters and adds 3 zeros, 6 bytes in all; d may need up to 2n
    // bytes.
    uint32_t chars = 0;
    for (const char* p = s; p < s + bytes; p = Mb::advance(p)) ++chars;
    std::memcpy(d, s, bytes);
    for (uint32_t k = 0; chars + k < n; ++k) d[bytes + k] = 0;
}
// Whole characters within n bytes.
uint32_t mb_whole_bytes(const char* s, uint32_t n) {
    const char* p = s;
    while (*p) {
        const char* q = Mb::advance(p);
        // A character that would cross the limit is left out whole: two double-byte characters
        // with n = 3 give 2 bytes, and mb_copy_bytes then sets the third to zero.
        if (static_cast<uint32_t>(q - s) > n) break;
        p = q;
    }
    return static_cast<uint32_t>(p - s);
}
void mb_copy_bytes(char* d, const char* s, uint32_t n) {
    uint32_t bytes = mb_whole_bytes(s, n);
    std::memcpy(d, s, bytes);
    for (uint32_t k = bytes; k < n; ++k) d[k] = 0;
}
void mb_append_chars(char* d, const char* s, uint32_t n) {
    // strlen finds the end here because a pair never contains a zero byte. n counts characters, so
    // the room needed after the end is up to 2n + 1 bytes.
    char* end = d + std::strlen(d);
    uint32_t bytes = Mb::span(s, n);
    std::memcpy(end, s, bytes);
    end[bytes] = 0;
}
void mb_append_bytes(char* d, const char* s, uint32_t n) {
    char* end = d + std::strlen(d);
    uint32_t bytes = mb_whole_bytes(s, n);
    std::memcpy(end, s, bytes);
    end[bytes] = 0;
}
char* mb_find_text(const char* t, const char* s) {
    size_t n = std::strlen(s);
    // Steps by whole characters so that a match cannot begin at a second byte: a search for "A"
    // passes over 0x81 0x41. An empty s matches at the start.
    for (const char* p = t;; p = Mb::advance(p)) {
        if (std::strncmp(p, s, n) == 0) return mut(p);
        if (!*p) return nullptr;
    }
}
template <uint32_t (*Map)(uint32_t)>
int mb_compare_codes(const char* a, const char* b, uint32_t n) {
    // The comparisons without a limit pass 0xFFFFFFFF as n and end at the terminator instead.
    // Characters are ordered by their code, so any double-byte one sorts after the single bytes.
    for (; n > 0; --n) {
        uint32_t ca = Map(Mb::current(a)), cb = Map(Mb::current(b));
        if (ca != cb) return ca < cb ? -1 : 1;
        if (!ca) return 0;
        a = Mb::advance(a);
        b = Mb::advance(b);
    }
    return 0;
}
uint32_t same(uint32_t c) { return c; }
int mb_compare(const char* a, const char* b) { return mb_compare_codes<same>(a, b, 0xFFFFFFFFu); }
int mb_compare_chars(const char* a, const char* b, uint32_t n) { return mb_compare_codes<same>(a, b, n); }
int mb_compare_ic(const char* a, const char* b) { return mb_compare_codes<c_lower>(a, b, 0xFFFFFFFFu); }
int mb_compare_ic_n(const char* a, const char* b, uint32_t n) { return mb_compare_codes<c_lower>(a, b, n); }

// ---- mode 2: 16-bit units, first byte high ----

uint32_t w_current(const char* p) { return (static_cast<uint32_t>(byte_at(p)) << 8) | byte_at(p + 1); }
char* w_advance(const char* p) { return mut(p + 2); }
char* w_put(char* p, uint32_t c) {
    p[0] = static_cast<char>((c >> 8) & 255);
    p[1] = static_cast<char>(c & 255);
    return p + 2;
}
// The end is a unit of two zero bytes. strlen cannot serve here, since an ASCII character has a
// zero high byte: 'A' is 0x00 0x41.
uint32_t w_length(const char* t) {
    uint32_t n = 0;
    for (; w_current(t); t += 2) ++n;
    return n;
}
uint32_t w_byte_size(const char* t) { return 2 * w_length(t); }
// The 2 added bytes carry the terminator along.
void w_copy(char* d, const char* s) { std::memcpy(d, s, w_byte_size(s) + 2); }
// Keeps strncpy's rule in units: the rest of the n units is zeroed, and there is no terminator
// when s has n characters or more.
void w_copy_chars(char* d, const char* s, uint32_t n) {
    uint32_t k = 0;
    for (; k < n && w_current(s + 2 * k); ++k) w_put(d + 2 * k, w_current(s + 2 * k));
    for (; k < n; ++k) w_put(d + 2 * k, 0);
}
// n is in bytes, so an odd last byte is not written: 7 gives 3 units, 6 bytes.
void w_copy_bytes(char* d, const char* s, uint32_t n) { w_copy_chars(d, s, n / 2); }
void w_append(char* d, const char* s) { w_copy(d + w_byte_size(d), s); }
void w_append_chars(char* d, const char* s, uint32_t n) {
    char* end = d + w_byte_size(d);
    uint32_t k = 0;
    for (; k < n && w_current(s + 2 * k); ++k) w_put(end + 2 * k, w_current(s + 2 * k));
    // Unlike the counted copy, this adds the terminator in every case, so d needs room for n + 1
    // units after its text.
    w_put(end + 2 * k, 0);
}
void w_append_bytes(char* d, const char* s, uint32_t n) { w_append_chars(d, s, n / 2); }
char* w_find(const char* t, uint32_t c) {
    for (;; t += 2) {
        if (w_current(t) == c) return mut(t);
        if (!w_current(t)) return nullptr;
    }
}
char* w_find_last(const char* t, uint32_t c) {
    const char* found = nullptr;
    for (;; t += 2) {
        if (w_current(t) == c) found = t;
        if (!w_current(t)) return mut(found);
    }
}
uint32_t w_lower(uint32_t c) { return c < 0x10000 ? static_cast<uint32_t>(std::towlower(static_cast<wint_t>(c))) : c; }
uint32_t w_upper(uint32_t c) { return c < 0x10000 ? static_cast<uint32_t>(std::towupper(static_cast<wint_t>(c))) : c; }
template <uint32_t (*Map)(uint32_t)>
int w_compare_codes(const char* a, const char* b, uint32_t n) {
    for (; n > 0; --n, a += 2, b += 2) {
        uint32_t ca = Map(w_current(a)), cb = Map(w_current(b));
        if (ca != cb) return ca < cb ? -1 : 1;
        if (!ca) return 0;
    }
    return 0;
}
char* w_find_text(const char* t, const char* s) {
    uint32_t n = w_length(s);
    for (;; t += 2) {
        // Near the end of t the comparison stops at the terminator, which differs from the
        // characters of s, so nothing behind it is read. An empty s matches at once.
        if (w_compare_codes<same>(t, s, n) == 0) return mut(t);
        if (!w_current(t)) return nullptr;
    }
}
int w_compare(const char* a, const char* b) { return w_compare_codes<same>(a, b, 0xFFFFFFFFu); }
int w_compare_chars(const char* a, const char* b, uint32_t n) { return w_compare_codes<same>(a, b, n); }
int w_compare_bytes(const char* a, const char* b, uint32_t n) { return w_compare_codes<same>(a, b, n / 2); }
int w_compare_ic(const char* a, const char* b) { return w_compare_codes<w_lower>(a, b, 0xFFFFFFFFu); }
int w_compare_ic_n(const char* a, const char* b, uint32_t n) { return w_compare_codes<w_lower>(a, b, n); }
void w_lower_text(char* t) {
    for (; w_current(t); t += 2) w_put(t, w_lower(w_current(t)));
}
void w_upper_text(char* t) {
    for (; w_current(t); t += 2) w_put(t, w_upper(w_current(t)));
}

// ---- mode 3: the lead-byte table ----

uint32_t lt_lower(uint32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }
uint32_t lt_upper(uint32_t c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }
// Adds a terminator in every case and does not pad, unlike the counted copies of modes 0 and 1, so
// d needs up to 2n + 1 bytes.
void lt_copy_chars(char* d, const char* s, uint32_t n) {
    uint32_t bytes = Lt::span(s, n);
    std::memcpy(d, s, bytes);
    d[bytes] = 0;
}
void lt_append_chars(char* d, const char* s, uint32_t n) { std::strncat(d, s, Lt::span(s, n)); }
template <uint32_t (*Map)(uint32_t)>
int lt_collate_codes(const char* a, const char* b) {
    for (;;) {
        uint32_t ca = Map(Lt::current(a)), cb = Map(Lt::current(b));
        // Codes have at most 16 bits, so the difference fits an int and its sign gives the order.
        if (ca != cb || !ca) return static_cast<int>(ca) - static_cast<int>(cb);
        a = Lt::advance(a);
        b = Lt::advance(b);
    }
}
// Equal or not over at most n characters: 0 or 1.
template <uint32_t (*Map)(uint32_t)>
int lt_equal_chars(const char* a, const char* b, uint32_t n) {
    for (; n > 0; --n) {
        uint32_t ca = Map(Lt::current(a)), cb = Map(Lt::current(b));
        if (ca != cb) return 1;
        if (!ca) return 0;
        a = Lt::advance(a);
        b = Lt::advance(b);
    }
    return 0;
}

// The entries go by position, and neighbours often have the same signature, so a swapped pair
// would still compile; all four tables must keep the same order. Here the character and byte
// variants are the same functions, as a character is one byte.
constexpr TextEncoding single_byte_table = {
    1,
    sb_current,
    sb_advance,
    sb_put,
    sb_length,
    sb_length,
    sb_copy,
    sb_copy_n,
    sb_copy_n,
    sb_append,
    sb_append_n,
    sb_append_n,
    sb_find,
    sb_find_last,
    sb_find_text,
    sb_compare,
    sb_compare_n,
    sb_compare_n,
    sb_collate,
    sb_compare_n,
    sb_compare_ic,
    sb_compare_ic_n,
    c_lower,
    c_upper,
    sb_lower_text,
    sb_upper_text,
};

// Whole-text copy, append and byte length come from mode 0, since a zero byte ends these texts
// too. What counts or compares characters uses the walks, so pairs stay together.
constexpr TextEncoding multi_byte_table = {
    1,
    Mb::current,
    Mb::advance,
    Mb::put,
    Mb::length,
    sb_length,
    sb_copy,
    mb_copy_chars,
    mb_copy_bytes,
    sb_append,
    mb_append_chars,
    mb_append_bytes,
    Mb::find,
    Mb::find_last,
    mb_find_text,
    mb_compare,
    mb_compare_chars,
    sb_compare_n,
    mb_compare,
    mb_compare_chars,
    mb_compare_ic,
    mb_compare_ic_n,
    c_lower,
    c_upper,
    Mb::map_text<c_lower>,
    Mb::map_text<c_upper>,
};

// Borrows nothing from mode 0, whose functions would stop at the first zero high byte.
constexpr TextEncoding two_byte_table = {
    2,
    w_current,
    w_advance,
    w_put,
    w_length,
    w_byte_size,
    w_copy,
    w_copy_chars,
    w_copy_bytes,
    w_append,
    w_append_chars,
    w_append_bytes,
    w_find,
    w_find_last,
    w_find_text,
    w_compare,
    w_compare_chars,
    w_compare_bytes,
    w_compare,
    w_compare_chars,
    w_compare_ic,
    w_compare_ic_n,
    w_lower,
    w_upper,
    w_lower_text,
    w_upper_text,
};

// The counted character comparisons here tell equal from different and give no order; the
// collating entries do give one.
constexpr TextEncoding lead_table_table = {
    1,
    Lt::current,
    Lt::advance,
    Lt::put,
    Lt::length,
    sb_length,
    sb_copy,
    lt_copy_chars,
    sb_copy_n,
    sb_append,
    lt_append_chars,
    sb_append_n,
    Lt::find,
    Lt::find_last,
    sb_find_text,
    sb_compare,
    lt_equal_chars<same>,
    sb_compare_n,
    lt_collate_codes<same>,
    lt_equal_chars<same>,
    lt_collate_codes<lt_lower>,
    lt_equal_chars<lt_lower>,
    lt_lower,
    lt_upper,
    Lt::map_text<lt_lower>,
    Lt::map_text<lt_upper>,
};

// Lead-byte ranges of the double-byte code pages the platform knows; the single-byte ones have none.
struct KnownCodePage {
    uint32_t number;
    const char* lead_ranges;
};
const KnownCodePage known_code_pages[] = {
    {437, ""},      {737, ""},
    {775, ""},      {850, ""},
    {852, ""},      {855, ""},
    {857, ""},      {860, ""},
    {861, ""},      {862, ""},
    {863, ""},      {864, ""},
    {865, ""},      {866, ""},
    {869, ""},      {874, ""},
    {1250, ""},     {1251, ""},
    {1252, ""},     {1253, ""},
    {1254, ""},     {1255, ""},
    {1256, ""},     {1257, ""},
    {1258, ""},     {932, "81-9f,e0-fc"},
    {936, "81-fe"}, {949, "81-fe"},
    {950, "81-fe"},
};

// Flags the lead bytes named by a ranges text ("81-9f,e0-fc"; "e0" alone; a > b flags nothing).
void fill_lead_bytes(u8* table, const char* ranges) {
    // Cleared first, so the flags of an earlier code page never linger, and null ranges mean no
    // lead bytes. "81-9f,e0-fc" flags 0x81 to 0x9F and then 0xE0 to 0xFC.
    std::memset(table, 0, 256);
    if (!ranges) return;
    std::string copy = ranges;
    size_t start = 0;
    while (start <= copy.size()) {
        size_t comma = copy.find(',', start);
        std::string piece = copy.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        unsigned a = 0, b = 0;
        int got = std::sscanf(piece.c_str(), "%x-%x", &a, &b);
        if (got == 1 && a <= 255) table[a] = 1;
        if (got == 2 && a <= b && a <= 255) {
            // An upper bound beyond a byte is capped: "f0-1ff" flags 0xF0 to 0xFF.
            for (unsigned v = a; v <= b && v <= 255; ++v) table[v] = 1;
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
}

// Leaves ranges untouched when the number is not found, so a caller has to set it beforehand.
bool known_code_page(uint32_t number, const char** ranges) {
    for (const KnownCodePage& k : known_code_pages) {
        if (k.number == number) {
            *ranges = k.lead_ranges;
            return true;
        }
    }
    return false;
}

// The double-byte code page a locale's character set stands for, 0 for a single-byte one.
uint32_t code_page_of_codeset(const char* codeset) {
    std::string s = codeset ? codeset : "";
    // Upper-casing makes the search independent of how the system spells the name. A UTF-8
    // character set matches none of the names and gives 0, so its text is walked byte by byte.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (s.find("SJIS") != std::string::npos || s.find("SHIFT") != std::string::npos ||
        s.find("932") != std::string::npos)
        return 932;
    if (s.find("GBK") != std::string::npos || s.find("GB2312") != std::string::npos ||
        s.find("936") != std::string::npos)
        return 936;
    if (s.find("EUC-KR") != std::string::npos || s.find("949") != std::string::npos) return 949;
    if (s.find("BIG5") != std::string::npos || s.find("950") != std::string::npos) return 950;
    return 0;
}

const TextEncoding* table_for(uint32_t mode) {
    switch (mode) {
    case text_mode_single_byte: return &single_byte_table;
    case text_mode_multi_byte: return &multi_byte_table;
    case text_mode_two_byte: return &two_byte_table;
    default: return &lead_table_table;
    }
}

// Code page 850 (DOS Latin-1), bytes 128 to 255.
const uint16_t cp850_high[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C,
    0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6,
    0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// Code page 850 to Windows-1252; '?' means the byte stays.
struct DosToWin {
    u8 map[256];
    DosToWin() {
        for (int b = 0; b < 256; ++b) {
            uint16_t u = cp850_code_point(static_cast<u8>(b));
            // Windows-1252 agrees with Unicode from 0xA0 to 0xFF, so such code points serve
            // directly as bytes: 0x81 is 0x00FC and becomes 0xFC. The florin sign 0x0192 has its
            // own place at 0x83; box-drawing characters have none.
            map[b] = u <= 0xFF ? static_cast<u8>(u) : u == 0x0192 ? 0x83 : '?';
        }
        map[0xD5] = 0x27; // dotless i
        map[0xE7] = 0xDE;
        map[0xE8] = 0xFE;
        map[0xF0] = 0xB7;
        map[0xF2] = 0x3D;
        // These four have code points below 0x100 and would be converted by the loop; the mark
        // keeps their bytes as they are.
        map[0xEE] = map[0xF7] = map[0xFA] = map[0xFF] = '?';
    }
};
const DosToWin dos_to_win;

} // namespace

// constinit sets this up at compile time, so constructors of other globals can use text functions
// before main runs.
constinit TextEncoding text_encoding = single_byte_table;

uint16_t cp850_code_point(uint8_t byte) { return byte < 128 ? byte : cp850_high[byte - 128]; }

// Returns to mode 0 and clears both sets of lead bytes. The C locale chosen by set_code_page stays
// in force and still affects case mapping and collation in mode 0.
void reset_text_encoding() {
    text_encoding = single_byte_table;
    text_encoding_mode = text_mode_single_byte;
    std::memset(lead_byte_table, 0, sizeof lead_byte_table);
    std::memset(platform_lead, 0, sizeof platform_lead);
}

// Tries the locale, then the code page; either one forces mode 1, whatever mode was asked for. The
// caller's mode counts when both fail, and ranges matter for mode 3 alone. Returns the mode in
// force afterwards. setlocale acts on the whole process.
uint32_t set_code_page(const char* locale_name, uint32_t code_page, uint32_t mode, const char* ranges) {
    const char* platform_ranges = nullptr;
    if (locale_name && *locale_name && setlocale(LC_ALL, locale_name)) {
        // Numbers are always read and written the "C" way.
        setlocale(LC_NUMERIC, "C");
        mode = text_mode_multi_byte;
        uint32_t dbcs = code_page_of_codeset(nl_langinfo(CODESET));
        // A single-byte character set gives 0, which is not in the list, so platform_ranges stays
        // null and the flags are cleared below.
        known_code_page(dbcs, &platform_ranges);
        fill_lead_bytes(platform_lead, platform_ranges ? platform_ranges : "");
    } else if (known_code_page(code_page, &platform_ranges)) {
        mode = text_mode_multi_byte;
        fill_lead_bytes(platform_lead, platform_ranges);
    } else {
        error_reporter.message("Code Page %u not supported", code_page);
        // A mode beyond the last one changes nothing and keeps the current encoding; a valid mode
        // is still set after the message.
        if (mode > text_mode_lead_table) return text_encoding_mode;
    }
    text_encoding = *table_for(mode);
    text_encoding_mode = mode;
    if (mode == text_mode_lead_table) fill_lead_bytes(lead_byte_table, ranges);
    return mode;
}

// Does not look for the terminator, so n must not exceed the characters left. Zero or a negative n
// gives the same position.
void TextCursor::plus(TextCursor& result, int n) const {
    char* p = pos;
    for (int k = 0; k < n; ++k) p = text_encoding.advance(p);
    result.pos = p;
}

void TextCursor::copy_end(TextCursor& result, const char* source) const {
    text_encoding.copy(pos, source);
    // The result stands on the copied terminator, so a further copy from there appends.
    result.pos = pos + text_encoding.byte_size(source);
}

void TextCursor::copy_range(TextCursor& result, const char* begin, const char* end) const {
    if (!end) {
        copy_end(result, begin);
        return;
    }
    size_t n = static_cast<size_t>(end - begin);
    // memmove allows the range to lie in the text being written. The room at pos must also hold a
    // terminator of one unit, two bytes in mode 2.
    std::memmove(pos, begin, n);
    std::memset(pos + n, 0, text_encoding.unit_size);
    result.pos = pos + n;
}

void EncodedText::clear() {
    // put writes no terminator, so the text's end depends on the buffer being zeroed here before
    // it is refilled.
    std::memset(bytes, 0, sizeof bytes);
    used = 0;
}

bool EncodedText::put(uint32_t c) {
    // Encoding into a side buffer first shows the character's size, so it goes in whole or not at
    // all and a full text never ends in half a pair.
    char probe[4];
    const auto n = static_cast<uint32_t>(text_encoding.put_char(probe, c) - probe);
    if (used + n > max_bytes) return false;
    std::memcpy(bytes + used, probe, n);
    used += n;
    return true;
}

// Reads the text in the active encoding and stops at the first character that does not fit,
// keeping what went in before.
void EncodedText::append(const char* text) {
    if (!text) return;
    for (TextCursor t(text); t.current(); t.next())
        if (!put(t.current())) return;
}

// Takes single bytes and encodes each as a character: in mode 2 'A' goes in as 0x00 0x41.
void EncodedText::append_plain(const char* text) {
    if (!text) return;
    for (; *text; ++text)
        if (!put(static_cast<uint8_t>(*text))) return;
}

uint32_t to_lower_char(uint32_t c) { return text_encoding.to_lower(c); }
uint32_t to_upper_char(uint32_t c) { return text_encoding.to_upper(c); }

// Stops after n bytes or at the terminator. One byte replaces one byte, so the length stays the
// same; ASCII and bytes marked '?' are left alone.
void dos_to_win_text(char* text, uint32_t n) {
    for (uint32_t k = 0; k < n && text[k]; ++k) {
        u8 b = static_cast<u8>(text[k]);
        if (b >= 128 && dos_to_win.map[b] != '?') text[k] = static_cast<char>(dos_to_win.map[b]);
    }
}
