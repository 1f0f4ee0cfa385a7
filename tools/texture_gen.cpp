#include "tools/texture_gen.h"

#include "tools/font_gen.h"

#include <stb_perlin.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>

namespace tools {

namespace {

constexpr float pi = 3.14159265f;

struct Colour {
    float r = 0, g = 0, b = 0, a = 1;
};

Colour rgb(uint32_t v) {
    return {float((v >> 16) & 0xFF) / 255.0f, float((v >> 8) & 0xFF) / 255.0f, float(v & 0xFF) / 255.0f,
            (v >> 24) ? float(v >> 24) / 255.0f : 1.0f};
}
Colour mix(const Colour& a, const Colour& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Colour shade(const Colour& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }
uint32_t pack(const Colour& c) {
    auto byte = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

// A hash of integers to 0..1.
float hash(int a, int b = 0, int c = 0) {
    uint32_t h = uint32_t(a) * 374761393u + uint32_t(b) * 668265263u + uint32_t(c) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return float(h & 0xFFFFFF) / float(0x1000000);
}

// Parameters of one pattern.
struct Params {
    uint32_t width = 128, height = 128;
    Colour c1, c2, c3;
    bool has_c1 = false, has_c2 = false, has_c3 = false;
    int count = 0;
    int seed = 1;
    int tile_columns = 0, tile_rows = 0;
    std::vector<std::string> tiles;
    std::vector<std::string> rows;
    int frame = 1, frames = 1;     // water: this picture's place in a looping series
    std::vector<std::string> text; // sign: its lines
};

// Tiling noise: u, v in 0..1 over the picture, `cells` lattice cells across it; about -1..1.
float noise(float u, float v, int cells, int seed) {
    cells = std::clamp(cells, 1, 256);
    return stb_perlin_noise3_wrap_nonpow2(u * float(cells), v * float(cells), float(seed) * 0.37f, cells, cells, 0,
                                          (unsigned char)(seed * 31));
}
// Tiling noise with its own lattice cells across and down (for streaks).
float noise2(float u, float v, int cells_u, int cells_v, int seed) {
    cells_u = std::clamp(cells_u, 1, 256);
    cells_v = std::clamp(cells_v, 1, 256);
    return stb_perlin_noise3_wrap_nonpow2(u * float(cells_u), v * float(cells_v), float(seed) * 0.37f, cells_u, cells_v,
                                          0, (unsigned char)(seed * 31));
}
// Sum of octaves, each twice as fine and half as strong; about -1..1.
float fbm(float u, float v, int cells, int octaves, int seed) {
    float sum = 0, amp = 1, total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += noise(u, v, cells << i, seed + i * 17) * amp;
        total += amp;
        amp *= 0.5f;
    }
    return sum / total * 1.6f;
}
// Ridges: sharp creases where the noise crosses zero; 0..1, 1 on a crease.
float ridge(float u, float v, int cells, int seed) { return 1.0f - std::fabs(noise(u, v, cells, seed)); }

float frac(float v) { return v - std::floor(v); }
float smooth(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

using Pattern = std::function<Colour(float u, float v, const Params& p)>;

Colour planks(float u, float v, const Params& p) {
    int n = p.count ? p.count : 4;
    float across = u * float(n);
    int plank = int(std::floor(across));
    float local = across - float(plank);
    float tint = 0.88f + 0.24f * hash(plank, p.seed);
    // Grain: rings warped by noise, running along the plank.
    float warp = fbm(u, v, 3, 3, p.seed + plank) * 2.5f;
    float rings = 0.5f + 0.5f * std::sin((local * 7.0f + warp + float(plank) * 1.7f) * 2 * pi);
    float fine = fbm(u * 1.0f, v, 32, 2, p.seed + 5) * 0.5f + 0.5f;
    Colour c = mix(p.c1, p.c2, 0.6f * std::pow(rings, 4.0f) + 0.25f * fine);
    // A knot on some planks.
    float kv = hash(plank, p.seed, 3), kx = 0.3f + 0.4f * hash(plank, p.seed, 4);
    float dx = (local - kx) * float(p.width) / float(n), dy = (frac(v - kv + 0.5f) - 0.5f) * float(p.height);
    float d = std::sqrt(dx * dx + dy * dy * 0.35f);
    float radius = float(p.width) / float(n) * 0.16f;
    if (hash(plank, p.seed, 5) < 0.6f && d < radius * 2.2f) {
        float k = 0.5f + 0.5f * std::sin(d / radius * 9.0f);
        c = mix(c, p.c2, (1.0f - d / (radius * 2.2f)) * (0.5f + 0.5f * k));
    }
    c = shade(c, tint);
    // Seams between planks, and a worn bevel beside them.
    float edge = std::min(local, 1.0f - local) * float(p.width) / float(n);
    if (edge < 1.0f) c = shade(c, 0.45f);
    else if (edge < 2.5f) c = shade(c, local < 0.5f ? 1.12f : 0.8f);
    return c;
}

Colour paving(float u, float v, const Params& p) {
    int n = p.count ? p.count : 4;
    float rows = v * float(n);
    int row = int(std::floor(rows));
    float offset = (row & 1) ? 0.5f : 0.0f;
    float cols = u * float(n) + offset;
    int col = int(std::floor(cols)) % n;
    float lu = frac(cols), lv = frac(rows);
    float jitter = fbm(u, v, 16, 2, p.seed) * 0.02f;
    float e = std::min(std::min(lu, 1 - lu), std::min(lv, 1 - lv)) + jitter;
    float stone = hash(col, row, p.seed);
    Colour c = mix(p.c1, p.c3.a > 0 && p.has_c3 ? p.c3 : shade(p.c1, 0.8f), stone);
    c = shade(c, 0.9f + 0.2f * hash(col, row, p.seed + 1));
    float speckle = fbm(u, v, 48, 2, p.seed + 9);
    c = shade(c, 0.92f + 0.12f * speckle);
    float moss = fbm(u, v, 6, 2, p.seed + 3);
    if (e < 0.045f) {
        Colour mortar = mix(p.c2, rgb(0x4f6b32), smooth(0.2f, 0.7f, moss) * 0.6f);
        return shade(mortar, 0.85f + 0.15f * speckle);
    }
    if (e < 0.1f) {
        bool lit = (lu < 0.5f && std::min(lu, 1 - lu) < std::min(lv, 1 - lv)) ||
                   (lv < 0.5f && std::min(lv, 1 - lv) <= std::min(lu, 1 - lu));
        c = shade(c, lit ? 1.1f : 0.78f);
    }
    return c;
}

Colour stripes(float u, float v, const Params& p) {
    int n = p.count ? p.count : 8;
    float s = u * float(n);
    int stripe = int(std::floor(s));
    Colour c = (stripe & 1) ? p.c2 : p.c1;
    // Canvas weave and the folds between the hoops.
    float weave = (std::sin(u * float(p.width) * pi) * std::sin(v * float(p.height) * pi)) * 0.04f;
    float fold = 0.86f + 0.14f * std::cos(frac(s) * 2 * pi - pi) * -1.0f;
    c = shade(c, fold + weave + fbm(u, v, 24, 2, p.seed) * 0.04f);
    // Dirt streaks from the top.
    c = shade(c, 1.0f - 0.08f * smooth(0.3f, 1.0f, fbm(u, v * 0.25f, 12, 2, p.seed + 4)));
    // Scalloped lower edge: half discs below 85 % of the height.
    if (v > 0.85f) {
        float cx = frac(s) - 0.5f, cy = (v - 0.85f) / 0.15f;
        if (cx * cx * 4.0f + cy * cy > 1.0f) c.a = 0.0f;
    }
    return c;
}

Colour tiles(float u, float v, const Params& p) {
    int n = p.count ? p.count : 8;
    float lu = frac(u * float(n)), lv = frac(v * float(n));
    int tx = int(u * float(n)), ty = int(v * float(n));
    float e = std::min(std::min(lu, 1 - lu), std::min(lv, 1 - lv));
    if (e < 0.05f) return shade(p.c2, 0.9f + 0.1f * fbm(u, v, 32, 2, p.seed));
    Colour c = shade(p.c1, 0.93f + 0.1f * hash(tx, ty, p.seed));
    if (p.has_c3 && hash(tx, ty, p.seed + 7) < 0.18f) c = p.c3; // a few tiles of the accent colour
    // Glaze: a soft highlight towards the top-left of each tile, a darker rim.
    float glow = 1.0f - std::sqrt((lu - 0.3f) * (lu - 0.3f) + (lv - 0.3f) * (lv - 0.3f));
    c = shade(c, 0.9f + 0.18f * glow);
    if (e < 0.1f) c = shade(c, 0.88f);
    return c;
}

Colour shingles(float u, float v, const Params& p) {
    int n = p.count ? p.count : 8;
    float rows = v * float(n);
    int row = int(std::floor(rows));
    float cols = u * float(n) + ((row & 1) ? 0.5f : 0.0f);
    int col = int(std::floor(cols)) % n;
    float lu = frac(cols), lv = frac(rows);
    Colour c = mix(p.c1, p.c2, hash(col, row, p.seed) * 0.8f);
    c = shade(c, 0.85f + 0.25f * fbm(u, v, 24, 3, p.seed));
    // Rounded lower end of each tile; the row below shows in the gaps.
    float bottom = 1.0f - 0.18f * (1.0f - std::pow(2.0f * lu - 1.0f, 2.0f));
    if (lv > bottom) c = shade(mix(p.c1, p.c2, hash(col + 3, row + 1, p.seed) * 0.8f), 0.55f);
    // Shadow of the row above at the top, light on the curved face.
    c = shade(c, 0.65f + 0.35f * smooth(0.0f, 0.35f, lv));
    c = shade(c, 0.9f + 0.2f * std::sin(lu * pi));
    if (std::min(lu, 1 - lu) < 0.03f) c = shade(c, 0.6f);
    return c;
}

Colour bark(float u, float v, const Params& p) {
    int n = p.count ? p.count : 6;
    // Furrows: creases of noise stretched along the trunk, wandering a little sideways.
    float wander = noise2(u, v, 2, 3, p.seed) * 0.06f;
    float furrow = 1.0f - std::fabs(noise2(u + wander, v, n, std::max(1, n / 4), p.seed + 1));
    float fine = 1.0f - std::fabs(noise2(u + wander, v, n * 3, n / 2 + 1, p.seed + 2));
    float detail = fbm(u, v, 32, 2, p.seed + 3) * 0.5f + 0.5f;
    Colour c = mix(p.c1, shade(p.c1, 1.25f), detail * 0.6f);
    c = mix(c, shade(p.c2, 0.6f), smooth(0.75f, 0.97f, furrow));
    c = shade(c, 1.0f - 0.25f * smooth(0.8f, 1.0f, fine));
    // Light on the left of each ridge.
    c = shade(c, 0.92f + 0.12f * noise2(u + 0.01f, v, n, std::max(1, n / 4), p.seed + 1));
    float lichen = smooth(0.5f, 0.8f, fbm(u, v, 5, 3, p.seed + 8) * 0.5f + 0.5f);
    if (p.has_c3) c = mix(c, p.c3, lichen * 0.45f * (1.0f - smooth(0.7f, 0.9f, furrow)));
    return c;
}

Colour leaves(float u, float v, const Params& p) {
    int n = p.count ? p.count : 6; // cells across, two leaves each
    float x = u * float(n), y = v * float(n);
    int cx = int(std::floor(x)), cy = int(std::floor(y));
    Colour out{0, 0, 0, 0};
    int best = -1;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            for (int k = 0; k < 3; ++k) {
                int gx = cx + dx, gy = cy + dy;
                int wx = ((gx % n) + n) % n, wy = ((gy % n) + n) % n; // wrap for tiling
                float px = float(gx) + hash(wx, wy, p.seed * 7 + k), py = float(gy) + hash(wx, wy, p.seed * 7 + k + 50);
                float angle = hash(wx, wy, p.seed + k + 100) * 2 * pi;
                float length = 0.55f + 0.35f * hash(wx, wy, p.seed + k + 200), w = length * 0.38f;
                float ax = x - px, ay = y - py;
                float a = ax * std::cos(angle) + ay * std::sin(angle), b = -ax * std::sin(angle) + ay * std::cos(angle);
                float t = a / length;
                if (std::fabs(t) > 1.0f) continue;
                float half = w * (1.0f - t * t) * (1.0f - 0.25f * t);
                if (std::fabs(b) > half) continue;
                int order = int(hash(wx, wy, p.seed + k + 300) * 1000.0f);
                if (order <= best) continue;
                best = order;
                Colour c = mix(p.c1, p.c2, hash(wx, wy, p.seed + k + 400));
                float side = b / std::max(half, 1e-4f);
                c = shade(c, 0.8f + 0.3f * (1.0f - std::fabs(side)) + (side > 0 ? 0.08f : -0.05f));
                if (std::fabs(b) < 0.025f) c = mix(c, shade(p.c2, 1.25f), 0.6f); // the midrib
                float veins = std::fabs(std::sin((a + std::fabs(b) * 1.3f) * 22.0f));
                if (veins < 0.12f) c = shade(c, 1.08f);
                c.a = 1.0f;
                out = c;
            }
    return out;
}

Colour glass(float u, float v, const Params& p) {
    Colour c = p.c1;
    float streak = 0.5f + 0.5f * std::sin((u + v) * 2 * pi * 3.0f + fbm(u, v, 4, 2, p.seed) * 2.0f);
    float smudge = fbm(u, v, 8, 3, p.seed + 1) * 0.5f + 0.5f;
    c = mix(c, rgb(0xFFFFFF), 0.25f * std::pow(streak, 8.0f));
    c.a = std::clamp(p.c1.a + 0.12f * std::pow(streak, 8.0f) + 0.06f * smudge, 0.0f, 1.0f);
    return c;
}

Colour grass(float u, float v, const Params& p) {
    float patches = fbm(u, v, 4, 3, p.seed) * 0.5f + 0.5f;
    float blades = noise(u * 1.0f, v * 1.0f, 96, p.seed + 1) * 0.5f + noise(u, v, 48, p.seed + 2) * 0.5f;
    // Blades: streaks stretched along v.
    float streak = noise(u, v * 0.25f, 128, p.seed + 3);
    Colour c = mix(p.c1, p.c2, smooth(0.3f, 0.75f, patches));
    c = shade(c, 0.85f + 0.25f * blades + 0.15f * streak);
    float dry = smooth(0.62f, 0.85f, fbm(u, v, 6, 2, p.seed + 4) * 0.5f + 0.5f);
    c = mix(c, p.has_c3 ? p.c3 : rgb(0xa89a55), dry * 0.5f);
    // Tiny flowers here and there.
    float dots = noise(u, v, 160, p.seed + 5);
    if (dots > 0.62f && hash(int(u * 40), int(v * 40), p.seed) > 0.7f) c = mix(c, rgb(0xf2eeda), 0.7f);
    return c;
}

Colour dirt(float u, float v, const Params& p) {
    float base = fbm(u, v, 4, 4, p.seed) * 0.5f + 0.5f;
    Colour c = mix(p.c1, p.c2, base);
    c = shade(c, 0.88f + 0.2f * fbm(u, v, 48, 2, p.seed + 1));
    // Pebbles on a jittered grid, lit from the top-left.
    int n = p.count ? p.count : 24;
    float x = u * float(n), y = v * float(n);
    int gx = int(x), gy = int(y);
    if (hash(gx % n, gy % n, p.seed + 2) < 0.45f) {
        float px = float(gx) + 0.25f + 0.5f * hash(gx % n, gy % n, p.seed + 3);
        float py = float(gy) + 0.25f + 0.5f * hash(gx % n, gy % n, p.seed + 4);
        float r = 0.12f + 0.18f * hash(gx % n, gy % n, p.seed + 5);
        float dx = x - px, dy = y - py, d = std::sqrt(dx * dx + dy * dy);
        if (d < r) {
            Colour stone = mix(p.has_c3 ? p.c3 : rgb(0x9a9080), shade(p.c2, 0.8f), hash(gx, gy, p.seed + 6));
            c = shade(stone, 1.0f - 0.35f * (dx + dy) / r * 0.5f);
        } else if (d < r * 1.35f && dx + dy > 0) {
            c = shade(c, 0.75f);
        }
    }
    return c;
}

Colour sand(float u, float v, const Params& p) {
    float ripple = std::sin((v * float(p.count ? p.count : 10) + fbm(u, v, 3, 2, p.seed) * 1.2f) * 2 * pi);
    Colour c = mix(p.c1, p.c2, fbm(u, v, 5, 3, p.seed + 1) * 0.5f + 0.5f);
    c = shade(c, 0.93f + 0.07f * ripple);
    float grain = hash(int(u * float(p.width)), int(v * float(p.height)), p.seed);
    c = shade(c, 0.94f + 0.1f * grain);
    if (grain > 0.985f) c = mix(c, rgb(0xffffff), 0.4f); // glints
    return c;
}

Colour rock(float u, float v, const Params& p) {
    float strata = std::sin((v * 5.0f + fbm(u, v, 3, 3, p.seed) * 1.5f) * 2 * pi) * 0.5f + 0.5f;
    Colour c = mix(p.c1, p.c2, 0.3f + 0.4f * strata);
    c = shade(c, 0.8f + 0.35f * (fbm(u, v, 8, 5, p.seed + 1) * 0.5f + 0.5f));
    float crack = std::pow(ridge(u, v, 6, p.seed + 2), 14.0f) + 0.6f * std::pow(ridge(u, v, 12, p.seed + 3), 20.0f);
    c = shade(c, 1.0f - 0.6f * std::min(crack, 1.0f));
    if (p.has_c3) c = mix(c, p.c3, smooth(0.55f, 0.8f, fbm(u, v, 5, 2, p.seed + 4) * 0.5f + 0.5f) * 0.5f);
    return c;
}

Colour seabed(float u, float v, const Params& p) {
    Colour c = sand(u, v, p);
    float weed = smooth(0.5f, 0.8f, fbm(u, v, 4, 3, p.seed + 7) * 0.5f + 0.5f);
    c = mix(c, p.has_c3 ? p.c3 : rgb(0x3f6b4a), weed * 0.6f);
    float caustic =
        std::pow(ridge(u, v, 7, p.seed + 8), 10.0f) * 0.7f + std::pow(ridge(u, v, 11, p.seed + 9), 12.0f) * 0.5f;
    return shade(c, 0.9f + 0.35f * caustic);
}

// Open water: crossing waves whose wave numbers are whole (so the picture tiles) and whose phases advance
// by whole turns over the series (so frame `frames` leads back to frame 1).
Colour water(float u, float v, const Params& p) {
    float t = 2 * pi * float(p.frame - 1) / float(std::max(p.frames, 1));
    float w = 0.45f * std::sin(2 * pi * (3 * u + 2 * v) - t) + 0.3f * std::sin(2 * pi * (-2 * u + 4 * v) - 2 * t) +
              0.25f * std::sin(2 * pi * (5 * u - v) + t);
    w += 0.15f * noise(u, v, 8, p.seed);
    Colour c = mix(p.c1, p.c2, w * 0.5f + 0.5f);
    if (w > 0.75f) c = mix(c, p.has_c3 ? p.c3 : rgb(0xe8f4f8), (w - 0.75f) * 2.0f); // crests catch the light
    return c;
}

// A terrain blend mask by number: 1 inside the shape, 0 outside, in every channel.
Colour mask_tile(float u, float v, int shape, int seed) {
    float edge = fbm(u, v, 4, 3, seed + shape) * 0.08f;
    float inside = 0;
    auto corner = [&](float cu, float cv) { return 0.5f - std::sqrt((u - cu) * (u - cu) + (v - cv) * (v - cv)); };
    switch (shape) {
    case 0: inside = 1; break;
    case 1: inside = 0.5f - v; break;     // top half
    case 2: inside = u - 0.5f; break;     // right half
    case 3: inside = v - 0.5f; break;     // bottom half
    case 4: inside = 0.5f - u; break;     // left half
    case 5: inside = corner(0, 0); break; // top-left corner
    case 6: inside = corner(1, 0); break;
    case 7: inside = corner(1, 1); break;
    case 8: inside = corner(0, 1); break;
    case 9: inside = -corner(1, 1); break; // all but a corner
    case 10: inside = -corner(0, 1); break;
    case 11: inside = -corner(0, 0); break;
    case 12: inside = -corner(1, 0); break;
    case 13: inside = (1.0f - u - v) * 0.7f; break; // diagonal
    case 14: inside = (u - v) * 0.7f; break;
    default: inside = corner(0.5f, 0.5f) - 0.15f; break; // a patch in the middle
    }
    if (shape == 0) return {1, 1, 1, 1};
    float m = smooth(-0.06f, 0.06f, inside + edge);
    return {m, m, m, m};
}

// One cloud puff of an atlas by number: soft white lumps on a clear background, shaded grey underneath.
Colour puff_tile(float u, float v, int number, const Params& p) {
    const Colour& light = p.c1;
    const Colour& dark = p.c2;
    float density = 0;
    for (int k = 0; k < 5; ++k) {
        float cu = 0.28f + 0.44f * hash(number, k, p.seed), cv = 0.36f + 0.28f * hash(number, k + 7, p.seed);
        float r = 0.18f + 0.12f * hash(number, k + 13, p.seed);
        float d = std::sqrt((u - cu) * (u - cu) + (v - cv) * (v - cv)) / r;
        density = std::max(density, 1.0f - d * d);
    }
    density += (fbm(u, v, 6, 4, p.seed + number) - 0.5f) * 0.5f;
    float edge = std::min({u, v, 1.0f - u, 1.0f - v}) * 8.0f; // nothing reaches the cell's border
    float a = smooth(0.0f, 0.75f, density) * std::min(1.0f, edge);
    Colour c = mix(light, dark, smooth(0.3f, 1.0f, v) * 0.6f);
    c.a = a;
    return c;
}

Colour track(float u, float v, const Params& p) {
    Params g = p;
    g.c1 = p.has_c3 ? p.c3 : rgb(0x4f7a2e);
    g.c2 = shade(g.c1, 1.25f);
    Colour verge = grass(u, v, g);
    Colour mud = dirt(u, v, p);
    float wobble = fbm(u * 0.2f, v, 4, 3, p.seed + 11) * 0.05f;
    float from_centre = std::fabs(u - 0.5f + wobble);
    float road = smooth(0.36f, 0.30f, from_centre + fbm(u, v, 16, 2, p.seed + 12) * 0.03f);
    Colour c = mix(verge, mud, road);
    // Wheel ruts, with a grassy crown between them.
    for (float rut : {0.36f, 0.64f}) {
        float d = std::fabs(u + wobble - rut);
        c = shade(c, 1.0f - 0.25f * smooth(0.05f, 0.0f, d));
    }
    if (from_centre < 0.06f) c = mix(c, verge, 0.35f * (fbm(u, v, 24, 2, p.seed + 13) * 0.5f + 0.5f));
    return c;
}

// A road tile: bit 0 north, 1 east, 2 south, 3 west: the sides the road leaves by.
Colour road_tile(float u, float v, int sides, const Params& p) {
    Params g = p;
    g.c1 = rgb(0x4f7a2e);
    g.c2 = rgb(0x6b9440);
    Colour verge = grass(u, v, g);
    Colour asphalt = shade(p.c1, 0.85f + 0.2f * (fbm(u, v, 32, 3, p.seed) * 0.5f + 0.5f));
    float half = 0.3f;
    // Distance outside the road: the centre disc and an arm to each open side.
    auto outside = [&](float x, float y) {
        float d = std::sqrt((x - 0.5f) * (x - 0.5f) + (y - 0.5f) * (y - 0.5f)) - half;
        if (sides & 1 && y <= 0.5f) d = std::min(d, std::fabs(x - 0.5f) - half);
        if (sides & 2 && x >= 0.5f) d = std::min(d, std::fabs(y - 0.5f) - half);
        if (sides & 4 && y >= 0.5f) d = std::min(d, std::fabs(x - 0.5f) - half);
        if (sides & 8 && x <= 0.5f) d = std::min(d, std::fabs(y - 0.5f) - half);
        return d;
    };
    float d = outside(u, v);
    if (d > 0.045f) return verge;
    if (d > 0.0f) return shade(p.c2, 0.9f + 0.15f * fbm(u, v, 32, 2, p.seed + 1)); // the kerb
    // Dashes down the middle of straight runs.
    bool ns = (sides & 5) == 5 && !(sides & 10), ew = (sides & 10) == 10 && !(sides & 5);
    if ((ns && std::fabs(u - 0.5f) < 0.012f && frac(v * 4) < 0.5f) ||
        (ew && std::fabs(v - 0.5f) < 0.012f && frac(u * 4) < 0.5f))
        return mix(asphalt, p.has_c3 ? p.c3 : rgb(0xe8e0c0), 0.85f);
    return asphalt;
}

// The four road pieces of one road type in the quarters of one picture, each a whole 4 × 4-cell road
// tile: the crossing top left, the corner (leaving left and top) top right, the junction (left, right and
// top) bottom left and the straight run (left to right) bottom right.
Colour road_pieces(float u, float v, const Params& p) {
    bool right = u >= 0.5f, bottom = v >= 0.5f;
    int sides = right ? (bottom ? 10 : 9) : (bottom ? 11 : 15);
    return road_tile(frac(u * 2.0f), frac(v * 2.0f), sides, p);
}

// The blend masks of the ground in the quarters of one picture, white where the layer shows: two opposite
// corners top left, one corner (its lower left) top right, three corners (all but the upper left) bottom
// left, one edge (the left) bottom right. Every shape fades out halfway along the quarter's edges and
// its ragged rim stays clear of them, so that neighbouring cells meet.
Colour mask_quarters(float u, float v, const Params& p) {
    bool right = u >= 0.5f, bottom = v >= 0.5f;
    float lu = frac(u * 2.0f), lv = frac(v * 2.0f);
    auto disc = [&](float cu, float cv) { return 0.5f - std::sqrt((lu - cu) * (lu - cu) + (lv - cv) * (lv - cv)); };
    float inside;
    if (!right && !bottom) inside = std::max(disc(0, 0), disc(1, 1));
    else if (right && !bottom) inside = disc(0, 1);
    else if (!right && bottom) inside = -disc(0, 0);
    else inside = 0.5f - lu;
    float rim = std::min({lu, lv, 1.0f - lu, 1.0f - lv}) * 4.0f; // the raggedness fades out at the edges
    inside += fbm(lu, lv, 4, 3, p.seed) * 0.09f * std::min(1.0f, rim);
    float m = smooth(-0.08f, 0.08f, inside);
    return {m, m, m, m};
}

// A worn patch for road tiles: darker earth in irregular blotches on a clear background.
Colour worn(float u, float v, const Params& p) {
    float patch = fbm(u, v, 4, 4, p.seed) + 0.35f - 0.6f * std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f));
    Colour c = mix(p.c1, p.c2, fbm(u, v, 16, 2, p.seed + 3) * 0.5f + 0.5f);
    c.a = smooth(0.05f, 0.35f, patch) * 0.85f;
    return c;
}

// Caustic light on the ground under water: bright creases where crossing waves focus the light, white on
// black with the light in alpha too; the phases advance by whole turns over the series, so it loops.
Colour caustics(float u, float v, const Params& p) {
    float t = 2 * pi * float(p.frame - 1) / float(std::max(p.frames, 1));
    float a = std::sin(2 * pi * (2 * u + 3 * v) + t) + std::sin(2 * pi * (3 * u - 2 * v) - t) +
              0.6f * noise(u + 0.1f * std::sin(t), v, 4, p.seed);
    float b = std::sin(2 * pi * (-u + 4 * v) + 2 * t) + std::sin(2 * pi * (4 * u + v) - t) +
              0.6f * noise(u, v + 0.1f * std::cos(t), 4, p.seed + 5);
    float light = std::pow(std::max(0.0f, 1.0f - std::fabs(a) * 0.6f), 6.0f) +
                  std::pow(std::max(0.0f, 1.0f - std::fabs(b) * 0.6f), 6.0f);
    light = std::min(1.0f, light);
    return {light, light, light, light};
}

// The sun: a warm white disc with a soft halo fading out before the picture's edge, on a clear background.
Colour sun_disc(float u, float v, const Params& p) {
    float d = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) * 2.0f; // 0 centre, 1 edge
    float disc = smooth(0.34f, 0.28f, d);
    float halo = std::pow(std::max(0.0f, 1.0f - d), 2.5f) * 0.6f;
    Colour c = mix(p.c2, p.c1, disc);
    c.a = std::min(1.0f, disc + halo);
    return c;
}

// ---- Paints: one colour with quiet detail, its mean near the colour ----

// Brightness f about 1 keeps the colour's mean: detail is a zero-mean ripple around it.
Colour around(const Colour& c, float f) { return shade(c, 1.0f + f); }

Colour solid(float u, float v, const Params& p) {
    return around(p.c1, 0.025f * fbm(u, v, 4, 2, p.seed) + 0.015f * fbm(u, v, 16, 1, p.seed + 1));
}

// Painted metal: fine streaks along u and a faint mottle.
Colour metal(float u, float v, const Params& p) {
    float streak = noise2(u, v, 4, 48, p.seed);
    return around(p.c1, 0.05f * streak + 0.03f * fbm(u, v, 3, 2, p.seed + 2));
}

// Woven cloth: threads across and along, a soft crease here and there.
Colour cloth(float u, float v, const Params& p) {
    int n = p.count ? p.count : 16;
    float warp = std::sin(u * float(n) * 2 * pi), weft = std::sin(v * float(n) * 2 * pi);
    float over = (warp * weft > 0 ? 1.0f : -1.0f) * 0.04f;
    return around(p.c1, over + 0.03f * warp * weft + 0.06f * fbm(u, v, 3, 2, p.seed));
}

// Coarse canvas: a heavier weave and a few seams.
Colour canvas(float u, float v, const Params& p) {
    int n = p.count ? p.count : 24;
    float weave = std::sin(u * float(n) * 2 * pi) * std::sin(v * float(n) * 2 * pi);
    float seam = std::fabs(frac(u * 2.0f) - 0.5f) < 0.01f ? -0.15f : 0.0f;
    return around(p.c1, 0.06f * weave + seam + 0.05f * fbm(u, v, 4, 3, p.seed));
}

// Skin: a soft, slightly warm mottle.
Colour skin(float u, float v, const Params& p) {
    float mottle = fbm(u, v, 4, 3, p.seed);
    Colour c = around(p.c1, 0.04f * mottle);
    c.r = std::min(1.0f, c.r * (1.0f + 0.02f * fbm(u, v, 8, 1, p.seed + 3)));
    return c;
}

// Hair and fur: strands along v.
Colour hair(float u, float v, const Params& p) {
    float strands = noise2(u, v, 48, 3, p.seed);
    return around(p.c1, 0.12f * strands + 0.05f * fbm(u, v, 4, 2, p.seed + 1));
}

// Painted plaster: a trowelled cloud of light and shade.
Colour plaster(float u, float v, const Params& p) {
    return around(p.c1, 0.05f * fbm(u, v, 3, 4, p.seed) + 0.03f * noise(u, v, 32, p.seed + 1));
}

// Timber siding: boards across the picture, each lapping over the one below with a shadow line.
Colour siding(float u, float v, const Params& p) {
    int n = p.count ? p.count : 6;
    float row = v * float(n);
    int board = int(std::floor(row));
    float local = row - float(board);
    float grain = noise2(u, v, 3, 40, p.seed + board) * 0.05f;
    float f = grain + 0.04f * (hash(board, p.seed) - 0.5f) + 0.04f * (0.5f - local);
    if (local > 0.9f) f -= 0.3f; // the shadow under the next board's lip
    return around(p.c1, f + 0.03f);
}

// Brick in running bond, the colour varying from brick to brick, thin pale mortar.
Colour brick(float u, float v, const Params& p) {
    int n = p.count ? p.count : 8; // courses
    float rows = v * float(n);
    int row = int(std::floor(rows));
    float cols = u * float(n) / 2.0f + ((row & 1) ? 0.5f : 0.0f);
    int col = int(std::floor(cols));
    float lu = frac(cols), lv = frac(rows);
    if (lv < 0.1f || lu < 0.05f) return around(mix(p.c1, rgb(0xc8c0b0), 0.6f), 0.03f * fbm(u, v, 16, 1, p.seed));
    return around(p.c1, 0.1f * (hash(col % (n / 2 > 0 ? n / 2 : 1), row, p.seed) - 0.5f) +
                            0.05f * fbm(u, v, 16, 2, p.seed + 1) + 0.03f);
}

// Plain wood: grain lines along v.
Colour wood(float u, float v, const Params& p) {
    float warp = fbm(u, v, 2, 2, p.seed) * 1.5f;
    float rings = std::sin((u * 9.0f + warp) * 2 * pi);
    return around(p.c1, 0.07f * rings + 0.04f * noise2(u, v, 24, 3, p.seed + 1));
}

// Straw and hay: crossing stalks, light and dark.
Colour straw(float u, float v, const Params& p) {
    float a = noise2(u, v, 40, 4, p.seed), b = noise2(v, u, 32, 4, p.seed + 1);
    return around(p.c1, 0.14f * std::max(a, b) + 0.06f * std::min(a, b) - 0.02f);
}

// Meat: red flesh marbled with streaks of fat.
Colour meat(float u, float v, const Params& p) {
    float streak = std::pow(ridge(u, v * 0.5f, 4, p.seed), 12.0f);
    Colour c = around(p.c1, 0.06f * fbm(u, v, 6, 3, p.seed + 1) - 0.02f);
    return mix(c, mix(p.c1, rgb(0xf4e4d8), 0.7f), streak * 0.5f);
}

// Earth: crumbly soil, darker in the hollows.
Colour earth(float u, float v, const Params& p) {
    float crumbs = noise(u, v, 32, p.seed);
    return around(p.c1, 0.1f * crumbs + 0.06f * fbm(u, v, 4, 3, p.seed + 1));
}

// Rubber: a dull surface with a fine tread of ribs.
Colour rubber(float u, float v, const Params& p) {
    return around(p.c1, 0.08f * std::sin(u * 24.0f * 2 * pi) + 0.04f * fbm(u, v, 8, 2, p.seed));
}

// Hide: the smooth, faintly wrinkled skin of a sea animal.
Colour hide(float u, float v, const Params& p) {
    float wrinkle = std::pow(ridge(u, v, 8, p.seed), 8.0f);
    return around(p.c1, 0.05f * fbm(u, v, 3, 3, p.seed + 1) - 0.06f * wrinkle + 0.02f);
}

// Spots: a fur coat in colour with dark spots in colour2 on a jittered grid of count cells across (they tile).
// With a colour3 each spot is a rosette: a broken dark ring round a centre of colour3.
Colour spots(float u, float v, const Params& p) {
    int n = p.count ? p.count : 10;
    float gu = u * float(n), gv = v * float(n);
    int cu = int(std::floor(gu)), cv = int(std::floor(gv));
    float best = 9.0f, angle = 0.0f;
    for (int dv = -1; dv <= 1; ++dv)
        for (int du = -1; du <= 1; ++du) {
            int i = cu + du, j = cv + dv;
            int wi = ((i % n) + n) % n, wj = ((j % n) + n) % n;
            float cx = float(i) + 0.2f + 0.6f * hash(wi, wj, p.seed);
            float cy = float(j) + 0.2f + 0.6f * hash(wi, wj, p.seed + 1);
            float r = p.has_c3 ? 0.34f + 0.1f * hash(wi, wj, p.seed + 2) : 0.2f + 0.08f * hash(wi, wj, p.seed + 2);
            float dx = gu - cx, dy = gv - cy, d = std::sqrt(dx * dx + dy * dy) / r;
            if (d < best) best = d, angle = std::atan2(dy, dx) + 6.0f * hash(wi, wj, p.seed + 3);
        }
    best += 0.12f * fbm(u, v, n * 2, 2, p.seed + 5);
    Colour fur = around(p.c1, 0.08f * noise2(u, v, 64, 8, p.seed + 6) + 0.05f * fbm(u, v, 4, 2, p.seed + 7));
    if (p.has_c3) {
        bool gap = std::sin(angle * 3.0f) > 0.55f;
        if (best < 0.62f) return around(p.c3, 0.06f * noise2(u, v, 64, 8, p.seed + 8));
        if (best < 1.0f && !gap) return around(p.c2, 0.05f * noise2(u, v, 64, 8, p.seed + 9));
        return fur;
    }
    if (best < 1.0f) return mix(around(p.c2, 0.05f * noise2(u, v, 64, 8, p.seed + 9)), fur, smooth(0.85f, 1.0f, best));
    return fur;
}

// ---- Clothes and heads of people ----

// Gingham: bands of colour2 across and down over colour, darker where they cross, on a fine weave.
Colour check(float u, float v, const Params& p) {
    int n = p.count ? p.count : 8;
    float a = frac(u * float(n)) < 0.5f ? 1.0f : 0.0f, b = frac(v * float(n)) < 0.5f ? 1.0f : 0.0f;
    Colour c = mix(p.c1, p.c2, 0.5f * (a + b));
    float weave = std::sin(u * float(p.width) * pi) * std::sin(v * float(p.height) * pi);
    return around(c, 0.03f * weave + 0.04f * fbm(u, v, 3, 2, p.seed));
}

// Hoops: bands of colour and colour2 down the picture (around a sleeve or a body), on a fine weave.
Colour hoops(float u, float v, const Params& p) {
    int n = p.count ? p.count : 6;
    Colour c = frac(v * float(n)) < 0.5f ? p.c1 : p.c2;
    float weave = std::sin(u * float(p.width) * pi) * std::sin(v * float(p.height) * pi);
    return around(c, 0.03f * weave + 0.04f * fbm(u, v, 3, 2, p.seed));
}

// A head as a sphere maps it (u around from the back, the face at u = 0.5; v from the crown down): skin in
// colour, hair in colour2 over the crown and down the back. count picks the cut: 1 short, 2 long, 3 thinning
// (a bare crown with hair round the back and sides).
Colour head(float u, float v, const Params& p) {
    int style = p.count ? p.count : 1;
    float side = std::fabs(u - 0.5f); // 0 at the face, 0.5 at the back
    float ragged = 0.025f * noise(u, 0.0f, 16, p.seed);
    float line = style == 2 ? 0.27f + 0.6f * smooth(0.13f, 0.24f, side) : 0.3f + 0.32f * smooth(0.12f, 0.3f, side);
    bool hair = v < line + ragged;
    if (style == 3) hair = hair && v > 0.22f + ragged && side > 0.16f;
    if (hair) return around(p.c2, 0.1f * noise2(u, v, 48, 4, p.seed) + 0.05f * fbm(u, v, 4, 2, p.seed + 1));
    return around(p.c1, 0.04f * fbm(u, v, 4, 3, p.seed + 2));
}

// A head with painted eyes and brows (as head above): open eyes white with an iris in colour3 (brown
// without one), or shut lids, a little darker than the skin, with a lash line.
Colour painted_face(float u, float v, const Params& p, bool shut) {
    Colour c = head(u, v, p);
    Colour brow = p.c2;
    for (float side : {-1.0f, 1.0f}) {
        float du = (u - (0.5f + side * 0.066f)) / 0.034f, dv = (v - 0.455f) / 0.03f;
        float d = std::sqrt(du * du + dv * dv);
        float bu = (u - (0.5f + side * 0.068f)) / 0.045f, bv = (v - 0.385f) / 0.012f;
        if (bu * bu + bv * bv < 1.0f) c = around(brow, 0.05f * noise(u, v, 64, p.seed + 3));
        if (d >= 1.0f) continue;
        if (shut) {
            c = around(p.c1, -0.12f);
            if (std::fabs(dv - 0.15f) < 0.22f) c = Colour{0.18f, 0.12f, 0.09f, 1.0f};
        } else {
            float iu = du * 0.034f / 0.016f, iv = dv * 0.03f / 0.022f;
            float ir = std::sqrt(iu * iu + iv * iv);
            Colour iris = p.has_c3 ? p.c3 : Colour{0.36f, 0.24f, 0.14f, 1.0f};
            c = ir < 0.45f ? Colour{0.05f, 0.04f, 0.04f, 1.0f} : ir < 1.0f ? iris : Colour{0.95f, 0.94f, 0.92f, 1.0f};
            if (d > 0.85f) c = Colour{0.22f, 0.15f, 0.11f, 1.0f};
        }
    }
    return c;
}
Colour face_open(float u, float v, const Params& p) { return painted_face(u, v, p, false); }
Colour face_shut(float u, float v, const Params& p) { return painted_face(u, v, p, true); }

// ---- Effect sprites: drawn on a clear background, not tiled ----

// Distance from the centre of the cell, 0 there and 1 at the cell's inscribed circle.
float radius_in(float u, float v) { return std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) * 2.0f; }
Colour with_alpha(Colour c, float a) {
    c.a *= std::clamp(a, 0.0f, 1.0f);
    return c;
}

