// The people's save records: the unit's record, then the person's record cut into one piece per class.
#include "engine/files/file.h"
#include "engine/files/file_pieces.h"
#include "people/human.h"
#include "people/player_character.h"
#include "people/staff/groundskeeper.h"
#include "people/staff/maintenance_worker.h"
#include "people/staff/manager.h"
#include "people/staff/marine_spec.h"
#include "people/staff/staff.h"
#include "people/staff/tour_guide.h"
#include "people/staff/zoo_keeper.h"
#include "people/visitors/visitor.h"
#include "platform/byte_stream.h"

#include <algorithm>
#include <limits>

namespace human_save {

// Longer data has to be split by the caller, as the visitor's pieces are.
constexpr uint32_t max_piece = std::numeric_limits<uint16_t>::max();
// Within what a visitor's lists, log and sightings ever hold.
constexpr uint32_t max_visitor_rest = 4u << 20;
// Where the slot reference and the slot count lie in the manager piece.
constexpr size_t manager_slots_ref_at = 8;
// Both offsets count from the start of the manager piece, not of the whole record, and must follow
// any change to that block's layout.
constexpr size_t manager_slot_count_at = 12;

// The next n bytes of the record as one piece; false when they are not there.
bool put_slice(File& file, const std::vector<uint8_t>& bytes, size_t& at, size_t n) {
    // The position moves only after a successful write, so `at` equals the record bytes already in
    // the file.
    if (n > max_piece || at + n > bytes.size()) return false;
    // An empty piece still needs a valid pointer, and data() of an empty vector may be null.
    static const uint8_t none = 0;
    if (!file.write(n ? bytes.data() + at : &none, static_cast<uint32_t>(n))) return false;
    at += n;
    return true;
}

// A piece of n bytes appended (a shorter piece zero-filled, a longer one's tail skipped).
bool get_slice(File& file, std::vector<uint8_t>& bytes, size_t n) {
    // The piece is read into its own buffer first, so a failed read adds nothing to the collected
    // bytes.
    std::vector<uint8_t> piece;
    if (!get_piece(file, piece, static_cast<uint32_t>(n))) return false;
    bytes.insert(bytes.end(), piece.begin(), piece.end());
    return true;
}

} // namespace human_save

// The whole record is built in memory and then cut up by the class's own write_record_pieces.
// Requiring `at` to reach the end catches a class whose record and pieces disagree in length.
int UHuman::write(File& file) {
    if (!Unit::write(file)) return 0;
    std::vector<uint8_t> bytes;
    ByteWriter out(bytes);
    write_record(out);
    size_t at = 0;
    return out.ok() && write_record_pieces(file, bytes, at) && at == bytes.size() ? 1 : 0;
}

// The pieces are joined before read_record parses them as one block. The unit's part has already
// been read by then, so a later failure leaves the person partly loaded.
int UHuman::read(File& file) {
    if (!Unit::read(file)) return 0;
    std::vector<uint8_t> bytes;
    if (!read_record_pieces(file, bytes)) return 0;
    ByteReader in(bytes.data(), bytes.size());
    return read_record(in) ? 1 : 0;
}

bool UHuman::write_record_pieces(File& file, const std::vector<uint8_t>& bytes, size_t& at) const {
    return human_save::put_slice(file, bytes, at, record_size);
}

bool UHuman::read_record_pieces(File& file, std::vector<uint8_t>& bytes) {
    return human_save::get_slice(file, bytes, record_size);
}

// The base must cut first because `at` tells this class where its own bytes begin. The && also
// stops the chain at the first failed piece.
bool UStaff::write_record_pieces(File& file, const std::vector<uint8_t>& bytes, size_t& at) const {
    return UHuman::write_record_pieces(file, bytes, at) && human_save::put_slice(file, bytes, at, record_size);
}

bool UStaff::read_record_pieces(File& file, std::vector<uint8_t>& bytes) {
    return UHuman::read_record_pieces(file, bytes) && human_save::get_slice(file, bytes, record_size);
}

bool UWorker::write_record_pieces(File& file, const std::vector<uint8_t>& bytes, size_t& at) const {
    return UStaff::write_record_pieces(file, bytes, at) && human_save::put_slice(file, bytes, at, worker_record_size);
}

