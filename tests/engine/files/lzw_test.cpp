/*
 * Checks the LZW coder in memory and through files. The helpers compress and expand byte vectors,
 * build streams by hand and read a stream back as codes, so tests can look at the codes as well as
 * the round trip. Codes start at 9 bits; 256 ends a stream, 257 widens the codes by one bit, 258
 * resets the dictionary, and dictionary strings start at 259. The file tests run the same coder in
 * a temporary game directory, where a failed run must leave the files as they were. One list of
 * malformed streams serves both the memory and the file tests.
 */
#include "engine/files/lzw.h"
#include "platform/fs.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Sizes the output from the counting pass, rounded up to whole bytes: 27 bits take (27 + 7) / 8 =
// 4 bytes. The writing pass must then report the same number of bits, so the two passes cannot
// drift apart unnoticed. The count includes the end code.
Bytes compress(const Bytes& in, uint32_t* bits_out = nullptr) {
    LzwTable t;
    uint32_t bits = t.compressed_bits(in.data(), static_cast<uint32_t>(in.size()));
    Bytes out((bits + 7) / 8);
    EXPECT_EQ(t.compress(in.data(), static_cast<uint32_t>(in.size()), out.data(), static_cast<uint32_t>(out.size())),
              bits);
    if (bits_out) *bits_out = bits;
    return out;
}

// Expands with the counting pass first, as the file code does; fails the test on a malformed stream.
Bytes expand(const Bytes& in) {
    LzwTable t;
    // A null output with capacity 0 makes this a counting pass: it returns the expanded length, or
    // -1 for a stream it refuses.
    int64_t n = t.expand(in.data(), static_cast<uint32_t>(in.size()), nullptr, 0);
    EXPECT_GE(n, 0);
    // EXPECT_GE does not stop the function, so a negative length has to leave here; cast to size_t
    // it would ask for an enormous vector.
    if (n < 0) return {};
    Bytes out(static_cast<size_t>(n));
    EXPECT_EQ(t.expand(in.data(), static_cast<uint32_t>(in.size()), out.data(), out.size()), n);
    return out;
}

// A stream of codes written at explicit widths.
Bytes stream(std::initializer_list<std::pair<uint32_t, uint32_t>> codes) {
    // The 64 zero bytes give room for 512 bits; the longest stream built here takes 109. The zeros
    // also become the padding after the last code when the buffer is cut to whole bytes.
    Bytes out(64, 0);
    BitBuffer b(out.data(), static_cast<uint32_t>(out.size()));
    for (auto [code, width] : codes) b.write_bits(code, width);
    out.resize((b.position + 7) / 8);
    return out;
}

// The width is the one the code was read at, so a widen code carries the old width and the code
// after it the new one.
struct Code {
    uint32_t code;
    uint32_t width;
};

// Reads a stream's codes back, following the width changes.
std::vector<Code> codes_of(const Bytes& s) {
    std::vector<Code> out;
    BitBuffer b(s.data(), static_cast<uint32_t>(s.size()));
    uint32_t width = 9;
    for (;;) {
        uint32_t c = b.read_bits(width);
        // A read past the end yields no real code, so it is dropped. This also ends the loop for a
        // stream without an end code.
        if (b.overrun) break;
        out.push_back({c, width});
        if (c == 256) break;
        // The change applies from the next code on, because the widen code itself is still written
        // at the old width. A reset likewise is read at the current width before going back to 9.
        if (c == 257) ++width;
        if (c == 258) width = 9;
    }
    return out;
}

// A buffer of another type than BitBuffer: the coder calls its bit functions for every code.
class CallingBuffer : public BitBuffer {
public:
    using BitBuffer::BitBuffer;
};

// Mixed records and noise, like a save file.
Bytes save_like(size_t n, uint32_t seed) {
    Bytes out;
    out.reserve(n);
    while (out.size() < n) {
        seed = seed * 1103515245u + 12345u;
        // About one block in three is a record, the others are noise. Blocks are 40 bytes long,
        // and the inner size checks cut the last one so that the result has exactly n bytes.
        if ((seed >> 16) % 3 == 0) {
            for (int i = 0; i < 40 && out.size() < n; ++i)
                out.push_back(static_cast<uint8_t>("RECORD:keeper;"[i % 14]));
        } else {
            for (int i = 0; i < 40 && out.size() < n; ++i) {
                seed = seed * 1103515245u + 12345u;
                // Takes bits 23 to 30 of the seed, since the low bits of such a generator repeat
                // after a short period.
                out.push_back(static_cast<uint8_t>(seed >> 23));
            }
        }
    }
    return out;
}

