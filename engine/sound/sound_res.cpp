/*
 * Builds the catalogue of sound effects from the SOUND table and hands out their samples. init
 * reads the rows, appends copies for related model groups, then builds two sorted arrays that the
 * lookups search by halving. Those arrays hold 1-based record numbers, so they are built last and
 * 0 can mean not found. A name or key gives a number, record turns it into a SoundInfo, and
 * get_sample loads the sample into that record's cache. release_idle_samples drops buffers that no
 * source queues, and the next request loads them again.
 */
#include "engine/sound/sound_res.h"

#include "engine/files/resource_set_list.h"
#include "engine/misc.h"
#include "engine/sound/audio_system.h"
#include "engine/text/animation_names.h"
#include "engine/text/format_text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>

SoundRes sound_res;

namespace {

// Model groups that share the sounds of another group: (source, target), applied in this order.
const char* const model_copies[][2] = {
    {"SZKeeper", "SPlayChM"}, {"SZKeeper", "SPlayChF"}, {"AGRedDee", "AGReinD"},  {"AGRedDeS", "AGReinDS"},
    {"AGRedDee", "AGSika"},   {"AGRedDeS", "AGSikaS"},  {"HNormAM1", "HNormAM2"}, {"HNormAM1", "HNormAM3"},
    {"HNormAM1", "HNormAF1"}, {"HNormAM1", "HNormAF2"}, {"HNormAM1", "HShrtKM1"}, {"HNormAM1", "HShrtKF1"},
    {"HNormAM1", "HNormOM1"}, {"HNormAM1", "HNormOF1"}, {"HNormAM1", "HTallAF"},  {"HNormAM1", "HTallAM2"},
};

// A field's text with trailing blanks cut.
void field(char* out, const char* data, int offset, int width) { Misc::copy_field(out, data + offset, width); }

// Ignores case exactly as find_by_name does; the search depends on both using the same order.
int compare_name_entries(const void* a, const void* b) {
    return strcasecmp(static_cast<const SoundRes::NameEntry*>(a)->name,
                      static_cast<const SoundRes::NameEntry*>(b)->name);
}

// Group decides first, then action, then condition, so (2, 5, 0) sorts before (2, 7, −1). The sort
// and find_by_key both compare through here and so agree on the order.
int compare_keys(int16_t g1, int16_t a1, int16_t c1, int16_t g2, int16_t a2, int16_t c2) {
    if (g1 != g2) return g1 < g2 ? -1 : 1;
    if (a1 != a2) return a1 < a2 ? -1 : 1;
    if (c1 != c2) return c1 < c2 ? -1 : 1;
    return 0;
}

int compare_key_entries(const void* a, const void* b) {
    auto* x = static_cast<const SoundRes::KeyEntry*>(a);
    auto* y = static_cast<const SoundRes::KeyEntry*>(b);
    return compare_keys(x->group, x->action, x->condition, y->group, y->action, y->condition);
}

// The pattern for the formatter: patterns are kept upper-cased, but directive letters are lower-case
// ("HOOF%1D" is formatted as "HOOF%1d").
void directive_letters_lowered(char* out, const char* pattern) {
    // Writes one character for each one read, so an output buffer as large as the pattern is
    // enough.
    for (; *pattern; ++pattern) {
        *out++ = *pattern;
        if (*pattern != '%') continue;
        const char* p = pattern + 1;
        // A doubled percent is copied whole, so its second sign does not start a directive.
        if (*p == '%') {
            *out++ = *p;
            pattern = p;
            continue;
        }
        while ((*p >= '0' && *p <= '9') || *p == ',') *out++ = *p++;
        // If the text ends inside a directive, p steps back instead, so that the loop's own
        // increment lands on the terminator and not past it.
        if (*p) *out++ = char(std::tolower(static_cast<unsigned char>(*p)));
        else --p;
        pattern = p;
    }
    *out = 0;
}

} // namespace

// ---- SoundInfo ----

int SoundInfo::slot(int variant, bool male) const {
    // The male set follows the other one: with 3 variants, variant 2 is slot 1, or slot 4 for a
    // male. An ungendered record ignores the gender and uses slot 1 for both.
    if (variant < 1 || variant > variants) return -1;
    int s = variant - 1 + (male && gendered ? variants : 0);
    return s < cache_slots ? s : -1;
}

AudioBuffer* SoundInfo::get_sample(int variant, bool male) {
    int s = slot(variant, male);
    if (s < 0) return nullptr;
    if (cache[s]) return cache[s];
    AudioBuffer* b = audio_system.new_buffer();
    if (!b) return nullptr;
    // The buffer takes its slot before the load, so later calls return it without opening the bank
    // again, whatever the load gave, until the slot is released.
    cache[s] = b;
    char format[sizeof pattern];
    directive_letters_lowered(format, pattern);
    // Argument 1 is the variant and argument 2 is 1 for male, else 0: HOOF%1D with variant 3 gives
    // HOOF3. A pattern without directives comes back as format itself, so entry must not outlive
    // this call.
    const char* entry = format_text(format, int32_t(variant), int32_t(male ? 1 : 0));
    b->load_from_pack(SoundRes::bank_file(*this), entry, true);
    return b;
}

