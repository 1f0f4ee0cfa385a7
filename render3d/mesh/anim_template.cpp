/*
 * Loads skeletal animation from .AM2, .AMT and .AM3 files and poses a mesh with it. load takes the
 * actions from the .AM2 source, and the tracks from a newer .AMT or else from the source too; with
 * an .AM3 bone table, source tracks are then turned from model space into parent space. After
 * that, find_action maps a name to a number, and apply uses the number to sample the tracks and
 * write the mesh's frame matrices. A failure to read the source or the bone table goes through
 * deinit, which returns the state to empty.
 */
#include "render3d/mesh/anim_template.h"

#include "engine/error_reporter.h"
#include "engine/files/file.h"
#include "engine/misc.h"
#include "platform/byte_stream.h"
#include "platform/fs.h"
#include "render3d/scene/plane.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

// Bytes per record, used to bound the counts in a file before memory is reserved for them: an
// action is a 50-byte name and three 4-byte fields, an .AM2 key 13 floats, an .AMT key 8.
constexpr size_t am2_action_size = 62;
constexpr size_t am2_key_size = 52;
constexpr size_t amt_key_size = 32;

bool is_file(const std::string& path) {
    platform::FindEntry e;
    return platform::fs_stat(path.c_str(), e) && !e.is_dir;
}

// The whole file; false when it cannot be read.
bool read_whole(const std::string& path, std::vector<uint8_t>& out) {
    int h = platform::fs_open_read(path.c_str());
    if (h < 0) return false;
    int64_t size = platform::fs_size(h);
    bool ok = size >= 0 && size <= 0x7FFFFFFF;
    if (ok) {
        out.resize(static_cast<size_t>(size));
        uint32_t got = 0;
        ok = out.empty() ||
             (platform::fs_read(h, out.data(), static_cast<uint32_t>(out.size()), &got) && got == out.size());
    }
    platform::fs_close(h);
    return ok;
}

AnimKey key_from_rows(float time, const float f[3][4]) {
    // The file's rows are the columns of the rotation; its fourth column is the translation.
    Matrix44 m = Matrix44::identity();
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) m.m[c][r] = f[r][c];
        m.m[3][r] = f[r][3];
    }
    AnimKey k{};
    k.time = time;
    quaternion_from_matrix(k.rotation, m);
    k.position = matrix_get_translation(m);
    return k;
}

} // namespace

// ---- Loading ----

bool AnimTemplate::load(const char* in_folder, const char* in_name) {
    if (state == loaded) return true;
    std::string base = in_name ? in_name : "";
    std::string am2, amt, am3;
    const char* dir = in_folder ? in_folder : "";
    if (!platform::fs_safe_join(am2, dir, (base + ".AM2").c_str()) ||
        !platform::fs_safe_join(amt, dir, (base + ".AMT").c_str()) ||
        !platform::fs_safe_join(am3, dir, (base + ".AM3").c_str()))
        return false;
    if (!is_file(am2)) error_reporter.fatal("Error loading Animation : %s", am2.c_str());
    // Only an empty field is filled, and deinit leaves both alone, so a later load keeps the name
    // and folder stored first. A longer name is not stored at all.
    if (!name[0] && base.size() <= 19) std::strcpy(name, base.c_str());
    if (!folder[0] && std::strlen(dir) <= 255) std::strcpy(folder, dir);

    std::vector<uint8_t> source, bone_file;
    if (!read_whole(am2, source)) return deinit(), false;
    bool has_am3 = is_file(am3);
    if (has_am3 && !read_whole(am3, bone_file)) return deinit(), false;

    // The compiled file counts when it is newer than the source and than the bone file.
    bool compiled = is_file(amt) && Misc::compare_file_times(amt.c_str(), am2.c_str()) == 1 &&
                    !(has_am3 && Misc::compare_file_times(amt.c_str(), am3.c_str()) != 1);
    bool done = false;
    if (compiled) {
        std::vector<uint8_t> bytes;
        // The source's header is read first because it supplies the actions, which the compiled
        // file lacks, and the track count that read_compiled checks against.
        if (!read_source(source.data(), source.size(), false)) return deinit(), false;
        state = header_read;
        done = read_whole(amt, bytes) && read_compiled(bytes.data(), bytes.size());
    }
    if (!done) {
        // A compiled file that does not match its source is passed over: the source's tracks are read.
        tracks.clear();
        keys_relative = 0;
        if (!read_source(source.data(), source.size(), true)) return deinit(), false;
    }
    sort_actions();
    state = loaded;
    if (has_am3) {
        bones = std::make_unique<BoneTable>();
        if (!bones->read_am3(bone_file.data(), bone_file.size())) return deinit(), false;
        // Tracks from the compiled file carry their own flag, so only source tracks are converted.
        // The bone table has to be read before this call.
        if (!done) make_keys_relative();
    }
    return true;
}

