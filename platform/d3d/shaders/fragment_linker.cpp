// The fragment syntax, gathering with includes, and linking fragments into GLSL vertex shaders.
#include "platform/d3d/shaders/shader_constants.h"

#include <cstring>
#include <map>
#include <memory>
#include <set>

namespace d3d {

namespace {

// ---- Buffers ----

class Buffer final : public ID3DXBuffer {
public:
    // The storage is one byte longer than the reported size, and that byte stays zero. Text placed
    // in a buffer therefore ends in a terminator, which AddFragments needs because it reads its
    // input as a C string. A size of 0 still gives a valid pointer.
    explicit Buffer(uint32_t size) : bytes(size_t(size) + 1, 0), size(size) {}
    uint32_t AddRef() override { return ++refs; }
    // The new count goes into a local first, because the member no longer exists once the object
    // has deleted itself.
    uint32_t Release() override {
        uint32_t left = --refs;
        if (left == 0) delete this;
        return left;
    }
    void* GetBufferPointer() override { return bytes.data(); }
    uint32_t GetBufferSize() override { return size; }

private:
    std::vector<uint8_t> bytes; // one zero byte more than asked for
    uint32_t size;
    uint32_t refs = 1;
};

// The new buffer holds one reference, which passes to the caller. The terminator comes from the
// buffer's spare byte, so the reported size counts the text alone.
ID3DXBuffer* text_buffer(const std::string& text) {
    auto* b = new Buffer(uint32_t(text.size()));
    std::memcpy(b->GetBufferPointer(), text.data(), text.size());
    return b;
}

// The receiver is optional. Empty text yields a null pointer rather than an empty buffer, so a
// caller can test the pointer to see whether there is a message.
void hand_out(ID3DXBuffer** out, const std::string& text) {
    if (out) *out = text.empty() ? nullptr : text_buffer(text);
}

// ---- The fragment syntax ----

enum class Direction { in, out, inout };

struct Param {
    Direction direction = Direction::in;
    std::string type;
    std::string name;
};

// The body is the raw text between the outer braces, comments included. The linker also uses the
// address of the name's characters as the fragment's handle, so a stored fragment must stay where
// it is.
struct Fragment {
    std::string name;
    std::vector<Param> params;
    std::string body;
};

// Count is the number of registers taken. The array flag is kept apart from it because a constant
// declared with [1] has count 1 but must still be used with an index.
struct Constant {
    std::string name;
    D3DXREGISTER_SET set = D3DXRS_FLOAT4;
    uint32_t count = 1;
    bool array = false;
};

// The span runs from the '#' up to, but not including, the newline, so blanking it leaves the line
// structure intact.
struct Directive {
    size_t begin = 0, end = 0; // the span of the line in the text
    std::string include;
};

struct Parsed {
    std::vector<Constant> constants;
    std::vector<Fragment> fragments;
    std::vector<Directive> directives;
};

// Only ASCII letters and the underscore count, whatever the locale; any other byte ends an
// identifier.
bool ident_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool ident_char(char c) { return ident_start(c) || (c >= '0' && c <= '9'); }

constexpr uint32_t max_array = 256;

// A single-pass recursive descent parser. Methods return false on failure, and the position is not
// restored, so the first error ends the parse. The text is held by reference and must outlive the
// parser, while the results are copies and may outlive both.
class Parser {
public:
    Parser(const std::string& text, const std::string& source) : s(text), source(source) {}

    // Declarations are appended to the result as they are read, so after a failure it may hold
    // part of the text and must not be used. Empty text, or text of comments alone, parses
    // successfully to nothing.
    bool parse(Parsed& out) {
        while (true) {
            if (!skip_space()) return false;
            if (i >= s.size()) return true;
            if (s[i] == '#') {
                if (!directive(out)) return false;
                continue;
            }
            std::string word;
            if (!identifier(word)) return fail("a constant or fragment declaration is expected");
            if (word == "constant") {
                if (!constant(out)) return false;
            } else if (word == "fragment") {
                if (!fragment(out)) return false;
            } else {
                return fail("'" + word + "' is neither 'constant' nor 'fragment'");
            }
        }
    }

    std::string error;

private:
    // Returns false so that a caller can record the error and leave in one statement. The line is
    // the one reached so far, which can lie after the start of a faulty declaration.
    bool fail(const std::string& what) {
        error = source + "(" + std::to_string(line) + "): " + what;
        return false;
    }

