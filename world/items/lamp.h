#pragma once
// A street lamp (item type 115): a light object that the park view gives an actor, and a glow quad
// turned toward the camera that hangs at the light's position.
//
/// Owns its light object, the glow billboard and the model handle that wraps the glow's quad.
#include "render3d/geometry.h"
#include "world/items/item.h"

#include <memory>

class Billboard;
class ModelHandle;
class View3D;

class Lamp : public Item {
public:
    static constexpr const char* glow_texture = "StLp01Le";
    static constexpr float glow_size = 70.0f;
    static constexpr float glow_toward_camera = 30.0f;

    Lamp();
    ~Lamp() override;

    Lamp* as_lamp() override { return this; }
    // Item set-up, then the light object (active).
    int set_up(uint16_t zoo, int16_t info, uint8_t orient, int16_t cell_x, int16_t cell_y) override;
    // The item, then the light object and the glow.
    void release() override;
    // The light's model goes at once, the glow is freed, then the item's models (fading when asked).
    void release_models(bool fade) override;
    // The item seats; an existing glow moves to the light's position.
    void reseat() override;

    // The catalogue's light point turned with the lamp and set over its footprint.
    Vec3 light_position() const;
    // The glow's model, made on the first request and kept until the models are released.
    ModelHandle* glow();
    // Turns the glow toward the view's camera, on the mesh of the light's actor.
    void update_glow(View3D& view);
    WorldObject* light() const { return light_object.get(); }
    bool has_glow() const { return glow_model != nullptr; }

    // The item record, a 12-byte piece (light presence and two words that a read clears), then the light
    // object's root part when there is one.
    int write(File& file) override;
    int read(File& file) override;

private:
    void free_glow();

    std::unique_ptr<WorldObject> light_object;
    std::unique_ptr<Billboard> glow_board;
    std::unique_ptr<ModelHandle> glow_model;
};
