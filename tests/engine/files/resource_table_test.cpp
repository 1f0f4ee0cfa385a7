/*
 * Checks the DBF table reader, the writer that produces its input, and the reader of size-prefixed
 * blocks. Table images are mostly built from a small text source, then opened by path from a
 * temporary game folder or passed to open_memory(). Opening by path is tried with the whole table
 * loaded and with records fetched on demand, and both must give the same answers. The writer tests
 * look at single bytes of the image, so they pin the layout the reader depends on. A corrupt table
 * ends the process with an error, while a bad block only gives null.
 */
#include "engine/files/block_file.h"
#include "engine/files/resource_table.h"
#include "engine/misc.h"
#include "engine/text/text_encoding.h"
#include "platform/fs.h"
#include "tests/support/engine/pack_fixtures.h"
#include "tests/support/platform/test_env.h"
#include "tools/dbf_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using ::testing::ExitedWithCode;

// A line starting with a semicolon is skipped, blanks around the bars are dropped, and a backslash
// before a bar makes it part of the value, giving Seal|Pup. The text is UTF-8 here and code page
// 850 in the image.
const char animals_source[] = "; three animals\n"
                              "NAME:C:10 | LEGS:N:3 | WEIGHT:N:7:2\n"
                              "Zèbre      | 4 | 380.50\n"
                              "Ostrich | 2 | 120\n"
                              "Seal\\|Pup | 0 | 85.25\n";

// Field offsets inside a record's field data.
constexpr int name_at = 0, legs_at = 10, weight_at = 13;

class ResourceTableTest : public ::testing::Test {
protected:
    void SetUp() override { dir.write("RESOURCE/ANIMALS.DBF", test::dbf_image(animals_source)); }
    test::TempGameDir dir;
};

TEST_F(ResourceTableTest, ReadsRecordsAndFieldsWhetherLoadedOrOnDemand) {
    for (int all = 0; all <= 1; ++all) {
        // With 0 the file stays open and records are read when asked for; with 1 everything is
        // read at once and the file is closed, as the is_open() check below confirms.
        ResourceTable t("RESOURCE\\ANIMALS.DBF", all);
        ASSERT_EQ(t.record_count(), 3u);
        // The leading 1 is the deletion flag in front of the fields, making 21 bytes. Pointers
        // from record() already skip it, so field offsets start at 0.
        EXPECT_EQ(t.record_size(), 1u + 10 + 3 + 7);
        // The file header, three field descriptors and one terminator byte: 129 in all.
        EXPECT_EQ(t.header_size(), 32u + 3 * 32 + 1);
        char name[11];
        Misc::copy_field(name, t.record(1) + name_at, 10);
        // Turns the stored code page 850 byte 0x8A into the Windows byte 0xE8. The expected
        // literal is split because the b after it would be read as another hex digit.
        dos_to_win_text(name, 10);
        EXPECT_STREQ(name, "Z\xE8"
                           "bre");
        EXPECT_EQ(misc.field_int(t.record(2) + legs_at, 3), 2);
        EXPECT_DOUBLE_EQ(misc.field_float(t.record(1) + weight_at, 7), 380.5);
        EXPECT_DOUBLE_EQ(misc.field_float(t.record(3) + weight_at, 7), 85.25);
        Misc::copy_field(name, t.record(3) + name_at, 10);
        EXPECT_STREQ(name, "Seal|Pup");
        EXPECT_EQ(t.is_open(), all == 0);
    }
}

TEST_F(ResourceTableTest, RecordZeroIsTheCurrentOneAndOutsideIsNull) {
    ResourceTable t("RESOURCE\\ANIMALS.DBF", 1);
    // Zero and negative numbers mean the current record, which is record 1 in a newly opened
    // table.
    EXPECT_EQ(t.record(0), t.record(1));
    EXPECT_EQ(t.record(-5), t.record(1));
    EXPECT_EQ(t.record(4), nullptr);
    ResourceTable on_demand("RESOURCE\\ANIMALS.DBF", 0);
    // The refused request leaves the current record alone: record(0) still gives the first one
    // afterwards.
    EXPECT_EQ(on_demand.record(4), nullptr);
    EXPECT_EQ(std::string(on_demand.record(0), 4), "Z\x8A"
                                                   "br");
}

