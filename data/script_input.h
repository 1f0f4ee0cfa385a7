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

// A pack entry's record name: after its last "\" and up to its first ".", cut to size - 1 characters.
void pack_record_name(const std::string& entry, char* name, size_t size);

// Copies text into field[size], cut to size - 1 characters, always terminated.
void copy_field(char* field, size_t size, const char* text);

// The number of records a pack of n entries gives: n, or -1 when a 16-bit count cannot hold it.
int pack_record_count(size_t n);
