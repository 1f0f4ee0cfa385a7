// The save records of the economy: groups, firms with their applicants, and the goods entries.
#include "data/living/model_human_res.h"
#include "data/media/media_res.h"
#include "game/economy/firm.h"
#include "game/economy/goods_array.h"
#include "game/economy/group.h"
#include "game/economy/staff_applicant.h"
#include "game/save/save_pieces.h"
#include "platform/byte_stream.h"

#include <cstring>
#include <memory>
#include <type_traits>

namespace {

// Eight leading fields take 15 bytes, eleven floats 44, the research word 4 and the topic count 2,
// which makes 65. A field added to StaffApplicant::write has to be added here and in read.
constexpr uint32_t applicant_image_size = 65;
// Kind and id take 8 bytes; the other 13 are written as zeros and skipped on reading.
constexpr uint32_t research_slot_size = 21;
// The sum of the fields in write_goods: 2 + 4 + 2 + 2 + 1 + 4 + 4 + 4.
constexpr uint32_t goods_image_size = 23;
constexpr int applicant_table_size = 14;
constexpr uint32_t id_list_grow_step = 5;
constexpr uint32_t max_applicants = 1000;

// The number of entries is not stored, and an empty table leaves no piece at all. The reader
// therefore has to know the size from elsewhere.
template <class T>
int put_table(File& file, const std::vector<T>& table) {
    if (table.empty()) return 1;
    ByteWriter w;
    for (T v : table) {
        if constexpr (std::is_same_v<T, float>) w.f32(v);
        else w.u32(v);
    }
    return put_piece(file, w);
}

// The caller sizes the table first, because that size decides how much is read: 10 entries ask for
// 40 bytes, and none leave the file untouched.
template <class T>
bool get_table(File& file, std::vector<T>& table) {
    if (table.empty()) return true;
    std::vector<uint8_t> bytes;
    if (!get_piece(file, bytes, static_cast<uint32_t>(table.size() * 4))) return false;
    ByteReader r(bytes.data(), bytes.size());
    for (T& v : table) {
        if constexpr (std::is_same_v<T, float>) v = r.f32();
        else v = r.u32();
    }
    return r.ok();
}

template <class Record>
int put_image(File& file, const Record& record) {
    ByteWriter w;
    record.write_image(w);
    return put_piece(file, w);
}

} // namespace

// Ledger tables

int Ledger::write_tables(File& file) const {
    // Entry 0 has no history of its own. Three entries give the words 0, 1, 1, followed by the
    // histories of entries 1 and 2.
    if (!goods_sold.empty()) {
        ByteWriter pointers;
        for (size_t g = 0; g < goods_sold.size(); ++g) pointers.u32(g == 0 ? 0u : 1u);
        if (!put_piece(file, pointers)) return 0;
        for (size_t g = 1; g < goods_sold.size(); ++g) {
            ByteWriter w;
            goods_sold[g].write(w);
            if (!put_piece(file, w)) return 0;
        }
    }
    // The order of the tables is the only thing that tells them apart in the file, so read_tables
    // must keep to the same one.
    for (const std::vector<float>* t : {&goods_revenue, &goods_profit, &goods_last_revenue, &goods_last_profit})
        if (!put_table(file, *t)) return 0;
    return put_table(file, births) && put_table(file, adult_proceeds) && put_table(file, young_proceeds) &&
           put_table(file, adults_sold) && put_table(file, young_sold);
}

