#pragma once
// An image file decoded into memory (inside platform/d3d/image only): its levels, faces or slices in one
// texture format, rows tightly packed, row 0 at the top.
#include "platform/d3d/d3dx9_image.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace d3d {

struct DecodedImage {
    D3DXIMAGE_INFO info{}; // as the file describes itself
    D3DFORMAT format = 0;  // of the texels below
    uint32_t width = 0, height = 0, depth = 1;
    uint32_t faces = 1;  // 6 for a cube map, in the order +X, -X, +Y, -Y, +Z, -Z
    uint32_t levels = 1; // levels held per face
    // faces × levels images, face-major; a volume level holds its slices one after another.
    std::vector<std::vector<uint8_t>> images;

    uint32_t level_width(uint32_t level) const { return width >> level ? width >> level : 1; }
    uint32_t level_height(uint32_t level) const { return height >> level ? height >> level : 1; }
    uint32_t level_depth(uint32_t level) const { return depth >> level ? depth >> level : 1; }
    std::vector<uint8_t>& image(uint32_t face, uint32_t level) { return images[size_t(face) * levels + level]; }
    const std::vector<uint8_t>& image(uint32_t face, uint32_t level) const {
        return images[size_t(face) * levels + level];
    }
};

// Largest width, height or depth a file may declare (the device's largest texture).
constexpr uint32_t max_image_extent = 4096;
// Levels of a full chain for the largest extent.
uint32_t full_chain(uint32_t width, uint32_t height, uint32_t depth = 1);
// Bytes of one level image (every slice).
size_t level_bytes(D3DFORMAT format, uint32_t width, uint32_t height, uint32_t depth = 1);

// Each decoder checks the file's sizes against its bytes before allocating; false for a file it refuses.
bool decode_dds(const uint8_t* data, size_t size, DecodedImage& out);
bool decode_tga(const uint8_t* data, size_t size, DecodedImage& out);
bool decode_bmp(const uint8_t* data, size_t size, DecodedImage& out);
bool decode_jpg_png(const uint8_t* data, size_t size, DecodedImage& out);
// stb_image's texels of any file it reads, as A8R8G8B8 bytes; false unless they are width × height.
bool decode_jpg_png_texels(const uint8_t* data, size_t size, uint32_t width, uint32_t height,
                           std::vector<uint8_t>& argb);
// By the file's first bytes: DDS, BMP, JPG, PNG, else TGA (which has no signature).
bool decode_image(const uint8_t* data, size_t size, DecodedImage& out);

} // namespace d3d
