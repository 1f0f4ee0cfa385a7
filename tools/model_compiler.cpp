/*
 * Compiles a line-by-line text description of a model into materials, bones, keys and bounds, and
 * turns the result into mesh, skeleton and morph files. compile_model feeds each line to a Parser
 * whose fields remember the current section, part, action and pose, so a line's meaning depends on
 * the lines before it; finish runs once all are read. A detail level or a shadow is made by
 * compiling the same source again with another ModelSelect. The mesh, skeleton and morph builders
 * only read the compiled model, and write_model_files puts their results at the paths that
 * model_output_files lists.
 */
#include "tools/model_compiler.h"

#include "tools/pack_writer.h"
#include "tools/texture_gen.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <sstream>

namespace tools {

namespace {

constexpr float pi = 3.14159265358979f;
constexpr size_t max_material_vertices = 65535;

// tokenize refuses a pair without a name, so an empty key can only mean a bare word, and the
// parser tests for it that way.
struct Token {
    std::string key; // empty for a bare word
    std::string value;
};

// Words separated by blanks; "..." keeps blanks inside a word; key=value pairs split at the first '='
// met before any quote; ';' outside quotes starts a comment.
bool tokenize(const std::string& line, std::vector<Token>& out, std::string& error) {
    out.clear();
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == ';') break;
        Token t;
        std::string text;
        bool quoted = false, has_key = false;
        // Quoted and plain pieces join into one word until a blank or ';' outside quotes: a"b c"d
        // is the single word ab cd.
        while (i < line.size()) {
            c = line[i];
            if (c == '"') {
                size_t close = line.find('"', i + 1);
                if (close == std::string::npos) {
                    error = "a quote is not closed";
                    return false;
                }
                text += line.substr(i + 1, close - i - 1);
                quoted = true;
                i = close + 1;
                continue;
            }
            if (c == ' ' || c == '\t' || c == '\r' || c == ';') break;
            // Only the first '=' splits, and only before any quote: x=a=b has the key x and the
            // value a=b, while "x"=y stays a bare word.
            if (c == '=' && !has_key && !quoted) {
                t.key = text;
                text.clear();
                has_key = true;
                ++i;
                continue;
            }
            text += c;
            ++i;
        }
        // An empty pair of quotes still makes a token, with an empty value, which is why material
        // and bone test their names for emptiness.
        t.value = text;
        if (has_key && t.key.empty()) {
            error = "'=' without a name before it";
            return false;
        }
        out.push_back(t);
    }
    return true;
}

// The whole text must be one finite number. from_chars stops at the first character it cannot use,
// so 1.5m is caught by end == last; it takes no leading '+', so that is stepped over first; and it
// reads inf and nan, which isfinite turns away. out may have changed even when the result is
// false.
bool parse_float(const std::string& text, float& out) {
    if (text.empty()) return false;
    const char* first = text.data();
    const char* last = first + text.size();
    if (*first == '+') ++first;
    auto [end, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && end == last && std::isfinite(out);
}

// "x,y,z"; with allow_one a single number stands for all three.
bool parse_vec3(const std::string& text, Vec3& out, bool allow_one = false) {
    // Empty parts are kept, so 1,,3 has three parts and fails on the middle one, and 1,2,3, has
    // four and fails on the count. out is written only when all the numbers are good.
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    float v[3];
    if (parts.size() == 1 && allow_one) {
        if (!parse_float(parts[0], v[0])) return false;
        out = {v[0], v[0], v[0]};
        return true;
    }
    if (parts.size() != 3) return false;
    for (int k = 0; k < 3; ++k)
        if (!parse_float(parts[size_t(k)], v[k])) return false;
    out = {v[0], v[1], v[2]};
    return true;
}

// The number of digits decides the alpha: six are opaque, eight begin with it, so 80FF0000 is red
// with an alpha of 128 / 255, about 0.5. The length must be tested, since from_chars would take a
// shorter number too.
bool parse_colour(const std::string& text, ModelColour& out) {
    if (text.size() != 6 && text.size() != 8) return false;
    uint32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    out.r = float((value >> 16) & 0xFF) / 255.0f;
    out.g = float((value >> 8) & 0xFF) / 255.0f;
    out.b = float(value & 0xFF) / 255.0f;
    out.a = text.size() == 8 ? float(value >> 24) / 255.0f : 1.0f;
    return true;
}

// Both limits are allowed values: with 3 and 64, 64 passes and 65 fails. A number too large for an
// int is reported by from_chars in ec. out may hold the refused number afterwards.
bool parse_count(const std::string& text, int& out, int low, int high) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty() && out >= low && out <= high;
}

Vec3 add(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 mul(const Vec3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return add(a, mul(sub(b, a), t)); }

// The offset stands in the last row because points are row vectors here; a transform that comes
// later is multiplied on the right.
Matrix44 translation(const Vec3& v) {
    Matrix44 m = Matrix44::identity();
    m.m[3][0] = v.x;
    m.m[3][1] = v.y;
    m.m[3][2] = v.z;
    return m;
}

// A texture name is a bare file name: the game finds it in its texture folders.
bool bare_name(const std::string& name) {
    // 20 is the width of the name field in the mesh file. The names . and .. hold no forbidden
    // character but mean folders, so they are refused by themselves.
    if (name.empty() || name.size() > 20 || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == ':' || c == '"' || static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

// One primitive before it is placed: positions and normals in its own space, triangles counter-clockwise.
struct Shape {
    std::vector<ModelVertex> vertices;
    std::vector<ModelTriangle> triangles;

    // The index fits 16 bits for what a description can ask for: the largest shape, a sphere of 32
    // rings and 64 sides, has 33 * 65 = 2145 vertices.
    uint16_t add(const Vec3& p, const Vec3& n, float u, float v) {
        ModelVertex x;
        x.position = p;
        x.normal = n;
        x.u = u;
        x.v = v;
        vertices.push_back(x);
        return uint16_t(vertices.size() - 1);
    }
    void triangle(uint16_t a, uint16_t b, uint16_t c) { triangles.push_back({{a, b, c}}); }
    // Corners counter-clockwise seen from the front.
    void quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
        // Both triangles run the same way round as the four corners, split along the line from a
        // to c.
        triangle(a, b, c);
        triangle(a, c, d);
    }
};

// Texture coordinate of a length along a face: 0..1 over the face, or length / tile.
float tex(float length, float face, float tile) {
    // With a tile length the texture keeps its size and repeats: a face 3 long with a tile of 2
    // runs to 1.5, and without a tile to 1. A face of no length gives 0 instead of a division by
    // zero.
    return tile > 0.0f ? length / tile : (face > 0.0f ? length / face : 0.0f);
}

// The box is centred on the origin. Its faces share no vertices, 24 in all, because a corner needs
// another normal and other texture coordinates on each of its three faces.
Shape make_box(const Vec3& size, float tile) {
    Shape s;
    struct Face {
        Vec3 n, u, v;
        float su, sv; // extents along u and v
    };
    // In every row the cross product of u and v is n, for example (0,1,0) x (0,0,1) = (1,0,0).
    // That makes the corner order below counter-clockwise from outside; a row that breaks it would
    // face inward.
    const Face faces[6] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, size.y, size.z},  {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}, size.y, size.z},
        {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, size.x, size.z}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}, size.x, size.z},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, size.x, size.y},  {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}, size.x, size.y},
    };
    Vec3 half = mul(size, 0.5f);
    for (const Face& f : faces) {
        // n has a single component of 1 or -1, so the sum picks the half size along that axis: in
        // a box of 2,4,6 the face with n = (0,-1,0) lies 2 from the centre.
        float depth = std::fabs(f.n.x) * half.x + std::fabs(f.n.y) * half.y + std::fabs(f.n.z) * half.z;
        Vec3 centre = mul(f.n, depth);
        uint16_t corner[4];
        const float cu[4] = {-1, 1, 1, -1}, cv[4] = {-1, -1, 1, 1};
        for (int k = 0; k < 4; ++k) {
            Vec3 p = add(centre, add(mul(f.u, cu[k] * f.su * 0.5f), mul(f.v, cv[k] * f.sv * 0.5f)));
            float along = (cu[k] + 1.0f) * 0.5f * f.su, up = (cv[k] + 1.0f) * 0.5f * f.sv;
            // f.sv - up turns the second coordinate over, so that it is 0 at the upper edge of the
            // face and largest at the lower.
            corner[k] = s.add(p, f.n, tex(along, f.su, tile), tex(f.sv - up, f.sv, tile));
        }
        s.quad(corner[0], corner[1], corner[2], corner[3]);
    }
    return s;
}

