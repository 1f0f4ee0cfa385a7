/*
 * Builds the list of music tracks from the MUSIC table and picks one for a theme and scenario.
 * Loading turns each row's scenario names into scenario numbers through the MusicScenarios
 * interface, which is implemented here on top of scenario_res, so the scenarios must be loaded by
 * then. Without a MUSIC folder, init leaves the list empty and pick returns 0.
 */
#include "data/media/music_res.h"

#include "data/career/scenario_res.h"

#include "engine/error_reporter.h"
#include "engine/misc.h"
#include "platform/fs.h"

#include <strings.h>

#include <cstdio>

MusicRes music_res;

namespace {

class ScenarioParkSlots : public MusicScenarios {
public:
    int scenario_count() const override { return scenario_res.count(); }
    bool has_park_slot(int scenario, const char* name) const override {
        // Scenarios are numbered from 1 here, while scenario_at counts from 0.
        const ScenarioInfo* info = scenario_res.scenario_at(scenario - 1);
        if (!info || !name) return false;
        for (int i = 0; i < info->zoo_slot_count(); ++i)
            if (::strcasecmp(info->zoo_slot(i)->name, name) == 0) return true;
        return false;
    }
};

} // namespace

const MusicScenarios& scenario_park_slots() {
    static const ScenarioParkSlots slots;
    return slots;
}

const TableColumns<MusicRow> music_columns{"MUSIC",
                                           {
                                               column::text("THEME", 10, &MusicRow::theme),
                                               column::text("SCENARI1", 16, &MusicRow::scenario_1),
                                               column::text("SCENARI2", 16, &MusicRow::scenario_2),
                                               column::text("FILE", 48, &MusicRow::file),
                                           }};

uint32_t music_theme_code(const char* word) {
    static const char* const words[] = {"BACKGROUND", "MAINMENU", "THEME_WIN", "THEME_LOSE"};
    for (uint32_t i = 0; i < 4; ++i)
        if (::strcasecmp(word, words[i]) == 0) return i + 1;
    return 0;
}

namespace {

// Both name columns share the two places through bound. If the first name fits scenarios 3 and 7,
// both places are taken and the second name adds nothing. A name that fits no scenario leaves the
// track unbound, and pick then offers it in every scenario.
void bind(MusicEntry& e, int& bound, const std::string& name, const MusicScenarios* scenarios) {
    if (name.empty() || !scenarios) return;
    for (int s = 1; s <= scenarios->scenario_count() && bound < 2; ++s)
        if (scenarios->has_park_slot(s, name.c_str())) e.scenarios[bound++] = static_cast<uint16_t>(s);
}

} // namespace

void MusicRes::init(const MusicScenarios* scenarios) {
    deinit();
    if (!Misc::folder_exists("MUSIC")) return;
    load(scenarios);
}

void MusicRes::load(const MusicScenarios* scenarios) {
    deinit();
    CatalogueTable<MusicRow> rows;
    rows.load(music_columns);
    for (const MusicRow& row : rows) {
        std::string path;
        // A path that would not fit with its terminating zero drops the row instead of being cut
        // short.
        if (!platform::fs_safe_join(path, "MUSIC", row.file.c_str()) || path.size() >= sizeof MusicEntry::path)
            continue;
        if (entries.size() >= 32767) break;
        MusicEntry e;
        // Numbers follow the kept entries, not the table rows: if row 2 is dropped, row 3 becomes
        // entry 2, so an index stays its place plus one.
        e.index = static_cast<uint16_t>(entries.size() + 1);
        e.theme = music_theme_code(row.theme.c_str());
        int bound = 0;
        bind(e, bound, row.scenario_1, scenarios);
        bind(e, bound, row.scenario_2, scenarios);
        std::snprintf(e.path, sizeof e.path, "%s", path.c_str());
        entries.push_back(e);
    }
    count = static_cast<int16_t>(entries.size());
}

void MusicRes::deinit() {
    entries.clear();
    entries.shrink_to_fit();
    count = 0;
}

const MusicEntry& MusicRes::operator[](int k) const {
    if (k < 1 || k > count) error_reporter.fatal("%s", "MusicRes::operator[]");
    return entries[static_cast<size_t>(k - 1)];
}

int MusicRes::pick(uint32_t theme, int scenario, int exclude) const {
    std::vector<int> candidates;
    for (const MusicEntry& e : entries) {
        // Indices start at 1, so an exclude of 0 rules out no track.
        if (e.index == exclude) continue;
        if (e.scenarios[0] != 0) {
            bool ours = scenario != 0 && (e.scenarios[0] == scenario || e.scenarios[1] == scenario);
            if (!ours) continue;
            // With nothing to exclude, the first track bound to this scenario wins at once,
            // whatever its theme. Otherwise a bound track has to match the theme and joins the
            // draw with the unbound ones.
            if (exclude == 0) return e.index;
        }
        if (e.theme == theme) candidates.push_back(e.index);
    }
    if (candidates.empty()) return 0;
    // The draw counts from 1, hence the step back to a vector position.
    return candidates[static_cast<size_t>(misc.random_range(1, static_cast<int32_t>(candidates.size())) - 1)];
}
