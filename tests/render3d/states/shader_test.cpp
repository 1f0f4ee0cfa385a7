// The vertex shader manager on the null device: fragment selection, the variant cache, the constants it
// uploads, and what happens when fragments are missing or do not link.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/files/resource_pack.h"
#include "platform/d3d/d3dx9.h"
#include "platform/d3d/vertex_decl.h"
#include "render3d/mesh/vertex_kind.h"
#include "tests/render3d/states/shader_fixture.h"
#include "tools/pack_writer.h"

using namespace d3d;

namespace {

// One light for a case to create. A disabled one still takes an index on the device, so a case can
// show that a light that exists but is switched off picks no fragment and adds nothing to the
// counts.
struct LightSpec {
    D3DLIGHTTYPE type;
    bool enabled;
};

// One row of the selection table, filled by position: the first ten fields are given in each row,
// and those after them fall back to their defaults. A new field therefore belongs at the end with
// a default, or the rows below shift silently.
struct SelectionCase {
    // Becomes the suffix of the test's name, so it has to be unique and made of letters, digits or
    // underscores, as googletest demands.
    const char* name;
    int kind;
    uint32_t flags;
    bool lighting;
    // The texture coordinate set that takes the fog, 1 or 2 in the rows below, or -1 when no set
    // does, as with device fog.
    int32_t fog_stage;
    std::vector<LightSpec> lights;
    // The complete list in exact order, repeats included; the comparison is for equality, not for
    // containment.
    std::vector<std::string> fragments;
    // The counts expected in the variant after selection, which may be lower than the number of
    // enabled lights: skinned vertices take at most one point and one directional light.
    int32_t points, directionals, spots;
    // Device states besides lighting.
    uint32_t colour_vertex = 1;
    uint32_t diffuse_source = D3DMCS_COLOR1;
    uint32_t specular_source = D3DMCS_COLOR2;
    // Goes into role 0 of the render states. The undersea row sets 2, which makes the selection
    // end in write_undersea_texcoord2; -1 leaves the role without a stage.
    int32_t projection_stage = -1;
};

// googletest builds a new fixture for each row, so lights and render states from one row can't
// leak into the next.
class FragmentSelection : public ::testing::TestWithParam<SelectionCase> {
protected:
    test::ShaderFixture f{Backend::null};
};

// Checks two separate things on one list of handles: that the selection names the expected
// fragments, and that the linker accepts them together. A list can match the table and still not
// link, for example when one fragment reads a value that no earlier one writes.
TEST_P(FragmentSelection, NamesTheFragmentsInOrderAndTheyLink) {
    const SelectionCase& c = GetParam();
    ASSERT_TRUE(f.device);
    f.set_lighting(c.lighting);
    f.device->SetRenderState(D3DRS_COLORVERTEX, c.colour_vertex);
    f.device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, c.diffuse_source);
    f.device->SetRenderState(D3DRS_SPECULARMATERIALSOURCE, c.specular_source);
    // Written straight into the render states, as the selection reads the stage of a role from
    // there and not from the device.
    f.states.current_role[0] = c.projection_stage;
    for (const LightSpec& l : c.lights) {
        // Each light is created first and its enable flag set afterwards, so the disabled ones
        // keep their place in the index order.
        uint32_t index = f.add_light(l.type, 0.0f, 0.0f, 1.0f);
        f.device->LightEnable(index, l.enabled);
    }
    // Has to come before the selection: the linker is made on request, and further down the test
    // uses the linker field directly.
    ASSERT_NE(f.shader.get_linker(), nullptr);

    // Kind, flags and fog stage are the inputs; the three light counts start at zero and are
    // filled in by select_fragments.
    ShaderVariant v{};
    v.kind = vertex_kind_info(c.kind);
    v.flags = c.flags;
    v.fog_stage = c.fog_stage;
    D3DXHANDLE handles[Shader::max_fragments];
    uint32_t count = 0;
    f.shader.select_fragments(handles, &count, &v);
    std::vector<std::string> names;
    // A handle is a pointer to the fragment's name here. A null one stands for a fragment the
    // archive lacks and gets a readable text, since building a string from null is undefined.
    for (uint32_t i = 0; i < count; ++i) names.push_back(handles[i] ? handles[i] : "(missing)");
    EXPECT_EQ(names, c.fragments);
    // The list ends with a null one past the count, so a selection may fill at most max_fragments
    // - 1 entries.
    EXPECT_EQ(handles[count], nullptr);
    EXPECT_EQ(v.point_lights, c.points);
    EXPECT_EQ(v.directional_lights, c.directionals);
    EXPECT_EQ(v.spot_lights, c.spots);

    IDirect3DVertexShader9* shader = nullptr;
    ID3DXBuffer* errors = nullptr;
    // Linked for the same profile as the archive's 2.0 fragments, with the linker's own message
    // added to a failure.
    EXPECT_EQ(f.shader.linker->LinkVertexShader("vs_2_0", 0, handles, count, &shader, &errors), D3D_OK)
        << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
    // Both results belong to the caller, and either may be null depending on how the link went.
    if (shader) shader->Release();
    if (errors) errors->Release();
}

const std::vector<std::string> vertex_colours = {"write_vertex_diffuse_color", "write_vertex_specular_color"};

// Joins partial lists into the expected one. The left side is taken by value, so the shared
// constants below stay unchanged when they are used as the first operand.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// What lit vertices other than skinned ones put before their light fragments. Skinned rows list
// just the two clear fragments, since calculate_skin_vertex leads their list.
const std::vector<std::string> lit_prologue = {"clear_diffuse_color", "clear_specular_color",
                                               "calculate_objectspace_position", "calculate_objectspace_normal",
                                               "create_normalized_eye_to_vertex"};
// The common part of linear fog; the fragment that writes the factor out is added by each row. Its
// create_normalized_eye_to_vertex is also in lit_prologue, so a lit row with fog expects that
// fragment twice: the selection does not remove repeats.
const std::vector<std::string> linear_fog = {"transform_to_eyespace", "create_normalized_eye_to_vertex",
                                             "calculate_linear_normal_fog_factor"};