AudioBuffer* SoundInfo::get_sample_for_unit(char gender) {
    int variant = misc.random_range(1, variants);
    return get_sample(variant, gender == 'M');
}

void SoundInfo::release_sample(int variant, bool male) {
    int s = slot(variant, male);
    // An empty slot is skipped, so releasing the same sample twice does nothing the second time.
    if (s < 0 || !cache[s]) return;
    audio_system.delete_buffer(cache[s]);
    cache[s] = nullptr;
}

void SoundInfo::release_all_samples() {
    // For an ungendered record the second pass meets the same slots, already emptied.
    for (int male = 0; male <= 1; ++male)
        for (int v = 1; v <= variants; ++v) release_sample(v, male != 0);
}

// ---- SoundRes ----

SoundRes::~SoundRes() { deinit(); }

// Starting with deinit makes a repeated init a reload that frees the earlier arrays and samples
// first.
void SoundRes::init() {
    deinit();
    read_table();
    build_name_index();
    build_key_index();
}

void SoundRes::deinit() {
    // Copies share the source row's cache only while nothing is loaded: each record frees its own slots.
    for (int16_t i = 0; i < count; ++i) records[i].release_all_samples();
    // The cache pointers live inside the records, so the array can go only after the loop above
    // has released them.
    delete[] records;
    std::free(name_index);
    std::free(key_index);
    // Null pointers and zero counts let the lookups, record and another deinit run on an empty
    // catalogue.
    records = nullptr;
    name_index = nullptr;
    key_index = nullptr;
    count = name_count = key_count = 0;
    capacity = 0;
    trim_calls = 0;
}

void SoundRes::read_table() {
    ResourceTable* table = resource_set_list.load_table("SOUND");
    // Without a table the catalogue stays empty, and init still builds both indexes with zero
    // entries.
    if (!table) return;
    // More than 31743 rows are also read as empty: count is an int16_t, and 1024 places stay free
    // below its limit for copies.
    uint32_t rows = table->record_count();
    // A table whose records are shorter than the fields read here is read as empty.
    if (table->record_size() < uint32_t(record_size) + 1 || rows > 0x7FFF - 1024) rows = 0;
    capacity = int32_t(rows) + 64;
    records = new SoundInfo[size_t(capacity)];
    const AnimationNames& names = animation_names();
    char text[64];
    for (uint32_t i = 1; i <= rows; ++i) {
        const char* data = table->record(int64_t(i));
        // Stops instead of skipping the row, so row i stays at records[i - 1].
        if (!data) break;
        SoundInfo& r = records[count];
        r = SoundInfo{};
        r.number = uint16_t(i);
        field(r.category, data, 0, 8);
        field(r.name, data, 8, 10);
        field(r.pattern, data, 18, 48);
        for (char* p = r.pattern; *p; ++p) *p = char(std::toupper(static_cast<unsigned char>(*p)));
        // A second argument in the pattern means separate entries by gender. This is settled
        // before the variants because their limit depends on it: 8 variants stay 8, but become 5
        // when gendered.
        r.gendered = std::strstr(r.pattern, "%2") ? 1 : 0;
        int variants = misc.field_int(data + 66, 2);
        if (variants < 1) variants = 1;
        // Every variant needs its cache slot: ten, or five a gender.
        int most = r.gendered ? SoundInfo::cache_slots / 2 : SoundInfo::cache_slots;
        r.variants = int8_t(variants > most ? most : variants);
        r.gain = float(misc.field_float(data + 68, 6));
        r.reference_distance = float(misc.field_float(data + 74, 8));
        r.max_distance = float(misc.field_float(data + 82, 8));
        r.rolloff = float(misc.field_float(data + 90, 7));
        r.looping = data[97] == 'Y' ? 1 : 0;
        // A blank field keeps the default 0, while an unknown name stores the lookup's answer, −1
        // for an action or condition. A blank action therefore equals action_idle.
        field(text, data, 98, 8);
        if (*text) r.group = names.find_group(text);
        field(text, data, 106, 32);
        if (*text) r.action = names.find_action_index(text);
        field(text, data, 138, 32);
        if (*text) r.condition = names.find_condition_index(text);
        r.window_start = int16_t(misc.field_int(data + 170, 5));
        r.window_end = int16_t(misc.field_int(data + 175, 5));
        ++count;
    }
    for (const auto& pair : model_copies) {
        int16_t source = names.find_group(pair[0]);
        int16_t target = names.find_group(pair[1]);
        // The start is taken once, so copies appended behind it are not visited. Indexing records
        // afresh each time matters because append_copy may move the array.
        for (int16_t i = count; i >= 1; --i) {
            if (records[i - 1].group == source) append_copy(records[i - 1], target);
        }
    }
}