bool AnimTemplate::read_source(const uint8_t* data, size_t size, bool with_tracks) {
    ByteReader r(data, size);
    uint32_t t = r.u32(), a = r.u32();
    r.skip(8);
    // Dividing the bytes left avoids the overflow that a · 62 could reach: with 620 bytes left, at
    // most 10 actions are accepted.
    if (!r.ok() || a > r.remaining() / am2_action_size) return false;
    actions.assign(a, AnimAction{});
    for (AnimAction& act : actions) {
        r.fixed_string(act.name, sizeof act.name, 50);
        act.mode = r.u32();
        act.start = r.f32();
        act.end = r.f32();
    }
    action_count = static_cast<int32_t>(a);
    if (!with_tracks) {
        if (t > 0x7FFFFFFF) return false;
        track_count = static_cast<int32_t>(t);
        return r.ok();
    }
    if (t > r.remaining() / 4) return false;
    track_count = static_cast<int32_t>(t);
    tracks.assign(t, AnimTrack{});
    for (AnimTrack& track : tracks) {
        uint32_t k = r.u32();
        if (!r.ok() || k > r.remaining() / am2_key_size) return false;
        track.keys.reserve(k);
        for (uint32_t i = 0; i < k; ++i) {
            float time = r.f32();
            float f[3][4];
            for (auto& row : f)
                for (float& v : row) v = r.f32();
            track.keys.push_back(key_from_rows(time, f));
        }
    }
    return r.ok();
}

bool AnimTemplate::read_compiled(const uint8_t* data, size_t size) {
    ByteReader r(data, size);
    uint32_t t = r.u32();
    r.skip(4);
    uint32_t relative = r.u32();
    r.skip(8);
    if (!r.ok() || t != static_cast<uint32_t>(track_count) || t > r.remaining() / 4) return false;
    // Tracks are read into a local vector and moved in at the end, so a short or mismatched file
    // leaves the members as they were and load can fall back to the source.
    std::vector<AnimTrack> read(t);
    for (AnimTrack& track : read) {
        uint32_t k = r.u32();
        if (!r.ok() || k > r.remaining() / amt_key_size) return false;
        track.keys.resize(k);
        for (AnimKey& key : track.keys) {
            key.time = r.f32();
            // Braces evaluate their elements left to right, which keeps the reads in file order;
            // function arguments would not guarantee that.
            key.rotation = {r.f32(), r.f32(), r.f32(), r.f32()};
            key.position = {r.f32(), r.f32(), r.f32()};
        }
    }
    if (!r.ok()) return false;
    tracks = std::move(read);
    keys_relative = relative;
    return true;
}

void AnimTemplate::sort_actions() {
    // Sorts indices rather than the actions, because an action's number is its place in the file
    // plus 1. find_action searches with the same case-blind comparison, and a different one here
    // would break its binary search.
    action_order.resize(actions.size());
    for (size_t i = 0; i < actions.size(); ++i) action_order[i] = static_cast<uint32_t>(i);
    std::stable_sort(action_order.begin(), action_order.end(),
                     [this](uint32_t a, uint32_t b) { return strcasecmp(actions[a].name, actions[b].name) < 0; });
}

