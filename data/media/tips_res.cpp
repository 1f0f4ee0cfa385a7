/*
 * Loads the tip types and tips, and keeps a queue of the tips that suit the current game. Filling
 * the queue walks the loaded tips, skips those already queued and gives each remaining one a slot.
 * Slot ids are 1-based and stay fixed while a tip is queued; freed ids are used again before the
 * slot array grows. The tables must therefore be loaded before the queue is filled.
 */
#include "data/media/tips_res.h"

#include "data/game_play_res.h"
#include "data/game_side.h"
#include "engine/misc.h"

#include <cstring>

TipsRes tips_res;
TipQueue tip_queue;

const TableColumns<TipType> tip_type_columns{"TIPSTYPE",
                                             {
                                                 column::text("CODE", 8, &TipType::code),
                                                 column::dos_text("NAME", 64, &TipType::name),
                                             }};

const TableColumns<TipInfo> tip_columns{
    "TIPS",
    {
        column::custom<TipInfo>("TYPE", 'C', 8,
                                [](TipInfo& t, const char* code, const void* context) {
                                    // The context is the TipsRes being loaded. Its types must be
                                    // in place already, or each code would resolve to 0.
                                    t.type =
                                        static_cast<int16_t>(static_cast<const TipsRes*>(context)->find_type(code));
                                }),
        column::integer("LEVEL", 2, &TipInfo::level),
        column::dos_text("TEXT", 200, &TipInfo::text),
    }};

void TipsRes::init() {
    if (loaded) return;
    types.load(tip_type_columns);
    tips.load(tip_columns, this);
    loaded = 1;
}

void TipsRes::deinit() {
    types.clear();
    tips.clear();
    loaded = 0;
}

uint16_t TipsRes::find_type(const char* code) const {
    for (const TipType& t : types)
        if (std::strcmp(t.code, code) == 0) return t.index;
    return 0;
}

void TipQueue::read_constants() {
    tip_range = game_play_res.get_int("TIPS", "TIPRANGE");
    tip_range_extra = 0;
}

void TipQueue::fill() {
    const int level = game_side().scenario_level();
    for (const TipInfo& t : tips_res.tips) {
        if (find(t.index) || !t.text[0]) continue;
        // Level 0 leaves out type 2, any other level leaves out type 3. At scenario level 2, a
        // type 2 tip of level 1 is queued and a type 3 tip of level 1 is not.
        if (level != 0 ? t.type == 3 : t.type == 2) continue;
        if (t.level <= level) add(t.index);
    }
}

uint16_t TipQueue::add(uint16_t tip) {
    uint16_t id;
    // With three slots filled and id 2 removed, the next tip gets id 2 and the one after it id 4.
    if (!free_ids.empty()) {
        id = free_ids.back();
        free_ids.pop_back();
    } else {
        if (slots.size() >= max_slots) return 0;
        if (slots.size() == slots.capacity()) slots.reserve(slots.size() + 100);
        slots.emplace_back();
        id = static_cast<uint16_t>(slots.size());
    }
    auto p = std::make_unique<PendingTip>();
    p->id = id;
    p->tip = tip;
    p->queued_ms = Misc::time_ms();
    // Each record has its own allocation, so a pointer from get survives growth of the vector and
    // ends with remove or clear.
    slots[id - 1] = std::move(p);
    ++additions;
    return id;
}

uint16_t TipQueue::find(uint16_t tip) const {
    for (size_t k = slots.size(); k-- > 0;)
        if (slots[k] && slots[k]->tip == tip) return static_cast<uint16_t>(k + 1);
    return 0;
}

PendingTip* TipQueue::get(int id) const {
    return id >= 1 && static_cast<size_t>(id) <= slots.size() ? slots[static_cast<size_t>(id - 1)].get() : nullptr;
}

void TipQueue::remove(int id) {
    // An id already freed stops here, so it cannot enter free_ids twice and be given to two tips.
    if (!get(id)) return;
    slots[static_cast<size_t>(id - 1)].reset();
    free_ids.push_back(static_cast<uint16_t>(id));
}

int TipQueue::pending_count() const {
    int n = 0;
    for (const auto& s : slots) n += s != nullptr;
    return n;
}

// Ids start again from 1 afterwards, while `additions` keeps counting.
void TipQueue::clear() {
    for (size_t k = slots.size(); k-- > 0;) slots[k].reset();
    slots.clear();
    slots.shrink_to_fit();
    free_ids.clear();
    free_ids.shrink_to_fit();
}

void TipQueue::deinit() {
    clear();
    tip_range = tip_range_extra = 0;
}
