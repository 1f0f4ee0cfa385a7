/*
 * Turns a skeleton description into binary images and writes them out as files. The build
 * functions that take a skeleton check it first, because the pose code follows parent indices
 * without testing them. For each key, the bone's track is sampled into a local matrix, and for
 * model space that matrix is multiplied up the chain of parents. The .AM2 image stores the
 * model-space matrices themselves, while the .AMT image turns its matrices back into quaternions.
 */
#include "tools/skeleton_writer.h"

#include "platform/byte_stream.h"
#include "tools/pack_writer.h"

#include <algorithm>
#include <cmath>

namespace tools {

namespace {

constexpr size_t name_field = 50;

// The negated comparison is also true for a NaN length, so a zero or NaN quaternion becomes the
// identity instead of being divided.
Rotation normalized(const Rotation& q) {
    float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (!(n > 0.0f)) return {};
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

// The same conventions as the renderer's quaternion helpers (row vectors).
Matrix44 rotation_matrix(const Rotation& r) {
    // The formulas below hold for a unit quaternion; any other length would mix scaling into the
    // matrix. A quarter turn about z, (0, 0, 0.7071, 0.7071), has zz = zw = 0.5, so the first row
    // becomes (0, 1, 0) and the x axis turns onto y.
    Rotation q = normalized(r);
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float xw = q.x * q.w, yw = q.y * q.w, zw = q.z * q.w;
    Matrix44 m = Matrix44::identity();
    m.m[0][0] = 1.0f - 2.0f * (yy + zz);
    m.m[0][1] = 2.0f * (xy + zw);
    m.m[0][2] = 2.0f * (xz - yw);
    m.m[1][0] = 2.0f * (xy - zw);
    m.m[1][1] = 1.0f - 2.0f * (xx + zz);
    m.m[1][2] = 2.0f * (yz + xw);
    m.m[2][0] = 2.0f * (xz + yw);
    m.m[2][1] = 2.0f * (yz - xw);
    m.m[2][2] = 1.0f - 2.0f * (xx + yy);
    return m;
}

// Inverse of rotation_matrix, for a matrix without scale. Each branch solves first for a component
// known to be large and divides by s, four times that component, so the division stays accurate. A
// positive trace means w is above one half; otherwise the largest diagonal element picks x, y or
// z. A half turn about x has the diagonal 1, -1, -1: the trace is -1, the x branch gives s = 4,
// and x = 1.
Rotation rotation_of(const Matrix44& m) {
    float trace = m.m[0][0] + m.m[1][1] + m.m[2][2];
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        return {(m.m[1][2] - m.m[2][1]) / s, (m.m[2][0] - m.m[0][2]) / s, (m.m[0][1] - m.m[1][0]) / s, 0.25f * s};
    }
    if (m.m[0][0] > m.m[1][1] && m.m[0][0] > m.m[2][2]) {
        // Rounding can push the sum slightly below zero, and the square root would then be NaN;
        // the clamp prevents that here and in the two branches below.
        float s = std::sqrt(std::max(0.0f, 1.0f + m.m[0][0] - m.m[1][1] - m.m[2][2])) * 2.0f;
        if (s == 0.0f) return {};
        return {0.25f * s, (m.m[0][1] + m.m[1][0]) / s, (m.m[0][2] + m.m[2][0]) / s, (m.m[1][2] - m.m[2][1]) / s};
    }
    if (m.m[1][1] > m.m[2][2]) {
        float s = std::sqrt(std::max(0.0f, 1.0f + m.m[1][1] - m.m[0][0] - m.m[2][2])) * 2.0f;
        if (s == 0.0f) return {};
        return {(m.m[0][1] + m.m[1][0]) / s, 0.25f * s, (m.m[1][2] + m.m[2][1]) / s, (m.m[2][0] - m.m[0][2]) / s};
    }
    float s = std::sqrt(std::max(0.0f, 1.0f + m.m[2][2] - m.m[0][0] - m.m[1][1])) * 2.0f;
    if (s == 0.0f) return {};
    return {(m.m[0][2] + m.m[2][0]) / s, (m.m[1][2] + m.m[2][1]) / s, 0.25f * s, (m.m[0][1] - m.m[1][0]) / s};
}

// Expects unit quaternions, since the dot product is used as the cosine of the angle between them.
Rotation slerp(const Rotation& a, const Rotation& b, float t) {
    float c = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    float sign = 1.0f;
    // q and -q are the same rotation, so a negative dot product means the other sign of b is
    // nearer. Flipping it makes the bone turn the short way round.
    if (c < 0.0f) {
        c = -c;
        sign = -1.0f;
    }
    float k1 = 1.0f - t, k2 = t;
    // For nearly equal rotations sin(omega) approaches zero, so the plain linear weights are kept.
    // They leave the result slightly short of unit length, which rotation_matrix corrects.
    if (c < 0.9999f) {
        float omega = std::acos(c);
        float s = std::sin(omega);
        k1 = std::sin((1.0f - t) * omega) / s;
        k2 = std::sin(t * omega) / s;
    }
    k2 *= sign;
    return {k1 * a.x + k2 * b.x, k1 * a.y + k2 * b.y, k1 * a.z + k2 * b.z, k1 * a.w + k2 * b.w};
}

// The bone's keys in time order (stable).
std::vector<BoneKeyDesc> track_of(const SkeletonDesc& s, int32_t bone) {
    std::vector<BoneKeyDesc> keys;
    for (const BoneKeyDesc& k : s.keys)
        if (k.bone == bone) keys.push_back(k);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const BoneKeyDesc& a, const BoneKeyDesc& b) { return a.time < b.time; });
    return keys;
}

