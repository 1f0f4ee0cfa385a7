#pragma once
// Atlas pages of the ground: square pictures packed into cells of 256 × 256 texels, each picture scaled to
// the 248 × 248 middle of its cell and its edge texels repeated into the 4-texel border around it, so that
// filtering never reaches a neighbour. Cells fill the page row by row. A description names the page's
// sprite table in the interface set, the page's size and image settings, and its pictures:
//
//   ; a comment
//   table MASKALL          the sprite table that finds the pictures on the page
//   size 512               page width and height (a multiple of 256)
//   format dxt5            DDS format (dxt1, dxt5 or 8888; default dxt1)
//   mips 4                 DDS levels (0: full chain)
//   edges wrap             how scaling reads past a picture's edge: wrap (tiling ground) or clamp (default)
//   sprite MASK1 MASK1.DDS.tex    a sprite name (at most 8 characters) and its picture, a texture
//                                 description or a PNG beside the description
#include "tools/image_writer.h"

#include <string>
#include <vector>

namespace tools {

constexpr uint32_t atlas_cell = 256;
constexpr uint32_t atlas_border = 4;

struct AtlasSprite {
    std::string name;
    uint32_t left = 0, top = 0; // the cell's first texel, border included
};

struct AtlasDescription {
    std::string table;
    uint32_t size = 0;
    DdsFormat format = DdsFormat::dxt1;
    uint32_t levels = 0;
    bool wrap = false;
    std::vector<std::string> names, sources; // the sprites in page order
};

// False with the line's number and what is wrong in error.
bool parse_atlas(const std::string& text, AtlasDescription& out, std::string& error);

// Packs the pictures (one per name, in page order) onto a page of size × size texels; the page starts clear.
bool pack_atlas(const std::vector<Picture>& pictures, const std::vector<std::string>& names, uint32_t size, bool wrap,
                Picture& page, std::vector<AtlasSprite>& sprites, std::string& error);

// The table source (content/README.md's `.dbf.txt`) of the sprites on the page `texture`.
std::string sprite_table_source(const std::string& texture, const std::vector<AtlasSprite>& sprites);

} // namespace tools