// Base circle of radius r at z = 0, top circle of radius top at z = height; caps closed. top 0 is a cone.
Shape make_cylinder(float r, float top, float height, int sides, float tile) {
    Shape s;
    // The third component of the side's normal. A line up the side goes (top - r) outward and
    // height upward, and (height, r - top) is at right angles to it: r = 2, top = 0, height = 2
    // leans the normal up by 45 degrees, while equal radii leave it level.
    float slant = r - top;
    float circumference = 2.0f * pi * r;
    std::vector<uint16_t> low, high;
    // There are sides + 1 columns, because the seam needs u = 0 on one edge and the full u on the
    // other, which a single vertex cannot hold.
    for (int i = 0; i <= sides; ++i) {
        // The seam's last column repeats the first exactly, so that welding closes it.
        float a = 2.0f * pi * float(i % sides) / float(sides);
        float c = std::cos(a), sn = std::sin(a);
        Vec3 n = {c * height, sn * height, slant};
        vector_normalize(n);
        float u = tile > 0.0f ? circumference * float(i) / float(sides) / tile : float(i) / float(sides);
        low.push_back(s.add({r * c, r * sn, 0.0f}, n, u, tex(height, height, tile)));
        high.push_back(s.add({top * c, top * sn, height}, n, u, 0.0f));
    }
    for (int i = 0; i < sides; ++i) {
        s.triangle(low[size_t(i)], low[size_t(i) + 1], high[size_t(i) + 1]);
        // On a cone both upper corners of this triangle are the tip, so it would have no area; one
        // triangle a side is enough there.
        if (top > 0.0f) s.triangle(low[size_t(i)], high[size_t(i) + 1], high[size_t(i)]);
    }
    // Caps: fans about their centres.
    auto cap = [&](float radius, float z, bool up) {
        // The tip of a cone has no cap.
        if (radius <= 0.0f) return;
        Vec3 n = {0.0f, 0.0f, up ? 1.0f : -1.0f};
        uint16_t centre = s.add({0.0f, 0.0f, z}, n, 0.5f, 0.5f);
        std::vector<uint16_t> ring;
        for (int i = 0; i < sides; ++i) {
            float a = 2.0f * pi * float(i) / float(sides);
            // A cap has vertices of its own because its normal points along z. The disc is fitted
            // into the whole texture whatever the tile length: the centre is at 0.5, 0.5 and the
            // ring lies 0.5 away from it.
            ring.push_back(s.add({radius * std::cos(a), radius * std::sin(a), z}, n, 0.5f + 0.5f * std::cos(a),
                                 0.5f - 0.5f * std::sin(a)));
        }
        for (int i = 0; i < sides; ++i) {
            // The ring repeats no column, so the last wedge wraps round to vertex 0: with 8 sides
            // it joins 7 and 0.
            uint16_t a = ring[size_t(i)], b = ring[size_t(i + 1) % size_t(sides)];
            // The base is wound the other way, since it is seen from below.
            if (up) s.triangle(centre, a, b);
            else s.triangle(centre, b, a);
        }
    };
    cap(r, 0.0f, false);
    cap(top, height, true);
    return s;
}

// Builds a grid of rings + 1 rows from the pole at +z down to the one at -z, each with sides + 1
// columns. The centre is the origin, so the normal times r is also the position.
Shape make_sphere(float r, int rings, int sides, float tile) {
    Shape s;
    std::vector<std::vector<uint16_t>> grid;
    float around = 2.0f * pi * r, over = pi * r;
    for (int i = 0; i <= rings; ++i) {
        float theta = pi * float(i) / float(rings);
        std::vector<uint16_t> row;
        for (int j = 0; j <= sides; ++j) {
            // The seam and the poles repeat their points exactly, so that welding closes the sphere.
            float phi = 2.0f * pi * float(j % sides) / float(sides);
            // The poles are given outright because the sine of the float pi is not exactly 0, and
            // the points computed for the last row would lie slightly apart.
            Vec3 n = i == 0 ? Vec3{0.0f, 0.0f, 1.0f}
                     : i == rings
                         ? Vec3{0.0f, 0.0f, -1.0f}
                         : Vec3{std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
            float u = float(j) / float(sides), v = float(i) / float(rings);
            if (tile > 0.0f) {
                u *= around / tile;
                v *= over / tile;
            }
            row.push_back(s.add(mul(n, r), n, u, v));
        }
        grid.push_back(row);
    }
    // Each cell gives two triangles, except in the first and last rows, which give one: 6 rings
    // and 8 sides make 2 * 6 * 8 - 2 * 8 = 80.
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < sides; ++j) {
            uint16_t c0 = grid[size_t(i + 1)][size_t(j)], c1 = grid[size_t(i + 1)][size_t(j + 1)];
            uint16_t c2 = grid[size_t(i)][size_t(j + 1)], c3 = grid[size_t(i)][size_t(j)];
            if (i + 1 < rings) s.triangle(c0, c1, c2); // the bottom row's lower corners meet at the pole
            if (i > 0) s.triangle(c0, c2, c3);         // the top row's upper corners meet at the pole
        }
    return s;
}

// Lies in the plane z = 0, centred on the origin, with its one face towards +z and its second
// coordinate 0 at the upper edge.
Shape make_quad(float w, float h, float tile) {
    Shape s;
    Vec3 n = {0.0f, 0.0f, 1.0f};
    uint16_t a = s.add({-w / 2, -h / 2, 0.0f}, n, 0.0f, tex(h, h, tile));
    uint16_t b = s.add({w / 2, -h / 2, 0.0f}, n, tex(w, w, tile), tex(h, h, tile));
    uint16_t c = s.add({w / 2, h / 2, 0.0f}, n, tex(w, w, tile), 0.0f);
    uint16_t d = s.add({-w / 2, h / 2, 0.0f}, n, 0.0f, 0.0f);
    s.quad(a, b, c, d);
    return s;
}

// Differs from -1, which means no material was named, and from the real indices, which start at 0.
// primitive picks shadow_material when it meets this value.
constexpr int shadow_section_material = -2;

// A name that becomes a file name: letters, digits, '_' and '-'.
bool file_stem(const std::string& name) {
    // Stricter than bare_name: dots are out as well, so the only dot in a shadow's path is that of
    // its extension. isalnum is undefined for a negative char, hence the cast.
    if (name.empty() || name.size() > 32) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    return true;
}

// One bone at one pose time. Both values start at zero, so a turn line without a move line pins
// the bone's move to zero at that time; it is not taken from the neighbouring keys.
struct AuthorKey {
    int32_t bone;
    float time; // from the action's start
    Vec3 turn{}, move{};
};

// Each word of the language has a method that checks its line, stores the result in model and
// updates the fields that later lines depend on. A method that returns false has put the reason in
// error, without the line's number, which compile_model adds. model is a reference, so the
// caller's object must outlive the parser.
struct Parser {
    Parser(bool is_skinned, CompiledModel& into, const ModelSelect& which)
        : skinned(is_skinned), model(into), select(which) {
        shadow_material.name = "shadow";
        shadow_material.diffuse = shadow_material.ambient = {0.5f, 0.5f, 0.5f, 1.0f};
    }

    bool skinned;
    CompiledModel& model;
    ModelSelect select;
    // The section being read: the model's own parts ("") or a shadow's.
    std::string section;
    bool section_static = false;
    // Collects the selected shadow's geometry apart from model.materials, so that the indices the
    // material lines gave out stay right; finish puts it in their place.
    ModelMaterial shadow_material;
    std::string part_name;
    // Names to positions in model.materials and model.bones. Both lists only grow while lines are
    // read, so the positions stay good until finish.
    std::map<std::string, int> material_index, bone_index;
    // The current part.
    int part_material = -1, part_bone = -1, part_blend = -1;
    // Cleared by shadow, morph and action lines, so a primitive after one of them needs a new part
    // line first.
    bool in_part = false;
    // The current action and pose.
    int action = -1;
    // -1 until a pose line is read. Each new action sets it back, so a turn cannot land at a time
    // taken from the action before.
    float pose_time = -1.0f;
    // Runs in step with model.actions: action_line adds to both, and one index serves both.
    std::vector<std::vector<AuthorKey>> author_keys; // per action

    // Finds only bones whose lines have already been read. A parent must therefore stand above its
    // children, and a chain of parents cannot form a loop.
    bool bone_of(const std::string& name, int& out, std::string& error) {
        auto it = bone_index.find(name);
        if (it == bone_index.end()) {
            error = "no bone named \"" + name + "\"";
            return false;
        }
        out = it->second;
        return true;
    }

