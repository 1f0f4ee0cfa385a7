/*
 * Plants grass in the blocks the park camera sees and moves it in the wind. Each pass of process
 * first decides whether to scan: a scan lists the visible blocks, drops the tufts outside them and
 * has make_tuft build one mesh for each block without a tuft. Then wind_step moves the shared wind
 * vector, and fade_and_sway copies it into the second frame of the tufts' meshes, setting the
 * alpha as well after a scan. The rescan counter is how settings, terrain edits and a change of
 * zoo ask for a scan while the camera stands still.
 */
#include "world/nature/dynamic_grass.h"

#include "data/media/model_res.h"
#include "data/park/dynamic_grass_res.h"
#include "data/park/terrain_res.h"
#include "engine/config_options.h"
#include "render3d/geometry.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"
#include "render3d/scene/view3d.h"
#include "render3d/textures/texture_manager.h"
#include "render3d/transform_frame.h"
#include "world/park/zoo.h"
#include "world/park_drawing_side.h"
#include "world/rides/car_system.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

DynamicGrass dynamic_grass;

namespace {
constexpr float pi = 3.14159265f;

// The ground height at a point, between the four corners of its cell.
float ground_at(const Zoo& zoo, float px, float py) {
    // Cells are 32 units wide, so the whole part picks the cell and the remainder is the place
    // within it, 0 to 1. Off the map, where a corner is null, the height is 0.
    int cx = static_cast<int>(px / 32.0f), cy = static_cast<int>(py / 32.0f);
    const ZooCorner* a = zoo.corner(cx, cy);
    const ZooCorner* b = zoo.corner(cx + 1, cy);
    const ZooCorner* c = zoo.corner(cx, cy + 1);
    const ZooCorner* d = zoo.corner(cx + 1, cy + 1);
    if (!a || !b || !c || !d) return 0.0f;
    float fx = px / 32.0f - static_cast<float>(cx), fy = py / 32.0f - static_cast<float>(cy);
    float top = a->height + (b->height - a->height) * fx, bottom = c->height + (d->height - c->height) * fx;
    // With corners 0 and 8 along the top and 4 and 12 along the bottom, fx 0.5 and fy 0.25 give 4
    // and 8, then 5.
    return top + (bottom - top) * fy;
}

// A copy of a grass model whose textured materials show the named texture at stage 0, so the model's own
// mesh keeps its look; null when the texture cannot be loaded.
plane* retextured_copy(plane& source, const char* texture) {
    Texture* t = texture_manager.load(texture, 1);
    if (!t) return nullptr;
    plane* copy = plane::copy(source, true);
    if (copy)
        for (Material& m : copy->materials)
            if (m.textures[0]) m.set_texture(0, t);
    // Runs whether or not the copy succeeded, so the reference taken by load is given back either
    // way.
    texture_manager.release(t);
    return copy;
}

// The middle of a block: 48 units are one and a half cells, so a block starting at cell 3 (96 to
// 192) has its middle at 144.
Vec3 block_point(const Zoo& zoo, int x, int y) {
    float px = static_cast<float>(x * 32 + 48), py = static_cast<float>(y * 32 + 48);
    return {px, py, ground_at(zoo, px, py)};
}
} // namespace

// The actors draw with the model, so they are destroyed before it.
GrassTuft::~GrassTuft() {
    for (int i = 0; i < actor_count; ++i)
        if (actors[i]) actor_list.destroy_actor(actors[i]);
    delete model;
}

void DynamicGrass::init() {
    distance = config_grass_distance;
    enabled = config_grass_enabled;
    if (enabled != 1) clear();
    else ++rescan;
    wind = {10.0f, 0.0f, 0.0f};
    wind_velocity = gust = {0, 0, 0};
    gust_timer = 0;
}

// With zoo back at null, the next pass takes any shown zoo as a new one and asks for a scan
// itself.
void DynamicGrass::deinit() {
    clear();
    distance = 768.0f;
    enabled = 1;
    rescan = 0;
    zoo = nullptr;
    wind = {10.0f, 0.0f, 0.0f};
    wind_velocity = gust = {0, 0, 0};
    gust_timer = 0;
}

void DynamicGrass::remove_tuft(uint32_t id) { tufts.remove(id); }

