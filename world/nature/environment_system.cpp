/*
 * Drives the light, sky, fog, rain and snow of a zoo from the minute of the day. init picks a
 * weather record, builds sky, flare and lights and rolls for the first day's rain or snow; new_day
 * rolls again. Each pre_render blends the current light stage with the next one into the live
 * lights, scattering and fog, and step_precipitation then pulls these values toward the stage of a
 * running fall, so that order matters. render reads the blended sun direction to place the flare.
 * The Zoo methods at the end create and release the whole set together with the cloud layers.
 */
#include "world/nature/environment_system.h"

#include "data/game_play_res.h"
#include "data/game_side.h"
#include "data/media/model_res.h"
#include "data/script_input.h"
#include "engine/app_globals.h"
#include "engine/files/file.h"
#include "engine/files/safe_path.h"
#include "engine/math3d.h"
#include "engine/misc.h"
#include "engine/sound/sound_man.h"
#include "platform/byte_stream.h"
#include "render3d/camera.h"
#include "render3d/geometry.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/particles/particle_emitter.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/light.h"
#include "render3d/scene/scene.h"
#include "render3d/scene/sky_box.h"
#include "render3d/scene/view3d.h"
#include "render3d/states/device_object.h"
#include "render3d/textures/texture_manager.h"
#include "world/items/item.h"
#include "world/nature/cloud_layer.h"
#include "world/park/zoo.h"
#include "world/park_drawing_side.h"
#include "world/park_view_side.h"
#include "world/unit_side.h"
#include "world/zoo_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

EnvironmentConstants environment_constants;

namespace {

constexpr float day_minutes = 1440.0f;
constexpr float pi = std::numbers::pi_v<float>;
constexpr float rain_start_minute = 540.0f;
constexpr int rain_channel = 1;
constexpr int crow_channel = 3;
constexpr float sky_size = 500.0f;
// The sky is drawn unlit, behind everything (no depth test or write: the park drawn after it shows
// through), its faces clamped so no seams show at their edges.
constexpr uint32_t sky_blend_mode = 3;
constexpr float sun_distance = 1440.0f;

// Fields 12 to 23 of a scattering block: direction, colour, fourth colour value, the five multipliers.
constexpr int tail_size = 12;

// The order of the values here must match set_tail, as blend_tail mixes them by index alone.
void get_tail(const ScatteringParams& p, float out[tail_size]) {
    std::copy(p.sun_direction, p.sun_direction + 3, out);
    std::copy(p.sun_colour, p.sun_colour + 3, out + 3);
    out[6] = p.sun_intensity;
    out[7] = p.rayleigh_multiplier;
    out[8] = p.mie_multiplier;
    out[9] = p.inscattering_multiplier;
    out[10] = p.phase_g;
    out[11] = p.distance_modifier;
}

void set_tail(ScatteringParams& p, const float in[tail_size]) {
    std::copy(in, in + 3, p.sun_direction);
    std::copy(in + 3, in + 6, p.sun_colour);
    p.sun_intensity = in[6];
    p.rayleigh_multiplier = in[7];
    p.mie_multiplier = in[8];
    p.inscattering_multiplier = in[9];
    p.phase_g = in[10];
    p.distance_modifier = in[11];
}

// (1 - t) × a + t × b over fields 12 to 23, into `live`.
void blend_tail(ScatteringParams& live, const ScatteringParams& a, const ScatteringParams& b, float t) {
    float fa[tail_size], fb[tail_size], out[tail_size];
    get_tail(a, fa);
    get_tail(b, fb);
    for (int i = 0; i < tail_size; ++i) out[i] = (1.0f - t) * fa[i] + t * fb[i];
    set_tail(live, out);
}

uint8_t colour_byte(float v) {
    float t = std::trunc(v);
    // Written as a negation so that a NaN also ends as 0. Otherwise 254.9 becomes 254 and 300
    // becomes 255.
    if (!(t > 0.0f)) return 0;
    return t >= 255.0f ? 255 : static_cast<uint8_t>(t);
}

View3D* park_view() { return park_drawing_side().main_view(); }

float camera_heading(View3D& view) {
    Camera c;
    view.get_camera(c);
    return c.yaw;
}

void send_to_units(Zoo* zoo, uint32_t event, const void* args) {
    if (!zoo) return;
    const DynArray& units = zoo->list(list_units);
    for (int64_t k = units.count; k >= 1; --k) {
        const void* e = units.get(k);
        if (!e) continue;
        uint16_t id;
        // An entry of the unit list starts with the unit's 16-bit id, which is looked up anew; an
        // id without a unit is passed over.
        std::memcpy(&id, e, 2);
        if (UnitBody* unit = unit_side().get(id)) unit->send_event(event, args);
    }
}

// The sky mesh file of a weather: a bare name in MODEL\SKY\, ".SMO" added when it has no extension.
bool sky_mesh_path(const char* name, std::string& out) {
    // A null or empty name, or one that carries a path, is refused, and build_sky then goes on
    // without a mesh.
    if (!name || !*name || !is_bare_name(name)) return false;
    std::string file = name;
    if (file.find('.') == std::string::npos) file += ".SMO";
    return safe_game_path(out, ("MODEL\\SKY\\" + file).c_str());
}

} // namespace

