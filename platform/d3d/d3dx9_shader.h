#pragma once
// D3DX's shader helpers: constant tables of linked vertex shaders, and vertex shader fragments with their
// linker, shaped after D3DX's fragment linker. Fragments are our own GLSL snippets in a small fragment
// syntax:
//
//   #include "name"                        -- text of another file, through the caller's ID3DXInclude
//   constant vec4 fog_constant;            -- a float-register constant (vec4), an integer-register
//   constant vec4 bones[120];              --   constant (ivec4) or a boolean-register constant (bool);
//   constant ivec4 light_loop;             --   arrays take one register per element
//   fragment write_colour(in vec4 diffuse, out vec4 o_diffuse)
//   {
//       o_diffuse = diffuse * fog_constant; -- GLSL statements
//   }
//
// A fragment's parameters (in, out or inout; float, vec2, vec3 or vec4) chain by name in the order the
// fragments are linked: an input takes the value the last earlier fragment wrote under that name. Names
// that need no earlier fragment: the vertex inputs position, blend_weight, blend_indices, diffuse,
// specular, texcoord0 .. texcoord7, tangent (vec4), normal (vec3), psize (float), which start with the
// vertex's values (a fragment may replace them for the fragments after it); and the shader outputs
// o_position, o_diffuse, o_specular, o_texcoord0 .. o_texcoord7 (vec4), o_fog and o_psize (float), which
// start at their defaults. Bodies may call tw_clip_from_screen(vec4) to turn a
// pre-transformed (x, y, z, rhw) position into clip space.
//
// Linking gives an IDirect3DVertexShader9 whose function is GLSL text for the GL backend: its constant
// table (ID3DXConstantTable below), the register arrays, the attributes it reads, one function per
// fragment and tw_vertex_shader(), which reads the globals tw_o_* the backend declares and writes them back.
#include "platform/d3d/d3d9.h"

namespace d3d {

// ---- Constant tables ----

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

// Owns its copy of the table; handles and names stay valid while it lives.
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

// ---- Fragments and their linker ----

// A block of bytes (gathered fragments, error texts), zero-terminated.
class ID3DXBuffer : public IUnknown {
public:
    virtual void* GetBufferPointer() = 0;
    virtual uint32_t GetBufferSize() = 0;
};

HRESULT D3DXCreateBuffer(uint32_t size, ID3DXBuffer** buffer);

using D3DXINCLUDE_TYPE = uint32_t;
constexpr D3DXINCLUDE_TYPE D3DXINC_LOCAL = 0, D3DXINC_SYSTEM = 1;

// Supplies the text of an #include. Any result other than D3D_OK means the file is not there.
class ID3DXInclude {
public:
    virtual HRESULT Open(D3DXINCLUDE_TYPE type, const char* name, const void* parent_data, const void** data,
                         uint32_t* bytes) = 0;
    virtual HRESULT Close(const void* data) = 0;

protected:
    ~ID3DXInclude() = default;
};

// Reads one fragment file: its includes are resolved through `include` (each file once), the whole is
// checked for the fragment syntax, and `fragments` receives the gathered text for AddFragments. On
// failure `errors` (when asked for) holds the reasons and D3DERR_INVALIDCALL is returned.
HRESULT D3DXGatherFragments(const char* data, uint32_t length, ID3DXInclude* include, uint32_t flags,
                            ID3DXBuffer** fragments, ID3DXBuffer** errors);

constexpr uint32_t D3DXSHADER_SKIPVALIDATION = 2;

class ID3DXFragmentLinker : public IUnknown {
public:
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    virtual uint32_t GetNumberOfFragments() = 0;
    // The fragment's handle (its name as the linker keeps it), or null when there is none.
    virtual D3DXHANDLE GetFragmentHandleByIndex(uint32_t index) = 0;
    virtual D3DXHANDLE GetFragmentHandleByName(const char* name) = 0;
    // Adds the fragments and constants of a gathered buffer's pointer. A fragment name that is already
    // there, or a constant declared again differently, refuses the whole buffer.
    virtual HRESULT AddFragments(const uint32_t* fragments) = 0;
    // Links the fragments in the order given into a shader of profile "vs_1_1" or "vs_2_0". Fails (with
    // the reasons in `errors`, when asked for) on an unknown handle or profile, an input no earlier
    // fragment writes, a name used with two types, no write of o_position,
    // an array constant used without an index, or more registers than the profile has (vs_1_1: 96 float
    // registers and neither integer nor boolean ones; vs_2_0: 256 float, 16 integer, 16 boolean).
    virtual HRESULT LinkVertexShader(const char* profile, uint32_t flags, const D3DXHANDLE* fragments, uint32_t count,
                                     IDirect3DVertexShader9** shader, ID3DXBuffer** errors) = 0;
    virtual HRESULT ClearCache() = 0;
};

HRESULT D3DXCreateFragmentLinker(IDirect3DDevice9* device, uint32_t cache_size, ID3DXFragmentLinker** linker);

} // namespace d3d
