/*
 * Parses a line-by-line description into a Style, paints it in floating-point colour on one
 * canvas, and returns the whole drawing together with the named pieces cut from it. Each state has
 * its own cell, side by side; look_of turns the state's suffix into colours, and draw_state lays
 * down box, shapes, text and labels, later ones covering earlier. Shapes and glyphs first become
 * coverage masks that paint_mask colours, while scene layers go straight onto the canvas. Both
 * routes end in Canvas::over, which blends and clips. Generated fonts stay cached between calls.
 */
#include "tools/interface_art.h"

#include "tools/font_gen.h"

#include <stb_perlin.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

namespace tools {

namespace {

// Colour with channels nominally 0 to 1, not multiplied by alpha. The default is fully
// transparent, which is how a new canvas starts.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

// Without has_alpha the top byte is ignored and the colour is opaque; with it, 0x80FF0000 is red
// at alpha 128 / 255, about 0.5.
Rgba from_hex(uint32_t v, bool has_alpha) {
    return {float((v >> 16) & 0xFF) / 255.0f, float((v >> 8) & 0xFF) / 255.0f, float(v & 0xFF) / 255.0f,
            has_alpha ? float(v >> 24) / 255.0f : 1.0f};
}
// Clamping t lets callers pass amounts outside 0 to 1: the grass layer can hand in a slightly
// negative one, which leaves the colour unchanged.
Rgba mix(const Rgba& a, const Rgba& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// The target takes c's own alpha, so shifting a colour towards white, black or grey leaves its
// transparency alone.
Rgba toward(const Rgba& c, float r, float g, float b, float t) { return mix(c, {r, g, b, c.a}, t); }
Rgba grey_of(const Rgba& c) {
    float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    return {l, l, l, c.a};
}

// A straight-alpha canvas.
struct Canvas {
    int w = 0, h = 0;
    std::vector<Rgba> px;
    Canvas(int width, int height) : w(width), h(height), px(size_t(width) * size_t(height)) {}
    Rgba& at(int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)]; }
    // c over the texel, c's alpha scaled by coverage.
    void over(int x, int y, const Rgba& c, float coverage) {
        // Texels off the canvas are dropped here, so the drawing routines may run past its edges
        // without checks of their own.
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        float sa = std::clamp(c.a * coverage, 0.0f, 1.0f);
        // Beyond saving work, this keeps a above zero for the division below.
        if (sa <= 0) return;
        Rgba& d = at(x, y);
        float a = sa + d.a * (1 - sa);
        // Weighting by alpha and dividing by the result keeps the colour straight. White at half
        // coverage over opaque black gives 0.5 grey at alpha 1; over an empty texel it stays pure
        // white at alpha 0.5, with no dark fringe from the empty texel's zeros.
        auto ch = [&](float s, float t) { return (s * sa + t * d.a * (1 - sa)) / a; };
        d = {ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b), a};
    }
};

