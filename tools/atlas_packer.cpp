/*
 * Turns the text of a page description and its pictures into one page image, and turns the
 * resulting sprite rectangles into table text. The parsed description picks the layout: equal
 * cells that pictures are scaled into, or shelves that keep each picture's own size. Before either
 * layout runs, pictures cut into parts are flattened into two parallel lists, so index k means the
 * same sprite in both. The functions share no state beyond their arguments. A step that fails
 * returns false with the reason in error, and the page and sprites it was filling may then be
 * incomplete.
 */
#include "tools/atlas_packer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace tools {

namespace {

// 256 less a border of 4 on both sides: 248.
constexpr uint32_t inner = atlas_cell - 2 * atlas_border;

// Brings an index that may lie outside 0..n-1 back into range; n must not be 0. With n = 8,
// wrapping turns -1 into 7 and 8 into 0, while clamping gives 0 and 7. The extra + m is needed
// because % keeps the sign of a negative index.
uint32_t edge_index(int i, uint32_t n, bool wrap) {
    int m = static_cast<int>(n);
    if (wrap) return static_cast<uint32_t>(((i % m) + m) % m);
    return static_cast<uint32_t>(i < 0 ? 0 : i >= m ? m - 1 : i);
}

// The picture scaled to inner × inner texels, bilinear between texel centres.
Picture scaled(const Picture& p, bool wrap) {
    Picture out{inner, inner, std::vector<uint32_t>(size_t(inner) * inner)};
    // Blends the four 8-bit channels one at a time. With f between 0 and 1 each result stays
    // within 0..255, so no channel carries into the next.
    auto lerp = [](uint32_t a, uint32_t b, float f) {
        uint32_t r = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            float ca = static_cast<float>((a >> shift) & 255), cb = static_cast<float>((b >> shift) & 255);
            r |= static_cast<uint32_t>(std::lround(ca + (cb - ca) * f)) << shift;
        }
        return r;
    };
    for (uint32_t y = 0; y < inner; ++y) {
        // Maps texel centre to centre. For a picture 124 high, row 0 gives 0.5 * 124 / 248 - 0.5 =
        // -0.25, so y0 is -1 and fy 0.75: wrapping blends in a quarter of the last row, clamping
        // reads row 0 twice. A picture 248 high maps each row onto itself.
        float sy = (static_cast<float>(y) + 0.5f) * static_cast<float>(p.height) / inner - 0.5f;
        // floor, not a plain cast: a cast would round -0.25 up to 0 and leave fy negative.
        int y0 = static_cast<int>(std::floor(sy));
        float fy = sy - static_cast<float>(y0);
        for (uint32_t x = 0; x < inner; ++x) {
            float sx = (static_cast<float>(x) + 0.5f) * static_cast<float>(p.width) / inner - 0.5f;
            int x0 = static_cast<int>(std::floor(sx));
            float fx = sx - static_cast<float>(x0);
            uint32_t xa = edge_index(x0, p.width, wrap), xb = edge_index(x0 + 1, p.width, wrap);
            uint32_t ya = edge_index(y0, p.height, wrap), yb = edge_index(y0 + 1, p.height, wrap);
            out.at(x, y) = lerp(lerp(p.at(xa, ya), p.at(xb, ya), fx), lerp(p.at(xa, yb), p.at(xb, yb), fx), fy);
        }
    }
    return out;
}

// An unknown word leaves out as it was.
bool read_format(const std::string& word, DdsFormat& out) {
    if (word == "dxt1") out = DdsFormat::dxt1;
    else if (word == "dxt5") out = DdsFormat::dxt5;
    else if (word == "8888") out = DdsFormat::argb8888;
    else return false;
    return true;
}

} // namespace

