/*
 * Computes the rotations, projections, box and plane tests and segment hits that the renderer
 * builds on, as plain functions that hold no state. Vectors are rows, so the first three rows of a
 * matrix are its axes and a later transform is multiplied on the right. The camera and
 * yaw-pitch-roll builders turn a matrix about its own rows through matrix_rotation_axis, while
 * quaternions are the route to interpolation and to axis and angle. The segment-box test is
 * assembled from the box members and the per-axis crossing helpers.
 */
#include "render3d/geometry.h"

#include <algorithm>
#include <cmath>

// ---- Boxes ----

bool Box::is_empty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }

Box& Box::merge(const Box& other) {
    // Both empty cases must leave before the min and max below, since an empty box still holds
    // numbers: merging Box::empty() with a point box at (5, 5, 5) would otherwise give 1 to 5 on
    // each axis.
    if (other.is_empty()) return *this;
    if (is_empty()) return *this = other;
    min = {std::min(min.x, other.min.x), std::min(min.y, other.min.y), std::min(min.z, other.min.z)};
    max = {std::max(max.x, other.max.x), std::max(max.y, other.max.y), std::max(max.z, other.max.z)};
    return *this;
}

Vec3 Box::centre() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f, (min.z + max.z) * 0.5f}; }

Box& Box::set_point(const Vec3& p) {
    min = max = p;
    return *this;
}

Box& Box::extend(const Vec3& p) {
    if (is_empty()) return set_point(p);
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    return *this;
}

bool Box::contains(const Vec3& p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
}

namespace {

bool interval_overlap(float a0, float a1, float b0, float b1) {
    return (a0 >= b0 && a0 <= b1) || (b0 >= a0 && b0 <= a1);
}

} // namespace

bool Box::overlaps(const Box& o) const {
    return interval_overlap(min.x, max.x, o.min.x, o.max.x) && interval_overlap(min.y, max.y, o.min.y, o.max.y) &&
           interval_overlap(min.z, max.z, o.min.z, o.max.z);
}

// ---- Matrices ----

Matrix44& matrix_rotation_y(Matrix44& out, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    out = Matrix44::identity();
    out.m[0][0] = c;
    out.m[0][2] = -s;
    out.m[2][0] = s;
    out.m[2][2] = c;
    return out;
}

Matrix44& matrix_rotation_z(Matrix44& out, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    out = Matrix44::identity();
    out.m[0][0] = c;
    out.m[0][1] = s;
    out.m[1][0] = -s;
    out.m[1][1] = c;
    return out;
}

Matrix44& matrix_rotation_axis(Matrix44& out, const Vec3& axis, float angle) {
    Vec3 n = vec3_normalize_copy(axis);
    out = Matrix44::identity();
    if (n.x == 0.0f && n.y == 0.0f && n.z == 0.0f) return out;
    // Rodrigues' formula laid out for row vectors, so the s terms have the opposite signs to the
    // column-vector form. With n = (0, 0, 1) it reduces to matrix_rotation_z: m[0][0] = c and
    // m[0][1] = s.
    float c = std::cos(angle), s = std::sin(angle), k = 1.0f - c;
    out.m[0][0] = k * n.x * n.x + c;
    out.m[0][1] = k * n.x * n.y + s * n.z;
    out.m[0][2] = k * n.x * n.z - s * n.y;
    out.m[1][0] = k * n.x * n.y - s * n.z;
    out.m[1][1] = k * n.y * n.y + c;
    out.m[1][2] = k * n.y * n.z + s * n.x;
    out.m[2][0] = k * n.x * n.z + s * n.y;
    out.m[2][1] = k * n.y * n.z - s * n.x;
    out.m[2][2] = k * n.z * n.z + c;
    return out;
}

namespace {

// m = m × rotation about the given row of m.
void rotate_about_row(Matrix44& m, int row, float angle) {
    // A rotation leaves its own axis in place, so the chosen row stays as it is while the other
    // two turn around it.
    Matrix44 r;
    matrix_rotation_axis(r, {m.m[row][0], m.m[row][1], m.m[row][2]}, angle);
    matrix_multiply(m, r);
}

} // namespace