// Puffs of smoke side by side, `count` across (frames of one strip), each a soft lumpy cloud.
Colour puff(float u, float v, const Params& p) {
    int n = std::max(p.count, 1);
    int i = std::min(int(u * float(n)), n - 1);
    float cu = u * float(n) - float(i);
    float r = radius_in(cu, v);
    float lumps = 0.5f + 0.5f * fbm(cu, v, 4, 3, p.seed + i * 7);
    float a = smooth(1.0f, 0.35f, r + 0.35f * (0.5f - lumps));
    return with_alpha(mix(p.c1, p.c2, lumps * 0.8f), a);
}

// A glow: a small bright core in colour fading through colour2 to clear at the edge, with no hard rim.
Colour halo(float u, float v, const Params& p) {
    float r = radius_in(u, v);
    float core = smooth(0.22f, 0.0f, r);
    float fall = std::pow(std::max(0.0f, 1.0f - r), 2.2f);
    return with_alpha(mix(p.c2, p.c1, core), std::max(core * 0.85f, fall * 0.6f));
}

// A water drop: a soft round body, brighter toward a highlight up and to the left.
Colour drop(float u, float v, const Params& p) {
    float r = radius_in(u, v);
    float body = smooth(1.0f, 0.55f, r);
    float hl = smooth(0.45f, 0.0f, radius_in(u + 0.15f, v + 0.15f) * 1.6f);
    return with_alpha(mix(p.c1, p.c2, hl), std::max(body * 0.75f, hl));
}