// Has to run before a zoo's lights are created, because create_lights copies d_bright into the
// directional ones.
void environment_constants_init() {
    environment_constants.d_bright = game_play_res.get_float("LIGHT", "D_BRIGHT");
    environment_constants.cl_mnd = game_play_res.get_float("CLOUDSYS", "CL_MND");
    environment_constants.cl_mxd = game_play_res.get_float("CLOUDSYS", "CL_MXD");
}

// Here t = 1 gives a and t = 0 gives b, the reverse of the usual order. The angle b is first moved
// by a full turn where that is the shorter way: for 0.1 and 6.2 it becomes -0.08, and halfway lies
// near 0.01 instead of 3.15.
float lerp_angle(float a, float b, float t) {
    if (a - pi > b) b += 2.0f * pi;
    else if (a + pi < b) b -= 2.0f * pi;
    return (1.0f - t) * b + t * a;
}

// Covers one midnight between the two times: from minute 1430 to minute 10 the difference is
// -1420, which becomes 20.
float minutes_since(float now, float start) {
    float d = now - start;
    return d < 0.0f ? d + day_minutes : d;
}

// ---- Life cycle ----

bool EnvironmentSystem::init(const char* weather_name, Zoo* owner, Scene* lights_scene, Scene* sky_scene_in) {
    // Lets init be called again on a running system: the old lights and effects leave their scenes
    // before the new scenes are stored.
    deinit();
    uint16_t index = weather_name ? environment_sys_res.find_weather(weather_name) : 0;
    if (!index) index = environment_sys_res.find_weather(default_weather);
    // The object stays uninitialised here, so new_day, pre_render and render do nothing with it.
    if (!index) return false;
    weather_index = static_cast<int16_t>(index);
    zoo = owner;
    light_scene = lights_scene;
    sky_scene = sky_scene_in;
    // From here on the weather index and the scenes must be set, since the builders read them.
    build_sky();
    build_flare();
    create_lights();
    for (PrecipitationSlot& s : slots) s.effect.set_active();
    roll();
    initialised = 1;
    return true;
}

void EnvironmentSystem::deinit() {
    if (!initialised) return;
    // A park that goes while it rains takes its rain's sound along.
    if (slots[rain].falling()) sound_man.stop_channel(rain_channel);
    flare.deinit();
    for (Light*& l : lights) {
        if (l && light_scene) light_scene->remove_light(l);
        l = nullptr;
    }
    for (PrecipitationSlot& s : slots) {
        s.effect.release_model(false);
        s.effect.release_effects();
        s.start = s.duration = 0;
        s.flags = 0;
    }
    // Cleared only after the loop above, which takes the lights out through this scene.
    light_scene = nullptr;
    sky_scene = nullptr;
    zoo = nullptr;
    weather_index = 0;
    current = next = 0;
    initialised = 0;
}

float EnvironmentSystem::now() const { return game_side().minute_of_day(); }

// ---- Stages ----

const LightStage* EnvironmentSystem::stage(int k) const {
    const WeatherInfo* w = weather();
    // Null for an index out of range or without a weather, so callers test the result.
    if (!w || k < 0 || k >= static_cast<int>(w->changes.size())) return nullptr;
    return environment_sys_res.light_stage(w->changes[static_cast<size_t>(k)].stage);
}