void DynamicGrass::remove_all() { tufts.clear(); }

void DynamicGrass::clear() {
    // The tufts' actors stand in the sector, so they must be gone before it is removed from its
    // scene.
    remove_all();
    if (sector) {
        if (sector->scene) sector->scene->remove_sector(sector);
        sector = nullptr;
    }
}

void DynamicGrass::invalidate_area(int x1, int y1, int x2, int y2) {
    for (int32_t k = tufts.slot_count(); k >= 1; --k) {
        const GrassTuft* t = tufts.get(static_cast<uint32_t>(k));
        // A block covers its first cell and the two after it. A tuft at 6 covers 6 to 8, so a
        // rectangle starting at 8 touches it and one starting at 9 does not.
        if (t && t->x <= x2 && t->x + 2 >= x1 && t->y <= y2 && t->y + 2 >= y1) remove_tuft(static_cast<uint32_t>(k));
    }
}

void DynamicGrass::remove_in_area(int x1, int y1, int x2, int y2) {
    invalidate_area(x1, y1, x2, y2);
    // One rescan covers every change made before it.
    rescan = std::max<int16_t>(rescan, 1);
}

// Counts the terrain of the nine corners from (x, y) to (x + 2, y + 2). Corners off the map are
// skipped, and with none left the answer is 0.
int DynamicGrass::dominant_terrain(const Zoo& zoo, int x, int y) {
    struct Count {
        int terrain, n;
    };
    std::vector<Count> counts;
    for (int cx = x + 2; cx >= x; --cx)
        for (int cy = y + 2; cy >= y; --cy) {
            const ZooCorner* c = zoo.corner(cx, cy);
            if (!c) continue;
            int t = c->terrain_id();
            auto it = std::find_if(counts.begin(), counts.end(), [t](const Count& e) { return e.terrain == t; });
            if (it == counts.end()) counts.push_back({t, 1});
            else ++it->n;
        }
    // The sort has to be stable: among terrains with equal counts the one met first stays in
    // front, so a block gets the same grass at every scan.
    std::stable_sort(counts.begin(), counts.end(), [](const Count& a, const Count& b) { return a.n > b.n; });
    return counts.empty() ? 0 : counts.front().terrain;
}

// One corner of another terrain is enough to refuse the cell, so grass ends with the last cell
// wholly of its own terrain. Cells off the map, with road or water, or near the car route are
// refused too.
bool DynamicGrass::cell_takes_grass(const Zoo& zoo, int cx, int cy, int terrain) {
    const ZooCell* c = zoo.cell(cx, cy);
    if (!c || c->road_tile_id() != 0 || c->water_kind() != 0) return false;
    for (int dx = 0; dx <= 1; ++dx)
        for (int dy = 0; dy <= 1; ++dy) {
            const ZooCorner* k = zoo.corner(cx + dx, cy + dy);
            if (!k || k->terrain_id() != terrain) return false;
        }
    return !(zoo.car_system && zoo.car_system->near_route(cx, cy));
}

uint8_t DynamicGrass::fade_alpha(float d, float grass_distance) {
    float near = 0.75f * grass_distance, far = grass_distance;
    // A grass distance of 0 or less would make the range below empty or reversed, and the division
    // by it meaningless.
    if (far <= near) return d <= near ? 255 : 0;
    // For a grass distance of 768 the fade runs from 576 to 768; at 672 the fraction is 0.5 and
    // the alpha 127.
    float f = 1.0f - (std::clamp(d, near, far) - near) / (far - near);
    return static_cast<uint8_t>(static_cast<int32_t>(f * 255.0f) & 0xFF);
}

// The result is the share of a vertex that stays with the still frame; the rest follows the wind.
// It is 1 at the foot and falls with the square of the height. A copy 20 or 60 high has 0.5 at its
// top, one 40 high has 0, and from 80 up nothing bends.
float DynamicGrass::sway_weight(float z, float lo, float h) {
    float span = h, amplitude;
    if (h <= 1.0f) {
        // A flat copy has a height of 0, which must not become the divisor.
        span = 1.0f;
        amplitude = 0.025f;
    } else if (h < 40.0f) {
        amplitude = h * 0.025f;
    } else if (h < 80.0f) {
        amplitude = (80.0f - h) * 0.025f;
    } else {
        amplitude = 0.0f;
    }
    float r = (z - lo) / span;
    return 1.0f - r * r * amplitude;
}