Matrix44& camera_matrix(Matrix44& out, float yaw, float pitch, float roll, float distance) {
    Matrix44 m = Matrix44::identity();
    m.m[0][0] = 0.0f;
    m.m[0][1] = -1.0f;
    m.m[1][1] = 0.0f;
    m.m[1][2] = -1.0f;
    m.m[2][0] = 1.0f;
    m.m[2][2] = 0.0f;
    Matrix44 rz;
    matrix_multiply(m, matrix_rotation_z(rz, yaw));
    // The first row is (0, -1, 0) before yaw, so turning by -pitch about it is turning by +pitch
    // about +y: with yaw 0 the view axis becomes (cos pitch, 0, -sin pitch). Roll must come after,
    // because it uses the third row as pitch has left it.
    rotate_about_row(m, 0, -pitch);
    if (roll != 0.0f) rotate_about_row(m, 2, roll);
    if (distance != 0.0f) matrix_multiply_translation(m, vec3_scale(matrix_row_z(m), -distance));
    return out = m;
}

Matrix44& matrix_yaw_pitch_roll(Matrix44& out, float yaw, float pitch, float roll) {
    // Each turn is about an axis the previous one left: z, then row y, then row x.
    // matrix_to_yaw_pitch_roll undoes exactly this order, so the two must change together.
    Matrix44 m;
    matrix_rotation_z(m, yaw);
    rotate_about_row(m, 1, pitch);
    rotate_about_row(m, 0, roll);
    return out = m;
}

void matrix_to_yaw_pitch_roll(const Matrix44& m, float& yaw, float& pitch, float& roll) {
    // Without scale, row x is (cos pitch · cos yaw, cos pitch · sin yaw, -sin pitch). Dividing by
    // its length takes a uniform scale out of the sine; the atan2 calls need only ratios.
    float l = length(matrix_row_x(m));
    // asin stays defined for rows that are not quite unit length (or zero).
    float s = l > 0.0f ? std::clamp(-m.m[0][2] / l, -1.0f, 1.0f) : 0.0f;
    pitch = std::asin(s);
    // Row x points along z here, so yaw and roll turn about the same line and cannot be told
    // apart. Roll is fixed at 0 and yaw comes from row y, which is then (-sin yaw, cos yaw, 0):
    // atan2(cos yaw, -sin yaw) is yaw + 90 degrees, hence the subtraction.
    if (std::fabs(m.m[0][0]) <= 1e-10f && std::fabs(m.m[0][1]) <= 1e-10f) {
        yaw = std::atan2(m.m[1][1], m.m[1][0]) - float(M_PI) / 2.0f;
        roll = 0.0f;
    } else {
        yaw = std::atan2(m.m[0][1], m.m[0][0]);
        roll = std::atan2(m.m[1][2], m.m[2][2]);
    }
}

Quaternion& quaternion_from_matrix(Quaternion& out, const Matrix44& m) {
    // For a rotation the trace is 4w² - 1, so s = 4w in the first branch; the identity has trace
    // 3, s = 4 and w = 1. The other branches start from the largest diagonal element, which keeps
    // the divisor s away from 0.
    float trace = m.m[0][0] + m.m[1][1] + m.m[2][2];
    Quaternion q;
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m.m[1][2] - m.m[2][1]) / s, (m.m[2][0] - m.m[0][2]) / s, (m.m[0][1] - m.m[1][0]) / s, 0.25f * s};
    } else if (m.m[0][0] > m.m[1][1] && m.m[0][0] > m.m[2][2]) {
        float s = std::sqrt(std::max(0.0f, 1.0f + m.m[0][0] - m.m[1][1] - m.m[2][2])) * 2.0f;
        // std::max gives 0 when its second argument is NaN, so a NaN on the diagonal ends in the
        // identity quaternion rather than spreading.
        if (s == 0.0f) return out = {0.0f, 0.0f, 0.0f, 1.0f};
        q = {0.25f * s, (m.m[0][1] + m.m[1][0]) / s, (m.m[0][2] + m.m[2][0]) / s, (m.m[1][2] - m.m[2][1]) / s};
    } else if (m.m[1][1] > m.m[2][2]) {
        float s = std::sqrt(std::max(0.0f, 1.0f + m.m[1][1] - m.m[0][0] - m.m[2][2])) * 2.0f;
        if (s == 0.0f) return out = {0.0f, 0.0f, 0.0f, 1.0f};
        q = {(m.m[0][1] + m.m[1][0]) / s, 0.25f * s, (m.m[1][2] + m.m[2][1]) / s, (m.m[2][0] - m.m[0][2]) / s};
    } else {
        float s = std::sqrt(std::max(0.0f, 1.0f + m.m[2][2] - m.m[0][0] - m.m[1][1])) * 2.0f;
        if (s == 0.0f) return out = {0.0f, 0.0f, 0.0f, 1.0f};
        q = {(m.m[0][2] + m.m[2][0]) / s, (m.m[1][2] + m.m[2][1]) / s, 0.25f * s, (m.m[0][1] - m.m[1][0]) / s};
    }
    return out = q;
}

