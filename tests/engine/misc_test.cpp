/*
 * Checks the Misc helpers: the random generator, number formatting, fixed-width text fields,
 * rounding and distances, array editing and file lookups. The generator tests plant a seed and
 * follow it exactly, while the formatting tests run from tables of value, style and text.
 * Positions in text and arrays count from 1 throughout. The file tests create real files in a
 * temporary game folder and then find them through backslash paths in any letter case.
 */
#include "engine/misc.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

TEST(MiscRandom, GeneratorIsBitExact) {
    Misc m;
    m.set_seed(0);
    // A draw first steps the seed to seed × 22695477 + 1 and then takes its upper bits. From 0 the
    // seed becomes 1, which gives 0; the next is 22695478, and 22695478 / 65536 gives 346.
    EXPECT_EQ(m.random_raw(), 0u);
    EXPECT_EQ(m.get_seed(), 1u);
    EXPECT_EQ(m.random_raw(), 346u);
    EXPECT_EQ(m.get_seed(), 22695478u);
    // The seed wraps modulo 2^32.
    m.set_seed(0xFFFFFFFF);
    m.random_raw();
    // The product is formed in 64 bits and then cut to 32, which is the wrap the generator must
    // show.
    EXPECT_EQ(m.get_seed(), static_cast<uint32_t>(0xFFFFFFFFull * 22695477ull + 1ull));
}

TEST(MiscRandom, RangesHoldTheirBounds) {
    Misc m;
    m.set_seed(12345);
    for (int i = 0; i < 2000; ++i) {
        EXPECT_EQ(m.random(1), 0u);
        uint32_t r = m.random(65536);
        EXPECT_LT(r, 65536u);
        // The bounds may come in either order, and both ends can be drawn.
        int32_t x = m.random_range(5, 3);
        EXPECT_GE(x, 3);
        EXPECT_LE(x, 5);
        float u = m.random_unit();
        EXPECT_GE(u, 0.0f);
        EXPECT_LT(u, 1.0f);
        m.roll_percent();
        EXPECT_GE(m.roll, 1u);
        EXPECT_LE(m.roll, 100u);
    }
}

// The seed that makes the next raw draw 32767: the generator's step run backwards.
uint32_t seed_before(uint32_t next) {
    uint32_t inverse = 1;
    // Works because the multiplier is odd. Each step doubles the number of correct low bits, so
    // five steps from one bit reach 32.
    for (int i = 0; i < 5; ++i) inverse *= 2 - 22695477u * inverse; // Newton's step for the inverse mod 2^32
    // Undoes the step in reverse order: first the added 1, then the multiplication.
    return (next - 1) * inverse;
}

TEST(MiscRandom, RandomFloatReachesItsUpperEnd) {
    Misc m;
    // The next seed has 0x7FFF in its upper half, the largest raw draw. random_float maps that to
    // its upper bound exactly, while random_unit must stay below 1.
    m.set_seed(seed_before(0x7FFF0000u));
    EXPECT_EQ(m.random_float(0.0f, 1.0f), 1.0f);
    // The draw above moved the seed on, so it is planted again.
    m.set_seed(seed_before(0x7FFF0000u));
    EXPECT_LT(m.random_unit(), 1.0f);
}

struct TextCase {
    int32_t value;
    int style;
    const char* text;
};

class NumberText : public ::testing::TestWithParam<TextCase> {};
TEST_P(NumberText, Formats) { EXPECT_STREQ(Misc::number_text(GetParam().value, GetParam().style), GetParam().text); }
// Negative amounts go in brackets, and the style picks the sign and the grouping: 4 leaves out the
// commas. The smallest int32 is listed because its magnitude, 2,147,483,648, does not fit in an
// int32.
INSTANTIATE_TEST_SUITE_P(Table, NumberText,
                         ::testing::Values(TextCase{1234567, 1, "1,234,567"}, TextCase{-1234, 2, "($1,234)"},
                                           TextCase{45, 3, "45%"}, TextCase{1234567, 4, "1234567"}, TextCase{0, 1, "0"},
                                           TextCase{-5, 3, "(5%)"}, TextCase{1000, 4, "1000"}, TextCase{999, 1, "999"},
                                           TextCase{100000, 0, "100,000"},
                                           TextCase{std::numeric_limits<int32_t>::min(), 1, "(2,147,483,648)"}));

