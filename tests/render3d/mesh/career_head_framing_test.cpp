// The player's heads of the career screens as their sources compile. Those screens stand their camera back
// from the head's bounding sphere by 1.8 times its radius, 10 degrees above its middle, with a view 45
// degrees high: the whole crown has to lie inside that view, and the shoulders inside the player
// selection's frame, which reaches 0.3 of the distance right of the view's middle.
#include "tests/support/platform/test_env.h"
#include "tools/model_compiler.h"
#include "tools/pack_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path source_dir() {
    if (const char* d = std::getenv("TW_SOURCE_DIR")) return fs::path(d);
    return fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
}

TEST(CareerHead, CrownAndShouldersLieInsideTheScreensView) {
    constexpr float degree = 0.017453292f;
    for (const char* name : {"FacialPlayerCharacter", "FacialPlayerCharacterF"}) {
        std::string source, error;
        ASSERT_TRUE(tools::read_host_file(
            (source_dir() / "content" / "MODEL" / "PEOPLE" / (std::string(name) + ".AM1.mdl.txt")).string(), source,
            error))
            << error;
        tools::CompiledModel model;
        ASSERT_TRUE(tools::compile_model(source, true, model, error)) << name << ": " << error;
        float top = -1e30f, half_width = 0.0f;
        for (const tools::ModelMaterial& m : model.materials)
            for (const tools::ModelVertex& v : m.vertices) {
                top = std::max(top, v.position.z);
                half_width = std::max(half_width, std::fabs(v.position.y - model.centre.y));
            }
        const float distance = 1.8f * model.radius, above = top - model.centre.z;
        const float crown = std::atan2(above * std::cos(10.0f * degree), distance - above * std::sin(10.0f * degree));
        EXPECT_LT(crown, 21.0f * degree) << name << ": the crown is cut off by the view's top";
        EXPECT_LT(half_width / distance, 0.3f) << name << ": the shoulders reach past the frame";
    }
}

} // namespace
