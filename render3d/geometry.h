#pragma once
// The renderer's small geometric toolkit on top of engine/math3d: rotation and camera matrices,
// quaternions, projections, 3-vector arithmetic, boxes, planes, segment tests and the conversions between
// the engine's vertex layouts. Row vectors (p × M, translation in the fourth row), left-handed. Each
// helper that writes an output also returns it; outputs may alias inputs.
#include "engine/math3d.h"

#include <cstdint>

struct Quaternion {
    float x, y, z, w;
};

// a·x + b·y + c·z + d; the inside is where the value is 0 or more.
struct Plane {
    float a, b, c, d;
};

struct Segment {
    Vec3 p0, p1;
};

struct Sphere {
    Vec3 centre;
    float radius;
};

struct Triangle {
    Vec3 a, b, c;
};

// Axis-aligned box; empty when a minimum exceeds its maximum on any axis.
struct Box {
    Vec3 min, max;

    static Box empty() { return {{1.0f, 1.0f, 1.0f}, {-1.0f, -1.0f, -1.0f}}; }

    bool is_empty() const;
    // Union; an empty other box changes nothing, and an empty box becomes a copy of the other.
    Box& merge(const Box& other);
    Vec3 centre() const;
    Box& set_point(const Vec3& p);
    Box& extend(const Vec3& p);
    bool contains(const Vec3& p) const;
    bool overlaps(const Box& other) const;
};

// ---- Matrices ----

Matrix44& matrix_rotation_y(Matrix44& out, float angle);
Matrix44& matrix_rotation_z(Matrix44& out, float angle);
// A zero axis gives the identity.
Matrix44& matrix_rotation_axis(Matrix44& out, const Vec3& axis, float angle);
// The camera's local matrix: the base orientation (looking along +x, rows (0,-1,0), (0,0,-1), (1,0,0)),
// turned by yaw about z, pitched about its first row, rolled about its third, and moved back by distance
// along its view axis.
Matrix44& camera_matrix(Matrix44& out, float yaw, float pitch, float roll, float distance);
Matrix44& matrix_yaw_pitch_roll(Matrix44& out, float yaw, float pitch, float roll);
void matrix_to_yaw_pitch_roll(const Matrix44& m, float& yaw, float& pitch, float& roll);
// A unit axis (zero for no rotation) and the angle in radians.
void matrix_to_axis_angle(const Matrix44& m, Vec3& axis, float& angle);
Quaternion& quaternion_from_matrix(Quaternion& out, const Matrix44& m);
Matrix44& matrix_from_quaternion(Matrix44& out, const Quaternion& q);
// Spherical interpolation along the shorter arc.
Quaternion& quaternion_slerp(Quaternion& out, const Quaternion& q1, const Quaternion& q2, float t);
Matrix44& matrix_mirror_y(Matrix44& out, const Matrix44& m);
Vec3 matrix_row_x(const Matrix44& m);
Vec3 matrix_row_y(const Matrix44& m);
Vec3 matrix_row_z(const Matrix44& m);
Vec3 matrix_get_translation(const Matrix44& m);
// Copies the upper 3 × 3 block of the source into out, nothing else.
Matrix44& matrix_copy_rotation(Matrix44& out, const Matrix44& source);
Matrix44& matrix_set_translation(Matrix44& m, const Vec3& v);
Matrix44& matrix_translation(Matrix44& out, const Vec3& v);
// Left-handed projections to depth 0..1.
Matrix44& matrix_perspective_fov_lh(Matrix44& out, float fov_y, float aspect, float near_z, float far_z);
Matrix44& matrix_ortho_lh(Matrix44& out, float width, float height, float near_z, float far_z);

// ---- 3-vectors ----

Vec3 vec3_negate(const Vec3& v);
Vec3 vec3_add(const Vec3& a, const Vec3& b);
Vec3 vec3_sub(const Vec3& a, const Vec3& b);
Vec3 vec3_scale(const Vec3& v, float s);
Vec3 scalar_vec3_scale(float s, const Vec3& v);
Vec3& vec3_add_to(Vec3& v, const Vec3& a);
Vec3& vec3_sub_from(Vec3& v, const Vec3& a);
Vec3& vec3_scale_in_place(Vec3& v, float s);
bool vec3_equal(const Vec3& a, const Vec3& b);
// A zero vector stays zero.
Vec3 vec3_normalize_copy(const Vec3& v);

// ---- Planes ----

// Normal (p2 - p1) × (p3 - p1), normalised.
Plane& plane_from_points(Plane& out, const Vec3& p1, const Vec3& p2, const Vec3& p3);
Plane& plane_from_point_normal(Plane& out, const Vec3& point, const Vec3& normal);
float plane_value(const Plane& plane, const Vec3& p);
// The value at the box corner that minimises it, and that corner when asked.
float plane_box_low(const Plane& plane, const Box& box, Vec3* corner);
void plane_box_range(const Plane& plane, const Box& box, float& low, float& high);

// ---- Segments ----

Vec3 segment_point_at(const Segment& s, float t);
// Parameter of the point of the segment's line nearest to a point; 0 for a segment of length 0.
float segment_closest_t(const Segment& s, const Vec3& point);
// Where the segment crosses the plane x (y, z) = value: 1 with t set, 0 when parallel and off the plane,
// -1 when the segment lies in it.
int segment_axis_t_x(const Segment& s, float value, float& t);
int segment_axis_t_y(const Segment& s, float value, float& t);
int segment_axis_t_z(const Segment& s, float value, float& t);
bool segment_hits_box(const Segment& s, const Box& box);
bool segment_hits_sphere(const Segment& s, const Sphere& sphere);
// side > 0: front faces only; side < 0: back faces only; 0: both. t in units of the segment.
bool segment_hits_triangle(const Segment& s, const Triangle& tri, float& t, float& u, float& v, int side);

// ---- Vertex layouts ----

struct BaseVertex {
    Vec3 position;
    Vec3 normal;
    uint32_t colour;
    float u, v;
};

struct WeightedVertex {
    Vec3 position;
    float weight;
    Vec3 normal;
    uint32_t colour;
    float u, v;
};

struct TwoLayerVertex {
    Vec3 position;
    Vec3 normal;
    uint32_t colour;
    float uv[2][2];
};

struct FourLayerVertex {
    Vec3 position;
    Vec3 normal;
    uint32_t colour;
    float uv[4][2];
};

struct UnlitVertex {
    Vec3 position;
    uint32_t colour;
    float u, v;
};

struct HomogeneousVertex {
    Vec3 position;
    float w;
    Vec3 normal;
    uint32_t colour;
    float u, v;
};

static_assert(sizeof(BaseVertex) == 36);
static_assert(sizeof(WeightedVertex) == 40);
static_assert(sizeof(TwoLayerVertex) == 44);
static_assert(sizeof(FourLayerVertex) == 60);
static_assert(sizeof(UnlitVertex) == 24);
static_assert(sizeof(HomogeneousVertex) == 40);

BaseVertex& convert_vertex(BaseVertex& out, const BaseVertex& in);
BaseVertex& convert_vertex(BaseVertex& out, const WeightedVertex& in);
HomogeneousVertex& convert_vertex(HomogeneousVertex& out, const BaseVertex& in);
UnlitVertex& convert_vertex(UnlitVertex& out, const BaseVertex& in);
TwoLayerVertex& convert_vertex(TwoLayerVertex& out, const BaseVertex& in);
FourLayerVertex& convert_vertex(FourLayerVertex& out, const BaseVertex& in);
FourLayerVertex& convert_vertex(FourLayerVertex& out, const TwoLayerVertex& in);