    // Settings may stand in any order. The material enters the model only after all of them are
    // good, and its position there is the index the parts store.
    bool material(const std::vector<Token>& t, std::string& error) {
        if (t.size() < 2 || !t[1].key.empty() || t[1].value.empty()) {
            error = "material needs a name";
            return false;
        }
        if (material_index.count(t[1].value)) {
            error = "a second material named " + t[1].value;
            return false;
        }
        ModelMaterial m;
        m.name = t[1].value;
        bool ambient_given = false;
        for (size_t i = 2; i < t.size(); ++i) {
            const Token& o = t[i];
            if (o.key.empty()) {
                if (o.value == "alpha") m.alpha = true;
                else if (o.value == "shiny") m.shiny = true;
                else if (o.value == "two-sided") m.two_sided = true;
                else {
                    error = "unknown material setting " + o.value;
                    return false;
                }
                continue;
            }
            // One pointer stands for the chosen colour, so the four settings share one parse, and
            // comparing it with &m.ambient tells whether the ambient colour was given.
            ModelColour* colour = o.key == "diffuse"    ? &m.diffuse
                                  : o.key == "ambient"  ? &m.ambient
                                  : o.key == "specular" ? &m.specular
                                  : o.key == "emissive" ? &m.emissive
                                                        : nullptr;
            if (colour) {
                if (!parse_colour(o.value, *colour)) {
                    error = o.key + " wants RRGGBB or AARRGGBB";
                    return false;
                }
                if (colour == &m.ambient) ambient_given = true;
            } else if (o.key == "texture") {
                if (!bare_name(o.value)) {
                    error = "texture wants a bare file name of 1 to 20 characters";
                    return false;
                }
                m.texture = o.value;
            } else if (o.key == "paint") {
                if (!is_paint(o.value)) {
                    error = "paint wants one of " + paint_list();
                    return false;
                }
                m.paint = o.value;
            } else if (o.key == "tile") {
                if (!parse_float(o.value, m.tile) || m.tile <= 0.0f) {
                    error = "tile wants a length above 0";
                    return false;
                }
            } else {
                error = "unknown material setting " + o.key;
                return false;
            }
        }
        if (!m.texture.empty() && !m.paint.empty()) {
            error = "a material shows texture= or paint=, not both";
            return false;
        }
        // A material without a texture or a paint is painted plain; material_texture makes the
        // name from this word and the diffuse colour.
        if (m.texture.empty() && m.paint.empty()) m.paint = "solid";
        // Done after the loop, because diffuse= may stand anywhere in the line and must be final
        // before it is copied.
        if (!ambient_given) m.ambient = m.diffuse;
        material_index[m.name] = int(model.materials.size());
        model.materials.push_back(m);
        return true;
    }

    // The pivot is a point in the model's space, not relative to the parent; model_bone_local
    // takes the parent's pivot off. The name is entered after parent= has been looked up, so a
    // bone cannot be its own parent.
    bool bone(const std::vector<Token>& t, std::string& error) {
        if (!skinned) {
            error = "bones belong to a skinned model (.AM1)";
            return false;
        }
        if (t.size() < 2 || !t[1].key.empty() || t[1].value.empty() || t[1].value.size() > 50) {
            error = "bone needs a name of 1 to 50 characters";
            return false;
        }
        if (bone_index.count(t[1].value)) {
            error = "a second bone named " + t[1].value;
            return false;
        }
        ModelBone b;
        b.name = t[1].value;
        for (size_t i = 2; i < t.size(); ++i) {
            if (t[i].key == "parent") {
                if (!bone_of(t[i].value, b.parent, error)) return false;
            } else if (t[i].key == "pivot") {
                if (!parse_vec3(t[i].value, b.pivot)) {
                    error = "pivot wants x,y,z";
                    return false;
                }
            } else {
                error = "unknown bone setting " + (t[i].key.empty() ? t[i].value : t[i].key);
                return false;
            }
        }
        bone_index[b.name] = int(model.bones.size());
        model.bones.push_back(b);
        return true;
    }

    // Begins a new current part and forgets the settings of the last one: material, bone and blend
    // are set back to -1 and do not carry over.
    bool part(const std::vector<Token>& t, std::string& error) {
        if (t.size() < 2 || !t[1].key.empty()) {
            error = "part needs a name";
            return false;
        }
        part_material = part_bone = part_blend = -1;
        part_name = t[1].value;
        bool shadow_part = !section.empty();
        for (size_t i = 2; i < t.size(); ++i) {
            if (shadow_part && t[i].key == "material") {
                error = "a shadow's parts share its one material";
                return false;
            }
            if (shadow_part && section_static && (t[i].key == "bone" || t[i].key == "blend")) {
                error = "a static shadow has no bones";
                return false;
            }
            if (t[i].key == "material") {
                auto it = material_index.find(t[i].value);
                if (it == material_index.end()) {
                    error = "no material named " + t[i].value;
                    return false;
                }
                part_material = it->second;
            } else if (t[i].key == "bone") {
                if (!bone_of(t[i].value, part_bone, error)) return false;
            } else if (t[i].key == "blend") {
                if (!bone_of(t[i].value, part_blend, error)) return false;
            } else {
                error = "unknown part setting " + (t[i].key.empty() ? t[i].value : t[i].key);
                return false;
            }
        }
        // Stands in for material=, which the loop above has refused for a shadow's part.
        if (shadow_part) part_material = shadow_section_material;
        if (part_material < 0 && !shadow_part) {
            error = "part needs material=";
            return false;
        }
        // A skinned vertex is written as offsets from its bones alone, so one without a bone would
        // vanish from the file. The part of a static shadow is the exception, as finish turns the
        // model static when that shadow is selected.
        if (skinned && part_bone < 0 && !(shadow_part && section_static)) {
            error = "a part of a skinned model needs bone=";
            return false;
        }
        if (part_blend >= 0 && part_bone < 0) {
            error = "blend needs bone=";
            return false;
        }
        in_part = true;
        return true;
    }

    // Reads the settings, builds the shape about its own origin and gives it to place. The lines
    // of every section are parsed and checked in every compile, but only the section named by
    // select.shadow keeps its geometry, so a bad value in a shadow already stops the main model's
    // compile.
    bool primitive(const std::vector<Token>& t, std::string& error) {
        if (!in_part) {
            error = t[0].value + " outside a part";
            return false;
        }
        const std::string& kind = t[0].value;
        ModelMaterial& m =
            part_material == shadow_section_material ? shadow_material : model.materials[size_t(part_material)];
        Vec3 size{1, 1, 1}, at{}, rot{}, scale{1, 1, 1};
        // top = -1 marks a radius that was not given, since 0 is a real value: a cylinder that
        // narrows to a point.
        float radius = 0.0f, height = 0.0f, top = -1.0f;
        int sides = 8, rings = 6;
        bool has_size = false, has_radius = false, has_height = false;
        for (size_t i = 1; i < t.size(); ++i) {
            const Token& o = t[i];
            bool ok = true;
            if (o.key == "size") {
                // A quad takes two numbers. A third is refused without a test of its own: of 1,2,3
                // the text 2,3 is left after the first comma, and parse_float does not accept it.
                if (kind == "quad") {
                    Vec3 v;
                    size_t comma = o.value.find(',');
                    ok = comma != std::string::npos && parse_float(o.value.substr(0, comma), v.x) &&
                         parse_float(o.value.substr(comma + 1), v.y);
                    size = {v.x, v.y, 0.0f};
                } else {
                    ok = parse_vec3(o.value, size);
                }
                has_size = true;
            } else if (o.key == "at") ok = parse_vec3(o.value, at);
            else if (o.key == "rot") ok = parse_vec3(o.value, rot);
            else if (o.key == "scale")
                ok = parse_vec3(o.value, scale, true) && scale.x != 0 && scale.y != 0 && scale.z != 0;
            else if (o.key == "radius") ok = (has_radius = parse_float(o.value, radius)) && radius > 0.0f;
            else if (o.key == "height") ok = (has_height = parse_float(o.value, height)) && height > 0.0f;
            else if (o.key == "top") ok = parse_float(o.value, top) && top >= 0.0f;
            else if (o.key == "sides") ok = parse_count(o.value, sides, 3, 64);
            else if (o.key == "rings") ok = parse_count(o.value, rings, 2, 32);
            else {
                error = "unknown " + kind + " setting " + (o.key.empty() ? o.value : o.key);
                return false;
            }
            if (!ok) {
                error = "bad value for " + o.key;
                return false;
            }
        }
        // A coarser level keeps the primitives with fewer sides and rings.
        sides = std::max(3, int(std::lround(float(sides) * select.detail)));
        // The lower limits keep a solid shape. 8 sides and 6 rings give 4 and 3 at a detail of
        // 0.5; at 0.25 they give 2 and 2, and the sides are raised to 3.
        rings = std::max(2, int(std::lround(float(rings) * select.detail)));
        Shape s;
        if (kind == "box" || kind == "quad") {
            // The third size of a quad is 0 by construction, so it is tested for a box alone.
            if (!has_size || size.x <= 0.0f || size.y <= 0.0f || (kind == "box" && size.z <= 0.0f)) {
                error = kind + " needs size= above 0";
                return false;
            }
            s = kind == "box" ? make_box(size, m.tile) : make_quad(size.x, size.y, m.tile);
        } else if (kind == "cylinder" || kind == "cone") {
            if (!has_radius || !has_height) {
                error = kind + " needs radius= and height=";
                return false;
            }
            // A cone overrides any top= on its line. A cylinder without top= gets the base's
            // radius and so straight sides.
            if (kind == "cone") top = 0.0f;
            else if (top < 0.0f) top = radius;
            s = make_cylinder(radius, top, height, sides, m.tile);
        } else {
            if (!has_radius) {
                error = "sphere needs radius=";
                return false;
            }
            s = make_sphere(radius, rings, sides, m.tile);
        }
        if (section != select.shadow) return true; // another section's geometry
        // Taken before place appends, so that the range covers exactly the vertices of this
        // primitive.
        uint32_t first = uint32_t(m.vertices.size());
        if (!place(s, m, at, rot, scale, error)) return false;
        if (section.empty()) {
            ModelPartRange range{part_name, part_material, first, uint32_t(m.vertices.size()) - first};
            // Primitives that follow on in the same part and material share one range: two boxes
            // of 24 vertices make one of 48. A part can still own several ranges, when its name
            // comes back later, and model_morph visits them all. A shadow's geometry gets none, as
            // morphs move only the model's own parts.
            if (!model.parts.empty() && model.parts.back().part == range.part &&
                model.parts.back().material == range.material &&
                model.parts.back().first + model.parts.back().count == range.first)
                model.parts.back().count += range.count;
            else model.parts.push_back(range);
        }
        return true;
    }