// The bone's rotation and offset at a time.
void pose_at(const std::vector<BoneKeyDesc>& keys, float t, Rotation& rotation, Vec3& offset) {
    if (keys.empty()) {
        rotation = {};
        offset = {0.0f, 0.0f, 0.0f};
        return;
    }
    if (t <= keys.front().time || keys.size() == 1) {
        rotation = keys.front().rotation;
        offset = keys.front().offset;
        return;
    }
    if (t >= keys.back().time) {
        rotation = keys.back().rotation;
        offset = keys.back().offset;
        return;
    }
    // Here t lies strictly between the first and last key times, so the loop stops with a.time <=
    // t < b.time and the division below never has a zero divisor, even when keys share a time.
    // With keys at 0, 10 and 20, t = 10 selects the second pair with w = 0, and t = 15 the same
    // pair with w = 0.5.
    size_t i = 0;
    while (i + 2 < keys.size() && keys[i + 1].time <= t) ++i;
    const BoneKeyDesc& a = keys[i];
    const BoneKeyDesc& b = keys[i + 1];
    float w = (t - a.time) / (b.time - a.time);
    rotation = slerp(normalized(a.rotation), normalized(b.rotation), w);
    offset = {a.offset.x + (b.offset.x - a.offset.x) * w, a.offset.y + (b.offset.y - a.offset.y) * w,
              a.offset.z + (b.offset.z - a.offset.z) * w};
}

std::string to_string(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

} // namespace

Rotation rotation_axis_angle(const Vec3& axis, float radians) {
    Vec3 a;
    vector_normalize(a, axis);
    if (a.x == 0.0f && a.y == 0.0f && a.z == 0.0f) return {};
    // A quaternion carries half the angle: a quarter turn about z gives (0, 0, 0.7071, 0.7071).
    float s = std::sin(radians * 0.5f);
    return {a.x * s, a.y * s, a.z * s, std::cos(radians * 0.5f)};
}