// A light type adds one fragment however many lights it has, placed by its first enabled light:
// spot, directional, spot gives add_spot_light, then add_directional_light, with counts 0, 1 and
// 2. For skinned vertices, two points, a spot and a directional shrink to one point and one
// directional. Flag 0x002 ends in the device fog factor, 0x004 and 0x00C write linear fog to a
// texture coordinate, and 0x008 alone takes the height fog. The clear of the texture coordinates
// appears just in the rows that write fog to one.
INSTANTIATE_TEST_SUITE_P(
    Cases, FragmentSelection,
    ::testing::Values(
        SelectionCase{"LitWithDeviceFog",
                      VERTEX_STANDARD,
                      0x002,
                      true,
                      -1,
                      {{D3DLIGHT_DIRECTIONAL, true},
                       {D3DLIGHT_SPOT, false},
                       {D3DLIGHT_DIRECTIONAL, true},
                       {D3DLIGHT_POINT, true}},
                      std::vector<std::string>{"transform_and_write_position", "write_default_texture_coordinate_0"} +
                          lit_prologue +
                          std::vector<std::string>{"add_directional_light", "add_point_light",
                                                   "write_diffuse_color_with_vertex_diffuse", "write_specular_color"} +
                          linear_fog + std::vector<std::string>{"write_d3d_fog_factor"},
                      1,
                      2,
                      0},
        SelectionCase{"ScreenVerticesWithTextureFog",
                      VERTEX_SCREEN,
                      0x004,
                      true,
                      1,
                      {},
                      std::vector<std::string>{"write_untransformed_position", "clear_texture_coordinates",
                                               "write_default_texture_coordinate_0"} +
                          vertex_colours + linear_fog + std::vector<std::string>{"write_fog_to_texture_coordinate_1"},
                      0,
                      0,
                      0},
        SelectionCase{"FogTextureOnStage1",
                      VERTEX_UNLIT,
                      0x00C,
                      true,
                      1,
                      {},
                      std::vector<std::string>{"transform_and_write_position", "clear_texture_coordinates",
                                               "write_default_texture_coordinate_0"} +
                          vertex_colours + linear_fog + std::vector<std::string>{"write_fog_to_texture_coordinate_1"},
                      0,
                      0,
                      0},
        SelectionCase{"FogTextureOnStage2",
                      VERTEX_UNLIT,
                      0x00C,
                      true,
                      2,
                      {},
                      std::vector<std::string>{"transform_and_write_position", "clear_texture_coordinates",
                                               "write_default_texture_coordinate_0"} +
                          vertex_colours + linear_fog + std::vector<std::string>{"write_fog_to_texture_coordinate_2"},
                      0,
                      0,
                      0},
        SelectionCase{"HeightFogUnlitWithoutVertexColour",
                      VERTEX_STANDARD,
                      0x008,
                      false,
                      2,
                      {{D3DLIGHT_POINT, true}},
                      {"transform_and_write_position", "clear_texture_coordinates",
                       "write_default_texture_coordinate_0", "set_default_diffuse_color", "set_default_specular_color",
                       "write_diffuse_color", "transform_to_eyespace", "create_normalized_eye_to_vertex",
                       "calculate_objectspace_position", "calculate_height_fog_factor",
                       "write_fog_to_texture_coordinate_2"},
                      0,
                      0,
                      0,
                      0},
        SelectionCase{
            "SkinnedLightsCapped",
            VERTEX_SKIN,
            0,
            true,
            -1,
            {{D3DLIGHT_POINT, true}, {D3DLIGHT_POINT, true}, {D3DLIGHT_SPOT, true}, {D3DLIGHT_DIRECTIONAL, true}},
            {"calculate_skin_vertex", "write_default_texture_coordinate_0", "clear_diffuse_color",
             "clear_specular_color", "add_point_light_no_specular", "add_directional_light_no_specular",
             "write_diffuse_color_with_vertex_diffuse"},
            1,
            1,
            0},
        SelectionCase{"SkinnedUnlit",
                      VERTEX_SKIN,
                      0x002,
                      false,
                      -1,
                      {{D3DLIGHT_POINT, true}},
                      std::vector<std::string>{"calculate_skin_vertex", "write_default_texture_coordinate_0",
                                               "set_default_diffuse_color", "write_diffuse_color"} +
                          linear_fog + std::vector<std::string>{"write_d3d_fog_factor"},
                      0,
                      0,
                      0},
        SelectionCase{"SkinnedLitWithoutLights",
                      VERTEX_SKIN,
                      0,
                      true,
                      -1,
                      {{D3DLIGHT_POINT, false}},
                      {"calculate_skin_vertex", "write_default_texture_coordinate_0", "clear_diffuse_color",
                       "clear_specular_color", "write_diffuse_color"},
                      0,
                      0,
                      0},
        SelectionCase{"ScatteringTakesNoLights",
                      VERTEX_UV2,
                      0x040,
                      true,
                      -1,
                      {{D3DLIGHT_DIRECTIONAL, true}},
                      {"transform_and_write_position", "write_default_texture_coordinate_0",
                       "write_default_texture_coordinate_1", "calculate_objectspace_position", "transform_to_eyespace",
                       "create_normalized_eye_to_vertex", "scattering"},
                      0,
                      0,
                      0},
        SelectionCase{"MaterialColoursAndFourSets",
                      VERTEX_UV4,
                      0,
                      true,
                      -1,
                      {{D3DLIGHT_SPOT, true}, {D3DLIGHT_DIRECTIONAL, true}, {D3DLIGHT_SPOT, true}},
                      std::vector<std::string>{"transform_and_write_position", "write_default_texture_coordinate_0",
                                               "write_default_texture_coordinate_1",
                                               "write_default_texture_coordinate_2",
                                               "write_default_texture_coordinate_3"} +
                          lit_prologue +
                          std::vector<std::string>{"add_spot_light", "add_directional_light",
                                                   "write_diffuse_color_with_material_diffuse",
                                                   "write_specular_color_with_material_specular"},
                      0,
                      1,
                      2,
                      1,
                      D3DMCS_MATERIAL,
                      D3DMCS_MATERIAL},
        SelectionCase{"PointSpritesUndersea",
                      VERTEX_POINT,
                      0x100,
                      true,
                      -1,
                      {},
                      std::vector<std::string>{"transform_and_write_position", "write_vertex_psize"} + vertex_colours +
                          std::vector<std::string>{"write_undersea_texcoord2"},
                      0,
                      0,
                      0,
                      1,
                      D3DMCS_COLOR1,
                      D3DMCS_COLOR2,
                      2},
        SelectionCase{"BumpVerticesUnlit",
                      VERTEX_BUMP,
                      0x002,
                      false,
                      -1,
                      {},
                      std::vector<std::string>{"transform_and_write_position", "write_default_texture_coordinate_0",
                                               "set_default_diffuse_color", "set_default_specular_color",
                                               "write_diffuse_color_with_vertex_diffuse", "write_specular_color"} +
                          linear_fog + std::vector<std::string>{"write_d3d_fog_factor"},
                      0,
                      0,
                      0}),
    [](const auto& info) { return std::string(info.param.name); });

class ShaderTest : public ::testing::Test {
protected:
    // A fatal failure here makes googletest skip the test body, so the tests can use the device
    // without checking it again.
    void SetUp() override { ASSERT_TRUE(f.device); }
    test::ShaderFixture f{Backend::null};
};

// Flags 0x002, 0x080, 0x100 and 0x020 do not ask for a vertex shader even when combined, while
// 0x001, 0x004, 0x008 and 0x040 each do so alone. Other tests add 0x001 or 0x004 for that reason
// when they need a variant for device fog or undersea draws.
TEST_F(ShaderTest, WantsAShaderOnlyForItsFlagsOrSkinnedVertices) {
    EXPECT_FALSE(Shader::wants_shader(VERTEX_STANDARD, 0, 1, 0x002 | 0x080 | 0x100 | 0x020));
    for (uint32_t flag : {0x001u, 0x004u, 0x008u, 0x040u})
        EXPECT_TRUE(Shader::wants_shader(VERTEX_STANDARD, 5, 13, flag));
    // Skinned vertices need the shader even with no flag set, which makes them the simplest
    // request for a variant in the tests below.
    EXPECT_TRUE(Shader::wants_shader(VERTEX_SKIN, 0, 1, 0));
    // Null is the regular answer here and not a failure: the draw stays with the fixed function
    // and the table gets no entry.
    EXPECT_EQ(f.shader.get_variant(VERTEX_STANDARD, 0, 1, 0x002), nullptr);
    EXPECT_EQ(f.shader.variant_count, 0);
}