    // Scale, turn, move; then the part's bone weights.
    bool place(const Shape& s, ModelMaterial& m, const Vec3& at, const Vec3& rot, const Vec3& scale,
               std::string& error) {
        // Tested before anything is appended, so that neither the 16-bit base nor an index with
        // the base added can wrap.
        if (m.vertices.size() + s.vertices.size() > max_material_vertices) {
            error = "material " + m.name + " passes 65535 vertices";
            return false;
        }
        Matrix44 r = turn_matrix(rot);
        uint16_t base = uint16_t(m.vertices.size());
        for (ModelVertex v : s.vertices) {
            Vec3 p = {v.position.x * scale.x, v.position.y * scale.y, v.position.z * scale.z};
            point_transform(p, r);
            v.position = add(p, at);
            // Normals are divided by the scale where positions are multiplied, which keeps them at
            // right angles to a stretched surface: a scale of 2,1,1 turns (1,1,0) into (0.5,1,0)
            // before normalising. primitive has refused a scale of 0. A negative scale flips the
            // normal along with the surface.
            Vec3 n = {v.normal.x / scale.x, v.normal.y / scale.y, v.normal.z / scale.z};
            vector_transform(n, r);
            vector_normalize(n);
            v.normal = n;
            // Comes after the position has been placed, because weigh measures it against pivots
            // in the model's space.
            if (part_bone >= 0) weigh(v);
            m.vertices.push_back(v);
        }
        // A mirroring scale turns the faces inside out; keep them facing out.
        bool mirrored = ((scale.x < 0) != (scale.y < 0)) != (scale.z < 0);
        for (ModelTriangle tri : s.triangles) {
            for (uint16_t& k : tri.v) k = uint16_t(k + base);
            // One or three negative scales mirror the shape; two amount to a half turn. So -1,1,1
            // and -1,-1,-1 swap two corners and -1,-1,1 does not.
            if (mirrored) std::swap(tri.v[1], tri.v[2]);
            m.triangles.push_back(tri);
        }
        return true;
    }

    // The part's bone alone, or shared with the blend bone by the vertex's place along the line between
    // their pivots.
    void weigh(ModelVertex& v) const {
        v.bone[0] = part_bone;
        v.weight[0] = 1.0f;
        if (part_blend < 0 || part_blend == part_bone) return;
        Vec3 a = model.bones[size_t(part_bone)].pivot, b = model.bones[size_t(part_blend)].pivot;
        Vec3 d = sub(b, a);
        // len is the squared distance between the pivots, so t is how far along the line the
        // vertex lies, held to 0..1. With pivots at z = 0 and z = 2, a vertex at z = 0.5 has t =
        // 0.25: weight 0.75 for the part's bone and 0.25 for the blend bone. Pivots in one place
        // would divide by zero, and t stays 0.
        float len = dot_product(d, d);
        float t = len > 0.0f ? std::clamp(dot_product(sub(v.position, a), d) / len, 0.0f, 1.0f) : 0.0f;
        // Near either end a single bone takes the whole weight. That avoids influences of almost
        // nothing, and model_morph accepts only vertices with one bone.
        if (t >= 1.0f - 1e-4f) {
            v.bone[0] = part_blend;
        } else if (t > 1e-4f) {
            v.weight[0] = 1.0f - t;
            v.bone[1] = part_blend;
            v.weight[1] = t;
        }
    }

    // Only notes the level. Its geometry comes from a later compile of the same source, with
    // select.detail set to this detail; the number ends up in the file's name, as in NAME#2.SMO.
    bool level(const std::vector<Token>& t, std::string& error) {
        ModelLevel l;
        if (t.size() < 2 || !t[1].key.empty() || !parse_count(t[1].value, l.number, 2, 5)) {
            error = "level wants a number from 2 to 5";
            return false;
        }
        for (size_t i = 2; i < t.size(); ++i) {
            if (t[i].key != "detail" || !parse_float(t[i].value, l.detail) || l.detail <= 0.0f || l.detail >= 1.0f) {
                error = "level wants detail= above 0 and below 1";
                return false;
            }
        }
        for (const ModelLevel& other : model.levels)
            if (other.number == l.number) {
                error = "a second level " + t[1].value;
                return false;
            }
        model.levels.push_back(l);
        return true;
    }

    // From this line on, parts belong to the shadow, until another shadow line. Nothing sets the
    // section back to the model's own, so the model's parts have to stand before the first shadow.
    bool shadow(const std::vector<Token>& t, std::string& error) {
        if (action >= 0) {
            error = "shadows come before the actions";
            return false;
        }
        if (t.size() < 2 || !t[1].key.empty() || !file_stem(t[1].value)) {
            error = "shadow wants a file name of 1 to 32 letters, digits, '_' or '-'";
            return false;
        }
        ModelShadow sh;
        sh.name = t[1].value;
        // A shadow of a static model has no bones to follow; on a skinned model the word static
        // gives up the bones for this shadow alone.
        sh.is_static = !skinned;
        for (size_t i = 2; i < t.size(); ++i) {
            if (!t[i].key.empty() || t[i].value != "static") {
                error = "unknown shadow setting " + (t[i].key.empty() ? t[i].value : t[i].key);
                return false;
            }
            sh.is_static = true;
        }
        for (const ModelShadow& other : model.shadows)
            if (other.name == sh.name) {
                error = "a second shadow named " + sh.name;
                return false;
            }
        model.shadows.push_back(sh);
        section = sh.name;
        section_static = sh.is_static;
        in_part = false;
        return true;
    }

    // The four words share a method because they all work on the morph read last: morph opens it,
    // target adds to it, shape adds to its last target, and weight looks up one of its targets by
    // name.
    bool morph_line(const std::vector<Token>& t, std::string& error) {
        const std::string& w = t[0].value;
        if (t.size() < 2 || !t[1].key.empty() || t[1].value.empty()) {
            error = w + " needs a name";
            return false;
        }
        const std::string& name = t[1].value;
        if (w == "morph") {
            ModelMorph m;
            m.name = name;
            if (!file_stem(name) || name.size() > 31) {
                error = "morph wants a file name of 1 to 31 letters, digits, '_' or '-'";
                return false;
            }
            for (const ModelMorph& other : model.morphs)
                if (other.name == name) {
                    error = "a second morph named " + name;
                    return false;
                }
            if (t.size() != 3 || t[2].key != "length" || !parse_float(t[2].value, m.length) || m.length <= 0.0f) {
                error = "morph wants length= in milliseconds above 0";
                return false;
            }
            model.morphs.push_back(m);
            return true;
        }
        if (model.morphs.empty()) {
            error = w + " outside a morph";
            return false;
        }
        ModelMorph& m = model.morphs.back();
        if (w == "target") {
            if (name.size() > 50 || t.size() != 2) {
                error = "target wants a name of at most 50 characters";
                return false;
            }
            for (const ModelMorphTarget& other : m.targets)
                if (other.name == name) {
                    error = "a second target named " + name;
                    return false;
                }
            m.targets.push_back({name, {}});
            return true;
        }
        if (w == "shape") {
            if (m.targets.empty()) {
                error = "shape outside a target";
                return false;
            }
            // The part's name is not looked up here, as its part line may still follow;
            // model_morph reports a name that matches nothing.
            ModelMorphShape sh;
            sh.part = name;
            for (size_t i = 2; i < t.size(); ++i) {
                bool ok = t[i].key == "scale"   ? parse_vec3(t[i].value, sh.scale, true)
                          : t[i].key == "about" ? parse_vec3(t[i].value, sh.about)
                          : t[i].key == "move"  ? parse_vec3(t[i].value, sh.move)
                                                : false;
                if (!ok) {
                    error = "shape wants scale=, about= and move=";
                    return false;
                }
            }
            // model_morph divides the normals by the scale.
            if (sh.scale.x == 0.0f || sh.scale.y == 0.0f || sh.scale.z == 0.0f) {
                error = "shape wants a scale other than 0";
                return false;
            }
            m.targets.back().shapes.push_back(sh);
            return true;
        }
        // weight TARGET time=weight ...
        auto target =
            std::find_if(m.targets.begin(), m.targets.end(), [&](const ModelMorphTarget& x) { return x.name == name; });
        // Only targets already read are found, so a weight line stands below its target's line.
        if (target == m.targets.end()) {
            error = "no target named " + name + " in morph " + m.name;
            return false;
        }
        for (const ModelMorphChannel& other : m.channels)
            if (other.target == name) {
                error = "a second weight line for " + name;
                return false;
            }
        ModelMorphChannel c;
        c.target = name;
        for (size_t i = 2; i < t.size(); ++i) {
            MorphKeyData k{};
            // The time is the key of the pair and the weight its value; a bare word has an empty
            // key, which parse_float refuses. Times must rise strictly, so 0=0 500=1 500=0 stops
            // at the third key.
            if (!parse_float(t[i].key, k.time) || !parse_float(t[i].value, k.weight) || k.time < 0.0f ||
                k.time > m.length || (!c.keys.empty() && k.time <= c.keys.back().time)) {
                error = "weight wants TIME=WEIGHT keys in rising time from 0 to the morph's length";
                return false;
            }
            c.keys.push_back(k);
        }
        if (c.keys.empty()) {
            error = "weight wants at least one TIME=WEIGHT key";
            return false;
        }
        m.channels.push_back(c);
        return true;
    }