void EnvironmentSystem::set_stage(int k) {
    const WeatherInfo* w = weather();
    if (!w || w->changes.empty()) return;
    const int count = static_cast<int>(w->changes.size());
    // An index that does not fit, such as one from a save made with other data, is replaced by the
    // stage for the present time. That call comes back with a valid index, so it does not go round
    // again.
    if (k < 0 || k >= count) {
        choose_stage_for_now();
        return;
    }
    current = static_cast<int16_t>(k);
    // After the last change the first one follows: with four changes, stage 3 blends into stage 0.
    next = static_cast<int16_t>(k + 1 < count ? k + 1 : 0);
    if (const LightStage* s = stage(k)) scattering = s->scattering;
}

// Searches from the end for the latest change that began before now, which relies on start times
// in rising order. With changes at 300, 600 and 1200, minute 700 gives index 1 and minute 100
// gives the last.
void EnvironmentSystem::choose_stage_for_now() {
    const WeatherInfo* w = weather();
    if (!w || w->changes.empty()) return;
    const float minute = now();
    for (int i = static_cast<int>(w->changes.size()) - 1; i >= 0; --i)
        if (w->changes[static_cast<size_t>(i)].start_time < minute) {
            set_stage(i);
            return;
        }
    // Before the day's first change the night of the day before goes on.
    set_stage(static_cast<int>(w->changes.size()) - 1);
}

// ---- Sky and lights ----

void EnvironmentSystem::build_sky() {
    if (!sky_scene) return;
    auto* sky = new SkyBox;
    // The device decides between three skies: a mesh coloured by the scattering shader, a cube
    // map, or six separate textures.
    if (device_object.use_vertex_shaders) {
        sky->create(false);
        std::string path;
        MemFile file;
        // A missing or unreadable sky mesh leaves the sky empty.
        if (sky_mesh_path(weather()->sky_mesh, path) && Misc::file_exists(path.c_str()) && file.open(path.c_str(), 0))
            sky->read_mesh_file(file);
        // These settings replace whatever the mesh file brought along for its materials.
        for (Material& m : sky->materials) {
            m.texture_mode = 14;
            m.filter_mode = 2;
            m.blend_mode = sky_blend_mode;
        }
        sky->set_scattering(true);
    } else if (device_object.cube_maps_supported) {
        sky->create(true);
        const int32_t m = sky->add_materials(1);
        Material& mat = sky->materials[static_cast<size_t>(m)];
        mat = Material();
        mat.filter_mode = 2;
        mat.blend_mode = sky_blend_mode;
        Texture* t = texture_manager.load("SKY1", 2);
        mat.set_texture(0, t);
        texture_manager.release(t);
        sky->build(sky_size, static_cast<uint16_t>(m), SkyBox::all_faces);
    } else {
        sky->create(false);
        // Each face has its own material here, in the order of the texture names SKY11 to SKY16.
        const int32_t first = sky->add_materials(6);
        for (int f = 0; f < 6; ++f) {
            Material& mat = sky->materials[static_cast<size_t>(first + f)];
            mat = Material();
            mat.filter_mode = 3;
            mat.blend_mode = sky_blend_mode;
            const std::string name = "SKY1" + std::to_string(f + 1);
            Texture* t = texture_manager.load(name.c_str(), 1);
            mat.set_texture(0, t);
            texture_manager.release(t);
        }
        sky->build(sky_size, static_cast<uint16_t>(first), SkyBox::all_faces);
    }
    sky->set_changed(0xFFFFFFFF);
    sky->group_by_material(true);
    sky_scene->set_sky(sky);
}

void EnvironmentSystem::create_lights() {
    choose_stage_for_now();
    const LightStage* s = stage(current);
    const WeatherInfo* w = weather();
    View3D* view = park_view();
    // Setting k always goes with lights[k]. A disabled setting leaves its place null, so that
    // blend_stages can match lights and settings by index. Without a stage or a scene no light is
    // made.
    for (int k = 0; s && light_scene && k < std::min<int>(s->setting_count, LightStage::max_settings); ++k) {
        const LightSetting& st = s->settings[k];
        if (!st.enabled) continue;
        Light* l = light_scene->add_light();
        l->set_kind(st.type ? Light::directional : Light::ambient);
        l->colour = {colour_byte(st.red), colour_byte(st.green), colour_byte(st.blue), colour_byte(st.alpha)};
        l->pitch = st.vdir;
        if (l->kind == Light::directional) {
            l->intensity = environment_constants.d_bright;
            l->yaw = w->dlight_follow_cam && view ? camera_heading(*view) : st.hdir;
        }
        l->mark_changed();
        park_drawing_side().apply_shadow_detail(l);
        lights[k] = l;
    }
    // Fog starts at full values and keeps them until a blend with fog changes it.
    for (float& f : fog) f = 255.0f;
}

