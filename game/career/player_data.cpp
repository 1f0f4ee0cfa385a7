/*
 * Keeps the gains shared by all profiles in memory and moves them to and from PLAYER.DAT as
 * size-tagged pieces: a header, one piece per unlocked subspecies code, then one piece with all
 * zoo names. Subspecies are stored as codes and looked up again on reading, so species_res and
 * item_res must be filled before init or read. Reading parses into locals and commits at the end.
 * Granted items are drawn again from the stored percentage. Unlocks change memory alone until
 * write is called.
 */
#include "game/career/player_data.h"

#include "data/living/species_res.h"
#include "data/park/item_res.h"
#include "engine/misc.h"
#include "platform/byte_stream.h"
#include "platform/fs.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

PlayerData player_data;

namespace {

constexpr const char* file_name = "PLAYER.DAT";
constexpr uint8_t subspecies_locked_flag = 0x01;

// One tagged piece: its u16 size, then the bytes.
void put_piece(ByteWriter& out, const std::vector<uint8_t>& bytes) {
    // The size field holds at most 65535; the largest piece, 1024 zoo names of 33 bytes, takes
    // 33792.
    out.u16(static_cast<uint16_t>(bytes.size()));
    for (uint8_t b : bytes) out.u8(b);
}

// The next tagged piece, which must hold exactly `size` bytes; null when it does not or the file ends.
const uint8_t* take_piece(ByteReader& in, size_t size) {
    // The pointer returned leads into the reader's own bytes, so it is valid as long as that
    // buffer lives.
    if (!in.need(2) || in.u16() != size || !in.need(size)) return nullptr;
    const uint8_t* at = in.here();
    in.skip(size);
    return at;
}

bool same_name(const char* a, const char* b) {
    for (;; ++a, ++b) {
        if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b))) return false;
        // Tested after the comparison, when both characters are equal, so a 0 here ends both
        // names; a shorter name already differs at its terminator.
        if (!*a) return true;
    }
}

} // namespace

bool read_game_file(const char* path, std::vector<uint8_t>& bytes) {
    platform::FindEntry entry;
    if (!platform::fs_stat(path, entry) || entry.is_dir) return false;
    const int handle = platform::fs_open_read(path);
    if (handle == -1) return false;
    const int64_t size = platform::fs_size(handle);
    // The limit of 16777216 bytes is checked before the buffer is sized, so an absurd length costs
    // no memory. On failure the buffer may already be resized and its content must not be used.
    bool ok = size >= 0 && size <= 0x1000000;
    if (ok) {
        bytes.resize(static_cast<size_t>(size));
        uint32_t got = 0;
        ok = platform::fs_read(handle, bytes.data(), static_cast<uint32_t>(bytes.size()), &got) && got == bytes.size();
    }
    platform::fs_close(handle);
    return ok;
}

bool subspecies_locked(int subspecies) {
    const SubspeciesInfo* info = species_res.get_subspecies(subspecies);
    // An unknown subspecies counts as not locked, and is_subspecies_available therefore reports it
    // as available.
    return info && (info->flags & subspecies_locked_flag);
}

void PlayerData::init() {
    if (read()) return;
    clear();
    granted_percentage = 0;
    next_serial = 1;
}

// Leaves next_serial alone, which is why init sets it itself. Drawing with 0 returns before
// item_res is used, so the destructor does not depend on that catalogue at exit.
void PlayerData::clear() {
    draw_granted_items(0);
    unlocked_subspecies.clear();
    zoo_names.clear();
}

