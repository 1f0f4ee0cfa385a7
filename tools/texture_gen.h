#pragma once
// Pictures generated from a short text description, for the demo textures in content/. A description
// names a pattern and its colours; every picture tiles (its right edge meets its left, its bottom its top).
//
//   ; a comment
//   size 128 128          picture size (each 1 to 2048)
//   pattern planks        planks, paving, stripes, tiles, shingles, bark, leaves, glass, grass, dirt,
//                         sand, rock, seabed, page, masks, track, roads, cells, water, clouds (a 4 x 4
//                         atlas of cloud puffs), the paints below; and the sprites on a clear background,
//                         which do not tile: puff (count puffs across), drop, ring, flare (a 2 x 2 sheet:
//                         sun, halo, disc, iris), butterfly and feathers (a wing of one side, root at the
//                         left), blades (long grass rising from the bottom); and sign (a board with
//                         words); halo (a soft glow). Fully clear texels take the colour of the nearest drawn
//                         ones. The park's ground: roadpieces (a road's crossing, corner, junction and
//                         straight run in the quarters), maskquarters (the blend masks of the ground in
//                         the quarters), worn (a worn patch for roads), caustics (looping caustic light,
//                         with frames) and sun (a warm disc with a soft halo). People: check (gingham
//                         of colour2 over colour), hoops (bands of both down the picture) and head (a
//                         head as a sphere maps it: skin in colour, hair in colour2; count 1 short,
//                         2 long, 3 thinning).
//   colour 8a5a32         first colour (hex RRGGBB or AARRGGBB); colour2 the second, colour3 a third
//   count 4               planks, stones, stripes, tiles or rows across (pattern's own default)
//   seed 7                variation
//   tiles 4 2 grass dirt  page: columns, rows and the pattern of each tile (by row)
//   row ##.               cells: one row of the picture, '#' dark, '.' white
//   text HARBOUR PARK     sign: a line of words (one text line each), drawn in colour2 on a board of colour
//                         framed in colour3, as large as they fit
//   format dxt1           DDS output: dxt1, dxt5 or 8888 (default: dxt1, dxt5 with alpha)
//   mips 4                DDS levels (0 or none: full chain)
//   frames 65             water, caustics: the length of a looping series; frame 3 picks one picture of it
#include "tools/image_writer.h"

#include <string>

namespace tools {

struct TextureDescription {
    Picture picture;
    DdsFormat format = DdsFormat::dxt1;
    uint32_t levels = 0;
};

// False with the line's number and what is wrong in error.
bool generate_texture(const std::string& description, TextureDescription& out, std::string& error);

// Paints: 64 x 64 pictures of one colour with the quiet detail of a pattern (solid, metal, cloth, skin, ...),
// whose mean stays near that colour; model materials that ask for a colour show one. A paint is named
// "<pattern>_<rrggbb>", or "<pattern>_<aarrggbb>" when its alpha is below ff. The paint patterns also serve
// descriptions (`pattern cloth`).
bool is_paint(const std::string& pattern);
std::string paint_list(); // the paint patterns, for messages
std::string paint_name(const std::string& pattern, uint32_t argb);
bool generate_paint(const std::string& name, TextureDescription& out, std::string& error);

} // namespace tools
