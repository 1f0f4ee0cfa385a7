/*
 * Supplies small helpers for random draws, number text, fixed-width fields, distances, file tests
 * and raw arrays. The random methods all draw through random_raw, so each draw advances the one
 * seed and the order of calls decides the results. Text results live in static buffers or in the
 * shared scratch member, so they must be used or copied before the next call that writes there.
 * The array helpers count positions from 1 and leave both the element count and the storage size
 * to the caller.
 */
#include "engine/misc.h"

#include "platform/clock.h"
#include "platform/fs.h"

#include <locale.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

Misc misc;

void Misc::seed_from_clock() { seed = static_cast<uint32_t>(platform::clock_unix_seconds()); }

// The multiplication wraps at 32 bits on purpose, and the draw takes bits 16 to 30 of the new
// seed. Seed 1 becomes 22695478 and yields 346.
uint32_t Misc::random_raw() {
    seed = seed * 22695477u + 1u;
    return (seed >> 16) & 0x7FFF;
}

// Scales a draw to 0..n-1 without a division: a draw of 16384 with n = 100 gives 50. The product
// needs 64 bits for large n. n = 0 gives 0, and above 32768 some results can't occur, since there
// are only 32768 different draws.
uint32_t Misc::random(uint32_t n) { return static_cast<uint32_t>((static_cast<uint64_t>(random_raw()) * n) >> 15); }

// Both ends can be drawn, in either order: 5 and 2 swap to 2..5, so random(4) is added to 2. The
// span b - a + 1 has to fit in int32_t.
int32_t Misc::random_range(int32_t a, int32_t b) {
    if (a > b) {
        int32_t t = a;
        a = b;
        b = t;
    }
    return a + static_cast<int32_t>(random(static_cast<uint32_t>(b - a + 1)));
}

// Divides by 32768, so the result reaches 0 but stays below 1.
float Misc::random_unit() { return static_cast<float>(random_raw()) * (1.0f / 32768.0f); }

// The factor is about 1/32767, not 1/32768 as in random_unit, so the highest draw lands on b, up
// to float rounding.
float Misc::random_float(float a, float b) { return a + static_cast<float>(random_raw()) * 3.0518509e-5f * (b - a); }

void Misc::roll_percent() { roll = random(100) + 1; }

