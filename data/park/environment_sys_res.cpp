/*
 * Parses the light stage and weather scripts into two vectors whose records are addressed by
 * 1-based index. A script is read key by key: the outer loops run to the end of the text, and
 * nested blocks go through read_block, which stops at their closing "~". init loads the stages
 * before the weathers, because a weather turns stage names into indexes through find_light_stage
 * while it is parsed. Those indexes are what a weather keeps, so the stages must not be reordered
 * or reloaded without loading the weathers again.
 */
#include "data/park/environment_sys_res.h"

#include "data/script_input.h"
#include "engine/error_reporter.h"
#include "engine/text/text_reader.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

EnvironmentSysRes environment_sys_res;

namespace {

// Scripts give light directions in degrees and the settings keep radians: 90 becomes about 1.5708.
constexpr double degrees_to_radians = 0.017453292519943295;

float decimal(const char* t) { return t ? std::strtof(t, nullptr) : 0.0f; }

// Stops at the first character that is not part of a whole number, so "127.9" gives 127; a missing
// token gives 0.
float integer(const char* t) {
    long v = t ? std::strtol(t, nullptr, 10) : 0;
    return float(v);
}

// Reads key and value pairs up to "~" (or the end of the text), handing each key to take, which reads its
// own value. Keys take does not know are skipped.
template <class Take>
void read_block(TextReader& reader, Take take) {
    char key[64];
    while (read_script_key(reader, key, sizeof key)) {
        // Returning here hands the reader back to the enclosing loop, placed just after the block.
        if (std::strcmp(key, "~") == 0) return;
        take(key);
    }
}

void read_light_setting(TextReader& reader, LightSetting* setting) {
    LightSetting ignored; // a setting beyond the stage's slots is read and dropped
    LightSetting& s = setting ? *setting : ignored;
    read_block(reader, [&](const char* key) {
        auto is = [&](const char* k) { return std::strcmp(key, k) == 0; };
        if (is("Type")) {
            // A word other than these two leaves the type as it was, which is ambient for a fresh
            // setting.
            const char* t = reader.read_token(1);
            if (t && std::strcmp(t, "DIRECTIONAL") == 0) s.type = 1;
            else if (t && std::strcmp(t, "AMBIENT") == 0) s.type = 0;
        } else if (is("Red")) s.red = integer(reader.read_token(1));
        else if (is("Green")) s.green = integer(reader.read_token(1));
        else if (is("Blue")) s.blue = integer(reader.read_token(1));
        else if (is("Alpha")) s.alpha = integer(reader.read_token(1));
        else if (is("HDir")) s.hdir = float(double(decimal(reader.read_token(1))) * degrees_to_radians);
        else if (is("VDir")) s.vdir = float(double(decimal(reader.read_token(1))) * degrees_to_radians);
    });
}

void read_scattering(TextReader& reader, ScatteringParams& p) {
    // LightStage's constructor leaves the parameters at zero, so the defaults go in first; keys
    // absent from the block then keep a default and not zero.
    p.set_defaults();
    read_block(reader, [&](const char* key) {
        auto is = [&](const char* k) { return std::strcmp(key, k) == 0; };
        // Picks the target for the key's number; an unknown key gives null, and then no value
        // token is read for it.
        float* field = is("Rayleigh")           ? &p.rayleigh_multiplier
                       : is("Mie")              ? &p.mie_multiplier
                       : is("Inscattering")     ? &p.inscattering_multiplier
                       : is("G")                ? &p.phase_g
                       : is("DistanceModifier") ? &p.distance_modifier
                       : is("Red")              ? &p.sun_colour[0]
                       : is("Green")            ? &p.sun_colour[1]
                       : is("Blue")             ? &p.sun_colour[2]
                       : is("DirectionX")       ? &p.sun_direction[0]
                       : is("DirectionY")       ? &p.sun_direction[1]
                       : is("DirectionZ")       ? &p.sun_direction[2]
                                                : nullptr;
        if (field) *field = decimal(reader.read_token(1));
    });
    float* d = p.sun_direction;
    // The direction is brought to length 1: (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8). The
    // isfinite test below turns away infinite components, and a NaN already fails the comparison
    // with 0.
    double length = std::sqrt(double(d[0]) * d[0] + double(d[1]) * d[1] + double(d[2]) * d[2]);
    if (length > 0.0 && std::isfinite(length)) {
        for (int i = 0; i < 3; ++i) d[i] = float(d[i] / length);
    } else {
        // A zero (or broken) direction keeps the default sun direction.
        ScatteringParams defaults;
        for (int i = 0; i < 3; ++i) d[i] = defaults.sun_direction[i];
    }
}

void read_fog(TextReader& reader, LightStage& stage) {
    // Set before any key is read, so an empty block still marks the stage as having fog, with the
    // colour left as it was.
    stage.has_fog = 1;
    read_block(reader, [&](const char* key) {
        auto is = [&](const char* k) { return std::strcmp(key, k) == 0; };
        float* field = is("Red")     ? &stage.fog_red
                       : is("Green") ? &stage.fog_green
                       : is("Blue")  ? &stage.fog_blue
                       : is("Alpha") ? &stage.fog_alpha
                                     : nullptr;
        if (field) *field = decimal(reader.read_token(1));
    });
}

// Unlike read_block, this loop does not stop at "~"; the stage ends with its text.
void read_light_stage(TextReader& reader, LightStage& stage) {
    char key[64];
    while (read_script_key(reader, key, sizeof key)) {
        if (std::strcmp(key, "LightSetting") == 0) {
            // setting_count is both the next free slot and the number filled, so it stops at
            // max_settings; a third block is parsed and dropped.
            if (stage.setting_count < LightStage::max_settings) {
                LightSetting& s = stage.settings[stage.setting_count];
                s.enabled = 1;
                read_light_setting(reader, &s);
                ++stage.setting_count;
            } else {
                read_light_setting(reader, nullptr);
            }
        } else if (std::strcmp(key, "ScatteringConstants") == 0) {
            read_scattering(reader, stage.scattering);
        } else if (std::strcmp(key, "FogColor") == 0) {
            read_fog(reader, stage);
        }
    }
}

// Serves both Rain and Snow. The stage name is resolved at once against res, whose light stages
// must therefore be loaded; an unknown name gives 0, meaning no stage.
void read_precipitation(TextReader& reader, PrecipitationInfo& p, const EnvironmentSysRes& res) {
    read_block(reader, [&](const char* key) {
        auto is = [&](const char* k) { return std::strcmp(key, k) == 0; };
        if (is("Probability")) p.probability = decimal(reader.read_token(1));
        else if (is("Percentage")) p.percentage = decimal(reader.read_token(1));
        else if (is("PE")) copy_field(p.pe, sizeof p.pe, reader.read_token(1));
        else if (is("LightStage")) {
            const char* t = reader.read_token(1);
            p.light_stage = t ? res.find_light_stage(t) : 0;
        }
    });
}

void read_weather(TextReader& reader, WeatherInfo& w, const EnvironmentSysRes& res) {
    char key[64];
    while (read_script_key(reader, key, sizeof key)) {
        auto is = [&](const char* k) { return std::strcmp(key, k) == 0; };
        if (is("CloudTexture1")) copy_field(w.cloud_texture1, sizeof w.cloud_texture1, reader.read_token(1));
        else if (is("CloudTexture2")) copy_field(w.cloud_texture2, sizeof w.cloud_texture2, reader.read_token(1));
        else if (is("SkyMesh")) copy_field(w.sky_mesh, sizeof w.sky_mesh, reader.read_token(1));
        else if (is("DLIGHT_FOLLOW_CAM")) {
            const char* t = reader.read_token(1);
            // The whole token must be Y or y; a word such as "Yes" counts as no.
            w.dlight_follow_cam = t && (std::strcmp(t, "Y") == 0 || std::strcmp(t, "y") == 0) ? 1 : 0;
        } else if (is("LightStageChange")) {
            // A new record for every block, so a StageName or StartTime left out stays 0 and does
            // not carry over from the previous change.
            LightStageChange change;
            read_block(reader, [&](const char* k) {
                if (std::strcmp(k, "StageName") == 0) {
                    const char* t = reader.read_token(1);
                    change.stage = t ? res.find_light_stage(t) : 0;
                } else if (std::strcmp(k, "StartTime") == 0) {
                    change.start_time = decimal(reader.read_token(1));
                }
            });
            w.changes.push_back(change);
        } else if (is("Rain")) read_precipitation(reader, w.rain, res);
        else if (is("Snow")) read_precipitation(reader, w.snow, res);
    }
}

int16_t checked_count(size_t n, const char* pack) {
    int count = pack_record_count(n);
    if (count < 0) error_reporter.fatal("RESOURCE\\%s holds too many entries", pack);
    return int16_t(count);
}

} // namespace

