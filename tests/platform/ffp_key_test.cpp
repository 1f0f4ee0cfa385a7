/*
 * Checks how a Direct3D device state and a vertex layout are reduced to the key that stands for
 * one fixed-function program. The tests start from a lit, vertex-coloured state with one active
 * texture stage, change a few states and look at the fields that ffp_make_key returns. A state
 * that cannot affect the drawing must leave no trace in the key, because keys that differ stand
 * for different programs. The fog modes run from a table on a fixture derived from the first, so
 * they share its setup.
 */
#include "platform/d3d/shaders/ffp_key.h"

#include <gtest/gtest.h>

#include "platform/d3d/device_state.h"

using namespace d3d;

namespace {

class FfpKeyTest : public ::testing::Test {
protected:
    // Tests state only their differences from this setup. No texture is bound and no light is
    // defined.
    void SetUp() override {
        state.render_states[D3DRS_LIGHTING] = 1;
        state.render_states[D3DRS_COLORVERTEX] = 1;
        state.render_states[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
        for (uint32_t s = 0; s < max_texture_stages; ++s) {
            // Only stage 0 is active, so a test that wants a longer chain has to enable the next
            // stages itself.
            state.stage_states[s][D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
            state.stage_states[s][D3DTSS_TEXCOORDINDEX] = s;
        }
        layout = layout_from_fvf(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX2);
    }

    // Grows the list as needed, leaving skipped indices at their defaults. `set` and `enabled` are
    // separate because a light can be defined and still be off.
    void light(uint32_t index, D3DLIGHTTYPE type, bool enabled) {
        if (state.lights.size() <= index) state.lights.resize(index + 1);
        state.lights[index].light.Type = type;
        state.lights[index].set = true;
        state.lights[index].enabled = enabled;
    }

    DeviceState state;
    VertexLayout layout;
};

TEST_F(FfpKeyTest, StagesRunToTheFirstDisabledColourOperation) {
    state.stage_states[1][D3DTSS_COLOROP] = D3DTOP_ADD;
    state.stage_states[3][D3DTSS_COLOROP] = D3DTOP_ADD; // behind the disabled stage 2: not drawn
    FfpKey k = ffp_make_key(state, layout);
    // Stage 0 from SetUp and stage 1 count; stage 2 ends the chain. Stage 3 reads as disabled in
    // the key although the state has it adding, so leftovers behind the end make no new key.
    EXPECT_EQ(k.stage_count, 2);
    EXPECT_EQ(k.stages[1].colour_op, D3DTOP_ADD);
    EXPECT_EQ(k.stages[3].colour_op, D3DTOP_DISABLE);
}

TEST_F(FfpKeyTest, CoordinateStatesOfStagesWithoutTextureDoNotSplitPrograms) {
    FfpKey a = ffp_make_key(state, layout);
    // Stage 0 has no texture, so where its coordinates come from and how they are transformed
    // cannot matter. Equal keys must also hash alike for a hash table to find them.
    state.stage_states[0][D3DTSS_TEXCOORDINDEX] = D3DTSS_TCI_CAMERASPACEPOSITION | 1;
    state.stage_states[0][D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_COUNT3 | D3DTTFF_PROJECTED;
    FfpKey b = ffp_make_key(state, layout);
    EXPECT_TRUE(a == b);
    EXPECT_EQ(FfpKeyHash()(a), FfpKeyHash()(b));
}

TEST_F(FfpKeyTest, EnabledLightsInIndexOrderAtMostEight) {
    light(0, D3DLIGHT_DIRECTIONAL, true);
    light(1, D3DLIGHT_SPOT, false);
    light(2, D3DLIGHT_POINT, true);
    // Eleven lights are now on: 0 and 2 to 11. The first eight are 0 and 2 to 8, so slot 1 holds
    // light 2, the point light, and slot 7 holds light 8.
    for (uint32_t i = 3; i < 12; ++i) light(i, D3DLIGHT_SPOT, true);
    FfpKey k = ffp_make_key(state, layout);
    EXPECT_EQ(k.light_count, 8);
    EXPECT_EQ(k.light_type[0], D3DLIGHT_DIRECTIONAL);
    EXPECT_EQ(k.light_type[1], D3DLIGHT_POINT);
    EXPECT_EQ(k.light_type[7], D3DLIGHT_SPOT);

    // The lights stay enabled in the state; with lighting off the key leaves them out.
    state.render_states[D3DRS_LIGHTING] = 0;
    k = ffp_make_key(state, layout);
    EXPECT_EQ(k.light_count, 0);
    EXPECT_EQ(k.lighting, 0);
}

TEST_F(FfpKeyTest, PretransformedVerticesAreNeitherLitNorBlendedNorClipped) {
    // XYZRHW positions are already in screen space. The light, two clip planes and a blend weight
    // are asked for below so that their absence from the key means something.
    layout = layout_from_fvf(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    light(0, D3DLIGHT_DIRECTIONAL, true);
    state.render_states[D3DRS_CLIPPLANEENABLE] = 3;
    state.render_states[D3DRS_VERTEXBLEND] = D3DVBF_1WEIGHTS;
    FfpKey k = ffp_make_key(state, layout);
    EXPECT_EQ(k.pretransformed, 1);
    EXPECT_EQ(k.lighting, 0);
    EXPECT_EQ(k.light_count, 0);
    EXPECT_EQ(k.clip_planes, 0);
    EXPECT_EQ(k.vertex_blend, 0);
}

// `table` and `vertex` are the modes set on the device; the `want_` fields are what the key keeps,
// where at most one of the two is not zero.
struct FogCase {
    const char* name;
    bool enabled;
    uint32_t table, vertex;
    bool pretransformed;
    uint8_t want_table, want_vertex;
};

const FogCase fog_cases[] = {
    {"off", false, D3DFOG_NONE, D3DFOG_LINEAR, false, 0, 0},
    {"vertex_linear", true, D3DFOG_NONE, D3DFOG_LINEAR, false, 0, D3DFOG_LINEAR},
    {"vertex_exp2", true, D3DFOG_NONE, D3DFOG_EXP2, false, 0, D3DFOG_EXP2},
    {"table_wins", true, D3DFOG_EXP, D3DFOG_LINEAR, false, D3DFOG_EXP, 0},
    {"screen_vertices_carry_it", true, D3DFOG_NONE, D3DFOG_NONE, true, 0, ffp_fog_from_specular},
    {"screen_vertices_ignore_the_vertex_mode", true, D3DFOG_NONE, D3DFOG_EXP, true, 0, ffp_fog_from_specular},
    {"no_mode_takes_the_specular_alpha", true, D3DFOG_NONE, D3DFOG_NONE, false, 0, ffp_fog_from_specular},
};

// WithParamInterface adds only the parameter. TestWithParam would bring in gtest's Test a second
// time beside the one FfpKeyTest already has.
class FfpFogKeyTest : public FfpKeyTest, public ::testing::WithParamInterface<FogCase> {};

TEST_P(FfpFogKeyTest, FogModeOfTheKey) {
    const FogCase& c = GetParam();
    // The other cases keep the fixture's layout, which has no specular colour, so the key picks
    // the specular fog mode without looking for one.
    if (c.pretransformed) layout = layout_from_fvf(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR);
    state.render_states[D3DRS_FOGENABLE] = c.enabled;
    state.render_states[D3DRS_FOGTABLEMODE] = c.table;
    state.render_states[D3DRS_FOGVERTEXMODE] = c.vertex;
    FfpKey k = ffp_make_key(state, layout);
    EXPECT_EQ(k.table_fog, c.want_table);
    EXPECT_EQ(k.vertex_fog, c.want_vertex);
}

INSTANTIATE_TEST_SUITE_P(Modes, FfpFogKeyTest, ::testing::ValuesIn(fog_cases),
                         [](const ::testing::TestParamInfo<FogCase>& info) { return info.param.name; });

TEST_F(FfpKeyTest, VertexLayoutReachesTheKey) {
    // One blend weight and two coordinate sets; only set 1 is widened to three components, set 0
    // keeps the usual two.
    layout = layout_from_fvf(D3DFVF_XYZB1 | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX2 | D3DFVF_TEXCOORDSIZE3(1));
    state.render_states[D3DRS_VERTEXBLEND] = D3DVBF_1WEIGHTS;
    FfpKey k = ffp_make_key(state, layout);
    EXPECT_EQ(k.vertex_blend, 1);
    EXPECT_EQ(k.coord_sets, 2);
    EXPECT_EQ(k.coord_size[0], 2);
    EXPECT_EQ(k.coord_size[1], 3);
    EXPECT_EQ(k.has_specular, 0);
}

} // namespace
