#pragma once
// Writes the mouse cursor files from a readable source: the shape table (RESOURCE\CURSOR.RES, a DBF
// table of name, hot spot x and y, and the raw 32-bit offset of the shape's image) and the images
// (RESOURCE\I_CURSOR.RES: at each offset a 32-bit length, then u16 width, u16 height and one palette
// index a pixel). The source:
//
//   ; comment
//   colour # 0          a picture character and the palette index it stands for ('.' is 255)
//   shape ARROW 0 0     a shape's name (up to 8 characters) and hot spot x, y (0 to 999)
//   #..                 its picture, one text row per pixel row, all rows alike, up to a blank line
#include <string>

namespace tools {

// False, with the reason naming the source line, for a bad line, an unknown character, rows of unequal
// length or a picture wider or taller than 255.
bool cursors_from_source(const std::string& source, std::string& table_image, std::string& images_image,
                         std::string& error);

} // namespace tools
