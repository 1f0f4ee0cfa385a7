#pragma once
// D3DX's texture creation from image files: DDS (with its mip levels, cube faces and volume slices), TGA,
// BMP, JPG and PNG. A texture of the file's size and format (or the nearest format the device takes),
// with the file's mip levels and box-filtered ones below them.
#include "platform/d3d/d3d9.h"

#include <cstddef>

namespace d3d {

constexpr uint32_t D3DX_DEFAULT = 0xFFFFFFFFu;         // size of the file; full mip chain
constexpr uint32_t D3DX_DEFAULT_NONPOW2 = 0xFFFFFFFEu; // size of the file
constexpr uint32_t D3DX_FROM_FILE = 0xFFFFFFFDu;       // the file's own mip levels
constexpr D3DFORMAT D3DFMT_FROM_FILE = 0xFFFFFFFDu;    // the file's format
constexpr uint32_t D3DX_FILTER_NONE = 1;
constexpr uint32_t D3DX_FILTER_POINT = 2;
constexpr uint32_t D3DX_FILTER_LINEAR = 3;
constexpr uint32_t D3DX_FILTER_TRIANGLE = 4;
constexpr uint32_t D3DX_FILTER_BOX = 5;
constexpr HRESULT D3DXERR_INVALIDDATA = HRESULT(0x88760B59u);

using D3DXIMAGE_FILEFORMAT = uint32_t;
constexpr D3DXIMAGE_FILEFORMAT D3DXIFF_BMP = 0;
constexpr D3DXIMAGE_FILEFORMAT D3DXIFF_JPG = 1;
constexpr D3DXIMAGE_FILEFORMAT D3DXIFF_TGA = 2;
constexpr D3DXIMAGE_FILEFORMAT D3DXIFF_PNG = 3;
constexpr D3DXIMAGE_FILEFORMAT D3DXIFF_DDS = 4;

struct D3DXIMAGE_INFO {
    uint32_t Width;
    uint32_t Height;
    uint32_t Depth;
    uint32_t MipLevels;
    D3DFORMAT Format; // of the file's texels (R8G8B8 for 24-bit files, P8 for 8-bit BMP)
    D3DRESOURCETYPE ResourceType;
    D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

// What the file holds, without making a texture. D3DXERR_INVALIDDATA for a file that is not a readable image.
HRESULT D3DXGetImageInfoFromFileInMemory(const void* data, uint32_t size, D3DXIMAGE_INFO* info);

// Width and height: D3DX_DEFAULT, D3DX_DEFAULT_NONPOW2, 0 or the file's (no resampling). Levels:
// D3DX_DEFAULT or 0 for a full chain, D3DX_FROM_FILE, or a count. Format: D3DFMT_UNKNOWN or
// D3DFMT_FROM_FILE for the file's, or a format to convert to. The colour key must be 0 and the palette null.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, uint32_t size, uint32_t width,
                                            uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT format,
                                            D3DPOOL pool, uint32_t filter, uint32_t mip_filter, D3DCOLOR colour_key,
                                            D3DXIMAGE_INFO* info, void* palette, IDirect3DTexture9** texture);
HRESULT D3DXCreateCubeTextureFromFileInMemory(IDirect3DDevice9* device, const void* data, uint32_t size,
                                              IDirect3DCubeTexture9** texture);
HRESULT D3DXCreateVolumeTextureFromFileInMemory(IDirect3DDevice9* device, const void* data, uint32_t size,
                                                IDirect3DVolumeTexture9** texture);

// The same from a game file (path resolved through the game file system). D3DERR_NOTFOUND when the file
// cannot be opened.
HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice9* device, const char* path, IDirect3DTexture9** texture);
HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* device, const char* path, uint32_t width, uint32_t height,
                                     uint32_t levels, uint32_t usage, D3DFORMAT format, D3DPOOL pool, uint32_t filter,
                                     uint32_t mip_filter, D3DCOLOR colour_key, D3DXIMAGE_INFO* info, void* palette,
                                     IDirect3DTexture9** texture);
HRESULT D3DXCreateCubeTextureFromFileA(IDirect3DDevice9* device, const char* path, IDirect3DCubeTexture9** texture);
HRESULT D3DXCreateVolumeTextureFromFileA(IDirect3DDevice9* device, const char* path, IDirect3DVolumeTexture9** texture);

// Keeps the levels made from each image file's bytes (decoded, converted and box-filtered), up to max_bytes of
// them, so that the same bytes made into the same format again are only copied. 0 (the default) keeps none
// and frees what was kept. A process that loads one game folder over and over (the tests) turns it on.
void keep_image_levels(size_t max_bytes);

} // namespace d3d