namespace {

// Digits with a ',' before every group of three counted from the right.
std::string group_digits(const std::string& digits, bool separators) {
    if (!separators) return digits;
    std::string out;
    size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        // A comma goes in where the digits still to come are a multiple of three: for "1234567"
        // that is at i = 1 and i = 4, giving "1,234,567".
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// The sign goes on last so that the parentheses enclose the symbol too: -1234 in style 2 becomes
// "($1,234)".
void dress(char* out, size_t size, const std::string& body, bool negative, int style) {
    std::string s;
    if (style == 2) s += '$';
    s += body;
    if (style == 3) s += '%';
    if (negative) s = "(" + s + ")";
    std::snprintf(out, size, "%s", s.c_str());
}

} // namespace

const char* Misc::number_text(int32_t value, int style) {
    static char buffer[64];
    // Widened first because -2147483648 has no positive counterpart in 32 bits.
    int64_t v = value;
    bool negative = v < 0;
    std::string digits = std::to_string(negative ? -v : v);
    dress(buffer, sizeof buffer, group_digits(digits, style != 4), negative, style);
    return buffer;
}

const char* Misc::float_text(double value, int style) {
    static char buffer[400];
    bool negative = value < 0;
    double magnitude = negative ? -value : value;
    // A value exactly halfway between two hundredths (x.125, x.375, ...) rounds away from zero, as _fcvt
    // does; printf would round it to the even digit.
    if (magnitude < 1000.0 && std::floor(magnitude * 8.0) == magnitude * 8.0 && std::fmod(magnitude * 8.0, 2.0) == 1.0)
        magnitude = std::nextafter(magnitude, 1000.0);
    char fixed[360];
    std::snprintf(fixed, sizeof fixed, "%.2f", magnitude);
    std::string text = fixed;
    size_t dot = text.find('.');
    std::string integer = dot == std::string::npos ? text : text.substr(0, dot);
    std::string decimals = dot == std::string::npos ? "00" : text.substr(dot + 1);
    // Style 4 drops the separators of whole numbers only; real numbers always keep them.
    std::string body = group_digits(integer, true);
    // The test uses the value before rounding, and larger numbers lose their decimals by cutting,
    // not rounding: 1234.56 shows as "1,234", while 999.999 shows as "1,000.00".
    if (value > -1000.0 && value < 1000.0) body += "." + decimals;
    dress(buffer, sizeof buffer, body, negative, style);
    return buffer;
}

const char* Misc::int_text(int32_t value) {
    static char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    return buffer;
}

// Copies at most width characters, stopping at a terminator, and drops trailing spaces. The cap of
// 400 leaves room for the terminator in scratch; field_int and field_float overwrite the same
// buffer.
char* Misc::field_text(const char* source, int width) {
    int n = width < 0 ? 0 : width > 400 ? 400 : width;
    int len = 0;
    while (len < n && source[len]) ++len;
    std::memcpy(scratch, source, static_cast<size_t>(len));
    while (len > 0 && scratch[len - 1] == ' ') --len;
    scratch[len] = 0;
    return scratch;
}

// A negative width takes the whole string. Trailing spaces are dropped before copying, memmove
// lets the two buffers overlap, and the destination needs one byte more than the trimmed length.
void Misc::copy_field(char* destination, const char* source, int width) {
    int len = 0;
    if (width < 0) len = static_cast<int>(std::strlen(source));
    else
        while (len < width && source[len]) ++len;
    while (len > 0 && source[len - 1] == ' ') --len;
    std::memmove(destination, source, static_cast<size_t>(len));
    destination[len] = 0;
}

// start counts from 1 and length -1 means up to the end. For "AB  CD" with start 1 and length 4
// the two spaces are trimmed and the result is 2.
int Misc::trimmed_length(const char* text, int start, int length) {
    int total = static_cast<int>(std::strlen(text));
    if (start < 1) start = 1;
    if (length == -1) length = total - (start - 1);
    if (length < 1) return length;
    int end = start - 1 + length;
    if (end > total) end = total;
    int len = end - (start - 1);
    while (len > 0 && text[start - 2 + len] == ' ') --len;
    return len < 0 ? 0 : len;
}

namespace {

// The first min(n, 400) characters of a field, terminated, in the scratch buffer.
char* field_copy(char* scratch, const char* source, int n) {
    // Trailing spaces stay, unlike in field_text, because number parsing stops at them anyway.
    int k = n < 0 ? 0 : n > 400 ? 400 : n;
    int len = 0;
    while (len < k && source[len]) ++len;
    std::memcpy(scratch, source, static_cast<size_t>(len));
    scratch[len] = 0;
    return scratch;
}

} // namespace

// The copy keeps atoi from running into the next field: "1234" with n = 2 reads as 12.
int Misc::field_int(const char* source, int n) { return std::atoi(field_copy(scratch, source, n)); }

double Misc::field_float(const char* source, int n) { return parse_double(field_copy(scratch, source, n)); }

// A negative length takes the rest of the text, and a start past the end gives an empty string.
// "ABCDE" with start 2 and length 3 gives "BCD".
void Misc::mid_text(char* destination, const char* text, int start, int length) {
    int total = static_cast<int>(std::strlen(text));
    int from = start < 1 ? 0 : start - 1;
    int len = 0;
    if (from < total) {
        len = total - from;
        if (length >= 0 && length < len) len = length;
        std::memmove(destination, text + from, static_cast<size_t>(len));
    }
    destination[len] = 0;
}

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int32_t Misc::round(double value) { return static_cast<int32_t>(std::round(value)); }

int32_t Misc::clamp(int32_t value, int32_t low, int32_t high) {
    if (value < low) return low;
    return value < high ? value : high;
}

float Misc::clamp_float(float value, float low, float high) {
    // NaN fails every comparison, so without its own test it would fall through to high.
    if (std::isnan(value) || value < low) return low;
    return value < high ? value : high;
}

int32_t Misc::chebyshev_distance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    int32_t dx = std::abs(x1 - x2), dy = std::abs(y1 - y2);
    return dx > dy ? dx : dy;
}