bool PlayerData::write() const {
    // The fields add up to 4 + 4 + 2 + 4 + 2 + 4 + 2 + 4 = 26 bytes, the header_size that read
    // demands. A changed field needs both functions and the constant changed together.
    ByteWriter header;
    header.f32(granted_percentage);
    header.u32(granted_items.empty() ? 0 : 1);
    header.i16(static_cast<int16_t>(granted_items.size()));
    header.u32(unlocked_subspecies.empty() ? 0 : 1);
    header.i16(static_cast<int16_t>(unlocked_subspecies.size()));
    header.u32(zoo_names.empty() ? 0 : 1);
    header.i16(static_cast<int16_t>(zoo_names.size()));
    header.u32(next_serial);

    ByteWriter out;
    put_piece(out, header.buffer());
    for (uint16_t s : unlocked_subspecies) {
        // A piece goes out even for an id without an entry in species_res, so the number of pieces
        // matches the count in the header. Shorter codes are padded with zeros.
        std::vector<uint8_t> code(code_size, 0);
        if (const SubspeciesInfo* info = species_res.get_subspecies(s))
            std::memcpy(code.data(), info->name, std::min(sizeof info->name, code.size()));
        put_piece(out, code);
    }
    if (!zoo_names.empty()) {
        std::vector<uint8_t> names;
        for (const ZooName& n : zoo_names) names.insert(names.end(), n.begin(), n.end());
        put_piece(out, names);
    }
    const std::vector<uint8_t>& bytes = out.buffer();
    return platform::fs_write_replacing(file_name, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

bool PlayerData::read() {
    std::vector<uint8_t> bytes;
    if (!read_game_file(file_name, bytes)) return false;
    ByteReader in(bytes.data(), bytes.size());
    const uint8_t* head = take_piece(in, header_size);
    if (!head) return false;
    ByteReader h(head, header_size);
    const float percentage = h.f32();
    h.u32(); // the granted items are drawn again, never stored
    h.i16();
    h.u32(); // the subspecies codes follow the header whatever this word holds
    const int16_t subspecies_count = h.i16();
    const uint32_t names_present = h.u32();
    const int16_t names_count = h.i16();
    const uint32_t serial = h.u32();
    // The counts are checked before they size or loop over anything; a negative one would turn
    // into a huge size_t. The names flag must agree with its count, because write leaves out the
    // names piece when there are none.
    if (!std::isfinite(percentage) || subspecies_count < 0 || subspecies_count > max_subspecies || names_count < 0 ||
        names_count > max_zoo_names || (names_present != 0) != (names_count > 0))
        return false;

    std::vector<uint16_t> subspecies;
    for (int k = 0; k < subspecies_count; ++k) {
        const uint8_t* piece = take_piece(in, code_size);
        if (!piece) return false;
        char code[code_size + 1] = {};
        std::memcpy(code, piece, code_size);
        const uint16_t s = species_res.find_subspecies(code);
        // A code the catalogue does not know gives 0 and is dropped, as is a repeated one; neither
        // makes the file invalid.
        if (s && std::find(subspecies.begin(), subspecies.end(), s) == subspecies.end()) subspecies.push_back(s);
    }
    std::vector<ZooName> names(static_cast<size_t>(names_count));
    if (names_count > 0) {
        const uint8_t* piece = take_piece(in, static_cast<size_t>(names_count) * zoo_name_size);
        if (!piece) return false;
        for (ZooName& n : names) {
            std::memcpy(n.data(), piece, zoo_name_size);
            // has_zoo_name reads up to a terminating 0, so one is forced whatever the file holds.
            n[zoo_name_size - 1] = 0;
            piece += zoo_name_size;
        }
    }
    if (in.remaining() != 0) return false;

    // The checks end above, so a refused file has changed no member up to this point.
    unlocked_subspecies = std::move(subspecies);
    zoo_names = std::move(names);
    next_serial = serial;
    draw_granted_items(percentage);
    return true;
}

void PlayerData::draw_granted_items(float percentage) {
    granted_items.clear();
    granted_percentage = percentage;
    // Written as a negation so that a NaN also grants nothing.
    if (!(percentage > 0)) return;
    std::vector<uint16_t> list;
    for (int i = 1; i <= item_res.items.count(); ++i)
        if (item_res.needs_research(i)) list.push_back(static_cast<uint16_t>(i));
    const auto n = static_cast<uint32_t>(list.size());
    if (n >= 2) {
        // A local generator with a fixed seed makes the order depend on the catalogue alone.
        // Changing the seed, the number of swaps or the order of the two draws would change which
        // items a given percentage grants.
        Misc draws;
        draws.set_seed(1);
        for (uint32_t k = 0; k < 2 * n; ++k) {
            const uint32_t a = draws.random(n), b = draws.random(n);
            if (a != b) std::swap(list[a], list[b]);
        }
    }
    // Rounds down and caps at n: 7 items at 50 percent keep 3, while 150 percent would give 10 and
    // is held to 7. Without the cap, resize would append items numbered 0.
    const double keep = std::min<double>(std::floor(n * static_cast<double>(percentage) / 100.0), n);
    list.resize(static_cast<size_t>(keep));
    granted_items = std::move(list);
}

bool PlayerData::is_item_granted(int item) const {
    return !item_res.needs_research(item) ||
           std::find(granted_items.begin(), granted_items.end(), item) != granted_items.end();
}

bool PlayerData::is_subspecies_available(int subspecies) const {
    return !subspecies_locked(subspecies) ||
           std::find(unlocked_subspecies.begin(), unlocked_subspecies.end(), subspecies) != unlocked_subspecies.end();
}

void PlayerData::unlock_subspecies(int subspecies) {
    // The limit of 72 is the one read enforces; a longer list would be written but refused at the
    // next start. The first test also keeps out duplicates and subspecies that are not locked.
    if (is_subspecies_available(subspecies) || unlocked_subspecies.size() >= max_subspecies) return;
    unlocked_subspecies.push_back(static_cast<uint16_t>(subspecies));
}

bool PlayerData::has_zoo_name(const char* name) const {
    if (!name) return false;
    for (const ZooName& n : zoo_names)
        if (same_name(n.data(), name)) return true;
    return false;
}

void PlayerData::unlock_zoo_name(const char* name) {
    if (!name || has_zoo_name(name) || zoo_names.size() >= max_zoo_names) return;
    ZooName n{};
    // The array starts zeroed and the copy stops one short of its end, so the name stays
    // terminated.
    std::strncpy(n.data(), name, zoo_name_size - 1);
    zoo_names.push_back(n);
}
