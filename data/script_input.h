#pragma once
// Shared input steps of the catalogue's text scripts.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

class TextReader;

// The next key of a script into key[size] (cut to fit, always terminated): the next token, skipping the
// lines that start with "//" or "#". False at the end of the text.
bool read_script_key(TextReader& reader, char* key, size_t size);

// Every entry of a long-name pack as (entry name, text), in pack order; a failed open is the pack's own
// fatal report.
std::vector<std::pair<std::string, std::string>> long_pack_sections(const char* path);

// The lines of a section text (ended by CR LF, LF or CR) up to the end or to a line that begins with the
// character 0x1A.
std::vector<std::string> section_lines(const std::string& text);

// One line of a key script: its first word (the key) and the rest of the line after the separators that
// follow the key, trailing blanks dropped. Words end at a blank, tab, comma, colon or "=".
struct ScriptLine {
    std::string key;
    std::string rest;
    explicit ScriptLine(const std::string& line);
    // The first word of the rest ("" when none).
    std::string value() const;
};

// A pack entry's record name: after its last "\" and up to its first ".", cut to size - 1 characters.
void pack_record_name(const std::string& entry, char* name, size_t size);

// Copies text into field[size], cut to size - 1 characters, always terminated.
void copy_field(char* field, size_t size, const char* text);

// A file name from data that stays a bare name inside its folder (the safe join accepts it).
bool is_bare_name(const std::string& name);

// The number of records a pack of n entries gives: n, or -1 when a 16-bit count cannot hold it.
int pack_record_count(size_t n);