struct FloatCase {
    double value;
    int style;
    const char* text;
};
class FloatText : public ::testing::TestWithParam<FloatCase> {};
TEST_P(FloatText, Formats) { EXPECT_STREQ(Misc::float_text(GetParam().value, GetParam().style), GetParam().text); }
INSTANTIATE_TEST_SUITE_P(Table, FloatText,
                         ::testing::Values(FloatCase{12.5, 1, "12.50"}, FloatCase{-0.05, 2, "($0.05)"},
                                           FloatCase{1234.99, 1, "1,234"}, FloatCase{999.999, 1, "1,000.00"},
                                           FloatCase{0.0, 1, "0.00"}, FloatCase{0.25, 3, "0.25%"},
                                           FloatCase{-2500000.0, 2, "($2,500,000)"}, FloatCase{1234.5, 4, "1,234"},
                                           // exact halves of a hundredth round away from zero
                                           FloatCase{0.125, 1, "0.13"}, FloatCase{1.625, 1, "1.63"},
                                           FloatCase{-0.125, 1, "(0.13)"}, FloatCase{0.375, 1, "0.38"},
                                           FloatCase{2.675, 1, "2.67"}));

TEST(MiscText, IntText) {
    EXPECT_STREQ(Misc::int_text(-42), "-42");
    EXPECT_STREQ(Misc::int_text(1234567), "1234567");
}

TEST(MiscFields, FixedWidthFields) {
    Misc m;
    EXPECT_STREQ(m.field_text("ABC    XYZ", 7), "ABC");
    EXPECT_STREQ(m.field_text("       XYZ", 7), "");
    std::string huge(600, 'q');
    // Text from field_text is capped at 400 characters, however wide the field.
    EXPECT_EQ(std::strlen(m.field_text(huge.c_str(), 600)), 400u);

    char out[16];
    Misc::copy_field(out, "Bear   Cage", 7);
    EXPECT_STREQ(out, "Bear");
    // A width of -1 takes the whole string; trailing spaces are still removed.
    Misc::copy_field(out, "Bear  ", -1);
    EXPECT_STREQ(out, "Bear");

    EXPECT_EQ(Misc::trimmed_length("ab  cd  ", 1, 4), 2);
    // From the third character on the text is "  cd  ". Only trailing spaces are dropped, so 4
    // remain.
    EXPECT_EQ(Misc::trimmed_length("ab  cd  ", 3, -1), 4);
    EXPECT_EQ(Misc::trimmed_length("ab", 1, 0), 0);
    // A negative length other than -1 comes back unchanged.
    EXPECT_EQ(Misc::trimmed_length("ab", 1, -5), -5);

    EXPECT_EQ(m.field_int("  42xx", 4), 42);
    // The width ends the number even when more digits follow.
    EXPECT_EQ(m.field_int("12345", 3), 123);
    EXPECT_DOUBLE_EQ(m.field_float("3.25 ", 5), 3.25);
    EXPECT_DOUBLE_EQ(m.field_float("-1.5e2", 6), -150.0);

    Misc::mid_text(out, "abcdef", 2, 3);
    EXPECT_STREQ(out, "bcd");
    Misc::mid_text(out, "abcdef", 5, -1);
    EXPECT_STREQ(out, "ef");
    // A start beyond the end gives an empty string.
    Misc::mid_text(out, "abcdef", 9, 2);
    EXPECT_STREQ(out, "");
}