bool check_skeleton(const SkeletonDesc& skeleton, std::string& error) {
    const int32_t n = int32_t(skeleton.bones.size());
    for (int32_t i = 0; i < n; ++i) {
        const BoneDesc& b = skeleton.bones[size_t(i)];
        // Names are later passed on through c_str(), which carries no length, so a NUL inside one
        // would look like its end.
        if (b.name.empty() || b.name.size() > name_field || b.name.find('\0') != std::string::npos) {
            error = "bone " + std::to_string(i) + ": a name needs 1 to 50 characters";
            return false;
        }
        if (b.parent < -1 || b.parent >= n) {
            error = "bone \"" + b.name + "\": parent " + std::to_string(b.parent) + " is not a bone";
            return false;
        }
        // Walking up more steps than there are bones means a loop.
        int32_t p = b.parent;
        for (int32_t steps = 0; p != -1; ++steps) {
            // Meeting i again finds a loop through this bone. The step limit ends a walk that
            // enters a loop i is not part of, such as bone 0 under bone 1 while bones 1 and 2 are
            // each other's parent.
            if (p == i || steps > n) {
                error = "bone \"" + b.name + "\" would be its own ancestor";
                return false;
            }
            p = skeleton.bones[size_t(p)].parent;
        }
    }
    for (const ActionDesc& a : skeleton.actions) {
        if (a.name.empty() || a.name.size() > name_field || a.name.find('\0') != std::string::npos) {
            error = "an action name needs 1 to 50 characters";
            return false;
        }
        if (!std::isfinite(a.start) || !std::isfinite(a.end)) {
            error = "action \"" + a.name + "\": its start and end must be numbers";
            return false;
        }
    }
    for (const BoneKeyDesc& k : skeleton.keys) {
        if (k.bone < 0 || k.bone >= n) {
            error = "a key names bone " + std::to_string(k.bone) + ", which is not a bone";
            return false;
        }
        // A NaN compares false with every time, which would break the ordering that the sort in
        // track_of relies on.
        if (!std::isfinite(k.time)) {
            error = "a key of bone \"" + skeleton.bones[size_t(k.bone)].name + "\" has no time";
            return false;
        }
    }
    return true;
}

// Collects and sorts the bone's keys anew on each call. The rest position is the pivot measured
// from the parent's pivot: with pivots at z = 5 and z = 3 and an offset of 1, the translation is z
// = 3. It is stored beside the rotation, not turned by it, so the offset stays in the parent's
// frame.
Matrix44 bone_local_matrix(const SkeletonDesc& skeleton, int32_t bone, float time) {
    Rotation r;
    Vec3 offset;
    pose_at(track_of(skeleton, bone), time, r, offset);
    const BoneDesc& b = skeleton.bones[size_t(bone)];
    Vec3 base = b.pivot;
    if (b.parent >= 0)
        base = {base.x - skeleton.bones[size_t(b.parent)].pivot.x, base.y - skeleton.bones[size_t(b.parent)].pivot.y,
                base.z - skeleton.bones[size_t(b.parent)].pivot.z};
    Matrix44 m = rotation_matrix(r);
    m.m[3][0] = base.x + offset.x;
    m.m[3][1] = base.y + offset.y;
    m.m[3][2] = base.z + offset.z;
    return m;
}

Matrix44 bone_model_matrix(const SkeletonDesc& skeleton, int32_t bone, float time) {
    Matrix44 m = bone_local_matrix(skeleton, bone, time);
    // Local matrices are applied from the bone outward to its top-level ancestor, all sampled at
    // the same time. The walk ends only because check_skeleton has ruled out loops.
    for (int32_t p = skeleton.bones[size_t(bone)].parent; p >= 0; p = skeleton.bones[size_t(p)].parent)
        matrix_multiply(m, bone_local_matrix(skeleton, p, time));
    return m;
}

std::string build_am3_records(const std::vector<Am3Record>& records) {
    ByteWriter w;
    w.u32(uint32_t(records.size()));
    for (const Am3Record& r : records) {
        w.u32(r.bone);
        w.fixed_string(r.name.c_str(), name_field);
        w.u32(uint32_t(r.children.size()));
        for (uint32_t c : r.children) w.u32(c);
    }
    return to_string(w.buffer());
}