// Overwrites whatever ScatteringParams' own construction put there, so a stage without a
// scattering block has zeros and not the defaults. The cast to void* states that writing over a
// class object bytewise is meant.
LightStage::LightStage() { std::memset(static_cast<void*>(&scattering), 0, sizeof scattering); }

bool EnvironmentSysRes::init() {
    deinit();
    load_light_stages(long_pack_sections("RESOURCE\\LIGHTSTG.RES"));
    load_weathers(long_pack_sections("RESOURCE\\ENVIR.RES"));
    loaded = 1;
    return true;
}

void EnvironmentSysRes::load_light_stages(const std::vector<std::pair<std::string, std::string>>& sections) {
    light_stage_count = checked_count(sections.size(), "LIGHTSTG.RES");
    light_stages.assign(size_t(light_stage_count), LightStage());
    for (size_t i = 0; i < light_stages.size(); ++i) {
        LightStage& stage = light_stages[i];
        stage.index = uint16_t(i + 1);
        pack_record_name(sections[i].first, stage.name, sizeof stage.name);
        TextReader reader;
        reader.open_buffer(sections[i].second.data(), uint32_t(sections[i].second.size()));
        read_light_stage(reader, stage);
    }
}

// Call it after load_light_stages: a stage name that is not there yet is stored as 0 and is not
// looked up again.
void EnvironmentSysRes::load_weathers(const std::vector<std::pair<std::string, std::string>>& sections) {
    weather_count = checked_count(sections.size(), "ENVIR.RES");
    weathers.assign(size_t(weather_count), WeatherInfo());
    for (size_t i = 0; i < weathers.size(); ++i) {
        WeatherInfo& w = weathers[i];
        w.index = uint16_t(i + 1);
        pack_record_name(sections[i].first, w.name, sizeof w.name);
        TextReader reader;
        reader.open_buffer(sections[i].second.data(), uint32_t(sections[i].second.size()));
        read_weather(reader, w, *this);
    }
}

void EnvironmentSysRes::deinit() {
    light_stages.clear();
    light_stages.shrink_to_fit();
    weathers.clear();
    weathers.shrink_to_fit();
    light_stage_count = 0;
    weather_count = 0;
    loaded = 0;
}

uint16_t EnvironmentSysRes::find_light_stage(const char* name) const {
    for (const LightStage& s : light_stages)
        if (std::strcmp(s.name, name) == 0) return s.index;
    return 0;
}

uint16_t EnvironmentSysRes::find_weather(const char* name) const {
    for (const WeatherInfo& w : weathers)
        if (std::strcmp(w.name, name) == 0) return w.index;
    return 0;
}

// The pointer leads into the vector, so it holds until the stages are loaded again or released.
// Index 0 gives null, so a stored index can be passed without testing it first.
const LightStage* EnvironmentSysRes::light_stage(int index) const {
    return index >= 1 && index <= int(light_stages.size()) ? &light_stages[size_t(index - 1)] : nullptr;
}

const WeatherInfo* EnvironmentSysRes::weather(int index) const {
    return index >= 1 && index <= int(weathers.size()) ? &weathers[size_t(index - 1)] : nullptr;
}