uint32_t pack(const Rgba& c) {
    auto byte = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    // Fully transparent texels become the word 0, so no leftover colour hides behind zero alpha.
    if (c.a <= 0) return 0;
    return byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

// Does no clipping: the rectangle must lie inside the canvas. generate_interface_art ensures that
// by checking the cut sizes before it draws.
Picture cut(const Canvas& c, int x0, int y0, int w, int h) {
    Picture p{uint32_t(w), uint32_t(h), std::vector<uint32_t>(size_t(w) * size_t(h))};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.at(uint32_t(x), uint32_t(y)) = pack(c.px[size_t(y0 + y) * size_t(c.w) + size_t(x0 + x)]);
    return p;
}

// Coverage of a pixel by a signed distance (negative inside).
float coverage(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

// Smooth noise along one axis, about 0..1; each seed its own line.
float noise1(float x, int seed) {
    // Gradient noise is zero at whole lattice points, so the third coordinate is held at 0.5 to
    // keep the line from returning to the middle value at each whole x. The result depends on x
    // and seed alone, which makes the drawn art repeatable.
    return 0.5f + 0.5f * stb_perlin_noise3(x, float(seed) * 0.731f + 0.5f, 0.5f, 0, 0, 0);
}
float fbm1(float x, int seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    // Sums four octaves, each about twice as fine and half as strong, with seeds 17 apart so they
    // take different lines. The weights add up to 0.9375, and dividing by that sum restores
    // noise1's range.
    for (int o = 0; o < 4; ++o, x *= 2.03f, amp *= 0.5f) sum += amp * noise1(x, seed + o * 17), norm += amp;
    return sum / norm;
}

using Points = std::vector<std::pair<float, float>>;

// Draws a stroke along the points, w0 wide at the first and w1 at the last: put (x, y, coverage) for every
// texel of a w x h picture near it.
void stroke(const Points& pts, float w0, float w1, int w, int h, const std::function<void(int, int, float)>& put) {
    // A single point or none draws nothing; shape_mask counts on this when it flushes a path that
    // holds just an M or is already empty.
    if (pts.size() < 2) return;
    float minx = 1e9f, maxx = -1e9f, miny = 1e9f, maxy = -1e9f;
    for (auto [px, py] : pts)
        minx = std::min(minx, px), maxx = std::max(maxx, px), miny = std::min(miny, py), maxy = std::max(maxy, py);
    const float pad = std::max(w0, w1) + 1;
    for (int y = std::max(0, int(miny - pad)); y < std::min(h, int(maxy + pad) + 1); ++y)
        for (int x = std::max(0, int(minx - pad)); x < std::min(w, int(maxx + pad) + 1); ++x) {
            // Texels are measured from their centres, hence the 0.5. best collects the smallest
            // signed distance over the segments, so overlapping joints merge instead of being
            // painted twice.
            float px = float(x) + 0.5f, py = float(y) + 0.5f, best = 1e9f;
            for (size_t i = 1; i < pts.size(); ++i) {
                auto [ax, ay] = pts[i - 1];
                auto [bx, by] = pts[i];
                float dx = bx - ax, dy = by - ay, len = dx * dx + dy * dy;
                // len is the squared length, which makes t the fraction along the segment.
                // Clamping it rounds the stroke's ends, and a segment of zero length is treated as
                // its first point instead of dividing by zero.
                float t = len > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / len, 0.0f, 1.0f) : 0;
                float ex = ax + t * dx - px, ey = ay + t * dy - py;
                // The taper follows the point index, not the length travelled: with three points,
                // the middle of the second segment is (1 + 0.5) / 2 = 0.75 along, so a stroke from
                // 4 to 8 is 7 wide there. Points should be spaced evenly for an even taper.
                float along = (float(i - 1) + t) / float(pts.size() - 1);
                best = std::min(best, std::sqrt(ex * ex + ey * ey) - (w0 + (w1 - w0) * along) / 2);
            }
            // Called for each texel in the padded bounds, including those with zero coverage; the
            // receivers must cope with that, as Canvas::over and the mask's maximum do.
            put(x, y, coverage(best));
        }
}

// How a state's cell is split: kept whole, into a 3 × 3 grid, into left, middle and right, or into
// top, middle and bottom.
enum class Cut { none, nine, across, down };

// One scene layer. What a, b and c mean depends on kind: mostly positions or sizes in hundredths
// of the picture, but b is the noise seed for hills and the strength for rays.
struct Layer {
    std::string kind;
    Rgba c1, c2;
    float a = 0, b = 0, c = 0;
};

// The parsed description. The initial values are the defaults for settings that are left out;
// pattern and size have none that passes the final checks.
struct Style {
    std::string pattern;
    int w = 0, h = 0;
    Rgba fill_top = from_hex(0xF0E2C0, false), fill_bottom = from_hex(0xDCC89A, false);
    Rgba border = from_hex(0x0F4C5C, false);
    int border_width = 2;
    Rgba light = from_hex(0x8FD4D0, false), dark = from_hex(0x08303A, false);
    bool bevel = true;
    // Not set by a line of its own: cleared after parsing for symbol, caption and scene. It also
    // decides whether text gets a dark drop beneath it.
    bool has_box = true;
    int radius = 6;
    int shadow = 0;
    int notch_w = 0, notch_h = 0; // the lower left corner cut away, in texels
    Rgba ink = from_hex(0xFFFFFF, false), accent = from_hex(0xF0B030, false);
    // One state with an empty suffix, so a description without a states line still yields one
    // drawing.
    std::vector<std::string> states{""};
    Cut cut = Cut::none;
    // For nine, cut_a is the corner size and cut_b is unused. For across they are the left and
    // right caps, for down the top and bottom ones.
    int cut_a = 0, cut_b = 0;
    std::vector<std::string> cut_names;
    std::string text;
    std::string face = "DejaVuSans-Bold.ttf";
    int font_size = 12;
    std::vector<std::string> shapes, shapes2;
    std::vector<std::pair<Rgba, std::string>> painted; // shapes in colours of their own, before the inks
    struct Label {
        std::string text;
        float x = 50, y = 50; // its centre, in hundredths
        int size = 12;
    };
    std::vector<Label> labels; // lines of text of their own size and place, after the text
    float horizon = 0.55f;
    std::vector<Layer> layers;
};

// Signed distance of (px, py) to a rounded box; a tab keeps its bottom corners square.
float box_distance(float px, float py, float x0, float y0, float x1, float y1, float r, bool square_bottom) {
    float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2, hy = (y1 - y0) / 2;
    // A radius beyond half the shorter side is cut back to it. The round pattern relies on this:
    // it passes the full shorter side, so a 100 × 20 box asks for 20, gets 10 and ends in half
    // circles.
    r = std::min({r, hx, hy});
    if (square_bottom && py > cy) r = 0;
    // The inner box, shrunk by r, is measured first and r taken off at the end, which rounds the
    // corners. In a 10 × 10 box with r 2, the centre has q = 0 - 3 on both axes, and the result is
    // -3 - 2 = -5: five texels inside.
    float qx = std::fabs(px - cx) - (hx - r), qy = std::fabs(py - cy) - (hy - r);
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// The style's colours after one state's changes; draw_state and draw_box take these instead of the
// Style's own where a state may differ.
struct StateLook {
    Rgba top, bottom, border, light, dark, ink, accent;
    int press = 0; // symbols drawn this many texels lower and to the right
    float alpha = 1;
};

// A state's suffix as the look it names: "u", "o", "d" or "di" (also "ou", "ov", "do", and "n", "i" or "dis"
// for disabled; any case, any leading '_').
std::string state_key(const std::string& state) {
    std::string st = state;
    for (char& c : st) c = char(std::tolower(static_cast<unsigned char>(c)));
    // One underscore goes, after lowering the case and before the comparisons, so "_OV" ends as
    // "o". A suffix that matches nothing is returned as it is, and look_of then leaves the normal
    // colours.
    if (!st.empty() && st[0] == '_') st.erase(0, 1);
    if (st == "ov") return "o";
    if (st == "do") return "d";
    if (st == "n" || st == "i" || st == "dis") return "di";
    return st;
}

StateLook look_of(const Style& s, const std::string& state) {
    StateLook k{s.fill_top, s.fill_bottom, s.border, s.light, s.dark, s.ink, s.accent};
    const std::string st = state_key(state);
    if (st == "o") { // mouse over: a brighter face, amber ink
        k.top = toward(k.top, 1, 1, 1, 0.25f), k.bottom = toward(k.bottom, 1, 1, 1, 0.2f);
        k.border = toward(k.border, 0.2f, 0.8f, 0.8f, 0.35f);
        k.ink = s.accent;
    } else if (st == "d") { // pressed: darker, rims swapped, symbols sunk
        // The gradient turns over: the new top comes from the old bottom and the new bottom from
        // the style's top. The top has to be set first, while k.bottom still holds its old value.
        k.top = toward(k.bottom, 0, 0, 0, 0.22f), k.bottom = toward(s.fill_top, 0, 0, 0, 0.12f);
        // With light on the lower right and dark on the upper left, the same bevel reads as sunk.
        std::swap(k.light, k.dark);
        if (s.pattern != "checkbox") k.ink = toward(s.ink, 0.95f, 0.75f, 0.3f, 0.5f); // a set box keeps its tick's ink
        k.press = 1;
    } else if (st == "di") { // disabled: greyed and faded
        k.top = toward(grey_of(k.top), 0.8f, 0.8f, 0.8f, 0.3f),
        k.bottom = toward(grey_of(k.bottom), 0.8f, 0.8f, 0.8f, 0.3f);
        k.border = grey_of(k.border), k.light = grey_of(k.light), k.dark = grey_of(k.dark);
        k.ink = toward(grey_of(k.ink), 0.55f, 0.55f, 0.55f, 0.5f), k.accent = grey_of(k.accent);
        // Applied to box, shadow, shapes and text alike, so the whole state fades together.
        k.alpha = 0.8f;
    }
    return k;
}

// The framed face of one state at (ox, 0).
void draw_box(Canvas& cv, int ox, const Style& s, const StateLook& k) {
    // The box gives up shadow texels at the right and bottom, leaving room in the cell for the
    // offset shadow.
    const float x0 = 0, y0 = 0, x1 = float(s.w - s.shadow), y1 = float(s.h - s.shadow);
    const float r = s.pattern == "round" ? float(std::min(s.w, s.h)) : float(s.radius);
    const bool tab = s.pattern == "tab";
    // The outline less the notch, whose inner corner is rounded as the box's corners are.
    auto outline = [&](float px, float py) {
        float d = box_distance(px, py, x0, y0, x1, y1, r, tab);
        if (s.notch_w > 0 && s.notch_h > 0) {
            // The notch is a box reaching far past the left and bottom edges, so just its upper
            // right corner falls inside the face and shows rounding. Taking the maximum with the
            // negated distance subtracts it from the outline.
            const float far = float(s.w + s.h);
            d = std::max(
                d, -box_distance(px, py, x0 - far, y1 - float(s.notch_h), x0 + float(s.notch_w), y1 + far, r, false));
        }
        return d;
    };
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            float px = float(x) + 0.5f, py = float(y) + 0.5f;
            if (s.shadow > 0) {
                // Sampling the same outline up and to the left moves the shadow down and to the
                // right, notch included. It is painted before the face, which then covers most of
                // it.
                float d = outline(px - float(s.shadow), py - float(s.shadow));
                // The fade spans as many texels as the shadow's offset. With a shadow of 4,
                // distances of -2, 0 and 2 give 1, 0.5 and 0, and squaring thins the middle to
                // 0.25.
                float soft = std::clamp(0.5f - d / float(s.shadow), 0.0f, 1.0f);
                cv.over(ox + x, y, {0.02f, 0.08f, 0.1f, 0.45f * k.alpha}, soft * soft);
            }
            float d = outline(px, py);
            float c = coverage(d);
            if (c <= 0) continue;
            float depth = -d; // texels inside the outline
            float v = (py - y0) / (y1 - y0);
            Rgba face = mix(k.top, k.bottom, v);
            Rgba colour = face;
            float bw = float(s.border_width);
            // Bands from the outside in: the border up to border_width deep, then a rim two texels
            // wide if there is a bevel, then the plain face.
            if (depth < bw) colour = k.border;
            else if (s.bevel && depth < bw + 2) {
                // The rim: light along the top and left sides, dark along the bottom and right.
                bool lit = std::min(py - y0, px - x0) < std::min(y1 - py, x1 - px);
                Rgba rim = lit ? k.light : k.dark;
                // The rim blends towards the face without reaching it: just inside the border it
                // is all rim colour, and two texels further in it is 70 per cent face.
                colour = mix(rim, face, (depth - bw) / 2.0f * 0.7f);
            }
            colour.a *= k.alpha;
            cv.over(ox + x, y, colour, c);
        }
}

// A mask of shapes from one line of the path language, in the size of one state.
bool shape_mask(const std::string& line, int w, int h, std::vector<float>& mask, std::string& error) {
    std::istringstream in(line);
    // Coordinates are hundredths of each side, but radii and stroke widths follow the shorter one,
    // so discs stay round in a long cell. In 200 × 50, "O 50 50 40" is centred at (100, 25) with
    // radius 20.
    const float sx = float(w) / 100.0f, sy = float(h) / 100.0f, sm = float(std::min(w, h)) / 100.0f;
    float width = 8;
    Points points;
    auto put = [&](int x, int y, float c) {
        if (x >= 0 && y >= 0 && x < w && y < h) {
            float& m = mask[size_t(y) * size_t(w) + size_t(x)];
            // Keeping the maximum makes the mask a union, so shapes that overlap within it do not
            // grow denser, and a mask already partly filled can take further lines.
            m = std::max(m, c);
        }
    };
    // Filled outline, 4 x 4 samples a texel, even-odd.
    auto fill_polygon = [&](const Points& poly) {
        if (poly.size() < 3) return;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Counts the hits among 16 sample points: a texel with 4 of them inside gets 0.25.
                int inside = 0;
                for (int sy4 = 0; sy4 < 4; ++sy4)
                    for (int sx4 = 0; sx4 < 4; ++sx4) {
                        float px = float(x) + (float(sx4) + 0.5f) / 4, py = float(y) + (float(sy4) + 0.5f) / 4;
                        bool in_poly = false;
                        for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
                            auto [xi, yi] = poly[i];
                            auto [xj, yj] = poly[j];
                            // An edge counts when its ends lie on different sides of the sample's
                            // row. That test also means yj and yi differ, so the division is
                            // sound, and a vertex exactly on the row is not counted twice.
                            if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi)
                                in_poly = !in_poly;
                        }
                        inside += in_poly;
                    }
                if (inside) put(x, y, float(inside) / 16.0f);
            }
    };
    auto flush = [&] {
        // Strokes whatever path is pending and forgets it. Commands that start something new call
        // this first, so an open line needs no closing word.
        stroke(points, width * sm, width * sm, w, h, put);
        points.clear();
    };
    std::string op;
    while (in >> op) {
        float a = 0, b = 0, c = 0, d = 0;
        if (op == "M") {
            flush();
            // The comma stores the message and then yields false for the return; the other errors
            // in this function use the same form.
            if (!(in >> a >> b)) return error = "M wants x y", false;
            points.emplace_back(a * sx, b * sy);
        } else if (op == "L") {
            if (!(in >> a >> b) || points.empty()) return error = "L wants x y after an M", false;
            points.emplace_back(a * sx, b * sy);
        } else if (op == "Z") {
            // Z fills the path and does not stroke it. Clearing the points keeps the next flush
            // from drawing the outline as well, and means a following L needs a new M.
            fill_polygon(points);
            points.clear();
        } else if (op == "W") {
            if (!(in >> a) || a <= 0) return error = "W wants a width", false;
            // The pending path is drawn before the width changes, so W affects lines that come
            // after it.
            flush();
            width = a;
        } else if (op == "O" || op == "R") {
            flush();
            if (!(in >> a >> b >> c) || (op == "R" && !(in >> d))) return error = op + " wants its numbers", false;
            float cx = a * sx, cy = b * sy, r = c * sm, rw = d * sm;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    float dist = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy) - r;
                    // A ring's outer edge is at r and its inner one at r - rw. With r 10 and rw 4,
                    // a point 8 from the centre has dist -2 and gives 0 - 2 = -2, the middle of
                    // the band; at 10 it gives 2 - 2 = 0, the edge.
                    put(x, y, coverage(op == "O" ? dist : std::fabs(dist + rw / 2) - rw / 2));
                }
        } else if (op == "S") {
            flush();
            if (!(in >> a >> b >> c >> d) || d < 3 || d > 12) return error = "S wants x y r and 3..12 points", false;
            Points star;
            int k = int(d);
            for (int i = 0; i < 2 * k; ++i) {
                // Corners alternate between the full radius and 0.45 of it, starting straight up
                // because y grows downwards. Five points make ten corners, 36 degrees apart.
                float ang = -1.5707963f + float(i) * 3.14159265f / float(k), rr = (i % 2 ? 0.45f : 1.0f) * c * sm;
                star.emplace_back(a * sx + rr * std::cos(ang), b * sy + rr * std::sin(ang));
            }
            fill_polygon(star);
        } else if (op == "A") {
            flush();
            std::string dir;
            if (!(in >> dir >> a >> b >> c)) return error = "A wants a direction and x y r", false;
            float cx = a * sx, cy = b * sy, r = c * sm;
            // Each arrow is a triangle 2r wide at its base and r deep, centred on (x, y) in the
            // direction it points.
            Points tri;
            if (dir == "up") tri = {{cx - r, cy + r / 2}, {cx + r, cy + r / 2}, {cx, cy - r / 2}};
            else if (dir == "down") tri = {{cx - r, cy - r / 2}, {cx + r, cy - r / 2}, {cx, cy + r / 2}};
            else if (dir == "left") tri = {{cx + r / 2, cy - r}, {cx + r / 2, cy + r}, {cx - r / 2, cy}};
            else if (dir == "right") tri = {{cx - r / 2, cy - r}, {cx - r / 2, cy + r}, {cx + r / 2, cy}};
            else return error = "an arrow points up, down, left or right", false;
            fill_polygon(tri);
        } else {
            return error = "unknown shape " + op, false;
        }
    }
    // Draws a path still open when the line ends.
    flush();
    return true;
}

