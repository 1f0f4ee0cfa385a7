/*
 * Provides the vector and matrix arithmetic, and the skinning built on the same row-vector layout.
 * Products are collected in a local before the output is written, because the in-place overloads
 * pass one object as both input and output. A SkinVertex is filled by init and add_bone, then
 * scaled by normalize once its last bone is in; skin_deform reads the result and blends the bone
 * matrices by weight.
 */
#include "engine/math3d.h"

#include <cmath>
#include <cstring>

Matrix44 Matrix44::identity() {
    Matrix44 r{};
    for (int i = 0; i < 4; ++i) r.m[i][i] = 1.0f;
    return r;
}

Vec3& vector_normalize(Vec3& v) { return vector_normalize(v, v); }

// Scales by the reciprocal of the length: (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8). A
// length that is zero or not a number fails the test, and the input is copied without a division.
Vec3& vector_normalize(Vec3& out, const Vec3& v) {
    float len = length(v);
    if (len > 0.0f) {
        float k = 1.0f / len;
        out = {v.x * k, v.y * k, v.z * k};
    } else {
        out = v;
    }
    return out;
}

float length(const Vec3& v) { return std::sqrt(length_sq(v)); }
float length_sq(const Vec3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
float dot_product(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The order of the operands sets the sign: (1, 0, 0) × (0, 1, 0) gives (0, 0, 1), and swapping
// them gives (0, 0, -1).
Vec3& cross_product(Vec3& out, const Vec3& a, const Vec3& b) {
    Vec3 r{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    out = r;
    return out;
}

Vec3& point_transform(Vec3& p, const Matrix44& m) { return point_transform(p, p, m); }

// The fourth column is not read and nothing is divided by w, so a projection matrix does not give
// projected points here.
Vec3& point_transform(Vec3& out, const Vec3& p, const Matrix44& m) {
    Vec3 r{p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
           p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
           p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
    out = r;
    return out;
}

Vec3& vector_transform(Vec3& v, const Matrix44& m) { return vector_transform(v, v, m); }

// The fourth row is left out, so directions do not move with a translation. Scaling in the matrix
// changes the length of the result.
Vec3& vector_transform(Vec3& out, const Vec3& v, const Matrix44& m) {
    Vec3 r{v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0], v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
           v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
    out = r;
    return out;
}

Matrix44& matrix_multiply(Matrix44& out, const Matrix44& a, const Matrix44& b) {
    Matrix44 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    out = r;
    return out;
}

Matrix44& matrix_multiply(Matrix44& a, const Matrix44& b) { return matrix_multiply(a, a, b); }

Matrix44& matrix_multiply_translation(Matrix44& m, const Vec3& v) {
    // Column j < 3 of row i gains m[i][3] × v[j]; for an affine matrix only the fourth row moves.
    for (int i = 0; i < 4; ++i) {
        // The fourth column is read but not changed, so the matrix can be updated in place.
        float w = m.m[i][3];
        m.m[i][0] += w * v.x;
        m.m[i][1] += w * v.y;
        m.m[i][2] += w * v.z;
    }
    return m;
}

bool matrix_inverse(Matrix44& m) { return matrix_inverse(m, m); }

bool matrix_inverse(Matrix44& out, const Matrix44& m) {
    // Cofactors in double: 2 × 2 minors of the upper and lower row pairs.
    double a[16];
    // The copy lets out be the same matrix as m, and double precision limits the cancellation in
    // the minors.
    for (int i = 0; i < 16; ++i) a[i] = m.m[i / 4][i % 4];
    // s0 to s5 come from rows 0 and 1, c0 to c5 from rows 2 and 3. For the diagonal 2, 4, 1, 1, s0
    // = 8 and c5 = 1, so det = 8 and the first element of the inverse is 4 × 1 / 8 = 0.5.
    double s0 = a[0] * a[5] - a[4] * a[1];
    double s1 = a[0] * a[6] - a[4] * a[2];
    double s2 = a[0] * a[7] - a[4] * a[3];
    double s3 = a[1] * a[6] - a[5] * a[2];
    double s4 = a[1] * a[7] - a[5] * a[3];
    double s5 = a[2] * a[7] - a[6] * a[3];
    double c5 = a[10] * a[15] - a[14] * a[11];
    double c4 = a[9] * a[15] - a[13] * a[11];
    double c3 = a[9] * a[14] - a[13] * a[10];
    double c2 = a[8] * a[15] - a[12] * a[11];
    double c1 = a[8] * a[14] - a[12] * a[10];
    double c0 = a[8] * a[13] - a[12] * a[9];
    double det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // Only an exact zero or a non-finite determinant counts as singular; a nearly singular matrix
    // is still inverted and can give very large elements.
    if (det == 0.0 || !std::isfinite(det)) {
        out = Matrix44::identity();
        return false;
    }
    double k = 1.0 / det;
    double r[16] = {
        (a[5] * c5 - a[6] * c4 + a[7] * c3) * k,     (-a[1] * c5 + a[2] * c4 - a[3] * c3) * k,
        (a[13] * s5 - a[14] * s4 + a[15] * s3) * k,  (-a[9] * s5 + a[10] * s4 - a[11] * s3) * k,
        (-a[4] * c5 + a[6] * c2 - a[7] * c1) * k,    (a[0] * c5 - a[2] * c2 + a[3] * c1) * k,
        (-a[12] * s5 + a[14] * s2 - a[15] * s1) * k, (a[8] * s5 - a[10] * s2 + a[11] * s1) * k,
        (a[4] * c4 - a[5] * c2 + a[7] * c0) * k,     (-a[0] * c4 + a[1] * c2 - a[3] * c0) * k,
        (a[12] * s4 - a[13] * s2 + a[15] * s0) * k,  (-a[8] * s4 + a[9] * s2 - a[11] * s0) * k,
        (-a[4] * c3 + a[5] * c1 - a[6] * c0) * k,    (a[0] * c3 - a[1] * c1 + a[2] * c0) * k,
        (-a[12] * s3 + a[13] * s1 - a[14] * s0) * k, (a[8] * s3 - a[9] * s1 + a[10] * s0) * k,
    };
    for (int i = 0; i < 16; ++i) out.m[i / 4][i % 4] = static_cast<float>(r[i]);
    return true;
}

Matrix44& matrix_transpose(Matrix44& m) { return matrix_transpose(m, m); }

Matrix44& matrix_transpose(Matrix44& out, const Matrix44& m) {
    Matrix44 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = m.m[j][i];
    out = r;
    return out;
}

void SkinVertex::init() { std::memset(this, 0, sizeof *this); }

// The old influences stay in memory, but a count of 0 keeps normalize and skin_deform from reading
// them.
void SkinVertex::deinit() { count = 0; }

// With weights 0.4, 0.3, 0.2 and 0.1 in place, a new 0.15 takes slot 3, while 0.05 is dropped.
// Equal weights do not replace, and the same bone added twice takes two slots.
int32_t SkinVertex::add_bone(int32_t bone, const Vec3& position, const Vec3& normal, float weight) {
    int slot = count;
    if (count >= max_influences) {
        slot = 0;
        for (int i = 1; i < max_influences; ++i)
            if (influences[i].weight < influences[slot].weight) slot = i;
        if (!(weight > influences[slot].weight)) return -1;
    } else {
        ++count;
    }
    influences[slot] = {bone, position, normal, weight};
    return slot;
}

void SkinVertex::normalize() {
    float sum = 0.0f;
    for (int i = 0; i < count; ++i) sum += influences[i].weight;
    // Written as a negation so that a sum that is not a number also leaves the weights alone.
    if (!(sum > 0.0f)) return;
    // Weights 0.3 and 0.1 sum to 0.4 and become 0.75 and 0.25.
    float k = 1.0f / sum;
    for (int i = 0; i < count; ++i) influences[i].weight *= k;
}

// Positions and normals are outputs only; the source points come from the influences. Weights are
// used as they stand, so a sum below 1 pulls the vertex towards the origin, and a vertex without
// influences lands on it. The blended normals are not brought back to unit length.
void skin_deform(int32_t count, void* positions, uint32_t position_stride, void* normals, uint32_t normal_stride,
                 const SkinVertex* skin, uint32_t skin_stride, const Matrix44* matrices, uint32_t matrix_stride) {
    auto* pos = static_cast<uint8_t*>(positions);
    auto* nrm = static_cast<uint8_t*>(normals);
    auto* sv = reinterpret_cast<const uint8_t*>(skin);
    auto* mats = reinterpret_cast<const uint8_t*>(matrices);
    for (int32_t v = 0; v < count; ++v) {
        const auto& s = *reinterpret_cast<const SkinVertex*>(sv);
        float px = 0, py = 0, pz = 0, nx = 0, ny = 0, nz = 0;
        int n = s.count < SkinVertex::max_influences ? s.count : SkinVertex::max_influences;
        for (int i = 0; i < n; ++i) {
            const SkinInfluence& in = s.influences[i];
            // A negative bone number marks an influence to skip; its weight is not shared out
            // among the others. Other numbers must lie within the caller's matrix array, as no
            // upper bound is tested.
            if (in.bone < 0) continue;
            const auto& m = *reinterpret_cast<const Matrix44*>(mats + static_cast<size_t>(in.bone) * matrix_stride);
            float w = in.weight;
            const Vec3& p = in.position;
            px += w * (p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0]);
            py += w * (p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1]);
            pz += w * (p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]);
            const Vec3& q = in.normal;
            nx += w * (q.x * m.m[0][0] + q.y * m.m[1][0] + q.z * m.m[2][0]);
            ny += w * (q.x * m.m[0][1] + q.y * m.m[1][1] + q.z * m.m[2][1]);
            nz += w * (q.x * m.m[0][2] + q.y * m.m[1][2] + q.z * m.m[2][2]);
        }
        auto* out_p = reinterpret_cast<float*>(pos);
        out_p[0] = px;
        out_p[1] = py;
        out_p[2] = pz;
        auto* out_n = reinterpret_cast<float*>(nrm);
        out_n[0] = nx;
        out_n[1] = ny;
        out_n[2] = nz;
        pos += position_stride;
        nrm += normal_stride;
        sv += skin_stride;
    }
}