// A ripple: a soft ring, a fainter one inside it.
Colour ring(float u, float v, const Params& p) {
    float r = radius_in(u, v);
    float outer = std::exp(-std::pow((r - 0.78f) / 0.09f, 2.0f));
    float inner = 0.45f * std::exp(-std::pow((r - 0.45f) / 0.07f, 2.0f));
    return with_alpha(p.c1, outer + inner);
}

// The lens-flare sheet, four sprites in a 2 x 2 grid: a sun with rays (colour), a halo ring (colour2), a
// soft disc (colour3) and a six-sided iris (colour2).
Colour flare(float u, float v, const Params& p) {
    int cell = (u >= 0.5f ? 1 : 0) + (v >= 0.5f ? 2 : 0);
    float cu = frac(u * 2.0f), cv = frac(v * 2.0f);
    float r = radius_in(cu, cv);
    float angle = std::atan2(cv - 0.5f, cu - 0.5f);
    switch (cell) {
    case 0: {
        float core = smooth(0.35f, 0.0f, r);
        float glow = std::exp(-r * 3.5f);
        float rays = std::pow(std::fabs(std::cos(angle * 6.0f)), 24.0f) * smooth(1.0f, 0.1f, r);
        float a = std::max({core, glow * 0.8f, rays * 0.6f});
        return with_alpha(mix(p.c1, Colour{1, 1, 1, 1}, core), a);
    }
    case 1: {
        float halo = std::exp(-std::pow((r - 0.8f) / 0.08f, 2.0f)) + 0.15f * smooth(0.9f, 0.0f, r);
        return with_alpha(p.c2, halo);
    }
    case 2: return with_alpha(p.c3, smooth(1.0f, 0.6f, r) * 0.8f);
    default: {
        // A regular hexagon: its edge lies at cos(30 deg) over the cosine of the angle to the nearest corner.
        float sector = frac((angle + pi) / (pi / 3.0f)) * (pi / 3.0f) - pi / 6.0f;
        float edge = 0.8660254f / std::cos(sector) * 0.9f;
        return with_alpha(p.c2, smooth(edge, edge - 0.12f, r) * 0.6f);
    }
    }
}

