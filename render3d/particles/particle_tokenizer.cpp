/*
 * Turns the words of a particle script into classified tokens and reads values back from them.
 * on_token gives each word a kind, by its first characters or else by a search of the keyword
 * table, and appends it without moving the read cursor. The parser side then walks the list: kind
 * and text look at the token under the cursor, next steps on, and the number, vector and colour
 * readers are built from these three. A syntax error is thrown as a ParticleScriptError, so the
 * readers return no status.
 */
#include "render3d/particles/particle_tokenizer.h"

#include "engine/misc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {

struct Keyword {
    const char* text;
    uint32_t kind;
};

// ASCII case folding, so the locale never changes what a keyword is.
int fold(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// Gives the order used for both the sort and the search, which must agree. A word that is a prefix
// of another comes first: VELOCITY against VELOCITYX ends as 0 - 'X', which is negative.
int compare_folded(const char* a, const char* b) {
    for (;; ++a, ++b) {
        int x = fold(static_cast<unsigned char>(*a));
        int y = fold(static_cast<unsigned char>(*b));
        if (x != y || x == 0) return x - y;
    }
}

// Text shorter than the prefix fails at its own terminator, so nothing past its end is read.
bool starts_with_folded(const char* text, const char* prefix) {
    for (; *prefix; ++text, ++prefix)
        if (fold(static_cast<unsigned char>(*text)) != fold(static_cast<unsigned char>(*prefix))) return false;
    return true;
}

// Not const, because it is sorted in place. Rows may be added in any order, but each text must be
// unique, or the search could return either row's kind.
Keyword keyword_table[] = {
    {"=", ptk_equals},
    {",", ptk_comma},
    {"(", ptk_open_paren},
    {")", ptk_close_paren},
    {"{", ptk_open_brace},
    {"}", ptk_close_brace},
    {"PARTICLESYSTEM", ptk_particle_system},
    {"EVENTSEQUENCE", ptk_event_sequence},
    {"RANDOM", ptk_random},
    {"XYZ", ptk_xyz},
    {"RGBA", ptk_rgba},
    {"TEXTURE", ptk_texture},
    {"MODEL", ptk_model},
    {"FADE", ptk_fade},
    {"SO", ptk_so},
    {"AT", ptk_at},
    {"INITIAL", ptk_initial},
    {"FINAL", ptk_final},
    {"POSITION", ptk_position},
    {"LIFETIME", ptk_numeric_property},
    {"EMITRATE", ptk_numeric_property},
    {"NUMPARTICLES", ptk_numeric_property},
    {"LOOP", ptk_numeric_property},
    {"TIMEDELAY", ptk_numeric_property},
    {"SOURCEBLENDING", ptk_numeric_property},
    {"DESTBLENDING", ptk_numeric_property},
    {"NEEDONWATER", ptk_numeric_property},
    {"FOLLOWCAMERA", ptk_numeric_property},
    {"SELFROTATION", ptk_numeric_property},
    {"SELFROTSPEED", ptk_numeric_property},
    {"HAS_ROTATION", ptk_numeric_property},
    {"ISSMO", ptk_numeric_property},
    {"TEXTURENUMBER", ptk_numeric_property},
    {"TEXTUREPERIOD", ptk_numeric_property},
    {"RCHANGE", ptk_numeric_property},
    {"ORIR", ptk_numeric_property},
    {"ROTATION_SPEED", ptk_numeric_property},
    {"SPAWNDIR", ptk_vector_property},
    {"EMITRADIUS", ptk_vector_property},
    {"GRAVITY", ptk_vector_property},
    {"ORIENTATION", ptk_vector_property},
    {"SELFROTAXIS", ptk_vector_property},
    {"ROTATION_CENTER", ptk_vector_property},
    {"ROTATION_AXIS", ptk_vector_property},
    {"OFFSET", ptk_vector_property},
    {"COLOROP", ptk_colour_op},
    {"ALPHAOP", ptk_alpha_op},
    {"EVENTTIMER", ptk_particle_number},
    {"SIZE", ptk_particle_number},
    {"COLORRED", ptk_particle_number},
    {"COLORGREEN", ptk_particle_number},
    {"COLORBLUE", ptk_particle_number},
    {"COLORALPHA", ptk_particle_number},
    {"VELOCITYX", ptk_particle_number},
    {"VELOCITYY", ptk_particle_number},
    {"VELOCITYZ", ptk_particle_number},
    {"VELOCITY", ptk_particle_vector},
    {"COLOR", ptk_particle_colour},
};

bool keyword_less(const Keyword& a, const Keyword& b) { return compare_folded(a.text, b.text) < 0; }

// The table in search order, sorted the first time it is needed.
const Keyword* sorted_keywords() {
    // A function-local static runs its initialiser once, even when several threads arrive
    // together, so no lookup sees a half-sorted table.
    static const bool sorted = [] {
        std::sort(std::begin(keyword_table), std::end(keyword_table), keyword_less);
        return true;
    }();
    (void)sorted;
    return keyword_table;
}

[[noreturn]] void fail(const char* message) { throw ParticleScriptError{message}; }

// Keeps the low eight bits of the truncated value instead of clamping: 255.9 gives 255, 256 gives
// 0 and -1 gives 255.
uint8_t colour_byte(float value) { return static_cast<uint8_t>(truncate_to_integer(value)); }

} // namespace

bool particle_word_equals(const char* a, const char* b) { return compare_folded(a, b) == 0; }