// ---- The day ----

void EnvironmentSystem::roll() {
    // A fall still running when the new day is rolled ends at once, sound and particles included,
    // without the stop event that stop_falling sends.
    if (slots[rain].falling()) sound_man.stop_channel(rain_channel);
    for (PrecipitationSlot& s : slots) {
        if (s.falling()) {
            s.effect.release_model(false);
            s.effect.release_effects();
        }
        s.start = s.duration = 0;
        s.flags = static_cast<uint8_t>(s.flags & ~PrecipitationSlot::falling_bit);
    }
    const WeatherInfo* w = weather();
    if (!w) return;
    const float chance[2] = {w->rain.probability, w->snow.probability};
    // Rain is tried first, and snow only when rain fails, so one day never has both. With chances
    // of 30 and 50, snow comes on about 35 days in 100.
    for (int kind : {rain, snow}) {
        const auto r = static_cast<float>(misc.random_range(1, 100));
        if (r <= chance[kind]) {
            // Only the start is set here, at nine in the morning; the length is drawn when the
            // fall begins.
            slots[kind].start = rain_start_minute;
            return;
        }
    }
}

void EnvironmentSystem::new_day() {
    if (!initialised) return;
    // Stage 0 need not fit the time yet. If the first change is at 300, minute 0 counts as 1140
    // minutes into it, and blend_stages chooses again as soon as that exceeds the stage's span.
    set_stage(0);
    roll();
}

void EnvironmentSystem::pre_render() {
    if (!initialised) return;
    blend_stages();
    step_precipitation(rain);
    step_precipitation(snow);
    crow_call();
}

// Mixes the current and the next stage by the time passed between their starts. The stage moves on
// here too: once its span is over, the one for the present minute is chosen.
void EnvironmentSystem::blend_stages() {
    const WeatherInfo* w = weather();
    if (!w || w->changes.empty()) return;
    const auto count = static_cast<int16_t>(w->changes.size());
    if (current >= count || next >= count) choose_stage_for_now();
    const float minute = now();
    // Reads current and next at each call, so the second call below measures the newly chosen
    // pair.
    auto span_now = [&](float& span, float& elapsed) {
        const float cur = w->changes[static_cast<size_t>(current)].start_time;
        span = w->changes[static_cast<size_t>(next)].start_time - cur;
        // A span across midnight comes out negative: from 1200 to 300 it is -900, which becomes
        // 540.
        if (span < 0) span += day_minutes;
        elapsed = minutes_since(minute, cur);
    };
    float span = 0, elapsed = 0;
    span_now(span, elapsed);
    if (elapsed >= span) {
        choose_stage_for_now();
        span_now(span, elapsed);
    }
    // A single change is its own successor, with a span of 0; t = 0 then shows that stage and
    // avoids the division.
    const float t = span > 0 ? std::clamp(elapsed / span, 0.0f, 1.0f) : 0.0f;
    const LightStage* a = stage(current);
    const LightStage* b = stage(next);
    if (!a || !b) return;
    View3D* view = park_view();
    for (int k = 0; k < std::min<int>(a->setting_count, LightStage::max_settings); ++k) {
        const LightSetting& sa = a->settings[k];
        const LightSetting& sb = b->settings[k];
        Light* l = lights[k];
        // A light whose setting is off in the next stage keeps its last values.
        if (!sb.enabled || !l) continue;
        l->colour = {colour_byte(t * sb.red + (1 - t) * sa.red), colour_byte(t * sb.green + (1 - t) * sa.green),
                     colour_byte(t * sb.blue + (1 - t) * sa.blue), colour_byte(t * sb.alpha + (1 - t) * sa.alpha)};
        l->pitch = t * sb.vdir + (1 - t) * sa.vdir;
        // A directional light that follows the camera takes its heading every frame; the others
        // turn the short way. The next stage is passed first because lerp_angle reaches its first
        // angle at t = 1.
        if (l->kind == Light::directional && w->dlight_follow_cam && view) l->yaw = camera_heading(*view);
        else l->yaw = lerp_angle(sb.hdir, sa.hdir, t);
        l->mark_changed();
    }
    blend_tail(scattering, a->scattering, b->scattering, t);
    // Unless both stages have fog, the values stay as they are, since there would be nothing to
    // blend with on one side.
    if (a->has_fog && b->has_fog) {
        const float fa[4] = {a->fog_red, a->fog_green, a->fog_blue, a->fog_alpha};
        const float fb[4] = {b->fog_red, b->fog_green, b->fog_blue, b->fog_alpha};
        for (int i = 0; i < 4; ++i) fog[i] = (1 - t) * fa[i] + t * fb[i];
    }
}