// Corners must come ordered, low before high. Touching or overlapping spans count as 0 on that
// axis, and the larger axis gap wins: gaps of 3 and 5 give 5.
int32_t Misc::rect_gap(int32_t ax1, int32_t ay1, int32_t ax2, int32_t ay2, int32_t bx1, int32_t by1, int32_t bx2,
                       int32_t by2) {
    int32_t gy = by2 < ay1 ? ay1 - by2 : by1 > ay2 ? by1 - ay2 : 0;
    int32_t gx = bx2 < ax1 ? ax1 - bx2 : bx1 > ax2 ? bx1 - ax2 : 0;
    return gx > gy ? gx : gy;
}

uint32_t Misc::time_ms() { return platform::clock_ms(); }

bool Misc::file_exists(const char* path) {
    std::vector<platform::FindEntry> found;
    return path && *path && platform::fs_find(path, found);
}

bool Misc::folder_exists(const char* path) {
    if (!path || !*path) return false;
    std::string p = path;
    // One trailing backslash is removed before the lookup; a path of just a backslash ends up
    // empty and counts as no folder.
    if (p.back() == '\\') p.pop_back();
    if (p.empty()) return false;
    platform::FindEntry e;
    return platform::fs_stat(p.c_str(), e) && e.is_dir;
}

// The sign tells which is newer, and a missing file counts as older: -2 when only a is missing, 2
// when only b is. 0 means equal times or both missing.
int Misc::compare_file_times(const char* a, const char* b) {
    platform::FindEntry ea, eb;
    bool has_a = platform::fs_stat(a, ea), has_b = platform::fs_stat(b, eb);
    if (!has_a) return has_b ? -2 : 0;
    if (!has_b) return 2;
    return ea.write_time < eb.write_time ? -1 : ea.write_time > eb.write_time ? 1 : 0;
}

// Only a backslash separates folders here. The extension is kept, and the destination needs up to
// 261 bytes.
void Misc::copy_base_name(char* destination, const char* path) {
    const char* slash = std::strrchr(path, '\\');
    const char* base = slash ? slash + 1 : path;
    size_t len = std::strlen(base);
    if (len > 260) len = 260;
    std::memmove(destination, base, len);
    destination[len] = 0;
}

// The folder must end in a backslash, since the pattern is appended directly. Matches in a folder
// are reported before its subfolders are entered. The name and extension passed to the callback
// last only for that call.
void Misc::for_each_file(const char* folder, const char* pattern, FileCallback callback, int recurse) {
    std::string dir = folder;
    std::string pat = pattern && *pattern ? pattern : "*.*";
    // Exactly "*" asks for folders alone, whereas a null or empty pattern becomes "*.*" and
    // reports files too.
    bool only_dirs = pat == "*";
    std::vector<platform::FindEntry> found;
    platform::fs_find((dir + pat).c_str(), found);
    for (const platform::FindEntry& e : found) {
        // Skipping names that begin with a dot also drops "." and "..", which would make the
        // recursion below endless.
        if (e.name.empty() || e.name[0] == '.') continue;
        if (only_dirs && !e.is_dir) continue;
        std::string base = e.name, ext;
        if (!e.is_dir) {
            size_t dot = base.rfind('.');
            if (dot != std::string::npos) {
                // The extension keeps its dot and starts at the last one: "a.b.txt" splits into
                // "a.b" and ".txt". Folder names are left whole.
                ext = base.substr(dot);
                base.resize(dot);
            }
        }
        callback(folder, base.c_str(), ext.c_str());
    }
    if (!recurse) return;
    // Searches again with "*" because a subfolder's name need not match the caller's pattern.
    platform::fs_find((dir + "*").c_str(), found);
    for (const platform::FindEntry& e : found) {
        if (!e.is_dir || e.name.empty() || e.name[0] == '.') continue;
        std::string sub = dir + e.name + "\\";
        for_each_file(sub.c_str(), pattern, callback, 1);
    }
}

