#pragma once
// Decor: placed 3D objects that are no items (shore waves, effects, outside walls, road and building
// pieces, sky). Each is typed by a decor_res record or given a model directly, and lives in the global
// decor list, whose ids stay with their objects until they go.
#include "engine/slot_list.h"
#include "world/world_object.h"

#include <cstdint>

struct DecorInfo;
struct ModelInfo;

class Decor : public WorldObject {
public:
    static constexpr uint8_t flag_leave_when_effect_ends = 1u << 0;
    static constexpr uint8_t flag_leave = 1u << 1;
    static constexpr uint32_t block_size = 42;
    static constexpr uint32_t model_name_size = 300;

    Decor() = default;
    ~Decor() override;

    // Root part, the decor block and, with a model, its kind and name. Reading finds the model by name
    // (else the decor type's) and refuses a decor left without one; one that was fading reads as gone.
    int write(File& file) override;
    int read(File& file) override;
    Zoo* zoo() override; // null for a zoo id outside the zoo list
    int16_t anim_group() override;
    Decor* as_decor() override { return this; }
    // Its decor type's kind, for the actor's display and distance rules.
    bool decor_class(uint16_t& decor_class) const override;
    // go_event_recalc_z with a RecalcZArgs rectangle re-seats a decor whose cell lies inside (1).
    int32_t handle_event(uint32_t event, const void* args) override;

    void set_action(uint16_t code, uint8_t loop_flag);
    // Flag bit 0 turns into bit 1 once the particle effect is over; whether bit 1 is set.
    bool is_leaving();
    // Waves off the shore leave, roads stay, the rest stand on the cell's average corner height.
    void reseat();
    // The per-frame animation step for the decor's actor.
    void update_actor(Actor* actor);

    const DecorInfo* info() const;
    uint16_t kind() const; // the decor type's kind; decor_other without a type
    ModelInfo* model_info() const;
    // The alpha fraction of a wave `elapsed` into an action `length` long, 0..1; 0 for a length of 0.
    static float wave_fraction(double elapsed, double length);

    int16_t id = 0;
    uint16_t zoo_id = 0;
    int16_t type = 0;
    uint16_t cell_x = 0;
    uint16_t cell_y = 0;
    float position[3] = {}; // x, y, height
    float heading = 0.0f;
    uint16_t action = 0;
    uint32_t action_start = 0;
    uint8_t loop = 0;
    uint8_t flags = 0;
    int16_t model = 0; // 1-based in model_res, 0 none
};

// Every decor object, by 1-based id; removed ids leave their slot empty for the next decor.
class DecorArray {
public:
    DecorArray() : slots(32) {}

    // A new active decor; its model is the decor type's, or `model_index` for type 0. Returns its id.
    int16_t add(uint16_t zoo_id, int16_t type, int16_t model_index, uint16_t cell_x, uint16_t cell_y,
                const float position[3], float heading);
    // An already built decor (read from a save) at the next free id.
    int16_t adopt(Decor* decor);
    // Releases its model and effects and deletes it.
    void remove(int64_t id);
    void clear();
    Decor* get(int64_t id) const;
    int32_t slot_count() const { return slots.slot_count(); }
    void deinit() { clear(); }

    // Written with write_object_list. Reading replaces the list: every decor returns to its id and the
    // free ids come back in their order; a refused list keeps nothing of it. Decor hanging on another
    // object is tied to it by the save game's pending attachments.
    int write_free_list(File& file) const { return slots.write_free_list(file); }
    int read(File& file);

private:
    SlotList<Decor> slots;
};

extern DecorArray decor_array;