// ---- Rain and snow ----

void EnvironmentSystem::step_precipitation(int kind) {
    PrecipitationSlot& s = slots[kind];
    // Particles are moved whether or not the fall is still on, so that the last drops or flakes
    // can finish.
    if (s.effect.emitter) {
        s.effect.place_particles();
        s.effect.advance_particles(park_view());
    }
    // The effect is released only when the fall is over and its last particle is gone.
    if (!s.falling() && s.effect.emitter && s.effect.emitter->live_particles() == 0) {
        s.effect.release_model(false);
        s.effect.release_effects();
    }
    const WeatherInfo* w = weather();
    const float minute = now();
    // A start of 0 means that no fall is planned for this day.
    if (!w || s.start == 0 || minute < s.start) return;
    if (!s.falling()) {
        // The length is 400 to 580 minutes, so a fall from minute 540 ends between 940 and 1120.
        s.duration = 400.0f + static_cast<float>(misc.random_range(0, 180));
        s.flags |= PrecipitationSlot::falling_bit;
        start_effect(kind);
        if (kind == rain) {
            send_to_units(zoo, go_event_start_rain, nullptr);
            sound_man.play_on_channel(rain_channel, "E_RAIN1");
        } else {
            send_to_units(zoo, go_event_start_snow, nullptr);
        }
    }
    const PrecipitationInfo& info = kind == rain ? w->rain : w->snow;
    // The percentage is how far the fall's own stage wins over the time of day: 60 becomes 0.6. It
    // applies from the first minute of the fall to the last.
    if (const LightStage* target = environment_sys_res.light_stage(info.light_stage))
        blend_toward(*target, info.percentage * 0.01f);
    if (minutes_since(minute, s.start) > s.duration) stop_falling(kind);
}

void EnvironmentSystem::start_effect(int kind) {
    PrecipitationSlot& s = slots[kind];
    const WeatherInfo* w = weather();
    // An emitter left from an earlier fall is kept, and no second one is started beside it.
    if (s.effect.emitter || !w) return;
    const char* script = kind == rain ? w->rain.pe : w->snow.pe;
    if (!s.effect.start_particle_script(script, 1, 0, false)) return;
    ModelInfo* info = model_res.get(model_res.find_model("NULL", 0));
    ModelHandle* model = info ? info->get_model() : nullptr;
    if (!model || !light_scene) return;
    ActorCreateInfo create;
    create.owner_record = &s.effect;
    create.scene = light_scene;
    create.model = model;
    create.fade = 1;
    Actor* actor = actor_list.create_actor(create);
    View3D* view = park_view();
    if (actor && actor->get_frame() && view) {
        // The effect hangs on the camera's frame, so the rain or snow moves along with the view.
        actor->get_frame()->set_parent(view->camera_frame());
        actor->get_frame()->set_dirty();
    }
}

// Works on the values blend_stages has just written and moves them by the share p: a red of 200
// with a target of 100 and p 0.5 becomes 150. Called twice on the same values it would move them
// twice.
void EnvironmentSystem::blend_toward(const LightStage& s, float p) {
    const WeatherInfo* w = weather();
    const bool follow = w && w->dlight_follow_cam;
    for (int k = 0; k < LightStage::max_settings; ++k) {
        Light* l = lights[k];
        const LightSetting& st = s.settings[k];
        if (!l || !st.enabled) continue;
        l->colour = {colour_byte((1 - p) * l->colour.r + p * st.red), colour_byte((1 - p) * l->colour.g + p * st.green),
                     colour_byte((1 - p) * l->colour.b + p * st.blue),
                     colour_byte((1 - p) * l->colour.a + p * st.alpha)};
        l->pitch = (1 - p) * l->pitch + p * st.vdir;
        if (!(l->kind == Light::directional && follow)) l->yaw = lerp_angle(st.hdir, l->yaw, p);
        l->mark_changed();
    }
    // The live block is both source and result, which works because blend_tail copies both sources
    // before it writes.
    blend_tail(scattering, scattering, s.scattering, p);
    const float target[4] = {s.fog_red, s.fog_green, s.fog_blue, s.fog_alpha};
    for (int i = 0; i < 4; ++i) fog[i] = (1 - p) * fog[i] + p * target[i];
}

