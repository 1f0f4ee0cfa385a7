// Constant tables of linked shaders: the comment block a linked shader's text begins with, and the
// ID3DXConstantTable that reads it back.
#include "platform/d3d/shaders/shader_constants.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace d3d {

namespace {

// Stores a shader's named constant registers as comment lines at the head of its text and reads
// them back. write_constant_table emits the head line, creator, version, one line per constant and
// the tail line; read_constant_table accepts that same layout. D3DXGetShaderConstantTable runs the
// reader over a shader's text and moves the result into a reference-counted ConstantTable, which
// answers queries from its own copy. Writer and reader share the marker strings and the set names,
// so a change of format has to be made on both sides.
constexpr const char* table_head = "// constant table";
constexpr const char* table_tail = "// end of constant table";
constexpr std::string_view creator_prefix = "// creator ";
constexpr uint32_t register_limit = 256;

const char* set_name(D3DXREGISTER_SET set) {
    switch (set) {
    case D3DXRS_BOOL: return "bool";
    case D3DXRS_INT4: return "int";
    default: return "float";
    }
}

bool set_from_name(const std::string& name, D3DXREGISTER_SET& set) {
    if (name == "bool") set = D3DXRS_BOOL;
    else if (name == "int") set = D3DXRS_INT4;
    else if (name == "float") set = D3DXRS_FLOAT4;
    else return false;
    return true;
}

// The 64-character limit matches the %.64s with which write_constant_table prints a name.
bool is_name(const std::string& s) {
    if (s.empty() || s.size() > 64 || (s[0] >= '0' && s[0] <= '9')) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// Splits the words of a line after the "// " that every table line begins with.
bool line_words(const std::string& line, std::vector<std::string>& words) {
    words.clear();
    if (line.compare(0, 3, "// ") != 0) return false;
    size_t i = 3;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return true;
}

// Ten characters are enough for 4294967295, the largest 32-bit decimal. Trailing characters, as in
// "12x", are refused, and out is written only on success.
bool parse_number(const std::string& s, uint32_t& out, int base) {
    if (s.empty() || s.size() > 10) return false;
    char* end = nullptr;
    unsigned long v = std::strtoul(s.c_str(), &end, base);
    if (*end != 0 || v > 0xFFFFFFFFul) return false;
    out = uint32_t(v);
    return true;
}

class ConstantTable final : public ID3DXConstantTable {
public:
    explicit ConstantTable(ShaderConstantTable t) : table(std::move(t)) {}

    uint32_t AddRef() override { return ++refs; }
    uint32_t Release() override {
        // The count is kept in a local because no member may be read after delete this.
        uint32_t left = --refs;
        if (left == 0) delete this;
        return left;
    }

    HRESULT GetDesc(D3DXCONSTANTTABLE_DESC* desc) override {
        if (!desc) return D3DERR_INVALIDCALL;
        desc->Creator = table.creator.c_str();
        desc->Version = table.version;
        desc->Constants = uint32_t(table.constants.size());
        return D3D_OK;
    }

    // On entry count is the room in desc, on return it is 1. A null desc or a count of 0 still
    // succeeds and just reports the count.
    HRESULT GetConstantDesc(D3DXHANDLE handle, D3DXCONSTANT_DESC* desc, uint32_t* count) override {
        const ShaderConstant* c = find(handle);
        if (!c || !count) return D3DERR_INVALIDCALL;
        if (desc && *count >= 1) {
            *desc = {};
            desc->Name = c->name.c_str();
            desc->RegisterSet = c->set;
            desc->RegisterIndex = c->first;
            desc->RegisterCount = c->count;
            desc->Class = c->set == D3DXRS_FLOAT4 || c->set == D3DXRS_INT4 ? D3DXPC_VECTOR : D3DXPC_SCALAR;
            desc->Type = c->set == D3DXRS_BOOL ? D3DXPT_BOOL : c->set == D3DXRS_INT4 ? D3DXPT_INT : D3DXPT_FLOAT;
            desc->Rows = 1;
            desc->Columns = desc->Class == D3DXPC_VECTOR ? 4 : 1;
            desc->Elements = c->count;
            // Each component takes 4 bytes: three float registers give 3 * (4 * 4) = 48, three
            // booleans 3 * (1 * 4) = 12.
            desc->Bytes = c->count * (desc->Columns * 4);
        }
        *count = 1;
        return D3D_OK;
    }

    D3DXHANDLE GetConstant(D3DXHANDLE parent, uint32_t index) override {
        if (parent || index >= table.constants.size()) return nullptr;
        return table.constants[index].name.c_str();
    }

    // Returns the stored name's pointer, not the caller's, because find() recognises only that
    // pointer.
    D3DXHANDLE GetConstantByName(D3DXHANDLE parent, const char* name) override {
        if (parent || !name) return nullptr;
        for (const ShaderConstant& c : table.constants)
            if (c.name == name) return c.name.c_str();
        return nullptr;
    }

private:
    // Handles are the names' own storage.
    const ShaderConstant* find(D3DXHANDLE handle) const {
        // Compares addresses, not text, so an equal string from elsewhere is no handle. The table
        // is not changed after construction, which keeps the handles valid for as long as the
        // object lives.
        for (const ShaderConstant& c : table.constants)
            if (handle == c.name.c_str()) return &c;
        return nullptr;
    }

    ShaderConstantTable table;
    // Starts at 1: the reference that the creator of the object holds.
    uint32_t refs = 1;
};

} // namespace

std::string write_constant_table(const ShaderConstantTable& table) {
    std::string out = std::string(table_head) + "\n";
    out += std::string(creator_prefix) + table.creator + "\n";
    char line[160];
    std::snprintf(line, sizeof line, "// version %08X\n", table.version);
    out += line;
    for (const ShaderConstant& c : table.constants) {
        // The longest line is 105 characters (64 for the name, 10 for each number), so it fits the
        // buffer.
        std::snprintf(line, sizeof line, "// constant %.64s %s %u %u\n", c.name.c_str(), set_name(c.set), c.first,
                      c.count);
        out += line;
    }
    out += std::string(table_tail) + "\n";
    return out;
}

bool read_constant_table(const char* text, size_t length, ShaderConstantTable& out) {
    // Old contents are dropped first. After a false return, out may hold the entries parsed before
    // the bad line.
    out = {};
    if (!text) return false;
    size_t end = 0;
    while (end < length && text[end]) ++end;
    std::string all(text, end);
    size_t at = 0;
    auto next_line = [&](std::string& line) {
        if (at >= all.size()) return false;
        size_t nl = all.find('\n', at);
        if (nl == std::string::npos) nl = all.size();
        line = all.substr(at, nl - at);
        at = nl + 1;
        return true;
    };
    std::string line;
    if (!next_line(line) || line != table_head) return false;
    std::vector<std::string> words;
    bool have_version = false;
    while (next_line(line)) {
        // The tail line ends the read, so the shader code after it is not looked at. A block
        // without a version line is refused.
        if (line == table_tail) return have_version;
        if (!line_words(line, words) || words.empty()) return false;
        if (words[0] == "creator") {
            // The creator's text follows "// creator " exactly (it may be empty).
            if (line.compare(0, creator_prefix.size(), creator_prefix) != 0) return false;
            // Taken from the raw line, since the split words would lose runs of spaces.
            out.creator = line.substr(creator_prefix.size());
        } else if (words[0] == "version" && words.size() == 2) {
            if (!parse_number(words[1], out.version, 16)) return false;
            have_version = true;
        } else if (words[0] == "constant" && words.size() == 5) {
            ShaderConstant c;
            c.name = words[1];
            if (!is_name(c.name) || !set_from_name(words[2], c.set) || !parse_number(words[3], c.first, 10) ||
                !parse_number(words[4], c.count, 10))
                return false;
            // Testing first before the subtraction keeps it from wrapping. From register 250 a
            // count of 6 passes and 7 is refused.
            if (c.count == 0 || c.first >= register_limit || c.count > register_limit - c.first) return false;
            out.constants.push_back(c);
        } else {
            return false;
        }
    }
    return false; // no end line
}

// On success the caller owns one reference and must release it; on failure a non-null table
// receives null.
HRESULT D3DXGetShaderConstantTable(const uint32_t* function, ID3DXConstantTable** table) {
    if (!table) return D3DERR_INVALIDCALL;
    *table = nullptr;
    if (!function) return D3DERR_INVALIDCALL;
    // The function is zero-terminated text; the table lies in its first lines.
    const char* text = reinterpret_cast<const char*>(function);
    ShaderConstantTable parsed;
    if (!read_constant_table(text, std::strlen(text), parsed)) return D3DERR_INVALIDCALL;
    *table = new ConstantTable(std::move(parsed));
    return D3D_OK;
}

} // namespace d3d