// A few megabytes of records, noise, text and long zero runs: every width, many resets and long strings.
Bytes large_mixed() {
    Bytes out;
    uint32_t seed = 2024;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    static const char text[] = "The keeper feeds the penguins at noon; visitors gather by the glass. ";
    // Whole chunks are added until 2097152 bytes are reached, so the result runs past that mark by
    // part of the last chunk.
    while (out.size() < (2u << 20)) {
        // Values 3 and 4 both fall to the default, so text is picked for two of the five values.
        // The seed is fixed, and the recorded bit count and hash hold only for the bytes it
        // produces.
        switch (next() % 5) {
        case 0: {
            Bytes rec = save_like(20000 + next() % 40000, next());
            out.insert(out.end(), rec.begin(), rec.end());
            break;
        }
        case 1:
            for (uint32_t i = 0, n = 10000 + next() % 50000; i < n; ++i) out.push_back(static_cast<uint8_t>(next()));
            break;
        case 2: out.resize(out.size() + 1000 + next() % 150000, 0); break;
        default:
            // The text has 69 characters, so the modulus of 70 also takes in its terminating zero.
            // Changing the text or the modulus changes the recorded stream.
            for (uint32_t i = 0, n = 5000 + next() % 30000; i < n; ++i)
                out.push_back(static_cast<uint8_t>(text[i % 70]));
            break;
        }
    }
    return out;
}

// Recorded from the coder: its bit count and the FNV-1a hash of its bytes.
constexpr uint32_t large_mixed_bits = 7777343;
constexpr uint64_t large_mixed_fnv = 13756592276287417681ull;

// The xor comes before the multiplication, and the product wraps at 64 bits. The recorded hash
// depends on that order and on the start value, so neither can change without recording it again.
uint64_t fnv1a(const Bytes& b) {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t x : b) h = (h ^ x) * 1099511628211ull;
    return h;
}

// The stream of a large input is pinned: a change to the coder's layout must not change a byte on disk.
TEST(LzwStream, LargeMixedInputKeepsItsExactStream) {
    const Bytes in = large_mixed();
    // Checks the generator before the coder: with an input of another size, the count and hash
    // below would fail without the coder being the cause.
    ASSERT_EQ(in.size(), 2110274u);
    uint32_t bits = 0;
    const Bytes s = compress(in, &bits);
    EXPECT_EQ(bits, large_mixed_bits);
    EXPECT_EQ(fnv1a(s), large_mixed_fnv);
    size_t resets = 0;
    // Each comparison adds 0 or 1, giving the number of reset codes. At least ten show that the
    // pinned stream covers many dictionary periods, not just the first.
    for (const Code& c : codes_of(s)) resets += c.code == 258;
    EXPECT_GE(resets, 10u);
    EXPECT_EQ(expand(s), in);
}

TEST(LzwStream, TwoBytesGiveThreeNineBitCodes) {
    uint32_t bits = 0;
    Bytes s = compress({'a', 'b'}, &bits);
    EXPECT_EQ(bits, 27u);
    // 27 bits fill three bytes and three bits of a fourth.
    ASSERT_EQ(s.size(), 4u);
    // 97 | 98 << 9 | 256 << 18, least significant bit first, padded with zeros.
    uint32_t word = 97u | 98u << 9 | 256u << 18;
    EXPECT_EQ(s, (Bytes{uint8_t(word), uint8_t(word >> 8), uint8_t(word >> 16), uint8_t(word >> 24)}));
}

