#pragma once
// Exhibit design files (XBT) written from a readable source, and their 128 × 128 thumbnails drawn from
// the same source as a view from above.
//
// One statement a line (';' starts a comment):
//   name <text>                 the exhibit's name (the rest of the line, at most 100 bytes)
//   size <width> <depth>        in cells, before anything else that depends on it
//   kind <0..3>                 0 and 1 land, 2 a walled aquarium, 3 other water (default 0)
//   water_value <n>             a walled aquarium's water value (default 0)
//   terrains <L>=<NAME> ...     letters for the terrain names of the corner rows
//   corners                     then depth + 1 rows of width + 1 letters: each corner's terrain
//   heights                     then depth + 1 rows of width + 1 numbers: each corner's height (default 0)
//   cells                       then depth rows of width characters: '.' outside, '+' touching the
//                               enclosure, '#' in it, '~' in it and under water
//   water <kind> <level>        the water of the '~' cells
//   item <NAME> <u> <v> [<orientation>] [colour <RRGGBB>] [own <text>]
//                               an item by its catalogue name at its first cell; the colour is its mark on
//                               the thumbnail; the own name is the rest of the line
// A thumbnail source holds one line: design <path of the .xbt.txt source, from the thumbnail's folder>.
#include "tools/image_writer.h"

#include <string>

namespace tools {

// The XBT file of a design source; false with the reason.
bool exhibit_from_source(const std::string& source, std::string& image, std::string& error);
// The thumbnail of a design source: the design from above in its top 128 × 96, black below.
bool exhibit_thumbnail(const std::string& source, Picture& out, std::string& error);

} // namespace tools