void DynamicGrass::wind_step(float dt) {
    wind.x += wind_velocity.x * dt;
    wind.y += wind_velocity.y * dt;
    wind.z += wind_velocity.z * dt;
    // The wind vector is held to a length of 10, compared squared, which limits how far a plant
    // can lean.
    if (length_sq(wind) > 100.0f) {
        vector_normalize(wind);
        wind = {wind.x * 10.0f, wind.y * 10.0f, wind.z * 10.0f};
    }
    // A damped spring: one part pulls the wind vector back to zero, the other brakes its velocity.
    Vec3 s{wind.x * -4.38f + wind_velocity.x * -0.15f, wind.y * -4.38f + wind_velocity.y * -0.15f,
           wind.z * -4.38f + wind_velocity.z * -0.15f};
    // The timer has two phases. Above 0 it is the time left of a gust; from 0 down to -10 it is
    // the pause before the next one. At dt 0.05 a step takes off at most 0.255, so a pause lasts
    // at least 40 steps.
    if (gust_timer <= 0.0f && gust_timer >= -10.0f) gust_timer -= grass_random.random_float(0.0f, dt + 0.001f) * 5.0f;
    if (gust_timer < -10.0f) {
        uint32_t r = grass_random.random(10);
        // The stronger gusts, 20 to 30, are also the shorter ones, 5 to 10 seconds against 10 to
        // 15.
        float strength = r > 2 ? grass_random.random_float(15.0f, 25.0f) : grass_random.random_float(20.0f, 30.0f);
        float a = grass_random.random_float(0.0f, 2.0f * pi);
        gust = {std::cos(a) * strength, std::sin(a) * strength, 0.0f};
        gust_timer = r > 2 ? grass_random.random_float(10.0f, 15.0f) : grass_random.random_float(5.0f, 10.0f);
    }
    if (gust_timer > 0.0f) {
        float f = std::min(gust_timer, dt);
        gust_timer = std::max(gust_timer - f, 0.0f);
        // The share of the step the gust still covers: with 0.02 seconds left of a 0.05 step, the
        // gust pushes with 0.4 of its force.
        float k = f / dt;
        s = {s.x + gust.x * k, s.y + gust.y * k, s.z + gust.z * k};
    }
    wind_velocity = {wind_velocity.x + s.x * dt, wind_velocity.y + s.y * dt, wind_velocity.z + s.z * dt};
}