TEST_F(ResourceTableTest, TheImageInMemoryIsViewedNotCopied) {
    std::string image = test::dbf_image(animals_source);
    ResourceTable t;
    t.open_memory(image.data(), static_cast<uint32_t>(image.size()), "animals");
    // Record 2 starts at 129 + 21 = 150 and its fields one byte later, inside the caller's buffer.
    // The buffer must therefore outlive the table.
    EXPECT_EQ(t.record(2), image.data() + t.header_size() + t.record_size() + 1);
    EXPECT_EQ(t.owns_data, 0);
}

TEST_F(ResourceTableTest, EveryRecordHasRecordSizeBytesWithoutTheEndByte) {
    // Without the byte after the last record, that record still reads record-size bytes.
    std::string image = test::dbf_image(animals_source);
    // Drops the 0x1A that ends the image.
    image.pop_back();
    dir.write("RESOURCE/CUT.DBF", image);
    ResourceTable mem;
    mem.open_memory(image.data(), static_cast<uint32_t>(image.size()), "cut");
    const char* last = mem.record(3);
    EXPECT_EQ(std::string(last, mem.record_size() - 1),
              std::string(image.end() - (mem.record_size() - 1), image.end()));
    // The pointer skips the flag, so record_size bytes from it are 20 bytes of fields and one
    // more. For the last record that extra byte would have been the end byte; here it has to read
    // as 0.
    EXPECT_EQ(last[mem.record_size() - 1], 0);
    for (int all = 0; all <= 1; ++all) {
        ResourceTable t("RESOURCE\\CUT.DBF", all);
        EXPECT_EQ(t.record(3)[t.record_size() - 1], 0);
        EXPECT_DOUBLE_EQ(misc.field_float(t.record(3) + weight_at, 7), 85.25);
    }
}

TEST(DbfWriter, BuildsTheHeaderAndFieldDescriptors) {
    std::string image = test::dbf_image("CODE:C:3|N:N:4:1\nab|1.5\n");
    // Header, two descriptors, terminator, one record of 1 + 3 + 4 bytes and the end byte: 106.
    ASSERT_EQ(image.size(), 32u + 64 + 1 + 8 + 1);
    EXPECT_EQ(image[0], '\x03');
    EXPECT_EQ(image.substr(4, 4), test::le32(1));
    EXPECT_EQ(image.substr(8, 2), test::le16(97));
    EXPECT_EQ(image.substr(10, 2), test::le16(8));
    // The length is passed explicitly because a string built from the bare literal would stop at
    // its first zero.
    EXPECT_EQ(image.substr(32, 11), std::string("CODE\0\0\0\0\0\0\0", 11));
    // Within a 32-byte descriptor the type is at 11, the width at 16 and the decimals at 17. The
    // first descriptor starts at 32 and the second at 64.
    EXPECT_EQ(image[43], 'C');
    EXPECT_EQ(image[48], 3);
    EXPECT_EQ(image[64 + 16], 4);
    EXPECT_EQ(image[64 + 17], 1);
    EXPECT_EQ(image[96], '\x0D');
    // A blank deletion flag, then text padded on the right and the number padded on the left.
    EXPECT_EQ(image.substr(97, 8), " ab  1.5");
    EXPECT_EQ(image.back(), '\x1A');
}

TEST(DbfWriter, RefusesSourcesThatDoNotFit) {
    const char* bad[] = {
        "",                      // no field line
        "NAME:C\nx\n",           // no width
        "NAME:X:4\nx\n",         // unknown type
        "NAME:C:0\nx\n",         // no room
        "NAME:C:300\nx\n",       // too wide for a field
        "ELEVENCHARS:C:4\nx\n",  // name too long
        "NAME:C:2\nabc\n",       // value wider than its field
        "A:C:2|B:C:2\nab\n",     // a value missing
        "A:C:2\nab|cd\n",        // a value too many
        "A:C:2\n\xE2\x82\xAC\n", // the euro sign has no place in code page 850
    };
    for (const char* source : bad) {
        std::string image, error;
        EXPECT_FALSE(tools::dbf_from_source(source, image, error)) << source;
        EXPECT_FALSE(error.empty());
    }
    std::string image, error;
    EXPECT_FALSE(tools::dbf_from_source("A:C:2\n\n; note\nabc\n", image, error));
    EXPECT_NE(error.find("line 4"), std::string::npos) << error;
}

