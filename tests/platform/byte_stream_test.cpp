/*
 * Checks that ByteWriter and ByteReader agree on a byte order and on how they fail. One test
 * writes values and reads them back in the same order, since the buffer holds no type marks. The
 * others feed short arrays or a fixed span to reach the ends, where an error shows in ok() or in
 * the returned flag.
 */
#include "platform/byte_stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

TEST(ByteStream, ValuesRoundTripLittleEndian) {
    ByteWriter w;
    w.u8(0xAB);
    w.u16(0x1234);
    w.u32(0xDEADBEEF);
    w.i16(-2);
    w.i32(-70000);
    w.f32(-1.5f);
    w.f64(0.1);
    w.u64(0x0102030405060708ull);
    // The low byte comes first, and a negative i16 is two's complement: -2 is 0xFFFE, so FE then
    // FF.
    const std::vector<uint8_t> expected_head = {0xAB, 0x34, 0x12, 0xEF, 0xBE, 0xAD, 0xDE, 0xFE, 0xFF};
    ASSERT_GE(w.buffer().size(), expected_head.size());
    EXPECT_EQ(std::vector<uint8_t>(w.buffer().begin(), w.buffer().begin() + 9), expected_head);

    ByteReader r(w.buffer().data(), w.buffer().size());
    EXPECT_EQ(r.u8(), 0xAB);
    EXPECT_EQ(r.u16(), 0x1234);
    EXPECT_EQ(r.u32(), 0xDEADBEEFu);
    EXPECT_EQ(r.i16(), -2);
    EXPECT_EQ(r.i32(), -70000);
    EXPECT_EQ(r.f32(), -1.5f);
    EXPECT_EQ(r.f64(), 0.1);
    EXPECT_EQ(r.u64(), 0x0102030405060708ull);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.remaining(), 0u);
}

TEST(ByteStream, OverrunSetsTheErrorAndAnswersZeros) {
    const uint8_t data[3] = {1, 2, 3};
    ByteReader r(data, sizeof data);
    EXPECT_EQ(r.u16(), 0x0201);
    EXPECT_EQ(r.u32(), 0u); // only one byte left: nothing is read
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.position(), 2u);
    uint8_t out[4] = {9, 9, 9, 9};
    // The refused read still clears the whole output, so the nines are gone even though a byte was
    // left.
    EXPECT_FALSE(r.bytes(out, 4));
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[3], 0);
    // The end itself, 3, is a valid position; one past it is not.
    EXPECT_FALSE(r.seek(4));
    EXPECT_TRUE(ByteReader(data, 3).seek(3));
}

TEST(ByteStream, FixedStringsStopAtZeroAndAreCutToTheirField) {
    const char field[8] = {'A', 'B', 'C', 0, 'x', 'x', 'x', 'x'};
    ByteReader r(field, sizeof field);
    char out[3];
    EXPECT_TRUE(r.fixed_string(out, sizeof out, 8));
    EXPECT_STREQ(out, "AB"); // cut to the output, still terminated
    EXPECT_EQ(r.position(), 8u);

    const char full[4] = {'W', 'X', 'Y', 'Z'};
    ByteReader r2(full, 4);
    EXPECT_EQ(r2.fixed_string(4), "WXYZ");

    ByteWriter w;
    w.fixed_string("HELLO", 3);
    w.fixed_string("A", 4);
    EXPECT_EQ(w.buffer(), (std::vector<uint8_t>{'H', 'E', 'L', 'A', 0, 0, 0}));
}

TEST(ByteStream, FixedSpanWriterRefusesOverrun) {
    uint8_t span[5] = {};
    ByteWriter w(span, sizeof span);
    w.u32(0x11223344);
    EXPECT_TRUE(w.ok());
    // Four of the five bytes are used, so a two-byte value no longer fits.
    w.u16(0xFFFF);
    EXPECT_FALSE(w.ok());
    EXPECT_EQ(span[4], 0); // nothing of the refused value was written
    EXPECT_EQ(span[0], 0x44);
}

} // namespace
