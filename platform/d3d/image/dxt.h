#pragma once
// DXT1-5 blocks: decoding to A8R8G8B8 texels and encoding from them (libsquish), and whether the GL
// backend may hand blocks to the driver as S3TC or must upload decoded texels.
#include "platform/d3d/d3d9_types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace d3d {

// True for DXT1 to DXT5.
bool is_dxt(D3DFORMAT format);
// Decodes a width × height image of blocks (rows of blocks, tightly packed) into A8R8G8B8 words, row 0 at
// the top. DXT2 and DXT4 decode as DXT3 and DXT5 (their colour is already multiplied by alpha).
bool decode_dxt(D3DFORMAT format, const uint8_t* blocks, uint32_t width, uint32_t height, uint32_t* out);
// Encodes A8R8G8B8 words into blocks of the format (DXT1, DXT3 or DXT5; DXT2/DXT4 as DXT3/DXT5).
bool encode_dxt(D3DFORMAT format, const uint32_t* texels, uint32_t width, uint32_t height,
                std::vector<uint8_t>& blocks);

// Whether the GL backend may upload blocks as S3TC when the driver offers it (default true). Turned off,
// every block image is decoded before upload: the path of a driver without S3TC.
void set_s3tc_upload_allowed(bool allowed);
bool s3tc_upload_allowed();

} // namespace d3d
