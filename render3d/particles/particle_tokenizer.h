#pragma once
// Particle scripts as tokens: each token classified by the keyword table, kept in a list with a read
// cursor; the readers of number, vector, colour and op values; the value records they fill.
#include "engine/dyn_array.h"
#include "engine/text/text_scanner.h"
#include "render3d/colour.h"

#include <cstdint>
#include <string>

enum ParticleTokenKind : uint32_t {
    ptk_number = 1,
    ptk_equals = 2,
    ptk_comma = 3,
    ptk_open_paren = 4,
    ptk_close_paren = 5,
    ptk_open_brace = 6,
    ptk_close_brace = 7,
    ptk_string = 8,
    ptk_particle_system = 9,
    ptk_event_sequence = 10,
    ptk_random = 11,
    ptk_xyz = 12,
    ptk_rgba = 13,
    ptk_texture = 14,
    ptk_model = 15,
    ptk_fade = 16,
    ptk_so = 17,
    ptk_at = 18,
    ptk_initial = 19,
    ptk_final = 20,
    ptk_colour_op_value = 21,
    ptk_alpha_op_value = 22,
    ptk_position = 23,
    ptk_numeric_property = 24,
    ptk_vector_property = 25,
    ptk_colour_op = 26,
    ptk_alpha_op = 27,
    ptk_particle_number = 28,
    ptk_particle_vector = 29,
    ptk_particle_colour = 30,
    ptk_unknown = 31,
};

struct ParticleToken {
    const char* text; // pooled; a string keeps both quote characters
    uint32_t kind;
    uint32_t line; // line the token ends on, from 1
};

// What a compile error carries: the message, as the compiler reports it.
struct ParticleScriptError {
    std::string message;
};

struct FloatRange {
    float low;
    float high;
};

struct VectorRange {
    float low_x, low_y, low_z;
    float high_x, high_y, high_z;
};

struct ColorRange {
    Colour low;
    Colour high;
};

// Equal without regard to case (ASCII).
bool particle_word_equals(const char* a, const char* b);

// The kind of a word by the keyword table (case ignored); 31 when it is not there.
uint32_t particle_keyword_kind(const char* word);

// A float cut to an integer without undefined results: NaN gives 0, values beyond 64 bits stop at the edge.
// Callers keep the low bits they need.
int64_t truncate_to_integer(float value);

/// Owns its tokens and their texts for its lifetime (one compilation).
class ParticleTokenizer : public TextScanner {
public:
    ParticleTokenizer();
    ~ParticleTokenizer() override;

    int32_t count() const { return tokens.count; }
    // The token at the cursor; null before the first.
    const ParticleToken* current() const { return static_cast<const ParticleToken*>(tokens.get(tokens.current)); }
    const ParticleToken* at(int32_t i) const { return static_cast<const ParticleToken*>(tokens.get(i)); }
    uint32_t cursor() const { return tokens.current; }
    // Moves on one token and returns 1; 0 (staying) at the last token.
    int advance();

    // Parser steps; each throws its message.
    void next();                       // advance, "Unexpected end-of-file." at the last token
    uint32_t kind() const;             // the current token's kind (throws at the end of the text)
    const char* text() const;          // the current token's text
    void read_number(FloatRange& out); // a number or Random(a, b), past its last token
    void read_vector(VectorRange& out);
    void read_colour(ColorRange& out);

protected:
    void on_token(const char* text, uint32_t line) override;

private:
    DynArray tokens{};
};
