#pragma once
// The engine's toolbox: the simulation's random generator (its seed is saved with the game), number and
// money text, fixed-width table fields, clamps, file tests and helpers for sorted plain arrays.
#include <cstdint>

class Misc {
public:
    // Random numbers: seed = seed × 22695477 + 1, 15 bits a draw.
    void set_seed(uint32_t s) { seed = s; }
    uint32_t get_seed() const { return seed; }
    void seed_from_clock();
    uint32_t random_raw();
    uint32_t random(uint32_t n);
    int32_t random_range(int32_t a, int32_t b);
    float random_unit();
    float random_float(float a, float b);
    void roll_percent();

    // Number text; each returns its own static buffer, valid until its next call.
    // Style 2 '$' first, 3 '%' last, 4 no thousands separators (whole numbers only); negatives in parentheses.
    static const char* number_text(int32_t value, int style);
    static const char* float_text(double value, int style);
    static const char* int_text(int32_t value);

    // Fixed-width fields.
    char* field_text(const char* source, int width);
    static void copy_field(char* destination, const char* source, int width);
    static int trimmed_length(const char* text, int start, int length);
    int field_int(const char* source, int n);
    double field_float(const char* source, int n);
    static void mid_text(char* destination, const char* text, int start, int length);

    static int32_t round(double value);
    static int32_t clamp(int32_t value, int32_t low, int32_t high);
    static float clamp_float(float value, float low, float high);
    static int32_t chebyshev_distance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    static int32_t rect_gap(int32_t ax1, int32_t ay1, int32_t ax2, int32_t ay2, int32_t bx1, int32_t by1, int32_t bx2,
                            int32_t by2);

    static uint32_t time_ms();

    // Files, by game path.
    static bool file_exists(const char* path);
    static bool folder_exists(const char* path);
    static int compare_file_times(const char* a, const char* b);
    static void copy_base_name(char* destination, const char* path);
    using FileCallback = void (*)(const char* folder, const char* base_name, const char* extension);
    static void for_each_file(const char* folder, const char* pattern, FileCallback callback, int recurse);

    // Plain arrays with 1-based positions.
    static void array_delete(void* data, uint32_t count, uint32_t size, uint32_t i);
    static void* array_insert(void* data, uint32_t count, uint32_t size, uint32_t i, const void* element);
    using Compare = int (*)(const void* key, const void* element);
    static uint32_t binary_search(const void* key, const void* data, uint32_t count, uint32_t size, Compare compare,
                                  uint32_t* out_position);
    static void fill_u16(uint16_t* destination, uint16_t value, uint32_t count);
    // Sets a region to one byte value except n listed ranges (pairs of address and byte size).
    static void fill_except(void* start, uint8_t byte, uint32_t length, int n, ...);

    char scratch[401] = {};
    uint32_t seed = 0;
    uint32_t roll = 0;
};

extern Misc misc;

int compare_u32(const void* a, const void* b);

// A decimal number parsed like atof/atoi in the "C" locale, whatever locale the process runs in.
double parse_double(const char* text, const char** end = nullptr);
