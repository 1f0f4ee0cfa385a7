#pragma once
// Paths and messages in fixed capacity: at most 400 characters, cut silently.
#include <cstdint>

class FixedString {
public:
    static constexpr int max_length = 400;

    FixedString() { text[0] = 0; }
    explicit FixedString(const char* s) { set(s); }

    void clear() { text[0] = 0; }
    void set(const char* s);
    void append(const char* s);
    void set_number(int32_t value);
    void append_number(int32_t value);
    void copy(const FixedString& other);
    // 0-based; results of substr and upper live in one shared buffer until the next such call,
    // except that a substr reaching the end is the string's own tail.
    const char* substr(int start, int length) const;
    const char* upper() const;
    int find(const char* s) const;
    int length() const;
    const char* c_str() const { return text; }

    char text[max_length + 1];
};
