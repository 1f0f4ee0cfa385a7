/*
 * Turns two resource packs into task lists, one list per pack entry. load_pack finds each list's
 * owner from the entry's name and hands the text to parse_list, which walks through keys and
 * values and parses the expressions into MXTask objects. Names become ids during loading, so later
 * lookups compare numbers only. The entry methods then evaluate the stored expressions for
 * whichever unit is asking, and treat an absent expression as a fixed answer.
 */
#include "units/tasks/task_res.h"

#include "data/living/human_res.h"
#include "data/living/species_res.h"
#include "engine/files/resource_pack.h"
#include "engine/text/text_reader.h"
#include "units/tasks/task_catalogue.h"
#include "units/tasks/task_desc_res.h"

#include <strings.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <type_traits>

TaskRes task_res;

namespace {

// Longest value texts kept: a task name of HTASK.RES, an expression, a category.
constexpr uint32_t max_name_text = 1024;
constexpr uint32_t max_animal_expression = 1234;
constexpr uint32_t max_human_expression = 1024;
constexpr uint32_t max_category_text = 1235;

struct CategoryName {
    const char* name;
    uint32_t value;
};

constexpr CategoryName category_names[] = {
    {"DEFAULT", task_category_default},         {"ACTIVE", task_category_active},
    {"INACTIVE", task_category_inactive},       {"PLAYFUL", task_category_playful},
    {"NOT_PLAYFUL", task_category_not_playful},
};

// A part that names no category leaves the value as it is (names compared exactly).
void set_category(uint32_t& value, const char* part) {
    for (const CategoryName& c : category_names)
        if (std::strcmp(c.name, part) == 0) value = c.value;
}

// "A" sets the first category, "A&B" both.
void read_categories(uint32_t (&category)[2], char* text) {
    // The text is cut in place at the ampersand: "ACTIVE&PLAYFUL" becomes two strings and sets
    // category[0] to 1 and category[1] to 3. Without an ampersand the second category keeps its
    // value.
    char* amp = std::strchr(text, '&');
    if (amp) *amp = 0;
    set_category(category[0], text);
    if (amp) set_category(category[1], amp + 1);
}

// Reads the next word as a decimal number. Conversion stops at the first character that does not
// fit, so "12abc" gives 12; a missing word or one without leading digits gives 0.
int32_t read_number(TextReader& reader) {
    const char* word = reader.read_token(1);
    return word ? static_cast<int32_t>(std::strtol(word, nullptr, 10)) : 0;
}

std::unique_ptr<MXTask> read_expression(TextReader& reader, char* buffer, uint32_t max) {
    reader.read_line(buffer, max);
    auto expression = std::make_unique<MXTask>();
    expression->parse(buffer);
    return expression;
}

bool is_comment(const char* word) { return word[0] == '#' || (word[0] == '/' && word[1] == '/'); }

// The text of one list: words read as keys, each key's value after it; a key with no entry to go to (before
// the first task_code, or past the most entries a list keeps) is read and dropped.
template <class Entry>
void parse_list(TaskListOf<Entry>& list, const uint8_t* bytes, uint32_t n) {
    constexpr bool animal = std::is_same_v<Entry, AnimalTaskEntry>;
    constexpr uint32_t max_expression = animal ? max_animal_expression : max_human_expression;
    std::vector<Entry>& entries = list.entries;
    entries.clear();
    entries.reserve(TaskRes::max_entries); // entries stay in place while the list grows
    Entry dropped;
    Entry* current = nullptr;
    // One scratch buffer serves every value text: 1235 is the largest of the four length limits,
    // and one byte is added to it.
    std::vector<char> text(max_category_text + 1);
    char* const buffer = text.data();

    TextReader reader;
    reader.open_buffer(bytes, n);
    for (;;) {
        const char* word = reader.read_token(1);
        if (!word || !*word) break; // the end, or a "="
        if (is_comment(word)) {
            if (!reader.next_line()) break;
            continue;
        }
        // Bound before the key is examined, so the keys of a new entry reach it from the next turn
        // of the loop on.
        Entry& e = current ? *current : dropped;
        if (::strcasecmp(word, "task_code") == 0) {
            const char* name;
            // An animal list gives the task name as a single token, while a human list gives it as
            // a line of text.
            if constexpr (animal) {
                name = reader.read_token(1);
            } else {
                reader.read_line(buffer, max_name_text);
                name = buffer;
            }
            const int task = find_task_index(name ? name : "");
            // With 552 entries in place current becomes null, so the keys that follow fill dropped
            // and do not overwrite the last entry kept.
            if (entries.size() >= TaskRes::max_entries) {
                current = nullptr;
                continue;
            }
            current = &entries.emplace_back();
            // The size is taken after the entry is added, so the first entry gets index 1.
            current->index = static_cast<uint16_t>(entries.size());
            current->task = static_cast<uint16_t>(task);
        } else if (::strcasecmp(word, "priority") == 0) {
            e.priority = static_cast<int8_t>(read_number(reader));
        } else if (::strcasecmp(word, "min_skip_count") == 0) {
            e.min_skip_count = static_cast<int8_t>(read_number(reader));
        } else if (::strcasecmp(word, "frequency") == 0) {
            // A key repeated within one entry replaces the earlier expression, and the assignment
            // frees the old one.
            e.frequency = read_expression(reader, buffer, max_expression);
        } else if (::strcasecmp(word, "condition") == 0) {
            e.condition = read_expression(reader, buffer, max_expression);
        } else if (::strcasecmp(word, "task_para") == 0) {
            // The keys below exist for animal entries only, so their branch must be left out at
            // compile time for human entries, which lack these fields. A word that matches no key
            // is skipped alone, and the word after it is read as the next key.
            e.task_para = read_expression(reader, buffer, max_expression);
        } else if constexpr (animal) {
            if (::strcasecmp(word, "water_delta") == 0) {
                e.water_delta = static_cast<int16_t>(read_number(reader));
            } else if (::strcasecmp(word, "can_under_water") == 0) {
                e.can_under_water = static_cast<uint8_t>(read_number(reader));
            } else if (::strcasecmp(word, "category") == 0) {
                reader.read_line(buffer, max_category_text);
                read_categories(e.category, buffer);
            }
        }
    }
    reader.close();
    // Gives back the room reserved for 552 entries. This may move the entries, so it has to wait
    // until current is no longer used.
    entries.shrink_to_fit();
}

// Both packs share this loader; owner_of supplies the name lookup that differs between them. Pack
// entries count from 1, so entry i fills lists[i - 1].
template <class List>
void load_pack(std::vector<List>& lists, const char* file_name, uint16_t (*owner_of)(const char* name)) {
    LongNamePack pack;
    pack.open(file_name, 1);
    lists.clear();
    lists.resize(pack.count);
    for (uint32_t i = 1; i <= pack.count; ++i) {
        List& list = lists[i - 1];
        list.index = static_cast<uint16_t>(i);
        list.owner = owner_of(pack.entry(i)->name);
        parse_list(list, pack.load(i), pack.entry_size(i));
    }
    pack.close();
}

template <class List>
const List* find_list(const std::vector<List>& lists, uint16_t owner) {
    // Several lists can carry owner 0, since that marks a name without an owner; asking for 0
    // returns the first of them.
    for (const List& list : lists)
        if (list.owner == owner) return &list;
    return nullptr;
}

} // namespace