uint32_t particle_keyword_kind(const char* word) {
    const Keyword* table = sorted_keywords();
    size_t lo = 0;
    size_t hi = std::size(keyword_table);
    // The word can only be in [lo, hi); hi is exclusive, so mid is a valid index and the range
    // shrinks on each pass until it is empty.
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        int c = compare_folded(word, table[mid].text);
        if (c == 0) return table[mid].kind;
        if (c < 0) hi = mid;
        else lo = mid + 1;
    }
    return ptk_unknown;
}

int64_t truncate_to_integer(float value) {
    if (std::isnan(value)) return 0;
    // As a float this literal is exactly 2^63, the first value too large for int64_t; casting it
    // or anything above would be undefined.
    if (value >= 9.2233720e18f) return INT64_MAX;
    if (value <= -9.2233720e18f) return INT64_MIN;
    return static_cast<int64_t>(value);
}

ParticleTokenizer::ParticleTokenizer() { tokens.init(sizeof(ParticleToken), 30, 0); }

ParticleTokenizer::~ParticleTokenizer() { tokens.free(); }

void ParticleTokenizer::on_token(const char* word, uint32_t line) {
    if (!word || !*word) return;
    ParticleToken token{word, ptk_unknown, line};
    // The first character decides before the table is asked, so a quoted "FADE" stays a string.
    // Only a digit or a minus starts a number: -.5 is one, but .5 goes to the table and comes back
    // unknown.
    if ((word[0] >= '0' && word[0] <= '9') || word[0] == '-') token.kind = ptk_number;
    else if (word[0] == '"') token.kind = ptk_string;
    else if (starts_with_folded(word, "COLOR_")) token.kind = ptk_colour_op_value;
    else if (starts_with_folded(word, "ALPHA_")) token.kind = ptk_alpha_op_value;
    else token.kind = particle_keyword_kind(word);
    uint32_t cursor = tokens.current; // adding moves the array's current index
    tokens.add(&token);
    tokens.current = cursor;
}

int ParticleTokenizer::advance() {
    // The cursor counts from 1, with 0 before the first token, so it equals count on the last one.
    // An empty list returns 0 at once.
    if (static_cast<int64_t>(tokens.current) >= tokens.count) return 0;
    ++tokens.current;
    return 1;
}

void ParticleTokenizer::next() {
    if (!advance()) fail("Unexpected end-of-file.");
}

uint32_t ParticleTokenizer::kind() const {
    const ParticleToken* t = current();
    if (!t) fail("Unexpected end-of-file.");
    return t->kind;
}

const char* ParticleTokenizer::text() const {
    const ParticleToken* t = current();
    if (!t) fail("Unexpected end-of-file.");
    return t->text;
}

// A plain number fills both bounds, so 5 gives 5 to 5, while Random(2, 8) gives 2 to 8; the bounds
// keep their written order. The cursor must end on a following token, so a value that is the
// script's last token throws.
void ParticleTokenizer::read_number(FloatRange& out) {
    uint32_t k = kind();
    if (k == ptk_number) {
        out.low = out.high = static_cast<float>(parse_double(text()));
        next();
        return;
    }
    if (k != ptk_random) fail("Expecting either Random(...) or a number value.");
    next();
    if (kind() != ptk_open_paren) fail("Expecting opening paren after Random keyword.");
    next();
    if (kind() != ptk_number) fail("Expecting first number within Random(...).");
    float low = static_cast<float>(parse_double(text()));
    next();
    if (kind() != ptk_comma) fail("Expecting comma within Random(...).");
    next();
    if (kind() != ptk_number) fail("Expecting second number within Random(...).");
    float high = static_cast<float>(parse_double(text()));
    next();
    if (kind() != ptk_close_paren) fail("Missing close paren on Random(...).");
    next();
    // Stored only after the whole Random(...) has parsed, so an error on the way leaves out
    // unchanged.
    out.low = low;
    out.high = high;
}

void ParticleTokenizer::read_vector(VectorRange& out) {
    if (kind() != ptk_xyz) fail("Expecting XYZ(...)!");
    next();
    if (kind() != ptk_open_paren) fail("Expecting ( after XYZ!");
    next();
    FloatRange c[3];
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (kind() != ptk_comma) fail("Vector components must be seperated by a comma.");
            next();
        }
        read_number(c[i]);
    }
    if (kind() != ptk_close_paren) fail("Expecting ) to close vector.");
    next();
    // Regroups the ranges from per component to per bound: XYZ(0, Random(1, 3), -2) gives low (0,
    // 1, -2) and high (0, 3, -2).
    out = VectorRange{c[0].low, c[1].low, c[2].low, c[0].high, c[1].high, c[2].high};
}

// Each component may be a Random(...) of its own, as in a vector; out is written only when all
// four and the closing paren have been read.
void ParticleTokenizer::read_colour(ColorRange& out) {
    if (kind() != ptk_rgba) fail("Expecting RGBA(...)!");
    next();
    if (kind() != ptk_open_paren) fail("Expecting ( after RGBA!");
    next();
    FloatRange c[4];
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (kind() != ptk_comma) fail("Color components must be seperated by a comma.");
            next();
        }
        read_number(c[i]);
    }
    if (kind() != ptk_close_paren) fail("Expecting ) to close vector.");
    next();
    out.low = Colour{colour_byte(c[0].low), colour_byte(c[1].low), colour_byte(c[2].low), colour_byte(c[3].low)};
    out.high = Colour{colour_byte(c[0].high), colour_byte(c[1].high), colour_byte(c[2].high), colour_byte(c[3].high)};
}