// Long grass on a clear background: `count` blades rising from the bottom edge, each tapering to a point
// and leaning, colour at the root lightening to colour2 at the tip.
Colour blades(float u, float v, const Params& p) {
    int n = p.count ? p.count : 9;
    // 0 at the bottom, 1 at the top; the edge rows stay clear, so that a repeat does not bleed roots into tips.
    float rise = (1.0f - v - 0.04f) / 0.92f;
    if (rise < 0.0f || rise > 1.0f || u < 0.03f || u > 0.97f) return {0, 0, 0, 0};
    for (int k = 0; k < n; ++k) {
        float root = (float(k) + 0.5f) / float(n) + (hash(k, p.seed) - 0.5f) * 0.6f / float(n);
        float height = 0.6f + 0.4f * hash(k, p.seed, 1), lean = (hash(k, p.seed, 2) - 0.5f) * 0.5f;
        if (rise > height) continue;
        float t = rise / height;
        float centre = root + lean * t * t;
        float half = 0.5f / float(n) * (1.0f - t) * 0.8f;
        if (std::fabs(u - centre) > half) continue;
        Colour c = mix(p.c1, p.c2, t);
        c = shade(c, u < centre ? 0.9f : 1.08f); // a crease down the middle
        c.a = 1.0f;
        return c;
    }
    return {0, 0, 0, 0};
}

