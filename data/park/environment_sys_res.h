#pragma once
// Light stages (RESOURCE\LIGHTSTG.RES) and weather records (RESOURCE\ENVIR.RES): the looks of the sky and
// each park's day plan, rain and snow. Records are 1-based; index 0 means none.
#include "render3d/states/shader.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class TextReader;

struct LightSetting {
    uint8_t type = 0; // 0 ambient, 1 directional
    uint8_t enabled = 0;
    float red = 0, green = 0, blue = 0, alpha = 0; // 0..255
    float vdir = 0;                                // radians
    float hdir = 0;                                // radians
};

struct LightStage {
    static constexpr int max_settings = 2;
    uint16_t index = 0;
    char name[33] = {};
    LightSetting settings[max_settings];
    int16_t setting_count = 0;
    ScatteringParams scattering; // all zero unless the stage has a scattering block
    float fog_red = 0, fog_green = 0, fog_blue = 0, fog_alpha = 0;
    uint8_t has_fog = 0;

    LightStage();
};

struct PrecipitationInfo {
    char pe[33] = {}; // particle script in PSCRIPT.RES
    uint16_t light_stage = 0;
    float probability = 0; // percent per day
    float percentage = 0;  // percent of the blend toward its light stage
};

struct LightStageChange {
    uint16_t stage = 0;
    float start_time = 0; // game minutes of the day
};

struct WeatherInfo {
    uint16_t index = 0;
    char name[33] = {};
    char cloud_texture1[33] = {};
    char cloud_texture2[33] = {};
    char sky_mesh[33] = {};
    PrecipitationInfo rain;
    PrecipitationInfo snow;
    uint8_t dlight_follow_cam = 0;
    std::vector<LightStageChange> changes; // file order
};

class EnvironmentSysRes {
public:
    ~EnvironmentSysRes() { deinit(); }

    // Loads LIGHTSTG.RES, then ENVIR.RES (whose stage names refer to the stages).
    bool init();
    void deinit();
    // The same from (entry name, text) sections.
    void load_light_stages(const std::vector<std::pair<std::string, std::string>>& sections);
    void load_weathers(const std::vector<std::pair<std::string, std::string>>& sections);

    // 1-based index by exact name, 0 when none.
    uint16_t find_light_stage(const char* name) const;
    uint16_t find_weather(const char* name) const;
    const LightStage* light_stage(int index) const;
    const WeatherInfo* weather(int index) const;

    std::vector<LightStage> light_stages;
    std::vector<WeatherInfo> weathers;
    int16_t light_stage_count = 0;
    int16_t weather_count = 0;
    uint8_t loaded = 0;
};

extern EnvironmentSysRes environment_sys_res;
