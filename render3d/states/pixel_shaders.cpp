/*
 * Chooses the pixel shader of a draw, loads it on first need and fills its constants. get asks
 * kind_for which shader the texture mode and clip state call for, looks for a record with that
 * mode and kind, and otherwise reads the file and appends a record. set_constants then uploads
 * what the record's kind reads. attach has to come first, because get returns null without a
 * device and caps.
 */
#include "render3d/states/pixel_shaders.h"

#include <cstring>
#include <vector>

#include "engine/error_reporter.h"
#include "engine/files/file.h"
#include "platform/d3d/d3d9.h"
#include "render3d/mesh/vertex_kind.h"
#include "render3d/states/render_states.h"
#include "render3d/states/shader.h"

using namespace d3d;

namespace {

// Indexed by PixelShaderKind; get returns before it would open the null entry of
// pixel_shader_none.
constexpr const char* shader_files[5] = {nullptr, "SHADER\\clip_at.pso", "SHADER\\gloweff.pso", "SHADER\\glowbnd.pso",
                                         "SHADER\\glowclip.pso"};

} // namespace

PixelShaderSet::~PixelShaderSet() { release(); }

void PixelShaderSet::attach(IDirect3DDevice9* d, const D3DCAPS9* c, const RenderStates* s, const uint32_t* planes,
                            const Shader* manager) {
    // The pointers are kept, not what they point to, so a later change of the plane count is seen
    // by the next kind_for.
    device = d;
    caps = c;
    states = s;
    clip_planes = planes;
    shader_manager = manager;
}

int32_t PixelShaderSet::kind_for(int vertex_kind, int32_t texture_mode) const {
    // The glow modes are tested first and so win over clipping. The unsigned shift keeps the high
    // byte plain: 0x03010001 gives 3.
    if ((uint32_t(texture_mode) >> 24) == 3) return pixel_shader_glow;
    if (texture_mode == 20) return pixel_shader_glow_clip;
    if (texture_mode == 19) return pixel_shader_glow_band;
    uint32_t planes = clip_planes ? *clip_planes : caps ? caps->MaxUserClipPlanes : 0;
    uint32_t enabled = 0;
    if (device) device->GetRenderState(D3DRS_CLIPPLANEENABLE, &enabled);
    // The clip shader stands in when planes are enabled but the vertex kind is the skinned one or
    // no user planes are available.
    if ((vertex_kind == VERTEX_SKIN || planes == 0) && enabled != 0) return pixel_shader_clip;
    return pixel_shader_none;
}

PixelShaderRecord* PixelShaderSet::get(int vertex_kind, int32_t, int32_t texture_mode, uint32_t) {
    if (!device || !caps || D3DSHADER_VERSION_MAJOR(caps->PixelShaderVersion) < 1) return nullptr;
    int32_t kind = kind_for(vertex_kind, texture_mode);
    // Both parts form the key, since one texture mode may need the clip shader in one draw and
    // none in another.
    for (int32_t i = 0; i < count; ++i)
        if (records[i]->texture_mode == texture_mode && records[i]->kind == kind) return records[i];
    if (kind == pixel_shader_none) return nullptr;

    MemFile file;
    file.open(shader_files[kind], 1);
    // The tokens are whole 32-bit words; one zero word more ends the text for certain.
    uint32_t size = file.size();
    if (size == 0 || size % 4 != 0) return nullptr;
    std::vector<uint32_t> tokens(size / 4 + 1, 0);
    std::memcpy(tokens.data(), file.data(), size);
    file.close();
    IDirect3DPixelShader9* shader = nullptr;
    if (FAILED(device->CreatePixelShader(tokens.data(), &shader)) || !shader) return nullptr;

    // The array grows by two pointers at a time. Records are allocated one by one, so pointers
    // returned earlier survive the move, until release.
    if (count == capacity) {
        capacity += growth;
        records = static_cast<PixelShaderRecord**>(engine_realloc(records, sizeof(PixelShaderRecord*) * capacity));
    }
    auto* record = static_cast<PixelShaderRecord*>(engine_alloc(sizeof(PixelShaderRecord)));
    *record = {texture_mode, kind, count, shader};
    // The record's index equals its place here; flush_states compares it to skip binding the same
    // shader twice.
    records[count++] = record;
    return record;
}

void PixelShaderSet::set_constants(const PixelShaderRecord* record, bool tint) {
    if (!record || !device) return;
    float c[4][4] = {};
    switch (record->kind) {
    case pixel_shader_clip: {
        // The factor is packed as alpha, red, green, blue from the high byte down: 0x80FF4000
        // gives about (1.0, 0.25, 0.0, 0.5). Without tint the constant stays all ones, which
        // changes nothing when multiplied.
        uint32_t factor = states ? states->texture_factor : 0xFFFFFFFFu;
        for (int i = 0; i < 4; ++i) c[0][i] = 1.0f;
        if (tint) {
            c[0][0] = float((factor >> 16) & 0xFF) / 255.0f;
            c[0][1] = float((factor >> 8) & 0xFF) / 255.0f;
            c[0][2] = float(factor & 0xFF) / 255.0f;
            c[0][3] = float(factor >> 24) / 255.0f;
        }
        device->SetPixelShaderConstantF(0, c[0], 1);
        break;
    }
    case pixel_shader_glow:
        // The weights of the four offset samples.
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < 4; ++i) c[k][i] = float(5 - k) / 26.0f;
        // Registers 0 to 3 hold 5/26, 4/26, 3/26 and 2/26, each repeated in all four components.
        device->SetPixelShaderConstantF(0, c[0], 4);
        break;
    case pixel_shader_glow_clip: {
        if (!shader_manager) break;
        const float* sun = shader_manager->scattering.sun_colour;
        float s = sun[0] + sun[1] + sun[2];
        // A black sun has no colour share: the constant stays 0 rather than dividing by zero.
        float boost = s < 0.7f ? (0.7f - s) * 2.142857f + 1.0f : 1.0f;
        // Each component is its share of the sum, raised for a dim sun. For (0.2, 0.1, 0.05) the
        // sum is 0.35 and the boost 1.75, giving about (1.0, 0.5, 0.25); from a sum of 0.7 up the
        // boost is 1.
        for (int i = 0; i < 3 && s > 0.0f; ++i) c[0][i] = sun[i] / s * boost;
        device->SetPixelShaderConstantF(0, c[0], 1);
        break;
    }
    default: break;
    }
}

void PixelShaderSet::release() {
    // A shader is released before the record that holds its pointer is freed. The counters return
    // to zero, so a second call finds no records and get can fill the set again.
    for (int32_t i = 0; i < count; ++i) {
        if (records[i]->shader) records[i]->shader->Release();
        engine_free(records[i]);
    }
    engine_free(records);
    records = nullptr;
    count = 0;
    capacity = 0;
}