// A butterfly's wing pair of one side, the body along the left edge: a broad forewing above, a rounder
// hindwing below, colour with a dark border and veins (colour2) and pale spots near the tip (colour3).
Colour butterfly(float u, float v, const Params& p) {
    // Each lobe an ellipse leaning away from the root at (0, 0.5).
    auto lobe = [&](float cx, float cy, float rx, float ry, float lean) {
        float dx = u - cx, dy = v - cy;
        float a = dx * std::cos(lean) + dy * std::sin(lean), b = -dx * std::sin(lean) + dy * std::cos(lean);
        return std::sqrt(a * a / (rx * rx) + b * b / (ry * ry)); // below 1 inside
    };
    float fore = lobe(0.46f, 0.3f, 0.5f, 0.25f, -0.45f), hind = lobe(0.3f, 0.7f, 0.3f, 0.24f, 0.5f);
    float d = std::min(fore, hind);
    if (d > 1.0f) return {0, 0, 0, 0};
    Colour c = mix(p.c1, shade(p.c1, 1.15f), fbm(u, v, 4, 2, p.seed) * 0.5f + 0.5f);
    // Veins fanning out from the root.
    float angle = std::atan2(v - 0.5f, u + 0.05f);
    if (std::fabs(frac(angle * 3.2f) - 0.5f) < 0.05f && u > 0.1f) c = mix(c, p.c2, 0.7f);
    if (d > 0.8f) c = p.c2; // the border
    // Spots along the forewing's tip.
    for (int k = 0; k < 3; ++k) {
        float sx = 0.72f + 0.08f * float(k), sy = 0.14f + 0.08f * float(k);
        if ((u - sx) * (u - sx) + (v - sy) * (v - sy) < 0.0018f) c = p.c3;
    }
    if (u < 0.04f) c = shade(p.c2, 0.8f); // where it meets the body
    c.a = 1.0f;
    return c;
}

