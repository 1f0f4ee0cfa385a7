#pragma once
// A skeletal animation: named actions (time spans of the animation) and one key track per bone, loaded
// from ANIM-style files: folder + name + ".AM2" (the source, keys as model-space matrices) or the compiled
// ".AMT" beside it when that is newer, with the bone hierarchy of the ".AM3" beside them. Posing writes
// the local matrices of a mesh's transform frames.
//
/// Owns its actions, tracks and bone table.
#include "render3d/geometry.h"
#include "render3d/mesh/bone_table.h"

#include <cstdint>
#include <memory>
#include <vector>

class plane;

struct AnimKey {
    float time;
    Quaternion rotation;
    Vec3 position;
};
static_assert(sizeof(AnimKey) == 32);

struct AnimAction {
    char name[51];
    uint32_t mode;
    float start;
    float end;
};

struct AnimTrack {
    std::vector<AnimKey> keys; // in time order
};

// Two keys and a weight (count 2), one key (count 1) or none.
struct KeySample {
    int count = 0;
    const AnimKey* a = nullptr;
    const AnimKey* b = nullptr;
    float weight = 0.0f;
};

class AnimTemplate {
public:
    enum State : uint8_t { empty = 0, header_read = 1, loaded = 2 };

    AnimTemplate() = default;
    ~AnimTemplate() { deinit(); }
    AnimTemplate(const AnimTemplate&) = delete;
    AnimTemplate& operator=(const AnimTemplate&) = delete;

    // Loads folder + name (the name from data is joined safely); nothing when already loaded. A missing
    // source file ends the program. False, the template empty, for a name that would leave the folder or
    // a source or bone file that is not well formed; a faulty compiled file is passed over for the source.
    bool load(const char* folder, const char* name);
    void deinit();

    // 1-based action number; a name no action carries ends the program.
    uint16_t find_action(const char* action_id) const;
    // Null outside 1 … action count.
    const AnimAction* get_action(uint16_t n) const;

    // Poses the mesh's frames for the action (1-based) at elapsed time since the action began. With
    // bone_map, track i poses frame bone_map[i] (bone_none: none) and tracks beyond map_count are
    // skipped; otherwise frame i. blend_keys (one per mesh bone, blend_count of them) cross-fade from the
    // pose the mesh had when the action began over blend_time, in the action's first cycle.
    void apply(plane& mesh, uint16_t action, float elapsed, bool loop, const int32_t* bone_map = nullptr,
               int32_t map_count = 0, const AnimKey* blend_keys = nullptr, int32_t blend_count = 0,
               float blend_time = 0.0f) const;

    static KeySample sample(const AnimTrack& track, float t);
    static AnimKey interpolate(const AnimKey& a, const AnimKey& b, float w);
    static Matrix44 key_matrix(const AnimKey& key);

    uint8_t state = empty;
    char folder[257] = {};
    char name[21] = {};
    int32_t track_count = 0;
    int32_t action_count = 0;
    std::vector<AnimAction> actions;
    std::vector<uint32_t> action_order; // action numbers (0-based) sorted by name
    std::vector<AnimTrack> tracks;
    std::unique_ptr<BoneTable> bones;
    uint32_t keys_relative = 0;

private:
    bool read_source(const uint8_t* data, size_t size, bool with_tracks);
    bool read_compiled(const uint8_t* data, size_t size);
    void sort_actions();
    void make_keys_relative();
};
