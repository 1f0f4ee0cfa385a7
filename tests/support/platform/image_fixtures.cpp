/*
 * Builds DDS, TGA and BMP files in memory and returns them as byte strings. The dds_ helpers fill
 * a DdsHeader, which a test may alter further before dds_file writes it out; the TGA and BMP
 * writers take their header values as arguments. Values are not checked against the payload, so a
 * header can claim a size its data does not have.
 */
#include "tests/support/platform/image_fixtures.h"

#include "platform/byte_stream.h"

namespace test {

Bytes repeated_texel(std::initializer_list<uint8_t> texel, size_t count) {
    // Sized once and filled by index: growing a vector by a list in a loop trips a false overflow warning in
    // optimised builds.
    Bytes out(texel.size() * count);
    // The texel's bytes repeat in turn: {1, 2, 3} with count 2 gives 1 2 3 1 2 3. An empty texel
    // gives an empty result, and the modulo is never reached.
    for (size_t i = 0; i < out.size(); ++i) out[i] = texel.begin()[i % texel.size()];
    return out;
}

DdsHeader dds_8888(uint32_t width, uint32_t height) {
    DdsHeader h;
    h.width = width;
    h.height = height;
    return h;
}

DdsHeader dds_masks(uint32_t width, uint32_t height, uint32_t bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a,
                    uint32_t pf_flags) {
    DdsHeader h = dds_8888(width, height);
    h.bits = bits;
    h.r = r, h.g = g, h.b = b, h.a = a;
    h.pf_flags = pf_flags;
    return h;
}

DdsHeader dds_fourcc(uint32_t width, uint32_t height, const char* fourcc) {
    DdsHeader h = dds_8888(width, height);
    h.pf_flags = 0x4;
    // The first character goes into the lowest byte, so "DXT1" becomes 0x31545844 and is written
    // in reading order. The string needs at least four characters.
    h.fourcc = uint32_t(uint8_t(fourcc[0])) | uint32_t(uint8_t(fourcc[1])) << 8 | uint32_t(uint8_t(fourcc[2])) << 16 |
               uint32_t(uint8_t(fourcc[3])) << 24;
    // Clears the 32-bit layout that dds_8888 left as the default.
    h.bits = h.r = h.g = h.b = h.a = 0;
    return h;
}

std::string dds_file(const DdsHeader& h, const Bytes& payload) {
    std::vector<uint8_t> out;
    ByteWriter w(out);
    w.bytes("DDS ", 4);
    w.u32(h.header_size);
    // Mip and depth flags follow from the counts: 3 mips turn the default 0x1007 into 0x21007.
    w.u32(h.flags | (h.mips ? 0x20000u : 0u) | (h.depth ? 0x800000u : 0u));
    // Height comes before width in a DDS header.
    w.u32(h.height);
    w.u32(h.width);
    w.u32(h.pitch);
    w.u32(h.depth);
    w.u32(h.mips);
    w.zeros(11 * 4);
    // Size of the pixel format block, which runs from this word through the alpha mask.
    w.u32(32);
    w.u32(h.pf_flags);
    w.u32(h.fourcc);
    w.u32(h.bits);
    w.u32(h.r);
    w.u32(h.g);
    w.u32(h.b);
    w.u32(h.a);
    w.u32(0x1000 | (h.mips ? 0x400008u : 0u)); // texture (complex, mip map)
    w.u32(h.caps2);
    w.zeros(3 * 4);
    w.bytes(payload.data(), payload.size());
    return std::string(out.begin(), out.end());
}

std::string tga_file(uint8_t type, uint16_t width, uint16_t height, uint8_t bits, uint8_t descriptor,
                     const Bytes& payload, uint8_t id_length) {
    std::vector<uint8_t> out;
    ByteWriter w(out);
    w.u8(id_length);
    w.u8(0); // no colour map
    w.u8(type);
    w.zeros(5); // colour map spec
    w.u16(0);
    w.u16(0); // origin
    w.u16(width);
    w.u16(height);
    w.u8(bits);
    w.u8(descriptor);
    // The id field sits between the 18-byte header and the pixels, so its length moves where the
    // payload starts.
    w.zeros(id_length);
    w.bytes(payload.data(), payload.size());
    return std::string(out.begin(), out.end());
}

std::string bmp_file(int32_t width, int32_t height, uint16_t bits, const Bytes& palette, const Bytes& rows,
                     uint32_t compression, uint32_t colours_used) {
    std::vector<uint8_t> out;
    ByteWriter w(out);
    // Pixels start after both headers and the palette: 256 entries of 4 bytes give 14 + 40 + 1024
    // = 1078.
    uint32_t offset = 14 + 40 + uint32_t(palette.size());
    w.u8('B');
    w.u8('M');
    w.u32(offset + uint32_t(rows.size()));
    w.u32(0);
    w.u32(offset);
    w.u32(40);
    w.i32(width);
    // Written signed, as a negative height marks rows stored from the top; the rows themselves are
    // not reordered.
    w.i32(height);
    w.u16(1);
    w.u16(bits);
    w.u32(compression);
    w.u32(uint32_t(rows.size()));
    w.u32(2835);
    w.u32(2835);
    w.u32(colours_used);
    w.u32(0);
    w.bytes(palette.data(), palette.size());
    w.bytes(rows.data(), rows.size());
    return std::string(out.begin(), out.end());
}

void put32(Bytes& out, uint32_t v) {
    // Lowest byte first: 0x11223344 is appended as 44 33 22 11.
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void put16(Bytes& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

} // namespace test