const GeneratedFont* font_of(const std::string& face, int size, std::string& error) {
    static std::map<std::pair<std::string, int>, std::unique_ptr<GeneratedFont>> fonts;
    // Looking up creates an empty slot. If generation fails, the slot stays null and the next call
    // tries again; otherwise the font is kept until the program ends, so the returned pointer
    // remains valid for the caller.
    auto& slot = fonts[{face, size}];
    if (!slot) {
        FontDescription d;
        d.face = face;
        d.size = size;
        d.first = 32;
        d.last = 255;
        auto font = std::make_unique<GeneratedFont>();
        if (!generate_font(d, default_face_folder(), *font, error)) return nullptr;
        slot = std::move(font);
    }
    return slot.get();
}

// The text's coverage, centred in the size of one state.
bool text_mask(const Style& s, std::vector<float>& mask, std::string& error) {
    const GeneratedFont* font = font_of(s.face, s.font_size, error);
    if (!font) return false;
    // White text on an opaque black picture turns any colour channel into the glyph's coverage;
    // the loop below reads the red one, where 255 stands for full cover. mask must have one entry
    // for each of these texels.
    Picture ink{uint32_t(s.w), uint32_t(s.h), std::vector<uint32_t>(size_t(s.w) * size_t(s.h), 0xFF000000u)};
    // Centred on the face without its shadow strip, so the text sits in the middle of the box and
    // not of the cell.
    int x = (s.w - s.shadow - text_width(*font, s.text)) / 2, y = (s.h - s.shadow - font->box_height) / 2;
    draw_text(ink, *font, s.text, x, y, 0xFFFFFF);
    for (size_t i = 0; i < mask.size(); ++i) mask[i] = std::max(mask[i], float((ink.argb[i] >> 16) & 0xFF) / 255.0f);
    return true;
}

