#pragma once
// The process-wide text encoding: one table of character operations chosen once at start-up for the
// configured code page, and TextCursor, a one-pointer cursor that walks a text through that table. Nothing
// outside this layer looks at how many bytes a character takes.
#include <cstdint>

// Encoding modes.
enum TextEncodingMode : uint32_t {
    text_mode_single_byte = 0, // one byte a character
    text_mode_multi_byte = 1,  // the platform code page's lead bytes (one or two bytes a character)
    text_mode_two_byte = 2,    // always two bytes, first byte high; terminator two zero bytes
    text_mode_lead_table = 3,  // bytes flagged in lead_byte_table start two-byte characters
};

// The operation table; texts are terminated by unit_size zero bytes.
struct TextEncoding {
    uint32_t unit_size; // bytes of the terminator and of the smallest character unit

    uint32_t (*current_char)(const char* p);             // 0 at the terminator
    char* (*advance)(const char* p);                     // past the character at p
    char* (*put_char)(char* p, uint32_t c);              // stores c, returns the position after it
    uint32_t (*length)(const char* text);                // characters before the terminator
    uint32_t (*byte_size)(const char* text);             // bytes before the terminator
    void (*copy)(char* destination, const char* source); // with the terminator
    void (*copy_chars)(char* destination, const char* source, uint32_t n);
    void (*copy_bytes)(char* destination, const char* source, uint32_t n);
    void (*append)(char* destination, const char* source);
    void (*append_chars)(char* destination, const char* source, uint32_t n);
    void (*append_bytes)(char* destination, const char* source, uint32_t n);
    char* (*find)(const char* text, uint32_t c);              // first c, or null
    char* (*find_last)(const char* text, uint32_t c);         // last c, or null
    char* (*find_text)(const char* text, const char* source); // first occurrence, or null
    int (*compare)(const char* a, const char* b);
    int (*compare_chars)(const char* a, const char* b, uint32_t n);
    int (*compare_bytes)(const char* a, const char* b, uint32_t n);
    int (*collate)(const char* a, const char* b);
    int (*collate_chars)(const char* a, const char* b, uint32_t n);
    int (*compare_ignore_case)(const char* a, const char* b);
    int (*compare_ignore_case_chars)(const char* a, const char* b, uint32_t n);
    uint32_t (*to_lower)(uint32_t c);
    uint32_t (*to_upper)(uint32_t c);
    void (*lower_text)(char* text);
    void (*upper_text)(char* text);
};

// The empty text, terminated for every encoding: answers that have no text return it, never "" (whose
// one byte a two-byte walk would read past).
inline constexpr char empty_text[4] = {0, 0, 0, 0};

// A text of at most max_bytes bytes built in the active encoding: every addition is cut on a whole
// character, and the text always ends with a whole zero unit.
class EncodedText {
public:
    static constexpr uint32_t max_bytes = 400;

    EncodedText() { clear(); }
    void clear();
    // The characters of a text in the encoding.
    void append(const char* text);
    // Plain characters (blanks, digits, brackets): each byte one character.
    void append_plain(const char* text);
    const char* c_str() const { return bytes; }

private:
    bool put(uint32_t c);

    char bytes[max_bytes + sizeof empty_text];
    uint32_t used = 0;
};

// The active table (mode 0 until set_code_page) and its mode.
extern TextEncoding text_encoding;
extern uint32_t text_encoding_mode;
// Lead bytes of mode 3, one flag per byte value.
extern uint8_t lead_byte_table[256];

// Chooses the encoding: a locale the C library accepts, or a code page the platform knows, gives mode 1;
// otherwise "Code Page %u not supported" is shown and the given mode is used (a mode above 3 keeps the
// table as it is). ranges ("81-9f,e0-fc") fill lead_byte_table in mode 3. Returns the mode in force.
uint32_t set_code_page(const char* locale_name, uint32_t code_page, uint32_t mode, const char* ranges);

// Back to mode 0 (start-up state; used by tests).
void reset_text_encoding();

// A cursor over a text; never owns the text. Steps, reads and writes go through text_encoding.
class TextCursor {
public:
    TextCursor() = default;
    explicit TextCursor(const char* p) : pos(const_cast<char*>(p)) {}

    void assign(const TextCursor& other) { pos = other.pos; }
    void set(const char* p) { pos = const_cast<char*>(p); }
    char* get() const { return pos; }

    uint32_t current() const { return text_encoding.current_char(pos); }
    TextCursor& next() {
        pos = text_encoding.advance(pos);
        return *this;
    }
    void post_next(TextCursor& result) {
        result.pos = pos;
        next();
    }
    // Stores c at the cursor (which does not move); result gets the position after it.
    void put(TextCursor& result, uint32_t c) const { result.pos = text_encoding.put_char(pos, c); }

    bool equals(const char* p) const { return pos == p; }
    bool before(const char* p) const { return reinterpret_cast<uintptr_t>(pos) < reinterpret_cast<uintptr_t>(p); }
    // result = this cursor advanced n characters (n <= 0 leaves it).
    void plus(TextCursor& result, int n) const;

    uint32_t length() const { return text_encoding.length(pos); }
    uint32_t byte_size() const { return text_encoding.byte_size(pos); }

    // Copies source here; result gets the position of the copy's terminator.
    void copy_end(TextCursor& result, const char* source) const;
    // Copies [begin, end) here and terminates it; a null end copies the whole text at begin.
    void copy_range(TextCursor& result, const char* begin, const char* end) const;
    void find(TextCursor& result, uint32_t c) const { result.pos = text_encoding.find(pos, c); }

private:
    char* pos = nullptr;
};

uint32_t to_lower_char(uint32_t c);
uint32_t to_upper_char(uint32_t c);

// The Unicode code point of a code page 850 byte.
uint16_t cp850_code_point(uint8_t byte);

// Converts the first n bytes of a table text (stopping at a zero byte) from code page 850 to
// Windows-1252, in place. Characters that Windows-1252 lacks stay as they are.
void dos_to_win_text(char* text, uint32_t n);
