#pragma once
// Writes the standard palette file (RESOURCE\PAL_STD.RES) from a readable source: 256 lines of three
// decimal values, red, green and blue, each 0 to 255. Blank lines and lines beginning with ';' are
// skipped. The file is 8 header bytes (zero; the game skips them) and the 256 entries of R, G, B.
#include <string>

namespace tools {

// False, with the reason naming the source line, for a bad line or a count other than 256.
bool palette_from_source(const std::string& source, std::string& image, std::string& error);

} // namespace tools
