/*
 * Reads a sky description into a set of parameters and wraps them in a function from direction to
 * colour. Nothing is drawn at that point: the caller passes the function to one of the picture
 * functions, which calls it once per texel. The two picture forms share that loop and differ only
 * in how a point on a face becomes a direction.
 */
#include "tools/sky_gen.h"

#include <stb_perlin.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace tools {

namespace {

// Corner signs of each face at (u, v) = (0, 0), (0, 1) and (1, 0), as the sky box lays them out.
constexpr float face_corners[6][3][3] = {
    {{1, -1, 1}, {1, -1, -1}, {-1, -1, 1}}, {{1, 1, 1}, {1, 1, -1}, {1, -1, 1}},
    {{-1, 1, 1}, {-1, 1, -1}, {1, 1, 1}},   {{-1, -1, 1}, {-1, -1, -1}, {-1, 1, 1}},
    {{-1, 1, 1}, {1, 1, 1}, {-1, -1, 1}},   {{1, 1, -1}, {-1, 1, -1}, {1, -1, -1}},
};

struct Rgb {
    float r = 0, g = 0, b = 0;
};

// The clamp lets callers pass weights outside 0 to 1, as the cloud shading does.
Rgb mix(const Rgb& a, const Rgb& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
// An eased step from 0 at e0 to 1 at e1, which must differ or the division fails. smooth(0, 0.12,
// 0.03) has t = 0.25 and returns about 0.156.
float smooth(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}
// Opaque ARGB with red above green above blue. Values are clamped and rounded, so 0.5 becomes 128.
uint32_t pack(const Rgb& c) {
    auto byte = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return 0xFF000000u | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}
bool parse_colour(const std::string& text, Rgb& out) {
    // Checked before std::stoul, which would accept a sign or a 0x prefix and throw on text
    // without digits.
    if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
    uint32_t v = uint32_t(std::stoul(text, nullptr, 16));
    out = {float((v >> 16) & 0xFF) / 255.0f, float((v >> 8) & 0xFF) / 255.0f, float(v & 0xFF) / 255.0f};
    return true;
}

struct SkyParams {
    Rgb zenith{0.18f, 0.44f, 0.77f}, horizon{0.7f, 0.83f, 0.93f}, haze{0.9f, 0.93f, 0.95f}, ground{0.49f, 0.55f, 0.47f};
    Rgb cloud{0.97f, 0.97f, 0.97f};
    float haze_height = 0.12f, cover = 0.0f, cloud_size = 3.0f;
    int seed = 1;
};

// Four layers of noise, each twice as fine and half as strong as the one before. Dividing by the
// summed strengths, 1.875, keeps the range independent of the number of layers. The seed and the
// layer choose the third coordinate, so layers sample different slices of the noise.
float cloud_noise(float x, float y, int seed) {
    float sum = 0, amp = 1, total = 0, scale = 1;
    for (int octave = 0; octave < 4; ++octave) {
        sum += stb_perlin_noise3(x * scale, y * scale, float(seed) * 0.731f + float(octave) * 3.17f, 0, 0, 0) * amp;
        total += amp;
        amp *= 0.5f;
        scale *= 2.0f;
    }
    return sum / total * 1.5f; // about -1 to 1
}

Rgb sky_colour(const SkyParams& p, Vec3 d) {
    vector_normalize(d);
    const float e = d.z; // sine of the elevation
    // Both sides of the horizon start from the pure haze colour at e = 0, so no seam shows there.
    // Returning here also keeps a negative e out of std::pow, which would give NaN.
    if (e < 0.0f) return mix(p.haze, p.ground, smooth(0.0f, 0.12f, -e));
    // An exponent below 1 brings the zenith colour in early: at e = 0.25 the mix is already about
    // 0.47.
    Rgb c = mix(p.horizon, p.zenith, std::pow(e, 0.55f));
    c = mix(p.haze, c, smooth(0.0f, p.haze_height, e));
    if (p.cover > 0.0f) {
        // Clouds on a flat layer overhead: far ones crowd toward the horizon and fade into the haze.
        float reach = p.cloud_size / (e + 0.12f);
        float n = cloud_noise(d.x * reach, d.y * reach, p.seed) * 0.5f + 0.5f;
        // More cover lowers the noise level at which clouds begin: at 0.5 they start at n = 0.5
        // and are full at 0.8. The second factor removes them close to the horizon.
        float density = smooth(1.0f - p.cover, 1.0f - p.cover + 0.3f, n) * smooth(0.02f, 0.3f, e);
        // Low noise gives the darker, bluer shade and high noise the plain cloud colour, so thin
        // edges look darker than dense cores.
        Rgb shaded = mix(p.cloud, Rgb{p.cloud.r * 0.78f, p.cloud.g * 0.8f, p.cloud.b * 0.86f}, (1.0f - n) * 1.6f);
        c = mix(c, shaded, density);
    }
    return c;
}

std::vector<Picture> pictures(const std::function<Vec3(int, float, float)>& direction, const SkyColour& colour,
                              uint32_t size) {
    std::vector<Picture> out(6);
    for (int f = 0; f < 6; ++f) {
        Picture& p = out[size_t(f)];
        p.width = p.height = size;
        p.argb.assign(size_t(size) * size, 0);
        for (uint32_t y = 0; y < size; ++y)
            for (uint32_t x = 0; x < size; ++x)
                p.at(x, y) = colour(direction(f, (float(x) + 0.5f) / float(size), (float(y) + 0.5f) / float(size)));
    }
    return out;
}

} // namespace

// Starts at the first corner and moves along the two edges leaving it. The centre of face 0 gives
// (0, -1, 0). The result is generally not of unit length; sky_colour normalises it.
Vec3 sky_face_direction(int face, float u, float v) {
    const float(*c)[3] = face_corners[std::clamp(face, 0, 5)];
    return {c[0][0] + u * (c[2][0] - c[0][0]) + v * (c[1][0] - c[0][0]),
            c[0][1] + u * (c[2][1] - c[0][1]) + v * (c[1][1] - c[0][1]),
            c[0][2] + u * (c[2][2] - c[0][2]) + v * (c[1][2] - c[0][2])};
}

Vec3 sky_cube_direction(int face, float s, float t) {
    const float sc = 2.0f * s - 1.0f, tc = 2.0f * t - 1.0f;
    Vec3 l; // the cube map's lookup vector
    switch (face) {
    case 0: l = {1, -tc, -sc}; break;
    case 1: l = {-1, -tc, sc}; break;
    case 2: l = {sc, 1, tc}; break;
    case 3: l = {sc, -1, -tc}; break;
    case 4: l = {sc, -tc, 1}; break;
    default: l = {-sc, -tc, -1}; break;
    }
    // Undoes that mapping: the centre of face 2 has l = (0, 1, 0), which becomes (0, 0, 1),
    // straight up.
    return {l.z, -l.x, l.y}; // the lookup is (-y, z, x) of the direction
}

std::vector<Picture> sky_face_pictures(const SkyColour& colour, uint32_t size) {
    return pictures(sky_face_direction, colour, size);
}

std::vector<Picture> sky_cube_pictures(const SkyColour& colour, uint32_t size) {
    return pictures(sky_cube_direction, colour, size);
}

bool generate_sky(const std::string& description, SkyDescription& out, std::string& error) {
    SkyParams p;
    uint32_t size = 128;
    DdsFormat format = DdsFormat::dxt1;
    std::istringstream lines(description);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // Cut before the key is read, so a line holding just a comment comes out empty and is
        // skipped.
        if (size_t semicolon = line.find(';'); semicolon != std::string::npos) line.resize(semicolon);
        std::istringstream in(line);
        std::string key;
        if (!(in >> key)) continue;
        auto bad = [&](const std::string& what) {
            error = "line " + std::to_string(number) + ": " + what;
            return false;
        };
        std::string text;
        auto colour = [&](Rgb& c) { return (in >> text) && parse_colour(text, c); };
        if (key == "size") {
            // A negative number wraps when read as unsigned, so -1 becomes 4294967295 and fails
            // the upper limit.
            if (!(in >> size) || size < 8 || size > 1024) return bad("size must be 8 to 1024");
        } else if (key == "zenith") {
            if (!colour(p.zenith)) return bad("zenith needs a colour RRGGBB");
        } else if (key == "horizon") {
            if (!colour(p.horizon)) return bad("horizon needs a colour RRGGBB");
        } else if (key == "ground") {
            if (!colour(p.ground)) return bad("ground needs a colour RRGGBB");
        } else if (key == "haze") {
            // The height must be above 0 because sky_colour uses it as the width of a smooth step.
            if (!colour(p.haze) || !(in >> p.haze_height) || p.haze_height <= 0.0f || p.haze_height > 1.0f)
                return bad("haze needs a colour and a height above 0 and at most 1");
        } else if (key == "clouds") {
            if (!colour(p.cloud) || !(in >> p.cover) || !(in >> p.cloud_size) || p.cover < 0.0f || p.cover > 1.0f ||
                p.cloud_size <= 0.0f)
                return bad("clouds needs a colour, a cover of 0 to 1 and a size above 0");
        } else if (key == "seed") {
            if (!(in >> p.seed)) return bad("seed needs a number");
        } else if (key == "format") {
            if (!(in >> text)) return bad("format needs dxt1, dxt5 or 8888");
            if (text == "dxt1") format = DdsFormat::dxt1;
            else if (text == "dxt5") format = DdsFormat::dxt5;
            else if (text == "8888") format = DdsFormat::argb8888;
            else return bad("unknown format " + text);
        } else {
            return bad("unknown key " + key);
        }
    }
    // Assigned after the last line has parsed, so a failed call leaves out unchanged. Keys not
    // given keep their defaults, and a repeated key takes its last value.
    out.size = size;
    out.format = format;
    // The parameters are captured by value because the function outlives this call.
    out.colour = [p](const Vec3& d) { return pack(sky_colour(p, d)); };
    return true;
}

} // namespace tools
