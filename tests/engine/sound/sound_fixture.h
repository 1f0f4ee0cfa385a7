#pragma once
// A game folder with a "SOUND" table and sound banks for the sound table and the sound manager, and
// animation names that know a few groups, actions and conditions.
#include "engine/files/resource_set_list.h"
#include "engine/sound/sound_res.h"
#include "engine/text/animation_names.h"
#include "tests/support/engine/pack_fixtures.h"
#include "tests/support/platform/test_env.h"
#include "tools/sound_synth.h"

#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace test {

class SoundTestNames : public AnimationNames {
public:
    int16_t find_group(const char* name) const override { return find(groups, name, 1); }
    int16_t find_action_index(const char* name) const override { return find(actions, name, 0); }
    int16_t find_condition_index(const char* name) const override { return find(conditions, name, 0); }

    std::vector<std::string> groups = {"HNormAM1", "HNormAM2", "HNormAM3", "HNormAF1", "HNormAF2",
                                       "HShrtKM1", "HShrtKF1", "HNormOM1", "HNormOF1", "HTallAF",
                                       "HTallAM2", "AZebra",   "AGZebra"};
    std::vector<std::string> actions = {"IDLE", "WALK",  "WAIT", "TURN_LEFT", "TURN_RIGHT", "RUN",
                                        "EAT",  "DRINK", "SIT",  "STAND",     "LIE",        "SLEEPING"};
    std::vector<std::string> conditions = {"COND_DEFAULT", "COND_HUNGRY"};

private:
    static int16_t find(const std::vector<std::string>& list, const char* name, int base) {
        for (size_t i = 0; i < list.size(); ++i)
            if (strcasecmp(list[i].c_str(), name) == 0) return int16_t(i + size_t(base));
        return int16_t(base - 1);
    }
};

// Installs the names while it lives.
class SoundNamesScope {
public:
    SoundNamesScope() { install_animation_names(&names); }
    ~SoundNamesScope() { install_animation_names(nullptr); }
    SoundNamesScope(const SoundNamesScope&) = delete;
    SoundNamesScope& operator=(const SoundNamesScope&) = delete;
    SoundTestNames names;
};

inline const char sound_table_header[] =
    "CATEGORY:C:8|NAME:C:10|PATTERN:C:48|VARIANTS:N:2|GAIN:N:6:2|REFDIST:N:8:1|MAXDIST:N:8:1|ROLLOFF:N:7:2|"
    "LOOP:C:1|GROUP:C:8|ACTION:C:32|CONDITION:C:32|WSTART:N:5|WEND:N:5\n";

// A mono 16-bit WAV of n samples at 22,050 Hz.
inline std::string silent_wav(size_t n) {
    tools::SynthAudio a;
    a.samples.assign(n, 0.0f);
    return tools::wav_image(a);
}

// Writes RESOURCE\STD.SET with the table rows (in the header's columns) and the banks, then reads the
// sound table; everything is taken down again when the scope ends.
class SoundTableScope {
public:
    SoundTableScope(const TempGameDir& dir, const std::string& rows,
                    const std::vector<std::pair<std::string, std::vector<tools::PackEntryData>>>& banks) {
        dir.write("RESOURCE/STD.SET", set_image("STD", "Standard", {{"SOUND", dbf_image(sound_table_header + rows)}}));
        for (const auto& [file, entries] : banks)
            dir.write("SOUND/" + file, pack_image(entries, tools::PackKind::long_names));
        resource_set_list.init();
        resource_set_list.select(resource_set_list.find("STD"));
        sound_res.init();
    }
    ~SoundTableScope() {
        sound_res.deinit();
        resource_set_list.deinit();
    }
    SoundTableScope(const SoundTableScope&) = delete;
    SoundTableScope& operator=(const SoundTableScope&) = delete;
};

} // namespace test