// A cached variant fits when it has at least the lights the draw needs, so switching a light off
// costs no new link. Going beyond its count does. The slots left over are filled at upload, which
// MissingLightsOfAVariantAreFilledWithNeutralOnes covers.
TEST_F(ShaderTest, AVariantForTwoDirectionalLightsServesOneAndThreeMakeANewOne) {
    uint32_t first = f.add_light(D3DLIGHT_DIRECTIONAL, 0, 0, 1);
    f.add_light(D3DLIGHT_DIRECTIONAL, 0, 1, 0);
    ShaderVariant* two = f.shader.get_variant(VERTEX_STANDARD, 0, 1, 0x004);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->directional_lights, 2);
    // An id is the variant's index in the table, so the first one gets 0 and the next one 1.
    EXPECT_EQ(two->id, 0);

    // One directional light remains, and the variant for two has to come back as the same pointer.
    f.device->LightEnable(first, 0);
    EXPECT_EQ(f.shader.get_variant(VERTEX_STANDARD, 0, 1, 0x004), two);

    f.device->LightEnable(first, 1);
    f.add_light(D3DLIGHT_DIRECTIONAL, 1, 0, 0);
    ShaderVariant* three = f.shader.get_variant(VERTEX_STANDARD, 0, 1, 0x004);
    ASSERT_NE(three, nullptr);
    EXPECT_NE(three, two);
    EXPECT_EQ(three->directional_lights, 3);
    EXPECT_EQ(three->id, 1);
    EXPECT_EQ(f.shader.variant_count, 2);
    // The manager remembers the variant it answered last.
    EXPECT_EQ(f.shader.selected, three);
}

// Four requests that differ in one part of the key at a time: b from a by fog stage, c from b by
// kind, d from b by flags. Each must get an entry of its own, and the repeat of b must add none.
TEST_F(ShaderTest, TheKeyHoldsKindFlagsAndFogStage) {
    ShaderVariant* a = f.shader.get_variant(VERTEX_UNLIT, 0, 1, 0x00C);
    // The fog stage is no argument of get_variant; it follows from role 1 in the render states, so
    // changing the role alone gives the otherwise equal request another key.
    f.states.current_role[1] = 1;
    ShaderVariant* b = f.shader.get_variant(VERTEX_UNLIT, 0, 1, 0x00C);
    ShaderVariant* c = f.shader.get_variant(VERTEX_UVW, 0, 1, 0x00C);
    ShaderVariant* d = f.shader.get_variant(VERTEX_UNLIT, 0, 1, 0x004);
    // Stops before b is dereferenced, and keeps the inequalities below from passing on a null.
    ASSERT_TRUE(a && b && c && d);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_NE(b, d);
    EXPECT_EQ(b->fog_stage, 1);
    EXPECT_EQ(f.shader.get_variant(VERTEX_UNLIT, 0, 1, 0x00C), b);
    EXPECT_EQ(f.shader.variant_count, 4);
}

// The fragments of a lit draw differ from those of an unlit one of the same kind and flags: each gets
// its own variant, and an unlit draw with lights enabled finds its variant again.
TEST_F(ShaderTest, LitAndUnlitDrawsKeepTheirOwnVariants) {
    f.add_light(D3DLIGHT_POINT, 0, 0, 5);
    ShaderVariant* lit = f.shader.get_variant(VERTEX_STANDARD, 0, 1, 0x004);
    f.set_lighting(false);
    ShaderVariant* unlit = f.shader.get_variant(VERTEX_STANDARD, 5, 1, 0x004);
    ASSERT_TRUE(lit && unlit);
    EXPECT_NE(lit, unlit);
    // The point light is still enabled while the unlit variant counts no lights. A lookup that
    // compared the counts without regard to lighting would miss it and add another variant on each
    // call; asking three times makes such growth show in the final count.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(f.shader.get_variant(VERTEX_STANDARD, 5, 1, 0x004), unlit);
    f.set_lighting(true);
    EXPECT_EQ(f.shader.get_variant(VERTEX_STANDARD, 0, 1, 0x004), lit);
    EXPECT_EQ(f.shader.variant_count, 2);
}

// Two levels of teardown: release_variants drops the variants but keeps the linker and the table's
// storage, so coming back costs a link and no new read of the archive; deinit lets go of the
// linker and the table as well.
TEST_F(ShaderTest, ReleasingVariantsKeepsTheLinkerAndTheyComeBackOnDemand) {
    ShaderVariant* v = f.shader.get_variant(VERTEX_SKIN, 0, 1, 0);
    ASSERT_NE(v, nullptr);
    // Held for comparison only, without a reference of its own. The variant pointer above must not
    // be used any more once the variants are released.
    ID3DXFragmentLinker* linker = f.shader.linker;
    f.shader.get_variant(VERTEX_STANDARD, 0, 1, 0x004);
    f.shader.release_variants();
    EXPECT_EQ(f.shader.variant_count, 0);
    EXPECT_EQ(f.shader.linker, linker);
    // Read after the release, so the check below shows that the next variant reuses the storage
    // instead of growing it.
    int32_t capacity = f.shader.variant_capacity;
    EXPECT_NE(f.shader.get_variant(VERTEX_SKIN, 0, 1, 0), nullptr);
    EXPECT_EQ(f.shader.variant_count, 1);
    EXPECT_EQ(f.shader.variant_capacity, capacity);
    f.shader.deinit();
    EXPECT_EQ(f.shader.linker, nullptr);
    EXPECT_EQ(f.shader.variants, nullptr);
}

// Ten kinds give ten variants. The table has room for eight, so the ninth makes it grow to 16, and
// the ids show that the earlier entries kept their places.
TEST_F(ShaderTest, TheTableGrowsByEight) {
    // Flag 0x004 makes each kind ask for a shader, not just the skinned one.
    for (int kind = 0; kind < vertex_kind_count; ++kind)
        ASSERT_NE(f.shader.get_variant(kind, 0, 1, 0x004), nullptr) << kind;
    ASSERT_EQ(f.shader.variant_count, 10);
    EXPECT_EQ(f.shader.variant_capacity, 16);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(f.shader.variants[i]->id, i);
}

// The request is for skinned vertices, which want a shader in any case, so the null can only come
// from the missing linker.
TEST_F(ShaderTest, NoVertexShaderSupportMeansNoLinkerAndNoVariant) {
    // The capabilities are read when the linker is first asked for, so a change made after the
    // fixture is set up still counts.
    f.caps.VertexShaderVersion = D3DVS_VERSION(0, 0);
    EXPECT_EQ(f.shader.get_linker(), nullptr);
    EXPECT_EQ(f.shader.get_variant(VERTEX_SKIN, 0, 1, 0), nullptr);
    EXPECT_EQ(f.shader.variant_count, 0);
}

