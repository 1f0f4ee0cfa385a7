/*
 * Creates a Direct3D 9 device on a chosen backend, copies its frame into memory as 32-bit colour
 * words and judges those against expected colours. A frame goes from TestDevice through read_back
 * into an Image, and pixel_near, images_near or matches_golden turns that into a gtest result. The
 * comparisons rest on colour_distance, so a tolerance is the largest error of one channel, not a
 * sum over channels. Reference pictures are PPM files, which carry no alpha.
 */
#include "tests/support/platform/image_compare.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace test {

using namespace d3d;

// The backend is set before Direct3DCreate9 is called. A failure here does not throw: it leaves
// device null, so a test checks the object's bool before using the arrow operator.
TestDevice::TestDevice(Backend kind, uint32_t width, uint32_t height) : backend(kind) {
    set_backend(kind);
    d3d9 = Direct3DCreate9(D3D_SDK_VERSION);
    if (!d3d9) return;
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = width;
    pp.BackBufferHeight = height;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = 1;
    pp.EnableAutoDepthStencil = 1;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    if (FAILED(d3d9->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp,
                                  &device)))
        device = nullptr;
}

TestDevice::~TestDevice() {
    // The device goes before the object that created it. Either may be null after a constructor
    // that stopped early.
    if (device) device->Release();
    if (d3d9) d3d9->Release();
}

bool Image::save_ppm(const std::string& path) const {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%u %u\n255\n", width, height);
    for (uint32_t p : pixels) {
        // Alpha is dropped: 0xFF102030 is written as the bytes 10 20 30.
        unsigned char rgb[3] = {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)};
        std::fwrite(rgb, 1, 3, f);
    }
    // fclose writes out what is still buffered, so its result counts towards whether the save
    // worked.
    return std::fclose(f) == 0;
}

bool read_ppm(const std::string& path, Image& out) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    uint32_t w = 0, h = 0, top = 0;
    // The size limits are checked before anything is allocated, so a broken header can ask for at
    // most 4096 * 4096 * 3 bytes.
    if (!(in >> magic >> w >> h >> top) || magic != "P6" || top != 255 || w == 0 || h == 0 || w > 4096 || h > 4096)
        return false;
    // Formatted reading stops in front of the single whitespace byte that ends the header. Left in
    // place, it would become the first red value and shift every channel by one.
    in.get();
    std::string bytes(size_t(w) * h * 3, '\0');
    // A file shorter than its header promises fails here, before out has been touched.
    if (!in.read(bytes.data(), std::streamsize(bytes.size()))) return false;
    out.width = w;
    out.height = h;
    out.pixels.resize(size_t(w) * h);
    // The cast to uint8_t comes first because char may be signed: 0xF0 would otherwise widen to
    // 0xFFFFFFF0 and overwrite the channels above it.
    for (size_t i = 0; i < out.pixels.size(); ++i)
        out.pixels[i] = 0xFF000000u | uint32_t(uint8_t(bytes[i * 3])) << 16 | uint32_t(uint8_t(bytes[i * 3 + 1])) << 8 |
                        uint32_t(uint8_t(bytes[i * 3 + 2]));
    return true;
}

Image cropped(const Image& image, uint32_t x0, uint32_t y0, uint32_t width, uint32_t height) {
    Image out;
    // Comparing before subtracting keeps the unsigned difference from wrapping. With an image 100
    // wide, x0 = 90 and width = 20 give 10 columns, and x0 = 100 gives none.
    out.width = x0 < image.width ? std::min(width, image.width - x0) : 0;
    out.height = y0 < image.height ? std::min(height, image.height - y0) : 0;
    out.pixels.resize(size_t(out.width) * out.height);
    for (uint32_t y = 0; y < out.height; ++y)
        for (uint32_t x = 0; x < out.width; ++x) out.pixels[size_t(y) * out.width + x] = image.at(x0 + x, y0 + y);
    return out;
}

Image reduced(const Image& image, uint32_t factor) {
    Image out;
    if (factor == 0) return out;
    // Columns and rows that do not fill a whole block are left out: a width of 10 with factor 4
    // gives 2, and the last two columns are ignored.
    out.width = image.width / factor;
    out.height = image.height / factor;
    out.pixels.resize(size_t(out.width) * out.height);
    const uint32_t n = factor * factor;
    for (uint32_t y = 0; y < out.height; ++y)
        for (uint32_t x = 0; x < out.width; ++x) {
            uint32_t sum[3] = {};
            for (uint32_t j = 0; j < factor; ++j)
                for (uint32_t i = 0; i < factor; ++i) {
                    const uint32_t c = image.at(x * factor + i, y * factor + j);
                    for (int k = 0; k < 3; ++k) sum[k] += c >> (16 - 8 * k) & 0xFF;
                }
            // The mean rounds down: a 2 × 2 block with reds 255, 255, 255 and 0 gives 765 / 4 =
            // 191.
            out.pixels[size_t(y) * out.width + x] = 0xFF000000u | (sum[0] / n) << 16 | (sum[1] / n) << 8 | sum[2] / n;
        }
    return out;
}

std::string source_path(const std::string& relative) {
    if (const char* d = std::getenv("TW_SOURCE_DIR")) return std::string(d) + "/" + relative;
    std::string here = __FILE__;
    // Cuts the compiled path just before its last "tests/support/", so
    // /src/tests/support/platform/image_compare.cpp gives /src/. This depends on the file staying
    // below that folder.
    return here.substr(0, here.rfind("tests/support/")) + relative;
}