bool parse_atlas(const std::string& text, AtlasDescription& out, std::string& error) {
    out = {};
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // Always returns false, so a caller can set the error and leave in one statement. For the
    // checks after the loop, number is that of the last line read.
    auto bad = [&](const std::string& what) {
        error = "line " + std::to_string(number) + ": " + what;
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        if (size_t c = line.find(';'); c != std::string::npos) line.resize(c);
        std::istringstream words(line);
        std::string key, a, b, rest;
        if (!(words >> key)) continue;
        // A missing value leaves its string empty, which the branches below test to tell one value
        // from two.
        words >> a >> b;
        if (words >> rest) return bad("too many values");
        // The conditions do the storing as well as the testing: sscanf and read_format write
        // straight into out, which is why the format and mips branches have empty bodies. A value
        // that does not parse falls through to the final else.
        if (key == "table" && !a.empty() && a.size() <= 8 && b.empty()) out.table = a;
        else if (key == "size" && std::sscanf(a.c_str(), "%u", &out.size) == 1 &&
                 (b.empty() || std::sscanf(b.c_str(), "%u", &out.height) == 1)) {
            if (b.empty()) out.height = out.size;
        } else if (key == "packing" && a == "cells" && b.empty()) out.shelves = false;
        else if (key == "packing" && a == "shelf" && std::sscanf(b.c_str(), "%u", &out.padding) == 1 &&
                 out.padding <= 16)
            out.shelves = true;
        else if (key == "format" && b.empty() && read_format(a, out.format)) {
        } else if (key == "mips" && b.empty() && std::sscanf(a.c_str(), "%u", &out.levels) == 1) {
        } else if (key == "edges" && b.empty() && (a == "wrap" || a == "clamp")) out.wrap = a == "wrap";
        else if (key == "sprite" && !a.empty() && a.size() <= 8 && !b.empty()) {
            out.names.push_back(a);
            out.sources.push_back(b);
        } else return bad("cannot read \"" + line + "\"");
    }
    // Page rules wait until all lines are read, since packing may come after size. A size of 512
    // 256 passes for shelves but not for cells, which need a square.
    if (out.table.empty()) return bad("no table line");
    if (out.size == 0) return bad("no size line");
    bool fits = out.size <= 4096 && out.height <= 4096 && out.height > 0;
    if (out.shelves ? out.size % 4 || out.height % 4 : out.size % atlas_cell || out.height != out.size) fits = false;
    if (!fits)
        return bad(out.shelves ? "a shelf page's sides are multiples of 4 up to 4096"
                               : "a page of cells is square, its side a multiple of 256 up to 4096");
    return true;
}

bool pack_atlas(const std::vector<Picture>& pictures, const std::vector<std::string>& names, uint32_t size, bool wrap,
                Picture& page, std::vector<AtlasSprite>& sprites, std::string& error) {
    // A 512 page has 2 cells across and takes 4 pictures. Below 256 this is 0, and the count check
    // then refuses any picture before k % across could divide by zero.
    const uint32_t across = size / atlas_cell;
    if (pictures.size() != names.size() || pictures.size() > size_t(across) * across) {
        error = std::to_string(pictures.size()) + " pictures do not fit a page of " + std::to_string(size);
        return false;
    }
    page = Picture{size, size, std::vector<uint32_t>(size_t(size) * size, 0)};
    sprites.clear();
    for (size_t k = 0; k < pictures.size(); ++k) {
        const Picture& p = pictures[k];
        if (p.width == 0 || p.height == 0 || p.argb.size() != size_t(p.width) * p.height) {
            error = names[k] + ": an empty picture";
            return false;
        }
        // Width and height keep their defaults, the whole cell. With 2 across, picture 3 lands at
        // left 256, top 256.
        AtlasSprite s{names[k], static_cast<uint32_t>(k % across) * atlas_cell,
                      static_cast<uint32_t>(k / across) * atlas_cell};
        Picture middle = scaled(p, wrap);
        // Every texel of the cell takes the nearest texel of the middle: the border repeats the edge.
        for (uint32_t y = 0; y < atlas_cell; ++y)
            for (uint32_t x = 0; x < atlas_cell; ++x) {
                // Clamped even when wrap is set, which affects only the scaling: x = 0 to 4 all
                // read column 0 of the middle, and 251 to 255 read column 247. The casts come
                // first because an unsigned subtraction would not go negative.
                uint32_t mx = edge_index(static_cast<int>(x) - static_cast<int>(atlas_border), inner, false);
                uint32_t my = edge_index(static_cast<int>(y) - static_cast<int>(atlas_border), inner, false);
                page.at(s.left + x, s.top + y) = middle.at(mx, my);
            }
        sprites.push_back(s);
    }
    return true;
}

