// The mesh container: detail levels, grouping by material, appending, vertex-kind conversion, sharing
// with copy-on-write, the static buffers and the device-lost callback, picking, bounds and tangents.
#include "render3d/scene/plane.h"
#include "tests/render3d/states/device_object_fixture.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Mesh = std::unique_ptr<plane>;

// The cast holds only for meshes whose vertices have the BaseVertex layout, so tests that convert
// to another kind cast for themselves. The pointer is fetched on each call and not kept, because
// adding vertices or detaching a shared copy can move the storage.
BaseVertex* standard(plane& p) { return static_cast<BaseVertex*>(p.get_vertices()); }

// A mesh of VERTEX_STANDARD with n vertices at (i, 0, 0) and uv (i, 2i), and the given materials.
Mesh standard_mesh(int vertices, int materials) {
    Mesh p = std::make_unique<plane>(VERTEX_STANDARD, 0);
    // The counts are vertices, records, materials and frames. No records are made here, so each
    // test adds its own with add_triangles.
    p->create(vertices, 0, materials, 1);
    // Position, u and v all follow from the index, so a later check on one value shows which
    // vertex it came from: vertex 1 has x = 1, u = 1 and v = 2.
    for (int i = 0; i < vertices; ++i)
        standard(*p)[i] = {{float(i), 0, 0}, {0, 0, 1}, 0xFF102030u, float(i), float(2 * i)};
    return p;
}

// A record is three 16-bit indices in a row, so record i starts at i * 3. Lines and points use the
// same three slots and fill the spare ones with 0xFFFF.
std::vector<uint16_t> record(const plane& p, int i) {
    const uint16_t* r = p.get_triangles() + i * 3;
    return {r[0], r[1], r[2]};
}

// ---- Detail levels ----

struct LodCase {
    const char* name;
    int32_t ask;
    // With fall back, a missing level is replaced by the next lower-numbered one present. Without
    // it, only the exact level counts.
    bool fall_back;
    int expected_level; // 0: null
};

class PlaneLodTest : public ::testing::TestWithParam<LodCase> {};

