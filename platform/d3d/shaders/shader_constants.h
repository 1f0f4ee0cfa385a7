#pragma once
// The constant table of a linked vertex shader as the linker writes it and D3DXGetShaderConstantTable
// reads it: every named constant with its register set (float, integer or boolean registers), first
// register and register count. A linked shader carries its table in a comment block at the head of its
// GLSL text; the GL backend declares the three register sets as the uniform arrays tw_vs_f (vec4),
// tw_vs_i (ivec4) and tw_vs_b (bool), so register r of a set is element r of its array.
#include "platform/d3d/d3dx9_shader.h"

#include <string>
#include <vector>

namespace d3d {

// One entry as the linker writes it.
struct ShaderConstant {
    std::string name;
    D3DXREGISTER_SET set = D3DXRS_FLOAT4;
    uint32_t first = 0;
    uint32_t count = 1;
};

struct ShaderConstantTable {
    std::string creator;
    uint32_t version = 0;
    std::vector<ShaderConstant> constants;
};

// The comment block that heads a linked shader's text, and its reader (text up to its end or a zero
// byte). The reader refuses a missing or malformed block, unknown register sets, and ranges beyond 256
// registers.
std::string write_constant_table(const ShaderConstantTable& table);
bool read_constant_table(const char* text, size_t length, ShaderConstantTable& out);

} // namespace d3d