void SoundRes::append_copy(const SoundInfo& source, int16_t target_group) {
    // At 32767 records count has reached the int16_t limit, and further copies are dropped.
    if (count >= 0x7FFF) return;
    SoundInfo copy = source; // taken before the array may move
    // Only the group changes. The copy keeps the source row's number, which then differs from its
    // own place in the array.
    copy.group = target_group;
    if (count >= capacity) {
        // Doubling: a table that copies many rows moves its records a few times, not once per 64 rows.
        int32_t grown = std::min(std::max(capacity * 2, capacity + 64), 0x7FFF);
        auto* bigger = new SoundInfo[size_t(grown)];
        std::copy(records, records + count, bigger);
        delete[] records;
        records = bigger;
        capacity = grown;
    }
    records[count++] = copy;
}

void SoundRes::build_name_index() {
    std::free(name_index);
    // Asking for at least one entry avoids malloc(0), which may return null.
    name_index = static_cast<NameEntry*>(std::malloc(sizeof(NameEntry) * size_t(count > 0 ? count : 1)));
    name_count = 0;
    for (int16_t i = 0; i < count; ++i) {
        // Unnamed records are left out, so name_count can be smaller than count.
        if (!records[i].name[0]) continue;
        NameEntry& e = name_index[name_count++];
        e.record = uint16_t(i + 1);
        std::memcpy(e.name, records[i].name, sizeof e.name);
    }
    std::qsort(name_index, size_t(name_count), sizeof(NameEntry), compare_name_entries);
}

void SoundRes::build_key_index() {
    std::free(key_index);
    key_index = static_cast<KeyEntry*>(std::malloc(sizeof(KeyEntry) * size_t(count > 0 ? count : 1)));
    // All records go in, even those with equal keys. qsort does not keep the order of equals, so
    // which of them a lookup returns is not fixed.
    key_count = count;
    for (int16_t i = 0; i < count; ++i)
        key_index[i] = {uint16_t(i + 1), records[i].group, records[i].action, records[i].condition};
    std::qsort(key_index, size_t(key_count), sizeof(KeyEntry), compare_key_entries);
}

uint16_t SoundRes::find_by_name(const char* sound_name) const {
    if (!sound_name || !name_index) return 0;
    int lo = 0, hi = name_count - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int c = strcasecmp(sound_name, name_index[mid].name);
        if (c == 0) return name_index[mid].record;
        if (c < 0) hi = mid - 1;
        else lo = mid + 1;
    }
    return 0;
}

uint16_t SoundRes::find_by_key(int16_t group, int16_t action, int16_t condition) const {
    // With key_count 0 the loop is not entered, so a null key_index is not read.
    int lo = 0, hi = key_count - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        const KeyEntry& e = key_index[mid];
        int c = compare_keys(group, action, condition, e.group, e.action, e.condition);
        if (c == 0) return e.record;
        if (c < 0) hi = mid - 1;
        else lo = mid + 1;
    }
    return 0;
}

void SoundRes::release_idle_samples() {
    if (++trim_calls < trim_period) return;
    trim_calls = 0;
    for (int16_t i = count; i >= 1; --i) {
        SoundInfo& r = records[i - 1];
        for (int male = 0; male <= 1; ++male) {
            for (int v = 1; v <= r.variants; ++v) {
                // A positive queue_count means the buffer is still queued, and deleting it must
                // wait for a later round.
                int s = r.slot(v, male != 0);
                if (s >= 0 && r.cache[s] && r.cache[s]->queue_count <= 0) r.release_sample(v, male != 0);
            }
        }
    }
}

const char* SoundRes::bank_file(const SoundInfo& r) {
    static const char* const banks[][2] = {
        {"INTERFAC", "SOUND\\INTERFAC.RES"}, {"ITEM", "SOUND\\ITEM.RES"},   {"ANIMAL", "SOUND\\ANIMAL.RES"},
        {"VISITOR", "SOUND\\VISITOR.RES"},   {"STAFF", "SOUND\\STAFF.RES"}, {"ENVIR", "SOUND\\ENVIR.RES"},
    };
    // The category must match exactly, case included; otherwise the interface bank is used.
    for (const auto& b : banks)
        if (std::strcmp(r.category, b[0]) == 0) return b[1];
    return "SOUND\\INTERFAC.RES";
}

SoundInfo* SoundRes::record(uint16_t i) const {
    // The lookups' 0 for not found gives null here, so their result can be passed straight in.
    if (i < 1 || i > uint16_t(count)) return nullptr;
    return &records[i - 1];
}
