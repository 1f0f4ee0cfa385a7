// The fragment syntax, gathering with includes, linking and the constant tables of linked shaders.
#include <cstring>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "platform/d3d/d3dx9_shader.h"
#include "platform/d3d/shaders/shader_constants.h"
#include "platform/d3d/vertex_decl.h"
#include "tests/support/platform/image_compare.h"

using namespace d3d;

namespace {

// Include files from a map; counts what it opens and closes.
class MapInclude final : public ID3DXInclude {
public:
    // Hands out a pointer into the map's own string, without a copy, so the entry must stay
    // unchanged while the gathering reads it. A name that is not in the map leaves both outputs
    // alone and is not counted, so a failed open needs no matching close.
    HRESULT Open(D3DXINCLUDE_TYPE, const char* name, const void*, const void** data, uint32_t* bytes) override {
        auto it = files.find(name);
        if (it == files.end()) return 1;
        ++opened;
        *data = it->second.data();
        *bytes = uint32_t(it->second.size());
        return D3D_OK;
    }
    // Nothing is freed, because the text belongs to the map. The count lets tests check that each
    // successful open was paired with a close, also when gathering fails.
    HRESULT Close(const void*) override {
        ++closed;
        return D3D_OK;
    }
    // Tests fill this before calling add(). The key is the name exactly as it stands between the
    // quotes of the #include.
    std::map<std::string, std::string> files;
    int opened = 0;
    int closed = 0;
};

// Reads up to the first zero byte, so the buffer must hold terminated text. A null buffer, meaning
// there were no messages, gives an empty string.
std::string text_of(ID3DXBuffer* b) { return b ? static_cast<const char*>(b->GetBufferPointer()) : ""; }

// Gathers sources into one linker on the null device.
class FragmentLinkerTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests use linker without
    // checking it.
    void SetUp() override {
        ASSERT_TRUE(device);
        ASSERT_EQ(D3DXCreateFragmentLinker(device.get(), 30720, &linker), D3D_OK);
    }
    // Runs even when SetUp stopped early, hence the null check. The linker goes before the device,
    // which is a member and is destroyed later.
    void TearDown() override {
        if (linker) linker->Release();
    }

    // Runs both steps, gathering and then adding, and returns the code of the first that fails.
    // Only gathering supplies error text, so a refusal by AddFragments shows in the result alone.
    HRESULT add(const std::string& source, std::string* errors = nullptr) {
        ID3DXBuffer* gathered = nullptr;
        ID3DXBuffer* why = nullptr;
        HRESULT hr = D3DXGatherFragments(source.data(), uint32_t(source.size()), &include, 0, &gathered, &why);
        // Overwrites the caller's string on success too, so text from an earlier call does not
        // linger.
        if (errors) *errors = text_of(why);
        if (why) why->Release();
        if (SUCCEEDED(hr)) {
            hr = linker->AddFragments(static_cast<const uint32_t*>(gathered->GetBufferPointer()));
            // Released before any test links, so linking must work from what the linker took over,
            // not from this buffer.
            gathered->Release();
        }
        return hr;
    }

    // Links the named fragments; the shader's text, or the errors.
    HRESULT link(std::initializer_list<const char*> names, std::string& out, const char* profile = "vs_2_0") {
        std::vector<D3DXHANDLE> handles;
        // An unknown name yields a null handle, which is passed on for the linker to judge.
        for (const char* n : names) handles.push_back(linker->GetFragmentHandleByName(n));
        IDirect3DVertexShader9* shader = nullptr;
        ID3DXBuffer* errors = nullptr;
        HRESULT hr = linker->LinkVertexShader(profile, D3DXSHADER_SKIPVALIDATION, handles.data(),
                                              uint32_t(handles.size()), &shader, &errors);
        // Set first so that a failed link leaves its errors in out; a shader, if there is one,
        // replaces them below.
        out = text_of(errors);
        if (errors) errors->Release();
        if (shader) {
            uint32_t size = 0;
            // The first call, without a destination, only asks for the size; the second fills a
            // string of that size.
            shader->GetFunction(nullptr, &size);
            std::string function(size, '\0');
            shader->GetFunction(function.data(), &size);
            // Going through c_str() cuts the text at its first zero byte, so the tests search and
            // measure only the source itself.
            out = function.c_str();
            shader->Release();
        }
        return hr;
    }

