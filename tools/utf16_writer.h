#pragma once
// Windows UTF-16 text from a UTF-8 source: a byte-order mark, then every character as UTF-16
// little-endian, with line ends written as CR LF (a CR LF in the source stays one line end).
#include <string>

namespace tools {

// False, with the reason naming the byte offset, when the source is not valid UTF-8.
bool utf16_from_source(const std::string& source, std::string& image, std::string& error);

} // namespace tools
