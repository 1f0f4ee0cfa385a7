#pragma once
// Reader of the game's text scripts: the whole text in memory with an end mark (26), walked by a cursor
// token by token, line by line or as free text blocks ended by '~'. Lines end with CR LF (a lone CR also
// ends a line). Separators are blank, comma, colon and tab; a token also ends at '=' and CR.
// No grammar: each loader decides what a token means.
#include "engine/files/file.h"

#include <cstdint>

class TextReader : public File {
public:
    static constexpr char end_mark = 26;
    static constexpr int token_size = 257; // 256 characters and a terminator

    TextReader() = default;
    ~TextReader();

    // Reads the whole file (a missing file is fatal); the cursor stands on the first byte.
    int open(const char* name);
    // The same from n bytes in memory (copied).
    int open_buffer(const void* bytes, uint32_t n);
    // Frees the text and closes the file when one is open.
    void close();

    // To the start of the next line (separators skipped); null at the end mark.
    char* next_line();
    // The next token (the reused token buffer), or null at the end of the text. advance 0 peeks.
    char* read_token(int advance = 1);
    // The next token as a number (locale-independent); 0 at the end of the text.
    float read_float();
    // The rest of the line (at most max bytes; buffer holds max + 1), then next_line; returns its result.
    char* read_line(char* buffer, uint32_t max);
    // Free text up to '~' through the text encoding; CR LF becomes a blank, VT a line feed. Stores at
    // most max - 2 bytes and a terminator; returns the bytes stored with the terminator, plus one.
    uint32_t read_block(char* buffer, uint32_t max);

    bool at_end() const { return !cursor || *cursor == end_mark; }

    char* cursor = nullptr;
    char* text = nullptr; // size + 1 bytes, the last the end mark
    char token[token_size] = {};
    uint32_t size = 0;

private:
    void start(uint32_t n);
};
