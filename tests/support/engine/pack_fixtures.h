#pragma once
// Fixture writers for packed files: DBF tables from readable sources and packs, as bytes or written into a
// TempGameDir. A source the writers refuse fails the test.
#include "tools/pack_writer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace test {

class TempGameDir;

// A DBF image from a table source (see tools/dbf_writer.h).
std::string dbf_image(const std::string& source);

// A pack image; kind short (8-character names) or long (33).
std::string pack_image(const std::vector<tools::PackEntryData>& entries,
                       tools::PackKind kind = tools::PackKind::short_names);
// A resource set image: a short-name pack of tables, with a HEADER naming the set.
std::string set_image(const std::string& set_name, const std::string& description,
                      const std::vector<tools::PackEntryData>& tables);

// Text with every "\n" turned into CR LF, as the game's text files are.
std::string crlf(const std::string& text);

// Little-endian pieces for hand-made corrupt files.
std::string le16(uint32_t v);
std::string le32(uint32_t v);

// Restores the start-up text encoding (mode 0) when the scope ends.
class TextEncodingGuard {
public:
    TextEncodingGuard();
    ~TextEncodingGuard();
    TextEncodingGuard(const TextEncodingGuard&) = delete;
    TextEncodingGuard& operator=(const TextEncodingGuard&) = delete;
};

} // namespace test