void DynamicGrass::make_tuft(int x, int y) {
    if (!zoo || !zoo->scene) return;
    int terrain = dominant_terrain(*zoo, x, y);
    const TerrainInfo* info = terrain_res.get_terrain(terrain);
    const GrassSet* set = info ? dynamic_grass_res.get(info->grass_set) : nullptr;
    // No tuft is stored on these early returns, so the block is tried again at the next scan.
    if (!set || set->models.empty()) return;
    // One sector over the whole park serves every tuft; it is made with the first one and stays
    // until clear.
    if (!sector) {
        sector = zoo->scene->add_sector();
        sector->init(Box{{0.0f, 0.0f, -40.0f},
                         {static_cast<float>(zoo->width) * 32.0f, static_cast<float>(zoo->depth) * 32.0f, 496.0f}},
                     0);
    }
    auto* tuft = new GrassTuft;
    tuft->x = static_cast<int16_t>(x);
    tuft->y = static_cast<int16_t>(y);
    tuft->flags = GrassTuft::merged;
    tuft->sector = sector;
    auto* mesh = new plane(VERTEX_BLEND, 0);
    mesh->create(0, 0, 0, 2);
    int placed = 0;
    for (const GrassModel& gm : set->models) {
        if (placed >= GrassTuft::max_actors) break;
        ModelInfo* mi = model_res.get(gm.model);
        ModelHandle* h = mi ? mi->get_model() : nullptr;
        plane* source = h ? h->lod_mesh(0) : nullptr;
        plane* retextured = gm.texture[0] && source ? retextured_copy(*source, gm.texture) : nullptr;
        if (retextured) source = retextured;
        int32_t n = grass_random.random_range(gm.min_quantity, gm.max_quantity);
        for (int32_t i = 0; i < n && placed < GrassTuft::max_actors; ++i) {
            ++placed; // a rejected try still counts
            float px = static_cast<float>(grass_random.random_range(x * 32, (x + 3) * 32 - 1));
            float py = static_cast<float>(grass_random.random_range(y * 32, (y + 3) * 32 - 1));
            float pz = ground_at(*zoo, px, py);
            // Each point is tested by its own cell, since a block can hold road, water or a second
            // terrain. A missing source mesh still uses up its random draws.
            if (!source || !cell_takes_grass(*zoo, static_cast<int>(px / 32.0f), static_cast<int>(py / 32.0f), terrain))
                continue;
            // A negative direction turns each copy at random; otherwise it is a fixed angle in
            // degrees, so 450 becomes 90.
            float deg = gm.direction < 0 ? static_cast<float>(grass_random.random(360))
                                         : static_cast<float>(gm.direction % 360);
            float a = deg * pi / 180.0f, c = std::cos(a), s = std::sin(a);
            Matrix44 m = Matrix44::identity();
            m.m[0][0] = c, m.m[0][1] = s, m.m[1][0] = -s, m.m[1][1] = c;
            m.m[3][0] = px, m.m[3][1] = py, m.m[3][2] = pz;
            // The counts before and after the append bracket this copy's vertices, so the weights
            // below leave the earlier copies alone.
            int32_t first = mesh->get_vertex_count();
            if (!mesh->append_transformed(*source, m)) continue;
            int32_t last = mesh->get_vertex_count();
            uint32_t stride = 0;
            auto* v = static_cast<uint8_t*>(mesh->get_vertices(&stride));
            if (!v || last <= first) continue;
            float lo = 1e30f, hi = -1e30f;
            for (int32_t k = first; k < last; ++k) {
                float z;
                // The position starts the vertex, so its height lies at byte 8 and the blend
                // weight follows at byte 12.
                std::memcpy(&z, v + static_cast<size_t>(k) * stride + 8, sizeof z);
                lo = std::min(lo, z), hi = std::max(hi, z);
            }
            for (int32_t k = first; k < last; ++k) {
                float z;
                std::memcpy(&z, v + static_cast<size_t>(k) * stride + 8, sizeof z);
                // Measured from the copy's own lowest vertex, so each plant bends from its own
                // foot on sloping ground too.
                float w = sway_weight(z, lo, hi - lo);
                std::memcpy(v + static_cast<size_t>(k) * stride + 12, &w, sizeof w);
            }
            mesh->get_frame(1).local = Matrix44::identity();
            mesh->set_changed(plane::changed_vertices);
        }
        delete retextured;
    }
    if (mesh->get_vertex_count() > 0) {
        Vec3 centre;
        float radius;
        mesh->bounding_sphere(centre, radius);
        const float sphere[4] = {centre.x, centre.y, centre.z, radius};
        tuft->model = new ModelHandle;
        tuft->model->create_from_mesh(mesh, sphere);
        ActorCreateInfo ci;
        ci.sector = sector;
        ci.model = tuft->model;
        ci.owner = tuft;
        if (Actor* a = actor_list.create_actor(ci)) {
            // The vertices already hold park coordinates, so the actor stays at the origin.
            a->set_position(0.0f, 0.0f, 0.0f);
            tuft->actors[tuft->actor_count++] = a;
        }
    } else {
        delete mesh;
    }
    // A tuft without any mesh is stored as well. It marks the block as planted, and later scans
    // leave it alone.
    tufts.add(tuft);
}

