/*
 * Loads the response scripts and picks the rule by which a unit answers an event. Loading makes
 * one list per pack entry, tied by the entry's name to a subspecies or a human type, with its
 * rules grouped by event. A caller then takes a unit's list from find_for_unit and asks it to
 * choose a rule. Entry and task names are resolved during loading, so species_res, human_res and
 * the unit scripts must be ready before init runs.
 */
#include "data/living/respond_res.h"

#include "data/living/human_res.h"
#include "data/living/species_res.h"
#include "data/script_input.h"
#include "data/unit_script_side.h"
#include "engine/files/resource_pack.h"
#include "engine/misc.h"
#include "engine/text/text_reader.h"

#include <strings.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

RespondRes respond_res;

// The id is the place in the array plus one, so GO_EVENT_UNIT_MOVE_AWAY gives 5; reordering the
// names would change the ids.
uint32_t world_event_id(const char* name) {
    static const char* const names[] = {"GO_EVENT_RECALC_Z",     "GO_EVENT_LIGHTNING",      "GO_EVENT_STOP_RAIN",
                                        "GO_EVENT_UNIT_PROCESS", "GO_EVENT_UNIT_MOVE_AWAY", "GO_EVENT_RTS_MOVE",
                                        "GO_EVENT_RTS_ATTACK",   "GO_EVENT_START_SNOW",     "GO_EVENT_START_RAIN"};
    for (uint32_t i = 0; i < 9; ++i)
        if (::strcasecmp(names[i], name) == 0) return i + 1;
    return 0;
}

namespace {

constexpr uint32_t line_max = 2345;

// 0 means no task, and choose then skips the can_do_task test for that side.
int task_index(const char* name) { return std::strcmp(name, "N/A") == 0 ? 0 : unit_script_side().task_index(name); }

long integer(const char* t) {
    long v = t ? std::strtol(t, nullptr, 10) : 0;
    return v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v;
}

} // namespace

void RespondList::read_script(TextReader& reader) {
    RespondGroup* group = nullptr;
    // Null until the group's first Condition, the key that starts a rule; task, distance and
    // weight keys before it are read but stored nowhere.
    RespondRule* rule = nullptr;
    // A rule past a group's room is read and dropped.
    RespondRule ignored;
    char line[line_max + 1];
    for (;;) {
        char key[40];
        if (!read_script_key(reader, key, sizeof key)) return;
        auto is = [&](const char* k) { return ::strcasecmp(key, k) == 0; };

        if (is("GoEventId")) {
            const char* name = reader.read_token(1);
            groups.emplace_back();
            group = &groups.back();
            group->event = world_event_id(name ? name : "");
            rule = nullptr;
        } else if (is("Condition")) {
            std::string text;
            for (;;) {
                line[0] = 0;
                reader.read_line(line, line_max);
                size_t n = std::strlen(line);
                // A backslash at the end of a line joins the next one to the condition; the
                // backslash itself is dropped. The at_end test stops the loop when the last line
                // ends in one.
                if (n > 0 && line[n - 1] == '\\') {
                    text.append(line, n - 1);
                    if (reader.at_end()) break;
                    continue;
                }
                text += line;
                break;
            }
            // This cap also keeps choose within its fixed candidates array. The emplace_back may
            // move the rules, so the rule pointer is taken afresh after it.
            if (group && static_cast<int>(group->rules.size()) < RespondGroup::max_rules) {
                group->rules.emplace_back();
                rule = &group->rules.back();
            } else {
                ignored = RespondRule();
                rule = &ignored;
            }
            rule->condition = make_condition(ExpressionProvider::unit_pair, text.c_str());
        } else if (is("This.TaskId") || is("Other.TaskId")) {
            const char* name = reader.read_token(1);
            int task = task_index(name ? name : "");
            if (rule) (is("This.TaskId") ? rule->this_task : rule->other_task) = task;
        } else if (is("UnitDist")) {
            long v = integer(reader.read_token(1));
            if (rule) rule->distance = static_cast<int32_t>(v);
        } else if (is("Priority") || is("Frequency") || is("CheckFrequency")) {
            // The value is taken from the script even when no rule is open, so that it is not read
            // as a key. Only the low byte is kept: 300 becomes 44.
            uint8_t v = static_cast<uint8_t>(integer(reader.read_token(1)));
            if (rule) (is("Priority") ? rule->priority : is("Frequency") ? rule->frequency : rule->check_frequency) = v;
        }
        // Anything else is not a key: reading goes on with the next token.
    }
}

