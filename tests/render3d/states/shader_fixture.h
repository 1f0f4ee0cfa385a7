#pragma once
// A device with vertex shaders 2.0 and pixel shaders 2.0 in its caps, render states and the shader
// manager attached to it, and the game folder built from content/ as the file root.
#include <gtest/gtest.h>

#include "platform/d3d/d3d9.h"
#include "render3d/states/pixel_shaders.h"
#include "render3d/states/render_states.h"
#include "render3d/states/shader.h"
#include "tests/support/platform/image_compare.h"
#include "tests/support/platform/test_env.h"

namespace test {

class ShaderFixture {
public:
    explicit ShaderFixture(d3d::Backend backend, uint32_t size = 64) : device(backend, size, size) {
        if (!device) return;
        device->GetDeviceCaps(&caps);
        caps.VertexShaderVersion = d3d::D3DVS_VERSION(2, 0);
        caps.MaxVertexShaderConst = 256;
        caps.PixelShaderVersion = d3d::D3DPS_VERSION(2, 0);
        states.attach_states(device.get(), 8, 8, true);
        states.init_codes();
        set_lighting(true);
        shader.attach(device.get(), &caps, &states, &light_slots);
        pixel_shaders.attach(device.get(), &caps, &states, &clip_planes, &shader);
    }
    ~ShaderFixture() {
        pixel_shaders.release();
        shader.deinit();
    }

    // Lighting as the blend mode leaves it in the render-state cache (and on the device).
    void set_lighting(bool on) { states.set_render_state(RenderStates::slot_lighting, on ? 1 : 0); }

    // A light at the next index, enabled; returns the index.
    uint32_t add_light(d3d::D3DLIGHTTYPE type, float x, float y, float z, float r = 1.0f, float g = 1.0f,
                       float b = 1.0f) {
        d3d::D3DLIGHT9 l{};
        l.Type = type;
        l.Diffuse = {r, g, b, 1.0f};
        l.Specular = {r, g, b, 1.0f};
        if (type == d3d::D3DLIGHT_DIRECTIONAL) l.Direction = {x, y, z};
        else l.Position = {x, y, z};
        l.Range = 1000.0f;
        l.Attenuation0 = 1.0f;
        l.Theta = 0.5f;
        l.Phi = 1.0f;
        l.Falloff = 1.0f;
        uint32_t index = light_slots++;
        device->SetLight(index, &l);
        device->LightEnable(index, 1);
        return index;
    }

    // Four floats of a vertex shader register.
    std::vector<float> vs_register(int32_t index) {
        std::vector<float> v(4, -99.0f);
        if (index >= 0) device->GetVertexShaderConstantF(uint32_t(index), v.data(), 1);
        return v;
    }
    // The register of a constant in a variant, -1 when it has none.
    static int32_t register_of(ShaderVariant* v, uint32_t id) {
        return v && v->resolved ? v->slots[id].first_register : -1;
    }

    TestDevice device;
    d3d::D3DCAPS9 caps{};
    RenderStates states;
    Shader shader;
    PixelShaderSet pixel_shaders;
    uint32_t light_slots = 0;
    uint32_t clip_planes = 6;

private:
    GameDataRoot root; // the file root while the fixture lives
};

} // namespace test