TEST(MiscNumbers, RoundClampAndDistances) {
    // Halves go away from zero on both sides.
    EXPECT_EQ(Misc::round(2.5), 3);
    EXPECT_EQ(Misc::round(-2.5), -3);
    EXPECT_EQ(Misc::round(2.49), 2);
    // The largest double below one half: adding 0.5 first would round it up to 1.
    EXPECT_EQ(Misc::round(0.49999999999999994), 0);
    EXPECT_EQ(Misc::round(-0.49999999999999994), 0);
    EXPECT_EQ(Misc::clamp(-4, 0, 10), 0);
    EXPECT_EQ(Misc::clamp(14, 0, 10), 10);
    EXPECT_EQ(Misc::clamp(4, 0, 10), 4);
    // NaN fails every comparison, so the result depends on how the clamp is written; it must be
    // the lower bound.
    EXPECT_EQ(Misc::clamp_float(std::nanf(""), 1.0f, 2.0f), 1.0f);
    EXPECT_EQ(Misc::clamp_float(3.0f, 1.0f, 2.0f), 2.0f);
    EXPECT_EQ(Misc::chebyshev_distance(0, 0, 3, -7), 7);
    EXPECT_EQ(Misc::rect_gap(0, 0, 2, 2, 5, 1, 6, 1), 3);
    EXPECT_EQ(Misc::rect_gap(0, 0, 2, 2, 1, 1, 6, 6), 0);
    // The gap is 1 across and 7 down, and the larger of the two counts. The boxes above overlap in
    // at least one direction, where the gap is 0.
    EXPECT_EQ(Misc::rect_gap(0, 0, 2, 2, 3, 9, 4, 10), 7);
}

int cmp_int(const void* key, const void* element) {
    int a = *static_cast<const int*>(key), b = *static_cast<const int*>(element);
    // Compares instead of subtracting, since a difference of two ints can overflow.
    return a < b ? -1 : a > b;
}

TEST(MiscArrays, BinarySearchFindsTheFirstEqualAndTheInsertPosition) {
    // The result is the place of the first equal element, or 0 if there is none. The position is
    // where a new element would go, after any equal ones: 5 is found at 3 and would be inserted at
    // 5.
    int data[] = {1, 3, 5, 5, 7};
    struct Case {
        int key;
        uint32_t result, position;
    } cases[] = {{5, 3, 5}, {1, 1, 2}, {7, 5, 6}, {0, 0, 1}, {9, 0, 6}, {4, 0, 3}, {6, 0, 5}};
    for (const Case& c : cases) {
        uint32_t pos = 99;
        EXPECT_EQ(Misc::binary_search(&c.key, data, 5, sizeof(int), cmp_int, &pos), c.result) << c.key;
        EXPECT_EQ(pos, c.position) << c.key;
    }
    uint32_t pos = 0;
    EXPECT_EQ(Misc::binary_search(&data[0], data, 0, sizeof(int), cmp_int, &pos), 0u);
    // An empty array finds nothing and gives 1, the first place, as the position.
    EXPECT_EQ(pos, 1u);
}

TEST(MiscArrays, InsertDeleteAndFills) {
    // Two spare elements at the end, because array_insert shifts within the given memory and does
    // not allocate.
    int data[6] = {1, 2, 3, 4, 0, 0};
    int nine = 9;
    int* slot = static_cast<int*>(Misc::array_insert(data, 4, sizeof(int), 2, &nine));
    EXPECT_EQ(slot, &data[1]);
    EXPECT_EQ(std::vector<int>(data, data + 5), (std::vector<int>{1, 9, 2, 3, 4}));
    // Position 6 is one past the five elements, so this appends. With no source the new element is
    // zero.
    Misc::array_insert(data, 5, sizeof(int), 6, nullptr);
    EXPECT_EQ(data[5], 0);
    Misc::array_delete(data, 6, sizeof(int), 1);
    EXPECT_EQ(std::vector<int>(data, data + 5), (std::vector<int>{9, 2, 3, 4, 0}));

    uint16_t words[4] = {};
    Misc::fill_u16(words, 0xBEEF, 3);
    EXPECT_EQ(words[2], 0xBEEF);
    EXPECT_EQ(words[3], 0);

    unsigned char block[16];
    std::memset(block, 7, sizeof block);
    // The kept ranges are pairs of start and length. They may come in any order, and one of length
    // 0 protects nothing: bytes 10 to 12 and 2 to 3 survive.
    Misc::fill_except(block, 0, 16, 3, block + 10, 3u, block + 2, 2u, block + 5, 0u);
    std::vector<int> got(block, block + 16);
    EXPECT_EQ(got, (std::vector<int>{0, 0, 7, 7, 0, 0, 0, 0, 0, 0, 7, 7, 7, 0, 0, 0}));

    uint32_t a = 5, b = 9;
    uint32_t* pa = &a;
    uint32_t* pb = &b;
    // The arguments point to array elements that are themselves pointers, hence the extra level.
    EXPECT_EQ(compare_u32(&pa, &pb), -1);
    EXPECT_EQ(compare_u32(&pb, &pa), 1);
    EXPECT_EQ(compare_u32(&pa, &pa), 0);
}