bool build_am3(const SkeletonDesc& skeleton, std::string& image, std::string& error) {
    if (!check_skeleton(skeleton, error)) return false;
    std::vector<Am3Record> records(skeleton.bones.size());
    for (size_t i = 0; i < records.size(); ++i) {
        records[i].bone = uint32_t(i);
        records[i].name = skeleton.bones[i].name;
        // Scanning all bones lets a parent stand before or after its children and lists the
        // children in ascending index order. Parents -1, 0, 0 give bone 0 the children 1 and 2.
        for (size_t c = 0; c < skeleton.bones.size(); ++c)
            if (skeleton.bones[c].parent == int32_t(i)) records[i].children.push_back(uint32_t(c));
    }
    image = build_am3_records(records);
    return true;
}

bool build_am2(const SkeletonDesc& skeleton, std::string& image, std::string& error) {
    if (!check_skeleton(skeleton, error)) return false;
    ByteWriter w;
    w.u32(uint32_t(skeleton.bones.size()));
    w.u32(uint32_t(skeleton.actions.size()));
    w.u32(0);
    w.u32(0);
    for (const ActionDesc& a : skeleton.actions) {
        w.fixed_string(a.name.c_str(), name_field);
        w.u32(a.mode);
        w.f32(a.start);
        w.f32(a.end);
    }
    for (int32_t b = 0; b < int32_t(skeleton.bones.size()); ++b) {
        // Tracks carry no bone index; their position in the file tells which bone they belong to.
        // A bone without keys must therefore still write its zero count, or the tracks after it
        // would shift.
        std::vector<BoneKeyDesc> keys = track_of(skeleton, b);
        w.u32(uint32_t(keys.size()));
        for (const BoneKeyDesc& k : keys) {
            // Parents are interpolated at this bone's key time, so they need no key of their own
            // there.
            Matrix44 m = bone_model_matrix(skeleton, b, k.time);
            w.f32(k.time);
            // 3 × 4, row by row: the rotation's columns, then the translation as the fourth column.
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 3; ++c) w.f32(m.m[c][r]);
                w.f32(m.m[3][r]);
            }
        }
    }
    image = to_string(w.buffer());
    return true;
}

bool build_amt(const SkeletonDesc& skeleton, bool relative, std::string& image, std::string& error) {
    if (!check_skeleton(skeleton, error)) return false;
    ByteWriter w;
    w.u32(uint32_t(skeleton.bones.size()));
    w.u32(0);
    // Must agree with the matrix chosen in the loop below, as it tells a reader which space the
    // keys are in.
    w.u32(relative ? 1 : 0);
    w.u32(0);
    w.u32(0);
    for (int32_t b = 0; b < int32_t(skeleton.bones.size()); ++b) {
        std::vector<BoneKeyDesc> keys = track_of(skeleton, b);
        w.u32(uint32_t(keys.size()));
        for (const BoneKeyDesc& k : keys) {
            Matrix44 m = relative ? bone_local_matrix(skeleton, b, k.time) : bone_model_matrix(skeleton, b, k.time);
            // The matrix is a product of rotations and translations without scale, which is what
            // rotation_of needs.
            Rotation q = rotation_of(m);
            w.f32(k.time);
            w.f32(q.x);
            w.f32(q.y);
            w.f32(q.z);
            w.f32(q.w);
            w.f32(m.m[3][0]);
            w.f32(m.m[3][1]);
            w.f32(m.m[3][2]);
        }
    }
    image = to_string(w.buffer());
    return true;
}

bool write_skeleton_files(const SkeletonDesc& skeleton, const std::string& host_folder, const std::string& name,
                          bool with_amt, bool relative_amt, std::string& error) {
    std::string am3, am2, amt;
    // All images are built before the first file is written, so a bad description leaves the files
    // on disk alone. A failed write later on does not undo the files already written.
    if (!build_am3(skeleton, am3, error) || !build_am2(skeleton, am2, error)) return false;
    if (with_amt && !build_amt(skeleton, relative_amt, amt, error)) return false;
    std::string base = host_folder;
    // An empty folder gets no slash; otherwise the files would land in the root directory instead
    // of the current one.
    if (!base.empty() && base.back() != '/') base += '/';
    base += name;
    if (!write_host_file(base + ".AM3", am3, error) || !write_host_file(base + ".AM2", am2, error)) return false;
    return !with_amt || write_host_file(base + ".AMT", amt, error);
}

} // namespace tools
