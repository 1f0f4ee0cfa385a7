// Every model of the built game folder as a player sees it: drawn on software GL through the game's readers
// (posed mid-action when it has actions), it covers pixels, and each of its materials shows the colour its
// source asks for: a paint's colour, or the colours of the texture's picture. The game lights a mesh with
// its default material colour, so a colour that only the diffuse setting carries would not show.
#include "render3d/mesh/bone_name_res.h"
#include "render3d/states/device_object.h"
#include "render3d/textures/texture_manager.h"
#include "tests/render3d/states/device_object_fixture.h"
#include "tools/model_compiler.h"
#include "tools/model_sheet.h"
#include "tools/pack_writer.h"
#include "tools/texture_gen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using d3d::Backend;

// The source tree: TW_SOURCE_DIR, else found from this file's own path.
fs::path source_dir() {
    if (const char* d = std::getenv("TW_SOURCE_DIR")) return fs::path(d);
    return fs::path(__FILE__).parent_path().parent_path().parent_path();
}

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Each channel within this of the colour asked for: the light falls alike on every face, but a face shows
// only part of a texture, filtering blends neighbours and compression rounds.
constexpr int tolerance = 28;

using Rgb = std::array<float, 3>;

std::string hex(const Rgb& c) {
    char text[8];
    std::snprintf(text, sizeof text, "%02x%02x%02x", int(std::lround(c[0])), int(std::lround(c[1])),
                  int(std::lround(c[2])));
    return text;
}

// The picture of a texture the game finds by name (cut at the first '.'): a description or a PNG under
// content/TEXTURE, a frame of a series (name = base + number), or a paint.
bool texture_picture(const std::string& name, tools::Picture& out, std::string& error) {
    std::string stem = lower(name.substr(0, name.find('.')));
    tools::TextureDescription d;
    if (tools::generate_paint(stem, d, error)) {
        out = d.picture;
        return true;
    }
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(source_dir() / "content" / "TEXTURE")) {
        std::string file = lower(e.path().filename().string());
        size_t dot = file.find('.');
        std::string base = file.substr(0, dot), kind = e.path().extension().string();
        std::string bytes;
        if (kind == ".series" && stem.size() > base.size() && stem.compare(0, base.size(), base) == 0 &&
            stem.find_first_not_of("0123456789", base.size()) == std::string::npos) {
            if (!tools::read_host_file(e.path().string(), bytes, error) ||
                !tools::generate_texture(bytes + "\nframe " + stem.substr(base.size()) + "\n", d, error))
                return false;
            out = d.picture;
            return true;
        }
        if (base != stem || (kind != ".tex" && kind != ".png")) continue;
        if (!tools::read_host_file(e.path().string(), bytes, error)) return false;
        if (kind == ".png") return tools::read_png(bytes, out, error);
        if (!tools::generate_texture(bytes, d, error)) return false;
        out = d.picture;
        return true;
    }
    error = "no picture for the texture " + name;
    return false;
}

// The colour a material asks for, as the flat white light shows it: the game's default material colour
// (240 of 255) times the paint's colour or the mean of the picture's drawn texels (an alpha texel blended
// over the background).
bool asked_colour(const tools::ModelMaterial& m, Rgb& out, std::string& error) {
    tools::Picture picture;
    if (!texture_picture(tools::material_texture(m), picture, error)) return false;
    const float light = 240.0f / 255.0f;
    Rgb sum{};
    float count = 0.0f;
    uint32_t bg = tools::ModelShot::background;
    for (uint32_t texel : picture.argb) {
        float a = m.alpha ? float(texel >> 24) / 255.0f : 1.0f;
        if (a <= 0.0f) continue;
        for (int k = 0; k < 3; ++k) {
            int shift = 16 - 8 * k;
            float c = m.texture.empty() ? (k == 0   ? m.diffuse.r
                                           : k == 1 ? m.diffuse.g
                                                    : m.diffuse.b) *
                                              255.0f
                                        : float((texel >> shift) & 0xFF);
            // A texture shows its own colours: a diffuse tint on it asks for a colour the game never shows.
            if (!m.texture.empty()) c *= k == 0 ? m.diffuse.r : k == 1 ? m.diffuse.g : m.diffuse.b;
            c *= light;
            sum[size_t(k)] += a * c + (1.0f - a) * float((bg >> shift) & 0xFF);
        }
        count += 1.0f;
    }
    if (count == 0.0f) {
        error = "the picture of " + tools::material_texture(m) + " is clear";
        return false;
    }
    for (float& c : sum) c /= count;
    out = sum;
    return true;
}

struct LookCase {
    tools::SheetModel model;
    std::string source; // path under the source tree
};

void PrintTo(const LookCase& c, std::ostream* os) { *os << c.source; }