    test::TestDevice device{Backend::null, 64, 64};
    ID3DXFragmentLinker* linker = nullptr;
    MapInclude include;
};

// unused_first stands ahead of the used constants on purpose: if it were given a register, rows
// would no longer start at 0. The sources also mix plain, spaced and computed indices and name a
// constant inside a comment, to try the rewriting of names.
const char* const position_source = R"(
constant vec4 unused_first;
constant vec4 rows[4];
constant vec4 tint;
constant ivec4 loop;
fragment place(in vec4 position, out vec4 o_position)
{
    vec4 p = vec4(position.xyz, 1.0);
    o_position = vec4(dot(p, rows[0]), dot(p, rows[1]), dot(p, rows[ 2 ]), dot(p, rows[loop.x + 3]));
}
fragment shade(in vec4 diffuse, out vec4 r_colour)
{
    r_colour = diffuse * tint; // a comment naming rows stays as it is
}
fragment write(in vec4 r_colour, out vec4 o_diffuse)
{
    o_diffuse = r_colour;
}
)";

// Links three chained fragments, then checks the result twice: through the constant table read
// back from the shader's text, and through the generated source itself.
TEST_F(FragmentLinkerTest, LinksInOrderAndGivesRegistersOnlyToUsedConstants) {
    ASSERT_EQ(add(position_source), D3D_OK);
    EXPECT_EQ(linker->GetNumberOfFragments(), 3u);
    std::string text;
    ASSERT_EQ(link({"place", "shade", "write"}, text), D3D_OK) << text;

    ID3DXConstantTable* table = nullptr;
    // The table is read from 32-bit words, so the text is copied into some. The extra word
    // guarantees a terminating zero: 8 characters take 8 / 4 + 1 = 3 words, leaving 4 zero bytes.
    std::vector<uint32_t> words(text.size() / 4 + 1, 0);
    std::memcpy(words.data(), text.data(), text.size());
    ASSERT_EQ(D3DXGetShaderConstantTable(words.data(), &table), D3D_OK);
    D3DXCONSTANTTABLE_DESC desc{};
    ASSERT_EQ(table->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Version, D3DVS_VERSION(2, 0));
    ASSERT_EQ(desc.Constants, 3u); // unused_first takes no register

    struct Expected {
        const char* name;
        D3DXREGISTER_SET set;
        uint32_t first, count;
        D3DXPARAMETER_TYPE type;
    };
    // Each register set counts from 0 by itself. rows takes float registers 0 to 3, tint follows
    // at 4, and loop starts again at 0 among the integers.
    const Expected expected[] = {{"rows", D3DXRS_FLOAT4, 0, 4, D3DXPT_FLOAT},
                                 {"tint", D3DXRS_FLOAT4, 4, 1, D3DXPT_FLOAT},
                                 {"loop", D3DXRS_INT4, 0, 1, D3DXPT_INT}};
    for (uint32_t i = 0; i < 3; ++i) {
        D3DXCONSTANT_DESC c{};
        // Passed in as the number of descriptions there is room for.
        uint32_t n = 1;
        ASSERT_EQ(table->GetConstantDesc(table->GetConstant(nullptr, i), &c, &n), D3D_OK);
        EXPECT_STREQ(c.Name, expected[i].name);
        EXPECT_EQ(c.RegisterSet, expected[i].set);
        EXPECT_EQ(c.RegisterIndex, expected[i].first);
        EXPECT_EQ(c.RegisterCount, expected[i].count);
        EXPECT_EQ(c.Type, expected[i].type);
    }
    // Looking up by name and by index must give the same handle, since callers may mix the two.
    EXPECT_EQ(table->GetConstantByName(nullptr, "tint"), table->GetConstant(nullptr, 1));
    EXPECT_EQ(table->GetConstantByName(nullptr, "unused_first"), nullptr);
    table->Release();

    // Constants become their registers, array elements offsets from the first; the chain runs in order.
    EXPECT_NE(text.find("dot(p, tw_vs_f[0 + (0)])"), std::string::npos) << text;
    // The index expression is carried over as written, spaces included, and put in parentheses so
    // that adding the array's first register cannot change its meaning.
    EXPECT_NE(text.find("dot(p, tw_vs_f[0 + ( 2 )])"), std::string::npos) << text;
    // A constant used inside another's index is replaced as well: loop.x becomes tw_vs_i[0].x
    // within the index of rows.
    EXPECT_NE(text.find("tw_vs_f[0 + (tw_vs_i[0].x + 3)]"), std::string::npos) << text;
    // tint is no array, so it becomes its register directly, with no offset: 4, just after the
    // four of rows.
    EXPECT_NE(text.find("diffuse * tw_vs_f[4]"), std::string::npos) << text;
    // Names are replaced in code only; the word rows in the comment must survive.
    EXPECT_NE(text.find("naming rows stays"), std::string::npos) << text;
    EXPECT_NE(text.find("in vec4 tw_position;"), std::string::npos);
    EXPECT_NE(text.find("in vec4 tw_diffuse;"), std::string::npos);
    // Numbers start at 0, so shade is tw_fragment1 and write is tw_fragment2. The order of the
    // calls matters because write reads the r_colour that shade produces.
    size_t first = text.find("tw_fragment1(diffuse, r_colour);");
    size_t second = text.find("tw_fragment2(r_colour, o_diffuse);");
    EXPECT_TRUE(first != std::string::npos && second != std::string::npos && first < second) << text;
    // Fragments write to a plain o_diffuse, which is then copied to the shader's real output under
    // its prefixed name.
    EXPECT_NE(text.find("tw_o_diffuse = o_diffuse;"), std::string::npos);
}

