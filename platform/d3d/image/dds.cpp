// DDS files: a 124-byte header after "DDS ", then every face's mip chain (or every level's slices).
#include "platform/byte_stream.h"
#include "platform/d3d/format_info.h"
#include "platform/d3d/image/decoded_image.h"

namespace d3d {

namespace {

// Reads a DDS header field by field, maps its pixel description to one texture format and copies
// the level images as stored, without converting texels. format_of does the mapping, and
// decode_dds refuses the file when it finds no match. The fields must be read in file order, as
// the reader only moves forward. Image buffers are allocated only after the computed total is
// known to fit in the bytes that remain.
constexpr uint32_t dds_magic = 0x20534444; // "DDS "
constexpr uint32_t flag_pitch = 0x8;
constexpr uint32_t flag_mip_count = 0x20000;
constexpr uint32_t flag_depth = 0x800000;
constexpr uint32_t pf_alpha_pixels = 0x1;
constexpr uint32_t pf_alpha = 0x2;
constexpr uint32_t pf_fourcc = 0x4;
constexpr uint32_t pf_rgb = 0x40;
constexpr uint32_t pf_luminance = 0x20000;
constexpr uint32_t caps2_cube = 0x200;
constexpr uint32_t caps2_all_faces = 0xFC00;
constexpr uint32_t caps2_volume = 0x200000;

struct PixelFormat {
    uint32_t size, flags, fourcc, bits, r, g, b, a;
};

D3DFORMAT format_of(const PixelFormat& pf) {
    if (pf.flags & pf_fourcc) {
        // The D3DFMT_DXT values are the four-character codes themselves, so a recognised code is
        // returned as the format.
        switch (pf.fourcc) {
        case D3DFMT_DXT1:
        case D3DFMT_DXT2:
        case D3DFMT_DXT3:
        case D3DFMT_DXT4:
        case D3DFMT_DXT5: return pf.fourcc;
        default: return D3DFMT_UNKNOWN;
        }
    }
    // The alpha mask counts only if a flag announces it: a 32-bit file with mask 0xFF000000 but
    // neither flag set matches X8R8G8B8, not A8R8G8B8.
    uint32_t a = (pf.flags & (pf_alpha_pixels | pf_alpha)) ? pf.a : 0;
    struct Masks {
        uint32_t bits, r, g, b, a;
        D3DFORMAT format;
    };
    static const Masks rgb[] = {
        {32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, D3DFMT_A8R8G8B8},
        {32, 0xFF0000, 0xFF00, 0xFF, 0, D3DFMT_X8R8G8B8},
        {24, 0xFF0000, 0xFF00, 0xFF, 0, D3DFMT_R8G8B8},
        {16, 0xF800, 0x7E0, 0x1F, 0, D3DFMT_R5G6B5},
        {16, 0x7C00, 0x3E0, 0x1F, 0x8000, D3DFMT_A1R5G5B5},
        {16, 0x7C00, 0x3E0, 0x1F, 0, D3DFMT_X1R5G5B5},
        {16, 0xF00, 0xF0, 0xF, 0xF000, D3DFMT_A4R4G4B4},
        {16, 0xF00, 0xF0, 0xF, 0, D3DFMT_X4R4G4B4},
    };
    if (pf.flags & pf_rgb) {
        for (const Masks& m : rgb)
            if (pf.bits == m.bits && pf.r == m.r && pf.g == m.g && pf.b == m.b && a == m.a) return m.format;
        return D3DFMT_UNKNOWN;
    }
    if ((pf.flags & pf_luminance) && pf.bits == 8 && pf.r == 0xFF && a == 0) return D3DFMT_L8;
    if ((pf.flags & pf_alpha) && pf.bits == 8 && pf.a == 0xFF) return D3DFMT_A8;
    return D3DFMT_UNKNOWN;
}

} // namespace

bool decode_dds(const uint8_t* data, size_t size, DecodedImage& out) {
    ByteReader r(data, size);
    if (r.u32() != dds_magic || r.u32() != 124) return false;
    uint32_t flags = r.u32();
    uint32_t height = r.u32(), width = r.u32(), pitch = r.u32(), depth = r.u32(), mips = r.u32();
    r.skip(11 * 4);
    // Initialisers in braces are evaluated left to right, so the eight reads fill the fields in
    // file order. PixelFormat's members must keep that order.
    PixelFormat pf{r.u32(), r.u32(), r.u32(), r.u32(), r.u32(), r.u32(), r.u32(), r.u32()};
    r.u32(); // caps
    uint32_t caps2 = r.u32();
    r.skip(3 * 4);
    if (!r.ok() || pf.size != 32) return false;

    D3DFORMAT format = format_of(pf);
    FormatInfo fi = format_info(format);
    if (format == D3DFMT_UNKNOWN || fi.bytes_per_pixel == 0) return false;
    bool cube = (caps2 & caps2_cube) != 0, volume = (caps2 & caps2_volume) != 0 && (flags & flag_depth);
    // The depth field means something only when both volume bits are set; otherwise whatever it
    // holds is replaced.
    if (!volume) depth = 1;
    if (width == 0 || height == 0 || depth == 0 || width > max_image_extent || height > max_image_extent ||
        depth > max_image_extent || (cube && volume))
        return false;
    // Partial cube maps are refused because six faces are read below.
    if (cube && (width != height || (caps2 & caps2_all_faces) != caps2_all_faces)) return false;
    if (volume && fi.block_compressed) return false;
    // A pitch given for texel rows must be the packed row: rows are read tightly packed.
    if (!fi.block_compressed && (flags & flag_pitch) && pitch != format_pitch(format, width)) return false;
    uint32_t levels = (flags & flag_mip_count) && mips > 0 ? mips : 1;
    // Bounds the loops and shifts below: a 256 × 256 file may declare at most 9 levels.
    if (levels > full_chain(width, height, depth)) return false;

    out = DecodedImage{};
    out.format = format;
    out.width = width;
    out.height = height;
    out.depth = depth;
    out.faces = cube ? 6 : 1;
    out.levels = levels;
    uint64_t total = 0;
    // The level sizes come from out, which is why it is filled in before this check. A 4 × 4
    // A8R8G8B8 chain of 3 levels needs 64 + 16 + 4 = 84 bytes, and a cube map of them 504.
    for (uint32_t l = 0; l < levels; ++l)
        total += level_bytes(format, out.level_width(l), out.level_height(l), out.level_depth(l));
    if (total * out.faces > r.remaining()) return false;

    out.images.resize(size_t(out.faces) * levels);
    // The file stores one face's whole chain before the next face, the same order in which images
    // is indexed.
    for (uint32_t f = 0; f < out.faces; ++f) {
        for (uint32_t l = 0; l < levels; ++l) {
            std::vector<uint8_t>& image = out.image(f, l);
            image.resize(level_bytes(format, out.level_width(l), out.level_height(l), out.level_depth(l)));
            r.bytes(image.data(), image.size());
        }
    }
    out.info = {width,      height, depth,
                levels,     format, cube ? D3DRTYPE_CUBETEXTURE : volume ? D3DRTYPE_VOLUMETEXTURE : D3DRTYPE_TEXTURE,
                D3DXIFF_DDS};
    return r.ok();
}

} // namespace d3d