    // Every step that may cross a newline has to go through here, or the line numbers in errors
    // drift. Loops that stay within a line increment the index directly. The index must be inside
    // the text.
    void advance() {
        if (s[i] == '\n') ++line;
        ++i;
    }

    // Whitespace and comments; false on a comment that never ends.
    bool skip_space() {
        while (i < s.size()) {
            char c = s[i];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                advance();
            } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
                while (i < s.size() && s[i] != '\n') advance();
            } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
                size_t close = s.find("*/", i + 2);
                if (close == std::string::npos) return fail("a comment is not closed");
                while (i < close + 2) advance();
            } else {
                break;
            }
        }
        return true;
    }

    // Leaves the error unset on failure; the caller knows what was expected there and words the
    // message.
    bool identifier(std::string& out) {
        if (i >= s.size() || !ident_start(s[i])) return false;
        size_t start = i;
        while (i < s.size() && ident_char(s[i])) ++i;
        out = s.substr(start, i - start);
        return true;
    }

    bool expect(char c) {
        if (!skip_space()) return false;
        if (i >= s.size() || s[i] != c) return fail(std::string("'") + c + "' is expected");
        advance();
        return true;
    }

    // Reads a name the author of a fragment chooses. The tw_ prefix is kept for the linker's own
    // text, such as tw_vs_f, tw_position and tw_fragment0, so declared names cannot collide with
    // it.
    bool name(std::string& out, const char* what) {
        if (!skip_space()) return false;
        if (!identifier(out)) return fail(std::string(what) + " is expected");
        if (out.compare(0, 3, "tw_") == 0) return fail("names beginning with tw_ are reserved: " + out);
        return true;
    }

    // Called with the index on '#'. The directive is only recorded here; opening the include is
    // the gatherer's work.
    bool directive(Parsed& out) {
        Directive d;
        d.begin = i;
        ++i; // '#'
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        std::string word;
        if (!identifier(word) || word != "include") return fail("only #include is understood");
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        if (i >= s.size() || s[i] != '"') return fail("#include needs a quoted name");
        size_t close = s.find('"', i + 1);
        size_t eol = s.find('\n', i);
        // The closing quote must be on the same line and the name must not be empty. Without the
        // newline test, an unclosed quote would pair with the next quote somewhere further down.
        if (close == std::string::npos || (eol != std::string::npos && close > eol) || close == i + 1)
            return fail("#include needs a quoted name");
        d.include = s.substr(i + 1, close - i - 1);
        i = close + 1;
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
        // Only blanks may follow the name, not even a comment, because the whole span up to the
        // newline is later overwritten with spaces.
        if (i < s.size() && s[i] != '\n') return fail("text after #include");
        d.end = i;
        out.directives.push_back(d);
        return true;
    }

    // Reads what follows the word 'constant', for example "vec4 bones[40];", which gives set
    // D3DXRS_FLOAT4, count 40 and the array flag. The type alone decides the register set.
    bool constant(Parsed& out) {
        Constant c;
        std::string type;
        if (!skip_space()) return false;
        if (!identifier(type)) return fail("the constant's type is expected");
        if (type == "vec4") c.set = D3DXRS_FLOAT4;
        else if (type == "ivec4") c.set = D3DXRS_INT4;
        else if (type == "bool") c.set = D3DXRS_BOOL;
        else return fail("a constant is a vec4, an ivec4 or a bool, not " + type);
        if (!name(c.name, "the constant's name")) return false;
        if (!skip_space()) return false;
        if (i < s.size() && s[i] == '[') {
            advance();
            if (!skip_space()) return false;
            uint32_t n = 0;
            // At most four digits are read, so the number cannot overflow. For "[10000]" the loop
            // stops at 1000, which already exceeds the limit and is rejected.
            size_t start = i;
            while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - start < 4) n = n * 10 + uint32_t(s[i++] - '0');
            if (i == start || n == 0 || n > max_array) return fail("an array size of 1 to 256 is expected");
            if (!expect(']')) return false;
            c.count = n;
            c.array = true;
        }
        if (!expect(';')) return false;
        for (const Constant& other : out.constants)
            if (other.name == c.name) return fail("constant " + c.name + " is declared twice");
        out.constants.push_back(c);
        return true;
    }

    // Reads what follows the word 'fragment': a name, a parameter list that may be empty, and a
    // braced body. The body is not parsed as GLSL; only its braces, comments and '#' characters
    // are looked at.
    bool fragment(Parsed& out) {
        Fragment f;
        if (!name(f.name, "the fragment's name")) return false;
        if (!expect('(')) return false;
        if (!skip_space()) return false;
        if (i < s.size() && s[i] == ')') {
            advance();
        } else {
            while (true) {
                Param p;
                std::string word;
                if (!skip_space()) return false;
                if (!identifier(word)) return fail("in, out or inout is expected");
                if (word == "in") p.direction = Direction::in;
                else if (word == "out") p.direction = Direction::out;
                else if (word == "inout") p.direction = Direction::inout;
                else return fail("in, out or inout is expected, not " + word);
                if (!skip_space()) return false;
                if (!identifier(p.type) ||
                    (p.type != "float" && p.type != "vec2" && p.type != "vec3" && p.type != "vec4"))
                    return fail("a parameter is a float, vec2, vec3 or vec4");
                if (!name(p.name, "the parameter's name")) return false;
                for (const Param& other : f.params)
                    if (other.name == p.name) return fail("parameter " + p.name + " appears twice");
                f.params.push_back(p);
                if (!skip_space()) return false;
                // A comma always demands another parameter, so a trailing comma before the bracket
                // is an error.
                if (i < s.size() && s[i] == ',') {
                    advance();
                    continue;
                }
                if (!expect(')')) return false;
                break;
            }
        }
        if (!expect('{')) return false;
        size_t start = i;
        int depth = 1;
        while (true) {
            if (i >= s.size()) return fail("fragment " + f.name + " has no closing brace");
            char c = s[i];
            // Comments are stepped over whole, so a brace or '#' inside one neither shifts the
            // depth nor is refused. They remain in the body, which is cut from the source text
            // afterwards.
            if (c == '/' && i + 1 < s.size() && (s[i + 1] == '/' || s[i + 1] == '*')) {
                if (!skip_space()) return false;
                continue;
            }
            // Directives are blanked by the gatherer only where the parser recorded them, and none
            // are recorded inside a body.
            if (c == '#') return fail("directives are allowed only between fragments");
            if (c == '{') ++depth;
            // Stops on the closing brace without consuming it, so the body excludes it. For "{ if
            // (a) { b(); } }" the depth goes 1, 2, 1, 0 and the cut comes at the last brace.
            if (c == '}' && --depth == 0) break;
            advance();
        }
        f.body = s.substr(start, i - start);
        advance();
        for (const Fragment& other : out.fragments)
            if (other.name == f.name) return fail("fragment " + f.name + " is defined twice");
        out.fragments.push_back(std::move(f));
        return true;
    }

    const std::string& s;
    std::string source;
    size_t i = 0;
    int line = 1;
};

