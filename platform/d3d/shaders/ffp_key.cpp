/*
 * Boils the render, light and stage states of a draw down to a byte key from which the GLSL is
 * generated. The key starts from its defaults, and several settings are copied only under the
 * condition that makes them matter, so draws that differ in ignored states can share one program.
 * The vertex layout comes first, then vertex processing, fog, points, alpha test and finally the
 * texture stages, up to the first disabled one.
 */
#include "platform/d3d/shaders/ffp_key.h"

#include "platform/d3d/device_state.h"

namespace d3d {

FfpKey ffp_make_key(const DeviceState& state, const VertexLayout& layout) {
    FfpKey k;
    const uint32_t* rs = state.render_states;
    auto has = [&](VertexAttribute a) { return (layout.present & (1u << a)) != 0; };

    k.pretransformed = layout.pretransformed;
    k.has_normal = has(attr_normal);
    k.has_diffuse = has(attr_diffuse);
    k.has_specular = has(attr_specular);
    k.has_point_size = has(attr_point_size);
    k.blend_weights = layout.blend_weights;
    k.coord_sets = layout.texcoord_count > 8 ? 8 : layout.texcoord_count;
    for (int i = 0; i < k.coord_sets; ++i) k.coord_size[i] = layout.texcoord_size[i];

    // Screen vertices skip transform and lighting, so these fields stay 0 for them and k.lighting
    // below is false.
    if (!layout.pretransformed) {
        k.vertex_blend = rs[D3DRS_VERTEXBLEND] == D3DVBF_1WEIGHTS && layout.blend_weights >= 1;
        k.lighting = rs[D3DRS_LIGHTING] != 0;
        k.clip_planes = rs[D3DRS_CLIPPLANEENABLE] & 0x3F;
        k.normalize_normals = rs[D3DRS_NORMALIZENORMALS] != 0;
        k.range_fog = rs[D3DRS_RANGEFOGENABLE] != 0;
    }
    if (k.lighting) {
        for (const LightSlot& slot : state.lights) {
            // Enabled lights are packed without gaps: with slots 0 and 3 enabled, slot 3 becomes
            // light 1. upload() in ffp_pipeline.cpp filters the same way; if the two disagreed, a
            // light's type would meet another light's parameters.
            if (!slot.enabled || k.light_count == 8) continue;
            k.light_type[k.light_count++] = uint8_t(slot.light.Type);
        }
        k.local_viewer = rs[D3DRS_LOCALVIEWER] != 0;
        k.colour_vertex = rs[D3DRS_COLORVERTEX] != 0;
        k.diffuse_source = uint8_t(rs[D3DRS_DIFFUSEMATERIALSOURCE]);
        k.ambient_source = uint8_t(rs[D3DRS_AMBIENTMATERIALSOURCE]);
        k.specular_source = uint8_t(rs[D3DRS_SPECULARMATERIALSOURCE]);
        k.emissive_source = uint8_t(rs[D3DRS_EMISSIVEMATERIALSOURCE]);
    }
    k.specular = rs[D3DRS_SPECULARENABLE] != 0;
    if (rs[D3DRS_FOGENABLE]) {
        uint32_t table = rs[D3DRS_FOGTABLEMODE];
        // A valid table mode wins and leaves vertex_fog at 0, so fog is worked out once, per
        // pixel.
        if (table >= D3DFOG_EXP && table <= D3DFOG_LINEAR) {
            k.table_fog = uint8_t(table);
        } else {
            uint32_t mode = layout.pretransformed ? D3DFOG_NONE : rs[D3DRS_FOGVERTEXMODE];
            k.vertex_fog = mode >= D3DFOG_EXP && mode <= D3DFOG_LINEAR ? uint8_t(mode) : ffp_fog_from_specular;
        }
    }
    if (layout.points) {
        k.points = 1;
        k.point_scale = !layout.pretransformed && rs[D3DRS_POINTSCALEENABLE] != 0;
        k.point_sprite = rs[D3DRS_POINTSPRITEENABLE] != 0;
    }
    if (rs[D3DRS_ALPHATESTENABLE]) k.alpha_test = uint8_t(rs[D3DRS_ALPHAFUNC]);

    for (uint32_t s = 0; s < max_texture_stages; ++s) {
        const uint32_t* ss = state.stage_states[s];
        if (ss[D3DTSS_COLOROP] == D3DTOP_DISABLE || ss[D3DTSS_COLOROP] > D3DTOP_LERP) break;
        FfpStageKey& st = k.stages[s];
        st.colour_op = uint8_t(ss[D3DTSS_COLOROP]);
        st.colour_arg0 = uint8_t(ss[D3DTSS_COLORARG0]);
        st.colour_arg1 = uint8_t(ss[D3DTSS_COLORARG1]);
        st.colour_arg2 = uint8_t(ss[D3DTSS_COLORARG2]);
        // An alpha code past the last known one becomes disable, which keeps the current alpha.
        st.alpha_op = uint8_t(ss[D3DTSS_ALPHAOP] > D3DTOP_LERP ? D3DTOP_DISABLE : ss[D3DTSS_ALPHAOP]);
        st.alpha_arg0 = uint8_t(ss[D3DTSS_ALPHAARG0]);
        st.alpha_arg1 = uint8_t(ss[D3DTSS_ALPHAARG1]);
        st.alpha_arg2 = uint8_t(ss[D3DTSS_ALPHAARG2]);
        st.result_temp = (ss[D3DTSS_RESULTARG] & D3DTA_SELECTMASK) == D3DTA_TEMP;
        if (IDirect3DBaseTexture9* t = state.textures[s]) {
            st.texture_kind = t->GetType() == D3DRTYPE_CUBETEXTURE ? 2 : t->GetType() == D3DRTYPE_VOLUMETEXTURE ? 3 : 1;
            uint32_t tci = ss[D3DTSS_TEXCOORDINDEX];
            // The low half names the set and the high half the generator: 0x00020001 gives set 1
            // and generator 2.
            st.coord_set = uint8_t((tci & 0xFFFF) < 8 ? tci & 0xFFFF : 0);
            uint32_t gen = tci >> 16;
            st.coord_gen = uint8_t(gen <= 4 && !layout.pretransformed ? gen : 0);
            uint32_t ttf = ss[D3DTSS_TEXTURETRANSFORMFLAGS];
            st.transform_count = uint8_t((ttf & 0xFF) <= 4 ? ttf & 0xFF : 0);
            // The projected flag lies above the count byte: 0x103 gives count 3 and projected 1.
            st.projected = st.transform_count && (ttf & D3DTTFF_PROJECTED) != 0;
        }
        k.stage_count = uint8_t(s + 1);
    }
    return k;
}

} // namespace d3d
