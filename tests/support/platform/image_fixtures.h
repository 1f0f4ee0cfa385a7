#pragma once
// Image files written field by field for the loader tests: DDS, TGA and BMP with whatever header values
// a test needs (also wrong ones).
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace test {

using Bytes = std::vector<uint8_t>;

struct DdsHeader {
    uint32_t flags = 0x1007; // caps, height, width, pixel format
    uint32_t width = 1, height = 1;
    uint32_t pitch = 0;
    uint32_t depth = 0;
    uint32_t mips = 0; // written with the mip-count flag when non-zero
    uint32_t pf_flags = 0x41;
    uint32_t fourcc = 0;
    uint32_t bits = 32;
    uint32_t r = 0xFF0000, g = 0xFF00, b = 0xFF, a = 0xFF000000u;
    uint32_t caps2 = 0;
    uint32_t header_size = 124;
};

// Pixel formats of the common layouts.
DdsHeader dds_8888(uint32_t width, uint32_t height);
DdsHeader dds_masks(uint32_t width, uint32_t height, uint32_t bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a,
                    uint32_t pf_flags);
DdsHeader dds_fourcc(uint32_t width, uint32_t height, const char* fourcc);
constexpr uint32_t dds_cube_all_faces = 0xFE00;
constexpr uint32_t dds_volume = 0x200000;
constexpr uint32_t dds_depth_flag = 0x800000;

// `count` texels of the same bytes, one after another (a plain picture's payload).
Bytes repeated_texel(std::initializer_list<uint8_t> texel, size_t count);

// "DDS ", the header and the payload bytes as given.
std::string dds_file(const DdsHeader& header, const Bytes& payload);

// A TGA file: type 2 (plain) or 10 (run-length), 24 or 32 bits, descriptor bit 5 = rows from the top.
std::string tga_file(uint8_t type, uint16_t width, uint16_t height, uint8_t bits, uint8_t descriptor,
                     const Bytes& payload, uint8_t id_length = 0);

// A BMP file (40-byte info header): rows already padded to 4 bytes, in the order the height's sign says.
std::string bmp_file(int32_t width, int32_t height, uint16_t bits, const Bytes& palette, const Bytes& rows,
                     uint32_t compression = 0, uint32_t colours_used = 0);

// A 32-bit value as its four little-endian bytes appended to out.
void put32(Bytes& out, uint32_t v);
void put16(Bytes& out, uint16_t v);

} // namespace test