double TaskListEntry::frequency_for(Unit& unit) const { return frequency ? frequency->evaluate_for(&unit) : 0.0; }

// Any result other than 0 counts as true, so 0.5 and -1 both pass.
bool TaskListEntry::condition_holds(Unit& unit) const { return !condition || condition->evaluate_for(&unit) != 0; }

int32_t TaskListEntry::parameter_for(Unit& unit) const {
    // 2.9 becomes 2 and -2.9 becomes -2.
    return task_para ? static_cast<int32_t>(std::trunc(task_para->evaluate_for(&unit))) : 0;
}

float AnimalTaskEntry::viewing_value() const { return task_desc_res.viewing_value(task); }

void TaskRes::init() {
    clear();
    // The lambda captures nothing, which lets it convert to the plain function pointer load_pack
    // takes.
    load_pack(animal_lists, "RESOURCE\\ATASK.RES", [](const char* name) { return species_res.find_subspecies(name); });
    load_pack(human_lists, "RESOURCE\\HTASK.RES", [](const char* name) { return human_res.find_human_type(name); });
}

void TaskRes::clear() {
    // Destroys the lists with their entries and expressions, so list and entry pointers obtained
    // from the lookups must not be kept across clear() or init().
    std::vector<AnimalTaskList>().swap(animal_lists);
    std::vector<HumanTaskList>().swap(human_lists);
}

const AnimalTaskList* TaskRes::find_task_list(uint16_t subspecies) const { return find_list(animal_lists, subspecies); }

const HumanTaskList* TaskRes::find_human_task_list(uint16_t human_type) const {
    return find_list(human_lists, human_type);
}

void TaskRes::parse_animal_list(AnimalTaskList& list, const uint8_t* bytes, uint32_t n) { parse_list(list, bytes, n); }

void TaskRes::parse_human_list(HumanTaskList& list, const uint8_t* bytes, uint32_t n) { parse_list(list, bytes, n); }