// The vectors must have their sizes before this call; Group::read and Firm::read load the image
// first for that reason.
int Ledger::read_tables(File& file) {
    std::vector<uint8_t> bytes;
    if (!goods_sold.empty()) {
        // These words are read only to get past them; the size of goods_sold decides how many
        // histories follow.
        if (!get_piece(file, bytes, static_cast<uint32_t>(goods_sold.size() * 4))) return 0;
        for (size_t g = 1; g < goods_sold.size(); ++g) {
            if (!get_piece(file, bytes, MonthCountHistory::bytes)) return 0;
            ByteReader r(bytes.data(), bytes.size());
            goods_sold[g].read(r);
        }
    }
    for (std::vector<float>* t : {&goods_revenue, &goods_profit, &goods_last_revenue, &goods_last_profit})
        if (!get_table(file, *t)) return 0;
    return get_table(file, births) && get_table(file, adult_proceeds) && get_table(file, young_proceeds) &&
           get_table(file, adults_sold) && get_table(file, young_sold);
}

// Groups

int Group::write(File& file) const {
    if (!put_image(file, *this) || !write_tables(file)) return 0;
    if (has_blocks && block_count > 0 &&
        !file.write(blocks.data(), static_cast<uint32_t>(block_count) * static_cast<uint32_t>(block_size)))
        return 0;
    return put_id_list(file, firm_ids, id_list_grow_step);
}

// Takes the pieces in the order Group::write put them. The image comes first because has_blocks,
// block_count and the tables are needed to know what follows it.
int Group::read(File& file, uint16_t slot) {
    std::vector<uint8_t> image;
    if (!get_piece(file, image, image_size)) return 0;
    ByteReader in(image.data(), image.size());
    if (!read_image(in, slot) || !read_tables(file)) return 0;
    if (has_blocks && block_count > 0) {
        // The length comes from loaded values, so it is held against the rest of the file before
        // the blocks are read.
        const uint32_t n = static_cast<uint32_t>(block_count) * block_size;
        if (n > bytes_left(file) || !file.read(blocks.data(), n)) return 0;
    }
    return get_id_list(file, firm_ids) ? 1 : 0;
}

int GroupArray::write(File& file) const { return write_slot_list(file, groups); }

// All or nothing: a group that fails to load returns null to the slot reader, and after a failure
// no groups are left in the array. Firms check their group index against this array, so groups
// have to be loaded before firms.
int GroupArray::read(File& file) {
    groups.clear();
    const bool ok = read_slot_list(file, groups, [&](uint32_t slot) {
        auto g = std::make_unique<Group>();
        return g->read(file, static_cast<uint16_t>(slot)) ? std::move(g) : nullptr;
    });
    if (!ok) groups.clear();
    return ok ? 1 : 0;
}

// Applicants

int StaffApplicant::write(File& file) const {
    ByteWriter w;
    w.u16(model);
    w.u16(variant1);
    w.u16(variant2);
    w.i16(human_type);
    w.u8(static_cast<uint8_t>(gender));
    w.u16(first_name);
    w.u16(surname);
    w.u16(country);
    for (float v :
         {diligence, management, knowledge, subdue, animal_care, feed, cure, communication, technical, cleaning, wage})
        w.f32(v);
    // An applicant without topics stores 0 for both the word and the count, and no second piece
    // follows.
    w.u32(research.empty() ? 0u : 1u);
    w.u16(static_cast<uint16_t>(research.size()));
    if (!put_piece(file, w)) return 0;
    if (research.empty()) return 1;
    ByteWriter slots;
    for (const ApplicantResearchTopic& t : research) {
        slots.u32(t.kind);
        slots.u32(t.id);
        slots.zeros(research_slot_size - 8);
    }
    return put_piece(file, slots);
}

