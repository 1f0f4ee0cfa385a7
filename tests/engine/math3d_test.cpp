/*
 * Checks the vector, matrix and skinning functions against results worked out by hand. Matrices
 * act on row vectors, so a translation sits in the fourth row and in a product the left matrix
 * acts first. The two builders and the quarter turn supply the inputs, and the two expect helpers
 * compare with a small tolerance. The skinning tests also fix the byte layout of a vertex record
 * and the use of strides, because skin_deform walks raw memory.
 */
#include "engine/math3d.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Takes the values row by row, so index 6 lands in row 1, column 2. The list must hold sixteen
// values, because the loop reads that many without looking at its size.
Matrix44 make(std::initializer_list<float> rows) {
    Matrix44 m;
    auto it = rows.begin();
    for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = *it++;
    return m;
}

Matrix44 translation(float x, float y, float z) {
    Matrix44 m = Matrix44::identity();
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

// Quarter turn about z: +x goes to +y (row vectors).
const Matrix44 turn_z = make({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});

void expect_vec(const Vec3& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}

void expect_matrix(const Matrix44& a, const Matrix44& b) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(a.m[i][j], b.m[i][j], 1e-5f) << "row " << i << " column " << j;
}

TEST(Math3dVector, LengthsDotAndCross) {
    Vec3 v{3, 4, 12};
    EXPECT_FLOAT_EQ(length_sq(v), 169.0f);
    // 9 + 16 + 144 = 169, whose root is exactly 13; the dot product below is 3 - 8 + 6 = 1.
    EXPECT_FLOAT_EQ(length(v), 13.0f);
    EXPECT_FLOAT_EQ(dot_product(v, Vec3{1, -2, 0.5f}), 1.0f);

    Vec3 a{1, 0, 0}, b{0, 1, 0};
    Vec3 c;
    expect_vec(cross_product(c, a, b), 0, 0, 1);
    // The output may be one of the inputs.
    Vec3 p{2, 3, 4}, q{5, 6, 7};
    // Each result component needs the other two inputs, so writing p before everything is read
    // would spoil it. The right answer is (-3, 6, -3).
    cross_product(p, p, q);
    expect_vec(p, 3 * 7 - 4 * 6, 4 * 5 - 2 * 7, 2 * 6 - 3 * 5);
}

TEST(Math3dVector, NormalizeScalesToUnitAndLeavesZeroAlone) {
    Vec3 v{0, 3, 4};
    Vec3 out;
    Vec3& r = vector_normalize(out, v);
    // The returned reference is the output itself, which lets calls be nested as in the checks
    // here.
    EXPECT_EQ(&r, &out);
    expect_vec(out, 0, 0.6f, 0.8f);
    expect_vec(v, 0, 3, 4);
    vector_normalize(v);
    expect_vec(v, 0, 0.6f, 0.8f);
    Vec3 zero{0, 0, 0};
    // A zero vector has no length to divide by, so it comes back unchanged instead of as NaN.
    expect_vec(vector_normalize(zero), 0, 0, 0);
}

TEST(Math3dTransform, PointsMoveVectorsOnlyTurn) {
    Matrix44 m;
    // Turning (1, 2, 3) gives (-2, 1, 3), and the move then gives (3, 7, 10). A vector takes only
    // the first of these steps.
    matrix_multiply(m, turn_z, translation(5, 6, 7));
    Vec3 p{1, 2, 3};
    Vec3 out;
    expect_vec(point_transform(out, p, m), -2 + 5, 1 + 6, 3 + 7);
    expect_vec(vector_transform(out, p, m), -2, 1, 3);
    point_transform(p, m);
    expect_vec(p, 3, 7, 10);
}

TEST(Math3dMatrix, MultiplyAppliesTheLeftMatrixFirst) {
    Matrix44 ab, ba;
    matrix_multiply(ab, turn_z, translation(5, 0, 0));
    // Same matrices, other order: (1, 0, 0) first moves to (6, 0, 0) and then turns to (0, 6, 0).
    matrix_multiply(ba, translation(5, 0, 0), turn_z);
    Vec3 p{1, 0, 0};
    Vec3 out;
    expect_vec(point_transform(out, p, ab), 5, 1, 0); // turn, then move
    expect_vec(point_transform(out, p, ba), 0, 6, 0); // move, then turn
    // In place: a = a × b.
    Matrix44 a = turn_z;
    matrix_multiply(a, translation(5, 0, 0));
    expect_matrix(a, ab);
}