// A label's coverage, centred on its place.
bool label_mask(const Style& s, const Style::Label& l, std::vector<float>& mask, std::string& error) {
    const GeneratedFont* font = font_of(s.face, l.size, error);
    if (!font) return false;
    Picture ink{uint32_t(s.w), uint32_t(s.h), std::vector<uint32_t>(size_t(s.w) * size_t(s.h), 0xFF000000u)};
    // Unlike the main text, a label is placed in hundredths of the whole cell, shadow strip
    // included: x 50 in a cell 200 wide puts the centre at 100, and half the text's width is then
    // taken off.
    int x = int(std::lround(l.x / 100.0f * float(s.w))) - text_width(*font, l.text) / 2;
    int y = int(std::lround(l.y / 100.0f * float(s.h))) - font->box_height / 2;
    draw_text(ink, *font, l.text, x, y, 0xFFFFFF);
    for (size_t i = 0; i < mask.size(); ++i) mask[i] = std::max(mask[i], float((ink.argb[i] >> 16) & 0xFF) / 255.0f);
    return true;
}

void paint_mask(Canvas& cv, int ox, int oy, const std::vector<float>& mask, int w, int h, const Rgba& colour,
                float alpha) {
    Rgba c = colour;
    // The colour's own alpha and the state's are combined once here; the mask then scales the
    // result texel by texel.
    c.a *= alpha;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) cv.over(ox + x, oy + y, c, mask[size_t(y) * size_t(w) + size_t(x)]);
}

bool draw_state(Canvas& cv, int ox, const Style& s, const std::string& state, std::string& error) {
    StateLook k = look_of(s, state);
    if (s.has_box) draw_box(cv, ox, s, k);
    const size_t n = size_t(s.w) * size_t(s.h);
    std::vector<float> shadow_mask(n, 0.0f);
    auto layer = [&](const std::vector<std::string>& lines, const Rgba& colour) {
        // All lines of one list share a mask, so where they overlap a translucent ink is laid on
        // once. The painted shapes come through here one line at a time, and there a later line
        // does cover an earlier one.
        std::vector<float> mask(n, 0.0f);
        for (const std::string& line : lines)
            if (!shape_mask(line, s.w, s.h, mask, error)) return false;
        // The press offset moves symbols and text together, while the box stays in place.
        paint_mask(cv, ox + k.press, k.press, mask, s.w, s.h, colour, k.alpha);
        return true;
    };
    // A check box shows its two inked shape lists just in the pressed look, which stands for the
    // set box. Painted shapes, text and labels appear in each of its states.
    bool ticked = s.pattern != "checkbox" || state_key(state) == "d";
    for (const auto& [colour, line] : s.painted)
        if (!layer({line}, colour)) return false;
    if (ticked && !layer(s.shapes, k.ink)) return false;
    if (ticked && !layer(s.shapes2, k.accent)) return false;
    if (!s.text.empty()) {
        std::vector<float> mask(n, 0.0f);
        if (!text_mask(s, mask, error)) return false;
        // A dark drop under light text keeps it readable on any face.
        if (!s.has_box)
            paint_mask(cv, ox + k.press + 1, k.press + 1, mask, s.w, s.h, {0.02f, 0.1f, 0.14f, 0.8f}, k.alpha);
        paint_mask(cv, ox + k.press, k.press, mask, s.w, s.h, k.ink, k.alpha);
    }
    for (const Style::Label& l : s.labels) {
        // Every label has a fresh mask, as each is painted with its own drop and ink before the
        // next.
        std::vector<float> mask(n, 0.0f);
        if (!label_mask(s, l, mask, error)) return false;
        if (!s.has_box)
            paint_mask(cv, ox + k.press + 1, k.press + 1, mask, s.w, s.h, {0.02f, 0.1f, 0.14f, 0.8f}, k.alpha);
        paint_mask(cv, ox + k.press, k.press, mask, s.w, s.h, k.ink, k.alpha);
    }
    return true;
}

// A filled box with soft edges, corners in texels.
void fill_box(Canvas& cv, float x0, float y0, float x1, float y1, const Rgba& colour, float alpha = 1) {
    for (int y = std::max(0, int(y0) - 1); y <= std::min(cv.h - 1, int(y1) + 1); ++y)
        for (int x = std::max(0, int(x0) - 1); x <= std::min(cv.w - 1, int(x1) + 1); ++x) {
            float px = float(x) + 0.5f, py = float(y) + 0.5f;
            // The largest of the four side distances, negative inside. A box thinner than a texel
            // still leaves a mark: one 0.4 wide, centred on a texel's centre, has d = -0.2 and
            // coverage 0.7 there.
            float d = std::max(std::max(x0 - px, px - x1), std::max(y0 - py, py - y1));
            cv.over(x, y, colour, alpha * coverage(d));
        }
}

// A disc with a soft edge, and a glow fading out to reach times its radius.
void fill_disc(Canvas& cv, float cx, float cy, float r, const Rgba& colour, float alpha = 1) {
    for (int y = std::max(0, int(cy - r) - 1); y <= std::min(cv.h - 1, int(cy + r) + 1); ++y)
        for (int x = std::max(0, int(cx - r) - 1); x <= std::min(cv.w - 1, int(cx + r) + 1); ++x) {
            float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
            cv.over(x, y, colour, alpha * coverage(std::sqrt(dx * dx + dy * dy) - r));
        }
}
void glow(Canvas& cv, float cx, float cy, float reach, const Rgba& colour, float strength) {
    for (int y = std::max(0, int(cy - reach)); y <= std::min(cv.h - 1, int(cy + reach)); ++y)
        for (int x = std::max(0, int(cx - reach)); x <= std::min(cv.w - 1, int(cx + reach)); ++x) {
            float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
            // Falls from 1 at the centre to 0 at reach, and squaring makes it drop quickly:
            // halfway out a quarter of the strength is left.
            float t = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy) / reach);
            cv.over(x, y, colour, strength * t * t);
        }
}

// A shape between two edges: left(y) and right(y) for each row from y0 to y1.
void fill_rows(Canvas& cv, float y0, float y1, const std::function<std::pair<float, float>(float)>& span,
               const Rgba& colour) {
    for (int y = std::max(0, int(y0)); y <= std::min(cv.h - 1, int(y1)); ++y) {
        float py = float(y) + 0.5f;
        // Rows whose centre lies outside the range are skipped, so top and bottom edges are hard
        // while the sides are soft. It also means span is asked only for heights from y0 to y1,
        // which keeps the callers' t between 0 and 1.
        if (py < y0 || py > y1) continue;
        auto [l, r] = span(py);
        for (int x = std::max(0, int(l) - 1); x <= std::min(cv.w - 1, int(r) + 1); ++x) {
            float px = float(x) + 0.5f;
            cv.over(x, y, colour, coverage(std::max(l - px, px - r)));
        }
    }
}