    // Opens an action and makes it the current one for the pose, turn and move lines. Its start
    // and end are times on the one line that all actions share.
    bool action_line(const std::vector<Token>& t, std::string& error) {
        if (!skinned) {
            error = "actions belong to a skinned model (.AM1)";
            return false;
        }
        if (t.size() < 2 || !t[1].key.empty() || t[1].value.empty() || t[1].value.size() > 50) {
            error = "action needs a name of 1 to 50 characters";
            return false;
        }
        ModelAction a;
        a.name = t[1].value;
        bool has_start = false, has_end = false;
        for (size_t i = 2; i < t.size(); ++i) {
            bool ok = true;
            if (t[i].key == "start") ok = has_start = parse_float(t[i].value, a.start);
            else if (t[i].key == "end") ok = has_end = parse_float(t[i].value, a.end);
            else if (t[i].key == "mode") {
                int mode = 0;
                ok = parse_count(t[i].value, mode, 0, 0x7FFFFFFF);
                a.mode = uint32_t(mode);
            } else {
                error = "unknown action setting " + (t[i].key.empty() ? t[i].value : t[i].key);
                return false;
            }
            if (!ok) {
                error = "bad value for " + t[i].key;
                return false;
            }
        }
        // start equal to end is allowed: an action of length 0, which finish gives one key time.
        if (!has_start || !has_end || a.end < a.start || a.start < 0.0f) {
            error = "action needs start= and end= with 0 <= start <= end";
            return false;
        }
        for (const ModelAction& other : model.actions) {
            if (other.name == a.name) {
                error = "a second action named " + a.name;
                return false;
            }
            // The ends belong to the spans, so 0 to 100 and 100 to 200 are refused together. At
            // 100 each bone would have two keys with the same time, and find_key would return the
            // first of them for both actions.
            if (a.start <= other.end && other.start <= a.end) {
                error = "action " + a.name + " touches the time span of " + other.name;
                return false;
            }
        }
        model.actions.push_back(a);
        author_keys.emplace_back();
        action = int(model.actions.size()) - 1;
        pose_time = -1.0f;
        in_part = false;
        return true;
    }

    // The time counts from the action's start. The line itself adds no key; the turn and move
    // lines after it do.
    bool pose(const std::vector<Token>& t, std::string& error) {
        if (action < 0) {
            error = "pose outside an action";
            return false;
        }
        const ModelAction& a = model.actions[size_t(action)];
        if (t.size() != 2 || !t[1].key.empty() || !parse_float(t[1].value, pose_time) || pose_time < 0.0f ||
            pose_time > a.end - a.start) {
            error = "pose wants a time from 0 to the action's length";
            return false;
        }
        return true;
    }

    // The turn and the move of a bone at one time share a key, also when the pose line is
    // repeated. A second turn for the same bone and time replaces the first.
    bool turn_or_move(const std::vector<Token>& t, std::string& error) {
        if (pose_time < 0.0f) {
            error = t[0].value + " outside a pose";
            return false;
        }
        int b = -1;
        Vec3 v;
        if (t.size() != 3 || !t[1].key.empty() || !t[2].key.empty()) {
            error = t[0].value + " wants a bone name and x,y,z";
            return false;
        }
        if (!bone_of(t[1].value, b, error)) return false;
        if (!parse_vec3(t[2].value, v)) {
            error = t[0].value + " wants x,y,z";
            return false;
        }
        std::vector<AuthorKey>& keys = author_keys[size_t(action)];
        // Comparing the floats exactly is enough, because the same text parses to the same number.
        auto it = std::find_if(keys.begin(), keys.end(),
                               [&](const AuthorKey& k) { return k.bone == b && k.time == pose_time; });
        if (it == keys.end()) {
            keys.push_back({b, pose_time, {}, {}});
            // push_back may move the whole list, which would leave the old iterator pointing at
            // freed memory, so it is taken anew.
            it = keys.end() - 1;
        }
        if (t[0].value == "turn") it->turn = v;
        else it->move = v;
        return true;
    }

    // Picks the method by the first word; t must hold at least one token. Once an action has
    // begun, parts, shadows and morphs are refused and primitives fail because in_part is false,
    // while material, bone and level lines still pass.
    bool line(const std::vector<Token>& t, std::string& error) {
        if (!t[0].key.empty()) {
            error = "a line begins with a word";
            return false;
        }
        const std::string& w = t[0].value;
        if (w == "material") return material(t, error);
        if (w == "bone") return bone(t, error);
        if (w == "part") {
            if (action >= 0) {
                error = "parts come before the actions";
                return false;
            }
            return part(t, error);
        }
        if (w == "box" || w == "cylinder" || w == "cone" || w == "sphere" || w == "quad") return primitive(t, error);
        if (w == "level") return level(t, error);
        if (w == "shadow") return shadow(t, error);
        if (w == "morph" || w == "target" || w == "shape" || w == "weight") {
            if (action >= 0) {
                error = "morphs come before the actions";
                return false;
            }
            in_part = false;
            return morph_line(t, error);
        }
        if (w == "action") return action_line(t, error);
        if (w == "pose") return pose(t, error);
        if (w == "turn" || w == "move") return turn_or_move(t, error);
        error = "unknown word " + w;
        return false;
    }

    // The bone's turn and move at a time of an action, between the author's keys (held before the first
    // and after the last); rest when the action does not pose the bone.
    void local_pose(size_t a, int32_t b, float time, Vec3& turn, Vec3& move) const {
        std::vector<const AuthorKey*> keys;
        for (const AuthorKey& k : author_keys[a])
            if (k.bone == b) keys.push_back(&k);
        turn = move = {};
        if (keys.empty()) return;
        // Poses may be written in any order, so the keys of this bone are sorted before the search
        // for the pair around the time.
        std::sort(keys.begin(), keys.end(), [](const AuthorKey* x, const AuthorKey* y) { return x->time < y->time; });
        if (time <= keys.front()->time) {
            turn = keys.front()->turn;
            move = keys.front()->move;
            return;
        }
        if (time >= keys.back()->time) {
            turn = keys.back()->turn;
            move = keys.back()->move;
            return;
        }
        for (size_t i = 0; i + 1 < keys.size(); ++i) {
            if (time >= keys[i]->time && time < keys[i + 1]->time) {
                // With keys at 0 and 400, a time of 100 gives w = 0.25, so a turn from 0 to 80
                // degrees stands at 20. Each angle is blended by itself, in degrees. The divisor
                // is above 0, since turn_or_move keeps one key a time for a bone.
                float w = (time - keys[i]->time) / (keys[i + 1]->time - keys[i]->time);
                turn = lerp(keys[i]->turn, keys[i + 1]->turn, w);
                move = lerp(keys[i]->move, keys[i + 1]->move, w);
                return;
            }
        }
    }