bool UWorker::read_record_pieces(File& file, std::vector<uint8_t>& bytes) {
    return UStaff::read_record_pieces(file, bytes) && human_save::get_slice(file, bytes, worker_record_size);
}

bool UManager::write_record_pieces(File& file, const std::vector<uint8_t>& bytes, size_t& at) const {
    if (!UStaff::write_record_pieces(file, bytes, at) || !human_save::put_slice(file, bytes, at, manager_record_size))
        return false;
    // With no slots there is no slot piece at all, not an empty one. The reader goes by the slot
    // reference in the block before it, so that reference must be nonzero exactly when slots are
    // written.
    if (!research_slots.empty() &&
        !human_save::put_slice(file, bytes, at, research_slots.size() * ResearchSlot::record_size))
        return false;
    // Each of the five kinds adds an empty piece of its own.
    static const uint8_t none = 0;
    // This piece takes no bytes from the record, so `at` stays where it is.
    return unit_class() == UnitClass::manager || file.write(&none, 0);
}

bool UManager::read_record_pieces(File& file, std::vector<uint8_t>& bytes) {
    if (!UStaff::read_record_pieces(file, bytes)) return false;
    // The base's bytes come first in the buffer, so the manager block starts here.
    const size_t start = bytes.size();
    if (!human_save::get_slice(file, bytes, manager_record_size)) return false;
    ByteReader head(bytes.data() + start, manager_record_size);
    head.skip(human_save::manager_slots_ref_at);
    // Reference and count are both taken out before the next get_slice, because its insert may
    // move the vector's storage away from under `head`.
    const uint32_t slots_ref = head.u32();
    head.seek(human_save::manager_slot_count_at);
    const int16_t count = head.i16();
    // A zero reference means no slot piece follows, whatever the count says. The limit of
    // max_piece / record_size keeps the product within one piece.
    if (slots_ref) {
        // The count must fit the bytes that are there before anything is allocated.
        if (count < 0 ||
            !count_fits(file, static_cast<uint64_t>(count), ResearchSlot::record_size,
                        human_save::max_piece / ResearchSlot::record_size) ||
            !human_save::get_slice(file, bytes, static_cast<size_t>(count) * ResearchSlot::record_size))
            return false;
    }
    // The content is not used, but the piece has to be consumed so that the file stands at the
    // next record.
    std::vector<uint8_t> kind_piece;
    return unit_class() == UnitClass::manager || get_piece(file, kind_piece, 0);
}

// The rest of the record after its length, in pieces of at most a piece's size.
bool UVisitor::write_record_pieces(File& file, const std::vector<uint8_t>& bytes, size_t& at) const {
    if (!UHuman::write_record_pieces(file, bytes, at) || !human_save::put_slice(file, bytes, at, block_size))
        return false;
    // Whatever follows the fixed block has a variable length, so that length goes into a piece of
    // its own ahead of the data.
    const size_t rest = bytes.size() - at;
    if (rest > human_save::max_visitor_rest || !put_u32_piece(file, static_cast<uint32_t>(rest))) return false;
    // A rest of 150000 bytes becomes pieces of 65535, 65535 and 18930; a rest of 0 writes only the
    // length.
    while (at < bytes.size())
        if (!human_save::put_slice(file, bytes, at, std::min<size_t>(bytes.size() - at, human_save::max_piece)))
            return false;
    return true;
}

bool UVisitor::read_record_pieces(File& file, std::vector<uint8_t>& bytes) {
    uint32_t rest = 0;
    // The length is checked against the file and the 4 MiB limit before any buffer is sized from
    // it.
    if (!UHuman::read_record_pieces(file, bytes) || !human_save::get_slice(file, bytes, block_size) ||
        !get_u32_piece(file, rest) || !count_fits(file, rest, 1, human_save::max_visitor_rest))
        return false;
    for (uint32_t left = rest; left > 0;) {
        // The split must match the writer's, full pieces first and the remainder last, or the
        // piece boundaries would not line up.
        const uint32_t n = std::min(left, human_save::max_piece);
        if (!human_save::get_slice(file, bytes, n)) return false;
        left -= n;
    }
    return true;
}