// Another DBF reader finds the code page in the header, each field's offset in its descriptor and numbers
// written with their decimals; this reader lists the same fields.
TEST(DbfWriter, TablesTellOtherReadersTheirCodePageOffsetsAndDecimals) {
    std::string image, error;
    // build_dbf() takes cells already in code page 850, unlike the text source, so the accented
    // letter is given as its byte.
    ASSERT_TRUE(tools::build_dbf({{"NAME", 'C', 10, 0}, {"PRICE", 'N', 8, 2}, {"LEGS", 'N', 3, 0}, {"TANK", 'L', 1, 0}},
                                 {{"Z\x8A"
                                   "bre",
                                   "12.5", "4", "T"},
                                  {"Seal", "-0.5", "", "F"}},
                                 image, error))
        << error;
    EXPECT_EQ(image[29], '\x02'); // language driver: code page 850
    struct Descriptor {
        const char* name;
        char type;
        // Counted from the deletion flag, so the first field is at 1 and each next one follows by
        // the width before it: 1 + 10 = 11, 11 + 8 = 19, 19 + 3 = 22.
        uint32_t displacement;
        int width, decimals;
    } descriptors[] = {
        {"NAME", 'C', 1, 10, 0}, {"PRICE", 'N', 11, 8, 2}, {"LEGS", 'N', 19, 3, 0}, {"TANK", 'L', 22, 1, 0}};
    for (size_t k = 0; k < 4; ++k) {
        const Descriptor& d = descriptors[k];
        std::string at = image.substr(32 + 32 * k, 32);
        EXPECT_EQ(at.substr(0, 11), std::string(d.name) + std::string(11 - std::strlen(d.name), '\0')) << d.name;
        EXPECT_EQ(at[11], d.type) << d.name;
        EXPECT_EQ(at.substr(12, 4), test::le32(d.displacement)) << d.name;
        EXPECT_EQ(at[16], d.width) << d.name;
        EXPECT_EQ(at[17], d.decimals) << d.name;
    }
    EXPECT_EQ(image.substr(32 + 4 * 32 + 1, 1 + 22), " Z\x8A"
                                                     "bre        12.50  4T");
    // An empty number is stored as blanks, not as 0, and -0.5 is filled up to its two declared
    // decimals.
    EXPECT_EQ(image.substr(32 + 4 * 32 + 1 + 23, 23), " Seal         -0.50   F");

    ResourceTable t;
    t.open_memory(image.data(), static_cast<uint32_t>(image.size()), "written");
    ASSERT_EQ(t.fields().size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
        const DbfFieldInfo& f = t.fields()[k];
        EXPECT_STREQ(f.name, descriptors[k].name);
        EXPECT_EQ(f.type, descriptors[k].type);
        EXPECT_EQ(f.width, descriptors[k].width);
        EXPECT_EQ(f.decimals, descriptors[k].decimals);
        // The reader counts from the first field byte and the descriptor from the flag before it,
        // so PRICE is 10 here and 11 there.
        EXPECT_EQ(f.offset + 1, descriptors[k].displacement);
    }
    EXPECT_DOUBLE_EQ(misc.field_float(t.record(1) + t.fields()[1].offset, 8), 12.5);
    EXPECT_DOUBLE_EQ(misc.field_float(t.record(2) + t.fields()[1].offset, 8), -0.5);
}