void EnvironmentSystem::stop_falling(int kind) {
    PrecipitationSlot& s = slots[kind];
    if (kind == rain && zoo) {
        // The duration is passed on here, before it is set to 0 below.
        const StopRainArgs args{static_cast<double>(s.duration)};
        bool flagged = false;
        for (int which : {0, 1})
            for (int64_t k = zoo->item_count(which); k >= 1; --k)
                if (Item* item = zoo->item(k, which)) {
                    item->send_event(go_event_stop_rain, &args);
                    // Items condemned by the event are only noted here and removed after the loop,
                    // so the item lists keep their positions while they are walked.
                    flagged = flagged || item->condemned();
                }
        if (flagged) zoo->remove_flagged_items();
        send_to_units(zoo, go_event_stop_rain, &args);
        sound_man.stop_channel(rain_channel);
    }
    // With start at 0 the fall cannot begin again before the next roll.
    s.start = s.duration = 0;
    s.flags = static_cast<uint8_t>(s.flags & ~PrecipitationSlot::falling_bit);
    // The emitter only stops making particles; step_precipitation releases the effect once the
    // living ones are gone.
    if (s.effect.emitter) s.effect.emitter->stop();
}

void EnvironmentSystem::attach_to_camera() {
    View3D* view = park_view();
    for (PrecipitationSlot& s : slots)
        if (Actor* a = s.effect.actor; a && a->get_frame()) {
            // Without a park view the frame is left with no parent.
            a->get_frame()->set_parent(view ? view->camera_frame() : nullptr);
            a->get_frame()->set_dirty();
        }
}

// The effects themselves go on; only their link to the camera is cut, until attach_to_camera sets
// it again.
void EnvironmentSystem::detach_from_camera() {
    for (PrecipitationSlot& s : slots)
        if (Actor* a = s.effect.actor; a && a->get_frame()) {
            a->get_frame()->set_parent(nullptr);
            a->get_frame()->set_dirty();
        }
}

// ---- Sun and crow ----

void EnvironmentSystem::build_flare() {
    struct Element {
        const char* sprite;
        int16_t size;
        float factor;
    };
    static constexpr Element elements[] = {
        {"sun01a", 220, 1.0f},  {"len03a", 198, 0.62f}, {"len02a", 352, 0.37f},
        {"len03a", 462, 0.11f}, {"len01a", 330, -0.2f},
    };
    flare.init(100, 0.0f, 1.0f);
    for (const Element& e : elements) flare.add_element({170, 170, 170, 85}, e.size, e.factor, e.sprite);
}

// True means that the sun lies in front of the camera; the point may still be outside the view's
// edges. There is no flare while rain or snow falls, and x and y are written only on true.
bool EnvironmentSystem::sun_on_screen(float& x, float& y) {
    View3D* view = park_view();
    if (!initialised || is_falling() || !view) return false;
    const Vec3 eye = matrix_get_translation(view->camera_world_matrix());
    Vec3 d{scattering.sun_direction[0], scattering.sun_direction[1], scattering.sun_direction[2]};
    vector_normalize(d);
    // The sun is placed at a fixed distance from the eye, so its direction stays the same wherever
    // the camera moves.
    const Vec3 sun{eye.x + d.x * sun_distance, eye.y + d.y * sun_distance, eye.z + d.z * sun_distance};
    // Only a sun in front of the camera has a flare.
    Vec3 seen = sun;
    point_transform(seen, view->view_matrix());
    if (!(seen.z > 1.0f)) return false;
    int32_t vx = 0, vy = 0, sx = 0, sy = 0;
    float depth = 0;
    view->project(sun, vx, vy, &depth);
    view->to_screen(vx, vy, sx, sy);
    x = static_cast<float>(sx);
    y = static_cast<float>(sy);
    return true;
}

