/*
 * Loads text constants from a resource pack into sections of key and value pairs, then answers
 * lookups by binary search. init releases the old data and passes each loaded pack entry to
 * parse_entry, which reads it line by line, adds to the sections and sorts both levels again. The
 * getters go through text, which stops with a fatal error on a missing constant, and they convert
 * the stored text on every call. Pointers handed out stay usable until the next init or release,
 * which delete the sections and entries.
 */
#include "data/game_play_res.h"

#include "engine/error_reporter.h"
#include "engine/files/resource_pack.h"
#include "engine/misc.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

GamePlayRes game_play_res;

namespace {

bool name_less(const char* a, const char* b) { return std::strcmp(a, b) < 0; }

// Binary search over a list sorted by `name_of`; byte-wise comparison.
template <class T, class NameOf>
T* find_sorted(const std::vector<T*>& list, const char* name, NameOf name_of) {
    // Needs a list in the byte order that sort_all leaves. lower_bound gives the first name not
    // below the one asked for, so a second comparison decides whether it is really there.
    auto it = std::lower_bound(list.begin(), list.end(), name,
                               [&](const T* e, const char* n) { return std::strcmp(name_of(e), n) < 0; });
    return it != list.end() && std::strcmp(name_of(*it), name) == 0 ? *it : nullptr;
}

// The text between `open` (at line[0]) and the first `close`; false when there is no close or the name
// does not hold 1 to 8 characters.
bool bracketed_name(const char* line, int len, char close, char out[9], int* after) {
    // The search starts behind the opening bracket. For "[SPEED]12", `end` is at position 6, the
    // name has 5 characters and `after` becomes 7, where the value starts.
    const char* end = static_cast<const char*>(std::memchr(line + 1, close, static_cast<size_t>(len - 1)));
    if (!end) return false;
    int n = static_cast<int>(end - (line + 1));
    if (n < 1 || n > 8) return false;
    std::memcpy(out, line + 1, static_cast<size_t>(n));
    out[n] = 0;
    *after = static_cast<int>(end - line) + 1;
    return true;
}

} // namespace

const GamePlayEntry* GamePlaySection::value(const char* key) const {
    return find_sorted(entries, key, [](const GamePlayEntry* e) { return e->key; });
}

GamePlayRes::~GamePlayRes() { release(); }

// Sections hold their entries through plain pointers, so the entries must be deleted before their
// section. Clearing the list makes a second call harmless.
void GamePlayRes::release() {
    for (GamePlaySection* s : sections) {
        for (GamePlayEntry* e : s->entries) delete e;
        delete s;
    }
    sections.clear();
    section_count = 0;
}

void GamePlayRes::init(const char* file_name, int long_names) {
    release();
    auto run = [&](auto& pack) {
        pack.open(file_name, 0);
        for (uint32_t i = pack.count; i >= 1; --i) {
            const uint8_t* bytes = pack.load(i);
            if (bytes) parse_entry(bytes, pack.entry_size(i), file_name, pack.entry(i)->name);
        }
        pack.close();
    };
    if (long_names) {
        LongNamePack pack;
        run(pack);
    } else {
        ResourcePack pack;
        run(pack);
    }
}