// The shader version in the capabilities decides which archive is read and which profile the link
// uses; the constant table of the linked shader reports it back.
TEST_F(ShaderTest, ShadersOf11LinkFromTheirOwnArchive) {
    f.caps.VertexShaderVersion = D3DVS_VERSION(1, 1);
    f.add_light(D3DLIGHT_POINT, 0, 0, 5);
    ShaderVariant* v = f.shader.get_variant(VERTEX_STANDARD, 0, 1, 0x004);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->table_desc.Version, 0u); // read on the first constant
    // The first constant makes the manager read the table; until then its description is zero, as
    // checked above. The temporary vector lives to the end of the full expression, so its pointer
    // stays valid during the call.
    EXPECT_NE(f.shader.set_constant(v, sc_eye, std::vector<float>(4).data(), 1, 0), -1);
    EXPECT_EQ(v->table_desc.Version, D3DVS_VERSION(1, 1));
    // A slot of -1 means that the shader has no register for the constant. The point light is
    // enabled, so its absence is not the reason.
    EXPECT_EQ(v->slots[sc_accountPointLight].first_register, -1); // no integer registers in 1.1
    EXPECT_NE(f.shader.get_variant(VERTEX_SKIN, 0, 1, 0), nullptr);
}

// Checks the end of each layout: an element missing or of the wrong size earlier on would move the
// last offset. For VERTEX_SCREEN there are three elements and the marker, the last being two
// floats at offset 20, so its fields end at byte 28.
TEST_F(ShaderTest, DeclarationsOfTheFixedKindsAndFromFvfCodes) {
    struct Case {
        int kind;
        uint32_t elements; // with the end marker
        uint32_t last_offset;
        uint8_t last_type;
    };
    for (Case c : {Case{VERTEX_BUMP, 8, 60, D3DDECLTYPE_FLOAT3}, Case{VERTEX_SKIN, 9, 76, D3DDECLTYPE_FLOAT2},
                   Case{VERTEX_BLEND, 6, 32, D3DDECLTYPE_FLOAT2}, Case{VERTEX_SCREEN, 4, 20, D3DDECLTYPE_FLOAT2}}) {
        // The caller gets a reference and has to release it, as the end of the loop does.
        IDirect3DVertexDeclaration9* d = f.shader.generate_declaration(vertex_kind_info(c.kind));
        ASSERT_NE(d, nullptr);
        D3DVERTEXELEMENT9 e[MAX_FVF_DECL_SIZE];
        uint32_t n = MAX_FVF_DECL_SIZE;
        ASSERT_EQ(d->GetDeclaration(e, &n), D3D_OK);
        EXPECT_EQ(n, c.elements) << c.kind;
        // Entry n - 1 is the end marker, so the last real element is at n - 2.
        EXPECT_EQ(e[n - 2].Offset, c.last_offset) << c.kind;
        EXPECT_EQ(e[n - 2].Type, c.last_type) << c.kind;
        // The fifth element of a skinned vertex is four 16-bit integers passed as texture
        // coordinate 2, a detail the offset check alone would not catch.
        if (c.kind == VERTEX_SKIN) {
            EXPECT_EQ(e[4].Type, D3DDECLTYPE_SHORT4);
            EXPECT_EQ(e[4].Usage, D3DDECLUSAGE_TEXCOORD);
            EXPECT_EQ(e[4].UsageIndex, 2);
        }
        d->Release();
    }
}

// Only a declaration that cannot be made ends the game; every other failure answers null.
TEST_F(ShaderTest, ADeclarationThatCannotBeMadeIsFatal) {
    // A copy, so that the shared table of kinds stays intact for the other tests.
    VertexKindInfo broken = *vertex_kind_info(VERTEX_STANDARD);
    broken.fvf = D3DFVF_NORMAL | D3DFVF_DIFFUSE; // no position
    // googletest runs the statement in a child process, so the exit doesn't end the test run. Both
    // the exit code and the message on the error stream have to match.
    EXPECT_EXIT(f.shader.create_variant(&broken, 0x004, -1), ::testing::ExitedWithCode(254),
                "Failed to call Shader::generate_declaration");
}

// ---- Constants ----

// A float register of a variant's constant, after an upload.
std::vector<float> value(test::ShaderFixture& f, ShaderVariant* v, uint32_t id, uint32_t offset = 0) {
    // The lookup gives a negative number when the linked shader doesn't use the constant. The
    // result is then empty, and expect_near reports a size mismatch instead of comparing some
    // other register.
    int32_t r = test::ShaderFixture::register_of(v, id);
    // The offset counts whole registers, so for an array with one register per light it is the
    // light's index.
    return r < 0 ? std::vector<float>() : f.vs_register(r + int32_t(offset));
}

// Compares component by component with an absolute tolerance, so callers with very small values
// must pass a smaller one: the default would let scattering terms near 1e-5 pass almost unchecked.
// A size mismatch leaves this helper but not the calling test.
void expect_near(const std::vector<float>& got, std::vector<float> want, float tolerance = 1e-5f) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], tolerance) << "component " << i;
}

// Render states are 32-bit integers, and the fog range is passed as the bit pattern of a float:
// 100.0f goes in as 0x42C80000, not as 100. Copying the bytes avoids the undefined behaviour of a
// pointer cast.
uint32_t bits(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    return u;
}

// The third component is 1 / (300 - 100) = 0.005 and the fourth -100 × 0.005 = -0.5, so distance ×
// 0.005 - 0.5 runs from 0 at the fog start to 1 at its end with no division in the shader.
TEST_F(ShaderTest, FogConstantFromTheFogRange) {
    f.device->SetRenderState(D3DRS_FOGSTART, bits(100.0f));
    f.device->SetRenderState(D3DRS_FOGEND, bits(300.0f));
    for (uint32_t flags : {0x002u, 0x004u}) {
        // Device fog alone would get no variant, so 0x001 is added; the constant must be the same
        // for both kinds of fog.
        ShaderVariant* v = f.shader.get_variant(VERTEX_UNLIT, 0, 1, flags | 0x001);
        ASSERT_NE(v, nullptr);
        f.shader.upload_constants(v);
        expect_near(value(f, v, sc_fog_constant), {100.0f, 300.0f, 0.005f, -0.5f});
        EXPECT_EQ(f.shader.uploaded, v);
    }
}