void AnimTemplate::make_keys_relative() {
    if (keys_relative || !bones) return;
    // Parents before children, then walked backwards: every child is made relative while its parent's
    // keys are still model-space.
    std::vector<int32_t> order, stack;
    for (int32_t b = bones->first_child(bone_root); b != bone_none; b = bones->next_sibling(b)) stack.push_back(b);
    std::reverse(stack.begin(), stack.end());
    // The size test ends the walk even if child links lead back to a bone already listed.
    while (!stack.empty() && order.size() <= static_cast<size_t>(bones->bone_count)) {
        int32_t b = stack.back();
        stack.pop_back();
        order.push_back(b);
        std::vector<int32_t> children;
        for (int32_t c = bones->first_child(b); c != bone_none; c = bones->next_sibling(c)) children.push_back(c);
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        int32_t b = *it, p = bones->parent(b);
        // A bone without a track, or whose parent has none, keeps its model-space keys.
        if (b >= track_count || p < 0 || p >= track_count) continue;
        const AnimTrack& parent_track = tracks[static_cast<size_t>(p)];
        if (parent_track.keys.empty()) continue;
        for (AnimKey& k : tracks[static_cast<size_t>(b)].keys) {
            // The parent is sampled at the child's key time, as the two tracks need not share key
            // times.
            KeySample s = sample(parent_track, k.time);
            AnimKey pose = *s.a;
            if (s.count == 2 && s.weight >= 0.999f) pose = *s.b;
            else if (s.count == 2 && s.weight > 0.001f) pose = interpolate(*s.a, *s.b, s.weight);
            Matrix44 inverse, m;
            matrix_inverse(inverse, key_matrix(pose));
            // With row vectors model = local × parent, so local = model × inverse(parent). An
            // unrotated parent at (0, 0, 10) turns a child at (0, 0, 15) into (0, 0, 5).
            matrix_multiply(m, key_matrix(k), inverse);
            quaternion_from_matrix(k.rotation, m);
            k.position = matrix_get_translation(m);
        }
    }
    keys_relative = 1;
}

void AnimTemplate::deinit() {
    if (bones) bones->clear();
    bones.reset();
    tracks.clear();
    action_order.clear();
    actions.clear();
    track_count = 0;
    action_count = 0;
    keys_relative = 0;
    state = empty;
}

// ---- Actions ----

uint16_t AnimTemplate::find_action(const char* action_id) const {
    // Halves the range lo..hi, hi excluded, of the sorted indices. The result counts from 1, the
    // numbering get_action expects; among equal names it is whichever one the search meets first.
    const char* wanted = action_id ? action_id : "";
    size_t lo = 0, hi = action_order.size();
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        uint32_t n = action_order[mid];
        int c = strcasecmp(actions[n].name, wanted);
        if (c == 0) return static_cast<uint16_t>(n + 1);
        if (c < 0) lo = mid + 1;
        else hi = mid;
    }
    error_reporter.fatal("Cannot find a action for ACTION_ID: %s in %s!", wanted, name);
}

const AnimAction* AnimTemplate::get_action(uint16_t n) const {
    return n >= 1 && n <= actions.size() ? &actions[n - 1u] : nullptr;
}

// ---- Keys ----

KeySample AnimTemplate::sample(const AnimTrack& track, float t) {
    // count says what is filled: 0 nothing, 1 only a, 2 both keys and the weight. The pointers
    // refer into the track, so they last only until its keys change.
    KeySample s;
    const std::vector<AnimKey>& k = track.keys;
    if (k.empty()) return s;
    s.count = 1;
    if (k.size() == 1 || t <= k.front().time) {
        s.a = &k.front();
        return s;
    }
    if (t >= k.back().time) {
        s.a = &k.back();
        return s;
    }
    // time(lo) <= t < time(hi) holds throughout, whatever order the file's times are in.
    size_t lo = 0, hi = k.size() - 1;
    bool first = true;
    while (hi - lo > 1) {
        size_t mid = (lo + hi) / 2;
        // The first probe guesses the position from the time, then plain halving takes over: with
        // 101 keys at times 0 to 100 and t = 25.5, f is 0.255 and mid is 25. The clamp keeps mid
        // strictly between lo and hi so that the range shrinks.
        if (first) {
            first = false;
            float span = k[hi].time - k[lo].time;
            float f = span > 0.0f ? (t - k[lo].time) / span : 0.5f;
            if (f >= 0.0f && f <= 1.0f) mid = lo + static_cast<size_t>(f * static_cast<float>(hi - lo));
            mid = std::clamp(mid, lo + 1, hi - 1);
        }
        if (k[mid].time <= t) lo = mid;
        else hi = mid;
    }
    s.count = 2;
    s.a = &k[lo];
    s.b = &k[hi];
    s.weight = (t - k[lo].time) / (k[hi].time - k[lo].time);
    return s;
}