    // The order of the steps matters. The selected shadow replaces the materials before anything
    // is counted or measured, and the keys are made and sorted before the sphere, which looks at
    // the pose of every key time.
    bool finish(std::string& error) {
        if (model.materials.empty()) {
            error = "no material";
            return false;
        }
        if (!select.shadow.empty()) {
            // A shadow: its one material, and no bones when it is static.
            auto sh = std::find_if(model.shadows.begin(), model.shadows.end(),
                                   [&](const ModelShadow& x) { return x.name == select.shadow; });
            if (sh == model.shadows.end()) {
                error = "no shadow named " + select.shadow;
                return false;
            }
            if (shadow_material.vertices.empty()) {
                error = "shadow " + select.shadow + " has no geometry";
                return false;
            }
            // The part ranges point into the materials that go away here, and the morphs name
            // those parts, so both lists are emptied. A shadow with bones keeps the model's bones
            // and actions.
            model.materials = {shadow_material};
            model.parts.clear();
            model.morphs.clear();
            if (sh->is_static) {
                // Both flags change: the parser's own, so that the tests below do not ask for
                // bones, and the model's, which decides the kind of mesh that is written.
                skinned = model.skinned = false;
                model.bones.clear();
                model.actions.clear();
                author_keys.clear();
            }
        }
        size_t vertices = 0;
        // A single material may be empty; only a model without a vertex in any of them is refused.
        for (const ModelMaterial& m : model.materials) vertices += m.vertices.size();
        if (vertices == 0) {
            error = "no geometry";
            return false;
        }
        if (skinned && model.bones.empty()) {
            error = "a skinned model needs bones";
            return false;
        }
        if (skinned && model.actions.empty()) {
            error = "a skinned model needs an action";
            return false;
        }
        // Every bone keyed at every time of each action, so that parents and children share their key times.
        for (size_t a = 0; a < model.actions.size(); ++a) {
            const ModelAction& act = model.actions[a];
            // Both ends of an action are keyed even if the author posed only its middle: a length
            // of 400 with a pose at 100 gives the times 0, 100 and 400. The list must be sorted
            // before unique, which removes only neighbours that are equal.
            std::vector<float> times = {0.0f, act.end - act.start};
            for (const AuthorKey& k : author_keys[a]) times.push_back(k.time);
            std::sort(times.begin(), times.end());
            times.erase(std::unique(times.begin(), times.end()), times.end());
            for (size_t b = 0; b < model.bones.size(); ++b)
                for (float time : times) {
                    ModelKey key;
                    key.bone = int32_t(b);
                    // Key times leave the action's own count here: a pose at 250 in an action that
                    // starts at 1000 becomes 1250. local_pose below still wants the 250.
                    key.time = act.start + time;
                    local_pose(a, int32_t(b), time, key.turn, key.move);
                    model.keys.push_back(key);
                }
        }
        // The loops above produce keys action by action. Sorting groups them by bone and puts each
        // bone's keys in rising time, even when the actions were written out of order.
        std::stable_sort(model.keys.begin(), model.keys.end(), [](const ModelKey& x, const ModelKey& y) {
            return x.bone != y.bone ? x.bone < y.bone : x.time < y.time;
        });
        // Bounding sphere about the middle of the box.
        Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
        for (const ModelMaterial& m : model.materials)
            for (const ModelVertex& v : m.vertices) {
                // lo and hi begin inside out, at 1e30 and -1e30, so the first vertex sets them
                // both.
                lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
                hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
            }
        model.centre = mul(add(lo, hi), 0.5f);
        // Squared distances are compared, and the root is taken once at the end.
        float r2 = 0.0f;
        for (const ModelMaterial& m : model.materials)
            for (const ModelVertex& v : m.vertices) r2 = std::max(r2, length_sq(sub(v.position, model.centre)));
        // A skinned model's sphere also holds every pose of its keys.
        std::vector<float> times;
        // A static model has no keys, so the list stays empty and the sphere of the rest shape
        // stands.
        for (const ModelKey& k : model.keys) times.push_back(k.time);
        std::sort(times.begin(), times.end());
        times.erase(std::unique(times.begin(), times.end()), times.end());
        for (float time : times) {
            std::vector<Matrix44> bones;
            // All bones are worked out once for each time and then used for every vertex, because
            // each matrix climbs a chain of parents and searches the key list at every step.
            for (size_t b = 0; b < model.bones.size(); ++b) bones.push_back(model_bone_matrix(model, int32_t(b), time));
            for (const ModelMaterial& m : model.materials)
                for (const ModelVertex& v : m.vertices)
                    r2 = std::max(r2, length_sq(sub(posed_with(bones, v), model.centre)));
        }
        model.radius = std::sqrt(r2);
        return true;
    }

    // The same sum as posed_position, with the bones' matrices already made. bones must hold one
    // matrix for each bone of the model, in its order.
    Vec3 posed_with(const std::vector<Matrix44>& bones, const ModelVertex& v) const {
        Vec3 out{};
        for (int k = 0; k < 2; ++k) {
            if (v.bone[k] < 0) continue;
            Vec3 p = sub(v.position, model.bones[size_t(v.bone[k])].pivot);
            point_transform(p, bones[size_t(v.bone[k])]);
            out = add(out, mul(p, v.weight[k]));
        }
        return out;
    }
};

// Matches the time exactly and does not blend. finish has keyed every bone at all the times of an
// action, so a time taken from model.keys finds a key for each bone; for other times the result is
// null, which model_bone_local treats as the rest pose.
const ModelKey* find_key(const CompiledModel& model, int32_t bone, float time) {
    for (const ModelKey& k : model.keys)
        if (k.bone == bone && k.time == time) return &k;
    return nullptr;
}

} // namespace

// Combines the turns in the order x, y, z, for row vectors. A turn of 0,0,90 has 0,1,0 as its
// first row and so takes the x axis to the y axis.
Matrix44 turn_matrix(const Vec3& degrees) {
    const float k = pi / 180.0f;
    float cx = std::cos(degrees.x * k), sx = std::sin(degrees.x * k);
    float cy = std::cos(degrees.y * k), sy = std::sin(degrees.y * k);
    float cz = std::cos(degrees.z * k), sz = std::sin(degrees.z * k);
    Matrix44 rx = Matrix44::identity(), ry = Matrix44::identity(), rz = Matrix44::identity();
    rx.m[1][1] = cx;
    rx.m[1][2] = sx;
    rx.m[2][1] = -sx;
    rx.m[2][2] = cx;
    ry.m[0][0] = cy;
    ry.m[0][2] = -sy;
    ry.m[2][0] = sy;
    ry.m[2][2] = cy;
    rz.m[0][0] = cz;
    rz.m[0][1] = sz;
    rz.m[1][0] = -sz;
    rz.m[1][1] = cz;
    Matrix44 out;
    matrix_multiply(out, rx, ry);
    matrix_multiply(out, rz);
    return out;
}

// The bone's place within its parent: a turn about its own pivot, then a shift from the parent's
// pivot to its own, plus the key's move. A pivot at z = 1 under a parent at z = 0.4 shifts by 0.6.
// It works on points measured from the bone's pivot, so callers subtract that first. A root bone's
// shift is its whole pivot.
Matrix44 model_bone_local(const CompiledModel& model, int32_t bone, float time) {
    const ModelBone& b = model.bones[size_t(bone)];
    Vec3 parent_pivot = b.parent >= 0 ? model.bones[size_t(b.parent)].pivot : Vec3{0.0f, 0.0f, 0.0f};
    const ModelKey* key = find_key(model, bone, time);
    Vec3 turn = key ? key->turn : Vec3{}, move = key ? key->move : Vec3{};
    Matrix44 m = turn_matrix(turn);
    Matrix44 t = translation(add(sub(b.pivot, parent_pivot), move));
    matrix_multiply(m, t);
    return m;
}

// Multiplies in the parents from the nearest to the root. At rest the shifts add up to the bone's
// own pivot, so a point that had the pivot taken off comes back to where it was.
Matrix44 model_bone_matrix(const CompiledModel& model, int32_t bone, float time) {
    Matrix44 m = model_bone_local(model, bone, time);
    // Parents are defined before their children, so the chain ends.
    for (int32_t p = model.bones[size_t(bone)].parent; p >= 0; p = model.bones[size_t(p)].parent)
        matrix_multiply(m, model_bone_local(model, p, time));
    return m;
}

// Moves the vertex with each of its bones and adds the results by weight; the weights set by weigh
// add up to 1. The time should be one of the key times, since between them the bones would be
// found at rest.
Vec3 posed_position(const CompiledModel& model, const ModelVertex& vertex, float time) {
    if (vertex.bone[0] < 0) return vertex.position;
    Vec3 out{};
    for (int k = 0; k < 2; ++k) {
        if (vertex.bone[k] < 0) continue;
        Vec3 p = sub(vertex.position, model.bones[size_t(vertex.bone[k])].pivot);
        point_transform(p, model_bone_matrix(model, vertex.bone[k], time));
        out = add(out, mul(p, vertex.weight[k]));
    }
    return out;
}

// Joins the triangles into one strip in the order given, without looking for shared edges. Two
// triangles a b c and d e f become a b c c c d d e f: nine indices, seven steps, of which the
// first and the last have an area. Each further triangle costs six indices. An empty list gives an
// empty strip, which the mesh writer accepts.
std::vector<uint16_t> strip_from_triangles(const std::vector<ModelTriangle>& triangles) {
    std::vector<uint16_t> strip;
    for (const ModelTriangle& t : triangles) {
        if (strip.empty()) {
            strip = {t.v[0], t.v[1], t.v[2]};
            continue;
        }
        // Repeats make only degenerate steps; the new triangle must land on an even step.
        uint16_t last = strip.back();
        strip.push_back(last);
        // A strip's winding alternates, so a triangle on an odd step would face the wrong way. The
        // new one starts at index size() + 1, after the first copy of its corner, and adding 3
        // instead of 1 gives the same parity: from 3 indices the repeats lead to 5, and d e f
        // starts at 6.
        if ((strip.size() + 3) % 2 != 0) strip.push_back(last);
        strip.push_back(t.v[0]);
        strip.push_back(t.v[0]);
        strip.push_back(t.v[1]);
        strip.push_back(t.v[2]);
    }
    return strip;
}