void EnvironmentSystem::render() {
    float x = 0, y = 0;
    if (!sun_on_screen(x, y)) return;
    // sun_on_screen has already returned false for a null view.
    View3D& view = *park_view();
    // The last pixel is included, hence the -1: a view 800 wide from 0 ends at 799.
    flare.set_screen(static_cast<int16_t>(view.x0), static_cast<int16_t>(view.y0),
                     static_cast<int16_t>(view.x0 + view.width - 1), static_cast<int16_t>(view.y0 + view.height - 1));
    flare.draw(x, y, 1.0f);
}

void EnvironmentSystem::crow_call() {
    if (park_view_side().front_end_screen_open()) return;
    // Drawn at every pre_render, which gives a call about once in a thousand frames, so the rate
    // follows the frame rate.
    if (misc.random_range(0, 1000) == 4) sound_man.play_on_channel(crow_channel, "E_CROW1");
}

// ---- Save record ----

bool EnvironmentSystem::write(File& file) const {
    // The record is 18 bytes: the stage index, then start and duration of rain and of snow. The
    // next stage and the falling bit are left out because set_stage and step_precipitation work
    // them out again.
    uint8_t state[2];
    ByteWriter ws(state, sizeof state);
    ws.i16(current);
    if (!file.write(state, sizeof state)) return false;
    for (const PrecipitationSlot& s : slots)
        for (float v : {s.start, s.duration}) {
            uint8_t piece[4];
            ByteWriter w(piece, sizeof piece);
            w.f32(v);
            if (!file.write(piece, sizeof piece)) return false;
        }
    return true;
}

bool EnvironmentSystem::read(File& file) {
    uint8_t state[2];
    if (!file.read(state, sizeof state)) return false;
    // All values are read and checked before the first one is stored, so a refused record leaves
    // the system as it was.
    float values[2][2];
    for (auto& slot : values)
        for (float& v : slot) {
            uint8_t piece[4];
            if (!file.read(piece, sizeof piece)) return false;
            ByteReader r(piece, sizeof piece);
            v = r.f32();
            // A time of day or a fall of more than a day cannot come from a running game.
            if (!std::isfinite(v) || v < 0.0f || v > day_minutes) return false;
        }
    ByteReader r(state, sizeof state);
    set_stage(r.i16());
    for (int k = 0; k < 2; ++k) {
        slots[k].start = values[k][0];
        slots[k].duration = values[k][1];
        // With the bit off, the next step past the start time begins the fall anew, with effect,
        // event and a freshly drawn duration.
        slots[k].flags = static_cast<uint8_t>(slots[k].flags & ~PrecipitationSlot::falling_bit);
    }
    return true;
}

// ---- The zoo's 3D side ----

bool Zoo::create_environment(Scene* park_scene, Scene* sky, const char* weather_name) {
    // Must come before the scenes are stored, because it sets both to null.
    release_environment();
    scene = park_scene;
    sky_scene = sky;
    environment = new EnvironmentSystem;
    // A failed init does not stop the rest: the cloud layers are built all the same, and only the
    // result tells the caller.
    bool ok = environment->init(weather_name && *weather_name ? weather_name : EnvironmentSystem::default_weather, this,
                                park_scene, sky);
    const Box outer{{-1596.0f, -1596.0f, 0.0f}, {1596.0f, 1596.0f, 200.0f}};
    const Box inner_near{{-256.0f, -256.0f, 0.0f}, {256.0f, 256.0f, 200.0f}};
    const Box inner_far{{-512.0f, -512.0f, 0.0f}, {512.0f, 512.0f, 200.0f}};
    for (CloudLayer*& layer : cloud_layers) layer = new CloudLayer;
    cloud_layers[0]->build(6, inner_near, outer, "cloud2", 1);
    cloud_layers[1]->build(10, inner_far, outer, "cloud2", 2);
    return ok;
}

// May be called with nothing created, as deleting a null pointer does nothing. All pointers end as
// null, so a second call is harmless.
void Zoo::release_environment() {
    delete environment;
    environment = nullptr;
    for (CloudLayer*& layer : cloud_layers) {
        delete layer;
        layer = nullptr;
    }
    scene = nullptr;
    sky_scene = nullptr;
}
