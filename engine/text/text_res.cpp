/*
 * Loads a table of texts from a script file and finds them by id, or by section and number.
 * Loading reads lines through TextReader, copies them into a shared block pool, and then splits
 * each copy in place into an entry that points at its text. The table owns the entries but the
 * pool owns the texts, so entries are usable only until the pool is freed.
 */
#include "engine/text/text_res.h"

#include "engine/error_reporter.h"
#include "engine/text/text_encoding.h"
#include "engine/text/text_reader.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace text_pool {

namespace {
// Plain globals: tables freed by their own destructors at exit still find the pool.
char** blocks = nullptr;
uint32_t count = 0;
uint32_t capacity = 0;
uint32_t used = 0;

void push_block(char* block) {
    // Capacity grows 20, 40, 80 and so on. Only the pointer array moves; the blocks stay put, so
    // addresses already handed out hold.
    if (count == capacity) {
        capacity = capacity ? capacity * 2 : 20;
        blocks = static_cast<char**>(engine_realloc(blocks, sizeof(char*) * capacity));
    }
    blocks[count++] = block;
}
} // namespace

char* place(const char* bytes, uint32_t n) {
    if (n > block_size - 1) {
        // Larger than a block: a block of its own, and the next text starts a new one.
        char* own = static_cast<char*>(engine_alloc(n));
        std::memcpy(own, bytes, n);
        push_block(own);
        // Marks the pool as full, because the last block is now this one and it has no room left.
        used = block_size;
        return own;
    }
    if (count == 0 || used + n > block_size - 1) {
        char* block = static_cast<char*>(engine_alloc(block_size));
        std::memset(block, 0, block_size);
        push_block(block);
        used = 0;
    }
    char* at = blocks[count - 1] + used;
    std::memcpy(at, bytes, n);
    used += n;
    return at;
}

void free_all() {
    for (uint32_t i = 0; i < count; ++i) engine_free(blocks[i]);
    engine_free(blocks);
    blocks = nullptr;
    count = capacity = 0;
    used = 0;
}

uint32_t block_count() { return count; }

} // namespace text_pool

namespace {

[[noreturn]] void report(const char* what, const char* path, const char* line) {
    std::string text = std::string(what) + "\nText Resource File name : " + path + "\nText : " + line;
    error_reporter.fatal("%s", text.c_str());
}

} // namespace

int TextRes::load(const char* path) {
    // Only the entry array goes here; texts from an earlier load stay in the pool until it is
    // freed.
    engine_free(entries);
    entries = nullptr;
    count = 0;
    loaded = 0;

    TextReader reader;
    reader.open(path);
    char line[line_size + 1];
    reader.read_line(line, 10);
    reader.read_line(line, 10);
    long stated = std::strtol(line, nullptr, 10);

    // Up to and including the first line that begins with '#'.
    for (;;) {
        std::memset(line, 0, sizeof line);
        char* more = reader.read_line(line, line_size);
        if (line[0] == '#' || !more) break;
    }

    std::vector<char*> texts;
    while (!reader.at_end()) {
        std::memset(line, 0, sizeof line);
        char* more = reader.read_line(line, line_size);
        // Nonzero only when all line_size bytes were filled, since the buffer was zeroed first;
        // the longest accepted text is line_size - 1 bytes.
        if (line[line_size - 1] != 0) report("Text too long!", path, line);
        // read_line steps over a single blank line between texts, so it takes two in a row to end
        // the table before the end of the file.
        if (!line[0]) break;
        if (static_cast<long>(texts.size()) >= stated) report("More texts than the table's count!", path, line);
        texts.push_back(text_pool::place(line, static_cast<uint32_t>(std::strlen(line)) + 1));
        if (!more) break;
    }
    if (static_cast<long>(texts.size()) != stated) {
        std::string n = std::to_string(stated) + " texts stated, " + std::to_string(texts.size()) + " found";
        report("Wrong text count!", path, n.c_str());
    }

    count = static_cast<int32_t>(stated);
    entries = static_cast<Entry*>(engine_alloc(sizeof(Entry) * (count ? count : 1)));
    std::memset(entries, 0, sizeof(Entry) * (count ? count : 1));
    for (int32_t i = 0; i < count; ++i) {
        // From "12|MENU|3|Start" come id 12, section "MENU", number 3 and text "Start".
        char* s = texts[static_cast<size_t>(i)];
        char* bar1 = std::strchr(s, '|');
        char* bar2 = bar1 ? std::strchr(bar1 + 1, '|') : nullptr;
        char* bar3 = bar2 ? std::strchr(bar2 + 1, '|') : nullptr;
        if (!bar3 || bar2 - bar1 - 1 > 8) report("Bad text entry!", path, s);
        Entry& e = entries[i];
        e.id = static_cast<int32_t>(std::strtol(s, nullptr, 10));
        e.number = static_cast<int32_t>(std::strtol(bar2 + 1, nullptr, 10));
        std::memcpy(e.section, bar1 + 1, static_cast<size_t>(bar2 - bar1 - 1));
        e.section[bar2 - bar1 - 1] = 0;
        // Must come last, since moving the text to the front overwrites the fields read above. The
        // ranges can overlap, hence memmove.
        std::memmove(s, bar3 + 1, std::strlen(bar3 + 1) + 1);
        e.text = s;
    }
    loaded = 1;
    reader.close();
    return 1;
}

void TextRes::free() {
    engine_free(entries);
    entries = nullptr;
    count = 0;
    loaded = 0;
    // The pool is shared, so texts placed by other tables go too.
    text_pool::free_all();
}

// Binary search over the entries in file order, so the file must list ids in rising order. With
// ids 5, 9, 12, 20 a search for 12 tries 9, then 12.
const TextRes::Entry* TextRes::find_entry(int32_t id) const {
    if (count <= 0 || !entries) return nullptr;
    int32_t low = 0, high = count - 1, mid = 0;
    while (low <= high) {
        mid = low + (high - low) / 2;
        if (entries[mid].id == id) break;
        if (entries[mid].id < id) low = mid + 1;
        else high = mid - 1;
    }
    return &entries[mid];
}

const char* TextRes::get_va(int32_t id, const FormatArg* args, int n) const {
    const Entry* e = find_entry(id);
    return e ? format_text_va(e->text, args, n) : empty_text;
}

// Scans in file order and the first match wins, so a number need be unique only within its
// section. Section names are compared case-sensitively.
const char* TextRes::get_in_section_va(const char* section, int32_t number, const FormatArg* args, int n) const {
    for (int32_t i = 0; i < count; ++i) {
        const Entry& e = entries[i];
        if (e.number == number && std::strcmp(e.section, section) == 0) return format_text_va(e.text, args, n);
    }
    return empty_text;
}
