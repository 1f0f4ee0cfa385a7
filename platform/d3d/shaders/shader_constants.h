#pragma once
// The constant table of a linked vertex shader, handed out as D3DX's ID3DXConstantTable: every named
// constant with its register set (float, integer or boolean registers), first register and register
// count. A linked shader carries its table in a comment block at the head of its GLSL text; the GL
// backend declares the three register sets as the uniform arrays tw_vs_f (vec4), tw_vs_i (ivec4) and
// tw_vs_b (bool), so register r of a set is element r of its array.
#include "platform/d3d/d3d9.h"

#include <string>
#include <vector>

namespace d3d {

using D3DXHANDLE = const char*;

using D3DXREGISTER_SET = uint32_t;
constexpr D3DXREGISTER_SET D3DXRS_BOOL = 0, D3DXRS_INT4 = 1, D3DXRS_FLOAT4 = 2, D3DXRS_SAMPLER = 3;
using D3DXPARAMETER_CLASS = uint32_t;
constexpr D3DXPARAMETER_CLASS D3DXPC_SCALAR = 0, D3DXPC_VECTOR = 1;
using D3DXPARAMETER_TYPE = uint32_t;
constexpr D3DXPARAMETER_TYPE D3DXPT_VOID = 0, D3DXPT_BOOL = 1, D3DXPT_INT = 2, D3DXPT_FLOAT = 3;

struct D3DXCONSTANTTABLE_DESC {
    const char* Creator;
    uint32_t Version; // the shader profile's version (D3DVS_VERSION)
    uint32_t Constants;
};

struct D3DXCONSTANT_DESC {
    const char* Name;
    D3DXREGISTER_SET RegisterSet;
    uint32_t RegisterIndex;
    uint32_t RegisterCount;
    D3DXPARAMETER_CLASS Class;
    D3DXPARAMETER_TYPE Type;
    uint32_t Rows;
    uint32_t Columns;
    uint32_t Elements; // array elements, 1 for a single register
    uint32_t StructMembers;
    uint32_t Bytes;
    const void* DefaultValue;
};

/// Owns its copy of the table; handles and names stay valid while it lives.
class ID3DXConstantTable : public IUnknown {
public:
    virtual HRESULT GetDesc(D3DXCONSTANTTABLE_DESC* desc) = 0;
    // *count: in, room in desc; out, descriptions written (always 1 here).
    virtual HRESULT GetConstantDesc(D3DXHANDLE constant, D3DXCONSTANT_DESC* desc, uint32_t* count) = 0;
    // The index-th top-level constant (parent null), or null.
    virtual D3DXHANDLE GetConstant(D3DXHANDLE parent, uint32_t index) = 0;
    virtual D3DXHANDLE GetConstantByName(D3DXHANDLE parent, const char* name) = 0;
};

// Reads the table of a linked shader's function (its GLSL text). D3DERR_INVALIDCALL when the function
// carries no table or the table is malformed.
HRESULT D3DXGetShaderConstantTable(const uint32_t* function, ID3DXConstantTable** table);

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