void GamePlayRes::parse_entry(const uint8_t* bytes, uint32_t n, const char* file_name, const char* entry_name) {
    // The quoted line is cut to 32 characters. The parser goes on to use the name or section after
    // a call, so it relies on fatal not returning.
    auto bad = [&](const char* what, const char* line) {
        char shown[40];
        Misc::copy_field(shown, line, 32);
        error_reporter.fatal("Bad game-play constants in %s, entry %s: %s (\"%s\")", file_name, entry_name, what,
                             shown);
    };

    GamePlaySection* current = nullptr;
    uint32_t pos = 0;
    char line[max_line + 1];
    bool stop = false;
    while (pos < n && !stop) {
        // One line: up to CR, LF or a zero byte (consumed), at most max_line characters; after a cut the
        // next character is consumed as if it ended the line.
        int len = 0;
        while (pos < n && bytes[pos] != '\r' && bytes[pos] != '\n' && bytes[pos] != 0 && len < max_line)
            line[len++] = static_cast<char>(bytes[pos++]);
        // Of a CR LF pair this takes just the CR; the LF then makes an empty line, which the
        // switch skips.
        if (pos < n) ++pos;
        line[len] = 0;

        unsigned char first = static_cast<unsigned char>(line[0]);
        switch (first) {
        case 0:
        case '\t':
        case ' ':
        case '/': break;
        case '{': {
            char name[9];
            int after;
            if (!bracketed_name(line, len, '}', name, &after))
                bad("section header without '}' or a name of 1 to 8 characters", line);
            current = nullptr;
            // A header seen before, even in another pack entry, reopens its section. The scan is
            // linear because the list is unsorted while new sections are being appended.
            for (GamePlaySection* s : sections)
                if (std::strcmp(s->name, name) == 0) current = s;
            if (!current) {
                current = new GamePlaySection;
                std::memcpy(current->name, name, sizeof name);
                sections.push_back(current);
                section_count = static_cast<uint16_t>(sections.size());
            }
            break;
        }
        case '[': {
            char key[9];
            int after;
            if (!bracketed_name(line, len, ']', key, &after))
                bad("key line without ']' or a key of 1 to 8 characters", line);
            if (!current) bad("key line before any section header", line);
            for (const GamePlayEntry* e : current->entries)
                if (std::strcmp(e->key, key) == 0) bad("key given twice in one section", line);
            GamePlayEntry* e = new GamePlayEntry{};
            std::memcpy(e->key, key, sizeof key);
            // The entry was zeroed, so a value cut at 255 characters still ends in a zero byte.
            // With an 8-character key the line limit leaves 265 - 10 = 255 characters, which just
            // fit.
            std::strncpy(e->value, line + after, sizeof e->value - 1);
            current->entries.push_back(e);
            current->entry_count = static_cast<uint16_t>(current->entries.size());
            break;
        }
        case '~':
        default:
            stop = true; // the end mark, or a line the format does not know: the rest of the entry is skipped
            break;
        }
    }
    sort_all();
}

void GamePlayRes::sort_all() {
    std::sort(sections.begin(), sections.end(),
              [](const GamePlaySection* a, const GamePlaySection* b) { return name_less(a->name, b->name); });
    for (GamePlaySection* s : sections)
        std::sort(s->entries.begin(), s->entries.end(),
                  [](const GamePlayEntry* a, const GamePlayEntry* b) { return name_less(a->key, b->key); });
}

const GamePlaySection* GamePlayRes::section(const char* name) const {
    return find_sorted(sections, name, [](const GamePlaySection* s) { return s->name; });
}

const char* GamePlayRes::text(const char* section_name, const char* key) const {
    const GamePlaySection* s = section(section_name);
    const GamePlayEntry* e = s ? s->value(key) : nullptr;
    if (!e) error_reporter.fatal("Game-play constant [%s] of group {%s} is missing", key, section_name);
    return e->value;
}

int32_t GamePlayRes::get_int(const char* s, const char* key) const { return game_play_to_int(text(s, key)); }
float GamePlayRes::get_float(const char* s, const char* key) const { return game_play_to_float(text(s, key)); }
bool GamePlayRes::get_yes(const char* s, const char* key) const { return game_play_to_yes(text(s, key)); }

void GamePlayRes::get_floats(const char* s, const char* key, float out[3]) const {
    const char* p = text(s, key);
    for (int i = 0; i < 3; ++i) {
        while (*p == ' ' || *p == '\t' || *p == '(' || *p == ',') ++p;
        // Each number is read from where the last one ended: in "(1, 2.5, 3)" the loop above skips
        // the bracket first, then a comma and a blank each time.
        const char* end = p;
        out[i] = static_cast<float>(parse_double(p, &end));
        p = end;
    }
}

int32_t game_play_to_int(const char* value) {
    while (*value == ' ' || *value == '\t') ++value;
    bool negative = *value == '-';
    if (*value == '-' || *value == '+') ++value;
    int64_t n = 0;
    for (; *value >= '0' && *value <= '9'; ++value) {
        n = n * 10 + (*value - '0');
        // Capping at 2147483648 rather than 2147483647 lets "-2147483648" come out exact, while
        // the positive value is clamped to 2147483647 below.
        if (n > 0x80000000LL) n = 0x80000000LL; // saturate instead of overflowing
    }
    n = negative ? -n : n;
    return static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

float game_play_to_float(const char* value) { return static_cast<float>(parse_double(value)); }

// Just the first character counts, so empty text and text with a leading blank both read as yes.
bool game_play_to_yes(const char* value) { return value[0] != 'n' && value[0] != 'N'; }
