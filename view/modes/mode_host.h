#pragma once
// What the interaction modes reach of the park view: the shown zoo, the main view and its scene, the mode
// switch, the view's display flags and scattering block, the camera's jumps to a point or a unit, and the
// unlit ghost actors of the previews. The park view answers it; the modes never see its own fields.
#include <cstdint>

struct Actor;
struct ActorOwnerRecord;
struct ScatteringParams;
class ModelHandle;
class ParkPicker;
class Scene;
class Sector;
class ToolDraw;
class View3D;
class ViewModes;
class Zoo;

class ModeHost {
public:
    // The shown zoo (null for none) and its 1-based id in the zoo list.
    virtual Zoo* current_zoo() const = 0;
    virtual int16_t shown_zoo_id() const = 0;
    // The main view (null before the view is made) and its scene.
    virtual View3D* park_view() const = 0;
    virtual Scene* park_scene() const = 0;
    // The current interaction mode, and the switch that leaves it and enters another; with skip_if_same set
    // nothing happens while the mode is already the new one.
    virtual int8_t current_mode() const = 0;
    virtual void set_mode(int8_t new_mode, uint8_t skip_if_same) = 0;
    // Every mode's own state and the services the modes share.
    virtual ViewModes& modes() = 0;
    // The view's display flags (0x02: the land grid shown) and the land grid's flags (what it marks).
    virtual uint8_t display_flags() const = 0;
    virtual void set_display_flags(uint8_t flags) = 0;
    virtual uint8_t grid_flags() const = 0;
    virtual void set_grid_flags(uint8_t flags) = 0;
    // The view's own scattering block, the one the sky uses while the scattering tuner runs.
    virtual ScatteringParams& scattering_block() = 0;
    // The camera glides to the ground point (or jumps there); follows a unit (0 stops following); looks
    // through a unit's eyes (0 ends the first-person view).
    virtual void look_at(float x, float z, bool instant) = 0;
    virtual void follow_unit(int16_t unit_id, float distance, float pitch) = 0;
    virtual void set_first_person(int16_t unit_id) = 0;
    // An unlit actor of the model in the park scene (opaque and blended lit materials become unlit),
    // without a callback or a fade.
    virtual Actor* create_ghost_actor(ModelHandle* model, uint32_t kind, void* data, ActorOwnerRecord& owner,
                                      Sector* sector) = 0;

    // The picks through the main view over the shown zoo, and the tool drawing into the park scene.
    ParkPicker picker() const;
    ToolDraw tools() const;

protected:
    ~ModeHost() = default;
};
