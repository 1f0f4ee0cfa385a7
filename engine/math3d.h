#pragma once
// Vectors, 4 × 4 matrices and linear-blend skinning. Matrices use the Direct3D row layout: points are row
// vectors multiplied from the left (p' = p × M) and the translation lies in the fourth row. Every output
// may alias an input.
#include <cstdint>

struct Vec3 {
    float x, y, z;
};

struct Matrix44 {
    float m[4][4]; // m[row][column]; m[3][0..2] is the translation

    static Matrix44 identity();
};

Vec3& vector_normalize(Vec3& v);
Vec3& vector_normalize(Vec3& out, const Vec3& v); // a zero vector stays zero
float length(const Vec3& v);
float length_sq(const Vec3& v);
float dot_product(const Vec3& a, const Vec3& b);
Vec3& cross_product(Vec3& out, const Vec3& a, const Vec3& b);

// (x, y, z, 1) × M, first three components.
Vec3& point_transform(Vec3& p, const Matrix44& m);
Vec3& point_transform(Vec3& out, const Vec3& p, const Matrix44& m);
// (x, y, z, 0) × M.
Vec3& vector_transform(Vec3& v, const Matrix44& m);
Vec3& vector_transform(Vec3& out, const Vec3& v, const Matrix44& m);

// out = a × b: a is applied first.
Matrix44& matrix_multiply(Matrix44& out, const Matrix44& a, const Matrix44& b);
Matrix44& matrix_multiply(Matrix44& a, const Matrix44& b);
// m = m × translation(v).
Matrix44& matrix_multiply_translation(Matrix44& m, const Vec3& v);
// False for a singular matrix, which leaves the identity in out.
bool matrix_inverse(Matrix44& m);
bool matrix_inverse(Matrix44& out, const Matrix44& m);
Matrix44& matrix_transpose(Matrix44& m);
Matrix44& matrix_transpose(Matrix44& out, const Matrix44& m);

// One vertex's bone influences, each in its bone's space; 132 bytes that mesh code reads directly.
struct SkinInfluence {
    int32_t bone;
    Vec3 position;
    Vec3 normal;
    float weight;
};

struct SkinVertex {
    static constexpr int max_influences = 4;

    void init();
    // Index of the influence slot used. A fifth influence replaces the lightest one when it weighs more,
    // otherwise it is dropped (-1).
    int32_t add_bone(int32_t bone, const Vec3& position, const Vec3& normal, float weight);
    // Scales the weights to sum 1 (a vertex without weight is left alone).
    void normalize();
    void deinit();

    int32_t count;
    SkinInfluence influences[max_influences];
};

static_assert(sizeof(SkinInfluence) == 32);
static_assert(sizeof(SkinVertex) == 132);

// For each vertex writes Σ weight × point_transform(position, bone matrix) and Σ weight ×
// vector_transform(normal, bone matrix) at the given byte strides. The matrix of bone k lies
// k × matrix_stride bytes after the first. A normal stride of 0 lets every normal fall on one location.
void skin_deform(int32_t count, void* positions, uint32_t position_stride, void* normals, uint32_t normal_stride,
                 const SkinVertex* skin, uint32_t skin_stride, const Matrix44* matrices, uint32_t matrix_stride);
