/*
 * Keeps one use counter per catalogue programme and rates or draws from the programmes the zoo has
 * fully researched. allocate sizes the counters by the catalogue, both at set-up and when a saved
 * centre is read, and uses and use_count change together so that slot stays within bounds. score
 * and pick_programme do not look at the counters; they ask for the research state anew on each
 * call.
 */
#include "world/items/attractions/education_center.h"

#include "data/career/education_res.h"
#include "engine/files/file.h"
#include "engine/misc.h"
#include "platform/byte_stream.h"
#include "world/economy_side.h"
#include "world/items/item_constants.h"
#include "world/park/zoo_cell.h"
#include <vector>

#include <new>
#include <vector>

namespace {

constexpr float complete = 100.0f;

} // namespace

// Names the class because a virtual call in a destructor does not reach further derived classes
// anyway.
EducationCenter::~EducationCenter() { EducationCenter::release(); }

void EducationCenter::allocate() {
    // Cleared before the count is known, so an empty catalogue leaves no array and a count of 0.
    uses.reset();
    use_count = 0;
    int32_t n = education_res.programmes.count();
    if (n <= 0) return;
    // The trailing parentheses zero the counters.
    uses.reset(new uint32_t[static_cast<size_t>(n)]());
    use_count = n;
}

int EducationCenter::set_up(uint16_t zoo_index, int16_t info_i, uint8_t orient, int16_t cell_x, int16_t cell_y) {
    int r = Item::set_up(zoo_index, info_i, orient, cell_x, cell_y);
    allocate();
    return r;
}

void EducationCenter::release() {
    // The destructor runs this as well, possibly after an earlier release; resetting an empty
    // pointer does nothing.
    uses.reset();
    use_count = 0;
    Item::release();
}

void EducationCenter::daily() {
    for (int32_t k = 0; k < use_count; ++k) uses[k] = 0;
}

bool EducationCenter::researched(int32_t programme) const {
    // zoo() is not const, hence the cast. A centre without a zoo counts nothing as researched.
    const Zoo* zz = const_cast<EducationCenter*>(this)->zoo();
    return zz && economy_side().research_progress(*zz, research_kind, programme) >= complete;
}

float EducationCenter::score() const {
    int32_t n = 0, total = 0;
    for (int32_t k = 1; k <= education_res.programmes.count(); ++k) {
        if (!researched(k)) continue;
        ++n;
        total += education_res.get_programme(k)->enjoyment;
    }
    if (n == 0) return 0.0f;
    // Two researched programmes with enjoyment 40 and 60 give 2 * education_animals + 50 *
    // education_rating.
    return static_cast<float>(n) * item_constants.education_animals +
           static_cast<float>(total) / static_cast<float>(n) * item_constants.education_rating;
}

int32_t EducationCenter::pick_programme() {
    std::vector<int32_t> found;
    int32_t total = 0;
    for (int32_t k = 1; k <= education_res.programmes.count(); ++k)
        if (researched(k)) {
            found.push_back(k);
            total += education_res.get_programme(k)->enjoyment;
        }
    if (found.empty() || total < 1) return 0;
    // With enjoyments 3, 5 and 2 the total is 10, and a draw of 4 leaves 1 after the first and -4
    // after the second, which is picked. A programme with enjoyment 0 cannot be drawn, since it
    // does not lower r.
    int32_t r = misc.random_range(1, total);
    for (int32_t k : found) {
        r -= education_res.get_programme(k)->enjoyment;
        if (r < 1) return k;
    }
    return 0;
}

int EducationCenter::write(File& file) {
    if (!Item::write(file)) return 0;
    uint8_t word[4];
    // The presence word lets read tell a centre without counters from one whose counters are all
    // 0.
    ByteWriter(word, sizeof word).u32(uses ? 1u : 0u);
    if (!file.write(word, sizeof word)) return 0;
    if (!uses) return 1;
    std::vector<uint8_t> table(static_cast<size_t>(use_count) * 4);
    ByteWriter w(table.data(), table.size());
    for (int32_t k = 0; k < use_count; ++k) w.u32(uses[k]);
    return file.write(table.data(), static_cast<uint32_t>(table.size()));
}

int EducationCenter::read(File& file) {
    if (!Item::read(file)) return 0;
    uint8_t word[4];
    if (!file.read(word, sizeof word)) return 0;
    ByteReader flag(word, sizeof word);
    const bool present = flag.u32() != 0;
    // Dropped before the presence test, so a centre saved without counters does not keep those
    // from its set-up.
    uses.reset();
    use_count = 0;
    if (!present) return 1;
    allocate();
    // The catalogue may know more or fewer programmes than the game that saved: the tagged piece keeps
    // what fits and zero-fills the rest.
    std::vector<uint8_t> table(static_cast<size_t>(use_count) * 4);
    // An empty vector may return a null pointer, so a read of length 0 is given the address of a
    // real byte.
    uint8_t none = 0;
    if (!file.read(table.empty() ? &none : table.data(), static_cast<uint32_t>(table.size()))) return 0;
    ByteReader r(table.data(), table.size());
    for (int32_t k = 0; k < use_count; ++k) uses[k] = r.u32();
    return 1;
}