TEST(DbfWriter, NumbersKeepEveryDigitOrAreRefused) {
    struct Case {
        const char* value;
        // The column is 7 wide with 2 decimals. 12.500 loses only a zero and is accepted, while
        // 12.345 would lose a digit. 12345.5 would become 12345.50, which needs 8 characters.
        const char* written; // null: refused
    } cases[] = {{"12.5", "  12.50"},  {"12.500", "  12.50"}, {"7", "   7.00"},    {".5", "   0.50"},
                 {"-3.25", "  -3.25"}, {"", "       "},       {"12.345", nullptr}, {"1e3", nullptr},
                 {"ten", nullptr},     {"1.2.3", nullptr},    {"-", nullptr},      {"12345.5", nullptr}};
    for (const Case& c : cases) {
        std::string image, error;
        bool ok = tools::build_dbf({{"N", 'N', 7, 2}}, {{c.value}}, image, error);
        EXPECT_EQ(ok, c.written != nullptr) << c.value << ": " << error;
        if (ok && c.written) {
            // The value follows the header, one descriptor, the terminator and the deletion flag,
            // at byte 66.
            EXPECT_EQ(image.substr(32 + 32 + 1 + 1, 7), c.written) << c.value;
        }
    }
}

// A table whose columns are declared elsewhere must be written with exactly those columns.
bool declared_animals(const std::string& table, std::vector<tools::DbfField>& fields) {
    // False means the table has no declaration, and the writer then takes the columns from the
    // source.
    if (table != "ANIMALS") return false;
    fields = {{"NAME", 'C', 10, 0}, {"LEGS", 'N', 3, 0}, {"WEIGHT", 'N', 7, 2}};
    return true;
}

TEST(DbfWriter, DeclaredTablesMustHaveTheirColumns) {
    struct Case {
        const char* fields;
        // Columns are compared by position, so FEET is reported as standing where LEGS belongs.
        // Decimals left out of the source count as 0, hence C:12:0.
        const char* error; // null: accepted
    } cases[] = {
        {"NAME:C:10|LEGS:N:3|WEIGHT:N:7:2", nullptr},
        {"NAME:C:10|LEGS:N:3", "table ANIMALS, column WEIGHT: missing"},
        {"NAME:C:10|FEET:N:3|WEIGHT:N:7:2", "table ANIMALS, column LEGS: missing (FEET in its place)"},
        {"NAME:C:12|LEGS:N:3|WEIGHT:N:7:2", "table ANIMALS, column NAME: declared C:10:0, the source has C:12:0"},
        {"NAME:C:10|LEGS:N:3|WEIGHT:N:7:1", "table ANIMALS, column WEIGHT: declared N:7:2, the source has N:7:1"},
        {"NAME:C:10|LEGS:N:3|WEIGHT:N:7:2|AGE:N:3", "table ANIMALS, column AGE: not declared"},
    };
    // The declaration lookup is shared by all later writer calls, so the previous one is kept and
    // put back at the end. The loop uses only EXPECT checks, which do not return early and skip
    // that.
    tools::DeclaredTables previous = tools::set_declared_tables(declared_animals);
    for (const Case& c : cases) {
        std::string image, error;
        bool ok = tools::dbf_from_source(std::string(c.fields) + "\n", image, error, "ANIMALS");
        EXPECT_EQ(ok, c.error == nullptr) << c.fields;
        if (c.error) {
            EXPECT_EQ(error, c.error);
        }
        // Any other table is written as its source says.
        EXPECT_TRUE(tools::dbf_from_source(std::string(c.fields) + "\n", image, error, "PLANTS")) << error;
    }
    tools::set_declared_tables(previous);
}

// Corrupt tables: a load error naming the file, never a read outside it.
struct CorruptTable {
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    std::string bytes;
};

// Builds just the 32 header bytes (4 + 4 + 2 + 2 + 20), without descriptors or terminator. The two
// sizes are stored in 16 bits, so 0xFFFF is the largest that can be given.
std::string table_header(uint32_t count, uint32_t header_size, uint32_t record_size) {
    return std::string(4, '\x03') + test::le32(count) + test::le16(header_size) + test::le16(record_size) +
           std::string(20, '\0');
}

