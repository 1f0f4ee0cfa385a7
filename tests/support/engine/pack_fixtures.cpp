/*
 * Builds the bytes of game files in memory from readable input. Table sources go through the DBF
 * writer, and the images can then be entries of a pack; a resource set is such a pack with one
 * more table at its end. A refused source is a non-fatal failure, so the caller still gets an
 * image back and runs on.
 */
#include "tests/support/engine/pack_fixtures.h"

#include "engine/text/text_encoding.h"
#include "platform/byte_stream.h"
#include "tools/dbf_writer.h"

#include <gtest/gtest.h>

namespace test {

std::string dbf_image(const std::string& source) {
    std::string image, error;
    EXPECT_TRUE(tools::dbf_from_source(source, image, error)) << error;
    return image;
}

std::string pack_image(const std::vector<tools::PackEntryData>& entries, tools::PackKind kind) {
    std::string image, error;
    EXPECT_TRUE(tools::build_pack(entries, kind, image, error)) << error;
    return image;
}

std::string set_image(const std::string& set_name, const std::string& description,
                      const std::vector<tools::PackEntryData>& tables) {
    std::vector<tools::PackEntryData> entries = tables;
    // The first line declares the columns and the second is the row, so a "|" or line break in
    // either argument would split it.
    entries.push_back({"HEADER", dbf_image("NAME:C:8|DESCRIPT:C:60\n" + set_name + "|" + description + "\n")});
    return pack_image(entries);
}

std::string crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        // A text that already has CR LF ends up with CR CR LF.
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

std::string le16(uint32_t v) {
    ByteWriter out;
    // Keeps the low 16 bits: 0x12345 gives the bytes 45 23.
    out.u16(static_cast<uint16_t>(v));
    return std::string(out.buffer().begin(), out.buffer().end());
}
std::string le32(uint32_t v) {
    ByteWriter out;
    out.u32(v);
    return std::string(out.buffer().begin(), out.buffer().end());
}

// The scope also starts from the reset encoding, whatever was set before it.
TextEncodingGuard::TextEncodingGuard() { reset_text_encoding(); }
TextEncodingGuard::~TextEncodingGuard() { reset_text_encoding(); }

} // namespace test
