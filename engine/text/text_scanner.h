#pragma once
// Cuts a text into words, quoted strings and one-character delimiter tokens and hands each token, with the
// line it ends on, to a subclass's on_token. Shared by the particle-script and expression tokenizers.
#include "engine/text/string_pool.h"

#include <cstdint>

/// Owns the pooled copies of its token texts; they stay valid until the scanner is destroyed.
class TextScanner {
public:
    static constexpr int max_token_length = 259;

    TextScanner() = default;
    virtual ~TextScanner() = default;
    TextScanner(const TextScanner&) = delete;
    TextScanner& operator=(const TextScanner&) = delete;

    // Scans a zero-terminated text completely. on_token sees every token in order and, last, whatever was
    // gathered when the text ended (possibly an empty text).
    void scan(const char* text);

    // ( ) , " { } / :
    static bool is_delimiter(char c);

protected:
    // The text is a pooled copy; line is 1-based.
    virtual void on_token(const char* text, uint32_t line) = 0;

    StringPool pool;
};
