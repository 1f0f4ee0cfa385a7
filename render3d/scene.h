#pragma once
// A scene: what one or more views draw. For now it holds its bounds and its occluders; the sectors,
// actors, lights and sky join it with the actor subsystem. Drawing goes through render, which a scene
// kind may override.
#include "render3d/geometry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class View3D;
class RenderOrder;

// A quad that hides what lies behind it: its corners and the planes of the volume it hides
// (the quad's own plane first, then up to four edge planes; built by View3D::build_occluder).
struct Occluder {
    Vec3 corners[4];
    Plane planes[5];
    int32_t plane_count = 0;
};

class Scene {
public:
    Scene() = default;
    virtual ~Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Empties the scene; deinit also gives its memory back.
    void clear();
    void deinit();

    // Draws the scene for a view (between the view's BeginScene and EndScene).
    virtual void render(View3D& view);
    // The planar-mirror pass after the main draw.
    virtual void render_mirrors(View3D& view);
    // Puts the grouped actors into the view's render-order batches.
    void collect_batches(View3D& view, RenderOrder& order);

    int32_t occluder_count() const { return int32_t(occluders.size()); }
    Occluder& occluder(int32_t i) { return occluders[size_t(i)]; }
    Occluder& add_occluder(const Vec3 corners[4]);

    // Meshes marked with a stencil mark write a reference value into the stencil buffer while this is on.
    void enable_stencil_marks(bool on) { flags = on ? flags | flag_stencil_marks : flags & ~flag_stencil_marks; }
    bool stencil_marks() const { return (flags & flag_stencil_marks) != 0; }

    static constexpr uint32_t flag_stencil_marks = 16;

    Box bounds = Box::empty();
    std::vector<Occluder> occluders;
    uint32_t flags = 0;
};
