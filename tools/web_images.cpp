/*
 * Reads a line-based list of small pictures, paints each into memory and encodes pictures as GIF
 * or JPEG. The parser checks the size and allocates the pixels before the painter fills them, so
 * the painter can rely on sides of 1 to 2048. The GIF encoder returns its bytes as a string, while
 * the JPEG encoder writes rows straight to a host file. Both encoders use only the low 24 bits of
 * a pixel and drop its alpha.
 */
#include "tools/web_images.h"

#include "platform/fs.h"
#include "platform/jpeg_encoder.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>

namespace tools {

namespace {

// Blends a to b in n steps, channel by channel, rounding down; k must not exceed n, as n - k is
// unsigned. Halfway (k 1, n 2) from 00 to FF gives 7F. The result is opaque.
uint32_t mix(uint32_t a, uint32_t b, uint32_t k, uint32_t n) {
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        out |= ((ca * (n - k) + cb * k) / (n ? n : 1)) << shift;
    }
    return out;
}

bool draw(const std::string& style, uint32_t first, uint32_t second, Picture& p) {
    const uint32_t w = p.width, h = p.height;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            uint32_t c = first;
            if (style == "fill") {
                c = first;
            } else if (style == "down") {
                // Dividing by h - 1 makes the last row exactly the second colour; a picture one
                // row high stays at the first.
                c = mix(first, second, y, h > 1 ? h - 1 : 1);
            } else if (style == "across") {
                c = mix(first, second, x, w > 1 ? w - 1 : 1);
            } else if (style == "frame") {
                c = (x == 0 || y == 0 || x + 1 == w || y + 1 == h) ? first : second;
            } else if (style == "left" || style == "right") {
                // A triangle whose point is at the middle of one side.
                const uint32_t along = style == "left" ? x : w - 1 - x;
                // Distance from the middle row in half pixels, which keeps even heights symmetric.
                // For "left" at 16 x 16, row 7 is drawn from x 3 to 13 and row 0 only from 8 to
                // 13; the w / 8 tests keep the margin at both sides.
                const uint32_t from_middle = uint32_t(std::abs(int(2 * y) - int(h - 1)));
                c = along * (h - 1) >= from_middle * (w - 1) / 2 && along > w / 8 && along + w / 8 < w ? first : second;
            } else {
                return false;
            }
            p.at(x, y) = c;
        }
    return true;
}

void put16(std::string& out, uint32_t v) {
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}

} // namespace

bool web_images_from_source(const std::string& source, std::vector<WebImage>& out, std::string& error) {
    std::istringstream lines(source);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        const size_t comment = line.find(';');
        if (comment != std::string::npos) line.erase(comment);
        std::istringstream words(line);
        WebImage image;
        std::string style, first, second;
        if (!(words >> image.name)) continue;
        if (!(words >> image.picture.width >> image.picture.height >> style >> first) || image.picture.width == 0 ||
            image.picture.height == 0 || image.picture.width > 2048 || image.picture.height > 2048) {
            error = "line " + std::to_string(number) + ": name, width, height, style and a colour expected";
            return false;
        }
        // A missing second colour is no error: the word stays empty and the first colour serves
        // for both.
        words >> second;
        const uint32_t a = 0xFF000000u | uint32_t(std::strtoul(first.c_str(), nullptr, 16));
        const uint32_t b = second.empty() ? a : 0xFF000000u | uint32_t(std::strtoul(second.c_str(), nullptr, 16));
        image.picture.argb.assign(size_t(image.picture.width) * image.picture.height, a);
        if (!draw(style, a, b, image.picture)) {
            error = "line " + std::to_string(number) + ": unknown style " + style;
            return false;
        }
        out.push_back(std::move(image));
    }
    return true;
}