// A bird's wing of one side, the root along the left edge: coverts (colour) along the leading edge at the
// top, long flight feathers (colour2) below them whose tips scallop the trailing edge.
Colour feathers(float u, float v, const Params& p) {
    if (u > 0.98f) return {0, 0, 0, 0};
    float top = 0.22f + 0.12f * u * u;            // leading edge, sweeping back toward the tip
    float chord = 0.56f * (1.0f - 0.75f * u * u); // narrowing to a rounded tip
    int n = p.count ? p.count : 9;
    float k = frac(u * float(n));
    float bottom = top + chord + 0.06f * (1.0f - (2.0f * k - 1.0f) * (2.0f * k - 1.0f));
    if (v < top || v > bottom) return {0, 0, 0, 0};
    float depth = (v - top) / (bottom - top);
    Colour c = depth < 0.4f ? p.c1 : p.c2;
    c = shade(c, 0.92f + 0.1f * fbm(u, v, 6, 2, p.seed));
    if (depth >= 0.4f && (k < 0.06f || k > 0.94f)) c = shade(c, 0.6f);              // the edges of each feather
    if (depth >= 0.4f && std::fabs(k - 0.5f) < 0.03f) c = shade(c, 1.25f);          // its shaft
    if (depth < 0.4f && frac(depth * 8.0f + u * 2.0f) < 0.15f) c = shade(c, 0.85f); // rows of coverts
    c.a = 1.0f;
    return c;
}

const std::map<std::string, Pattern>& patterns() {
    static const std::map<std::string, Pattern> table = {
        {"planks", planks},
        {"paving", paving},
        {"stripes", stripes},
        {"tiles", tiles},
        {"shingles", shingles},
        {"bark", bark},
        {"leaves", leaves},
        {"glass", glass},
        {"grass", grass},
        {"dirt", dirt},
        {"sand", sand},
        {"rock", rock},
        {"seabed", seabed},
        {"track", track},
        {"water", water},
        {"puff", puff},
        {"halo", halo},
        {"drop", drop},
        {"ring", ring},
        {"flare", flare},
        {"butterfly", butterfly},
        {"feathers", feathers},
        {"blades", blades},
        {"roadpieces", road_pieces},
        {"maskquarters", mask_quarters},
        {"worn", worn},
        {"caustics", caustics},
        {"sun", sun_disc},
        {"check", check},
        {"hoops", hoops},
        {"head", head},
        {"face", face_open},
        {"faceshut", face_shut},
        {"spots", spots},
    };
    return table;
}

// The paints, by name: each keeps its picture's mean near the one colour it is given.
const std::map<std::string, Pattern>& paints() {
    static const std::map<std::string, Pattern> table = {
        {"solid", solid}, {"metal", metal},     {"cloth", cloth},   {"canvas", canvas}, {"skin", skin},
        {"hair", hair},   {"plaster", plaster}, {"siding", siding}, {"brick", brick},   {"wood", wood},
        {"straw", straw}, {"meat", meat},       {"earth", earth},   {"rubber", rubber}, {"hide", hide},
    };
    return table;
}

const Pattern* find_pattern(const std::string& name) {
    auto it = patterns().find(name);
    if (it != patterns().end()) return &it->second;
    it = paints().find(name);
    return it != paints().end() ? &it->second : nullptr;
}