// The expected numbers are worked out by hand from the default parameters. The later uploads then
// change one factor at a time, to show which terms it reaches.
TEST_F(ShaderTest, ScatteringTermsFromTheDefaults) {
    ShaderVariant* v = f.shader.get_variant(VERTEX_STANDARD, 0, 13, 0x040);
    ASSERT_NE(v, nullptr);
    D3DMATRIX texture = matrix_identity();
    // An offset in the third row, not in the fourth: it has to land in the z component of the
    // first uploaded row.
    texture._31 = 0.25f;
    f.device->SetTransform(D3DTS_TEXTURE0, &texture);
    f.shader.upload_constants(v);
    expect_near(value(f, v, sc_f_hg), {0.36f, 1.8f, 1.6f, 0.0f});
    expect_near(value(f, v, sc_term_multpliers), {0.0f, 0.3f, 0.0f, 0.0f});
    expect_near(value(f, v, sc_sun_direction), {0.0f, -0.0628f, 0.998f, 0.0f});
    expect_near(value(f, v, sc_sun_color), {0.8764f, 0.8328f, 0.7375f, 100.0f});
    // Red: 100 × 0.2 × 6.95e-6 + 100 × 0.01 × (2.0e-5 + 3.7e-5).
    float red = 1.39e-4f + 5.7e-5f;
    expect_near(value(f, v, sc_beta1_plus_beta2), {red, 2.36e-4f + 7.4e-5f, 4.88e-4f + 1.05e-4f, 0.0f}, 1e-8f);
    // Plain reciprocals of the sums above: red is 1.96e-4, so about 5102. Values of that size need
    // the wider tolerance.
    expect_near(value(f, v, sc_one_over_beta1_plus_beta2), {1.0f / red, 1.0f / 3.1e-4f, 1.0f / 5.93e-4f, 0.0f}, 0.05f);
    // 5.9683104 is 100 × 3 / (16π), multiplied by the 0.2 and the per-colour coefficients that
    // also enter the sum above.
    expect_near(value(f, v, sc_beta_dash_1),
                {5.9683104f * 0.2f * 6.95e-6f, 5.9683104f * 0.2f * 1.18e-5f, 5.9683104f * 0.2f * 2.44e-5f, 0.0f},
                1e-10f);
    // 7.957747 is 100 / (4π). For red this term takes 2.0e-5 alone, where the sum above uses
    // 2.0e-5 + 3.7e-5.
    expect_near(value(f, v, sc_beta_dash_2),
                {7.957747f * 0.01f * 2.0e-5f, 7.957747f * 0.01f * 3.0e-5f, 7.957747f * 0.01f * 4.0e-5f, 0.0f}, 1e-10f);
    expect_near(value(f, v, sc_terrain_reflectance), {0.0138f, 0.0113f, 0.008f, 0.0f});
    // Rows of the transposed texture transform: the offset of the third row shows in row 0's z.
    expect_near(value(f, v, sc_texture_coordinate_transformation1_1), {1.0f, 0.0f, 0.25f, 0.0f});
    expect_near(value(f, v, sc_texture_coordinate_transformation1_2), {0.0f, 1.0f, 0.0f, 0.0f});

    // The distance modifier scales the extinction only.
    ScatteringParams p;
    // The other parameters keep their defaults, so the results can be compared with the first
    // upload.
    p.distance_modifier = 2.0f;
    f.shader.set_scattering(p);
    f.shader.upload_constants(v);
    // Red goes from 1.96e-4 to 3.92e-4, while the reciprocal stays at 1 / 1.96e-4. The two
    // constants are therefore no longer inverse to each other once a scale is set.
    EXPECT_NEAR(value(f, v, sc_beta1_plus_beta2)[0], 2.0f * red, 1e-8f);
    EXPECT_NEAR(value(f, v, sc_one_over_beta1_plus_beta2)[0], 1.0f / red, 0.05f);

    // So does the scattering scale the mesh draws set for texture mode 21.
    f.shader.scattering_scale = 4.0f;
    f.shader.upload_constants(v);
    // The two scales multiply: 2 from the distance modifier and 4 from here make 8.
    EXPECT_NEAR(value(f, v, sc_beta1_plus_beta2)[0], 8.0f * red, 1e-8f);
    EXPECT_NEAR(value(f, v, sc_one_over_beta1_plus_beta2)[0], 1.0f / red, 0.05f);
}

// Direct3D multiplies row vectors from the left, so each output component is the dot product of
// the position with one matrix column. Uploading the transpose puts each column into a register of
// its own. The three matrices have different odd entries, so a wrong order or a missing transpose
// changes the expected rows.
TEST_F(ShaderTest, TransformsGoTransposedRowByRow) {
    D3DMATRIX world = matrix_identity(), view = matrix_identity(), projection = matrix_identity();
    world._41 = 5.0f;      // the mesh 5 units along x
    view._43 = 10.0f;      // the camera at z = -10
    projection._34 = 1.0f; // w = z
    projection._44 = 0.0f;
    f.device->SetTransform(D3DTS_WORLD, &world);
    f.device->SetTransform(D3DTS_VIEW, &view);
    f.device->SetTransform(D3DTS_PROJECTION, &projection);
    // The light brings in the lit fragments. A constant can be read back only if the linked shader
    // uses it.
    f.add_light(D3DLIGHT_POINT, 0, 0, 0);
    ShaderVariant* v = f.shader.get_variant(VERTEX_STANDARD, 0, 1, 0x003); // device fog reads constant_values
    ASSERT_NE(v, nullptr);
    f.shader.upload_constants(v);
    // Column 0 of W·V·P is (1, 0, 0, 5): x' = x + 5.
    expect_near(value(f, v, sc_worldviewproj_0), {1.0f, 0.0f, 0.0f, 5.0f});
    // Column 3 (w) is column 2 of W·V: (0, 0, 1, 10).
    expect_near(value(f, v, sc_worldviewproj_3), {0.0f, 0.0f, 1.0f, 10.0f});
    expect_near(value(f, v, sc_worldview_2), {0.0f, 0.0f, 1.0f, 10.0f});
    expect_near(value(f, v, sc_world_0), {1.0f, 0.0f, 0.0f, 5.0f});
    // The eye is in world space: the mesh moved 5 along x, yet the camera's x stays 0. In object
    // space it would be -5.
    expect_near(value(f, v, sc_eye), {0.0f, 0.0f, -10.0f, 1.0f});
    // The last component is 1 / ln 2, the factor that turns a natural logarithm into one of base
    // 2.
    expect_near(value(f, v, sc_constant_values), {0.0f, 0.5f, 1.0f, 1.442695f});
}