std::vector<LookCase> look_cases() {
    std::vector<LookCase> out;
    for (const tools::SheetModel& m : tools::game_models(test::game_data_dir())) {
        // The rare animals' models are copies of their kin's, written into the game folder by the game (and by
        // the pictures tool, for their portraits): they have no source of their own.
        if (m.name.rfind("Rare", 0) == 0) continue;
        std::string folder = m.folder;
        std::replace(folder.begin(), folder.end(), '\\', '/');
        out.push_back({m, "content/" + folder + m.name + (m.skinned ? ".AM1" : ".SMO") + ".mdl.txt"});
    }
    return out;
}

class ModelLook : public test::DeviceObjectFixture, public ::testing::WithParamInterface<LookCase> {
protected:
    void SetUp() override {
        DeviceObjectFixture::SetUp();
        dir.write("VIDEO.DAT", test::video_record(800, 600, 60));
        d3d::set_backend(Backend::gl);
        if (!device_object.init()) GTEST_SKIP() << "no OpenGL 3.3 here";
        root = std::make_unique<test::GameDataRoot>();
        texture_manager.init();
        bone_name_res.init(bone_name_seeds, bone_name_seed_count);
    }
    void TearDown() override {
        shot.reset();
        if (root) {
            bone_name_res.deinit();
            texture_manager.deinit();
        }
        root.reset();
        DeviceObjectFixture::TearDown();
    }

    std::unique_ptr<test::GameDataRoot> root;
    std::unique_ptr<tools::ModelShot> shot = std::make_unique<tools::ModelShot>();
};

TEST_P(ModelLook, CoversPixelsAndShowsTheColoursItsSourceAsks) {
    const LookCase& c = GetParam();
    std::string source, error;
    ASSERT_TRUE(tools::read_host_file((source_dir() / c.source).string(), source, error)) << error;
    tools::CompiledModel compiled;
    ASSERT_TRUE(tools::compile_model(source, c.model.skinned, compiled, error)) << error;
    ASSERT_TRUE(shot->load(c.model)) << c.model.name;
    shot->pose_mid_action();
    ASSERT_EQ(shot->material_count(), int(compiled.materials.size()));

    tools::Picture whole;
    ASSERT_TRUE(shot->draw(128, whole));
    size_t covered = 0;
    for (uint32_t p : whole.argb) covered += p != tools::ModelShot::background;
    EXPECT_GT(covered, whole.argb.size() / 50) << c.model.name << " covers too few pixels";

    // One row per material: what it shows beside what its source asks for.
    std::ostringstream table;
    bool all_near = true;
    for (size_t m = 0; m < compiled.materials.size(); ++m) {
        const tools::ModelMaterial& material = compiled.materials[m];
        if (material.vertices.empty()) continue;
        Rgb asked{};
        ASSERT_TRUE(asked_colour(material, asked, error)) << c.model.name << " " << material.name << ": " << error;
        tools::Picture picture;
        ASSERT_TRUE(shot->draw_material(int(m), 64, picture)) << c.model.name << " " << material.name;
        Rgb shown{};
        float count = 0.0f;
        for (uint32_t p : picture.argb) {
            if (p == tools::ModelShot::background) continue;
            for (int k = 0; k < 3; ++k) shown[size_t(k)] += float((p >> (16 - 8 * k)) & 0xFF);
            count += 1.0f;
        }
        ASSERT_GT(count, 0.0f) << c.model.name << " " << material.name << " draws nothing";
        for (float& v : shown) v /= count;
        bool near = true;
        for (int k = 0; k < 3; ++k) near &= std::fabs(shown[size_t(k)] - asked[size_t(k)]) <= float(tolerance);
        all_near &= near;
        table << "  " << material.name << " (" << tools::material_texture(material) << "): shows " << hex(shown)
              << ", asks " << hex(asked) << (near ? "" : "  <- does not show") << "\n";
    }
    EXPECT_TRUE(all_near) << c.model.name << ": a material does not show the colour its source asks for\n"
                          << table.str();
}

INSTANTIATE_TEST_SUITE_P(Game, ModelLook, ::testing::ValuesIn(look_cases()), [](const auto& info) {
    std::string n = info.param.model.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

// The table above is the game folder's models: one for each model source under content/MODEL.
TEST(ModelLookCases, AreEveryModelSource) {
    std::vector<std::string> sources, built;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(source_dir() / "content" / "MODEL"))
        if (e.path().string().ends_with(".mdl.txt"))
            sources.push_back(fs::relative(e.path(), source_dir()).generic_string());
    for (const LookCase& c : look_cases()) built.push_back(c.source);
    std::sort(sources.begin(), sources.end());
    std::sort(built.begin(), built.end());
    EXPECT_GT(built.size(), 80u);
    EXPECT_EQ(built, sources);
}

} // namespace
