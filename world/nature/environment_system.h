#pragma once
// The weather and sky of one park: the sky mesh of its sky scene, the two scene lights, the scattering
// constants and the fog colour moving through the day between the weather's light stages, a daily roll of
// rain or snow with its particle effect around the camera, its darker light, its events and its sound, the
// sun's lens flare and now and then a crow.
//
/// The system owns its two lights (in the light scene), the sky mesh it hands to the sky scene (which then
/// owns it), the flare and both precipitation effect objects. The zoo and the scenes are borrowed.
#include "data/park/environment_sys_res.h"
#include "render3d/particles/lens_flare.h"
#include "render3d/states/shader.h"
#include "world/world_object.h"

#include <cstdint>

class File;
class Light;
class Scene;
class View3D;
class Zoo;

// Game-play constants of the weather and the cloud layers ("LIGHT" and "CLOUDSYS"), read once at start-up.
struct EnvironmentConstants {
    float d_bright = 0; // intensity of every directional stage light
    float cl_mnd = 0;   // cloud layers: near radius
    float cl_mxd = 0;   // cloud layers: far radius
};
extern EnvironmentConstants environment_constants;
void environment_constants_init();

// From b at t = 0 to a at t = 1, the short way round.
float lerp_angle(float a, float b, float t);
// Game minutes from `start` to `now`, through midnight when now is earlier.
float minutes_since(float now, float start);

struct PrecipitationSlot {
    static constexpr uint8_t falling_bit = 1;

    bool falling() const { return (flags & falling_bit) != 0; }

    float start = 0;    // minute of the day, 0: none today
    float duration = 0; // game minutes
    WorldObject effect; // the particle effect and its invisible anchor
    uint8_t flags = 0;
};

class EnvironmentSystem {
public:
    enum Kind { rain = 0, snow = 1 };
    static constexpr const char* default_weather = "ZOOS1L1W";

    EnvironmentSystem() = default;
    ~EnvironmentSystem() { deinit(); }
    EnvironmentSystem(const EnvironmentSystem&) = delete;
    EnvironmentSystem& operator=(const EnvironmentSystem&) = delete;

    // Builds the sky, the flare and the lights and rolls today's weather. An unknown weather falls back to
    // the default one; false (the system idle) when neither exists.
    bool init(const char* weather_name, Zoo* owner, Scene* lights_scene, Scene* sky_scene_in);
    void deinit();

    // Once per pass: the stage blend, rain and snow, the crow.
    void pre_render();
    // The sun's flare.
    void render();
    // Where the flare of the sun goes on the park view's screen; false while rain or snow falls, without a
    // park view and while the sun is behind the camera.
    bool sun_on_screen(float& x, float& y);
    // The first stage of the day and a new roll of rain or snow.
    void new_day();
    // Rain and snow follow the park view's camera, or stop following it.
    void attach_to_camera();
    void detach_from_camera();

    // Makes stage-change entry k current (its scattering block copied); an entry outside the list takes
    // the entry for the present minute.
    void set_stage(int k);
    // The light stage of entry k, null when the entry names none.
    const LightStage* stage(int k) const;
    // The last entry that starts before now; the day's last entry when none does.
    void choose_stage_for_now();

    // The save record: the current entry, then each slot's start and duration; reading clears the
    // falling bits. False when the file ends early or holds an impossible time.
    bool write(File& file) const;
    bool read(File& file);

    bool is_initialised() const { return initialised != 0; }
    const WeatherInfo* weather() const { return environment_sys_res.weather(weather_index); }
    bool is_falling() const { return slots[rain].falling() || slots[snow].falling(); }

    uint8_t initialised = 0;
    int16_t weather_index = 0; // 1-based, 0 none
    Zoo* zoo = nullptr;
    int16_t current = 0;
    int16_t next = 0;
    PrecipitationSlot slots[2];
    Scene* light_scene = nullptr;
    Scene* sky_scene = nullptr;
    Light* lights[2] = {};
    ScatteringParams scattering; // the live block
    float fog[4] = {};           // red, green, blue, alpha on a 0..255 scale
    LensFlare flare;

private:
    float now() const;
    void build_sky();
    void build_flare();
    void create_lights();
    void roll();
    void blend_stages();
    void step_precipitation(int kind);
    void start_effect(int kind);
    void blend_toward(const LightStage& s, float p);
    void stop_falling(int kind);
    void crow_call();
};