// Fills out as the lines are read, so after a false return it holds a part of a model and should
// be dropped. Reading stops at the first bad line. What finish finds concerns the whole
// description, and its message has no line number.
bool compile_model(const std::string& source, bool skinned, CompiledModel& out, std::string& error,
                   const ModelSelect& select) {
    out = CompiledModel();
    out.skinned = skinned;
    Parser p(skinned, out, select);
    std::istringstream in(source);
    std::string text;
    int number = 0;
    std::vector<Token> tokens;
    while (std::getline(in, text)) {
        ++number;
        std::string why;
        if (!tokenize(text, tokens, why) || (!tokens.empty() && !p.line(tokens, why))) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
    }
    return p.finish(error);
}

Rotation turn_rotation(const Vec3& degrees) {
    // The quaternion of the turn's matrix, in the row-vector convention of the skeleton writer.
    Matrix44 m = turn_matrix(degrees);
    float trace = m.m[0][0] + m.m[1][1] + m.m[2][2];
    Rotation q;
    // Each branch divides by four times one component of the quaternion, chosen large enough not
    // to lose precision: w while the trace is above 0, otherwise the one of the largest diagonal
    // element. 90 degrees about z has a trace of 1, so s = 2.83, z = 2 / 2.83 = 0.71 and w = 0.25
    // * 2.83 = 0.71.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m.m[1][2] - m.m[2][1]) / s, (m.m[2][0] - m.m[0][2]) / s, (m.m[0][1] - m.m[1][0]) / s, 0.25f * s};
    } else if (m.m[0][0] > m.m[1][1] && m.m[0][0] > m.m[2][2]) {
        // Rounding could push the sum slightly below 0, and its root would not be a number.
        float s = std::sqrt(std::max(0.0f, 1.0f + m.m[0][0] - m.m[1][1] - m.m[2][2])) * 2.0f;
        q = {0.25f * s, (m.m[0][1] + m.m[1][0]) / s, (m.m[0][2] + m.m[2][0]) / s, (m.m[1][2] - m.m[2][1]) / s};
    } else if (m.m[1][1] > m.m[2][2]) {
        float s = std::sqrt(std::max(0.0f, 1.0f + m.m[1][1] - m.m[0][0] - m.m[2][2])) * 2.0f;
        q = {(m.m[0][1] + m.m[1][0]) / s, 0.25f * s, (m.m[1][2] + m.m[2][1]) / s, (m.m[2][0] - m.m[0][2]) / s};
    } else {
        float s = std::sqrt(std::max(0.0f, 1.0f + m.m[2][2] - m.m[0][0] - m.m[1][1])) * 2.0f;
        q = {(m.m[0][2] + m.m[2][0]) / s, (m.m[1][2] + m.m[2][1]) / s, 0.25f * s, (m.m[0][1] - m.m[1][0]) / s};
    }
    return q;
}

