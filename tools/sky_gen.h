#pragma once
// The sky's pictures, drawn from a short description of the sky seen from the park (z up): a gradient
// from the horizon to the zenith, a haze band over the horizon, the ground colour below it and clouds.
// One description gives both forms of the sky box: a cube map and six face pictures, which show the same
// sky in every direction.
//
//   ; a comment
//   size 128              edge of every face picture (8 to 1024)
//   zenith 2f6fc4         colour straight up (hex RRGGBB)
//   horizon b4d4ee        colour at the horizon
//   haze e6eef2 0.12      haze colour and its height (sine of the elevation where it has faded)
//   ground 7d8c78         colour below the horizon
//   clouds f8f8f8 0.5 3   cloud colour, cover (0 none to 1 overcast) and size (larger: smaller clouds)
//   seed 11               variation
//   format dxt1           the cube file's format: dxt1, dxt5 or 8888 (default dxt1)
#include "engine/math3d.h"
#include "tools/image_writer.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tools {

// World direction of the point (u, v) (0 to 1, v down the picture) of face f of the six-picture form, in
// its order: the sides y = -1, x = 1, y = 1, x = -1, then the top and the bottom.
Vec3 sky_face_direction(int face, float u, float v);
// World direction of the point (s, t) of cube face f (+X, -X, +Y, -Y, +Z, -Z) as the sky box's cube form
// looks it up (its texture coordinate is (-y, z, x) of the direction).
Vec3 sky_cube_direction(int face, float s, float t);

using SkyColour = std::function<uint32_t(const Vec3& direction)>;
// Six face pictures of `size` texels, each texel the colour of the direction through its centre.
std::vector<Picture> sky_face_pictures(const SkyColour& colour, uint32_t size);
std::vector<Picture> sky_cube_pictures(const SkyColour& colour, uint32_t size);

struct SkyDescription {
    uint32_t size = 128;
    SkyColour colour;
    DdsFormat format = DdsFormat::dxt1;
};

// False with the line's number and what is wrong in error.
bool generate_sky(const std::string& description, SkyDescription& out, std::string& error);

} // namespace tools