AnimKey AnimTemplate::interpolate(const AnimKey& a, const AnimKey& b, float w) {
    AnimKey k;
    k.time = (1.0f - w) * a.time + w * b.time;
    quaternion_slerp(k.rotation, a.rotation, b.rotation, w);
    k.position = {(1.0f - w) * a.position.x + w * b.position.x, (1.0f - w) * a.position.y + w * b.position.y,
                  (1.0f - w) * a.position.z + w * b.position.z};
    return k;
}

Matrix44 AnimTemplate::key_matrix(const AnimKey& key) {
    Matrix44 m;
    matrix_from_quaternion(m, key.rotation);
    matrix_set_translation(m, key.position);
    return m;
}

// ---- Posing ----

void AnimTemplate::apply(plane& mesh, uint16_t action, float elapsed, bool loop, const int32_t* bone_map,
                         int32_t map_count, const AnimKey* blend_keys, int32_t blend_count, float blend_time) const {
    const AnimAction* act = get_action(action);
    if (!act || !mesh.frames) return;
    const float start = act->start, end = act->end, length = end - start;
    float t;
    bool first_cycle = true;
    if (!loop) {
        // A one-shot action holds its last pose once elapsed passes the length. std::max keeps the
        // clamp's bounds in order when end lies before start.
        t = std::clamp(start + elapsed, start, std::max(start, end));
    } else if (length > 0.0f) {
        // An action from 10 to 14 with elapsed 9 gives t = 10 + 1 = 11; blending is then over,
        // since 9 is not below 4.
        t = start + std::fmod(elapsed, length);
        first_cycle = elapsed < length;
    } else {
        // Nothing to loop over: the start pose.
        t = start;
        first_cycle = elapsed < length;
    }
    for (int32_t i = 0; i < track_count && static_cast<size_t>(i) < tracks.size(); ++i) {
        int32_t bone = i;
        if (bone_map) {
            if (i >= map_count) break;
            bone = bone_map[i];
        }
        if (bone < 0 || bone >= mesh.frame_count) continue;
        const AnimTrack& track = tracks[static_cast<size_t>(i)];
        KeySample s = sample(track, t);
        // Declared outside the block below because s may point at it until the key is computed.
        AnimKey blend{};
        if (blend_keys && first_cycle && bone < blend_count && s.count > 0) {
            const AnimKey* target;
            // Picks the key where the blend ends. A short action aims near its end, at the later
            // of two neighbouring keys once the weight is 0.25 or more. Otherwise it is the first
            // key at or after start + blend_time, or the last key if there is none. With keys at
            // 0, 2, 4 and 6, start 0 and blend_time 3, that is the key at 4, and at t = 1 the
            // weight is 1 / 4.
            if (length <= blend_time) {
                KeySample e = sample(track, end);
                target = e.count == 2 && e.weight >= 0.25f ? e.b : e.a;
            } else {
                KeySample e = sample(track, start + blend_time);
                target = e.count == 2 && e.weight > 0.0f ? e.b : e.a;
            }
            // From the target's time on, normal sampling takes over; the second test keeps the
            // span in the division above 0.
            if (t < target->time && target->time > start) {
                blend = blend_keys[bone];
                blend.time = start;
                s = {2, &blend, target, (t - start) / (target->time - start)};
            }
        }
        if (s.count == 0) continue;
        AnimKey k = s.count == 2 ? interpolate(*s.a, *s.b, s.weight) : *s.a;
        TransformFrame& frame = mesh.frames[bone];
        frame.local = key_matrix(k);
        frame.set_dirty();
    }
}
