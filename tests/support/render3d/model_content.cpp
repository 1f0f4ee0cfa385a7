/*
 * Measures posed models by walking their vertices after each pose, for the checks and heights that
 * the model tests share.
 */
#include "tests/support/render3d/model_content.h"

#include <algorithm>
#include <vector>

namespace test {

void expect_actions_inside_bounds(Model& m, std::initializer_list<const char*> actions,
                                  std::initializer_list<const char*> held) {
    // Centre x, y, z, then the radius. The check below allows 2% over it, so a radius of 50 admits
    // a vertex 51 away.
    const float* s = m.skin.sphere;
    const int32_t n = m.mesh->get_vertex_count();
    for (const char* action : actions) {
        ASSERT_GE(m.animation.find_action(action), 1) << action;
        std::vector<Vec3> first;
        float moved = 0.0f;
        for (float time : {0.0f, 150.0f, 300.0f, 450.0f, 700.0f, 1000.0f, 1400.0f, 1900.0f}) {
            m.pose(action, time);
            for (int32_t i = 0; i < n; ++i) {
                Vec3 p = m.position(i);
                Vec3 d = {p.x - s[0], p.y - s[1], p.z - s[2]};
                ASSERT_LE(length(d), s[3] * 1.02f) << action << " at " << time << " vertex " << i;
                // The pass at time 0 fills the list up to n; from then on each vertex is measured
                // against its own starting place, and the largest distance is kept.
                if (first.size() < size_t(n)) first.push_back(p);
                else
                    moved = std::max(
                        moved, length({p.x - first[size_t(i)].x, p.y - first[size_t(i)].y, p.z - first[size_t(i)].z}));
            }
        }
        bool is_held = false;
        for (const char* h : held) is_held = is_held || std::string(action) == h;
        if (!is_held) {
            EXPECT_GT(moved, 2.0f) << action;
        }
    }
}

float top_of(Model& m, const char* action, float time) {
    m.pose(action, time);
    // Starts below any real vertex; a mesh without vertices would return this value.
    float z = -1e9f;
    for (int32_t i = 0; i < m.mesh->get_vertex_count(); ++i) z = std::max(z, m.position(i).z);
    return z;
}

float bottom_of(Model& m, const char* action, float time) {
    m.pose(action, time);
    float z = 1e9f;
    for (int32_t i = 0; i < m.mesh->get_vertex_count(); ++i) z = std::min(z, m.position(i).z);
    return z;
}

} // namespace test
