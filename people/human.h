#pragma once
// The base of every person in the park, visitors and staff alike: the human type, the name rows, the home
// country, the look (a human model record with body and head paints, a size factor), the gender and the
// last road cell the person left. It picks its own tasks from its type's HTASK list and performs the
// tasks any person can be given (walking around, talking, an idle animation). Units of its classes are
// made by the unit factory; install_people fills the factory's rows.
#include "units/unit.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ByteReader;
class Cage;
class ByteWriter;
struct Actor;
struct HumanModelInfo;
struct HumanTaskEntry;
struct ZooCell;
class UStaff;
class UVisitor;

// A person's look as the set-up hands it over and a save keeps it: six 16-bit words.
struct HumanAppearance {
    uint16_t model = 0;        // 1-based MHUMAN record, 0 not chosen yet
    uint16_t body_texture = 0; // 1-based entry of the model's body list, 0 keeps the model's own
    uint16_t head_texture = 0;
    uint16_t reserved = 0;
    uint16_t alt_body_texture = 0; // of the second (swimwear) lists
    uint16_t alt_head_texture = 0;
};

class UHuman : public Unit {
public:
    // Bytes of the human block of a save, after the unit's.
    static constexpr size_t record_size = 29;
    static constexpr uint32_t task_walk_around = 517;
    static constexpr uint32_t task_talk = 518;
    static constexpr uint32_t task_idle_special = 519;
    static constexpr uint32_t step_walk_around = 1713;
    static constexpr int16_t walk_around_radius = 20;
    static constexpr uint32_t step_talk_start = 1714;
    static constexpr uint32_t step_talk_meet = 1715;
    static constexpr uint32_t step_talk = 1716;
    static constexpr uint32_t step_talk_done = 1717;
    static constexpr uint32_t step_idle_special = 1718;

    explicit UHuman(UnitClass cls = UnitClass::human) : Unit(cls) {}

    UHuman* as_UHuman() override { return this; }
    // The gender letter, as the conditions read it.
    float unit_variable(UnitVariable v) override;
    // The visitor class cast: null for every other person.
    virtual UVisitor* as_UVisitor() { return nullptr; }
    // The staff class cast: null for a visitor.
    virtual UStaff* as_UStaff() { return nullptr; }
    uint16_t human_type() const override { return type; }
    uint16_t human_model() const override { return appearance.model; }
    int16_t get_condition() override { return 0; }

    void init(uint16_t zoo, int x, int z, int human_type, int gender, const HumanAppearance* look) override;
    // A visitor until its own class has one: a person of human type 1 (the group to join is not kept).
    void init_visitor(uint16_t zoo, int x, int z, int gender, const HumanAppearance* look, Unit*) override {
        init(zoo, x, z, 1, gender, look);
    }
    // Completes the model, the texture words and the size factor (kind 'K' child, 'S' senior, 'A' adult).
    void choose_appearance(char kind);

    // Puts the person's body and head paints on its actor: of the second lists while second_outfit holds.
    void apply_textures(Actor* actor) const;
    // Whether the person wears its second outfit (a visitor's swimwear).
    virtual bool second_outfit() const { return false; }
    // On every detail level of the actor's mesh, a material whose texture carries the first name of the
    // model's body (head) list takes entry body (head) of that list, or of the second lists for the
    // swimwear; 0 leaves it.
    static void apply_model_textures(Actor* actor, int model, int body, int head);
    static void apply_alt_model_textures(Actor* actor, int model, int alt_body, int alt_head);

    char get_gender() const { return gender; }
    // The player's name for the person, else its first and last name; empty without either.
    virtual std::string get_display_name() const;
    // The name messages about the person show.
    std::string display_name() const override { return get_display_name(); }

    void set_cell(int x, int z) override;
    bool can_enter_cell(const ZooCell& cell) const override;
    bool can_do_task(uint32_t task) const override;
    bool can_use_task_entry(const HumanTaskEntry& entry) const;
    void select_task() override;

    // The human block of a save. Reading fails on a short record or a human type outside 1..13; the texture
    // words are brought into the model's lists.
    virtual void write_record(ByteWriter& out) const;
    virtual bool read_record(ByteReader& in);
    // The save record: the unit's, then the bytes of the person's record as each class's pieces (each class
    // cuts its base's first, from `at` on; reading appends what each piece holds). False when a piece fails
    // or a count does not fit the bytes left.
    int write(File& file) override;
    int read(File& file) override;
    virtual bool write_record_pieces(File& file, const std::vector<uint8_t>& bytes, size_t& at) const;
    virtual bool read_record_pieces(File& file, std::vector<uint8_t>& bytes);

    // The tasks any person performs.
    // Whether the walk around may keep to the cage the person stands in (a worker keeps to its work areas).
    virtual bool walks_in_cage(const Cage*) const { return true; }
    void begin_walk_around();
    void process_walk_around();
    void walk_around_finished(int16_t result);
    void begin_talk();
    void process_talk();
    void talk_finished(int16_t result);
    void begin_idle_special();
    void process_idle_special();
    void idle_special_finished(int16_t result);
    // What a talk with a tour guide does to a visitor; the visitor class gives it its effect.
    virtual void tour_guide_effect(Unit&) {}

    uint16_t type = 0; // human type 1..13
    uint16_t first_name = 0;
    uint16_t last_name = 0;
    uint16_t country = 0;
    HumanAppearance appearance;
    float scale = 1.0f;
    char gender = 0; // 'M' or 'F'
    int16_t last_road_x = -1;
    int16_t last_road_z = -1;

private:
    // The model record of the appearance; null when the word names none.
    const HumanModelInfo* model_info() const;
    bool footprint_on_road(int x, int z) const;
};

// The human class casts of the kind queries; null for a unit of another class.
inline UHuman* as_UHuman(Unit* unit) { return unit ? unit->as_UHuman() : nullptr; }