// Uses different numbers in nearly all components, so that a swapped field or a light in the wrong
// register shows up.
TEST_F(ShaderTest, MaterialAmbientAndLights) {
    D3DMATERIAL9 m{};
    m.Diffuse = {0.1f, 0.2f, 0.3f, 0.4f};
    m.Ambient = {0.5f, 0.6f, 0.7f, 0.8f};
    m.Specular = {0.9f, 1.0f, 0.0f, 0.5f};
    m.Power = 12.0f;
    f.device->SetMaterial(&m);
    // The packed colour is split into channels over 255: 0x33 is 51 / 255 = 0.2, 0x66 is 0.4, 0x99
    // is 0.6, and the alpha is 1.
    f.device->SetRenderState(D3DRS_AMBIENT, 0xFF336699);
    // Selects the fragment that takes the diffuse colour from the material; with the default
    // source it would come from the vertex.
    f.device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
    // The spot light is created first on purpose for the check below: the two point lights follow
    // it on the device and must still land at offsets 0 and 1.
    uint32_t spot = f.add_light(D3DLIGHT_SPOT, 1, 2, 3, 0.25f, 0.5f, 0.75f);
    f.add_light(D3DLIGHT_POINT, 4, 5, 6);
    f.add_light(D3DLIGHT_POINT, 7, 8, 9);
    ShaderVariant* v = f.shader.get_variant(VERTEX_STANDARD, 0, 1, 0x004);
    ASSERT_NE(v, nullptr);
    f.shader.upload_constants(v);
    expect_near(value(f, v, sc_material_diffuse), {0.1f, 0.2f, 0.3f, 0.4f});
    expect_near(value(f, v, sc_material_ambient), {0.5f, 0.6f, 0.7f, 0.8f});
    // The power is repeated in all four components.
    expect_near(value(f, v, sc_material_specular_power), {12.0f, 12.0f, 12.0f, 12.0f});
    expect_near(value(f, v, sc_world_ambient), {0.2f, 0.4f, 0.6f, 1.0f}, 1e-3f);
    // Each light at its index among the lights of its type.
    expect_near(value(f, v, sc_point_light_position, 0), {4.0f, 5.0f, 6.0f, 1.0f});
    expect_near(value(f, v, sc_point_light_position, 1), {7.0f, 8.0f, 9.0f, 1.0f});
    // The three attenuation factors, with the light's range in the fourth component.
    expect_near(value(f, v, sc_point_light_attenuation, 1), {1.0f, 0.0f, 0.0f, 1000.0f});
    expect_near(value(f, v, sc_spot_light_position), {1.0f, 2.0f, 3.0f, 1.0f});
    expect_near(value(f, v, sc_spot_light_diffuse), {0.25f, 0.5f, 0.75f, 1.0f});
    float inner = std::cos(0.25f), outer = std::cos(0.5f);
    // The cosines are about 0.969 and 0.878, so the third component is 1 / 0.0913, roughly 10.95.
    // Dividing by so small a difference magnifies rounding errors about 120 times, hence the
    // looser tolerance.
    expect_near(value(f, v, sc_spot_light_falloff), {inner, outer, 1.0f / (inner - outer), 1.0f}, 1e-3f);
    (void)spot;
}

// A variant for two directional lights may serve a draw with one, yet its shader still evaluates
// both slots. Without the fill, the second slot would go on lighting with the values of the
// earlier upload.
TEST_F(ShaderTest, MissingLightsOfAVariantAreFilledWithNeutralOnes) {
    uint32_t first = f.add_light(D3DLIGHT_DIRECTIONAL, 0, 0, 1, 0.5f, 0.5f, 0.5f);
    uint32_t second = f.add_light(D3DLIGHT_DIRECTIONAL, 0, 1, 0);
    ShaderVariant* v = f.shader.get_variant(VERTEX_STANDARD, 0, 1, 0x004);
    ASSERT_NE(v, nullptr);
    f.shader.upload_constants(v);
    expect_near(value(f, v, sc_directional_light_direction, 1), {0.0f, 1.0f, 0.0f, 0.0f});

    f.device->LightEnable(first, 0);
    // Makes sure that the variant for two is really reused; with a new one for a single light, the
    // checks of slot 1 would mean nothing.
    ASSERT_EQ(f.shader.get_variant(VERTEX_STANDARD, 0, 1, 0x004), v);
    f.shader.upload_constants(v);
    // The remaining light moves down to slot 0: slots follow the enabled lights, not the device
    // indices. Slot 1 gets a unit direction and black colours, so it adds nothing to the result.
    expect_near(value(f, v, sc_directional_light_direction, 0), {0.0f, 1.0f, 0.0f, 0.0f});
    expect_near(value(f, v, sc_directional_light_direction, 1), {1.0f, 0.0f, 0.0f, 0.0f});
    expect_near(value(f, v, sc_directional_light_diffuse, 1), {0.0f, 0.0f, 0.0f, 0.0f});
    expect_near(value(f, v, sc_directional_light_specular, 1), {0.0f, 0.0f, 0.0f, 0.0f});
    (void)second;
}

// One bone is 12 floats, a 3 by 4 matrix in three registers, so 40 bones take 120 registers. The
// rising numbers make a shift by even one register visible when they are read back.
TEST_F(ShaderTest, BonesGoThreeRegistersEachUpToTheRegisterLimit) {
    ShaderVariant* v = f.shader.get_variant(VERTEX_SKIN, 0, 1, 0);
    ASSERT_NE(v, nullptr);
    f.shader.upload_constants(v);
    std::vector<float> bones(40 * 12);
    for (size_t i = 0; i < bones.size(); ++i) bones[i] = float(i);
    // The count is in registers, not in floats or bones; the answer is the first register written.
    int32_t first = f.shader.set_constant(v, sc_hardware_bone_matrix, bones.data(), 120, 0);
    ASSERT_GE(first, 0);
    EXPECT_EQ(first, test::ShaderFixture::register_of(v, sc_hardware_bone_matrix));
    // The whole batch has to fit below 256 for the comparison below to cover all 40 bones.
    EXPECT_LE(first + 120, 256);
    std::vector<float> back(40 * 12);
    f.device->GetVertexShaderConstantF(uint32_t(first), back.data(), 120);
    EXPECT_EQ(back, bones);

    // A batch whose first register lies at or beyond the limit writes nothing.
    uint32_t offset = uint32_t(256 - first);
    EXPECT_EQ(f.shader.set_constant(v, sc_hardware_bone_matrix, bones.data(), 1, offset), -1);
    EXPECT_EQ(f.shader.set_constant(v, sc_hardware_bone_matrix, bones.data(), 1, offset - 1), 255);
    // A shader without "eye" ignores it; no variant, no constant.
    EXPECT_EQ(f.shader.set_constant(v, sc_eye, bones.data(), 1, 0), -1);
    EXPECT_EQ(f.shader.set_constant(nullptr, sc_eye, bones.data(), 1, 0), -1);
}

// A skinned variant has one slot for each of the two light types, so the upload has to choose. The
// point light at distance 1.41 beats the one at 9, and the directional light along the view's
// third row, (0, 0, 1), beats the one along x. In both pairs the winner was added second, so
// taking the first light found would fail.
TEST_F(ShaderTest, SkinnedUploadPlacesTheCameraOnceAndPicksOneLightOfEachType) {
    D3DMATRIX view = matrix_identity();
    view._43 = 10.0f;
    f.device->SetTransform(D3DTS_VIEW, &view);
    f.add_light(D3DLIGHT_POINT, 9, 0, 0);
    f.add_light(D3DLIGHT_POINT, 1, 1, 0, 0.5f, 0.5f, 0.5f); // nearest the origin
    f.add_light(D3DLIGHT_DIRECTIONAL, 1, 0, 0);
    f.add_light(D3DLIGHT_DIRECTIONAL, 0, 0, 1, 0.25f, 0.25f, 0.25f); // along the view's third row
    ShaderVariant* v = f.shader.get_variant(VERTEX_SKIN, 0, 1, 0);
    ASSERT_NE(v, nullptr);
    f.shader.upload_constants(v);
    expect_near(value(f, v, sc_worldviewproj_3), {0.0f, 0.0f, 0.0f, 1.0f});
    // World and projection are identity, so this row is the view's alone: z' = z + 10, with w
    // staying 1 in the row above.
    expect_near(value(f, v, sc_worldviewproj_2), {0.0f, 0.0f, 1.0f, 10.0f});
    expect_near(value(f, v, sc_point_light_position), {1.0f, 1.0f, 0.0f, 1.0f});
    expect_near(value(f, v, sc_point_light_diffuse), {0.5f, 0.5f, 0.5f, 1.0f});
    expect_near(value(f, v, sc_directional_light_direction), {0.0f, 0.0f, 1.0f, 0.0f});

    // The camera registers are left alone while the variant and the view stay.
    float marker[4] = {7.0f, 7.0f, 7.0f, 7.0f};
    int32_t r = test::ShaderFixture::register_of(v, sc_worldviewproj_2);
    f.device->SetVertexShaderConstantF(uint32_t(r), marker, 1);
    f.shader.upload_constants(v);
    expect_near(f.vs_register(r), {7.0f, 7.0f, 7.0f, 7.0f});
    // Raising the flag asks for the camera rows once more; the upload sends them and clears it, so
    // later uploads skip them again.
    f.shader.view_changed[1] = 1;
    f.shader.upload_constants(v);
    expect_near(f.vs_register(r), {0.0f, 0.0f, 1.0f, 10.0f});
    EXPECT_EQ(f.shader.view_changed[1], 0);
}

