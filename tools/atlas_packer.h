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
//
// The interface's pages keep each picture's size instead:
//   packing shelf 2        pictures at their own size on shelves (tallest first), 2 texels of padding
//                          round each that repeat its edge; the page's size may then be any multiple of 4
//   size 512 256           width and height (one number: square)
//   sprite Close close.tex a drawing cut into parts (tools/interface_art.h) gives one sprite a part,
//                          named by the sprite's name and the part's suffix (Close + U: CloseU)
#include "tools/image_writer.h"
#include "tools/texture_gen.h"

#include <string>
#include <vector>

namespace tools {

constexpr uint32_t atlas_cell = 256;
constexpr uint32_t atlas_border = 4;

struct AtlasSprite {
    std::string name;
    uint32_t left = 0, top = 0;                       // the first texel (of a cell: border included)
    uint32_t width = atlas_cell, height = atlas_cell; // its texels, which are also its size on the screen
};

struct AtlasDescription {
    std::string table;
    uint32_t size = 0, height = 0; // height: the page's, when it is not square
    bool shelves = false;
    uint32_t padding = 0;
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

// Packs the pictures at their own sizes onto shelves of a width × height page, padding texels round each
// repeating its edge; false naming the first picture that does not fit.
bool pack_shelves(const std::vector<Picture>& pictures, const std::vector<std::string>& names, uint32_t width,
                  uint32_t height, uint32_t padding, Picture& page, std::vector<AtlasSprite>& sprites,
                  std::string& error);

// The page of a description from its pictures (one per sprite line, in order), by its packing: a picture
// cut into parts gives a sprite for each part, named by the line's name and the part's suffix.
bool pack_description(const AtlasDescription& description, const std::vector<TextureDescription>& pictures,
                      Picture& page, std::vector<AtlasSprite>& sprites, std::string& error);

// The table source (content/README.md's `.dbf.txt`) of the sprites on the page `texture`.
std::string sprite_table_source(const std::string& texture, const std::vector<AtlasSprite>& sprites);

} // namespace tools