void DynamicGrass::fade_and_sway(bool refade, const Vec3& camera) {
    for (int32_t k = tufts.slot_count(); k >= 1; --k) {
        GrassTuft* t = tufts.get(static_cast<uint32_t>(k));
        if (!t) continue;
        for (int i = 0; i < t->actor_count; ++i) {
            Actor* a = t->actors[i];
            if (!a) continue;
            if (refade) {
                // A merged tuft's actor stands at the origin, so the distance is measured from the
                // middle of its block instead.
                Vec3 p = (t->flags & GrassTuft::merged) && zoo ? block_point(*zoo, t->x, t->y) : a->get_position();
                Vec3 d{p.x - camera.x, p.y - camera.y, p.z - camera.z};
                uint8_t alpha = fade_alpha(length(d), distance);
                if (alpha == 255) {
                    a->set_translucent(0);
                    a->untinted = 1;
                } else {
                    a->set_translucent(1);
                    a->set_colour({255, 255, 255, alpha});
                    a->untinted = 0;
                    if (a->mesh)
                        for (Material& m : a->mesh->materials) m.blend_mode &= ~0xF00u;
                }
            }
            if (a->mesh && a->mesh->frame_count > 1) {
                TransformFrame& f = a->mesh->get_frame(1);
                // The wind becomes the translation of the second frame, and each vertex takes the
                // part its weight leaves to it.
                f.local.m[3][0] = wind.x, f.local.m[3][1] = wind.y, f.local.m[3][2] = wind.z;
                f.set_dirty();
            }
        }
    }
}

void DynamicGrass::process(uint32_t frame_ms) {
    if (!enabled || distance <= 0.0f) return;
    Zoo* shown = park_drawing_side().shown_zoo();
    View3D* view = park_drawing_side().main_view();
    if (!shown || !view) return;
    // The tufts stand on the old zoo's ground and in its scene, so they go before the pointer
    // changes.
    if (shown != zoo) {
        clear();
        ++rescan;
        zoo = shown;
    }
    bool scan;
    if (rescan > 0) {
        --rescan;
        scan = true;
    } else {
        scan = view->changed != 0;
    }
    const Matrix44& cm = view->camera_world_matrix();
    Vec3 camera{cm.m[3][0], cm.m[3][1], cm.m[3][2]};
    if (scan) {
        view->changed = 0;
        // Example: with a distance of 768, grass ends once the camera is higher than 1216. The
        // wind rests too, as the pass stops here.
        if (camera.z - distance > max_camera_height) {
            remove_all();
            return;
        }
        std::vector<std::pair<int, int>> blocks;
        int x0 = static_cast<int>((camera.x - distance) / 32.0f), x1 = static_cast<int>((camera.x + distance) / 32.0f);
        int y0 = static_cast<int>((camera.y - distance) / 32.0f), y1 = static_cast<int>((camera.y + distance) / 32.0f);
        // Blocks start at multiples of 3 and must fit whole: in a zoo 20 cells wide the last one
        // starts at 15.
        for (int x = std::max(x0, 0); x <= x1 && x <= zoo->width - block; ++x) {
            if (x % block) continue;
            for (int y = std::max(y0, 0); y <= y1 && y <= zoo->depth - block; ++y) {
                if (y % block) continue;
                Sphere s{{static_cast<float>(x * 32 + 48), static_cast<float>(y * 32 + 48), zoo->cell_top_height(x, y)},
                         block_radius};
                if (view->classify_sphere(s, 0.0f) != 0) blocks.emplace_back(x, y);
            }
        }
        if (blocks.empty()) {
            remove_all();
            return;
        }
        std::vector<uint8_t> taken(blocks.size(), 0);
        for (int32_t k = tufts.slot_count(); k >= 1; --k) {
            GrassTuft* t = tufts.get(static_cast<uint32_t>(k));
            if (!t) continue;
            auto it = std::find(blocks.begin(), blocks.end(), std::make_pair(int{t->x}, int{t->y}));
            if (it == blocks.end()) remove_tuft(static_cast<uint32_t>(k));
            else taken[static_cast<size_t>(it - blocks.begin())] = 1;
        }
        for (size_t i = blocks.size(); i-- > 0;)
            if (!taken[i]) make_tuft(blocks[i].first, blocks[i].second);
    }
    // A long frame counts as 0.05 seconds at most, which keeps the spring from overshooting. A
    // frame of 0 is skipped because wind_step divides by its dt.
    if (frame_ms) wind_step(std::min(static_cast<float>(frame_ms) * 0.001f, 0.05f));
    // A scan comes with a fade, so tufts made in this pass have their alpha before they are drawn.
    fade_and_sway(scan, camera);
}