TEST_F(FragmentLinkerTest, AFragmentLinkedTwiceIsDefinedOnceAndCalledTwice) {
    ASSERT_EQ(add(position_source), D3D_OK);
    std::string text;
    ASSERT_EQ(link({"place", "shade", "shade", "write"}, text), D3D_OK) << text;
    // The first and the last occurrence coincide only if the definition is not repeated; a second
    // one would be a redefinition in GLSL.
    EXPECT_EQ(text.find("void tw_fragment1("), text.rfind("void tw_fragment1(")) << text;
    size_t call = text.find("tw_fragment1(diffuse, r_colour);");
    // Searching from one past the first call finds the second. If there were no first call, npos +
    // 1 wraps to 0 and the whole text is searched again, which fails as it should.
    EXPECT_NE(text.find("tw_fragment1(diffuse, r_colour);", call + 1), std::string::npos) << text;
}

// GLSL does not let a shader write to its inputs, so an inout parameter needs a local variable
// that starts from tw_position. Later fragments then read the changed local.
TEST_F(FragmentLinkerTest, AFragmentMayReplaceAVertexInputForTheFragmentsAfterIt) {
    ASSERT_EQ(add(R"(
fragment move(inout vec4 position) { position.x += 1.0; }
fragment place(in vec4 position, out vec4 o_position) { o_position = position; }
)"),
              D3D_OK);
    std::string text;
    ASSERT_EQ(link({"move", "place"}, text), D3D_OK) << text;
    EXPECT_NE(text.find("vec4 position = tw_position;"), std::string::npos) << text;
}

// The source must gather without errors, as only the link may fail. reason is a part of the
// expected message, not the whole of it.
struct LinkFailure {
    const char* name;
    const char* source;
    std::vector<const char*> order;
    const char* profile;
    const char* reason;
};