const RespondRule* RespondList::choose(uint32_t event, const RespondUnit& self, const RespondUnit& other,
                                       uint32_t time_ms) const {
    const RespondGroup* group = nullptr;
    // The first group for the event is the one used; a later group for the same event is not
    // reached.
    for (const RespondGroup& g : groups)
        if (g.event == event) {
            group = &g;
            break;
        }
    if (!group) return nullptr;

    const RespondRule* candidates[RespondGroup::max_rules];
    int count = 0;
    uint32_t total = 0;
    int best = 0;
    for (size_t i = 0; i < group->rules.size(); ++i) {
        const RespondRule& rule = group->rules[i];
        if (rule.frequency == 0) continue;
        uint32_t every = rule.check_frequency ? rule.check_frequency : 1;
        // Id and rule number shift the phase, so units do not all test a rule at the same moment.
        // With id 7, rule 2 and a check frequency of 10, time 1001 passes because the sum is 1010.
        if ((self.unit_id() + static_cast<uint32_t>(i) + time_ms) % every != 0) continue;
        if (rule.distance >= 0) {
            int32_t gap = Misc::rect_gap(self.cell_x(), self.cell_z(), self.cell_x() + self.size() - 1,
                                         self.cell_z() + self.size() - 1, other.cell_x(), other.cell_z(),
                                         other.cell_x() + other.size() - 1, other.cell_z() + other.size() - 1);
            if (gap > rule.distance) continue;
        }
        // The best priority so far comes from rules that passed every test, so a lower one can be
        // dropped before the costlier checks.
        if (count > 0 && rule.priority < best) continue;
        if (rule.this_task && !self.can_do_task(rule.this_task)) continue;
        if (rule.other_task && !other.can_do_task(rule.other_task)) continue;
        if (!rule.condition ||
            rule.condition->evaluate_for_pair(self.expression_context(), other.expression_context()) == 0)
            continue;
        if (count > 0 && rule.priority > best) {
            count = 0;
            total = 0;
        }
        best = rule.priority;
        total += rule.frequency;
        candidates[count++] = &rule;
    }
    if (count == 0) return nullptr;
    uint32_t r = misc.random(total);
    // Walks the weights down from the end. With weights 30, 10 and 60 and r = 35, total falls to
    // 40, then to 30, and the second rule is taken.
    for (int i = count - 1; i >= 0; --i) {
        total -= candidates[i]->frequency;
        if (r >= total) return candidates[i];
    }
    return candidates[0];
}

void RespondRes::init() {
    deinit();
    ResourcePack pack;
    pack.open("RESOURCE\\RESPOND.RES", 1);
    TextReader reader;
    for (uint32_t e = 1; pack.entry(e); ++e) {
        lists.emplace_back();
        RespondList& list = lists.back();
        const char* name = pack.entry(e)->name;
        list.subspecies = species_res.find_subspecies(name);
        list.human_type = human_res.find_human_type(name);
        reader.open_buffer(pack.load(e), pack.entry_size(e));
        list.read_script(reader);
        reader.close();
    }
    pack.close();
    loaded = true;
}

void RespondRes::deinit() {
    lists.clear();
    lists.shrink_to_fit();
    loaded = false;
}

const RespondList* RespondRes::find_for_unit(const RespondUnit& unit) const {
    // An animal without a list gets null here and does not go on to the human types.
    if (int s = unit.subspecies()) {
        for (const RespondList& list : lists)
            if (list.subspecies == s) return &list;
        return nullptr;
    }
    if (int h = unit.human_type()) {
        for (const RespondList& list : lists)
            if (list.human_type == h) return &list;
    }
    return nullptr;
}
