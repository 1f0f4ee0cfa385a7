#pragma once
// A scene: what one or more views draw. An axis-aligned box of the world split into sectors, each with a
// static mesh, its own lights and a list of actors; the scene's own lights, sky box, overlay mesh,
// occluders and the actors that belong to no sector. A split tree over the sectors' boxes, built when
// first needed after the sector set changed, finds the sectors a view sees; they are then sorted near to
// far. Drawing goes through render, which a scene kind may override.
//
/// The scene owns its sectors, its lights, its sky and overlay meshes and the split tree; a sector owns
/// its meshes and lights. Actors are borrowed: they live in the actor list and are only linked here.
#include "render3d/geometry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class View3D;
class RenderOrder;
class Light;
class plane;
class Scene;
struct Actor;

// A quad that hides what lies behind it: its corners and the planes of the volume it hides
// (the quad's own plane first, then up to four edge planes; built by View3D::build_occluder).
struct Occluder {
    Vec3 corners[4];
    Plane planes[5];
    int32_t plane_count = 0;
};

class Sector;

// The order of translucent actors: -1 when a is drawn before b, 1 after, 0 equal.
int translucency_compare(Actor* a, Actor* b);

// A node of the split tree; leaves point at their sector.
struct SplitNode {
    SplitNode* parent = nullptr;
    int32_t axis = 3;
    SplitNode* left = nullptr;
    SplitNode* right = nullptr;
    Box bounds = Box::empty();
    Vec3 split{};
    Sector* sector = nullptr;
};

class Sector {
public:
    Sector() = default;
    ~Sector() { deinit(); }
    Sector(const Sector&) = delete;
    Sector& operator=(const Sector&) = delete;

    void init(const Box& box, int16_t sort_key);
    // Unlinks every actor (they stay alive), destroys the own lights and both meshes.
    void deinit();
    void set_mesh(plane* new_mesh);
    void set_second_mesh(plane* new_mesh);

    void add_actor(Actor* actor);
    void remove_actor(Actor* actor);
    Actor* get_oldest_actor() const { return oldest_actor; }
    Actor* get_newest_actor() const { return newest_actor; }
    static Actor* newer_actor(const Actor* actor);

    Light* add_light();
    // 0-based; null outside.
    Light* get_light(int32_t i) const;
    int32_t light_count() const { return int32_t(lights.size()); }

    bool contains_xy(float x, float y) const;
    void set_enabled(uint8_t on) { enabled = on; }
    bool is_enabled() const { return enabled && scene; }

    // Gives the own lights and the sector their keys in the order and collects the static mesh for pass 1.
    void collect_ordered(RenderOrder& order, View3D& view);

    // Draws the sector in pass 1 (opaque) or 2 (translucent actors sorted far to near).
    void render(View3D& view, uint32_t pass);
    // Stencil shadows of the sector's own lights.
    void render_light_shadows(View3D& view, Light* const* scene_lights, int32_t scene_light_count,
                              uint32_t stencil_bits);
    // The shadow volumes (or prebuilt shadow meshes) of the sector's actors under a light; counts the
    // volumes the camera is inside. True when anything was drawn.
    bool draw_shadow_volumes(View3D& view, const Light& light, int32_t& camera_inside);
    void render_mirrors(View3D& view);

    Scene* scene = nullptr;
    SplitNode* tree_leaf = nullptr;
    Box bounds = Box::empty();
    plane* mesh = nullptr;
    plane* second_mesh = nullptr;
    int16_t key = 0;
    Actor* oldest_actor = nullptr;
    Actor* newest_actor = nullptr;
    std::vector<Light*> lights;
    uint8_t unlit = 0;
    uint8_t enabled = 0;
    uint32_t order_key = 0;
};

class Scene {
public:
    static constexpr uint32_t flag_stencil_marks = 16;

    Scene() = default;
    virtual ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Empties the scene (sectors, lights, sky, overlay, actor links, occluders) and zeroes the flags;
    // deinit also gives its memory back.
    void clear();
    void deinit();
    // Destroys the sectors (their actors are only unlinked), the lights and the sky and unlinks the
    // scene's own actors; takes the new bounds when given.
    void reset(const Box* new_bounds);

    void set_sky(plane* mesh);
    void set_overlay_mesh(plane* mesh);

    Sector* add_sector();
    void remove_sector(Sector* sector);
    // 1-based; null outside 1 to count.
    Sector* get_sector(int32_t n) const;
    int32_t sector_count() const { return int32_t(sectors.size()); }

    // The actors that belong to no sector. Adding one twice keeps one entry.
    void add_actor(Actor* actor);
    void remove_actor(Actor* actor);
    void remove_all_actors();
    int32_t actor_count() const { return int32_t(actors.size()); }
    // 1-based; null outside.
    Actor* get_actor(int32_t n) const;

    Light* add_light();
    void remove_light(Light* light);
    void remove_all_lights();
    // 0-based; null outside.
    Light* get_light(int32_t i) const;
    int32_t light_count() const { return int32_t(lights.size()); }
    void lights_on();
    void lights_off();

    // Meshes marked with a stencil mark write a reference value into the stencil buffer while this is on.
    void enable_stencil_marks(bool on) { flags = on ? flags | flag_stencil_marks : flags & ~flag_stencil_marks; }
    bool stencil_marks() const { return (flags & flag_stencil_marks) != 0; }

    // The visible sectors of a view, nearest first (keys before distance); without a view every
    // enabled sector.
    void collect_visible(View3D* view);
    int32_t visible_count() const { return int32_t(visible.size()); }
    Sector* visible_sector(int32_t i) const { return visible[size_t(i)]; }
    // Builds the split tree when it is missing; the root, or null without sectors.
    const SplitNode* split_tree();
    // The per-frame preparation of a view with a render order: the visible sectors from the farthest
    // hand their lights, lighting state and static mesh to the order.
    void collect_ordered(RenderOrder& order, View3D& view);

    // Draws the scene for a view (between the view's BeginScene and EndScene).
    virtual void render(View3D& view);
    // The planar-mirror pass after the main draw.
    virtual void render_mirrors(View3D& view);
    // Stencil shadows of the scene lights over the given sectors, then each sector's own light shadows.
    void render_shadows(View3D& view, Sector* const* list, int32_t count, uint32_t stencil_bits);

    int32_t occluder_count() const { return int32_t(occluders.size()); }
    Occluder& occluder(int32_t i) { return occluders[size_t(i)]; }
    Occluder& add_occluder(const Vec3 corners[4]);

    Box bounds = Box::empty();
    plane* sky = nullptr;
    std::vector<Sector*> sectors;
    std::vector<SplitNode> tree; // empty: to be built
    std::vector<Sector*> visible;
    std::vector<Light*> lights;
    uint8_t lights_switched_off = 0; // the scene lights are off at this moment of rendering
    plane* overlay_mesh = nullptr;
    std::vector<Actor*> actors;
    Light* sun_light = nullptr;
    uint32_t flags = 0;
    std::vector<Actor*> sort_buffer;
    // The mirror whose reflection is being drawn: it is left out of its own reflection.
    const plane* reflecting = nullptr;
    std::vector<Occluder> occluders;

private:
    void discard_tree();
    void build_tree();
    SplitNode* build(Sector** first, Sector** end, size_t& next_node);
    void walk(const SplitNode* node, View3D* view);
    void sort_visible(View3D* view);
};