Matrix44& matrix_from_quaternion(Matrix44& out, const Quaternion& q) {
    // Expects a unit quaternion and does not normalise: (0, 0, 1, 0) gives m[0][0] = 1 - 2 = -1,
    // but (0, 0, 2, 0) gives 1 - 8 = -7.
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float xw = q.x * q.w, yw = q.y * q.w, zw = q.z * q.w;
    out = Matrix44::identity();
    out.m[0][0] = 1.0f - 2.0f * (yy + zz);
    out.m[0][1] = 2.0f * (xy + zw);
    out.m[0][2] = 2.0f * (xz - yw);
    out.m[1][0] = 2.0f * (xy - zw);
    out.m[1][1] = 1.0f - 2.0f * (xx + zz);
    out.m[1][2] = 2.0f * (yz + xw);
    out.m[2][0] = 2.0f * (xz + yw);
    out.m[2][1] = 2.0f * (yz - xw);
    out.m[2][2] = 1.0f - 2.0f * (xx + yy);
    return out;
}

void matrix_to_axis_angle(const Matrix44& m, Vec3& axis, float& angle) {
    Quaternion q;
    quaternion_from_matrix(q, m);
    // The clamp keeps acos defined when rounding pushes w past 1. The angle runs from 0 to 2π,
    // since w can be negative: w = -0.5 gives 240 degrees.
    angle = 2.0f * std::acos(std::clamp(q.w, -1.0f, 1.0f));
    axis = vec3_normalize_copy({q.x, q.y, q.z});
}

Quaternion& quaternion_slerp(Quaternion& out, const Quaternion& q1, const Quaternion& q2, float t) {
    float cos_omega = q1.x * q2.x + q1.y * q2.y + q1.z * q2.z + q1.w * q2.w;
    float sign = 1.0f;
    // q and -q are the same rotation; a negative dot product means the long way round, so q2's
    // weight is negated.
    if (cos_omega < 0.0f) {
        cos_omega = -cos_omega;
        sign = -1.0f;
    }
    // Nearly equal inputs keep these linear weights, because sin_omega would approach 0 as a
    // divisor. The result is not renormalised, but at a dot product of 0.9999 the halfway length
    // is still about 0.99997.
    float k1 = 1.0f - t, k2 = t;
    if (cos_omega < 0.9999f) {
        float omega = std::acos(cos_omega);
        float sin_omega = std::sin(omega);
        k1 = std::sin((1.0f - t) * omega) / sin_omega;
        k2 = std::sin(t * omega) / sin_omega;
    }
    k2 *= sign;
    out = {k1 * q1.x + k2 * q2.x, k1 * q1.y + k2 * q2.y, k1 * q1.z + k2 * q2.z, k1 * q1.w + k2 * q2.w};
    return out;
}

Matrix44& matrix_mirror_y(Matrix44& out, const Matrix44& m) {
    out = m;
    // Negating row y flips the handedness, so triangles transformed by the result wind the other
    // way than with m.
    for (float& v : out.m[1]) v = -v;
    return out;
}

Vec3 matrix_row_x(const Matrix44& m) { return {m.m[0][0], m.m[0][1], m.m[0][2]}; }
Vec3 matrix_row_y(const Matrix44& m) { return {m.m[1][0], m.m[1][1], m.m[1][2]}; }
Vec3 matrix_row_z(const Matrix44& m) { return {m.m[2][0], m.m[2][1], m.m[2][2]}; }
Vec3 matrix_get_translation(const Matrix44& m) { return {m.m[3][0], m.m[3][1], m.m[3][2]}; }

Matrix44& matrix_copy_rotation(Matrix44& out, const Matrix44& source) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out.m[r][c] = source.m[r][c];
    return out;
}

Matrix44& matrix_set_translation(Matrix44& m, const Vec3& v) {
    m.m[3][0] = v.x;
    m.m[3][1] = v.y;
    m.m[3][2] = v.z;
    return m;
}

Matrix44& matrix_translation(Matrix44& out, const Vec3& v) {
    out = Matrix44::identity();
    return matrix_set_translation(out, v);
}

Matrix44& matrix_perspective_fov_lh(Matrix44& out, float fov_y, float aspect, float near_z, float far_z) {
    // The perspective divide is by w = z, from m[2][3], which leaves depth · (z - near_z) / z: 0
    // at near_z and 1 at far_z. With near_z 1 and far_z 101, depth is 1.01, and z = 101 gives 1.01
    // · 100 / 101 = 1. near_z must differ from far_z, and aspect must not be 0.
    float y_scale = 1.0f / std::tan(fov_y * 0.5f);
    float depth = far_z / (far_z - near_z);
    out = {};
    out.m[0][0] = y_scale / aspect;
    out.m[1][1] = y_scale;
    out.m[2][2] = depth;
    out.m[2][3] = 1.0f;
    out.m[3][2] = -near_z * depth;
    return out;
}