std::string gif_file(const Picture& picture) {
    // The scan stops at the 257th colour, enough to know that the picture has too many. The map's
    // order also fixes the palette's order, so the same picture gives the same file.
    std::map<uint32_t, uint8_t> index;
    for (uint32_t c : picture.argb) {
        if (index.size() > 256) break;
        index.emplace(c & 0xFFFFFFu, 0);
    }
    const bool own = index.size() <= 256;
    std::vector<uint32_t> palette;
    if (own) {
        for (auto& [colour, i] : index) {
            i = uint8_t(palette.size());
            palette.push_back(colour);
        }
    } else {
        // Must match the bit packing of the pixel codes below: FF8000 packs to 240 (7, 4, 0),
        // whose palette colour is FF9100.
        for (uint32_t i = 0; i < 256; ++i)
            palette.push_back(((i >> 5) * 255 / 7) << 16 | (((i >> 2) & 7) * 255 / 7) << 8 | (i & 3) * 255 / 3);
    }
    // The header promises 256 entries, so unused ones are filled with black.
    palette.resize(256, 0);

    std::string out = "GIF89a";
    put16(out, picture.width);
    put16(out, picture.height);
    out += char(0xF7); // a global table of 256 colours
    out += '\0';
    out += '\0';
    for (uint32_t c : palette) {
        out += char((c >> 16) & 0xFF);
        out += char((c >> 8) & 0xFF);
        out += char(c & 0xFF);
    }
    out += ',';
    put16(out, 0);
    put16(out, 0);
    put16(out, picture.width);
    put16(out, picture.height);
    out += '\0';
    out += char(8); // the minimum code size

    // Every pixel a literal 9-bit code, with a clear code before the table would grow to 10 bits.
    std::string data;
    // After a clear the first free code is 258, and the first literal adds no entry. 254 literals
    // therefore fill the table up to 510, and codes stay 9 bits wide.
    uint32_t bits = 0, held = 0, since_clear = 0;
    const auto put_code = [&](uint32_t code) {
        held |= code << bits;
        bits += 9;
        while (bits >= 8) {
            data += char(held & 0xFF);
            held >>= 8;
            bits -= 8;
        }
    };
    put_code(256);
    for (uint32_t c : picture.argb) {
        if (since_clear == 254) {
            put_code(256);
            since_clear = 0;
        }
        const uint32_t rgb = c & 0xFFFFFFu;
        put_code(own ? index[rgb] : ((rgb >> 21) & 7) << 5 | ((rgb >> 13) & 7) << 2 | ((rgb >> 6) & 3));
        ++since_clear;
    }
    put_code(257);
    if (bits) data += char(held & 0xFF);
    // GIF data goes in blocks of at most 255 bytes, each led by its length; the zero length after
    // the loop ends them.
    for (size_t at = 0; at < data.size(); at += 255) {
        const size_t n = std::min<size_t>(255, data.size() - at);
        out += char(n);
        out.append(data, at, n);
    }
    out += '\0';
    out += ';';
    return out;
}

bool jpeg_file(const Picture& picture, const std::string& host_path, std::string& error) {
    platform::JpegEncoder encoder;
    const int handle = platform::fs_create(host_path.c_str());
    // After a failure the later steps are skipped through ok, but a file that was created is still
    // closed below.
    bool ok = handle != -1 && encoder.start(handle, picture.width, picture.height, 90);
    std::vector<uint8_t> row(size_t(picture.width) * 3);
    for (uint32_t y = 0; ok && y < picture.height; ++y) {
        for (uint32_t x = 0; x < picture.width; ++x) {
            const uint32_t c = picture.at(x, y);
            row[x * 3] = uint8_t(c >> 16);
            row[x * 3 + 1] = uint8_t(c >> 8);
            row[x * 3 + 2] = uint8_t(c);
        }
        ok = encoder.write_row(row.data());
    }
    ok = ok && encoder.finish();
    if (handle != -1) platform::fs_close(handle);
    if (!ok) error = host_path + ": the JPEG could not be written";
    return ok;
}

} // namespace tools