bool pack_shelves(const std::vector<Picture>& pictures, const std::vector<std::string>& names, uint32_t width,
                  uint32_t height, uint32_t padding, Picture& page, std::vector<AtlasSprite>& sprites,
                  std::string& error) {
    if (pictures.size() != names.size()) {
        error = "a name for every picture";
        return false;
    }
    page = Picture{width, height, std::vector<uint32_t>(size_t(width) * height, 0)};
    // Sized up front because pictures are placed by height, while each sprite is stored at its
    // picture's own index.
    sprites.assign(pictures.size(), {});
    std::vector<size_t> order(pictures.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = k;
    // Stable, so pictures of equal height keep their given order and the same input gives the same
    // page.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return pictures[a].height > pictures[b].height; });
    uint32_t x = 0, y = 0, shelf = 0;
    for (size_t k : order) {
        const Picture& p = pictures[k];
        if (p.width == 0 || p.height == 0 || p.argb.size() != size_t(p.width) * p.height) {
            error = names[k] + ": an empty picture";
            return false;
        }
        const uint32_t w = p.width + 2 * padding, h = p.height + 2 * padding;
        // Starts a new shelf below the tallest picture of the current one. On a page 256 wide with
        // padding 2, two 100 x 60 pictures take x 0 and 104; a third, 100 x 30, would reach 312,
        // so it moves to x 0, y 64.
        if (x + w > width) x = 0, y += shelf, shelf = 0;
        if (w > width || y + h > height) {
            error = names[k] + " (" + std::to_string(p.width) + " x " + std::to_string(p.height) +
                    ") does not fit on the page of " + std::to_string(width) + " x " + std::to_string(height);
            return false;
        }
        // The padding repeats the picture's edge, so that filtering at the edge reads its own colour.
        for (uint32_t ty = 0; ty < h; ++ty)
            for (uint32_t tx = 0; tx < w; ++tx)
                page.at(x + tx, y + ty) = p.at(edge_index(int(tx) - int(padding), p.width, false),
                                               edge_index(int(ty) - int(padding), p.height, false));
        // The rectangle leaves the padding out, unlike a cell's, which includes its border.
        sprites[k] = {names[k], x + padding, y + padding, p.width, p.height};
        x += w;
        shelf = std::max(shelf, h);
    }
    return true;
}

bool pack_description(const AtlasDescription& description, const std::vector<TextureDescription>& pictures,
                      Picture& page, std::vector<AtlasSprite>& sprites, std::string& error) {
    if (pictures.size() != description.names.size()) {
        error = "a picture for every sprite line";
        return false;
    }
    std::vector<Picture> parts;
    std::vector<std::string> names;
    for (size_t i = 0; i < pictures.size(); ++i) {
        // A picture with pieces contributes only those; its whole picture is not packed.
        if (pictures[i].pieces.empty()) {
            parts.push_back(pictures[i].picture);
            names.push_back(description.names[i]);
        }
        for (const ArtPiece& piece : pictures[i].pieces) {
            names.push_back(description.names[i] + piece.suffix);
            if (names.back().size() > 8) {
                error = description.sources[i] + ": the sprite name " + names.back() + " is longer than 8 characters";
                return false;
            }
            parts.push_back(piece.picture);
        }
    }
    // Compared after the suffixes are added, since a line named CloseU would clash with part U of
    // Close.
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (names[i] == names[j]) {
                error = "two sprites named " + names[i];
                return false;
            }
    if (description.shelves)
        return pack_shelves(parts, names, description.size, description.height, description.padding, page, sprites,
                            error);
    return pack_atlas(parts, names, description.size, description.wrap, page, sprites, error);
}

// RIGHT and BOTTOM are the last texels inside the rectangle: left 2 with width 100 gives 101. ROT
// is 0 because neither layout turns a picture.
std::string sprite_table_source(const std::string& texture, const std::vector<AtlasSprite>& sprites) {
    std::string s =
        "; Sprites of the atlas page " + texture + ": each one's rectangle there and its size on the screen.\n";
    s += "NAME:C:8 | TEXTURE:C:32 | LEFT:N:4 | TOP:N:4 | RIGHT:N:4 | BOTTOM:N:4 | ROT:N:1 | WIDTH:N:4 | HEIGHT:N:4\n";
    for (const AtlasSprite& a : sprites) {
        s += a.name + " | " + texture + " | " + std::to_string(a.left) + " | " + std::to_string(a.top) + " | " +
             std::to_string(a.left + a.width - 1) + " | " + std::to_string(a.top + a.height - 1) + " | 0 | " +
             std::to_string(a.width) + " | " + std::to_string(a.height) + "\n";
    }
    return s;
}

} // namespace tools