Matrix44& matrix_ortho_lh(Matrix44& out, float width, float height, float near_z, float far_z) {
    out = Matrix44::identity();
    out.m[0][0] = 2.0f / width;
    out.m[1][1] = 2.0f / height;
    out.m[2][2] = 1.0f / (far_z - near_z);
    out.m[3][2] = near_z / (near_z - far_z);
    return out;
}

// ---- 3-vectors ----

Vec3 vec3_negate(const Vec3& v) { return {-v.x, -v.y, -v.z}; }
Vec3 vec3_add(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 vec3_sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 vec3_scale(const Vec3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
Vec3 scalar_vec3_scale(float s, const Vec3& v) { return {s * v.x, s * v.y, s * v.z}; }
Vec3& vec3_add_to(Vec3& v, const Vec3& a) { return v = vec3_add(v, a); }
Vec3& vec3_sub_from(Vec3& v, const Vec3& a) { return v = vec3_sub(v, a); }
Vec3& vec3_scale_in_place(Vec3& v, float s) { return v = vec3_scale(v, s); }
bool vec3_equal(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

Vec3 vec3_normalize_copy(const Vec3& v) {
    Vec3 out;
    return vector_normalize(out, v);
}

// ---- Planes ----

Plane& plane_from_points(Plane& out, const Vec3& p1, const Vec3& p2, const Vec3& p3) {
    Vec3 n;
    cross_product(n, vec3_sub(p2, p1), vec3_sub(p3, p1));
    return plane_from_point_normal(out, p1, vector_normalize(n));
}

Plane& plane_from_point_normal(Plane& out, const Vec3& point, const Vec3& normal) {
    // The normal is stored as given, so plane_value is a true distance only when it has unit
    // length.
    out = {normal.x, normal.y, normal.z, -dot_product(point, normal)};
    return out;
}

float plane_value(const Plane& p, const Vec3& v) { return p.a * v.x + p.b * v.y + p.c * v.z + p.d; }

float plane_box_low(const Plane& p, const Box& box, Vec3* corner) {
    // Each axis adds to the value on its own, so the sign of its coefficient alone picks the face.
    // For a = 1, b = -1, c = 0 and a box from 0 to 2, the low corner has x = 0 and y = 2 and gives
    // d - 2; the opposite choice in plane_box_range gives d + 2.
    Vec3 c = {p.a < 0.0f ? box.max.x : box.min.x, p.b < 0.0f ? box.max.y : box.min.y,
              p.c < 0.0f ? box.max.z : box.min.z};
    if (corner) *corner = c;
    return plane_value(p, c);
}

void plane_box_range(const Plane& p, const Box& box, float& low, float& high) {
    low = plane_box_low(p, box, nullptr);
    Vec3 c = {p.a < 0.0f ? box.min.x : box.max.x, p.b < 0.0f ? box.min.y : box.max.y,
              p.c < 0.0f ? box.min.z : box.max.z};
    high = plane_value(p, c);
}

// ---- Segments ----

Vec3 segment_point_at(const Segment& s, float t) { return vec3_add(s.p0, vec3_scale(vec3_sub(s.p1, s.p0), t)); }

float segment_closest_t(const Segment& s, const Vec3& point) {
    Vec3 d = vec3_sub(s.p1, s.p0);
    float len_sq = length_sq(d);
    if (len_sq == 0.0f) return 0.0f;
    return dot_product(vec3_sub(point, s.p0), d) / len_sq;
}

namespace {

int axis_t(float a, float b, float value, float& t) {
    // t is written only in this case and may fall outside 0..1: from a = 2 to b = 6, value 3 gives
    // 0.25 and value 10 gives 2.
    if (a != b) {
        t = (value - a) / (b - a);
        return 1;
    }
    return value != a ? 0 : -1;
}

} // namespace

int segment_axis_t_x(const Segment& s, float value, float& t) { return axis_t(s.p0.x, s.p1.x, value, t); }
int segment_axis_t_y(const Segment& s, float value, float& t) { return axis_t(s.p0.y, s.p1.y, value, t); }
int segment_axis_t_z(const Segment& s, float value, float& t) { return axis_t(s.p0.z, s.p1.z, value, t); }

bool segment_hits_box(const Segment& s, const Box& box) {
    if (box.contains(s.p0) || box.contains(s.p1)) return true;
    Box bounds;
    bounds.set_point(s.p0).extend(s.p1);
    if (!bounds.overlaps(box)) return false;
    const float faces[6] = {box.min.x, box.max.x, box.min.y, box.max.y, box.min.z, box.max.z};
    for (int f = 0; f < 6; ++f) {
        int axis = f / 2;
        float t = 0.0f;
        int r = axis == 0   ? segment_axis_t_x(s, faces[f], t)
                : axis == 1 ? segment_axis_t_y(s, faces[f], t)
                            : segment_axis_t_z(s, faces[f], t);
        // A segment lying in a face's plane (-1) is skipped as well: it can reach that face only
        // across an edge, where a face of another axis finds it.
        if (r != 1 || t < 0.0f || t > 1.0f) continue;
        // The crossing coordinate is then overwritten with the face's exact value, because
        // rounding could leave p just outside and contains would miss it.
        Vec3 p = segment_point_at(s, t);
        (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = faces[f];
        if (box.contains(p)) return true;
    }
    return false;
}

bool segment_hits_sphere(const Segment& s, const Sphere& sphere) {
    float r2 = sphere.radius * sphere.radius;
    if (length_sq(vec3_sub(s.p0, sphere.centre)) <= r2 || length_sq(vec3_sub(s.p1, sphere.centre)) <= r2) return true;
    Vec3 nearest = segment_point_at(s, segment_closest_t(s, sphere.centre));
    return length_sq(vec3_sub(nearest, sphere.centre)) <= r2;
}

bool segment_hits_triangle(const Segment& s, const Triangle& tri, float& t, float& u, float& v, int side) {
    constexpr float epsilon = 1e-5f;
    Vec3 d = vec3_sub(s.p1, s.p0);
    Vec3 e1 = vec3_sub(tri.b, tri.a), e2 = vec3_sub(tri.c, tri.a);
    Vec3 h;
    cross_product(h, d, e2);
    // det is minus the segment direction dotted with (b - a) × (c - a), so it is positive when the
    // segment runs against that normal and meets the front. Near 0 the segment is parallel to the
    // triangle or the triangle has almost no area, and the divisions below would blow up.
    float det = dot_product(e1, h);
    if (side > 0 ? det < epsilon : side < 0 ? det > -epsilon : std::fabs(det) < epsilon) return false;
    Vec3 sv = vec3_sub(s.p0, tri.a);
    float uu = dot_product(sv, h) / det;
    if (uu < 0.0f || uu > 1.0f) return false;
    Vec3 q;
    cross_product(q, sv, e1);
    float vv = dot_product(d, q) / det;
    if (vv < 0.0f || uu + vv > 1.0f) return false;
    // t, u and v are written only on a hit. t is not limited to 0..1, so a caller that cares about
    // the segment's ends must compare it.
    t = dot_product(e2, q) / det;
    u = uu;
    v = vv;
    return true;
}

// ---- Vertex layouts ----

BaseVertex& convert_vertex(BaseVertex& out, const BaseVertex& in) { return out = in; }

BaseVertex& convert_vertex(BaseVertex& out, const WeightedVertex& in) {
    out = {in.position, in.normal, in.colour, in.u, in.v};
    return out;
}

HomogeneousVertex& convert_vertex(HomogeneousVertex& out, const BaseVertex& in) {
    out = {in.position, 1.0f, in.normal, in.colour, in.u, in.v};
    return out;
}

UnlitVertex& convert_vertex(UnlitVertex& out, const BaseVertex& in) {
    out = {in.position, in.colour, in.u, in.v};
    return out;
}

TwoLayerVertex& convert_vertex(TwoLayerVertex& out, const BaseVertex& in) {
    out = {in.position, in.normal, in.colour, {{in.u, in.v}, {in.u, in.v}}};
    return out;
}

FourLayerVertex& convert_vertex(FourLayerVertex& out, const BaseVertex& in) {
    out = {in.position, in.normal, in.colour, {{in.u, in.v}, {in.u, in.v}, {in.u, in.v}, {in.u, in.v}}};
    return out;
}

FourLayerVertex& convert_vertex(FourLayerVertex& out, const TwoLayerVertex& in) {
    // Layer 1 keeps its own coordinates, while the two new layers repeat layer 0's.
    const float(*uv)[2] = in.uv;
    out = {in.position,
           in.normal,
           in.colour,
           {{uv[0][0], uv[0][1]}, {uv[1][0], uv[1][1]}, {uv[0][0], uv[0][1]}, {uv[0][0], uv[0][1]}}};
    return out;
}
