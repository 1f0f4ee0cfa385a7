/*
 * Helpers that break script text into keys, sections, lines and fields. A pack is read into named
 * sections, section_lines cuts a section's text into lines, and ScriptLine splits one line into
 * its key and the rest. Text copied into fixed fields is cut to fit and terminated.
 */
#include "data/script_input.h"

#include "engine/files/resource_pack.h"
#include "engine/text/text_reader.h"
#include "platform/fs.h"

#include <cstring>

bool read_script_key(TextReader& reader, char* key, size_t size) {
    for (;;) {
        const char* t = reader.read_token(1);
        if (!t || !*t) return false;
        // A comment mark counts only at the start of a token; the rest of that line is then
        // dropped.
        if ((t[0] == '/' && t[1] == '/') || t[0] == '#') {
            reader.next_line();
            continue;
        }
        // size must be at least 1. A longer token is cut to size - 1 characters.
        size_t n = strnlen(t, size - 1);
        std::memcpy(key, t, n);
        key[n] = 0;
        return true;
    }
}

std::vector<std::pair<std::string, std::string>> long_pack_sections(const char* path) {
    LongNamePack pack;
    pack.open(path, 1);
    std::vector<std::pair<std::string, std::string>> sections;
    // Entries count from 1, and the first null entry ends the loop.
    for (uint32_t e = 1; pack.entry(e); ++e) {
        // An entry that gives no bytes still becomes a section, with empty text.
        const uint8_t* bytes = pack.load(e);
        sections.emplace_back(pack.entry(e)->name,
                              std::string(reinterpret_cast<const char*>(bytes), bytes ? pack.entry_size(e) : 0));
    }
    pack.close();
    return sections;
}

std::vector<std::string> section_lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        // Byte 0x1A ends the text, even when more follows.
        if (text[at] == 0x1A) break;
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) end = text.size();
        lines.emplace_back(text, at, end - at);
        at = end;
        // CR, LF and the pair CR LF each end one line. Blank lines are kept: "a\r\n\r\nb" gives
        // "a", "" and "b".
        if (at < text.size() && text[at] == '\r') ++at;
        if (at < text.size() && text[at] == '\n') ++at;
    }
    return lines;
}

namespace {

bool is_separator(char c) { return c == ' ' || c == '\t' || c == ',' || c == ':' || c == '='; }

size_t skip_separators(const std::string& s, size_t at) {
    while (at < s.size() && is_separator(s[at])) ++at;
    return at;
}

size_t word_end(const std::string& s, size_t at) {
    while (at < s.size() && !is_separator(s[at])) ++at;
    return at;
}

} // namespace

// "SPEED = 12, 5 " gives the key "SPEED" and the rest "12, 5", of which value returns "12". A line
// of separators alone leaves both empty.
ScriptLine::ScriptLine(const std::string& line) {
    size_t at = skip_separators(line, 0);
    size_t end = word_end(line, at);
    key.assign(line, at, end - at);
    at = skip_separators(line, end);
    rest.assign(line, at, std::string::npos);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.pop_back();
}

std::string ScriptLine::value() const { return rest.substr(0, word_end(rest, 0)); }

void pack_record_name(const std::string& entry, char* name, size_t size) {
    size_t slash = entry.rfind('\\');
    std::string rest = slash == std::string::npos ? entry : entry.substr(slash + 1);
    // Cuts at the first dot after the last backslash, so "DIR\walk.old.txt" gives "walk".
    size_t dot = rest.find('.');
    if (dot != std::string::npos) rest.resize(dot);
    copy_field(name, size, rest.c_str());
}

void copy_field(char* field, size_t size, const char* text) {
    if (size == 0) return;
    // A null text counts as empty, and the copy is then skipped.
    size_t n = text ? strnlen(text, size - 1) : 0;
    if (n) std::memcpy(field, text, n);
    field[n] = 0;
}

// The folder serves only to test the join; the joined path is discarded.
bool is_bare_name(const std::string& name) {
    std::string joined;
    return platform::fs_safe_join(joined, "ANIM\\", name.c_str());
}

// Counts above 32767 are reported as -1.
int pack_record_count(size_t n) { return n > 32767 ? -1 : int(n); }