class CorruptTables : public ::testing::TestWithParam<CorruptTable> {
protected:
    void SetUp() override {
        ::setenv("TW_HEADLESS", "1", 1);
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

TEST_P(CorruptTables, AreALoadErrorNamingTheFile) {
    test::TempGameDir dir;
    const std::string& bytes = GetParam().bytes;
    dir.write("BAD.DBF", bytes);
    for (int all = 0; all <= 1; ++all) {
        // The child both opens the table and reads a record, so the error may come at either step
        // and the same case serves both modes.
        EXPECT_EXIT(
            {
                ResourceTable t("BAD.DBF", all);
                t.record(1);
            },
            ExitedWithCode(254), "Error reading file BAD\\.DBF");
    }
    // For an image in memory the error carries the name passed to open_memory().
    EXPECT_EXIT(
        {
            ResourceTable t;
            t.open_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), "STD.SET:BAD");
        },
        ExitedWithCode(254), "Error reading file STD\\.SET:BAD");
}

// RecordsPastTheEnd claims 33 + 3 * 10 = 63 bytes but has 58. HugeCount has a product of count and
// record size that does not fit 32 bits. Truncated stops at 150 bytes, exactly after the first
// record (129 + 21), so even a table whose record 1 is complete must be refused.
INSTANTIATE_TEST_SUITE_P(
    Files, CorruptTables,
    ::testing::Values(CorruptTable{"Empty", ""}, CorruptTable{"ShortHeader", std::string(20, '\x03')},
                      CorruptTable{"HeaderSizeBelow32", table_header(0, 16, 4) + std::string(10, ' ')},
                      CorruptTable{"ZeroRecordSize", table_header(1, 33, 0) + std::string(10, ' ')},
                      CorruptTable{"RecordsPastTheEnd", table_header(3, 33, 10) + "\x0D" + std::string(25, ' ')},
                      CorruptTable{"HugeCount", table_header(0xFFFFFFFF, 33, 0xFFFF) + "\x0D"},
                      CorruptTable{"Truncated", test::dbf_image(animals_source).substr(0, 150)}),
    [](const ::testing::TestParamInfo<CorruptTable>& info) { return info.param.name; });

TEST(BlockFile, LoadsSizePrefixedBlocksAtTheirOffsets) {
    test::TempGameDir dir;
    // Each block is a 4-byte length and its data, which puts the blocks at 0, 7 and 11 and the end
    // of the file at 17.
    dir.write("RESOURCE/I_CURSOR.RES", test::le32(3) + "abc" + test::le32(0) + test::le32(2) + "xy");
    BlockFile f;
    f.open("RESOURCE\\I_CURSOR.RES", 1, 0);
    EXPECT_FALSE(f.is_open());
    uint32_t n = 0;
    auto block = [&](uint32_t offset) {
        // Blocks carry no terminator, so the length stored in n is needed to build the string.
        const uint8_t* p = f.load(offset, &n);
        return p ? std::string(reinterpret_cast<const char*>(p), n) : std::string("(none)");
    };
    EXPECT_EQ(block(0), "abc");
    // An empty block gives a pointer and length 0, which tells it apart from a refused one.
    EXPECT_NE(f.load(7, &n), nullptr);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(block(11), "xy");
    // Blocks that would run past the file are refused.
    EXPECT_EQ(f.load(12), nullptr);
    // Offset 17 is the end of the file, leaving no room for a length. Offset 12 reads its length
    // from the middle of a block, 0x78000000, far more than the file holds.
    EXPECT_EQ(f.load(17), nullptr);
    // Adding the 4 length bytes to this offset in 32 bits would wrap to 3 and look valid.
    EXPECT_EQ(f.load(0xFFFFFFFF), nullptr);
    dir.write("RESOURCE/LIAR.RES", test::le32(100) + "short");
    // Opening again on the same object replaces the earlier file; the length of 100 is then
    // checked against the 5 bytes present.
    f.open("RESOURCE\\LIAR.RES");
    EXPECT_EQ(f.load(0), nullptr);
    f.close();
    EXPECT_EQ(f.load(0), nullptr);
}

} // namespace