TEST(Math3dMatrix, MultiplyByHand) {
    Matrix44 a = make({1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 0, 0, 1});
    Matrix44 b = make({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 1, 1, 1});
    Matrix44 out;
    matrix_multiply(out, a, b);
    // Each output row mixes the rows of b by the numbers in a row of a. The last is 3 × (2, 0, 0,
    // 0) + 1 × (1, 1, 1, 1) = (7, 1, 1, 1).
    expect_matrix(out, make({2, 6, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 7, 1, 1, 1}));
}

TEST(Math3dMatrix, TranslationIsAddedToTheFourthRow) {
    Matrix44 m = turn_z;
    // A starting value of 1 shows that the translation is added, 1 + 2 = 3, and not written over
    // it.
    m.m[3][0] = 1;
    matrix_multiply_translation(m, Vec3{2, 3, 4});
    Matrix44 expected = turn_z;
    expected.m[3][0] = 3;
    expected.m[3][1] = 3;
    expected.m[3][2] = 4;
    expect_matrix(m, expected);

    // A matrix with a projective column still equals M × translation(v).
    Matrix44 p = make({1, 0, 0, 2, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1});
    Matrix44 want;
    matrix_multiply(want, p, translation(2, 3, 4));
    // Every row gains its own fourth element times the vector. Row 0 has 2 there, so it becomes (1
    // + 4, 6, 8, 2); adding to the fourth row alone would miss this.
    matrix_multiply_translation(p, Vec3{2, 3, 4});
    expect_matrix(p, want);
}

TEST(Math3dMatrix, InverseOfScaleAndTranslation) {
    Matrix44 m = make({2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 1, 2, 3, 1});
    Matrix44 inv;
    ASSERT_TRUE(matrix_inverse(inv, m));
    // The scales turn into their reciprocals and the translation is negated and scaled back: -1/2,
    // -2/4 and -3/8.
    expect_matrix(inv, make({0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0, -0.5f, -0.5f, -0.375f, 1}));

    // A general matrix times its inverse is the identity, in place too.
    Matrix44 g = make({1, 2, 3, 0, 0, 1, 4, 0, 5, 6, 0, 0, 7, -2, 3, 1});
    // The inverse is taken in this copy, since the product below still needs g.
    Matrix44 gi = g;
    ASSERT_TRUE(matrix_inverse(gi));
    Matrix44 product;
    expect_matrix(matrix_multiply(product, g, gi), Matrix44::identity());
}

