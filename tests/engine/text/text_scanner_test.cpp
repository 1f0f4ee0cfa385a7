/*
 * Runs a TextScanner over short texts and compares the tokens and their line numbers with expected
 * lists. The scanner is used by deriving from it: scan walks the text and calls on_token for each
 * piece, and the subclasses here collect what they are given. The table of cases leaves empty
 * tokens out, while a separate test pins down where they occur. The last test keeps the bare
 * pointers to show that they outlive the callback.
 */
#include "engine/text/text_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Seen {
    std::string text;
    uint32_t line;
    bool operator==(const Seen& o) const { return text == o.text && line == o.line; }
};

// GoogleTest finds this through argument-dependent lookup and uses it in failure messages instead
// of dumping the bytes of the struct.
void PrintTo(const Seen& s, std::ostream* os) { *os << '[' << s.text << "]@" << s.line; }

// Records every token handed over, the empty ones included.
class RecordingScanner : public TextScanner {
public:
    std::vector<Seen> all;

protected:
    void on_token(const char* text, uint32_t line) override { all.push_back({text, line}); }
};

std::vector<Seen> non_empty_tokens(const std::string& text) {
    RecordingScanner s;
    s.scan(text.c_str());
    std::vector<Seen> out;
    for (const Seen& t : s.all)
        if (!t.text.empty()) out.push_back(t);
    return out;
}

struct ScanCase {
    const char* name;
    const char* text;
    std::vector<Seen> tokens;
};

class TextScannerCases : public ::testing::TestWithParam<ScanCase> {};

TEST_P(TextScannerCases, CutsTheTextIntoTokensWithTheirLines) {
    EXPECT_EQ(non_empty_tokens(GetParam().text), GetParam().tokens);
}

const ScanCase scan_cases[] = {
    {"BlanksTabsAndLineEndsSeparate", "a\tb  c\r\nd\n\ne", {{"a", 1}, {"b", 1}, {"c", 1}, {"d", 2}, {"e", 4}}},
    {"LineCommentRunsToTheLineEnd", "a // b c\nd", {{"a", 1}, {"d", 2}}},
    {"LineCommentEndsATouchingWord", "a// b\nc", {{"a", 1}, {"c", 2}}},
    {"BlockCommentSpansLines", "a /* b\n c */ d", {{"a", 1}, {"d", 2}}},
    {"BlockCommentOpenerIsNotItsCloser", "/*/ x */ y", {{"y", 1}}},
    {"BlockCommentAfterAWordRunsToTheLineEnd", "x/* y */ z\nw", {{"x", 1}, {"w", 2}}},
    {"StringKeepsItsQuotesAndSpansLines", "\"a b\nc\" d", {{"\"a b\nc\"", 2}, {"d", 2}}},
    {"StringEndsATouchingWord", "name\"s t\"x", {{"name", 1}, {"\"s t\"", 1}, {"x", 1}}},
    {"UnterminatedStringIsStillAToken", "a \"open\nend", {{"a", 1}, {"\"open\nend", 2}}},
    {"DelimitersAreTokensOfTheirOwn",
     "f(1,2){x}/y:z",
     {{"f", 1},
      {"(", 1},
      {"1", 1},
      {",", 1},
      {"2", 1},
      {")", 1},
      {"{", 1},
      {"x", 1},
      {"}", 1},
      {"/", 1},
      {"y", 1},
      {":", 1},
      {"z", 1}}},
    {"EqualsSignIsPartOfATouchingWord", "Size=5 Size = 5", {{"Size=5", 1}, {"Size", 1}, {"=", 1}, {"5", 1}}},
    {"LastWordWithoutALineEnd", "first\nlast", {{"first", 1}, {"last", 2}}},
    {"CommentsOnly", "// one\n/* two\n */", {}},
    {"UnterminatedBlockCommentSwallowsTheRest", "a /* b c", {{"a", 1}}},
};

INSTANTIATE_TEST_SUITE_P(Scan, TextScannerCases, ::testing::ValuesIn(scan_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextScanner, HandsOverWhatWasGatheredWhenTheTextEnds) {
    RecordingScanner words;
    words.scan("a b");
    EXPECT_EQ(words.all, (std::vector<Seen>{{"a", 1}, {"b", 1}}));

    RecordingScanner trailing_blank;
    trailing_blank.scan("a ");
    // The blank has already closed "a", so the end of the text hands over a second, empty token.
    EXPECT_EQ(trailing_blank.all, (std::vector<Seen>{{"a", 1}, {"", 1}}));

    RecordingScanner empty;
    empty.scan("");
    EXPECT_EQ(empty.all, (std::vector<Seen>{{"", 1}}));
}

TEST(TextScanner, LongTokensAreCutButScanningGoesOn) {
    std::string word(300, 'w');
    std::string string_token = "\"" + std::string(300, 's') + "\"";
    auto tokens = non_empty_tokens(word + " " + string_token + " next");
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0].text, std::string(TextScanner::max_token_length, 'w'));
    // The opening quote counts towards the limit, which leaves room for one 's' less, and the
    // closing quote is cut off with the rest.
    EXPECT_EQ(tokens[1].text, "\"" + std::string(TextScanner::max_token_length - 1, 's'));
    EXPECT_EQ(tokens[2].text, "next");
}

TEST(TextScanner, TokenTextsStayValidUntilTheScannerGoes) {
    class Keeping : public TextScanner {
    public:
        std::vector<const char*> kept;

    protected:
        void on_token(const char* text, uint32_t) override { kept.push_back(text); }
    } s;
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "token" + std::to_string(i) + " ";
    s.scan(text.c_str());
    // The blank after the last word adds an empty token at the end, hence "at least" and not
    // "exactly" 2000.
    ASSERT_GE(s.kept.size(), 2000u);
    EXPECT_STREQ(s.kept[0], "token0");
    EXPECT_STREQ(s.kept[1999], "token1999");
}

} // namespace