// Fully clear texels take the colour of the nearest drawn ones, so that filtering and mip levels blend a
// cut-out's edge with its own colour rather than with black.
void bleed_into_clear(Picture& pic) {
    size_t n = pic.argb.size();
    std::vector<uint8_t> done(n);
    bool any = false;
    for (size_t i = 0; i < n; ++i) any |= (done[i] = (pic.argb[i] >> 24) != 0) != 0;
    if (!any) return;
    for (int pass = 0; pass < 16; ++pass) {
        std::vector<uint8_t> next = done;
        bool changed = false;
        for (uint32_t y = 0; y < pic.height; ++y)
            for (uint32_t x = 0; x < pic.width; ++x) {
                size_t i = size_t(y) * pic.width + x;
                if (done[i]) continue;
                uint32_t r = 0, g = 0, b = 0, count = 0;
                const uint32_t xs[4] = {(x + 1) % pic.width, (x + pic.width - 1) % pic.width, x, x};
                const uint32_t ys[4] = {y, y, (y + 1) % pic.height, (y + pic.height - 1) % pic.height};
                for (int k = 0; k < 4; ++k) {
                    size_t j = size_t(ys[k]) * pic.width + xs[k];
                    if (!done[j]) continue;
                    r += (pic.argb[j] >> 16) & 0xFF, g += (pic.argb[j] >> 8) & 0xFF, b += pic.argb[j] & 0xFF;
                    ++count;
                }
                if (!count) continue;
                pic.argb[i] = (r / count) << 16 | (g / count) << 8 | (b / count);
                next[i] = 1;
                changed = true;
            }
        done.swap(next);
        if (!changed) break;
    }
    // Texels far from any drawn one: the mean of the drawn colours.
    uint64_t r = 0, g = 0, b = 0, count = 0;
    for (size_t i = 0; i < n; ++i)
        if (pic.argb[i] >> 24)
            r += (pic.argb[i] >> 16) & 0xFF, g += (pic.argb[i] >> 8) & 0xFF, b += pic.argb[i] & 0xFF, ++count;
    if (!count) return;
    uint32_t mean = uint32_t(r / count) << 16 | uint32_t(g / count) << 8 | uint32_t(b / count);
    for (size_t i = 0; i < n; ++i)
        if (!done[i]) pic.argb[i] = mean;
}

// Colours a pattern uses when the description gives none.
void default_colours(const std::string& name, Params& p) {
    struct Defaults {
        const char* name;
        uint32_t c1, c2, c3;
    };
    static const Defaults table[] = {
        {"planks", 0x9a6a3c, 0x5a3418, 0},
        {"paving", 0xa8a296, 0x6a655c, 0x8e8778},
        {"stripes", 0xc8302a, 0xf0ead8, 0},
        {"tiles", 0xe8e2d0, 0x8a8478, 0x3a7a9a},
        {"shingles", 0xa84a2c, 0x7a3420, 0},
        {"bark", 0x6a5038, 0x3a2a1c, 0x7a8a5a},
        {"leaves", 0x4f8a2a, 0x2f5a1a, 0},
        {"glass", 0x5aa0b4, 0, 0},
        {"grass", 0x4a7a28, 0x76a23e, 0xa89a55},
        {"dirt", 0x8a6a48, 0x5e4430, 0x9a9080},
        {"sand", 0xd8c490, 0xc0a874, 0},
        {"rock", 0x8a8680, 0x5a5852, 0x6a7a58},
        {"seabed", 0xb0a880, 0x8a8a6a, 0x3f6b4a},
        {"track", 0x8a6a48, 0x5e4430, 0x4f7a2e},
        {"roads", 0x56565a, 0xb8b4aa, 0xe8e0c0},
        {"water", 0x1e5a78, 0x3f8aa8, 0},
        {"puff", 0xd8d4cc, 0x8a8680, 0},
        {"halo", 0xfffef0, 0xfffe72, 0},
        {"drop", 0xa8d8f0, 0xffffff, 0},
        {"ring", 0xe0f4ff, 0, 0},
        {"flare", 0xfff0c0, 0xa0c8ff, 0xffb070},
        {"clouds", 0xfafafa, 0xa8adb8, 0},
        {"sign", 0xf4f0e4, 0x203040, 0x2a5a8a},
        {"butterfly", 0xe08a20, 0x2a1a10, 0xf4ecd8},
        {"feathers", 0x8a6a48, 0x5a4430, 0},
        {"blades", 0x3e6e24, 0x8ab04a, 0},
        {"roadpieces", 0x56565a, 0xb8b4aa, 0xe8e0c0},
        {"worn", 0x6a5238, 0x4a3a2a, 0},
        {"sun", 0xfff6e0, 0xffc060, 0},
        {"check", 0xf0f0f0, 0xc03030, 0},
        {"hoops", 0x203a70, 0xf0f0f0, 0},
        {"head", 0xe0b090, 0x4a3020, 0},
        {"face", 0xe0b090, 0x4a3020, 0},
        {"faceshut", 0xe0b090, 0x4a3020, 0},
        {"spots", 0xd8a850, 0x1e1810, 0},
    };
    for (const Defaults& d : table)
        if (name == d.name) {
            if (!p.has_c1) p.c1 = rgb(d.c1);
            if (!p.has_c2) p.c2 = rgb(d.c2);
            if (!p.has_c3 && d.c3) p.c3 = rgb(d.c3), p.has_c3 = true;
        }
    if (name == "glass" && !p.has_c1) p.c1.a = 0.35f;
}

void fill(Picture& out, uint32_t x0, uint32_t y0, uint32_t w, uint32_t h,
          const std::function<Colour(float, float)>& f) {
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            out.at(x0 + x, y0 + y) = pack(f((float(x) + 0.5f) / float(w), (float(y) + 0.5f) / float(h)));
}

// A sign board: colour with a frame in colour3, its lines of text in colour2 as large as they fit.
bool draw_sign(Picture& pic, const Params& p, std::string& error) {
    fill(pic, 0, 0, pic.width, pic.height, [&](float u, float v) {
        float edge = std::min(
            {u * float(pic.width), (1 - u) * float(pic.width), v * float(pic.height), (1 - v) * float(pic.height)});
        float frame = float(std::min(pic.width, pic.height)) / 10.0f;
        return edge < frame ? around(p.c3, 0.05f * fbm(u, v, 8, 2, p.seed)) : plaster(u, v, p);
    });
    if (p.text.empty()) return true;
    float frame = float(std::min(pic.width, pic.height)) / 10.0f;
    int room_w = int(float(pic.width) - 3.0f * frame), room_h = int(float(pic.height) - 2.6f * frame);
    int line_h = room_h / int(p.text.size());
    FontDescription face;
    face.face = "DejaVuSans-Bold.ttf";
    face.first = 32;
    face.last = 126;
    GeneratedFont font;
    for (face.size = std::max(6, line_h * 9 / 10);; face.size = face.size * 9 / 10) {
        if (!generate_font(face, default_face_folder(), font, error)) return false;
        int widest = 0;
        for (const std::string& line : p.text) widest = std::max(widest, text_width(font, line));
        if (widest <= room_w || face.size <= 6) break;
    }
    uint32_t ink = pack(p.c2) & 0xFFFFFFu;
    int top = (int(pic.height) - line_h * int(p.text.size())) / 2;
    for (size_t i = 0; i < p.text.size(); ++i) {
        int y = top + int(i) * line_h + (line_h - font.box_height) / 2;
        draw_text(pic, font, p.text[i], (int(pic.width) - text_width(font, p.text[i])) / 2, y, ink);
    }
    return true;
}

// The word after a description's "pattern", or nothing.
std::string pattern_of(const std::string& description) {
    std::istringstream lines(description);
    std::string line, key, name;
    while (std::getline(lines, line)) {
        std::istringstream words(line.substr(0, line.find(';')));
        if (words >> key && key == "pattern" && words >> name) return name;
    }
    return {};
}

} // namespace

