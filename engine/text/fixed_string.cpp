/*
 * Keeps text in a fixed array, cutting whatever exceeds max_length and always ending it with a
 * zero. substr and upper write to one buffer shared by all strings, so a result must be used or
 * copied before the next such call.
 */
#include "engine/text/fixed_string.h"

#include "engine/misc.h"

#include <cctype>
#include <cstring>

namespace {
char shared_result[FixedString::max_length + 1];
}

void FixedString::set(const char* s) {
    size_t n = std::strlen(s);
    if (n > max_length) n = max_length;
    // memmove allows s to point into this same text, as a tail from substr does.
    std::memmove(text, s, n);
    text[n] = 0;
}

void FixedString::append(const char* s) {
    size_t have = std::strlen(text);
    size_t n = std::strlen(s);
    if (n > max_length - have) n = max_length - have;
    std::memmove(text + have, s, n);
    text[have + n] = 0;
}

void FixedString::set_number(int32_t value) { set(Misc::number_text(value, 1)); }
void FixedString::append_number(int32_t value) { append(Misc::number_text(value, 1)); }
void FixedString::copy(const FixedString& other) { std::memcpy(text, other.text, sizeof text); }
int FixedString::length() const { return static_cast<int>(std::strlen(text)); }

const char* FixedString::substr(int start, int len) const {
    int total = length();
    if (start < 0) start = 0;
    if (start >= total) {
        shared_result[0] = 0;
        return shared_result;
    }
    // A length below 1 means up to the end. For ABCDEF, (2, 3) copies CDE, while (2, 4) points
    // into the string and changes with it.
    if (len < 1 || start + len >= total) return text + start;
    std::memcpy(shared_result, text + start, static_cast<size_t>(len));
    shared_result[len] = 0;
    return shared_result;
}

const char* FixedString::upper() const {
    std::memcpy(shared_result, text, sizeof text);
    for (char* p = shared_result; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    return shared_result;
}

int FixedString::find(const char* s) const {
    const char* at = std::strstr(text, s);
    return at ? static_cast<int>(at - text) : -1;
}
