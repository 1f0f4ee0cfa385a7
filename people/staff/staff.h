#pragma once
// The base of every employee: diligence, morale that follows pay, colleagues and the animals, long-term
// morale that decides resignation, and a salary that accrues every half game hour and is paid at each game
// day's end. UWorker adds the daily budget its hourly training may spend. Neither is made by the factory:
// each staff class derives from them and answers get_skill.
#include "data/media/advice_res.h"
#include "people/human.h"

#include <cstdint>
#include <string>

class UManager;
class UMarineSpec;
class UWorker;
class UZooKeeper;

class UStaff : public UHuman {
public:
    // Bytes of the staff block of a save, after the human's.
    static constexpr size_t record_size = 21;
    static constexpr uint8_t flag_resign_warning = 1;
    // The finance category of salaries.
    static constexpr int expense_salary = 4;
    // The finance category of paid training.
    static constexpr int expense_training = 5;

    explicit UStaff(UnitClass cls) : UHuman(cls) {}

    UStaff* as_UStaff() override { return this; }
    virtual UWorker* as_UWorker() { return nullptr; }
    virtual UManager* as_UManager() { return nullptr; }
    virtual UZooKeeper* as_UZooKeeper() { return nullptr; }
    virtual UMarineSpec* as_UMarineSpec() { return nullptr; }

    // The person's set-up with a look of its own, then the start morale from the firm's rating.
    void init(uint16_t zoo, int x, int z, int human_type, int gender, const HumanAppearance* look) override;
    // The skill the morale rules, the training and the panels read.
    virtual float get_skill() const = 0;
    // The class's field of a worker skill; null for a skill its class does not keep.
    virtual float* skill_field(StaffSkill) { return nullptr; }
    // The work orders' skills, through the class's field (0 and nothing set for one it does not keep).
    float staff_skill(StaffSkill which) const override;
    void set_staff_skill(StaffSkill which, float value) override;
    // Morale, skill and (for a manager) whether an office is found, as the conditions read them.
    float unit_variable(UnitVariable v) override;

    // Every half game hour: the salary accrues and morale moves.
    void half_hourly() override { accrue_salary(); }
    // At each game day's end the owed salary is paid.
    void monthly() override { pay_salary(); }
    void accrue_salary();
    void pay_salary();
    void update_morale();

    // Morale events of the park; none moves the player character's morale.
    void on_new_animal(Unit& animal);
    void on_animal_death(Unit& animal);
    void on_colleague_hired(UStaff& newcomer);
    void on_colleague_fired(UStaff& leaver);

    // One hour of training at a daily budget: the new skill; cost keeps the largest hourly share spent.
    static float training_gain(float skill, float budget, float rate, float& cost);

    // The player's own keeper or specialist (human types 12 and 13).
    bool is_player_character() const { return type == 12 || type == 13; }

    void write_record(ByteWriter& out) const override;
    bool read_record(ByteReader& in) override;
    bool write_record_pieces(File& file, const std::vector<uint8_t>& bytes, size_t& at) const override;
    bool read_record_pieces(File& file, std::vector<uint8_t>& bytes) override;

    float diligence = 0;
    float morale = 0;
    float long_term_morale = 0;
    float salary = 0; // per game day
    float salary_owed = 0;
    uint8_t staff_flags = 0;

private:
    void add_morale(float amount);
};

class UWorker : public UStaff {
public:
    // Bytes of the worker block of a save, after the staff's.
    static constexpr size_t worker_record_size = 4;

    explicit UWorker(UnitClass cls) : UStaff(cls) {}

    UWorker* as_UWorker() override { return this; }

    void write_record(ByteWriter& out) const override;
    bool read_record(ByteReader& in) override;
    bool write_record_pieces(File& file, const std::vector<uint8_t>& bytes, size_t& at) const override;
    bool read_record_pieces(File& file, std::vector<uint8_t>& bytes) override;

    float training_budget = 0; // per game day, 0..TrainMax
};

// The staff class casts of the kind queries; null for any other unit.
inline UStaff* as_UStaff(Unit* unit) {
    UHuman* h = as_UHuman(unit);
    return h ? h->as_UStaff() : nullptr;
}
inline UWorker* as_UWorker(Unit* unit) {
    UStaff* s = as_UStaff(unit);
    return s ? s->as_UWorker() : nullptr;
}

// A staff member as the advice reads it: its kind, name, gender and human type; the conditions read the member.
class StaffAdvice : public AdviceUnit {
public:
    explicit StaffAdvice(const UStaff& s) : member(s) {}
    int advice_kind() const override { return advice_staff; }
    // Read when first asked: the thought-balloon counts ask every member for no name.
    const char* display_name() const override {
        return name.get([this] { return member.get_display_name(); });
    }
    char gender() const override { return member.get_gender(); }
    const void* expression_context() const override { return static_cast<const Unit*>(&member); }
    int human_type() const override { return member.type; }

private:
    const UStaff& member;
    AdviceNameOnce name;
};