void draw_scene(Canvas& cv, const Style& s) {
    const float W = float(s.w), H = float(s.h), hz = s.horizon * H;
    // Layers are painted in the order of the description. Sky, water and field fill their whole
    // region, so with opaque colours they hide what was drawn there before and belong ahead of the
    // things standing in them.
    for (const Layer& l : s.layers) {
        if (l.kind == "sky" || l.kind == "water") {
            bool sky = l.kind == "sky";
            for (int y = 0; y < s.h; ++y) {
                float fy = float(y) + 0.5f;
                // The sky runs up to one texel past the horizon, so no empty row shows where it
                // meets the water or the field.
                if (sky ? fy > hz + 1 : fy < hz) continue;
                // The first colour is at the top of each region: the picture's top edge for the
                // sky, the horizon for the water. The lower bound of 1 avoids dividing by zero
                // when the horizon is at the very bottom.
                float t = sky ? fy / hz : (fy - hz) / std::max(1.0f, H - hz);
                for (int x = 0; x < s.w; ++x) {
                    Rgba c = mix(l.c1, l.c2, t);
                    if (!sky) {
                        // Glints: short bright streaks that thin towards the horizon.
                        float u = float(x) / W;
                        // Each row has its own noise line, and just the peaks above 0.7 show.
                        // Halfway down the water, a noise value of 0.9 leaves g = 0.2 and mixes in
                        // 0.2 × 2.2 × 0.8, about 0.35 of white.
                        float g = noise1(u * (30 + 60 * t) + float(y % 7) * 13.7f, y) - 0.7f;
                        if (g > 0) c = toward(c, 1, 1, 1, g * 2.2f * (0.3f + t));
                    }
                    cv.over(x, y, c, 1);
                }
            }
        } else if (l.kind == "hills") {
            for (int x = 0; x < s.w; ++x) {
                float u = float(x) / W;
                // The ridge stands between roughly 35 and 100 per cent of the height a: with a 20
                // in a picture 400 high, about 28 to 80 texels above the horizon. Another b gives
                // another ridge line.
                float top = hz - l.a / 100.0f * H * (0.35f + 0.65f * fbm1(u * 4.0f, int(l.b)));
                for (int y = std::max(0, int(top) - 1); y < int(hz) + 1 && y < s.h; ++y) {
                    // The ridge's own row is partly covered: for top 10.3, row 10 gets 0.7 and the
                    // rows below it 1.
                    float c = std::clamp(float(y) + 1.0f - top, 0.0f, 1.0f);
                    cv.over(x, y, toward(l.c1, 1, 1, 1, 0.25f * (1 - (float(y) - top) / std::max(1.0f, hz - top))), c);
                }
            }
        } else if (l.kind == "shore") {
            for (int y = 0; y < s.h; ++y)
                for (int x = 0; x < s.w; ++x) {
                    float u = float(x) / W, v = float(y) / H;
                    // The land's upper edge as a fraction of the height. With a 30 it starts at
                    // 0.7 on the left and slopes down to the bottom edge at u = 0.625, where 1 -
                    // 1.6u reaches zero; the noise roughens it slightly.
                    float edge = 1.0f - l.a / 100.0f * (1.0f - u * 1.6f) + 0.01f * noise1(u * 40, 3);
                    float d = (edge - v) * H;
                    if (d > 1) continue;
                    // d is positive on the water side, so the foam is the strip from the edge to
                    // three texels into the land.
                    Rgba c = d > -3 ? toward(l.c1, 1, 1, 1, 0.6f) : l.c1; // foam along the water's edge
                    cv.over(x, y, c, coverage(d));
                }
        } else if (l.kind == "palm") {
            // A leaning trunk and fronds as thick curved strokes.
            float bx = l.a / 100.0f * W, tall = l.b / 100.0f * H, base = H;
            Points trunk;
            for (int i = 0; i <= 12; ++i) {
                float t = float(i) / 12;
                // The trunk rises from the picture's bottom edge and leans right with the square
                // of the height: a sixteenth of tall at half way, a quarter at the top.
                trunk.emplace_back(bx + tall * 0.25f * t * t, base - tall * t);
            }
            auto paint = [&](int x, int y, float c) { cv.over(x, y, l.c1, c); };
            stroke(trunk, tall * 0.06f, tall * 0.035f, s.w, s.h, paint);
            auto [tx, ty] = trunk.back();
            for (int f = 0; f < 7; ++f) {
                // Seven angles from -3.0 to 0.12 radians fan from the left over the top to the
                // right, as negative angles point up. Lengths cycle through 0.42, 0.50 and 0.58 of
                // the trunk, and the t² term below bends the tips down.
                float ang = -3.0f + float(f) * 0.52f, len = tall * (0.42f + 0.08f * float(f % 3));
                Points frond;
                for (int i = 0; i <= 10; ++i) {
                    float t = float(i) / 10;
                    frond.emplace_back(tx + std::cos(ang) * len * t,
                                       ty + std::sin(ang) * len * t + len * 0.45f * t * t);
                }
                stroke(frond, tall * 0.05f, tall * 0.005f, s.w, s.h, paint);
            }
        } else if (l.kind == "rays") {
            // The light comes from a point above the picture, so the beams are already spread when
            // they enter it.
            float ox = l.a / 100.0f * W, oy = -0.15f * H;
            for (int y = 0; y < s.h; ++y)
                for (int x = 0; x < s.w; ++x) {
                    float dx = float(x) - ox, dy = float(y) - oy;
                    float ang = std::atan2(dx, dy), dist = std::sqrt(dx * dx + dy * dy) / H;
                    // The inner sine shifts the angle so that the beams are unevenly spaced, the
                    // maximum drops the negative half, and the sixth power narrows each one.
                    float ray = std::pow(std::max(0.0f, std::sin(ang * 11.0f + 0.7f * std::sin(ang * 3.0f))), 6.0f);
                    // Strength runs out at 1 / 0.9, about 1.11 picture heights from the source;
                    // straight below it that is about 0.96 of the way down.
                    cv.over(x, y, l.c1, l.b / 100.0f * ray * std::max(0.0f, 1.0f - dist * 0.9f));
                }
        } else if (l.kind == "field") {
            // Grass below the horizon in mown bands.
            for (int y = int(hz); y < s.h; ++y) {
                float t = (float(y) + 0.5f - hz) / std::max(1.0f, H - hz);
                for (int x = 0; x < s.w; ++x) {
                    float u = float(x) / W;
                    // Five light and five dark bands cross each row. The t² term shifts them by
                    // three whole periods between the horizon and the bottom, which makes them
                    // curve.
                    float band = std::sin((u * 5.0f + t * t * 3.0f) * 6.2832f) > 0 ? 0.06f : 0.0f;
                    // Adds between about -0.04 and 0.04 to the band's darkening; where the sum
                    // falls below zero, mix treats it as none.
                    float tuft = 0.08f * (noise1(u * 90.0f + float(y % 5) * 7.1f, y) - 0.5f);
                    cv.over(x, y, toward(mix(l.c1, l.c2, t), 0, 0, 0, band + tuft), 1);
                }
            }
        } else if (l.kind == "sun") {
            float cx = l.a / 100.0f * W, cy = l.b / 100.0f * H, r = l.c / 100.0f * H;
            glow(cv, cx, cy, r * 5.0f, l.c1, 0.55f);
            fill_disc(cv, cx, cy, r, toward(l.c1, 1, 1, 1, 0.5f));
            // Its path on the water.
            for (int y = int(hz) + 1; y < s.h; ++y) {
                float t = (float(y) - hz) / std::max(1.0f, H - hz);
                // The reflection widens from 0.6 of the sun's radius at the horizon to 3.1 at the
                // bottom. It is painted with the sun, so a water layer listed later would cover
                // it.
                float half = r * (0.6f + 2.5f * t);
                for (int x = int(cx - half); x <= int(cx + half); ++x) {
                    // The noise acts as a switch, giving separate glints instead of a smooth band;
                    // they fade downwards and towards the sides.
                    float shimmer = noise1(float(x) * 0.15f, y) > 0.55f ? 0.5f : 0.0f;
                    cv.over(x, y, l.c1, shimmer * (1 - t) * (1 - std::abs(float(x) - cx) / half));
                }
            }
        } else if (l.kind == "pier") {
            // A timber jetty: the deck from a to b across, its top at c down, on posts into the water.
            float x0 = l.a / 100.0f * W, x1 = l.b / 100.0f * W, y = l.c / 100.0f * H, th = 0.022f * H;
            // Posts go first so that the deck drawn after them covers their tops. Each has a faint
            // second piece below it, at 0.35 strength, for the part under water.
            for (float px = x0 + 0.01f * W; px < x1; px += 0.065f * W) {
                fill_box(cv, px, y, px + 0.011f * W, y + th + 0.07f * H, toward(l.c1, 0, 0, 0, 0.35f));
                fill_box(cv, px, y + th + 0.07f * H, px + 0.011f * W, y + th + 0.11f * H, toward(l.c1, 0, 0, 0, 0.3f),
                         0.35f);
            }
            fill_box(cv, x0, y, x1, y + th, l.c1);
            for (float px = x0; px < x1; px += 0.018f * W)
                fill_box(cv, px, y, px + 1.0f, y + th, toward(l.c1, 0, 0, 0, 0.4f));
            fill_box(cv, x0, y + th - 2.0f, x1, y + th, toward(l.c1, 0, 0, 0, 0.45f));
            // Rail and bollards.
            fill_box(cv, x0, y - 0.04f * H, x1, y - 0.034f * H, toward(l.c1, 0, 0, 0, 0.2f));
            for (float px = x0; px <= x1; px += 0.13f * W)
                fill_box(cv, px, y - 0.04f * H, px + 0.006f * W, y, toward(l.c1, 0, 0, 0, 0.2f));
        } else if (l.kind == "dolphin") {
            // A dolphin leaping from left to right: body along an arc, fin, flukes and beak, a splash below.
            float cx = l.a / 100.0f * W, cy = l.b / 100.0f * H, len = l.c / 100.0f * H;
            auto at = [&](float t) {
                // A point on the body's arc for t from 0 at the tail to 1 at the head. It peaks at
                // t = 0.5, 0.32 of the length above the ends; the minus is there because y grows
                // downwards.
                return std::pair<float, float>{cx + (t - 0.5f) * len, cy - std::sin(3.1416f * t) * 0.32f * len};
            };
            Points tail, head;
            // The body is two strokes so that it can swell and then narrow: the tail part ends at
            // t = 0.6 with width 0.17 and the head part begins there with the same width, leaving
            // no step.
            for (int i = 0; i <= 12; ++i) tail.push_back(at(0.05f + 0.55f * float(i) / 12));
            for (int i = 0; i <= 8; ++i) head.push_back(at(0.6f + 0.36f * float(i) / 8));
            auto paint = [&](int x, int y, float c) { cv.over(x, y, l.c1, c); };
            stroke(tail, len * 0.03f, len * 0.17f, s.w, s.h, paint);
            stroke(head, len * 0.17f, len * 0.06f, s.w, s.h, paint);
            auto [hx, hy] = at(0.96f);
            stroke({{hx, hy}, {hx + len * 0.07f, hy + len * 0.05f}}, len * 0.035f, len * 0.02f, s.w, s.h, paint);
            // The pale belly under the body's front half.
            Points belly;
            for (int i = 0; i <= 8; ++i) {
                auto [bx, by] = at(0.45f + 0.45f * float(i) / 8);
                // Follows the same arc moved down by 0.05 of the length, so the pale strip stays
                // on the underside of the curve.
                belly.emplace_back(bx + len * 0.01f, by + len * 0.05f);
            }
            stroke(belly, len * 0.06f, len * 0.02f, s.w, s.h,
                   [&](int x, int y, float c) { cv.over(x, y, toward(l.c1, 1, 1, 1, 0.55f), 0.8f * c); });
            auto [fx, fy] = at(0.55f);
            fill_rows(
                cv, fy - len * 0.2f, fy - len * 0.05f,
                [&](float py) {
                    // t is 0 at the fin's tip and 1 at its base, where it is widest, reaching back
                    // 0.11 of the length.
                    float t = (py - (fy - len * 0.2f)) / (len * 0.15f);
                    return std::pair<float, float>{fx - len * 0.11f * t, fx - len * 0.02f + len * 0.03f * t};
                },
                l.c1);
            auto [tx, ty] = at(0.05f);
            for (float side : {-1.0f, 1.0f})
                stroke({{tx, ty}, {tx - len * 0.08f, ty + side * len * 0.07f - len * 0.02f}}, len * 0.05f, len * 0.015f,
                       s.w, s.h, paint);
            // Spray where it left the water.
            for (int i = 0; i < 14; ++i) {
                // Fixed seeds scatter the drops the same way on every run.
                float u = noise1(float(i) * 1.7f, 11) - 0.5f, v = noise1(float(i) * 2.3f, 12);
                fill_disc(cv, tx + u * len * 0.5f, ty + len * 0.12f - v * len * 0.18f, len * (0.008f + 0.01f * v),
                          {1, 1, 1, 1}, 0.85f);
            }
            fill_box(cv, tx - len * 0.22f, ty + len * 0.12f, tx + len * 0.18f, ty + len * 0.135f, {1, 1, 1, 1}, 0.5f);
        } else if (l.kind == "boat") {
            // A sailing boat on the horizon: hull, mast and sail.
            float bx = l.a / 100.0f * W, sz = l.b / 100.0f * H;
            fill_rows(
                cv, hz - sz * 0.22f, hz + sz * 0.02f,
                [&](float py) {
                    // The hull narrows from deck to waterline: its left end moves in from 0.55 to
                    // 0.40 of the size, its right from 0.62 to 0.42. It dips slightly below the
                    // horizon so that it sits in the water.
                    float t = (py - (hz - sz * 0.22f)) / (sz * 0.24f);
                    return std::pair<float, float>{bx - sz * (0.55f - 0.15f * t), bx + sz * (0.62f - 0.2f * t)};
                },
                l.c1);
            fill_box(cv, bx - sz * 0.02f, hz - sz * 1.5f, bx + sz * 0.02f, hz - sz * 0.2f, l.c1);
            fill_rows(
                cv, hz - sz * 1.4f, hz - sz * 0.3f,
                [&](float py) {
                    // The sail widens from 0.03 of the size at the top to 0.53 at the foot, its
                    // straight edge beside the mast.
                    float t = (py - (hz - sz * 1.4f)) / (sz * 1.1f);
                    return std::pair<float, float>{bx + sz * 0.05f, bx + sz * (0.08f + 0.5f * t)};
                },
                toward(l.c1, 1, 1, 1, 0.75f));
        } else if (l.kind == "fence") {
            // A paddock fence across the picture: posts every b across, two rails, its top at a down.
            float y = l.a / 100.0f * H, step = std::max(4.0f, l.b / 100.0f * W), tall = 0.085f * H;
            // The first post stands 0.37 of a step in, away from the picture's edge. step has a
            // minimum of 4 texels, without which a b of 0 would leave px standing still.
            for (float px = std::fmod(step * 0.37f, step); px < W; px += step)
                fill_box(cv, px, y - 0.01f * H, px + 0.012f * W, y + tall, l.c1);
            for (float r : {0.0f, 0.4f})
                fill_box(cv, 0, y + r * tall, W, y + r * tall + 0.012f * H, toward(l.c1, 1, 1, 1, 0.12f));
        } else if (l.kind == "gate") {
            // A park gate nearly shut: two stone pillars with caps and two barred leaves meeting at a.
            float gx = l.a / 100.0f * W, tall = l.b / 100.0f * H, ground = 0.94f * H;
            float half = tall * 0.75f, pw = tall * 0.16f;
            for (float side : {-1.0f, 1.0f}) {
                float px = gx + side * half;
                fill_box(cv, px - pw / 2, ground - tall * 1.15f, px + pw / 2, ground, toward(l.c1, 1, 1, 1, 0.18f));
                fill_box(cv, px - pw * 0.65f, ground - tall * 1.22f, px + pw * 0.65f, ground - tall * 1.13f,
                         toward(l.c1, 1, 1, 1, 0.25f));
                // The leaf from the pillar to the middle, a narrow gap left.
                float inner = px - side * pw / 2, edge = gx + side * tall * 0.04f;
                // The right leaf runs from the middle to its pillar and the left one from its
                // pillar to the middle, so the ends are sorted before the boxes are drawn. The two
                // stop 0.04 of tall from the centre.
                float l0 = std::min(inner, edge), r0 = std::max(inner, edge);
                for (float yy : {ground - tall * 0.92f, ground - tall * 0.5f, ground - tall * 0.1f})
                    fill_box(cv, l0, yy, r0, yy + tall * 0.035f, l.c1);
                for (float bx = l0; bx <= r0; bx += tall * 0.075f)
                    fill_box(cv, bx, ground - tall * 0.95f, bx + tall * 0.018f, ground - tall * 0.06f, l.c1);
            }
        } else if (l.kind == "lamp") {
            // A lamp post standing at (a, b) c tall, its light glowing in the second colour.
            float lx = l.a / 100.0f * W, ly = l.b / 100.0f * H, tall = l.c / 100.0f * H;
            // The glow is painted first, leaving the post and lantern crisp in front of it.
            glow(cv, lx, ly - tall, tall * 1.1f, l.c2, 0.45f);
            fill_box(cv, lx - tall * 0.02f, ly - tall, lx + tall * 0.02f, ly, l.c1);
            fill_box(cv, lx - tall * 0.05f, ly - tall * 0.06f, lx + tall * 0.05f, ly, l.c1);
            fill_box(cv, lx - tall * 0.07f, ly - tall * 1.12f, lx + tall * 0.07f, ly - tall * 0.98f, l.c1);
            // The lit pane is a smaller box over the dark housing, so a rim of the housing stays
            // visible around it.
            fill_box(cv, lx - tall * 0.05f, ly - tall * 1.1f, lx + tall * 0.05f, ly - tall * 1.0f,
                     toward(l.c2, 1, 1, 1, 0.5f));
            fill_rows(
                cv, ly - tall * 1.2f, ly - tall * 1.12f,
                [&](float py) {
                    float t = (py - (ly - tall * 1.2f)) / (tall * 0.08f);
                    return std::pair<float, float>{lx - tall * 0.09f * t, lx + tall * 0.09f * t};
                },
                l.c1);
        } else if (l.kind == "vignette") {
            for (int y = 0; y < s.h; ++y)
                for (int x = 0; x < s.w; ++x) {
                    float u = (float(x) + 0.5f) / W - 0.5f, v = (float(y) + 0.5f) / H - 0.5f;
                    // Dividing by the distance from centre to corner, about 0.7071, makes r equal
                    // 1 in the corners. The darkening starts at 0.45 and grows with the square: at
                    // r 0.725, t is 0.5 and a quarter of a's strength applies.
                    float r = std::sqrt(u * u + v * v) / 0.7071f;
                    float t = std::clamp((r - 0.45f) / 0.55f, 0.0f, 1.0f);
                    cv.over(x, y, {0.0f, 0.06f, 0.1f, 1}, l.a / 100.0f * t * t);
                }
        }
    }
}