// Building on the fixture gives every case a fresh linker, so the shared source can be added again
// without clashing.
class LinkFailures : public FragmentLinkerTest, public ::testing::WithParamInterface<LinkFailure> {};

// Calls the linker directly instead of through link(), because it must also see that no shader
// comes back beside the error code.
TEST_P(LinkFailures, RefuseWithTheReason) {
    const LinkFailure& c = GetParam();
    ASSERT_EQ(add(c.source), D3D_OK);
    std::vector<D3DXHANDLE> handles;
    for (const char* n : c.order) handles.push_back(linker->GetFragmentHandleByName(n));
    IDirect3DVertexShader9* shader = nullptr;
    ID3DXBuffer* errors = nullptr;
    EXPECT_EQ(linker->LinkVertexShader(c.profile, 0, handles.data(), uint32_t(handles.size()), &shader, &errors),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(shader, nullptr);
    EXPECT_NE(text_of(errors).find(c.reason), std::string::npos) << text_of(errors);
    if (errors) errors->Release();
}

// One source serves all the cases. Its conflicts, such as r_value being vec3 in writer but vec4 in
// reader, are no error while gathering; they matter only once the fragments concerned are linked
// together.
const char* const chain_source = R"(
constant vec4 c;
constant vec4 many[96];
constant ivec4 counter;
fragment place(in vec4 position, out vec4 o_position) { o_position = position * c; }
fragment reader(in vec4 r_value, out vec4 o_diffuse) { o_diffuse = r_value; }
fragment writer(out vec3 r_value) { r_value = vec3(1.0); }
fragment wide(out vec4 r_value) { r_value = vec4(1.0); }
fragment colour(out vec4 o_diffuse) { o_diffuse = vec4(1.0); }
fragment indexless(out vec4 o_specular) { o_specular = many; }
fragment big(out vec4 o_specular) { o_specular = many[0] + c; }
fragment counting(out vec4 o_fog_colour) { o_fog_colour = vec4(counter); }
fragment named_like_constant(in vec4 c, out vec4 o_position) { o_position = c; }
)";