// Walks the identifiers of GLSL text that are not members (after a '.'), skipping comments and numbers.
// The callback gets the identifier's span and returns false to stop.
template <class F>
bool each_identifier(const std::string& s, F&& f) {
    size_t i = 0;
    // Blanks and comments leave this flag alone, so in "v . scale" the name scale still counts as
    // a member. A constant named scale is then not taken as used by that text.
    bool after_dot = false;
    while (i < s.size()) {
        char c = s[i];
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            while (i < s.size() && s[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            size_t close = s.find("*/", i + 2);
            // A comment without an end consumes the rest of the text, which keeps the loop finite.
            i = close == std::string::npos ? s.size() : close + 2;
        } else if (c >= '0' && c <= '9') {
            while (i < s.size() && (ident_char(s[i]) || s[i] == '.')) ++i;
            // A number is consumed with its letters and dots, so the f of "1.0f" or the e of "2e5"
            // is never reported as an identifier.
            after_dot = false;
        } else if (ident_start(c)) {
            size_t start = i;
            while (i < s.size() && ident_char(s[i])) ++i;
            if (!after_dot && !f(start, i)) return false;
            after_dot = false;
        } else {
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n') after_dot = c == '.';
            ++i;
        }
    }
    return true;
}

// ---- Built-in names ----

struct BuiltinName {
    const char* name;
    const char* type;
    const char* glsl; // the expression that reads it (inputs) or the global it lives in (outputs)
};

// Where an expression has a swizzle, the attribute itself is still declared as vec4. For normal,
// the linker declares tw_normal and reads tw_normal.xyz into a vec3.
constexpr BuiltinName vertex_inputs[] = {
    {"position", "vec4", "tw_position"},           {"blend_weight", "vec4", "tw_blend_weight"},
    {"blend_indices", "vec4", "tw_blend_indices"}, {"normal", "vec3", "tw_normal.xyz"},
    {"psize", "float", "tw_point_size.x"},         {"diffuse", "vec4", "tw_diffuse"},
    {"specular", "vec4", "tw_specular"},           {"texcoord0", "vec4", "tw_texcoord0"},
    {"texcoord1", "vec4", "tw_texcoord1"},         {"texcoord2", "vec4", "tw_texcoord2"},
    {"texcoord3", "vec4", "tw_texcoord3"},         {"texcoord4", "vec4", "tw_texcoord4"},
    {"texcoord5", "vec4", "tw_texcoord5"},         {"texcoord6", "vec4", "tw_texcoord6"},
    {"texcoord7", "vec4", "tw_texcoord7"},         {"tangent", "vec4", "tw_tangent"},
};

// An output is chained under its plain name and copied to the global after the last fragment has
// run. No name here also appears among the inputs, so a parameter matches at most one table.
constexpr BuiltinName shader_outputs[] = {
    {"o_position", "vec4", "tw_o_position"},     {"o_diffuse", "vec4", "tw_o_diffuse"},
    {"o_specular", "vec4", "tw_o_specular"},     {"o_texcoord0", "vec4", "tw_o_texcoord[0]"},
    {"o_texcoord1", "vec4", "tw_o_texcoord[1]"}, {"o_texcoord2", "vec4", "tw_o_texcoord[2]"},
    {"o_texcoord3", "vec4", "tw_o_texcoord[3]"}, {"o_texcoord4", "vec4", "tw_o_texcoord[4]"},
    {"o_texcoord5", "vec4", "tw_o_texcoord[5]"}, {"o_texcoord6", "vec4", "tw_o_texcoord[6]"},
    {"o_texcoord7", "vec4", "tw_o_texcoord[7]"}, {"o_fog", "float", "tw_o_fog"},
    {"o_psize", "float", "tw_o_psize"},
};

template <size_t N>
const BuiltinName* find_builtin(const BuiltinName (&table)[N], const std::string& name) {
    for (const BuiltinName& b : table)
        if (name == b.name) return &b;
    return nullptr;
}

std::string zero_of(const std::string& type) { return type == "float" ? "0.0" : type + "(0.0)"; }

// ---- Gathering ----

constexpr const char* gathered_head = "// gathered fragments\n";
// The source text is depth 0 and its includes are depth 1. A text at depth 7 may still include one
// at depth 8, but that one may not bring in anything new.
constexpr int max_include_depth = 8;

// Flattens a source and its includes into one text without directives. One instance serves one
// gathering, since the output, the errors and the set of names seen build up across the recursive
// calls.
class Gatherer {
public:
    explicit Gatherer(ID3DXInclude* include) : include(include) {}

    // Appends the includes first and the text itself after them, wherever in the text the
    // directives stand. The text is parsed before anything is opened, so a syntax error costs no
    // include call. On failure the output may be partly filled and is not to be used.
    bool add(const std::string& text, const std::string& source, int depth) {
        Parsed parsed;
        Parser parser(text, source);
        if (!parser.parse(parsed)) return fail(parser.error);
        for (const Directive& d : parsed.directives) {
            // The name is recorded before the include is opened, so a name already met is skipped
            // even while its own text is still being gathered. This ends include cycles and keeps
            // shared declarations from appearing twice. Such repeats are skipped before the depth
            // test.
            if (!included.insert(d.include).second) continue;
            if (depth >= max_include_depth) return fail(source + ": includes nest too deep at " + d.include);
            if (!include) return fail(source + ": no include handler for " + d.include);
            const void* data = nullptr;
            uint32_t bytes = 0;
            if (include->Open(D3DXINC_LOCAL, d.include.c_str(), text.data(), &data, &bytes) != D3D_OK || !data)
                return fail(source + ": cannot open include " + d.include);
            std::string sub;
            // The text is copied out before the handler closes it, and Close runs whether or not
            // the copy is accepted. The recursion then works on the copy alone.
            bool ok = to_text(static_cast<const char*>(data), bytes, d.include, sub);
            include->Close(data);
            // Both calls have already recorded their error, so nothing is added on the way up and
            // the caller sees one message.
            if (!ok || !add(sub, d.include, depth + 1)) return false;
        }
        std::string copy = text;
        // Each directive is replaced by the same number of spaces, so the spans recorded for later
        // directives stay valid and the lines keep their numbers.
        for (const Directive& d : parsed.directives) copy.replace(d.begin, d.end - d.begin, d.end - d.begin, ' ');
        out += copy;
        out += '\n';
        return true;
    }

    // Trailing zero bytes are padding; a zero byte inside the text is not fragment text.
    bool to_text(const char* data, uint32_t length, const std::string& source, std::string& text) {
        while (length > 0 && data[length - 1] == 0) --length;
        text.assign(data, length);
        // AddFragments reads gathered text only up to the first zero byte, so one in the middle
        // would silently drop everything after it.
        if (text.find('\0') != std::string::npos) return fail(source + ": holds a zero byte");
        return true;
    }

    bool fail(const std::string& what) {
        errors += what + "\n";
        return false;
    }

    std::string out = gathered_head;
    std::string errors;

private:
    ID3DXInclude* include;
    // Names exactly as written in the directives; two spellings of one file count as two includes.
    std::set<std::string> included;
};

// ---- The linker ----

struct LinkProfile {
    const char* name;
    uint32_t version;
    uint32_t registers[3]; // bool, int, float
};

constexpr LinkProfile profiles[] = {
    {"vs_1_1", D3DVS_VERSION(1, 1), {0, 0, 96}},
    {"vs_2_0", D3DVS_VERSION(2, 0), {16, 16, 256}},
};

// Collects fragments and constants over any number of AddFragments calls and generates GLSL from a
// chosen sequence of them. Nothing is ever removed, so handles and indices stay valid for the
// linker's lifetime.
class FragmentLinker final : public ID3DXFragmentLinker {
public:
    // Holds its own reference to the device, released in the destructor. A null device is
    // accepted: fragments can then be added and looked up, but not linked.
    explicit FragmentLinker(IDirect3DDevice9* d) : device(d) {
        if (device) device->AddRef();
    }
    ~FragmentLinker() {
        if (device) device->Release();
    }

    uint32_t AddRef() override { return ++refs; }
    uint32_t Release() override {
        uint32_t left = --refs;
        if (left == 0) delete this;
        return left;
    }

    HRESULT GetDevice(IDirect3DDevice9** out) override {
        if (!out || !device) return D3DERR_INVALIDCALL;
        device->AddRef();
        *out = device;
        return D3D_OK;
    }

    uint32_t GetNumberOfFragments() override { return uint32_t(fragments.size()); }

    // The handle is the address of the stored name's characters. It is readable as a string, but
    // from_handle recognises it by address, so an equal string from elsewhere is not a handle.
    D3DXHANDLE GetFragmentHandleByIndex(uint32_t index) override {
        return index < fragments.size() ? fragments[index]->name.c_str() : nullptr;
    }

    D3DXHANDLE GetFragmentHandleByName(const char* name) override {
        if (!name) return nullptr;
        auto it = by_name.find(name);
        return it == by_name.end() ? nullptr : fragments[it->second]->name.c_str();
    }

    // Takes the text produced by D3DXGatherFragments, which must end in a zero byte. All checks
    // come before the first change, so a refused call leaves the linker as it was.
    HRESULT AddFragments(const uint32_t* data) override {
        if (!data) return D3DERR_INVALIDCALL;
        std::string text(reinterpret_cast<const char*>(data));
        if (text.compare(0, std::strlen(gathered_head), gathered_head) != 0) return D3DERR_INVALIDCALL;
        Parsed parsed;
        Parser parser(text, "fragments");
        if (!parser.parse(parsed) || !parsed.directives.empty()) return D3DERR_INVALIDCALL;
        for (const Fragment& f : parsed.fragments)
            if (by_name.count(f.name)) return D3DERR_INVALIDCALL;
        for (const Constant& c : parsed.constants) {
            const Constant* old = find_constant(c.name);
            // Separately gathered texts may share a constant through a common include. Repeating
            // it is fine if set, count and array flag agree; otherwise one name would need two
            // register layouts.
            if (old && (old->set != c.set || old->count != c.count || old->array != c.array)) return D3DERR_INVALIDCALL;
        }
        for (const Constant& c : parsed.constants)
            if (!find_constant(c.name)) constants.push_back(c);
        for (Fragment& f : parsed.fragments) {
            // The index is taken before the push, so it is the position the fragment is about to
            // occupy.
            by_name[f.name] = fragments.size();
            fragments.push_back(std::make_unique<Fragment>(std::move(f)));
        }
        return D3D_OK;
    }

    // Both outputs are cleared first, so they are defined on each path. The flags are ignored, and
    // every failure returns D3DERR_INVALIDCALL with the reason in the error buffer, the device's
    // own code included.
    HRESULT LinkVertexShader(const char* profile_name, uint32_t, const D3DXHANDLE* handles, uint32_t count,
                             IDirect3DVertexShader9** shader, ID3DXBuffer** errors) override {
        if (shader) *shader = nullptr;
        if (errors) *errors = nullptr;
        std::string text, why;
        if (!shader || !device) {
            why = "no shader to link into";
        } else if (link(profile_name, handles, count, text, why)) {
            // The shader text travels as 32-bit words. The extra word guarantees a terminating
            // zero: 7 bytes take 2 words and leave one zero byte, 8 bytes take 3 words and leave
            // four.
            std::vector<uint32_t> words(text.size() / 4 + 1, 0);
            std::memcpy(words.data(), text.data(), text.size());
            HRESULT hr = device->CreateVertexShader(words.data(), shader);
            if (SUCCEEDED(hr)) return D3D_OK;
            why = "the device refuses the linked shader";
        }
        hand_out(errors, why + "\n");
        return D3DERR_INVALIDCALL;
    }

    // There is nothing to drop, because each link builds its text anew.
    HRESULT ClearCache() override { return D3D_OK; }

private:
    // The pointer refers into the constants vector and holds only until the next constant is
    // added.
    const Constant* find_constant(const std::string& name) const {
        for (const Constant& c : constants)
            if (c.name == name) return &c;
        return nullptr;
    }

    // Compares addresses, not characters, so a handle is never dereferenced and one from another
    // linker is simply not found.
    const Fragment* from_handle(D3DXHANDLE h) const {
        if (!h) return nullptr;
        for (const auto& f : fragments)
            if (f->name.c_str() == h) return f.get();
        return nullptr;
    }

    // The fragment's body with each constant replaced by its register: tw_vs_f[r], and for arrays
    // tw_vs_f[r + (index)].
    bool rewrite(const Fragment& f, const std::map<std::string, ShaderConstant>& assigned, std::string& out,
                 std::string& why) const {
        static const char* const files[3] = {"tw_vs_b", "tw_vs_i", "tw_vs_f"};
        const std::string& s = f.body;
        out.clear();
        // With bones at register 4, "bones[i[0]]" opens at depth 1, which is pushed here. The
        // inner bracket goes to depth 2 and closes unmatched, then the outer one matches 1 and
        // gets the extra bracket: "tw_vs_f[4 + (i[0])]". The brackets around the index keep an
        // expression such as "a ? 1 : 2" whole.
        std::vector<int> pending; // bracket depths at which an array index closes
        int depth = 0;
        bool after_dot = false;
        size_t i = 0;
        while (i < s.size()) {
            char c = s[i];
            size_t start = i;
            // Comments are copied unchanged, so constant names inside them are not replaced.
            if (c == '/' && i + 1 < s.size() && (s[i + 1] == '/' || s[i + 1] == '*')) {
                size_t close = s[i + 1] == '/' ? s.find('\n', i) : s.find("*/", i + 2);
                i = close == std::string::npos ? s.size() : close + (s[i + 1] == '/' ? 0 : 2);
                out.append(s, start, i - start);
                continue;
            }
            if (ident_char(c)) {
                bool number = !ident_start(c);
                while (i < s.size() && (ident_char(s[i]) || (number && s[i] == '.'))) ++i;
                std::string word = s.substr(start, i - start);
                // Numbers and members after a '.' are never looked up, matching what
                // each_identifier reports when link collects the constants in use.
                auto it = (number || after_dot) ? assigned.end() : assigned.find(word);
                after_dot = false;
                if (it == assigned.end()) {
                    out += word;
                    continue;
                }
                const ShaderConstant& k = it->second;
                std::string reg = std::string(files[k.set]) + "[" + std::to_string(k.first);
                if (!find_constant(k.name)->array) {
                    out += reg + "]";
                    continue;
                }
                while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
                // An array spans several registers and has no single one to stand for it, so it
                // cannot be used as a whole.
                if (i >= s.size() || s[i] != '[') {
                    why = "fragment " + f.name + " uses the array " + k.name + " without an index";
                    return false;
                }
                ++i;
                pending.push_back(++depth);
                out += reg + " + (";
                continue;
            }
            if (c == '[') {
                ++depth;
            } else if (c == ']') {
                if (!pending.empty() && pending.back() == depth) {
                    pending.pop_back();
                    out += ')';
                }
                --depth;
            }
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n') after_dot = c == '.';
            out += c;
            ++i;
        }
        // The parser balances braces but not square brackets, so a missing ']' is first noticed
        // here.
        if (!pending.empty()) {
            why = "fragment " + f.name + " leaves an array index open";
            return false;
        }
        return true;
    }

    // Checks the whole chain and assigns registers before any text is built. It changes nothing in
    // the linker, so the same fragments can be linked again in another order or for another
    // profile.
    bool link(const char* profile_name, const D3DXHANDLE* handles, uint32_t count, std::string& text,
              std::string& why) const {
        const LinkProfile* profile = nullptr;
        for (const LinkProfile& p : profiles)
            if (profile_name && std::strcmp(profile_name, p.name) == 0) profile = &p;
        if (!profile) {
            why = std::string("unknown profile ") + (profile_name ? profile_name : "(none)");
            return false;
        }
        if (!handles || count == 0) {
            why = "no fragments to link";
            return false;
        }

        // Chain the parameters in order.
        std::vector<const Fragment*> order, distinct;
        std::map<std::string, std::string> types; // every chained name and its type
        std::set<std::string> written;
        std::vector<std::string> inputs, outputs, locals;
        bool position_written = false;
        for (uint32_t k = 0; k < count; ++k) {
            const Fragment* f = from_handle(handles[k]);
            if (!f) {
                why = "fragment handle " + std::to_string(k) + " is not one of this linker's";
                return false;
            }
            order.push_back(f);
            bool seen = false;
            for (const Fragment* d : distinct) seen = seen || d == f;
            if (!seen) distinct.push_back(f);
            for (const Param& p : f->params) {
                // The name would be replaced by a register inside the body while the signature
                // kept it, so the parameter could not be reached.
                if (find_constant(p.name)) {
                    why = "fragment " + f->name + " names a parameter after the constant " + p.name;
                    return false;
                }
                const BuiltinName* in = find_builtin(vertex_inputs, p.name);
                const BuiltinName* out = find_builtin(shader_outputs, p.name);
                // Built-in names have fixed types. For other names the first use in the chain sets
                // the type, and later fragments must agree because they all share one variable.
                const std::string expected = in                    ? in->type
                                             : out                 ? out->type
                                             : types.count(p.name) ? types[p.name]
                                                                   : p.type;
                if (p.type != expected) {
                    why =
                        "fragment " + f->name + " takes " + p.name + " as " + p.type + ", elsewhere it is " + expected;
                    return false;
                }
                if (!types.count(p.name)) {
                    types[p.name] = p.type;
                    (in ? inputs : out ? outputs : locals).push_back(p.name);
                }
                // An inout parameter counts as a read. The test precedes the insertion below, so a
                // fragment cannot satisfy its own read. Built-in names are exempt, as they start
                // from their globals.
                if (p.direction != Direction::out && !in && !out && !written.count(p.name)) {
                    why = "fragment " + f->name + " reads " + p.name + ", which no earlier fragment writes";
                    return false;
                }
                if (p.direction != Direction::in) {
                    written.insert(p.name);
                    if (p.name == "o_position") position_written = true;
                }
            }
        }
        // What counts is a parameter declared out or inout; the body is not searched for an
        // assignment.
        if (!position_written) {
            why = "no fragment writes o_position";
            return false;
        }

        // The constants the bodies use, in declaration order, get consecutive registers of their set.
        std::set<std::string> used;
        for (const Fragment* f : distinct) {
            each_identifier(f->body, [&](size_t b, size_t e) {
                std::string word = f->body.substr(b, e - b);
                if (find_constant(word)) used.insert(word);
                return true;
            });
        }
        ShaderConstantTable table;
        table.creator = "Tidewild fragment linker";
        table.version = profile->version;
        std::map<std::string, ShaderConstant> assigned;
        // Next free register of each set, and after the loop the number in use. With vec4
        // constants a[4], b and c where b is unused, a gets 0 to 3, c gets 4 and the count ends at
        // 5.
        uint32_t next[3] = {0, 0, 0};
        for (const Constant& c : constants) {
            if (!used.count(c.name)) continue;
            ShaderConstant sc{c.name, c.set, next[c.set], c.count};
            next[c.set] += c.count;
            // The test follows each addition, so the counter exceeds the limit by at most one
            // constant before the link stops.
            if (next[c.set] > profile->registers[c.set]) {
                static const char* const set_names[3] = {"boolean", "integer", "float"};
                why = std::string("the constants need more ") + set_names[c.set] + " registers than " + profile->name +
                      " has (" + std::to_string(profile->registers[c.set]) + ")";
                return false;
            }
            table.constants.push_back(sc);
            assigned[c.name] = sc;
        }

        // The text.
        text = write_constant_table(table);
        text += std::string("// linked vertex shader, ") + profile->name + "\n";
        // Each array is as long as the registers assigned, and a set with none is left out because
        // GLSL has no arrays of length zero.
        if (next[D3DXRS_FLOAT4]) text += "uniform vec4 tw_vs_f[" + std::to_string(next[D3DXRS_FLOAT4]) + "];\n";
        if (next[D3DXRS_INT4]) text += "uniform ivec4 tw_vs_i[" + std::to_string(next[D3DXRS_INT4]) + "];\n";
        if (next[D3DXRS_BOOL]) text += "uniform bool tw_vs_b[" + std::to_string(next[D3DXRS_BOOL]) + "];\n";
        for (const std::string& name : inputs) {
            // The declaration needs the bare attribute name, so any swizzle is cut off:
            // "tw_point_size.x" is declared as tw_point_size.
            std::string attribute = find_builtin(vertex_inputs, name)->glsl;
            text += "in vec4 " + attribute.substr(0, attribute.find('.')) + ";\n";
        }
        for (size_t k = 0; k < distinct.size(); ++k) {
            const Fragment* f = distinct[k];
            std::string body;
            if (!rewrite(*f, assigned, body, why)) return false;
            text += "// " + f->name + "\nvoid tw_fragment" + std::to_string(k) + "(";
            for (size_t p = 0; p < f->params.size(); ++p) {
                const Param& param = f->params[p];
                static const char* const directions[3] = {"in", "out", "inout"};
                text += (p ? ", " : "") + std::string(directions[int(param.direction)]) + " " + param.type + " " +
                        param.name;
            }
            text += ") {" + body + "}\n";
        }
        // The entry function gives each chained name one local variable and passes it from call to
        // call. Inputs are copied too, because GLSL inputs are read-only and a fragment may take
        // one as out or inout.
        text += "void tw_vertex_shader() {\n";
        for (const std::string& name : inputs)
            text += "    " + types[name] + " " + name + " = " + find_builtin(vertex_inputs, name)->glsl + ";\n";
        for (const std::string& name : outputs)
            text += "    " + types[name] + " " + name + " = " + find_builtin(shader_outputs, name)->glsl + ";\n";
        for (const std::string& name : locals)
            text += "    " + types[name] + " " + name + " = " + zero_of(types[name]) + ";\n";
        for (const Fragment* f : order) {
            size_t k = 0;
            while (distinct[k] != f) ++k;
            text += "    tw_fragment" + std::to_string(k) + "(";
            for (size_t p = 0; p < f->params.size(); ++p) text += (p ? ", " : "") + f->params[p].name;
            text += ");\n";
        }
        // Outputs that are only read are not copied back, which leaves their globals untouched.
        for (const std::string& name : outputs)
            if (written.count(name))
                text += "    " + std::string(find_builtin(shader_outputs, name)->glsl) + " = " + name + ";\n";
        text += "}\n";
        return true;
    }

    IDirect3DDevice9* device;
    uint32_t refs = 1;
    // Held by pointer so that growth of the vector does not move the names whose addresses serve
    // as handles.
    std::vector<std::unique_ptr<Fragment>> fragments;
    std::map<std::string, size_t> by_name;
    // Kept in order of first declaration, which decides the register order when linking.
    std::vector<Constant> constants;
};

} // namespace

