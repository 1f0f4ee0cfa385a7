#pragma once
// Renderer test helpers: read a render target back into memory and compare pixels with a tolerance.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/d3d/d3d9.h"

namespace test {

// A windowed device of the given backend drawing into a back buffer of width × height (X8R8G8B8, depth
// D24S8), with the fixed-function pipeline installed. Released at the end.
class TestDevice {
public:
    TestDevice(d3d::Backend backend, uint32_t width, uint32_t height);
    ~TestDevice();
    TestDevice(const TestDevice&) = delete;
    TestDevice& operator=(const TestDevice&) = delete;

    d3d::IDirect3DDevice9* get() const { return device; }
    d3d::IDirect3DDevice9* operator->() const { return device; }
    explicit operator bool() const { return device != nullptr; }
    // Whether draws leave pixels (the GL backend) or are ignored (the null backend).
    bool has_pixels() const { return backend == d3d::Backend::gl; }

private:
    d3d::Backend backend;
    d3d::IDirect3D9* d3d9 = nullptr;
    d3d::IDirect3DDevice9* device = nullptr;
};

// Pixels as A8R8G8B8 words, row 0 at the top.
struct Image {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> pixels;

    uint32_t at(uint32_t x, uint32_t y) const { return pixels[size_t(y) * width + x]; }
    // Writes a binary PPM (colour only), for looking at a failed test.
    bool save_ppm(const std::string& path) const;
};

// Reads a binary PPM written by save_ppm (at most 4096 × 4096); false when it is not one.
bool read_ppm(const std::string& path, Image& out);
// The part of the image from (x0, y0), width × height (clipped to the image).
Image cropped(const Image& image, uint32_t x0, uint32_t y0, uint32_t width, uint32_t height);
// The image shrunk by a whole factor, each pixel the mean of its factor × factor block (opaque).
Image reduced(const Image& image, uint32_t factor);
// A file of the source tree: under TW_SOURCE_DIR, else found from this file's own path.
std::string source_path(const std::string& relative);

// Copies an A8R8G8B8 or X8R8G8B8 render target through a system-memory surface. False when a step fails.
bool read_back(d3d::IDirect3DDevice9* device, d3d::IDirect3DSurface9* target, Image& out);
// The device's render target 0.
bool read_back(d3d::IDirect3DDevice9* device, Image& out);

// Largest difference of the red, green and blue channels (and alpha when asked).
int colour_distance(uint32_t a, uint32_t b, bool with_alpha = false);

// One pixel against an expected colour.
::testing::AssertionResult pixel_near(const Image& image, uint32_t x, uint32_t y, uint32_t expected, int tolerance,
                                      bool with_alpha = false);
// Two images of the same size: at most `max_bad` pixels may differ by more than the tolerance.
::testing::AssertionResult images_near(const Image& a, const Image& b, int tolerance, uint32_t max_bad = 0);
// The image against the committed reference of the source tree (a PPM), allowing a hundredth of its pixels
// to differ by more than 8, as rasterisers may along edges. With TW_UPDATE_GOLDEN set the reference is
// rewritten from the image instead, to be reviewed as an image.
::testing::AssertionResult matches_golden(const Image& image, const std::string& relative_path);

} // namespace test