bool generate_texture(const std::string& description, TextureDescription& out, std::string& error) {
    out.pieces.clear();
    if (std::string first = pattern_of(description); is_interface_pattern(first)) {
        InterfaceArt art;
        if (!generate_interface_art(description, art, error)) return false;
        for (ArtPiece& piece : art.pieces) bleed_into_clear(piece.picture);
        bleed_into_clear(art.drawing);
        out.picture = std::move(art.drawing);
        out.pieces = std::move(art.pieces);
        out.format = out.picture.has_alpha() ? DdsFormat::dxt5 : DdsFormat::dxt1;
        out.levels = 1; // drawn texel for texel on the screen
        return true;
    }
    Params p;
    std::string pattern;
    bool format_given = false;
    std::istringstream lines(description);
    std::string line;
    int number = 0;
    auto bad = [&](const std::string& what) {
        error = "line " + std::to_string(number) + ": " + what;
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        if (size_t c = line.find(';'); c != std::string::npos) line.erase(c);
        std::istringstream words(line);
        std::string key;
        if (!(words >> key)) continue;
        if (key == "size") {
            long w = 0, h = 0;
            if (!(words >> w >> h) || w < 1 || h < 1 || w > 2048 || h > 2048)
                return bad("size wants two numbers 1..2048");
            p.width = uint32_t(w), p.height = uint32_t(h);
        } else if (key == "pattern") {
            if (!(words >> pattern)) return bad("pattern wants a name");
        } else if (key == "colour" || key == "colour2" || key == "colour3") {
            std::string hex;
            char* end = nullptr;
            if (!(words >> hex) || (hex.size() != 6 && hex.size() != 8)) return bad("colours are RRGGBB or AARRGGBB");
            uint32_t v = uint32_t(std::strtoul(hex.c_str(), &end, 16));
            if (*end) return bad("colours are hexadecimal");
            Colour c = rgb(hex.size() == 6 ? v | 0xFF000000u : v);
            if (hex.size() == 8) c.a = float(v >> 24) / 255.0f;
            if (key == "colour") p.c1 = c, p.has_c1 = true;
            else if (key == "colour2") p.c2 = c, p.has_c2 = true;
            else p.c3 = c, p.has_c3 = true;
        } else if (key == "count") {
            if (!(words >> p.count) || p.count < 1 || p.count > 256) return bad("count wants a number 1..256");
        } else if (key == "seed") {
            if (!(words >> p.seed)) return bad("seed wants a number");
        } else if (key == "tiles") {
            if (!(words >> p.tile_columns >> p.tile_rows) || p.tile_columns < 1 || p.tile_rows < 1 ||
                p.tile_columns > 16 || p.tile_rows > 16)
                return bad("tiles wants columns and rows 1..16, then the tiles");
            std::string t;
            while (words >> t) p.tiles.push_back(t);
        } else if (key == "text") {
            std::string rest;
            std::getline(words, rest);
            size_t a = rest.find_first_not_of(" \t"), b = rest.find_last_not_of(" \t\r");
            if (a == std::string::npos) return bad("text wants words");
            p.text.push_back(rest.substr(a, b - a + 1));
        } else if (key == "row") {
            std::string r;
            if (!(words >> r)) return bad("row wants '#' and '.' characters");
            p.rows.push_back(r);
        } else if (key == "format") {
            std::string f;
            words >> f;
            if (f == "dxt1") out.format = DdsFormat::dxt1;
            else if (f == "dxt5") out.format = DdsFormat::dxt5;
            else if (f == "8888") out.format = DdsFormat::argb8888;
            else return bad("format is dxt1, dxt5 or 8888");
            format_given = true;
        } else if (key == "frame") {
            if (!(words >> p.frame) || p.frame < 1 || p.frame > 999) return bad("frame wants a number 1..999");
        } else if (key == "frames") {
            if (!(words >> p.frames) || p.frames < 1 || p.frames > 999) return bad("frames wants a number 1..999");
        } else if (key == "mips") {
            long m = -1;
            if (!(words >> m) || m < 0 || m > 16) return bad("mips wants a number 0..16");
            out.levels = uint32_t(m);
        } else {
            return bad("unknown word " + key);
        }
    }
    if (pattern.empty()) return bad("no pattern");
    default_colours(pattern, p);
    Picture& pic = out.picture;
    pic = Picture{};

    if (pattern == "cells") {
        if (p.rows.empty()) return bad("cells wants rows");
        pic.width = uint32_t(p.rows[0].size());
        pic.height = uint32_t(p.rows.size());
        pic.argb.assign(size_t(pic.width) * pic.height, 0xFFFFFFFFu);
        for (uint32_t y = 0; y < pic.height; ++y) {
            if (p.rows[y].size() != pic.width) return bad("cell rows differ in length");
            for (uint32_t x = 0; x < pic.width; ++x) {
                char c = p.rows[y][x];
                if (c != '#' && c != '.') return bad("cells are '#' or '.'");
                if (c == '#') pic.at(x, y) = 0xFF303030u;
            }
        }
    } else {
        pic.width = p.width;
        pic.height = p.height;
        pic.argb.assign(size_t(pic.width) * pic.height, 0);
        if (pattern == "sign") {
            if (!draw_sign(pic, p, error)) return bad(error);
        } else if (pattern == "page" || pattern == "masks" || pattern == "roads" || pattern == "clouds") {
            int columns = pattern == "page" ? p.tile_columns : 4, rows = pattern == "page" ? p.tile_rows : 4;
            if (columns < 1 || rows < 1 || p.width % uint32_t(columns) || p.height % uint32_t(rows))
                return bad("the size must split into the tiles");
            if (pattern == "page" && p.tiles.size() != size_t(columns * rows))
                return bad("a page names one pattern per tile");
            uint32_t tw = p.width / uint32_t(columns), th = p.height / uint32_t(rows);
            for (int i = 0; i < columns * rows; ++i) {
                uint32_t x0 = uint32_t(i % columns) * tw, y0 = uint32_t(i / columns) * th;
                if (pattern == "masks") {
                    fill(pic, x0, y0, tw, th, [&](float u, float v) { return mask_tile(u, v, i, p.seed); });
                } else if (pattern == "clouds") {
                    fill(pic, x0, y0, tw, th, [&](float u, float v) { return puff_tile(u, v, i, p); });
                } else if (pattern == "roads") {
                    Params tp = p;
                    tp.width = tw, tp.height = th;
                    fill(pic, x0, y0, tw, th, [&](float u, float v) { return road_tile(u, v, i, tp); });
                } else {
                    auto it = patterns().find(p.tiles[size_t(i)]);
                    if (it == patterns().end()) return bad("unknown tile pattern " + p.tiles[size_t(i)]);
                    Params tp;
                    tp.width = tw, tp.height = th;
                    tp.seed = p.seed + i;
                    default_colours(p.tiles[size_t(i)], tp);
                    fill(pic, x0, y0, tw, th, [&](float u, float v) { return it->second(u, v, tp); });
                }
            }
        } else {
            const Pattern* draw = find_pattern(pattern);
            if (!draw) return bad("unknown pattern " + pattern);
            fill(pic, 0, 0, pic.width, pic.height, [&](float u, float v) { return (*draw)(u, v, p); });
        }
    }
    bleed_into_clear(pic);
    if (!format_given) out.format = pic.has_alpha() ? DdsFormat::dxt5 : DdsFormat::dxt1;
    return true;
}

bool is_paint(const std::string& pattern) { return paints().count(pattern) != 0; }

std::string paint_list() {
    std::string out;
    for (const auto& [name, draw] : paints()) out += (out.empty() ? "" : ", ") + name;
    return out;
}

std::string paint_name(const std::string& pattern, uint32_t argb) {
    char hex[9];
    if ((argb >> 24) == 0xFF) std::snprintf(hex, sizeof hex, "%06x", argb & 0xFFFFFFu);
    else std::snprintf(hex, sizeof hex, "%08x", argb);
    return pattern + "_" + hex;
}

bool generate_paint(const std::string& name, TextureDescription& out, std::string& error) {
    size_t cut = name.rfind('_');
    std::string pattern = cut == std::string::npos ? name : name.substr(0, cut);
    std::string hex = cut == std::string::npos ? "" : name.substr(cut + 1);
    if (!is_paint(pattern) || (hex.size() != 6 && hex.size() != 8) ||
        hex.find_first_not_of("0123456789abcdef") != std::string::npos) {
        error = "a paint is named <pattern>_<rrggbb> or <pattern>_<aarrggbb> (lower case), the pattern one of " +
                paint_list() + ": " + name;
        return false;
    }
    uint32_t argb = uint32_t(std::strtoul(hex.c_str(), nullptr, 16));
    if (hex.size() == 6) argb |= 0xFF000000u;
    char colour[9];
    std::snprintf(colour, sizeof colour, "%08x", argb);
    if (!generate_texture("size 64 64\npattern " + pattern + "\ncolour " + colour + "\n", out, error)) return false;
    // Each channel scaled so that the picture's mean is the colour itself: the detail only moves about it.
    double sum[3] = {};
    for (uint32_t texel : out.picture.argb)
        for (int k = 0; k < 3; ++k) sum[k] += double((texel >> (16 - 8 * k)) & 0xFF);
    double factor[3];
    for (int k = 0; k < 3; ++k) {
        double mean = sum[k] / double(out.picture.argb.size());
        factor[k] = mean > 0.5 ? double((argb >> (16 - 8 * k)) & 0xFF) / mean : 1.0;
    }
    for (uint32_t& texel : out.picture.argb) {
        uint32_t scaled = texel & 0xFF000000u;
        for (int k = 0; k < 3; ++k) {
            double v = double((texel >> (16 - 8 * k)) & 0xFF) * factor[k];
            scaled |= uint32_t(std::clamp(std::lround(v), 0L, 255L)) << (16 - 8 * k);
        }
        texel = scaled;
    }
    return true;
}

} // namespace tools
