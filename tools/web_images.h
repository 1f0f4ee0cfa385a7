#pragma once
// The decoration pictures of the web album's template folder (WEBSITE\IMAGES\), drawn from a short
// description in the park's colours and written as GIF or JPEG by their names' extensions.
//
// One line a picture (';' starts a comment):
//   <name.gif|name.jpg> <width> <height> <style> <colour> [<colour>]
// Styles: fill (one colour), down (a gradient from the first colour at the top to the second at the
// bottom), across (the same from left to right), frame (a one-pixel border of the first colour around
// the second), left and right (an arrow of the first colour pointing that way on the second). Colours
// are RRGGBB in hexadecimal.
#include "tools/image_writer.h"

#include <string>
#include <vector>

namespace tools {

struct WebImage {
    std::string name;
    Picture picture;
};

bool web_images_from_source(const std::string& source, std::vector<WebImage>& out, std::string& error);
// A GIF89a file: the picture's own colours when it has at most 256 (else 3-3-2 bits of each), its pixels
// stored as literal LZW codes.
std::string gif_file(const Picture& picture);
// A baseline JPEG file of the picture (quality 90); false when the encoder fails.
bool jpeg_file(const Picture& picture, const std::string& host_path, std::string& error);

} // namespace tools
