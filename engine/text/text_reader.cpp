/*
 * Holds a whole text script in memory and moves one cursor through it by token, line or free
 * block. Loading from a file or a buffer ends in the same set-up, which plants the end mark that
 * stops token and line scans. The reading methods share the cursor, so calls can be mixed and go
 * on where the last one stopped. Closing nulls it, and reads then answer as at the end of the
 * text.
 */
#include "engine/text/text_reader.h"

#include "engine/error_reporter.h"
#include "engine/files/read_file_at.h"
#include "engine/misc.h"
#include "engine/text/text_encoding.h"

#include <cstring>

namespace {

// Bytes kept after the end mark so that a two-byte step at the end never leaves the buffer.
constexpr uint32_t tail_bytes = 4;

inline bool is_separator(char c) { return c == ' ' || c == ',' || c == ':' || c == '\t'; }
inline bool ends_token(char c) { return is_separator(c) || c == '=' || c == '\r'; }

inline char* skip_separators(char* p) {
    while (is_separator(*p)) ++p;
    return p;
}

} // namespace

TextReader::~TextReader() { close(); }

void TextReader::start(uint32_t n) {
    size = n;
    text[n] = end_mark;
    std::memset(text + n + 1, 0, tail_bytes - 1);
    cursor = text;
    token[0] = 0;
}

int TextReader::open(const char* file_name) {
    close();
    File::open(file_name, 1, 0);
    uint32_t n = File::size();
    text = static_cast<char*>(engine_alloc(static_cast<uint64_t>(n) + tail_bytes));
    read_file_at(*this, 0, text, n, &n); // a file that shrank since its size was taken ends where it ends
    File::close();
    start(n);
    return 1;
}

int TextReader::open_buffer(const void* bytes, uint32_t n) {
    close();
    text = static_cast<char*>(engine_alloc(static_cast<uint64_t>(n) + tail_bytes));
    if (n) std::memcpy(text, bytes, n);
    start(n);
    return 1;
}

void TextReader::close() {
    engine_free(text);
    text = nullptr;
    cursor = nullptr;
    size = 0;
    File::close();
}

char* TextReader::next_line() {
    if (!cursor) return nullptr;
    while (*cursor != '\r' && *cursor != end_mark) ++cursor;
    if (*cursor == '\r') ++cursor;
    if (*cursor == '\n') ++cursor;
    cursor = skip_separators(cursor);
    return *cursor == end_mark ? nullptr : cursor;
}

// A successful peek puts the cursor back but still overwrites the token buffer, so an earlier
// result is lost.
char* TextReader::read_token(int advance) {
    if (!cursor) return nullptr;
    char* saved = cursor;
    cursor = skip_separators(cursor);
    while (*cursor == '\r') {
        if (!next_line()) {
            if (!advance) cursor = saved;
            return nullptr;
        }
    }
    if (*cursor == end_mark) {
        if (!advance) cursor = saved;
        return nullptr;
    }
    int n = 0;
    while (!ends_token(*cursor) && *cursor != end_mark) {
        // Characters past 256 are dropped but still stepped over, so the next read does not start
        // in the tail of this token.
        if (n < token_size - 1) token[n++] = *cursor;
        ++cursor;
    }
    token[n] = 0;
    // For "name = 5" the token is "name" and the cursor is left on '='. read_token does not pass
    // that sign: until the caller steps over it, the next token is empty.
    cursor = skip_separators(cursor);
    if (!advance) cursor = saved;
    return token;
}

float TextReader::read_float() {
    const char* t = read_token(1);
    return t ? static_cast<float>(parse_double(t)) : 0.0f;
}

char* TextReader::read_line(char* buffer, uint32_t max) {
    if (!cursor) {
        buffer[0] = 0;
        return nullptr;
    }
    cursor = skip_separators(cursor);
    // Skips one line end at most, so a second blank line in a row gives an empty buffer.
    if (*cursor == '\r') next_line();
    uint32_t n = 0;
    if (*cursor != '\r') {
        while (n < max && *cursor != '\r' && *cursor != end_mark) buffer[n++] = *cursor++;
    }
    buffer[n] = 0;
    // Drops whatever did not fit in max. The result tells of the next line: null can come with a
    // filled buffer, so callers must look at the buffer too.
    return next_line();
}

uint32_t TextReader::read_block(char* buffer, uint32_t max) {
    const uint32_t unit = text_encoding.unit_size;
    if (!cursor) {
        if (max >= unit) std::memset(buffer, 0, unit);
        return unit + 1;
    }
    cursor = skip_separators(cursor);
    if (*cursor == '\r') next_line();

    char* const end = text + size;
    const uint32_t limit = max > 2 ? max - 2 : 0;
    TextCursor out(buffer);
    uint32_t stored = 0;
    while (cursor < end) {
        char* after = text_encoding.advance(cursor);
        uint32_t c;
        if (after > end) { // a character cut by the end of the text: its first byte alone
            c = static_cast<uint8_t>(*cursor);
            after = cursor + 1;
        } else {
            c = text_encoding.current_char(cursor);
        }
        if (c == static_cast<uint8_t>(end_mark)) break; // the text ends here, whatever follows
        if (c == '~') {
            cursor = after;
            break;
        }
        // skip_to also covers what is swallowed with the character. With one-byte units, "a", CR,
        // LF, "b~" stores "a b" and returns 3 + 1 + 1 = 5.
        char* skip_to = after;
        if (c == '\r' && after < end && text_encoding.current_char(after) == '\n') {
            c = ' ';
            skip_to = text_encoding.advance(after);
        } else if (c == 11) {
            // A CR LF right after the VT is swallowed, so a line feed is stored without an extra
            // blank.
            c = '\n';
            if (skip_to < end && text_encoding.current_char(skip_to) == '\r') {
                skip_to = text_encoding.advance(skip_to);
                if (skip_to < end && text_encoding.current_char(skip_to) == '\n')
                    skip_to = text_encoding.advance(skip_to);
            }
        }
        // Room for the character; the terminator always fits in max.
        char probe[4];
        uint32_t bytes = static_cast<uint32_t>(text_encoding.put_char(probe, c) - probe);
        // The replaced character is measured, and it must fit whole. On this break the cursor
        // still stands on it, so the next call resumes there.
        if (stored + bytes > limit) break;
        TextCursor next;
        out.put(next, c);
        out.assign(next);
        stored += bytes;
        cursor = skip_to > end ? end : skip_to;
    }
    if (max >= stored + unit) std::memset(out.get(), 0, unit);
    return stored + unit + 1;
}