// The stage starts with generated coordinates and a texture transform, both meant for the fixed
// function. The upload has to put back the plain index 2 and switch the transform off, as the
// coordinates now come from the vertex shader.
TEST_F(ShaderTest, UnderseaDrawsTakeTheirCoordinatesFromTheShader) {
    f.states.current_role[0] = 2;
    f.states.set_coord_index(2, 2 | D3DTSS_TCI_CAMERASPACEPOSITION);
    f.states.set_transform_flags(2, D3DTTFF_COUNT3);
    // Flag 0x100 does not ask for a shader by itself, so 0x004 is added to get a variant.
    ShaderVariant* v = f.shader.get_variant(VERTEX_STANDARD, 0, 1, 0x100 | 0x004);
    ASSERT_NE(v, nullptr);
    f.shader.upload_constants(v);
    uint32_t index = 0, flags = 0;
    f.device->GetTextureStageState(2, D3DTSS_TEXCOORDINDEX, &index);
    f.device->GetTextureStageState(2, D3DTSS_TEXTURETRANSFORMFLAGS, &flags);
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(flags, 0u);
}

// ---- Archives that miss fragments or do not link ----

// The built archive with one file changed (or dropped when `text` is null), written into a scratch
// game folder with the pixel shaders.
class BrokenArchive : public ::testing::Test {
protected:
    // Starts from the built archive on each call, so changes from an earlier call don't add up;
    // the scratch copy is simply replaced. A name that matches no entry leaves the contents as
    // they were.
    void write_archive(const char* file, const char* text) {
        LongNamePack pack;
        {
            // The guard covers just the opening of the built archive and ends with the inner
            // block. The entries are read afterwards through the pack that is already open.
            test::GameDataRoot data;
            pack.open("RESOURCE\\VS2_0.RES", 1);
        }
        std::vector<tools::PackEntryData> entries;
        // Pack entries are numbered from 1, so the loop includes the count itself.
        for (uint32_t i = 1; i <= pack.count; ++i) {
            std::string name = pack.entry(i)->name;
            const uint8_t* bytes = pack.load(i);
            // The length is given explicitly, as the loaded bytes need not end in a zero.
            std::string data(reinterpret_cast<const char*>(bytes), pack.entry_size(i));
            if (name == file) {
                // Null drops the entry altogether, while an empty text would keep it as an empty
                // file. The manager treats a missing file differently from one without fragments.
                if (!text) continue;
                data = text;
            }
            entries.push_back({name, data});
        }
        std::string image, error;
        // A fatal failure leaves this helper only; the calling test goes on.
        ASSERT_TRUE(tools::build_pack(entries, tools::PackKind::long_names, image, error)) << error;
        dir.write("RESOURCE/VS2_0.RES", image);
    }

    void SetUp() override {
        ASSERT_TRUE(device);
        device->GetDeviceCaps(&caps);
        // Fixed at 2.0 whatever the device reports, so that the manager reads the archive written
        // by write_archive.
        caps.VertexShaderVersion = D3DVS_VERSION(2, 0);
        caps.MaxVertexShaderConst = 256;
        states.attach_states(device.get(), 8, 8, true);
        states.init_codes();
        states.set_render_state(RenderStates::slot_lighting, 1);
        // The manager is handed addresses of the fixture's members, so they have to outlive it.
        shader.attach(device.get(), &caps, &states, &slots);
    }

    // Declared first and thus destroyed last: the shader manager goes before the render states and
    // the device it was attached to.
    test::TestDevice device{Backend::null, 64, 64};
    test::TempGameDir dir;
    D3DCAPS9 caps{};
    RenderStates states;
    Shader shader;
    uint32_t slots = 0;
};

TEST_F(BrokenArchive, AMissingFileLeavesNoLinkerAndTheNextRequestTriesAgain) {
    // Skinned vertices without flags use no scattering fragment, yet the missing file stops them
    // too: the linker is built from all files or not at all.
    write_archive("SCATTER", nullptr);
    EXPECT_EQ(shader.get_variant(VERTEX_SKIN, 0, 1, 0), nullptr);
    EXPECT_EQ(shader.linker, nullptr);
    // The file only has to exist and gather. The failure before was not remembered, so this
    // request reads the new archive and succeeds.
    write_archive("SCATTER", "// no fragments here\n");
    ShaderVariant* v = shader.get_variant(VERTEX_SKIN, 0, 1, 0);
    EXPECT_NE(v, nullptr);
    // Scattering now lacks its fragment: those draws answer null, each time anew.
    EXPECT_EQ(shader.get_variant(VERTEX_STANDARD, 0, 13, 0x040), nullptr);
    EXPECT_EQ(shader.get_variant(VERTEX_STANDARD, 0, 13, 0x040), nullptr);
    // The one entry is the skinned variant; the failed requests left nothing in the table.
    EXPECT_EQ(shader.variant_count, 1);
}

// An error in the source of one file takes the linker away from all draws, even from those that
// use no fog. The next test shows the milder case, where the fragments gather but one combination
// does not link.
TEST_F(BrokenArchive, AFileThatDoesNotGatherLeavesNoLinker) {
    write_archive("FOG", "fragment broken(out vec4 o_fog) {");
    EXPECT_EQ(shader.get_linker(), nullptr);
    EXPECT_EQ(shader.get_variant(VERTEX_SKIN, 0, 1, 0), nullptr);
}