// The keeper's and the specialist's pieces: their block, then their work areas as a list record.
bool UZooKeeper::write_record_pieces(File& file, const std::vector<uint8_t>& bytes, size_t& at) const {
    // The work areas go straight to the file and are not part of `bytes`, so they do not count
    // towards `at`.
    return UWorker::write_record_pieces(file, bytes, at) &&
           human_save::put_slice(file, bytes, at, keeper_record_size) && work_areas.write(file);
}

bool UZooKeeper::read_record_pieces(File& file, std::vector<uint8_t>& bytes) {
    // The work areas are filled here, before UHuman::read calls read_record, so read_record must
    // not reset them.
    return UWorker::read_record_pieces(file, bytes) && human_save::get_slice(file, bytes, keeper_record_size) &&
           work_areas.read(file);
}

bool UMarineSpec::write_record_pieces(File& file, const std::vector<uint8_t>& bytes, size_t& at) const {
    // Same order as the keeper: the inherited pieces, this class's block, then the area list
    // outside the record bytes.
    return UWorker::write_record_pieces(file, bytes, at) &&
           human_save::put_slice(file, bytes, at, marine_record_size) && work_areas.write(file);
}

bool UMarineSpec::read_record_pieces(File& file, std::vector<uint8_t>& bytes) {
    return UWorker::read_record_pieces(file, bytes) && human_save::get_slice(file, bytes, marine_record_size) &&
           work_areas.read(file);
}

bool UMaintWorker::write_record_pieces(File& file, const std::vector<uint8_t>& bytes, size_t& at) const {
    return UWorker::write_record_pieces(file, bytes, at) && human_save::put_slice(file, bytes, at, maint_record_size);
}

bool UMaintWorker::read_record_pieces(File& file, std::vector<uint8_t>& bytes) {
    // The block lands right after the worker's bytes, where read_record expects it once the pieces
    // are joined.
    return UWorker::read_record_pieces(file, bytes) && human_save::get_slice(file, bytes, maint_record_size);
}

bool UGroundsKeeper::write_record_pieces(File& file, const std::vector<uint8_t>& bytes, size_t& at) const {
    return UWorker::write_record_pieces(file, bytes, at) && human_save::put_slice(file, bytes, at, grounds_record_size);
}

bool UGroundsKeeper::read_record_pieces(File& file, std::vector<uint8_t>& bytes) {
    return UWorker::read_record_pieces(file, bytes) && human_save::get_slice(file, bytes, grounds_record_size);
}

bool UTourGuide::write_record_pieces(File& file, const std::vector<uint8_t>& bytes, size_t& at) const {
    return UWorker::write_record_pieces(file, bytes, at) && human_save::put_slice(file, bytes, at, guide_record_size);
}

bool UTourGuide::read_record_pieces(File& file, std::vector<uint8_t>& bytes) {
    return UWorker::read_record_pieces(file, bytes) && human_save::get_slice(file, bytes, guide_record_size);
}

// The player's own character adds an empty piece after its parent's.
bool UPlayerZooKeeper::write_record_pieces(File& file, const std::vector<uint8_t>& bytes, size_t& at) const {
    // A length of 0 writes a piece but leaves `at` alone, so the final length check in
    // UHuman::write still holds. It comes after the work areas, which the parent writes last.
    return UZooKeeper::write_record_pieces(file, bytes, at) && human_save::put_slice(file, bytes, at, 0);
}

bool UPlayerZooKeeper::read_record_pieces(File& file, std::vector<uint8_t>& bytes) {
    // Reading 0 bytes adds nothing to the record but still moves the file past the empty piece.
    return UZooKeeper::read_record_pieces(file, bytes) && human_save::get_slice(file, bytes, 0);
}

bool UPlayerMarineSpec::write_record_pieces(File& file, const std::vector<uint8_t>& bytes, size_t& at) const {
    return UMarineSpec::write_record_pieces(file, bytes, at) && human_save::put_slice(file, bytes, at, 0);
}

bool UPlayerMarineSpec::read_record_pieces(File& file, std::vector<uint8_t>& bytes) {
    // Leaving this out would make the next read start on the empty piece.
    return UMarineSpec::read_record_pieces(file, bytes) && human_save::get_slice(file, bytes, 0);
}