bool read_back(IDirect3DDevice9* device, IDirect3DSurface9* target, Image& out) {
    D3DSURFACE_DESC desc{};
    if (!device || !target || FAILED(target->GetDesc(&desc))) return false;
    if (desc.Format != D3DFMT_A8R8G8B8 && desc.Format != D3DFMT_X8R8G8B8) return false;
    IDirect3DSurface9* copy = nullptr;
    if (FAILED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy,
                                                   nullptr)))
        return false;
    // GetRenderTargetData needs a system-memory surface of the target's own size and format, which
    // is why the copy is made from desc.
    bool ok = SUCCEEDED(device->GetRenderTargetData(target, copy));
    D3DLOCKED_RECT locked{};
    if (ok) ok = SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY));
    if (ok) {
        out.width = desc.Width;
        out.height = desc.Height;
        out.pixels.resize(size_t(desc.Width) * desc.Height);
        for (uint32_t y = 0; y < desc.Height; ++y) {
            // Rows are found through Pitch, since a locked surface may have padding after its last
            // pixel.
            const auto* row = static_cast<const uint8_t*>(locked.pBits) + size_t(y) * uint32_t(locked.Pitch);
            for (uint32_t x = 0; x < desc.Width; ++x) {
                const uint8_t* p = row + size_t(x) * 4;
                uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
                // The top byte of an X8R8G8B8 pixel has no defined value, so it is set to opaque
                // to keep comparisons with alpha stable.
                out.pixels[size_t(y) * desc.Width + x] = desc.Format == D3DFMT_X8R8G8B8 ? v | 0xFF000000 : v;
            }
        }
        copy->UnlockRect();
    }
    // Reached on success and failure alike, while the unlock above runs only after a successful
    // lock.
    copy->Release();
    return ok;
}

bool read_back(IDirect3DDevice9* device, Image& out) {
    IDirect3DSurface9* target = nullptr;
    if (!device || FAILED(device->GetRenderTarget(0, &target))) return false;
    bool ok = read_back(device, target, out);
    // GetRenderTarget added a reference, which has to be given back whether or not the copy
    // worked.
    target->Release();
    return ok;
}

int colour_distance(uint32_t a, uint32_t b, bool with_alpha) {
    int worst = 0;
    // Stopping at 24 leaves alpha out. For 0xFF102030 and 0xFF132031 the differences are 1, 0 and
    // 3, so the result is 3.
    for (int shift = 0; shift < (with_alpha ? 32 : 24); shift += 8) {
        int d = std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
        if (d > worst) worst = d;
    }
    return worst;
}

::testing::AssertionResult pixel_near(const Image& image, uint32_t x, uint32_t y, uint32_t expected, int tolerance,
                                      bool with_alpha) {
    // Image::at does no bounds check, so this has to come before it.
    if (x >= image.width || y >= image.height)
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") outside " << image.width << " x " << image.height;
    uint32_t got = image.at(x, y);
    if (colour_distance(got, expected, with_alpha) <= tolerance) return ::testing::AssertionSuccess();
    char text[96];
    std::snprintf(text, sizeof text, "pixel (%u, %u) is %08X, expected %08X within %d", x, y, got, expected, tolerance);
    return ::testing::AssertionFailure() << text;
}

::testing::AssertionResult images_near(const Image& a, const Image& b, int tolerance, uint32_t max_bad) {
    if (a.width != b.width || a.height != b.height)
        return ::testing::AssertionFailure()
               << "sizes differ: " << a.width << " x " << a.height << " and " << b.width << " x " << b.height;
    uint32_t bad = 0;
    size_t first = 0;
    // The count is raised only for a pixel beyond the tolerance, so first keeps the index of the
    // earliest one. Alpha is compared too.
    for (size_t i = 0; i < a.pixels.size(); ++i)
        if (colour_distance(a.pixels[i], b.pixels[i], true) > tolerance && bad++ == 0) first = i;
    if (bad <= max_bad) return ::testing::AssertionSuccess();
    char text[128];
    // An index becomes a position by the width: 1300 in an image 640 wide is (20, 2).
    std::snprintf(text, sizeof text, "%u pixels differ by more than %d; first at (%zu, %zu): %08X and %08X", bad,
                  tolerance, first % a.width, first / a.width, a.pixels[first], b.pixels[first]);
    return ::testing::AssertionFailure() << text;
}

::testing::AssertionResult matches_golden(const Image& image, const std::string& relative_path) {
    const std::string reference = source_path(relative_path);
    // Only the variable's presence counts, so even an empty value rewrites the reference.
    if (std::getenv("TW_UPDATE_GOLDEN")) {
        if (image.save_ppm(reference)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "cannot write " << reference;
    }
    Image golden;
    if (!read_ppm(reference, golden)) return ::testing::AssertionFailure() << "cannot read " << reference;
    // The reference holds no alpha: what blending left in the frame's alpha channel is not compared.
    Image opaque = image;
    for (uint32_t& p : opaque.pixels) p |= 0xFF000000u;
    // A 640 × 480 frame may have 3072 differing pixels; below 100 pixels the division gives 0 and
    // none may differ.
    return images_near(opaque, golden, 8, image.width * image.height / 100);
}

} // namespace test