TEST_P(PlaneLodTest, OnlyLevelTwoPresent) {
    plane top(VERTEX_STANDARD, 0);
    plane* two = top.set_lod(2, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->lod_parent, &top);
    // get_lod takes the level by reference and writes back the one it settled on, so it needs a
    // variable. Asking for 4 leaves 2 in n; asking for 1 finds nothing below and leaves 0.
    int32_t n = GetParam().ask;
    plane* got = top.get_lod(n, GetParam().fall_back);
    if (GetParam().expected_level == 0) EXPECT_EQ(got, nullptr);
    else EXPECT_EQ(got, two);
    // Without fall back only the returned pointer is checked; what n holds afterwards is left open
    // here.
    if (GetParam().fall_back) {
        EXPECT_EQ(n, GetParam().expected_level);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlaneLodTest,
                         ::testing::Values(LodCase{"FourFallsBackToTwo", 4, true, 2}, LodCase{"TwoIsThere", 2, true, 2},
                                           LodCase{"OneFallsToNothing", 1, true, 0},
                                           LodCase{"ThreeWithoutFallBack", 3, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// With a base distance of 10, level 4 starts at 80, and halving gives 40, 20 and 10 for levels 3,
// 2 and 1. So 35 falls in level 2, a limit itself belongs to the higher level, and anything under
// 10 is level 0.
TEST(PlaneLod, LevelByDistanceHalvesFromEightTimesTheDistance) {
    EXPECT_EQ(lod_level_for_distance(35.0f, 10.0f), 2);
    EXPECT_EQ(lod_level_for_distance(80.0f, 10.0f), 4);
    EXPECT_EQ(lod_level_for_distance(79.9f, 10.0f), 3);
    EXPECT_EQ(lod_level_for_distance(10.0f, 10.0f), 1);
    EXPECT_EQ(lod_level_for_distance(9.9f, 10.0f), 0);
}

TEST(PlaneLod, DeletingALevelDetachesAndADeletedLevelLeavesItsParent) {
    plane top(VERTEX_STANDARD, 0);
    top.create(0, 0, 0, 2);
    plane* one = top.set_lod(1, nullptr);
    // The level asks for no frames of its own, which is why its frame pointer can be the parent's.
    one->create(3, 0, 0, 0);
    EXPECT_EQ(one->frames, top.frames); // detail levels use the parent's frames
    // Zero marks the frames as borrowed: they belong to top, which outlives the level deleted
    // next.
    EXPECT_EQ(one->owns_frames, 0);
    // The level is deleted directly and not through top, so it has to clear its own slot in the
    // parent. Otherwise the get_lod below would hand out a dangling pointer.
    delete one;
    int32_t n = 1;
    EXPECT_EQ(top.get_lod(n, false), nullptr);
}

// ---- Grouping ----

TEST(PlaneGrouping, ReorderIsStableAndEndsCountPerMaterial) {
    Mesh p = standard_mesh(8, 3);
    p->add_triangles(5);
    // Material order 2, 0, 2, 0, 1; the first index tells the records apart.
    const uint16_t mats[] = {2, 0, 2, 0, 1};
    // The first index equals the record's original position, so the order after sorting can be
    // read back from it.
    for (int i = 0; i < 5; ++i) p->set_triangle(i, mats[i], uint16_t(i), uint16_t(i + 1), uint16_t(i + 2));
    p->group_by_material(true);
    // Material 0 had records 1 and 3, material 1 had record 4, and material 2 had records 0 and 2.
    // Within a material the old order stays, which is what stable means here.
    const uint16_t want_first[] = {1, 3, 4, 0, 2};
    const uint16_t want_mat[] = {0, 0, 1, 2, 2};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(record(*p, i)[0], want_first[i]) << i;
        EXPECT_EQ(p->get_triangle_materials()[i], want_mat[i]) << i;
    }
    // Each end is the running record count, one past the material's last record: 2, then 2 + 1 =
    // 3, then 3 + 2 = 5.
    EXPECT_EQ(p->group_ends, (std::vector<uint16_t>{2, 3, 5}));
    // Material 0 uses vertices 1 to 5, material 1 4 to 6, material 2 0 to 4.
    EXPECT_EQ(p->group_vertex_ranges, (std::vector<uint16_t>{1, 5, 4, 6, 0, 4}));
}

TEST(PlaneGrouping, WithoutReorderAMaterialWithoutRecordsEndsAtZero) {
    Mesh p = standard_mesh(4, 3);
    p->add_triangles(3);
    p->set_triangle(0, 0, 0, 1, 2);
    p->set_triangle(1, 2, 1, 2, 3);
    p->set_line(2, 2, 0, 3);
    // The records already stand in material order, so grouping only has to note the ends and may
    // leave the records where they are.
    p->group_by_material(false);
    // Material 2 owns records 1 and 2, yet the entry before its end is 0. A group's start
    // therefore cannot be taken from the neighbouring entry when that material has no records.
    EXPECT_EQ(p->group_ends, (std::vector<uint16_t>{1, 0, 3}));
    // The line's 0xFFFF is no vertex.
    EXPECT_EQ(p->group_vertex_ranges[4], 0);
    // Ranges are stored as first and last vertex per material, so material 2 sits at entries 4 and
    // 5. Its triangle (1, 2, 3) and line (0, 3) span 0 to 3; counting the marker would make the
    // last vertex 65535.
    EXPECT_EQ(p->group_vertex_ranges[5], 3);
}

// Groups exist to split the records by material, so with a single material or a single record the
// list of ends stays empty. Code that reads group_ends has to accept that.
TEST(PlaneGrouping, OneMaterialOrOneRecordHasNoGroups) {
    Mesh one_material = standard_mesh(3, 1);
    one_material->add_triangles(2);
    one_material->group_by_material(true);
    EXPECT_TRUE(one_material->group_ends.empty());
    Mesh one_record = standard_mesh(3, 2);
    one_record->add_triangles(1);
    one_record->group_by_material(true);
    EXPECT_TRUE(one_record->group_ends.empty());
}

TEST(PlaneGrouping, AMaterialIndexBeyondTheMaterialsIsNoGroupsMember) {
    Mesh p = standard_mesh(4, 2);
    p->add_triangles(3);
    p->set_triangle(0, 7, 0, 1, 2);
    p->set_triangle(1, 1, 1, 2, 3);
    p->set_triangle(2, 0, 0, 2, 3);
    p->group_by_material(true);
    // Three records but a last end of 2: the record with material 7 lies behind all groups, so
    // walking the groups never reaches it.
    EXPECT_EQ(p->group_ends, (std::vector<uint16_t>{1, 2}));
    EXPECT_EQ(p->get_triangle_materials()[2], 7); // sorted after every material
    p->set_changed(plane::changed_records);
    EXPECT_TRUE(p->group_ends.empty()); // a change of records drops the groups
}

// ---- Append ----

TEST(PlaneAppend, OffsetsIndicesKeepsTheMarkerAndMergesEqualMaterials) {
    Mesh a = standard_mesh(3, 1);
    a->add_triangles(1);
    a->set_triangle(0, 0, 0, 1, 2);
    Mesh b = standard_mesh(3, 2);
    // A different pass keeps b's second material from matching a's, so exactly one of the two can
    // be merged.
    b->materials[1].pass = 2;
    b->add_triangles(3);
    b->set_triangle(0, 0, 0, 1, 2);
    b->set_line(1, 1, 2, 0);
    b->set_point(2, 1, 1);
    ASSERT_TRUE(a->append(*b, true, 1));
    EXPECT_EQ(a->get_vertex_count(), 6);
    EXPECT_EQ(a->material_count(), 2); // b's first material equals a's
    EXPECT_EQ(record(*a, 1), (std::vector<uint16_t>{3, 4, 5}));
    // The line's indices 2 and 0 move up by a's three vertices, but the marker must not. Adding 3
    // to 0xFFFF would wrap to 2 in 16 bits and turn the line into a triangle.
    EXPECT_EQ(record(*a, 2), (std::vector<uint16_t>{5, 3, 0xFFFF}));
    EXPECT_EQ(record(*a, 3), (std::vector<uint16_t>{4, 0xFFFF, 0xFFFF}));
    EXPECT_EQ(a->get_triangle_materials()[1], 0);
    // b's material 1 found no equal and was appended, so its records are renumbered to the new
    // slot, which happens to be 1 as well.
    EXPECT_EQ(a->get_triangle_materials()[2], 1);
    EXPECT_EQ(a->has_lines, 1);
    // Record 2 starts at index 6 and record 3 at index 9. The type is the number of real vertices
    // in the record: 2 for a line, 1 for a point.
    EXPECT_EQ(plane::primitive_type(a->get_triangles() + 6), 2);
    EXPECT_EQ(plane::primitive_type(a->get_triangles() + 9), 1);
    // Merge mode 0 always adds.
    Mesh c = standard_mesh(3, 1);
    ASSERT_TRUE(a->append(*c, true, 0));
    EXPECT_EQ(a->material_count(), 3);
}

TEST(PlaneAppend, MovesTheSourceIntoThisMeshsFrame) {
    Mesh a = standard_mesh(1, 1);
    Mesh b = standard_mesh(2, 1);
    matrix_translation(a->get_frame(0).local, {10, 0, 0});
    // The local matrix is written in place, so the frame has to be marked dirty before its world
    // matrix is used.
    a->get_frame(0).set_dirty();
    matrix_translation(b->get_frame(0).local, {0, 5, 0});
    b->get_frame(0).set_dirty();
    ASSERT_TRUE(a->append(*b, false, 2));
    const BaseVertex& v = standard(*a)[2]; // b's vertex 1 at (1, 0, 0)
    // b's frame puts the vertex at (1, 5, 0) in the world, and a's frame lies at x = 10, so in a's
    // space it is 1 - 10 = -9 along x.
    EXPECT_FLOAT_EQ(v.position.x, -9.0f);
    EXPECT_FLOAT_EQ(v.position.y, 5.0f);
}

TEST(PlaneAppend, PastTheIndexRangeIsRefusedAndChangesNothing) {
    Mesh a = standard_mesh(65000, 1);
    Mesh b = standard_mesh(536, 1);
    b->add_triangles(1);
    // 65000 + 536 gives 65536 vertices, one too many. The checks after it show that the refusal
    // comes before any vertices, records or materials are added.
    EXPECT_FALSE(a->append(*b, true, 0));
    EXPECT_EQ(a->get_vertex_count(), 65000);
    EXPECT_EQ(a->get_triangle_count(), 0);
    EXPECT_EQ(a->material_count(), 1);
    Mesh fits = standard_mesh(535, 1);
    // 65535 vertices is the most that fits: the last index is then 65534, which leaves 0xFFFF free
    // as the marker for lines and points.
    EXPECT_TRUE(a->append(*fits, true, 0));
    EXPECT_EQ(a->get_vertex_count(), 65535);
}

// ---- Vertex kinds ----

class PlaneKindTest : public test::DeviceObjectFixture {};

TEST_F(PlaneKindTest, ConversionsFillTheNewLayout) {
    Mesh blend = standard_mesh(2, 1);
    blend->set_vertex_kind(VERTEX_BLEND);
    ASSERT_EQ(blend->vertex_kind, VERTEX_BLEND);
    auto* w = static_cast<WeightedVertex*>(blend->get_vertices());
    // The source layout has no weight, so the conversion fills in 1.0, the full weight.
    EXPECT_EQ(w[1].weight, 1.0f);
    EXPECT_EQ(w[1].position.x, 1.0f);
    EXPECT_EQ(w[1].normal.z, 1.0f);
    EXPECT_EQ(w[1].colour, 0xFF102030u);
    EXPECT_EQ(w[1].v, 2.0f);

    Mesh four = standard_mesh(2, 1);
    four->set_vertex_kind(VERTEX_UV4);
    auto* f = static_cast<FourLayerVertex*>(four->get_vertices());
    // The source has one texture coordinate set, and all four new sets receive it.
    for (int s = 0; s < 4; ++s) EXPECT_EQ(f[1].uv[s][1], 2.0f) << s;

    Mesh unlit = standard_mesh(2, 1);
    unlit->set_vertex_kind(VERTEX_UNLIT);
    auto* u = static_cast<UnlitVertex*>(unlit->get_vertices());
    EXPECT_EQ(u[1].colour, 0xFF102030u);
    EXPECT_EQ(u[1].u, 1.0f);

    // And back: the blend weight is dropped.
    blend->set_vertex_kind(VERTEX_STANDARD);
    EXPECT_EQ(standard(*blend)[1].u, 1.0f);
    EXPECT_EQ(standard(*blend)[1].colour, 0xFF102030u);
}

TEST_F(PlaneKindTest, SkinEmptiesAndLevelsFollow) {
    Mesh p = standard_mesh(3, 1);
    plane* level = p->set_lod(1, nullptr);
    level->create(2, 0, 0, 0);
    p->set_vertex_kind(VERTEX_SKIN);
    // Converting to the skin kind keeps no vertices, so a caller has to fill the mesh again
    // afterwards.
    EXPECT_EQ(p->get_vertex_count(), 0);
    // The kind is passed on to the detail levels, so a mesh and its levels keep one layout.
    EXPECT_EQ(level->vertex_kind, VERTEX_SKIN);
}

TEST_F(PlaneKindTest, BumpWithoutVertexShadersBecomesFourSets) {
    Mesh p = standard_mesh(3, 1);
    p->set_vertex_kind(VERTEX_BUMP);
    // Where bump vertices are not available the request still succeeds but ends in another kind.
    // Callers must read vertex_kind afterwards and not assume the one they asked for.
    EXPECT_EQ(p->vertex_kind, VERTEX_UV4);
    Mesh two = std::make_unique<plane>(VERTEX_UV2, 0);
    two->create(1, 0, 0, 1);
    auto* t = static_cast<TwoLayerVertex*>(two->get_vertices());
    t[0].uv[0][0] = 1;
    t[0].uv[1][0] = 2;
    two->set_vertex_kind(VERTEX_BUMP);
    auto* f = static_cast<FourLayerVertex*>(two->get_vertices());
    EXPECT_EQ(f[0].uv[0][0], 1.0f);
    EXPECT_EQ(f[0].uv[1][0], 2.0f);
    // The two sets present are kept, and the missing third and fourth are filled from set 0, not
    // from set 1.
    EXPECT_EQ(f[0].uv[2][0], 1.0f);
    EXPECT_EQ(f[0].uv[3][0], 1.0f);
}

TEST_F(PlaneKindTest, BumpWithVertexShadersBuildsTangentFrames) {
    // The flag has to be set before the conversion, because set_vertex_kind decides by it between
    // the bump layout and four texture sets.
    device_object.use_vertex_shaders = 1;
    // A quad in the x-y plane, u along x and v along y, normal toward -z; vertex 4 is unused with a zero
    // normal.
    Mesh p = std::make_unique<plane>(VERTEX_STANDARD, 0);
    p->create(5, 2, 1, 1);
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The normals have length 2 on purpose: the check for -1 below passes only if the conversion
    // normalizes them.
    for (int i = 0; i < 4; ++i)
        standard(*p)[i] = {{corners[i][0], corners[i][1], 0}, {0, 0, -2}, 0, corners[i][0], corners[i][1]};
    standard(*p)[4] = {};
    p->set_triangle(0, 0, 0, 1, 2);
    p->set_triangle(1, 0, 0, 2, 3);
    p->set_vertex_kind(VERTEX_BUMP);
    ASSERT_EQ(p->vertex_kind, VERTEX_BUMP);
    uint32_t stride = 0;
    auto* bytes = static_cast<uint8_t*>(p->get_vertices(&stride));
    // The extra vectors are read by byte offset from the returned stride: the normal is at 12, and
    // the three frame vectors follow the 36 bytes of the standard layout at 36, 48 and 60.
    auto vec = [&](int vertex, int offset) {
        Vec3 v;
        std::memcpy(&v, bytes + vertex * stride + offset, sizeof v);
        return v;
    };
    for (int i = 0; i < 4; ++i) {
        Vec3 tangent = vec(i, 36), binormal = vec(i, 48), third = vec(i, 60), normal = vec(i, 12);
        // Either sign is accepted for tangent and binormal; only the axis they lie on is fixed.
        EXPECT_NEAR(std::fabs(tangent.x), 1.0f, 1e-5f) << i;
        EXPECT_NEAR(std::fabs(binormal.y), 1.0f, 1e-5f) << i;
        EXPECT_NEAR(normal.z, -1.0f, 1e-6f) << i;
        // The cross product of the x and y axes points to +z while the normal points to -z, so
        // this fails if the third vector is not flipped.
        EXPECT_GE(dot_product(third, normal), 0.99f) << i; // turned toward the normal
    }
    Vec3 zero_normal = vec(4, 12), zero_tangent = vec(4, 36);
    EXPECT_EQ(zero_normal.z, 0.0f);
    // Dividing a zero vector by its length would give NaN, so a vertex without a usable normal or
    // triangle must skip that step.
    EXPECT_FALSE(std::isnan(zero_tangent.x));
}

// ---- Sharing ----

TEST(PlaneShare, TheFirstChangeMakesAPrivateCopyAndLeavesTheSource) {
    Mesh source = standard_mesh(3, 1);
    source->add_triangles(1);
    source->set_triangle(0, 0, 0, 1, 2);
    Mesh copy(plane::copy(*source, true));
    EXPECT_EQ(copy->shared, 1);
    // The raw field is empty on a shared copy while the getters below answer from the source. Code
    // that reads vertex_count directly would take the copy for an empty mesh.
    EXPECT_EQ(copy->vertex_count, 0); // holds nothing of its own
    EXPECT_EQ(copy->get_vertices(), source->get_vertices());
    EXPECT_EQ(copy->get_triangle_count(), 1);
    // Writing to a shared copy first gives it its own data and then changes the record, so the
    // source keeps (0, 1, 2) and the untouched vertices come along.
    copy->set_triangle(0, 0, 2, 1, 0);
    EXPECT_EQ(copy->shared, 0);
    EXPECT_NE(copy->get_vertices(), source->get_vertices());
    EXPECT_EQ(record(*copy, 0), (std::vector<uint16_t>{2, 1, 0}));
    EXPECT_EQ(record(*source, 0), (std::vector<uint16_t>{0, 1, 2}));
    EXPECT_EQ(standard(*copy)[2].position.x, 2.0f);
}

TEST(PlaneShare, AnUnsharedCopyOwnsItsFramesAndKeepsTheirHierarchy) {
    Mesh source = std::make_unique<plane>(VERTEX_STANDARD, 0);
    source->create(1, 0, 1, 2);
    source->get_frame(1).set_parent(&source->get_frame(0));
    matrix_translation(source->get_frame(0).local, {1, 2, 3});
    source->get_frame(0).set_dirty();
    source->materials[0].pass = 2;
    Mesh copy(plane::copy(*source, false));
    // The parent link has to be redirected to the copy's own frame 0. A plain copy of the pointer
    // would tie the new mesh to the source's frames.
    EXPECT_EQ(copy->get_frame(1).parent, &copy->get_frame(0));
    EXPECT_FLOAT_EQ(copy->get_frame(1).world_matrix().m[3][2], 3.0f);
    EXPECT_EQ(copy->materials[0].pass, 2u);
    // share_source is set even for an unshared copy, so shared is the field that tells whether the
    // data is borrowed.
    EXPECT_EQ(copy->share_source, source.get());
    EXPECT_EQ(copy->shared, 0);
}

// ---- Static buffers ----

class PlaneBufferTest : public test::DeviceObjectFixture {
protected:
    void SetUp() override {
        DeviceObjectFixture::SetUp();
        dir.write("VIDEO.DAT", test::video_record(800, 600, 60));
        // A fatal failure in SetUp keeps the test body from running, so the tests below can rely
        // on a working device.
        ASSERT_EQ(device_object.init(), 1u);
    }
    // The null device keeps running totals, so tests compare against a value taken beforehand and
    // not against fixed numbers.
    uint32_t vertex_buffers() { return d3d::null_device_knobs().vertex_buffers_created; }
    uint32_t index_buffers() { return d3d::null_device_knobs().index_buffers_created; }
};

TEST_F(PlaneBufferTest, BuffersAreReusedWhileLargeEnoughAndRemadeWhenNot) {
    Mesh p = standard_mesh(3, 1);
    p->add_triangles(1);
    p->set_triangle(0, 0, 0, 1, 2);
    uint32_t v0 = vertex_buffers(), i0 = index_buffers();
    EXPECT_EQ(p->build_buffers(), 1);
    EXPECT_EQ(vertex_buffers(), v0 + 1);
    EXPECT_EQ(index_buffers(), i0 + 1);
    EXPECT_EQ(p->build_buffers(), 0); // nothing changed
    standard(*p)[0].position.x = 5;
    // A write through the vertex pointer goes unnoticed by the mesh; without this call
    // build_buffers would return 0 and leave the old position in the buffer.
    p->set_changed(plane::changed_vertices);
    EXPECT_EQ(p->build_buffers(), 1);
    EXPECT_EQ(vertex_buffers(), v0 + 1); // same size: reused
    p->add_vertices(10);
    p->set_changed(plane::changed_vertices);
    EXPECT_EQ(p->build_buffers(), 1);
    EXPECT_EQ(vertex_buffers(), v0 + 2); // too small: made again
    // Only the vertices changed, so the index buffer is left alone.
    EXPECT_EQ(index_buffers(), i0 + 1);
    d3d::D3DVERTEXBUFFER_DESC desc{};
    p->vertex_buffer->GetDesc(&desc);
    // A standard vertex takes 36 bytes: 12 for position, 12 for normal, 4 for colour and 8 for u
    // and v. The buffer holds the 3 old and 10 added vertices.
    EXPECT_EQ(desc.Size, 13u * 36u);
    // The Direct3D format bits for position (0x002), normal (0x010), diffuse colour (0x040) and
    // one texture set (0x100) add up to 0x152.
    EXPECT_EQ(desc.FVF, 0x152u);
}

TEST_F(PlaneBufferTest, ASharedCopyDrawsFromTheSourceBuffersAndBuildsNone) {
    Mesh source = standard_mesh(3, 1);
    source->add_triangles(1);
    source->set_triangle(0, 0, 0, 1, 2);
    ASSERT_EQ(source->build_buffers(), 1);
    Mesh copy(plane::copy(*source, true));
    EXPECT_EQ(copy->vertex_buffer, source->vertex_buffer);
    uint32_t made = vertex_buffers();
    EXPECT_EQ(copy->build_buffers(), 0);
    EXPECT_EQ(vertex_buffers(), made);
    // The copy holds references of its own on the buffers, so releasing them must leave the
    // source's reference intact; the Lock below would fail on a freed buffer.
    copy.reset(); // its references go; the source's buffers stay usable
    void* data = nullptr;
    EXPECT_EQ(source->vertex_buffer->Lock(0, 0, &data, 0), d3d::D3D_OK);
    source->vertex_buffer->Unlock();
}

TEST_F(PlaneBufferTest, ADeviceResetReleasesAndRebuildsTheBuffers) {
    Mesh p = standard_mesh(3, 1);
    p->add_triangles(1);
    p->set_triangle(0, 0, 0, 1, 2);
    ASSERT_EQ(p->build_buffers(), 1);
    EXPECT_EQ(p->device_link.owner, &device_object);
    uint32_t made = vertex_buffers();
    // The second argument is the phase: 0 releases the buffers before a reset, 1 builds them again
    // after it.
    p->device_link.callback(p->device_link.argument, 0, 0);
    EXPECT_EQ(p->vertex_buffer, nullptr);
    EXPECT_EQ(p->index_buffer, nullptr);
    p->device_link.callback(p->device_link.argument, 1, 0);
    EXPECT_EQ(vertex_buffers(), made + 1);
    // Through a real reset as well.
    d3d::null_device_knobs().cooperative_level = d3d::D3DERR_DEVICENOTRESET;
    device_object.reset();
    d3d::null_device_knobs().cooperative_level = d3d::D3D_OK;
    ASSERT_NE(p->vertex_buffer, nullptr);
    ASSERT_NE(p->index_buffer, nullptr);
    void* data = nullptr;
    ASSERT_EQ(p->vertex_buffer->Lock(0, 36, &data, 0), d3d::D3D_OK);
    // The colour proves that the new buffer was filled again from the mesh's own vertices and not
    // merely created.
    EXPECT_EQ(static_cast<BaseVertex*>(data)[0].colour, 0xFF102030u);
    p->vertex_buffer->Unlock();
    // The mesh must take itself out of the device's list when destroyed, or the next reset would
    // call back into freed memory.
    p.reset();
    EXPECT_EQ(device_object.lost_head, nullptr); // the mesh left the callback list
}

TEST_F(PlaneBufferTest, PassTwoIsLearnedFromTheMaterials) {
    Mesh p = standard_mesh(3, 2);
    p->set_changed(plane::changed_materials);
    p->build_buffers();
    // The cache holds 1 when no material uses pass 2, 0 when one does, and -1 after a material
    // change until build_buffers looks again.
    EXPECT_EQ(p->pass2_cache, 1);
    p->materials[1].pass = 2;
    p->set_changed(plane::changed_materials);
    EXPECT_EQ(p->pass2_cache, -1);
    p->build_buffers();
    EXPECT_EQ(p->pass2_cache, 0);
}

// ---- Picking, bounds, baking ----

struct PickCase {
    const char* name;
    uint32_t cull;
    float from_z; // the segment runs from (0.25, 0.25, from_z) to (0.25, 0.25, -from_z)
    bool hit;
};

class PlanePickTest : public ::testing::TestWithParam<PickCase> {};

TEST_P(PlanePickTest, TheCullCodeChoosesTheSide) {
    // Seen from -z the triangle runs counter-clockwise.
    Mesh p = std::make_unique<plane>(VERTEX_STANDARD, 0);
    p->create(3, 1, 1, 1);
    standard(*p)[0].position = {0, 0, 0};
    standard(*p)[1].position = {1, 0, 0};
    standard(*p)[2].position = {0, 1, 0};
    p->set_triangle(0, 0, 0, 1, 2);
    p->materials[0].raster_flags = GetParam().cull;
    float t = -1;
    // The segment runs evenly through z = 0, so a hit is at t = 0.5: t is a fraction of the
    // segment, not a distance.
    Segment s{{0.25f, 0.25f, GetParam().from_z}, {0.25f, 0.25f, -GetParam().from_z}};
    EXPECT_EQ(p->intersect_segment(t, s), GetParam().hit ? 1 : 0);
    if (GetParam().hit) {
        EXPECT_FLOAT_EQ(t, 0.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlanePickTest,
                         ::testing::Values(PickCase{"CullClockwiseFromFront", 0, -1, true},
                                           PickCase{"CullClockwiseFromBehind", 0, 1, false},
                                           PickCase{"CullCounterFromFront", 1, -1, false},
                                           PickCase{"CullCounterFromBehind", 1, 1, true},
                                           PickCase{"NoCullFromBehind", 2, 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlanePick, TheNearestHitWinsThroughTheFrame) {
    Mesh p = std::make_unique<plane>(VERTEX_STANDARD, 0);
    p->create(6, 2, 1, 1);
    // The nearer triangle comes second, so a search that stops at the first hit would return the
    // wrong one.
    const float z[2] = {3, 1};
    for (int k = 0; k < 2; ++k) {
        standard(*p)[k * 3 + 0].position = {0, 0, z[k]};
        standard(*p)[k * 3 + 1].position = {1, 0, z[k]};
        standard(*p)[k * 3 + 2].position = {0, 1, z[k]};
        p->set_triangle(k, 0, uint16_t(k * 3), uint16_t(k * 3 + 1), uint16_t(k * 3 + 2));
    }
    p->materials[0].raster_flags = 2;
    matrix_translation(p->get_frame(0).local, {0, 0, 1});
    p->get_frame(0).set_dirty();
    float t = 0;
    EXPECT_EQ(p->intersect_segment(t, {{0.2f, 0.2f, 0}, {0.2f, 0.2f, 10}}), 2);
    // The frame lifts the triangles to z = 4 and z = 2. On a segment of length 10 that is 0.4 and
    // 0.2, and the smaller wins.
    EXPECT_FLOAT_EQ(t, 0.2f);
    EXPECT_EQ(p->intersect_segment(t, {{0.2f, 0.2f, 0}, {0.2f, 0.2f, 1}}), 0); // out of the segment
}

TEST(PlaneBounds, SphereAroundTheBoxCentreAndEmptyIsZero) {
    Mesh p = standard_mesh(3, 1); // x = 0, 1, 2
    standard(*p)[1].position.y = 4;
    Vec3 c;
    float r = 0;
    p->bounding_sphere(c, r);
    EXPECT_FLOAT_EQ(c.x, 1.0f);
    EXPECT_FLOAT_EQ(c.y, 2.0f);
    // The box spans 0 to 2 in x and 0 to 4 in y, so its centre is (1, 2, 0), and the vertex at the
    // origin is sqrt(1 + 4) away.
    EXPECT_FLOAT_EQ(r, std::sqrt(5.0f));
    plane empty(VERTEX_STANDARD, 0);
    // c and r still hold the last result, so the zeros show that an empty mesh writes its outputs
    // and does not leave them as they were.
    empty.bounding_sphere(c, r);
    EXPECT_EQ(r, 0.0f);
    EXPECT_EQ(c.x, 0.0f);
}

TEST(PlaneBake, MovesEveryLevelIntoWorldSpaceOnce) {
    Mesh p = standard_mesh(2, 1);
    plane* level = p->set_lod(1, nullptr);
    level->create(1, 0, 0, 0);
    static_cast<BaseVertex*>(level->get_vertices())[0] = {{1, 0, 0}, {1, 0, 0}, 0, 0, 0};
    matrix_rotation_z(p->get_frame(0).local, float(M_PI / 2));
    // The translation is set into the rotation, so points are turned first and then moved: (1, 0,
    // 0) goes to (0, 1, 0) and ends at (0, 1, 5).
    matrix_set_translation(p->get_frame(0).local, {0, 0, 5});
    p->get_frame(0).set_dirty();
    level->bake_world_transform(); // from a level: the whole chain
    EXPECT_EQ(p->world_space, 1u);
    EXPECT_EQ(level->world_space, 1u);
    const BaseVertex& v = static_cast<BaseVertex*>(level->get_vertices())[0];
    EXPECT_NEAR(v.position.y, 1.0f, 1e-6f);
    EXPECT_NEAR(v.position.z, 5.0f, 1e-6f);
    EXPECT_NEAR(v.normal.y, 1.0f, 1e-6f);
    EXPECT_NEAR(v.normal.z, 0.0f, 1e-6f); // normals are not moved
    // world_space guards against a repeat; applying the matrix again would put the vertex at z =
    // 10.
    p->bake_world_transform();            // already in world space: no second move
    EXPECT_NEAR(static_cast<BaseVertex*>(level->get_vertices())[0].position.z, 5.0f, 1e-6f);
}

TEST(PlaneFlags, FeatureFlagsAndPasses) {
    Mesh bare = standard_mesh(3, 0);
    EXPECT_FALSE(bare->has_pass(1)); // no materials and no records
    bare->add_triangles(1);
    // A mesh without materials counts for pass 1 as soon as it has a record to draw.
    EXPECT_TRUE(bare->has_pass(1));
    Mesh p = standard_mesh(3, 2);
    EXPECT_TRUE(p->has_pass(1));
    EXPECT_FALSE(p->has_pass(2));
    p->materials[1].pass = 2;
    EXPECT_TRUE(p->has_pass(2));
    p->set_tinted(true);
    p->set_undersea(true, {1, 2, 3});
    p->set_bump(true); // not a bump mesh
    // Tinted and undersea give one bit each; the bump request adds none because the mesh is of the
    // standard kind.
    EXPECT_EQ(p->feature_flags(), 0x180u);
    EXPECT_EQ(p->get_projection_offset().z, 3.0f);
    p->set_undersea(false, {9, 9, 9});
    // Switching undersea off ignores the offset passed along and keeps the stored one.
    EXPECT_EQ(p->get_projection_offset().z, 3.0f);
}

} // namespace

namespace {

TEST(PlaneStrips, ReservingMovesTheLaterStripsAndReturnsTheNewStart) {
    plane p(VERTEX_STANDARD, 0);
    p.create(8, 0, 3, 1);
    EXPECT_EQ(p.reserve_strip(1, 3), 0); // material 0 has none yet
    // A strip of n triangles needs n + 2 indices, so three triangles take 5.
    EXPECT_EQ(p.strip_indices.size(), 5u);
    p.strip_indices[0] = 42; // the first index of material 1's strip
    EXPECT_EQ(p.reserve_strip(0, 2), 0);
    EXPECT_EQ(p.strip_indices[4], 42); // moved behind material 0's four indices
    // Material 1's strip starts at 4 and already has 3 triangles. The new one uses strip indices 3
    // to 5, so the returned place is 7, and its first two indices are shared with the triangle
    // before it.
    EXPECT_EQ(p.reserve_strip(1, 1), 4 + 3);
    EXPECT_EQ(p.strip_indices.size(), 4u + 6u);
    EXPECT_EQ(p.strip_total, 6);
    // Lengths and strip_total count triangles, not indices: 2 + 4 = 6 triangles take 4 + 6 = 10
    // indices, and the empty strip of material 2 takes none.
    EXPECT_EQ(p.strip_lengths, (std::vector<uint16_t>{2, 4, 0}));
    p.add_materials(1);
    EXPECT_EQ(p.strip_lengths.size(), 4u);
    // The bits are cleared first so that the check below sees only what use_strips sets.
    p.change_bits = 0;
    p.use_strips(true);
    EXPECT_EQ(p.strips_on, 1);
    EXPECT_EQ(p.change_bits & plane::changed_records, plane::changed_records);
    Mesh copy(plane::copy(p, false));
    EXPECT_EQ(copy->strip_indices, p.strip_indices);
    p.clear_strips(true);
    p.use_strips(true); // needs strips
    EXPECT_EQ(p.strips_on, 0);
}

} // namespace