int StaffApplicant::read(File& file) {
    std::vector<uint8_t> image;
    if (!get_piece(file, image, applicant_image_size)) return 0;
    ByteReader r(image.data(), image.size());
    model = r.u16();
    variant1 = r.u16();
    variant2 = r.u16();
    human_type = r.i16();
    gender = static_cast<char>(r.u8());
    first_name = r.u16();
    surname = r.u16();
    country = r.u16();
    for (float* v : {&diligence, &management, &knowledge, &subdue, &animal_care, &feed, &cure, &communication,
                     &technical, &cleaning, &wage})
        *v = r.f32();
    const uint32_t has_research = r.u32();
    // Taken as a signed number, so a stored 40000 turns into -25536 and is refused below.
    const int16_t slots = static_cast<int16_t>(r.u16());
    research.clear();
    if (has_research) {
        // The count must fit what the file still holds before memory is taken for it.
        if (slots < 0 || !count_fits(file, static_cast<uint64_t>(slots), research_slot_size, 0x7FFF)) return 0;
        std::vector<uint8_t> bytes;
        if (!get_piece(file, bytes, static_cast<uint32_t>(slots) * research_slot_size)) return 0;
        ByteReader s(bytes.data(), bytes.size());
        for (int16_t i = 0; i < slots; ++i) {
            ApplicantResearchTopic t;
            t.kind = s.u32();
            t.id = s.u32();
            s.skip(research_slot_size - 8);
            research.push_back(t);
        }
    }
    // The model's variant counts may have changed since the save.
    const HumanModelInfo* m = model_human_res.get(model);
    // Variants count from 1, and 0 stands for a model that is absent or has none. With three heads
    // a stored 0 becomes 1 and a stored 5 becomes 3.
    auto clamp = [](uint16_t v, size_t count) -> uint16_t {
        if (count == 0) return 0;
        return static_cast<uint16_t>(v < 1 ? 1 : v > count ? count : v);
    };
    variant1 = clamp(variant1, m ? m->heads.size() : 0);
    variant2 = clamp(variant2, m ? m->bodies.size() : 0);
    return 1;
}

int StaffApplicantList::write(File& file) const {
    if (!put_u16_piece(file, static_cast<uint16_t>(human_type)) ||
        !put_u16_piece(file, static_cast<uint16_t>(applicants.size())))
        return 0;
    for (const auto& a : applicants)
        if (!a->write(file)) return 0;
    return 1;
}

// Empties the list first and takes its human type from the file; Firm::read then compares that
// type with the table position. After a failure some applicants may remain in the list, and the
// caller has to give up the whole firm.
int StaffApplicantList::read(File& file) {
    uint16_t type = 0, n = 0;
    clear();
    if (!get_u16_piece(file, type) || !get_u16_piece(file, n) ||
        !count_fits(file, n, applicant_image_size, max_applicants))
        return 0;
    human_type = static_cast<int16_t>(type);
    for (uint16_t i = 0; i < n; ++i) {
        auto a = std::make_unique<StaffApplicant>();
        if (!a->read(file)) return 0;
        applicants.push_back(std::move(a));
    }
    return 1;
}

// Firms

int Firm::write(File& file) const {
    if (!put_image(file, *this) || !put_table(file, advertising_budgets)) return 0;
    if (applicant_table) {
        ByteWriter pointers;
        // One word for each of the 14 human types, 1 for those in the staff range. The lists
        // follow without gaps in the same order.
        for (int k = 0; k < applicant_table_size; ++k)
            pointers.u32(k >= first_staff_type && k < first_staff_type + staff_types ? 1u : 0u);
        if (!put_piece(file, pointers)) return 0;
        for (const StaffApplicantList& list : applicant_lists)
            if (!list.write(file)) return 0;
    }
    return write_tables(file) && put_id_list(file, message_ids, id_list_grow_step) &&
           put_id_list(file, opinion_ids, id_list_grow_step);
}