// WriterAfterReader has a writer of the right type, but behind its reader, which does not count.
// FloatRegistersOf11 needs 1 register for c and 96 for many, 97 together, one more than vs_1_1
// has. IntegerRegistersOf11 fails on a single ivec4. MissingFragment sends a null handle.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkFailures,
    ::testing::Values(
        LinkFailure{"UnknownProfile", chain_source, {"place"}, "vs_3_0", "unknown profile"},
        LinkFailure{"InputWithoutWriter", chain_source, {"place", "reader"}, "vs_2_0", "no earlier fragment writes"},
        LinkFailure{"WriterAfterReader", chain_source, {"place", "reader", "wide"}, "vs_2_0", "no earlier fragment"},
        LinkFailure{"TwoTypes", chain_source, {"place", "writer", "reader"}, "vs_2_0", "elsewhere it is"},
        LinkFailure{"NoPosition", chain_source, {"colour"}, "vs_2_0", "no fragment writes o_position"},
        LinkFailure{"ArrayWithoutIndex", chain_source, {"place", "indexless"}, "vs_2_0", "without an index"},
        LinkFailure{"FloatRegistersOf11", chain_source, {"place", "big"}, "vs_1_1", "more float registers"},
        LinkFailure{"IntegerRegistersOf11", chain_source, {"place", "counting"}, "vs_1_1", "more integer registers"},
        LinkFailure{
            "ParameterNamedAfterConstant", chain_source, {"named_like_constant"}, "vs_2_0", "after the constant"},
        LinkFailure{"MissingFragment", chain_source, {"place", "no_such_fragment"}, "vs_2_0", "not one of this"}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike a LinkFailure, this source must already be refused by the gathering, so no list of
// fragments or profile is needed.
struct GatherFailure {
    const char* name;
    const char* source;
    const char* reason;
};

class GatherFailures : public FragmentLinkerTest, public ::testing::WithParamInterface<GatherFailure> {};

TEST_P(GatherFailures, RefuseWithTheReason) {
    // Present for every case, though only ErrorInsideInclude opens it. Its fragment has no closing
    // brace, and the message must name the included file and the line in it.
    include.files["missing_body"] = "fragment f(out vec4 o_diffuse) {";
    std::string errors;
    EXPECT_EQ(add(GetParam().source, &errors), D3DERR_INVALIDCALL);
    EXPECT_NE(errors.find(GetParam().reason), std::string::npos) << errors;
    // A refused source must leave the linker as empty as it was.
    EXPECT_EQ(linker->GetNumberOfFragments(), 0u);
}

// OversizedArray is one past the limit of 256. DirectiveInBody and OtherDirective use the same
// #define, but inside a body its place is what gets reported, and between fragments its kind.
// ReservedName protects the tw_ prefix that the linker uses for its own names.
INSTANTIATE_TEST_SUITE_P(
    Cases, GatherFailures,
    ::testing::Values(
        GatherFailure{"OpenBody", "fragment f(out vec4 o_diffuse) { o_diffuse = vec4(1.0);", "no closing brace"},
        GatherFailure{"UnknownWord", "uniform vec4 x;", "neither 'constant' nor 'fragment'"},
        GatherFailure{"DirectiveInBody", "fragment f(out vec4 o_fog) {\n#define X 1\n}", "only between fragments"},
        GatherFailure{"OtherDirective", "#define X 1\n", "only #include"},
        GatherFailure{"ReservedName", "constant vec4 tw_secret;", "reserved"},
        GatherFailure{"BadParameterType", "fragment f(out mat4 o_fog) {}", "float, vec2, vec3 or vec4"},
        GatherFailure{"OversizedArray", "constant vec4 bones[257];", "array size of 1 to 256"},
        GatherFailure{"UnclosedComment", "/* never closed", "comment is not closed"},
        GatherFailure{"MissingInclude", "#include \"nowhere\"\n", "cannot open include nowhere"},
        GatherFailure{"ErrorInsideInclude", "#include \"missing_body\"\n", "missing_body(1): fragment f has no"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FragmentLinkerTest, IncludesAreGatheredOnceAndClosed) {
    include.files["common"] = "#include \"deeper\"\nconstant vec4 shared_value;";
    // Uses shared_value although its declaration in common comes after the include of this file.
    // Constants therefore have to be matched to fragments when linking, not while reading.
    include.files["deeper"] = "fragment from_deeper(out vec4 o_position) { o_position = shared_value; }";
    ASSERT_EQ(add("#include \"common\"\n#include \"common\"\n#include \"deeper\"\n"
                  "fragment own(out vec4 o_diffuse) { o_diffuse = shared_value; }"),
              D3D_OK);
    // Four #include lines are met, two for common and two for deeper, but each file is opened only
    // once. A second reading would define from_deeper twice.
    EXPECT_EQ(include.opened, 2);
    EXPECT_EQ(include.closed, 2);
    EXPECT_EQ(linker->GetNumberOfFragments(), 2u);
    std::string text;
    EXPECT_EQ(link({"from_deeper", "own"}, text), D3D_OK) << text;
}

TEST_F(FragmentLinkerTest, IncludesNestedTooDeepAreRefused) {
    // f0 to f11 each include the next, and f11 names f12, which does not exist. Without a limit on
    // depth the chain would end in a failed open instead, so the test checks the message as well
    // as the code.
    for (int i = 0; i < 12; ++i)
        include.files[std::string("f").append(std::to_string(i))] =
            std::string("#include \"f").append(std::to_string(i + 1)).append("\"\n");
    std::string errors;
    EXPECT_EQ(add("#include \"f0\"\n", &errors), D3DERR_INVALIDCALL);
    EXPECT_NE(errors.find("nest too deep"), std::string::npos) << errors;
    // The files already open when the limit is hit must still be closed on the way out.
    EXPECT_EQ(include.opened, include.closed);
}

TEST_F(FragmentLinkerTest, ABufferWithAKnownFragmentOrAChangedConstantIsRefusedWhole) {
    ASSERT_EQ(add("constant vec4 k[2];\nfragment a(out vec4 o_position) { o_position = k[0]; }"), D3D_OK);
    // b is new, but it shares a buffer with the known a, so neither may be taken; the null handle
    // for b below checks that.
    EXPECT_EQ(add("fragment b(out vec4 o_fog) {}\nfragment a(out vec4 o_position) {}"), D3DERR_INVALIDCALL);
    // Here the fragment is new and the constant is the conflict: k was declared with 2 elements
    // and now has 3.
    EXPECT_EQ(add("constant vec4 k[3];\nfragment c(out vec4 o_fog) {}"), D3DERR_INVALIDCALL);
    EXPECT_EQ(linker->GetNumberOfFragments(), 1u);
    EXPECT_EQ(linker->GetFragmentHandleByName("b"), nullptr);
    // The same declaration again is fine.
    EXPECT_EQ(add("constant vec4 k[2];\nfragment d(out vec4 o_fog) {}"), D3D_OK);
    // Source text that never went through gathering is refused, even though its syntax is valid.
    EXPECT_EQ(linker->AddFragments(reinterpret_cast<const uint32_t*>("fragment raw(out vec4 o_fog) {}")),
              D3DERR_INVALIDCALL);
}

TEST(ShaderConstantTable, MalformedTablesAreRefused) {
    // Each text breaks one rule of the table's form. For example, a float at 255 with a count of 2
    // would reach register 256, past the last one, and a count of 0 covers no register at all.
    const char* const texts[] = {
        "",
        "void main() {}",
        "// constant table\n// version FFFE0200\n",      // no end line
        "// constant table\n// end of constant table\n", // no version
        "// constant table\n// version FFFE0200\n// constant a half 0 1\n// end of constant table\n",
        "// constant table\n// version FFFE0200\n// constant a float 255 2\n// end of constant table\n",
        "// constant table\n// version FFFE0200\n// constant a float 0 0\n// end of constant table\n",
        "// constant table\n// version FFFE0200\n// constant 9a float 0 1\n// end of constant table\n",
        "// constant table\n// version FFFE0200\n// stray line\n// end of constant table\n",
        "// constant table\n// creator\n// version FFFE0200\n// end of constant table\n", // bare creator line
        "// constant table\n// creator",
        "// constant table\n//  creator x\n// version FFFE0200\n// end of constant table\n",
    };
    for (const char* t : texts) {
        // Even the empty text gets one zero word, so the reader always finds an end.
        std::vector<uint32_t> words(std::strlen(t) / 4 + 1, 0);
        std::memcpy(words.data(), t, std::strlen(t));
        ID3DXConstantTable* table = nullptr;
        EXPECT_EQ(D3DXGetShaderConstantTable(words.data(), &table), D3DERR_INVALIDCALL) << t;
        EXPECT_EQ(table, nullptr);
    }
}

TEST(ShaderConstantTable, WrittenTablesReadBack) {
    ShaderConstantTable t;
    t.creator = "tests";
    t.version = D3DVS_VERSION(1, 1);
    // The first constant touches the upper limit exactly: 3 + 253 = 256, so its last register is
    // 255, which must still be accepted.
    t.constants = {{"a", D3DXRS_FLOAT4, 3, 253}, {"b", D3DXRS_BOOL, 0, 2}};
    // Shader code after the table shows that the reader stops at the table's end line and does not
    // take what follows for a malformed entry.
    std::string text = write_constant_table(t) + "void main() {}\n";
    ShaderConstantTable back;
    ASSERT_TRUE(read_constant_table(text.c_str(), text.size(), back));
    EXPECT_EQ(back.creator, "tests");
    EXPECT_EQ(back.version, t.version);
    ASSERT_EQ(back.constants.size(), 2u);
    EXPECT_EQ(back.constants[0].first, 3u);
    EXPECT_EQ(back.constants[0].count, 253u);
    EXPECT_EQ(back.constants[1].set, D3DXRS_BOOL);
}

// Only offset, type, usage and usage index are compared; the stream is checked against 0 for every
// element.
struct FvfCase {
    const char* name;
    uint32_t fvf;
    std::vector<D3DVERTEXELEMENT9> elements; // without the end marker
};

class DeclaratorFromFvf : public ::testing::TestWithParam<FvfCase> {};

TEST_P(DeclaratorFromFvf, GivesTheElementsInOrder) {
    D3DVERTEXELEMENT9 out[MAX_FVF_DECL_SIZE];
    ASSERT_EQ(D3DXDeclaratorFromFVF(GetParam().fvf, out), D3D_OK);
    const auto& want = GetParam().elements;
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(out[i].Stream, 0);
        EXPECT_EQ(out[i].Offset, want[i].Offset);
        EXPECT_EQ(out[i].Type, want[i].Type);
        EXPECT_EQ(out[i].Usage, want[i].Usage);
        EXPECT_EQ(out[i].UsageIndex, want[i].UsageIndex);
    }
    // The end marker must come directly after the last expected element, which also proves that
    // there are no extra ones.
    EXPECT_EQ(out[want.size()].Stream, 0xFF);
}

// Fills in stream 0 and the default method. The offset is written out by hand for each element, so
// the expected layout does not depend on the code under test.
D3DVERTEXELEMENT9 el(uint16_t offset, uint8_t type, uint8_t usage, uint8_t index = 0) {
    return {0, offset, type, D3DDECLMETHOD_DEFAULT, usage, index};
}

// Each offset is the sum of the sizes before it. In IndexedBlending, three blend values follow the
// position, but the last holds packed indices, so two float weights run from 12 to 20 and the
// indices to 24. The specular colour has usage index 1 even without a diffuse one, and two 8-byte
// coordinates start at 28 and 36.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DeclaratorFromFvf,
    ::testing::Values(
        FvfCase{"Screen",
                0x144,
                {el(0, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT), el(16, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR),
                 el(20, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD)}},
        FvfCase{"Standard",
                0x152,
                {el(0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION), el(12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL),
                 el(24, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR), el(28, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD)}},
        FvfCase{"ThreeFloatCoordinate",
                0x10142,
                {el(0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION), el(12, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR),
                 el(16, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_TEXCOORD)}},
        FvfCase{"PointSize",
                0x62,
                {el(0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION), el(12, D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_PSIZE),
                 el(16, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR)}},
        FvfCase{"OneBlendWeight",
                0x156,
                {el(0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION), el(12, D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_BLENDWEIGHT),
                 el(16, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL), el(28, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR),
                 el(32, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD)}},
        FvfCase{"IndexedBlending",
                D3DFVF_XYZB3 | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_SPECULAR | D3DFVF_TEX2,
                {el(0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION), el(12, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_BLENDWEIGHT),
                 el(20, D3DDECLTYPE_UBYTE4, D3DDECLUSAGE_BLENDINDICES),
                 el(24, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1),
                 el(28, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0),
                 el(36, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 1)}}),
    [](const auto& info) { return std::string(info.param.name); });

// Five float weights have no declaration type, as the widest holds four floats. With
// D3DFVF_LASTBETA_UBYTE4 the fifth becomes the indices, four weights remain, and the same code is
// accepted.
TEST(DeclaratorFromFvfRefusal, CodesWithoutAPositionOrWithTooManyWeights) {
    D3DVERTEXELEMENT9 out[MAX_FVF_DECL_SIZE];
    EXPECT_EQ(D3DXDeclaratorFromFVF(D3DFVF_NORMAL | D3DFVF_DIFFUSE, out), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXDeclaratorFromFVF(D3DFVF_XYZB5, out), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXDeclaratorFromFVF(D3DFVF_XYZB5 | D3DFVF_LASTBETA_UBYTE4, out), D3D_OK);
}

} // namespace
