#pragma once
// The programmable half of the GL backend: draws with a bound vertex shader, a bound pixel shader, or
// both. One GL program per combination, linked on first use and kept until the shader goes or the
// context is released:
//
// - vertex shader: the layer's prelude, the linked fragments (d3dx9_shader.h) and an epilogue that
//   turns the shader's outputs into what the pixel stage reads. Clip planes are in clip space, as
//   Direct3D has them for shaders. The register files tw_vs_f, tw_vs_i and tw_vs_b come from the
//   device's SetVertexShaderConstantF/I/B registers at every draw.
// - no vertex shader (pixel shader alone): a plain vertex stage: position (pre-transformed or through
//   world, view and projection), vertex colours, and texture coordinates by each stage's coordinate
//   index and texture transform, without lighting.
// - pixel shader: its GLSL text (a .pso file) is the body of the pixel stage; alpha test and fog follow
//   it. The layer declares for it: in vec4 v_diffuse, v_specular, v_tex0 .. v_tex7 (stage s reads
//   v_tex<s>); uniform sampler2D tw_sampler0 .. tw_sampler7 (the stage textures); uniform vec4
//   tw_ps_c[8] (SetPixelShaderConstantF registers 0 to 7). It writes tw_colour.
// - no pixel shader (vertex shader alone): the fixed-function texture stages of the state.
#include <cstdint>
#include <memory>

namespace d3d {

class Device;
class Tracked;
struct VertexLayout;

class ShaderPipeline {
public:
    ShaderPipeline();
    ~ShaderPipeline();
    ShaderPipeline(const ShaderPipeline&) = delete;
    ShaderPipeline& operator=(const ShaderPipeline&) = delete;

    // With the GL context current and a vertex or pixel shader bound: makes the program current and sets
    // its uniforms. False when the program does not compile; the draw is then skipped.
    bool bind(const Device& device, const VertexLayout& layout);
    // An object of the device goes away: when it is a shader, the programs made with it go too.
    void forget(Tracked& object);
    // The GL context is going away: delete every program.
    void release();

    // Programs linked since construction (failures included) and programs kept now.
    uint32_t compile_count() const { return compiles; }
    uint32_t program_count() const;

private:
    struct Cache;
    std::unique_ptr<Cache> cache;
    uint32_t compiles = 0;
};

// The process's pipeline.
ShaderPipeline& shader_pipeline();

} // namespace d3d