TEST(Math3dMatrix, SingularMatrixGivesIdentityAndFalse) {
    // The second row is twice the first, so the determinant is zero and no inverse exists.
    Matrix44 m = make({1, 2, 3, 0, 2, 4, 6, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    // Starts as something other than the identity, so the check proves that a failed inverse still
    // writes its output.
    Matrix44 out = turn_z;
    EXPECT_FALSE(matrix_inverse(out, m));
    expect_matrix(out, Matrix44::identity());
}

TEST(Math3dMatrix, Transpose) {
    Matrix44 m = make({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    Matrix44 t;
    matrix_transpose(t, m);
    expect_matrix(t, make({1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16}));
    // In place, each pair across the diagonal has to be swapped without losing either value.
    matrix_transpose(m);
    expect_matrix(m, t);
}

TEST(SkinVertexRecord, LayoutIsTheOneMeshCodeReads) {
    SkinVertex s;
    s.init();
    s.add_bone(7, Vec3{1, 2, 3}, Vec3{0, 0, 1}, 0.25f);
    // 132 bytes are a 4-byte count and four influences of 32 bytes: bone, position, normal and
    // weight. The normal's z is therefore at 4 + 4 + 12 + 8 = 28 and the weight at 32.
    unsigned char raw[132];
    std::memcpy(raw, &s, sizeof raw);
    int32_t count, bone;
    float px, nz, w;
    std::memcpy(&count, raw, 4);
    std::memcpy(&bone, raw + 4, 4);
    std::memcpy(&px, raw + 8, 4);
    std::memcpy(&nz, raw + 28, 4);
    std::memcpy(&w, raw + 32, 4);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(bone, 7);
    EXPECT_EQ(px, 1.0f);
    EXPECT_EQ(nz, 1.0f);
    EXPECT_EQ(w, 0.25f);
}

TEST(SkinVertexRecord, FifthInfluenceReplacesTheLightestOrIsDropped) {
    SkinVertex s;
    s.init();
    const Vec3 o{0, 0, 0};
    const float weights[4] = {0.4f, 0.1f, 0.3f, 0.2f};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.add_bone(i, o, o, weights[i]), i);
    // With four slots full, a new weight must beat the lightest, 0.1 in slot 1. So 0.05 is refused
    // with -1, and 0.15 takes over slot 1.
    EXPECT_EQ(s.add_bone(9, o, o, 0.05f), -1);
    EXPECT_EQ(s.add_bone(8, o, o, 0.15f), 1);
    EXPECT_EQ(s.count, 4);
    EXPECT_EQ(s.influences[1].bone, 8);

    s.normalize();
    float sum = 0;
    for (int i = 0; i < s.count; ++i) sum += s.influences[i].weight;
    EXPECT_NEAR(sum, 1.0f, 1e-6f);
    // After the replacement the weights add up to 0.4 + 0.15 + 0.3 + 0.2 = 1.05, and normalize
    // divides each of them by that.
    EXPECT_NEAR(s.influences[0].weight, 0.4f / 1.05f, 1e-6f);
    s.deinit();
    EXPECT_EQ(s.count, 0);
}

// Bone matrices inside 160-byte frames, as the transform frames lay them out.
struct Frame {
    Matrix44 world;
    unsigned char rest[160 - sizeof(Matrix44)];
};
// The size doubles as the stride between bone matrices, so padding here would change what the test
// covers.
static_assert(sizeof(Frame) == 160);

TEST(SkinDeform, BlendsBonesAtTheGivenStrides) {
    std::vector<Frame> frames(2);
    frames[0].world = Matrix44::identity();
    matrix_multiply(frames[1].world, turn_z, translation(10, 0, 0));

    std::vector<SkinVertex> skin(2);
    skin[0].init();
    skin[0].add_bone(0, Vec3{1, 0, 0}, Vec3{1, 0, 0}, 1.0f);
    skin[0].add_bone(1, Vec3{1, 0, 0}, Vec3{1, 0, 0}, 1.0f);
    // Two weights of 1 become one half each. Without this step the two bones' results would be
    // added up instead of averaged.
    skin[0].normalize();
    skin[1].init();
    skin[1].add_bone(1, Vec3{0, 2, 0}, Vec3{0, 0, 1}, 1.0f);

    // Interleaved position, normal and a colour word: a 28-byte vertex.
    struct V {
        float p[3], n[3];
        uint32_t colour;
    };
    // The nines must be overwritten and the colour must not, which shows that the writes keep to
    // their own fields within the stride.
    std::vector<V> verts(2, V{{9, 9, 9}, {9, 9, 9}, 0xABCDEF01});
    skin_deform(2, verts[0].p, sizeof(V), verts[0].n, sizeof(V), skin.data(), sizeof(SkinVertex), &frames[0].world,
                sizeof(Frame));

    // Vertex 0: half of (1,0,0) and half of (0,1,0)+(10,0,0).
    EXPECT_NEAR(verts[0].p[0], 5.5f, 1e-5f);
    EXPECT_NEAR(verts[0].p[1], 0.5f, 1e-5f);
    EXPECT_NEAR(verts[0].p[2], 0.0f, 1e-5f);
    // The blended normal is the plain average of (1, 0, 0) and (0, 1, 0). It is not brought back
    // to unit length.
    EXPECT_NEAR(verts[0].n[0], 0.5f, 1e-5f);
    EXPECT_NEAR(verts[0].n[1], 0.5f, 1e-5f);
    // Vertex 1: (0,2,0) turned to (-2,0,0), moved by 10; the normal is not moved.
    EXPECT_NEAR(verts[1].p[0], 8.0f, 1e-5f);
    EXPECT_NEAR(verts[1].p[1], 0.0f, 1e-5f);
    EXPECT_NEAR(verts[1].n[2], 1.0f, 1e-5f);
    EXPECT_EQ(verts[0].colour, 0xABCDEF01u);
    EXPECT_EQ(verts[1].colour, 0xABCDEF01u);
}

TEST(SkinDeform, NormalStrideZeroWritesOneScratchVector) {
    Frame frame;
    frame.world = translation(1, 1, 1);
    SkinVertex skin[3];
    for (auto& s : skin) {
        s.init();
        s.add_bone(0, Vec3{0, 0, 0}, Vec3{0, 1, 0}, 1.0f);
    }
    float positions[9] = {};
    // With stride 0 each vertex writes its normal to the same place. The 42 after it shows that
    // just three floats are written.
    float scratch[4] = {0, 0, 0, 42};
    skin_deform(3, positions, 12, scratch, 0, skin, sizeof(SkinVertex), &frame.world, sizeof(Frame));
    for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(positions[i], 1.0f);
    EXPECT_FLOAT_EQ(scratch[1], 1.0f);
    EXPECT_FLOAT_EQ(scratch[3], 42.0f);
}

} // namespace