// Reads what Firm::write put down, in the same order. The image has to come first, as it sizes
// advertising_budgets and says whether there is an applicant table.
int Firm::read(File& file, uint16_t slot) {
    std::vector<uint8_t> image;
    if (!get_piece(file, image, image_size)) return 0;
    ByteReader in(image.data(), image.size());
    if (!read_image(in, slot) || !get_table(file, advertising_budgets)) return 0;
    // A list whose word in the table is 0 is not read, so its type is set beforehand.
    for (int k = 0; k < staff_types; ++k) applicant_lists[k].set_type(first_staff_type + k);
    if (applicant_table) {
        std::vector<uint8_t> bytes;
        if (!get_piece(file, bytes, applicant_table_size * 4)) return 0;
        ByteReader pointers(bytes.data(), bytes.size());
        for (int k = 0; k < applicant_table_size; ++k) {
            if (pointers.u32() == 0) continue;
            // Type k belongs to list k - first_staff_type. A word set outside the staff range, or
            // a list that names a different type, makes the load fail.
            const int list = k - first_staff_type;
            if (list < 0 || list >= staff_types || !applicant_lists[list].read(file) ||
                applicant_lists[list].human_type != k)
                return 0;
        }
    }
    // The opinions are replaced as a whole, so a stamp taken before the load must no longer match.
    opinion_stamp = fresh_opinion_stamp();
    return read_tables(file) && get_id_list(file, message_ids) && get_id_list(file, opinion_ids) ? 1 : 0;
}

int FirmArray::write(File& file) const { return write_slot_list(file, firms); }

// As with the groups, one firm that fails to load empties the whole array.
int FirmArray::read(File& file) {
    firms.clear();
    const bool ok = read_slot_list(file, firms, [&](uint32_t slot) {
        auto f = std::make_unique<Firm>();
        return f->read(file, static_cast<uint16_t>(slot)) ? std::move(f) : nullptr;
    });
    if (!ok) firms.clear();
    return ok ? 1 : 0;
}

// Meaningful only once the zoo list is filled. Empty slots are passed over, so an array without
// firms passes.
bool FirmArray::zoos_listed() const {
    for (int32_t k = 1; k <= firms.slot_count(); ++k)
        if (const Firm* f = firms.get(static_cast<uint32_t>(k)); f && !f->zoo()) return false;
    return true;
}

// Goods

namespace {

int write_goods(File& file, const Goods& g) {
    ByteWriter w;
    w.u16(g.id);
    w.u32(g.shop_item);
    w.i16(g.goods_type);
    w.u16(g.animal);
    w.u8(g.researched);
    w.u32(g.sold);
    w.f32(g.revenue);
    w.f32(g.profit);
    return put_piece(file, w);
}

// An entry counts only if its stored id equals the slot it is read for, since goods are looked up
// by slot number.
std::unique_ptr<Goods> read_goods(File& file, uint32_t slot) {
    std::vector<uint8_t> image;
    if (!get_piece(file, image, goods_image_size)) return nullptr;
    ByteReader r(image.data(), image.size());
    auto g = std::make_unique<Goods>();
    g->id = r.u16();
    g->shop_item = r.u32();
    g->goods_type = r.i16();
    g->animal = r.u16();
    g->researched = r.u8();
    g->sold = r.u32();
    g->revenue = r.f32();
    g->profit = r.f32();
    return r.ok() && g->id == slot ? std::move(g) : nullptr;
}

} // namespace

int GoodsArray::write(File& file) const {
    const int32_t n = entries.slot_count();
    // The slot count is stored in two bytes, so more than 65535 slots cannot be saved.
    if (n > 0xFFFF || !put_u16_piece(file, static_cast<uint16_t>(n))) return 0;
    for (int32_t k = 1; k <= n; ++k) {
        const Goods* g = entries.get(k);
        // The byte marks an empty slot: 1 stands alone, 0 is followed by the entry. Empty slots
        // are written too, so that the entries behind them keep their ids.
        if (!put_u8_piece(file, g ? 0 : 1) || (g && !write_goods(file, *g))) return 0;
    }
    return entries.write_free_list(file);
}

int GoodsArray::read(File& file) {
    entries.clear();
    const bool ok = read_slot_list(file, entries, [&](uint32_t slot) { return read_goods(file, slot); });
    if (!ok) entries.clear();
    return ok ? 1 : 0;
}