TEST(LzwStream, RepeatUsesACodeBeforeTheDecoderKnowsIt) {
    // After the first 97 the encoder stores "aa" as 259 and can use it for the next two bytes. The
    // decoder meets 259 before it has stored that entry, and must build it from the previous
    // string plus that string's first byte. The last byte goes out as 97, followed by the end
    // code.
    Bytes s = compress({'a', 'a', 'a', 'a'});
    auto codes = codes_of(s);
    ASSERT_EQ(codes.size(), 4u);
    EXPECT_EQ(codes[0].code, 97u);
    EXPECT_EQ(codes[1].code, 259u);
    EXPECT_EQ(codes[2].code, 97u);
    EXPECT_EQ(codes[3].code, 256u);
    EXPECT_EQ(expand(s), (Bytes{'a', 'a', 'a', 'a'}));
}

TEST(LzwStream, EndCodeAloneExpandsToNothing) {
    // Expanding to nothing is a valid result of length 0, unlike an input with no bytes at all,
    // which the malformed cases expect to be refused.
    EXPECT_TRUE(expand(stream({{256, 9}})).empty());
    EXPECT_TRUE(expand(compress({})).empty());
}

struct RoundTrip {
    // Becomes the suffix of the test's name, so it must be unique in its suite and hold only
    // letters, digits and underscores.
    const char* name;
    Bytes data;
};

class LzwRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(LzwRoundTrip, ExpandsToTheInput) {
    const Bytes& in = GetParam().data;
    EXPECT_EQ(expand(compress(in)), in);
}

// Fixed seed, so every run sees the same bytes. The top 8 bits of the state are used, as they vary
// the most.
Bytes noise(size_t n) {
    Bytes b(n);
    uint32_t s = 99;
    for (auto& x : b) {
        s = s * 22695477u + 1u;
        x = static_cast<uint8_t>(s >> 24);
    }
    return b;
}

