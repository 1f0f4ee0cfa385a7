#pragma once
// Writes skeletons and their animations from an in-memory description: the bone file (.AM3: each bone's
// index, name and children), the animation source (.AM2: actions, then per bone its keys as model-space
// 3 × 4 matrices) and the compiled animation (.AMT: per bone its keys as quaternion and position,
// model-space or relative to the parent bone).
//
// A bone turns about its pivot, the model-space point it sits at in the rest pose. A key gives the bone's
// rotation relative to its parent and a move of its pivot, both in the parent's frame, so the bone's
// local matrix at a key is rotation × translation(pivot − parent's pivot + offset) and its model-space
// matrix is local × the parent's model-space matrix (row vectors, translation in the fourth row). At rest
// a bone's model-space matrix is translation(pivot): a vertex's position in the bone's space is its model
// position minus the pivot.
#include "engine/math3d.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct Rotation {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f; // unit quaternion, (0, 0, 0, 1) none
};

// A turn of angle radians about an axis (normalised here; a zero axis gives no turn).
Rotation rotation_axis_angle(const Vec3& axis, float radians);

struct BoneDesc {
    std::string name;    // at most 50 characters
    int32_t parent = -1; // index of an earlier or later bone, -1 for a top-level bone
    Vec3 pivot{0.0f, 0.0f, 0.0f};
};

struct ActionDesc {
    std::string name;   // 1 to 50 characters
    uint32_t mode = 0;  // the mode word the actors read
    float start = 0.0f; // time span of the action within the animation
    float end = 0.0f;
};

struct BoneKeyDesc {
    int32_t bone = 0;
    float time = 0.0f;
    Rotation rotation;
    Vec3 offset{0.0f, 0.0f, 0.0f};
};

// Bones, actions and keys. A bone's keys are written in time order (keys of equal time keep the order
// given); a bone without keys writes an empty track, which leaves its frame as it is when posed. Between
// keys a bone's pose is interpolated (spherical for the rotation, linear for the offset); before its first
// key it holds the first, after its last the last.
struct SkeletonDesc {
    std::vector<BoneDesc> bones;
    std::vector<ActionDesc> actions;
    std::vector<BoneKeyDesc> keys;
};

// False, with the reason, for an empty or long name, a parent outside the bones or a bone that would be
// its own ancestor, a key of an unknown bone, or a key or action time that is not a number. (An action
// may end before it starts: the game poses such an action at its start.)
bool check_skeleton(const SkeletonDesc& skeleton, std::string& error);

// The bone's local matrix (relative to its parent) and model-space matrix at a time, from its keys as
// described above. The skeleton must pass check_skeleton.
Matrix44 bone_local_matrix(const SkeletonDesc& skeleton, int32_t bone, float time);
Matrix44 bone_model_matrix(const SkeletonDesc& skeleton, int32_t bone, float time);

// The file images; each checks the skeleton first.
bool build_am3(const SkeletonDesc& skeleton, std::string& image, std::string& error);
bool build_am2(const SkeletonDesc& skeleton, std::string& image, std::string& error);
// relative: keys relative to the parent bone (the file's flag set); otherwise model-space keys.
bool build_amt(const SkeletonDesc& skeleton, bool relative, std::string& image, std::string& error);

// One raw .AM3 record, for bone files a skeleton cannot describe (gaps, a bone listed twice, a bone listed
// as another's child more than once). Names longer than 50 characters are cut.
struct Am3Record {
    uint32_t bone = 0;
    std::string name;
    std::vector<uint32_t> children;
};
std::string build_am3_records(const std::vector<Am3Record>& records);

// Writes host_folder/name.AM3, .AM2 and .AMT (each through a temporary file renamed over the target), the
// .AMT only when with_amt is set.
bool write_skeleton_files(const SkeletonDesc& skeleton, const std::string& host_folder, const std::string& name,
                          bool with_amt, bool relative_amt, std::string& error);

} // namespace tools