HRESULT D3DXCreateBuffer(uint32_t size, ID3DXBuffer** buffer) {
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = new Buffer(size);
    return D3D_OK;
}

// Only the fragment receiver is required; its absence or that of the data fails without a message.
// The handler may be null as long as no include has to be opened. On success the error receiver
// stays null.
HRESULT D3DXGatherFragments(const char* data, uint32_t length, ID3DXInclude* include, uint32_t, ID3DXBuffer** fragments,
                            ID3DXBuffer** errors) {
    if (fragments) *fragments = nullptr;
    if (errors) *errors = nullptr;
    if (!data || !fragments) return D3DERR_INVALIDCALL;
    Gatherer g(include);
    std::string text;
    if (!g.to_text(data, length, "source", text) || !g.add(text, "source", 0)) {
        hand_out(errors, g.errors);
        return D3DERR_INVALIDCALL;
    }
    *fragments = text_buffer(g.out);
    return D3D_OK;
}

// The linker starts with one reference, owned by the caller. The flags are ignored.
HRESULT D3DXCreateFragmentLinker(IDirect3DDevice9* device, uint32_t, ID3DXFragmentLinker** linker) {
    if (!linker) return D3DERR_INVALIDCALL;
    *linker = new FragmentLinker(device);
    return D3D_OK;
}

} // namespace d3d
