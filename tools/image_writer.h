#pragma once
// Pictures and the image files the game reads: PNG sources in, DDS (DXT1, DXT5 or 8888, with a box-
// filtered mip chain, one face or a cube's six), TGA (24 or 32 bits) and BMP (24 or 32 bits) out.
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// A picture as A8R8G8B8 words, row 0 at the top.
struct Picture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> argb;

    uint32_t& at(uint32_t x, uint32_t y) { return argb[size_t(y) * width + x]; }
    uint32_t at(uint32_t x, uint32_t y) const { return argb[size_t(y) * width + x]; }
    // True when some texel is not fully opaque.
    bool has_alpha() const;
};

bool read_png(const std::string& bytes, Picture& out, std::string& error);
std::string png_file(const Picture& picture);

enum class DdsFormat { dxt1, dxt5, argb8888 };

// A DDS file of one face (or six faces of equal square size, +X, -X, +Y, -Y, +Z, -Z, for a cube). Levels:
// 0 for a full chain, else that many (at most a full chain), each box-filtered from the one above.
bool dds_file(const std::vector<Picture>& faces, DdsFormat format, uint32_t levels, std::string& out,
              std::string& error);
// Uncompressed, rows from the bottom; 24 bits drop the alpha.
std::string tga_file(const Picture& picture, uint32_t bits);
std::string bmp_file(const Picture& picture, uint32_t bits);

// The next mip level: each texel the mean of the 2 × 2 above it (edges clamped).
Picture half_size(const Picture& picture);

// Writes an image file for a game path by its extension (".DDS", ".TGA", ".BMP", any case): DDS as
// `format` with `levels`, TGA and BMP with 32 bits when the picture has alpha, else 24.
bool image_file_for(const std::string& path, const std::vector<Picture>& faces, DdsFormat format, uint32_t levels,
                    std::string& out, std::string& error);

} // namespace tools