namespace {

MeshColour mesh_colour(const ModelColour& c) { return {c.r, c.g, c.b, c.a}; }

// The way back from parse_colour: a component of 128 / 255 is rounded to 128 again. Clamping keeps
// a component from spilling into the bits of its neighbour.
uint32_t argb_of(const ModelColour& c) {
    auto byte = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

} // namespace

// A painted material is named by its paint and its diffuse colour, so materials that agree in both
// share one texture. A shadow's material has neither a texture nor a paint and gives an empty
// name.
std::string material_texture(const ModelMaterial& material) {
    if (!material.texture.empty() || material.paint.empty()) return material.texture;
    return paint_name(material.paint, argb_of(material.diffuse));
}

// Lists each painted texture once, in the order of first use; materials that name a texture file
// are left out.
std::vector<std::string> model_paints(const CompiledModel& model) {
    std::vector<std::string> out;
    for (const ModelMaterial& m : model.materials)
        if (m.texture.empty() && !m.paint.empty() &&
            std::find(out.begin(), out.end(), material_texture(m)) == out.end())
            out.push_back(material_texture(m));
    return out;
}

// Builds the version 500 form, the one that uses strips. Materials keep their order and vertices
// their numbers, which the morph files rely on.
bool model_mesh_file(const CompiledModel& model, MeshFile& out, std::string& error) {
    out = MeshFile();
    out.version = 500;
    out.skinned = model.skinned;
    out.bone_count = uint32_t(model.bones.size());
    out.centre = model.centre;
    // finish measured a skinned model's poses at the key times alone; twice the radius leaves room
    // for the positions in between.
    out.radius = model.skinned ? model.radius * 2.0f : model.radius;
    for (const ModelMaterial& m : model.materials) {
        MeshMaterial mm;
        mm.ambient = mesh_colour(m.ambient);
        mm.diffuse = mesh_colour(m.diffuse);
        mm.specular = mesh_colour(m.specular);
        mm.emissive = mesh_colour(m.emissive);
        std::string texture = material_texture(m);
        if (!texture.empty()) {
            // One entry for each name, so materials with the same texture share an index. The
            // image stays empty, which leaves the entry a name alone. A material with no texture
            // name skips this and keeps mesh_no_texture.
            size_t t = 0;
            while (t < out.textures.size() && out.textures[t].name != texture) ++t;
            if (t == out.textures.size()) out.textures.push_back({texture, {}});
            mm.texture = uint32_t(t);
        }
        mm.alpha_index = m.alpha ? 0 : -1;
        mm.specular_switch = m.shiny ? 0 : -1;
        mm.two_sided = m.two_sided ? 1 : 0;
        for (const ModelVertex& v : m.vertices) {
            MeshVertex mv;
            mv.position = v.position;
            mv.normal = v.normal;
            mv.u = v.u;
            mv.v = v.v;
            if (model.skinned) {
                for (int k = 0; k < 2; ++k) {
                    if (v.bone[k] < 0) continue;
                    const Vec3& pivot = model.bones[size_t(v.bone[k])].pivot;
                    MeshInfluence inf;
                    inf.bone = uint32_t(v.bone[k]);
                    inf.weight = v.weight[k];
                    // At rest a bone only carries its pivot, so the vertex in the bone's space is
                    // its distance from there: pivot z = 1 and vertex z = 1.4 store 0.4. A vertex
                    // shared by two bones gets one such offset for each.
                    inf.offset = {v.position.x - pivot.x, v.position.y - pivot.y, v.position.z - pivot.z};
                    inf.normal = v.normal; // bones are unturned at rest
                    mv.influences.push_back(inf);
                }
            }
            mm.geometry.vertices.push_back(mv);
        }
        mm.geometry.strip = strip_from_triangles(m.triangles);
        out.materials.push_back(mm);
    }
    std::string bytes;
    // A trial run whose bytes are dropped: it puts the mesh through the writer's checks, so a
    // false return comes with the reason.
    return build_mesh_file(out, bytes, error);
}

// Turns become quaternions only here, after local_pose has blended them as degrees. The keys keep
// the order of bone and time that finish gave them.
SkeletonDesc model_skeleton(const CompiledModel& model) {
    SkeletonDesc s;
    for (const ModelBone& b : model.bones) s.bones.push_back({b.name, b.parent, b.pivot});
    for (const ModelAction& a : model.actions) s.actions.push_back({a.name, a.mode, a.start, a.end});
    for (const ModelKey& k : model.keys) s.keys.push_back({k.bone, k.time, turn_rotation(k.turn), k.move});
    return s;
}

// First moves the vertices of each target, then stores the unmoved form of every vertex that some
// target moves, and last the moved forms, both in the space of the mesh's vertices. It needs the
// model's own parts, so the model must come from a compile without a selected shadow.
bool model_morph(const CompiledModel& model, const ModelMorph& morph, MorphData& data, MorphAnimationData& animation,
                 std::string& error) {
    data = MorphData();
    animation = MorphAnimationData();
    if (morph.targets.empty()) {
        error = "morph " + morph.name + " has no target";
        return false;
    }
    // Where a vertex of the model lies in the space its mesh vertex is morphed in.
    auto local = [&](const ModelVertex& v, const Vec3& p) -> std::optional<Vec3> {
        if (!model.skinned) return p;
        // A vertex shared by two bones has two offsets in the mesh and so no single space to be
        // morphed in.
        if (v.bone[0] < 0 || v.bone[1] >= 0) return std::nullopt;
        return sub(p, model.bones[size_t(v.bone[0])].pivot);
    };
    // Every target's moved vertices, per material, by vertex.
    std::vector<std::vector<std::map<uint32_t, std::pair<Vec3, Vec3>>>> moved(morph.targets.size());
    // The vertices moved by at least one target, taken over all targets. The map serves as a
    // sorted set, so they come out in rising order; its value is not used.
    std::vector<std::map<uint32_t, bool>> base(model.materials.size());
    for (size_t t = 0; t < morph.targets.size(); ++t) {
        moved[t].resize(model.materials.size());
        for (const ModelMorphShape& shape : morph.targets[t].shapes) {
            bool found = false;
            for (const ModelPartRange& range : model.parts) {
                if (range.part != shape.part) continue;
                found = true;
                const ModelMaterial& m = model.materials[size_t(range.material)];
                for (uint32_t k = range.first; k < range.first + range.count; ++k) {
                    auto& slot = moved[t][size_t(range.material)];
                    auto it = slot.find(k);
                    // A vertex already moved by an earlier shape of this target starts from where
                    // that shape left it, so shapes on one part build on each other in the order
                    // of their lines. Other targets do not matter, as each has its own slots.
                    Vec3 p = it != slot.end() ? it->second.first : m.vertices[k].position;
                    Vec3 n = it != slot.end() ? it->second.second : m.vertices[k].normal;
                    // Scaled about a point and then moved: with about z = 1, scale 2 and move 0.5,
                    // a vertex at z = 1.5 goes to 1 + 0.5 * 2 + 0.5 = 2.5.
                    p = add(
                        add(shape.about, {(p.x - shape.about.x) * shape.scale.x, (p.y - shape.about.y) * shape.scale.y,
                                          (p.z - shape.about.z) * shape.scale.z}),
                        shape.move);
                    n = {n.x / shape.scale.x, n.y / shape.scale.y, n.z / shape.scale.z};
                    vector_normalize(n);
                    slot[k] = {p, n};
                    base[size_t(range.material)][k] = true;
                }
            }
            if (!found) {
                error = "morph " + morph.name + ": no part named " + shape.part;
                return false;
            }
        }
    }
    for (size_t g = 0; g < model.materials.size(); ++g) {
        const ModelMaterial& m = model.materials[g];
        MorphGroupData group;
        group.vertex_count = uint32_t(m.vertices.size());
        for (const auto& [k, used] : base[g]) {
            std::optional<Vec3> p = local(m.vertices[k], m.vertices[k].position);
            if (!p) {
                error = "morph " + morph.name + ": a morphed vertex of a skinned model sits on one bone";
                return false;
            }
            group.base.push_back({k, *p, m.vertices[k].normal});
        }
        // A material in which nothing moves gets an empty group all the same, because the position
        // in the list is the material's number. The targets' groups follow the same rule.
        data.groups.push_back(group);
    }
    for (size_t t = 0; t < morph.targets.size(); ++t) {
        MorphTargetData target;
        target.name = morph.targets[t].name;
        for (size_t g = 0; g < model.materials.size(); ++g) {
            std::vector<MorphTargetVertex> records;
            // The result of local is used without a test: every moved vertex is also in base, and
            // the loop above has already returned if one of those has no single bone.
            for (const auto& [k, pn] : moved[t][g])
                records.push_back({k, *local(model.materials[g].vertices[k], pn.first), pn.second, {}, {}});
            target.groups.push_back(records);
        }
        data.targets.push_back(target);
    }
    // The records above leave their last two fields empty, so this call comes once all groups and
    // targets are in place.
    fill_morph_offsets(data);
    animation.length = morph.length;
    for (const ModelMorphChannel& c : morph.channels) animation.channels.push_back({c.target, c.keys});
    return true;
}

namespace {

// Cuts at the last dot, so the path must end in an extension; those made by shadow_path do.
std::string replace_extension(const std::string& path, const std::string& ext) {
    return path.substr(0, path.rfind('.')) + ext;
}

struct OutputPlan {
    bool skinned = false;
    std::string dir, name, ext; // dir ends with '/' or is empty; ext with its dot
};

// MODEL/boat.smo gives the folder MODEL/, the name boat and the extension .smo. The kind is told
// without regard to case, but the extension keeps its spelling and is used again for the levels'
// files.
bool plan_outputs(const std::string& mesh_path, OutputPlan& plan, std::string& error) {
    size_t slash = mesh_path.rfind('/');
    plan.dir = slash == std::string::npos ? "" : mesh_path.substr(0, slash + 1);
    std::string file = mesh_path.substr(plan.dir.size());
    // Searched in the file's name alone, so that a dot in a folder's name does not count. A dot at
    // position 0 leaves no name before the extension.
    size_t dot = file.rfind('.');
    if (dot == std::string::npos || dot == 0) {
        error = "the mesh path " + mesh_path + " wants a name and .SMO or .AM1";
        return false;
    }
    plan.name = file.substr(0, dot);
    plan.ext = file.substr(dot);
    std::string upper = plan.ext;
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    if (upper != ".SMO" && upper != ".AM1") {
        error = "the mesh path " + mesh_path + " wants .SMO or .AM1";
        return false;
    }
    plan.skinned = upper == ".AM1";
    return true;
}

// Shadows go to a folder of their own wherever the mesh lies, so two models with shadows of the
// same name and kind would share a file.
std::string shadow_path(const ModelShadow& sh) { return "MODEL/SHADOW/" + sh.name + (sh.is_static ? ".SMO" : ".AM1"); }

bool write_mesh_at(const std::string& host, const CompiledModel& model, std::string& error) {
    MeshFile mesh;
    return model_mesh_file(model, mesh, error) && write_mesh_file(host, mesh, error);
}

// The bytes are built before the file is written, so a skeleton that cannot be built leaves the
// old file in place.
bool write_bones_at(const std::string& host, const CompiledModel& model, std::string& error) {
    std::string am3;
    return build_am3(model_skeleton(model), am3, error) && write_host_file(host, am3, error);
}

} // namespace

// Writes nothing, but has to compile the source, as the levels, shadows and morphs are known only
// from its lines; a bad description therefore fails here too. The conditions and names must stay
// the same as in write_model_files, and a new output needs an entry in both.
bool model_output_files(const std::string& source, const std::string& mesh_path, std::vector<std::string>& out,
                        std::string& error) {
    out.clear();
    OutputPlan plan;
    CompiledModel model;
    if (!plan_outputs(mesh_path, plan, error) || !compile_model(source, plan.skinned, model, error)) return false;
    out.push_back(mesh_path);
    if (plan.skinned) {
        out.push_back(plan.dir + plan.name + ".AM3");
        out.push_back("ANIM/" + plan.name + ".AM2");
        out.push_back("ANIM/" + plan.name + ".AM3");
    }
    for (const ModelLevel& l : model.levels)
        out.push_back(plan.dir + plan.name + "#" + std::to_string(l.number) + plan.ext);
    for (const ModelShadow& sh : model.shadows) {
        out.push_back(shadow_path(sh));
        if (!sh.is_static) out.push_back(replace_extension(shadow_path(sh), ".AM3"));
    }
    for (const ModelMorph& m : model.morphs) {
        out.push_back("ANIM/" + m.name + ".MDA");
        out.push_back("ANIM/" + m.name + ".MA");
    }
    return true;
}

// Writes the files one after the other and stops at the first failure; those written before it
// stay. mesh_path is relative to game_dir and is checked, like the source, before the first file
// is touched.
bool write_model_files(const std::string& source, const std::string& game_dir, const std::string& mesh_path,
                       std::string& error) {
    OutputPlan plan;
    CompiledModel model;
    if (!plan_outputs(mesh_path, plan, error) || !compile_model(source, plan.skinned, model, error)) return false;
    auto host = [&](const std::string& path) { return game_dir + "/" + path; };
    if (!write_mesh_at(host(mesh_path), model, error)) return false;
    if (plan.skinned) {
        std::string am2;
        // The same bones go out twice, once beside the mesh and once beside the actions in ANIM/.
        // The actions' bytes are built first, so none of the three files is written if that fails.
        if (!build_am2(model_skeleton(model), am2, error) ||
            !write_bones_at(host(plan.dir + plan.name + ".AM3"), model, error) ||
            !write_host_file(host("ANIM/" + plan.name + ".AM2"), am2, error) ||
            !write_bones_at(host("ANIM/" + plan.name + ".AM3"), model, error))
            return false;
    }
    // Each level is a fresh compile with fewer sides and rings. Only its mesh is written: detail
    // does not change the bones or keys.
    for (const ModelLevel& l : model.levels) {
        CompiledModel level;
        ModelSelect select;
        select.detail = l.detail;
        if (!compile_model(source, plan.skinned, level, error, select) ||
            !write_mesh_at(host(plan.dir + plan.name + "#" + std::to_string(l.number) + plan.ext), level, error))
            return false;
    }
    for (const ModelShadow& sh : model.shadows) {
        CompiledModel shadow;
        ModelSelect select;
        select.shadow = sh.name;
        // For a static shadow of a skinned model the compile still starts out skinned, so that its
        // bone and action lines are accepted; finish then drops the bones and the mesh fits the
        // .SMO name.
        if (!compile_model(source, plan.skinned, shadow, error, select) ||
            !write_mesh_at(host(shadow_path(sh)), shadow, error))
            return false;
        if (!sh.is_static && !write_bones_at(host(replace_extension(shadow_path(sh), ".AM3")), shadow, error))
            return false;
    }
    // Morphs are made from the first compile, at full detail, because their records name vertices
    // by number and the levels number theirs differently. Both files are built before either is
    // written.
    for (const ModelMorph& m : model.morphs) {
        MorphData data;
        MorphAnimationData animation;
        std::string mda, ma;
        if (!model_morph(model, m, data, animation, error) || !mda_file(data, mda, error) ||
            !ma_file(animation, ma, error) || !write_host_file(host("ANIM/" + m.name + ".MDA"), mda, error) ||
            !write_host_file(host("ANIM/" + m.name + ".MA"), ma, error))
            return false;
    }
    return true;
}

} // namespace tools