bool read_colour(std::istringstream& words, Rgba& out) {
    std::string hex;
    // Six digits are RRGGBB and opaque, eight are AARRGGBB. The length is tested first because the
    // number alone cannot tell them apart.
    if (!(words >> hex) || (hex.size() != 6 && hex.size() != 8)) return false;
    char* end = nullptr;
    uint32_t v = uint32_t(std::strtoul(hex.c_str(), &end, 16));
    // A character that is not a hex digit stops the conversion early and leaves end short of the
    // terminator.
    if (*end) return false;
    out = from_hex(v, hex.size() == 8);
    return true;
}

// The accepted pattern names, matched exactly. round and tab change the box's outline; button, row
// and bar have no special case and are drawn as plain boxes.
const char* const art_patterns[] = {"frame", "button",   "round",  "tab",     "row",
                                    "bar",   "checkbox", "symbol", "caption", "scene"};

} // namespace

bool is_interface_pattern(const std::string& pattern) {
    return std::find(std::begin(art_patterns), std::end(art_patterns), pattern) != std::end(art_patterns);
}

// out is first written once everything has been drawn, so a failed call leaves it as it was.
bool generate_interface_art(const std::string& description, InterfaceArt& out, std::string& error) {
    Style s;
    std::istringstream lines(description);
    std::string line;
    int number = 0;
    auto bad = [&](const std::string& what) {
        // what may refer to error itself, as in bad(error). That works because the new text is
        // built in full before it is assigned.
        error = "line " + std::to_string(number) + ": " + what;
        return false;
    };
    bool states_given = false, cut_given = false;
    while (std::getline(lines, line)) {
        ++number;
        // The comment is cut before anything else is read, so text and labels cannot contain a
        // semicolon. Blank lines are skipped below but have already been counted, which keeps the
        // numbers in messages right.
        if (size_t c = line.find(';'); c != std::string::npos) line.erase(c);
        std::istringstream words(line);
        std::string key;
        if (!(words >> key)) continue;
        std::string rest;
        auto rest_of_line = [&] {
            // Takes the words as they stand, inner spaces included, and trims the ends, with the
            // carriage return of a Windows line. The stream is then used up, so the check for
            // extra values at the end of the loop passes.
            std::getline(words, rest);
            size_t a = rest.find_first_not_of(" \t"), b = rest.find_last_not_of(" \t\r");
            rest = a == std::string::npos ? "" : rest.substr(a, b - a + 1);
            return !rest.empty();
        };
        if (key == "pattern") {
            if (!(words >> s.pattern) || !is_interface_pattern(s.pattern)) return bad("not an interface pattern");
        } else if (key == "size") {
            if (!(words >> s.w >> s.h) || s.w < 1 || s.h < 1 || s.w > 2048 || s.h > 2048)
                return bad("size wants two numbers 1..2048");
        } else if (key == "fill") {
            if (!read_colour(words, s.fill_top)) return bad("fill wants one or two colours");
            // A single colour gives a flat face; a second one replaces the bottom and makes a
            // gradient.
            s.fill_bottom = s.fill_top;
            if (std::string more; words >> more) {
                std::istringstream again(more);
                if (!read_colour(again, s.fill_bottom)) return bad("fill wants one or two colours");
            }
        } else if (key == "border") {
            if (!read_colour(words, s.border) || !(words >> s.border_width) || s.border_width < 0 ||
                s.border_width > 16)
                return bad("border wants a colour and a width 0..16");
        } else if (key == "bevel") {
            std::string first;
            // Reads the second word through a separate stream, leaving words in front of it. If it
            // is none, it must then be taken from words as well, or the check for extra values
            // would refuse the line.
            std::istringstream again(line);
            again >> first >> first;
            if (first == "none") words >> first, s.bevel = false;
            else if (!read_colour(words, s.light) || !read_colour(words, s.dark))
                return bad("bevel wants two colours or none");
        } else if (key == "radius") {
            if (!(words >> s.radius) || s.radius < 0) return bad("radius wants a number");
        } else if (key == "notch") {
            // Compared with the size read so far, which starts at 0, so the size line has to come
            // before the notch line.
            if (!(words >> s.notch_w >> s.notch_h) || s.notch_w < 0 || s.notch_h < 0 || s.notch_w >= s.w ||
                s.notch_h >= s.h)
                return bad("notch wants a width and a height inside the size");
        } else if (key == "shadow") {
            if (!(words >> s.shadow) || s.shadow < 0 || s.shadow > 16) return bad("shadow wants a number 0..16");
        } else if (key == "ink" || key == "accent") {
            if (!read_colour(words, key == "ink" ? s.ink : s.accent)) return bad(key + " wants a colour");
        } else if (key == "states") {
            s.states.clear();
            // A dash stands for the empty suffix, which could not be written as a word otherwise.
            for (std::string st; words >> st;) s.states.push_back(st == "-" ? "" : st);
            if (s.states.empty() || s.states.size() > 4) return bad("states wants one to four suffixes");
            states_given = true;
        } else if (key == "cut") {
            std::string kind;
            words >> kind;
            s.cut_names.clear();
            if (kind == "nine" && (words >> s.cut_a) && s.cut_a > 0) {
                s.cut = Cut::nine;
                // The nine pieces are named 0 to 8, row by row from the top left, in the order
                // they are cut at the end.
                for (int i = 0; i < 9; ++i) s.cut_names.push_back(std::to_string(i));
            } else if ((kind == "across" || kind == "down") && (words >> s.cut_a >> s.cut_b) && s.cut_a > 0 &&
                       s.cut_b > 0) {
                s.cut = kind == "across" ? Cut::across : Cut::down;
                for (std::string n; words >> n;) s.cut_names.push_back(n);
                if (s.cut_names.size() != 3) return bad("cut " + kind + " wants two sizes and three suffixes");
            } else {
                return bad("cut is nine N, across L R a b c or down T B a b c");
            }
            cut_given = true;
        } else if (key == "text") {
            if (!rest_of_line()) return bad("text wants words");
            s.text = rest;
        } else if (key == "font") {
            if (!(words >> s.face >> s.font_size) || s.font_size < 6 || s.font_size > 96)
                return bad("font wants a face and a size 6..96");
        } else if (key == "shape" || key == "shape2") {
            if (!rest_of_line()) return bad("shape wants shapes");
            // Runs the shapes once on a single texel just to check the wording, so a mistake is
            // reported with its own line number and not when the state is drawn.
            std::vector<float> trial(1);
            if (!shape_mask(rest, 1, 1, trial, error)) return bad(error);
            (key == "shape" ? s.shapes : s.shapes2).push_back(rest);
        } else if (key == "paint") {
            Rgba colour;
            if (!read_colour(words, colour) || !rest_of_line()) return bad("paint wants a colour and shapes");
            std::vector<float> trial(1);
            if (!shape_mask(rest, 1, 1, trial, error)) return bad(error);
            s.painted.emplace_back(colour, rest);
        } else if (key == "label") {
            Style::Label l;
            if (!(words >> l.x >> l.y >> l.size) || l.size < 6 || l.size > 160 || !rest_of_line())
                return bad("label wants x y, a size 6..160 and words");
            l.text = rest;
            s.labels.push_back(l);
        } else if (key == "horizon") {
            float v = 0;
            if (!(words >> v) || v < 0 || v > 100) return bad("horizon wants 0..100");
            s.horizon = v / 100.0f;
        } else if (key == "layer") {
            Layer l;
            words >> l.kind;
            // Stays false for a kind that none of the branches below knows, so an unknown layer
            // and one with bad values share one message.
            bool ok = false;
            if (l.kind == "sky" || l.kind == "water" || l.kind == "field")
                ok = read_colour(words, l.c1) && read_colour(words, l.c2);
            else if (l.kind == "sun" || l.kind == "pier" || l.kind == "dolphin")
                ok = read_colour(words, l.c1) && bool(words >> l.a >> l.b >> l.c);
            else if (l.kind == "boat" || l.kind == "fence" || l.kind == "gate")
                ok = read_colour(words, l.c1) && bool(words >> l.a >> l.b);
            else if (l.kind == "lamp")
                ok = read_colour(words, l.c1) && read_colour(words, l.c2) && bool(words >> l.a >> l.b >> l.c);
            else if (l.kind == "hills" || l.kind == "palm" || l.kind == "rays")
                ok = read_colour(words, l.c1) && bool(words >> l.a >> l.b);
            else if (l.kind == "shore") ok = read_colour(words, l.c1) && bool(words >> l.a);
            else if (l.kind == "vignette") ok = bool(words >> l.a);
            if (!ok) return bad("cannot read the layer");
            s.layers.push_back(l);
        } else {
            return bad("unknown word " + key);
        }
        // Each branch must have consumed its whole line by now; a new setting that leaves words
        // unread will be refused here.
        if (std::string more; words >> more) return bad("too many values");
    }
    if (s.pattern.empty()) return bad("no pattern");
    // The size line refuses anything below 1, so a width of 0 means there was none. These checks
    // wait for the end because the lines they compare may come in either order.
    if (s.w == 0) return bad("no size");
    if (s.pattern == "frame" && !cut_given) return bad("a frame wants a cut line");
    if ((s.pattern == "symbol" || s.pattern == "caption" || s.pattern == "scene")) s.has_box = false;
    if (s.pattern == "checkbox" && !states_given) return bad("a check box wants its states");
    // At least one texel must remain between the corners: in a width of 32, corners of 15 leave 2
    // and corners of 16 are refused.
    if (s.cut == Cut::nine && (2 * s.cut_a >= s.w || 2 * s.cut_a >= s.h)) return bad("the corners leave no middle");
    if (s.cut == Cut::across && s.cut_a + s.cut_b >= s.w) return bad("the caps leave no middle");
    if (s.cut == Cut::down && s.cut_a + s.cut_b >= s.h) return bad("the caps leave no middle");

    // Three states of 80 × 24 share a canvas of 240 × 24, with state i starting at i × 80.
    Canvas cv(s.w * int(s.states.size()), s.h);
    if (s.pattern == "scene") {
        draw_scene(cv, s);
        // The scene's shapes, text and labels go over its layers in the normal look; has_box is
        // already off, so no frame is drawn.
        if (!draw_state(cv, 0, s, "", error)) return bad(error);
    } else
        for (size_t i = 0; i < s.states.size(); ++i)
            if (!draw_state(cv, int(i) * s.w, s, s.states[i], error)) return bad(error);
    out.drawing = cut(cv, 0, 0, cv.w, cv.h);
    out.pieces.clear();
    // Pieces come out state by state, each named by its cut suffix followed by the state's.
    for (size_t i = 0; i < s.states.size(); ++i) {
        const int ox = int(i) * s.w, a = s.cut_a, b = s.cut_b, w = s.w, h = s.h;
        const std::string& st = s.states[i];
        switch (s.cut) {
        case Cut::none: out.pieces.push_back({st, cut(cv, ox, 0, w, h)}); break;
        case Cut::across:
            out.pieces.push_back({s.cut_names[0] + st, cut(cv, ox, 0, a, h)});
            // The middle takes what the caps leave: caps of 8 and 8 in a width of 64 give pieces
            // 8, 48 and 8 wide.
            out.pieces.push_back({s.cut_names[1] + st, cut(cv, ox + a, 0, w - a - b, h)});
            out.pieces.push_back({s.cut_names[2] + st, cut(cv, ox + w - b, 0, b, h)});
            break;
        case Cut::down:
            out.pieces.push_back({s.cut_names[0] + st, cut(cv, ox, 0, w, a)});
            out.pieces.push_back({s.cut_names[1] + st, cut(cv, ox, a, w, h - a - b)});
            out.pieces.push_back({s.cut_names[2] + st, cut(cv, ox, h - b, w, b)});
            break;
        case Cut::nine: {
            const int xs[3] = {0, a, w - a}, ws[3] = {a, w - 2 * a, a};
            const int ys[3] = {0, a, h - a}, hs[3] = {a, h - 2 * a, a};
            // k % 3 is the column and k / 3 the row: piece 5 is column 2, row 1, the middle of the
            // right edge, a wide and h - 2a high.
            for (int k = 0; k < 9; ++k)
                out.pieces.push_back(
                    {s.cut_names[size_t(k)] + st, cut(cv, ox + xs[k % 3], ys[k / 3], ws[k % 3], hs[k / 3])});
            break;
        }
        }
    }
    return true;
}

} // namespace tools