TEST_F(BrokenArchive, ALinkErrorAnswersNullAndOtherVariantsStillLink) {
    // The device fog factor reads a value no fragment writes.
    write_archive("FOG", R"(#include "constants.glsl"
fragment calculate_linear_normal_fog_factor(in vec4 r_eye_position, out vec2 r_fog) { r_fog = vec2(0.0); }
fragment calculate_height_fog_factor(in vec4 r_eye_position, out vec2 r_fog) { r_fog = vec2(0.0); }
fragment write_d3d_fog_factor(in vec2 r_fog_nowhere, out float o_fog) { o_fog = r_fog_nowhere.x; }
fragment write_fog_to_texture_coordinate_1(in vec2 r_fog, out vec4 o_texcoord1) { o_texcoord1 = vec4(r_fog, 0.0, 1.0); }
fragment write_fog_to_texture_coordinate_2(in vec2 r_fog, out vec4 o_texcoord2) { o_texcoord2 = vec4(r_fog, 0.0, 1.0); }
)");
    // Both requests end in write_d3d_fog_factor: the first gets a shader through flag 0x001, the
    // second because its vertices are skinned.
    EXPECT_EQ(shader.get_variant(VERTEX_UNLIT, 0, 1, 0x003), nullptr);
    EXPECT_EQ(shader.get_variant(VERTEX_SKIN, 0, 1, 0x002), nullptr);
    EXPECT_EQ(shader.variant_count, 0);
    EXPECT_NE(shader.get_variant(VERTEX_SKIN, 0, 1, 0), nullptr);
    // Fog to a texture coordinate reads r_fog, which the replaced factor fragment does write, so
    // this combination links although the device fog above does not.
    EXPECT_NE(shader.get_variant(VERTEX_UNLIT, 0, 1, 0x004), nullptr);
    EXPECT_EQ(shader.variant_count, 2);
}

} // namespace

// ---- The flush ----

TEST_F(BrokenArchive, AFlushWhoseVariantDoesNotLinkDrawsFixedFunction) {
    // The file gathers but holds no fragments, so the linker exists and only the draws that need
    // fog fail.
    write_archive("FOG", "#include \"constants.glsl\"\n");
    states.attach_shaders(&shader, nullptr);
    states.set_vertex_kind(VERTEX_UNLIT);
    states.set_texture_mode(1);
    states.set_feature_flags(0x004 | 0x008); // the fog texture on stage 1
    // Null tells the caller to go on without a variant. The flush must then leave the device ready
    // for the fixed function: no shader bound and the vertex format of the kind set, as checked
    // below.
    EXPECT_EQ(states.flush_states(0), nullptr);
    // The fog stage is assigned even though no shader could be linked for it.
    EXPECT_EQ(states.fog_stage(), 1);
    IDirect3DVertexShader9* bound = nullptr;
    device->GetVertexShader(&bound);
    EXPECT_EQ(bound, nullptr);
    uint32_t fvf = 0;
    device->GetFVF(&fvf);
    EXPECT_EQ(fvf, vertex_kind_info(VERTEX_UNLIT)->fvf);
    EXPECT_EQ(states.vertex_shader_active, 0);

    // A variant that needs no fog fragment still links and is bound.
    states.set_vertex_kind(VERTEX_SKIN);
    states.set_feature_flags(0);
    // The same flush recovers by itself once the state asks for a variant that links; the earlier
    // failure does not block it. It also uploads the constants, as the last check shows.
    ShaderVariant* v = states.flush_states(0);
    ASSERT_NE(v, nullptr);
    device->GetVertexShader(&bound);
    EXPECT_EQ(bound, v->shader);
    // GetVertexShader hands out a reference of its own, which has to be given back.
    if (bound) bound->Release();
    EXPECT_EQ(states.vertex_shader_active, 1);
    EXPECT_EQ(states.vertex_shader_set, v->id);
    EXPECT_EQ(shader.uploaded, v);
}

// Follows one set of render states through three flushes: a vertex shader alone, a pixel shader
// alone, then neither.
TEST_F(ShaderTest, TheFlushBindsVariantsAndPixelShaders) {
    f.states.attach_shaders(&f.shader, &f.pixel_shaders);
    f.states.set_vertex_kind(VERTEX_SKIN);
    ShaderVariant* v = f.states.flush_states(0);
    ASSERT_NE(v, nullptr);
    IDirect3DVertexDeclaration9* declaration = nullptr;
    f.device->GetVertexDeclaration(&declaration);
    // With a variant the flush sets the declaration made for it.
    EXPECT_EQ(declaration, v->declaration);
    if (declaration) declaration->Release();

    // Offset stages take the glow shader and its weights; a plain texture mode drops it.
    f.states.set_vertex_kind(VERTEX_SCREEN);
    f.states.set_texture_mode(0x03000402);
    // Null concerns the vertex shader alone; the same flush still binds a pixel shader.
    EXPECT_EQ(f.states.flush_states(0), nullptr);
    IDirect3DPixelShader9* bound = nullptr;
    f.device->GetPixelShader(&bound);
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound, f.pixel_shaders.records[0]->shader);
    bound->Release();
    // The index of the bound pixel shader in the manager's records; -1 below means that none is
    // bound.
    EXPECT_EQ(f.states.pixel_shader_set, 0);
    float c3[4] = {};
    f.device->GetPixelShaderConstantF(3, c3, 1);
    EXPECT_FLOAT_EQ(c3[0], 2.0f / 26.0f);

    f.states.set_texture_mode(1);
    // A flush has to unbind actively: the device would otherwise keep the glow shader for draws
    // with a plain texture mode.
    f.states.flush_states(0);
    f.device->GetPixelShader(&bound);
    EXPECT_EQ(bound, nullptr);
    EXPECT_EQ(f.states.pixel_shader_set, -1);
}

// A tinted clip-shader draw follows a new texture factor although the shader stays bound.
TEST_F(ShaderTest, TheClipShaderTintFollowsTheTextureFactor) {
    f.states.attach_shaders(&f.shader, &f.pixel_shaders);
    f.device->SetRenderState(D3DRS_CLIPPLANEENABLE, 1);
    f.states.set_vertex_kind(VERTEX_SKIN);
    f.states.set_texture_mode(1);
    f.states.set_feature_flags(0x080);
    f.states.set_texture_factor(0xFF808080);
    f.states.flush_states(0);
    float c0[4] = {};
    f.device->GetPixelShaderConstantF(0, c0, 1);
    // The red channel 0x80 is 128 / 255, about 0.502; after the change, 0x40 gives about 0.251.
    EXPECT_NEAR(c0[0], 128.0f / 255.0f, 1e-6f);
    f.states.set_texture_factor(0xFF404040);
    // Nothing but the factor has changed since the last flush. If the constant were sent only when
    // a shader is bound, the old tint would remain.
    f.states.flush_states(0);
    f.device->GetPixelShaderConstantF(0, c0, 1);
    EXPECT_NEAR(c0[0], 64.0f / 255.0f, 1e-6f);
    // Both draws share one pixel shader: the tint is a constant and not part of what tells the
    // shaders apart.
    EXPECT_EQ(f.pixel_shaders.count, 1);
}

// The scratch folder starts without the vertex shader archive, so even skinned vertices get no
// variant. The same manager picks the archive up once it has been written.
TEST_F(BrokenArchive, WithoutTheArchiveEveryDrawIsFixedFunction) {
    EXPECT_EQ(shader.get_variant(VERTEX_SKIN, 0, 1, 0), nullptr);
    EXPECT_EQ(shader.linker, nullptr);
    write_archive("FOG", nullptr);
    write_archive("FOG", "#include \"constants.glsl\"\n");
    // Works with an empty fog file, as a skinned draw without flags uses no fog fragment.
    EXPECT_NE(shader.get_variant(VERTEX_SKIN, 0, 1, 0), nullptr);
}