// Closes the gap by moving the later elements down; the caller lowers its count. A position
// outside 1..count does nothing.
void Misc::array_delete(void* data, uint32_t count, uint32_t size, uint32_t i) {
    if (i < 1 || i > count) return;
    auto* p = static_cast<uint8_t*>(data);
    std::memmove(p + static_cast<uint64_t>(i - 1) * size, p + static_cast<uint64_t>(i) * size,
                 static_cast<uint64_t>(count - i) * size);
}

// The array must already have room for count + 1 elements, and i must be within 1..count + 1. The
// element is read after the move, so it must not lie in the part that shifts. Null gives a zeroed
// slot.
void* Misc::array_insert(void* data, uint32_t count, uint32_t size, uint32_t i, const void* element) {
    auto* p = static_cast<uint8_t*>(data);
    uint8_t* slot = p + static_cast<uint64_t>(i - 1) * size;
    if (i <= count) std::memmove(slot + size, slot, static_cast<uint64_t>(count - i + 1) * size);
    if (element) std::memcpy(slot, element, size);
    else std::memset(slot, 0, size);
    return slot;
}

// Returns the first match, while out_position is the place after the last one, so inserting there
// keeps equal keys in order of arrival. Searching 20 in 10, 20, 20, 30 returns 2 and sets the
// position to 4. Two separate loops are needed for these two answers.
uint32_t Misc::binary_search(const void* key, const void* data, uint32_t count, uint32_t size, Compare compare,
                             uint32_t* out_position) {
    auto* p = static_cast<const uint8_t*>(data);
    auto at = [&](uint32_t i) { return p + static_cast<uint64_t>(i - 1) * size; };
    if (count == 0 || compare(key, at(1)) < 0) {
        if (out_position) *out_position = 1;
        return 0;
    }
    if (compare(key, at(count)) > 0) {
        if (out_position) *out_position = count + 1;
        return 0;
    }
    if (out_position) {
        uint32_t lo = 1, hi = count;
        while (hi - lo > 1) {
            uint32_t mid = (lo + hi) / 2;
            if (compare(key, at(mid)) >= 0) lo = mid;
            else hi = mid;
        }
        *out_position = compare(key, at(hi)) == 0 ? hi + 1 : lo + 1;
    }
    uint32_t lo = 1, hi = count;
    while (hi - lo > 1) {
        uint32_t mid = (lo + hi) / 2;
        if (compare(key, at(mid)) > 0) lo = mid;
        else hi = mid;
    }
    if (compare(key, at(lo)) == 0) return lo;
    if (compare(key, at(hi)) == 0) return hi;
    return 0;
}

void Misc::fill_u16(uint16_t* destination, uint16_t value, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) destination[i] = value;
}

// Each of the n pairs must be passed as a pointer and a uint32_t; a plain sizeof has another width
// on 64-bit targets and needs a cast.
void Misc::fill_except(void* start, uint8_t byte, uint32_t length, int n, ...) {
    struct Range {
        uint8_t* at;
        uint32_t size;
    };
    std::vector<Range> ranges;
    va_list args;
    va_start(args, n);
    for (int i = 0; i < n; ++i) {
        auto* at = static_cast<uint8_t*>(va_arg(args, void*));
        uint32_t size = va_arg(args, uint32_t);
        if (size) ranges.push_back({at, size});
    }
    va_end(args);
    auto* p = static_cast<uint8_t*>(start);
    for (uint32_t i = 0; i < length; ++i) {
        bool kept = false;
        for (const Range& r : ranges)
            if (p + i >= r.at && p + i < r.at + r.size) {
                kept = true;
                break;
            }
        if (!kept) p[i] = byte;
    }
}

// Both arguments point to a pointer to the number, which suits arrays of pointers to records that
// start with a uint32_t key. The search key needs the same double indirection.
int compare_u32(const void* a, const void* b) {
    uint32_t x = **static_cast<const uint32_t* const*>(a);
    uint32_t y = **static_cast<const uint32_t* const*>(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

double parse_double(const char* text, const char** end) {
    // Created on the first call and kept for the life of the program, so parsing doesn't build a
    // locale each time.
    static locale_t c_locale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    char* stop = nullptr;
    double v = strtod_l(text, &stop, c_locale);
    if (end) *end = stop;
    return v;
}
