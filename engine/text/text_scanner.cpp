/*
 * Splits text with a small state machine that walks character by character and looks one ahead for
 * comment marks. Characters gather in a fixed buffer; a finished token is copied into the pool
 * before on_token gets it, so the buffer can be reused at once. A line is counted after the state
 * step, so a token ended by a newline still carries the line it stands on.
 */
#include "engine/text/text_scanner.h"

namespace {

enum State { between, in_word, in_string, in_line_comment, in_block_comment };

// The "C" locale's white space, whatever locale the process runs in.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The token being gathered: cut at the longest token, the rest of it dropped.
struct TokenBuffer {
    char text[TextScanner::max_token_length + 1];
    int length = 0;

    // Characters past the 259th are dropped, but the scan state still follows them, so an
    // over-long string ends at its own closing quote.
    void append(char c) {
        if (length < TextScanner::max_token_length) text[length++] = c;
    }
};

} // namespace

bool TextScanner::is_delimiter(char c) {
    switch (c) {
    case '(':
    case ')':
    case ',':
    case '"':
    case '{':
    case '}':
    case '/':
    case ':': return true;
    default: return false;
    }
}

void TextScanner::scan(const char* text) {
    TokenBuffer token;
    uint32_t line = 1;
    State state = between;
    auto hand_over = [&] {
        token.text[token.length] = 0;
        const char* copy = pool.add(token.text, token.length);
        token.length = 0;
        on_token(copy, line);
    };
    // A delimiter met between tokens or at the end of a word.
    auto start_delimited = [&](char c) {
        token.append(c);
        if (c == '"') {
            state = in_string;
        } else {
            hand_over();
            state = between;
        }
    };

    for (const char* p = text; *p; ++p) {
        char c = *p;
        switch (state) {
        case between:
            if (is_space(c)) break;
            if (c == '/' && p[1] == '/') {
                state = in_line_comment;
                ++p;
            } else if (c == '/' && p[1] == '*') {
                state = in_block_comment;
                ++p;
            } else if (is_delimiter(c)) {
                start_delimited(c);
            } else {
                token.append(c);
                state = in_word;
            }
            break;
        case in_word:
            if (is_space(c)) {
                hand_over();
                state = between;
            } else if (c == '/' && (p[1] == '/' || p[1] == '*')) {
                // After a word either comment runs to the end of the line.
                hand_over();
                state = in_line_comment;
                ++p;
            } else if (is_delimiter(c)) {
                hand_over();
                // The word goes out before its delimiter: "ab:c" gives "ab", ":" and "c".
                start_delimited(c);
            } else {
                token.append(c);
            }
            break;
        case in_string:
            // Spaces, newlines and comment marks are plain characters inside a string, and both
            // quotes stay in the token.
            token.append(c);
            if (c == '"') {
                hand_over();
                state = between;
            }
            break;
        case in_line_comment:
            if (c == '\n') state = between;
            break;
        case in_block_comment:
            if (c == '*' && p[1] == '/') {
                state = between;
                ++p;
            }
            break;
        }
        if (c == '\n') ++line;
    }
    // An unclosed string arrives here without its closing quote.
    hand_over();
}