// The run of 5000 zeros gives ever longer strings, each used before the decoder has stored it, in
// about a hundred codes that stay 9 bits wide. The three rounds of byte values repeat pairs only
// after 256 bytes. The long noise case passes through dictionary resets.
INSTANTIATE_TEST_SUITE_P(Cases, LzwRoundTrip,
                         ::testing::Values(RoundTrip{"one_byte", {0xFF}}, RoundTrip{"zero_bytes_run", Bytes(5000, 0)},
                                           RoundTrip{"all_byte_values",
                                                     [] {
                                                         Bytes b;
                                                         for (int r = 0; r < 3; ++r)
                                                             for (int i = 0; i < 256; ++i) b.push_back(uint8_t(i));
                                                         return b;
                                                     }()},
                                           RoundTrip{"incompressible", noise(300000)},
                                           RoundTrip{"save_like", save_like(400000, 7)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LzwStream, IncompressibleDataGrowsByTheCodeWidthOnly) {
    Bytes in = noise(100000);
    // A literal of 8 bits costs at least 9 in the stream, and noise offers few repeated strings to
    // win that back.
    Bytes s = compress(in);
    // Never more than 16 bits per byte, and well above the input for noise.
    EXPECT_GT(s.size(), in.size());
    EXPECT_LT(s.size(), in.size() * 2);
}

TEST(LzwStream, DictionaryWidensToFifteenBitsThenResets) {
    Bytes in = noise(200000);
    auto codes = codes_of(compress(in));
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.back().code, 256u);

    // The encoder's next code is 259 plus the data codes written since the last reset.
    std::vector<uint32_t> widened_at, reset_at;
    // Counts data codes only; widen, reset and end codes add no dictionary entry. The first
    // widening comes after 253 data codes, as 259 + 253 = 512 is the first value that does not fit
    // in 9 bits.
    uint32_t written = 0;
    for (const Code& c : codes) {
        if (c.code == 257) {
            widened_at.push_back(259 + written);
        } else if (c.code == 258) {
            reset_at.push_back(259 + written);
            // The reset code is itself written at the full width of 15 bits; the codes after it
            // are back at 9.
            EXPECT_EQ(c.width, 15u);
            written = 0;
        } else if (c.code != 256) {
            ++written;
        }
    }
    ASSERT_GE(reset_at.size(), 1u);
    // 32768 is the first value that needs 16 bits, so the dictionary resets at the point where
    // another widening would be due.
    EXPECT_EQ(reset_at[0], 32768u);
    // Going from 9 to 15 bits takes six widenings, so the first six entries belong to the period
    // before the first reset. The reset found at 15 bits above means that they exist.
    const std::vector<uint32_t> first_period(widened_at.begin(), widened_at.begin() + 6);
    EXPECT_EQ(first_period, (std::vector<uint32_t>{512, 1024, 2048, 4096, 8192, 16384}));
    EXPECT_EQ(expand(compress(in)), in);
}

struct SinkCase {
    const char* name;
    uint32_t start_bits;   // bits already in the buffer before the stream
    uint32_t room_percent; // the buffer's size against what the stream needs
};

class LzwSinks : public ::testing::TestWithParam<SinkCase> {};

// The coder's own bit writing matches BitBuffer::write_bits called per code: the same bytes, position and
// overrun, bits already in the buffer kept, and never a byte written outside it (the sanitizers watch).
TEST_P(LzwSinks, WritesWhatBitBufferWouldPerCode) {
    const SinkCase& c = GetParam();
    const Bytes in = save_like(60000, 11);
    uint32_t bits = 0;
    compress(in, &bits);
    // The bytes needed are rounded up first and then scaled, with the product taken in 64 bits. At
    // 50 percent half of the stream has no room; at 99 percent about a hundredth of the bytes is
    // missing.
    const uint32_t size = static_cast<uint32_t>((uint64_t(c.start_bits + bits + 7) / 8) * c.room_percent / 100);
    // Both buffers start with the same non-zero pattern, so a byte that only one of the two paths
    // touches shows up in the comparison.
    Bytes fast(size, 0xA5), calls(size, 0xA5);
    BitBuffer a(fast.data(), size);
    CallingBuffer b(calls.data(), size);
    // The position counts bits, so a start of 5 or 7 makes every code lie across byte borders
    // differently than a start of 0.
    a.position = b.position = c.start_bits;
    LzwTable t;
    // The result is the end position in bits, counted from the start of the buffer. It is expected
    // in full even when the buffer is too small, so a caller learns the size needed. The same
    // table then serves the second encode and both decodes, so no run may depend on what an
    // earlier one left in it.
    EXPECT_EQ(t.encode(in.data(), static_cast<uint32_t>(in.size()), a), c.start_bits + bits);
    EXPECT_EQ(t.encode(in.data(), static_cast<uint32_t>(in.size()), b), c.start_bits + bits);
    EXPECT_EQ(a.overrun, c.room_percent < 100);
    EXPECT_EQ(b.overrun, a.overrun);
    EXPECT_TRUE(fast == calls);

    // A stream that was cut short cannot be read back, so the cases with less room end here.
    if (c.room_percent < 100) return;
    // Read back from the same offset, through both kinds of source.
    Bytes out(in.size());
    BitBuffer ra(fast.data(), size);
    CallingBuffer rb(fast.data(), size);
    ra.position = rb.position = c.start_bits;
    EXPECT_EQ(t.decode(ra, out.data(), out.size()), static_cast<int64_t>(in.size()));
    EXPECT_TRUE(out == in);
    // The second source is only counted, without output. It must still stop at the same bit as the
    // first, just after the end code.
    EXPECT_EQ(t.decode(rb, nullptr, 0), static_cast<int64_t>(in.size()));
    EXPECT_EQ(ra.position, rb.position);
}

INSTANTIATE_TEST_SUITE_P(Cases, LzwSinks,
                         ::testing::Values(SinkCase{"whole", 0, 100}, SinkCase{"after_five_bits", 5, 100},
                                           SinkCase{"after_three_bytes", 24, 100}, SinkCase{"half_room", 0, 50},
                                           SinkCase{"half_room_after_seven_bits", 7, 50},
                                           SinkCase{"one_byte_short", 3, 99}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Malformed {
    const char* name;
    Bytes data;
};

class LzwMalformed : public ::testing::TestWithParam<Malformed> {};

TEST_P(LzwMalformed, IsRejected) {
    // Each stream must be refused by the counting pass as well as the writing pass, because the
    // count comes first and its result sizes the output.
    const Bytes& s = GetParam().data;
    LzwTable t;
    EXPECT_EQ(t.expand(s.data(), static_cast<uint32_t>(s.size()), nullptr, 0), -1);
    // 65536 bytes are more than any of these streams could expand to, so the -1 below comes from
    // the stream and not from a lack of room.
    Bytes out(1 << 16);
    EXPECT_EQ(t.expand(s.data(), static_cast<uint32_t>(s.size()), out.data(), out.size()), -1);
    // A source of another type is read through its own read_bits, and refused the same way.
    CallingBuffer source(s.data(), static_cast<uint32_t>(s.size()));
    EXPECT_EQ(t.decode(source, out.data(), out.size()), -1);
}

Bytes truncated_stream() {
    Bytes s = compress(noise(5000));
    // Half of the stream drops the end code, so the decoder runs out of bits in the middle of the
    // data.
    s.resize(s.size() / 2);
    return s;
}

// Every kind of broken stream the expander must refuse.
const std::vector<Malformed>& malformed_streams() {
    // Built on first use, so both suites can ask for the list while the program is still
    // initialising its globals. After 97 the decoder's next entry is 259, which is allowed though
    // not yet stored; 260 is one too far. The first code, and the first after a reset, has to be a
    // literal, so 300, 257 and the 259 after 258 are refused there. Six widenings lead from 9 to
    // 15 bits; the seventh would give 16.
    static const std::vector<Malformed> cases = {
        {"empty_input", {}},
        {"no_end_code", stream({{97, 9}, {98, 9}})},
        {"truncated", truncated_stream()},
        {"code_above_next", stream({{97, 9}, {260, 9}, {256, 9}})},
        {"first_code_not_a_literal", stream({{300, 9}, {256, 9}})},
        {"first_code_is_widen", stream({{257, 9}, {256, 10}})},
        {"literal_after_reset_missing", stream({{97, 9}, {258, 9}, {259, 9}, {256, 9}})},
        {"wider_than_fifteen_bits",
         stream({{97, 9}, {257, 9}, {257, 10}, {257, 11}, {257, 12}, {257, 13}, {257, 14}, {257, 15}, {256, 16}})},
    };
    return cases;
}

std::string malformed_name(const ::testing::TestParamInfo<Malformed>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Cases, LzwMalformed, ::testing::ValuesIn(malformed_streams()), malformed_name);

TEST(LzwStream, OutputBeyondCapacityIsRejected) {
    // The stream itself is valid and expands to 1000 bytes; room for 999 must give -1 rather than
    // a shortened result.
    Bytes s = compress(Bytes(1000, 'x'));
    LzwTable t;
    Bytes out(999);
    EXPECT_EQ(t.expand(s.data(), static_cast<uint32_t>(s.size()), out.data(), out.size()), -1);
}

class LzwFiles : public ::testing::Test {
protected:
    // Declared before lzw, so the directory is set up first and destroyed last.
    test::TempGameDir dir;
    LzwFile lzw;

    std::string text(const std::string& rel) const { return dir.read(rel); }
    // Asks the file system directly with forward slashes, so on a case-sensitive system the name
    // must match exactly, while the names given to lzw may use backslashes and another case.
    bool exists(const std::string& rel) const { return std::filesystem::exists(dir.path() + "/" + rel); }
    // Counts regular files directly in the folder; subfolders and their contents are left out. The
    // tests use it to notice leftover files.
    size_t file_count(const std::string& folder) const {
        size_t n = 0;
        for (auto& e : std::filesystem::directory_iterator(dir.path() + "/" + folder)) n += e.is_regular_file();
        return n;
    }
};

TEST_F(LzwFiles, SaveCompressesBesideAndExpandsBack) {
    Bytes data = save_like(100000, 3);
    std::string original(data.begin(), data.end());
    dir.write("SAVE/GAME1.SAV", original);
    ASSERT_EQ(lzw.compress_file("SAVE\\GAME1.SAV"), 1);
    ASSERT_TRUE(exists("SAVE/GAME1.SAV.lzw"));
    EXPECT_LT(text("SAVE/GAME1.SAV.lzw").size(), original.size());

    // Overwriting the source first proves that the text checked below comes from the archive. The
    // archive is then named in another case than on disk and must still be found.
    dir.write("SAVE/GAME1.SAV", "stale");
    ASSERT_EQ(lzw.expand_file("save\\game1.sav.LZW"), 1);
    EXPECT_EQ(text("SAVE/GAME1.SAV"), original);
    EXPECT_EQ(file_count("SAVE"), 2u); // no temporary file left
}

TEST_F(LzwFiles, LargeFileGivesTheSameStreamAndExpandsBack) {
    const Bytes in = large_mixed();
    const std::string original(in.begin(), in.end());
    dir.write("SAVE/BIG.SAV", original);
    ASSERT_EQ(lzw.compress_file("SAVE\\BIG.SAV"), 1);
    const std::string packed = text("SAVE/BIG.SAV.lzw");
    // 7777343 bits take 972168 bytes. Size and hash are those of the in-memory test, so the way a
    // file is read and written in pieces must not show in the stream.
    EXPECT_EQ(packed.size(), (large_mixed_bits + 7) / 8);
    EXPECT_EQ(fnv1a(Bytes(packed.begin(), packed.end())), large_mixed_fnv);

    dir.write("SAVE/BIG.SAV", "stale");
    ASSERT_EQ(lzw.expand_file("SAVE\\BIG.SAV.lzw"), 1);
    EXPECT_TRUE(text("SAVE/BIG.SAV") == original);
    EXPECT_EQ(file_count("SAVE"), 2u);
}

TEST_F(LzwFiles, FileWithOneExtensionExpandsOverItself) {
    dir.write("SAVE/SLOT.SAV", "x");
    ASSERT_EQ(lzw.compress_file("SAVE\\SLOT.SAV"), 1);
    // Puts a compressed stream under a name without the .lzw ending. Such a name leaves nothing to
    // strip, so input and output are the same file, and the input must be fully read before it is
    // replaced.
    ASSERT_TRUE(std::filesystem::copy_file(dir.path() + "/SAVE/SLOT.SAV.lzw", dir.path() + "/SAVE/SLOT.SAV",
                                           std::filesystem::copy_options::overwrite_existing));
    std::filesystem::remove(dir.path() + "/SAVE/SLOT.SAV.lzw");
    ASSERT_EQ(lzw.expand_file("SAVE\\SLOT.SAV"), 1);
    EXPECT_EQ(text("SAVE/SLOT.SAV"), "x");
}

TEST_F(LzwFiles, SkippedFiles) {
    dir.write("SAVE/EMPTY.SAV", "");
    dir.write("SAVE/OLD.SAV.LZW", "abc");
    dir.write("SAVE/Compress.EXE", "abc");
    std::filesystem::create_directories(dir.path() + "/SAVE/FOLDER");
    for (const char* name :
         {"SAVE\\MISSING.SAV", "SAVE\\EMPTY.SAV", "SAVE\\OLD.SAV.LZW", "SAVE\\Compress.EXE", "SAVE\\FOLDER"})
        EXPECT_EQ(lzw.compress_file(name), 0) << name;
    // The three files written above are still the only ones: no archive was made, and FOLDER does
    // not count as a regular file.
    EXPECT_EQ(file_count("SAVE"), 3u);
}

// The fixture already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class LzwBadStreamFile : public LzwFiles, public ::testing::WithParamInterface<Malformed> {};

TEST_P(LzwBadStreamFile, LeavesTheOldFileIntact) {
    const Bytes& s = GetParam().data;
    dir.write("SAVE/GAME2.SAV", "the old save");
    dir.write("SAVE/GAME2.SAV.lzw", std::string(s.begin(), s.end()));
    // The stream is refused before the old save is replaced, even where the first codes are valid
    // and only a later one is broken.
    EXPECT_EQ(lzw.expand_file("SAVE\\GAME2.SAV.lzw"), 0);
    EXPECT_EQ(text("SAVE/GAME2.SAV"), "the old save");
    EXPECT_EQ(file_count("SAVE"), 2u);
}

INSTANTIATE_TEST_SUITE_P(Cases, LzwBadStreamFile, ::testing::ValuesIn(malformed_streams()), malformed_name);

TEST_F(LzwFiles, WriteFailureKeepsTheOldFiles) {
    dir.write("SAVE/GAME3.SAV", "new contents of the save");
    dir.write("SAVE/GAME3.SAV.lzw", "previous archive");
    platform::fs_fail_next_writes(1);
    EXPECT_EQ(lzw.compress_file("SAVE\\GAME3.SAV"), 0);
    EXPECT_EQ(text("SAVE/GAME3.SAV.lzw"), "previous archive");

    // Makes a real archive first. Expanding the text "previous archive" would fail for its
    // contents and say nothing about the failed write.
    ASSERT_EQ(lzw.compress_file("SAVE\\GAME3.SAV"), 1);
    dir.write("SAVE/GAME3.SAV", "kept");
    platform::fs_fail_next_writes(1);
    EXPECT_EQ(lzw.expand_file("SAVE\\GAME3.SAV.lzw"), 0);
    EXPECT_EQ(text("SAVE/GAME3.SAV"), "kept");
    EXPECT_EQ(file_count("SAVE"), 2u);
}

// A read or write failing at any point of either pass leaves the old files as they were and nothing else.
TEST_F(LzwFiles, FailureAtAnyPointLeavesTheOldFiles) {
    const Bytes in = save_like(200000, 5);
    const std::string original(in.begin(), in.end());
    dir.write("SAVE/GAME5.SAV", original);
    ASSERT_EQ(lzw.compress_file("SAVE\\GAME5.SAV"), 1);
    const std::string packed = text("SAVE/GAME5.SAV.lzw");
    dir.write("SAVE/GAME5.SAV.lzw", "previous archive");
    dir.write("SAVE/OTHER.SAV", "the old save");
    // A valid archive beside a different old save, so expanding can be tried again and again
    // without depending on what the compress step left.
    dir.write("SAVE/OTHER.SAV.lzw", packed);

    int compress_failures = 0, expand_failures = 0;
    // Each round lets "after" operations pass and then fails one, first a read and then a write.
    // That makes 60 tries for compressing and 60 for expanding.
    for (int after = 0; after < 30; ++after) {
        for (bool reads : {true, false}) {
            auto fail = [&] {
                reads ? platform::fs_fail_next_reads(1, after) : platform::fs_fail_next_writes(1, after);
            };
            fail();
            if (lzw.compress_file("SAVE\\GAME5.SAV") == 0) {
                ++compress_failures;
                EXPECT_EQ(text("SAVE/GAME5.SAV.lzw"), "previous archive") << after;
            } else {
                // The failure point lay beyond the last operation, so the run succeeded. The old
                // contents go back so that the next round starts from the same files.
                dir.write("SAVE/GAME5.SAV.lzw", "previous archive");
            }
            fail();
            if (lzw.expand_file("SAVE\\OTHER.SAV.lzw") == 0) {
                ++expand_failures;
                EXPECT_EQ(text("SAVE/OTHER.SAV"), "the old save") << after;
            } else {
                // A result other than 0 must mean a complete file, so success is checked as
                // strictly as failure.
                EXPECT_TRUE(text("SAVE/OTHER.SAV") == original) << after;
                dir.write("SAVE/OTHER.SAV", "the old save");
            }
            EXPECT_EQ(file_count("SAVE"), 4u) << after;
            // A failure that was not reached stays armed and would hit the next round, so both
            // counters are cleared.
            platform::fs_fail_next_reads(0);
            platform::fs_fail_next_writes(0);
        }
    }
    // Failures were met in both passes: more than all the reads of the first pass.
    EXPECT_GT(compress_failures, 12);
    EXPECT_GT(expand_failures, 8);
    EXPECT_TRUE(text("SAVE/GAME5.SAV") == original);
}

TEST_F(LzwFiles, ReadFailureWritesNothing) {
    dir.write("SAVE/GAME4.SAV", "abc");
    platform::fs_fail_next_reads(1);
    EXPECT_EQ(lzw.compress_file("SAVE\\GAME4.SAV"), 0);
    EXPECT_FALSE(exists("SAVE/GAME4.SAV.lzw"));
    EXPECT_EQ(lzw.expand_file("SAVE\\MISSING.SAV.lzw"), 0);
}

} // namespace