TEST(MiscFiles, ExistenceTimesAndNames) {
    test::TempGameDir dir;
    dir.write("MODEL/bear.smo", "x");
    dir.write("MODEL/old.smo", "x");
    EXPECT_TRUE(Misc::file_exists("model\\BEAR.SMO"));
    EXPECT_TRUE(Misc::file_exists("MODEL\\*.SMO"));
    // A folder counts as existing here too; folder_exists is the stricter test and refuses a plain
    // file.
    EXPECT_TRUE(Misc::file_exists("MODEL"));
    EXPECT_FALSE(Misc::file_exists("MODEL\\lion.smo"));
    EXPECT_FALSE(Misc::file_exists(""));
    EXPECT_TRUE(Misc::folder_exists("MODEL\\"));
    EXPECT_TRUE(Misc::folder_exists("model"));
    EXPECT_FALSE(Misc::folder_exists("MODEL\\bear.smo"));
    EXPECT_FALSE(Misc::folder_exists(nullptr));
    EXPECT_FALSE(Misc::folder_exists(""));

    // Sets both times to 1000 seconds after the epoch, so the order does not depend on how quickly
    // the two files were written.
    struct timespec older[2] = {{1000, 0}, {1000, 0}};
    ::utimensat(AT_FDCWD, (dir.path() + "/MODEL/old.smo").c_str(), older, 0);
    EXPECT_EQ(Misc::compare_file_times("MODEL\\old.smo", "MODEL\\bear.smo"), -1);
    EXPECT_EQ(Misc::compare_file_times("MODEL\\bear.smo", "MODEL\\old.smo"), 1);
    EXPECT_EQ(Misc::compare_file_times("MODEL\\bear.smo", "MODEL\\bear.smo"), 0);
    // A missing file is told apart from an older one: -2 if only the first is missing, 2 if only
    // the second, 0 if both.
    EXPECT_EQ(Misc::compare_file_times("MODEL\\none", "MODEL\\bear.smo"), -2);
    EXPECT_EQ(Misc::compare_file_times("MODEL\\none", "MODEL\\none2"), 0);
    EXPECT_EQ(Misc::compare_file_times("MODEL\\bear.smo", "MODEL\\none"), 2);

    char base[261];
    Misc::copy_base_name(base, "MODEL\\ANIMAL\\bear.am1");
    EXPECT_STREQ(base, "bear.am1");
    Misc::copy_base_name(base, "plain");
    EXPECT_STREQ(base, "plain");
}

// At namespace scope because the callbacks are lambdas without captures and cannot reach a local
// list.
std::vector<std::string> visited;

TEST(MiscFiles, ForEachFileSplitsNamesAndRecurses) {
    test::TempGameDir dir;
    dir.write("ANIM/walk.AM2", "");
    dir.write("ANIM/.hidden.AM2", "");
    dir.write("ANIM/bear/run.am2", "");
    dir.write("ANIM/bear/notes.txt", "");
    visited.clear();
    Misc::for_each_file(
        "ANIM\\", "*.AM2",
        [](const char* folder, const char* base, const char* ext) {
            visited.push_back(std::string(folder) + "|" + base + "|" + ext);
        },
        1);
    // The folder keeps its closing backslash and the extension its dot. The pattern ignores case,
    // the hidden file is passed over, and a folder's own files come before those of its
    // subfolders.
    EXPECT_EQ(visited, (std::vector<std::string>{"ANIM\\|walk|.AM2", "ANIM\\bear\\|run|.am2"}));

    visited.clear();
    Misc::for_each_file(
        "ANIM\\", "*",
        [](const char* folder, const char* base, const char* ext) {
            visited.push_back(std::string(folder) + "|" + base + "|" + ext);
        },
        0);
    // Without recursion the subfolder is reported as an entry itself. The bare star matches only
    // names without an extension, so walk.AM2 is absent.
    EXPECT_EQ(visited, (std::vector<std::string>{"ANIM\\|bear|"}));
}

} // namespace
