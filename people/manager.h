#pragma once
// The managers: a facility manager, curator, veterinarian, visitor-service manager or education director
// with two skills (management and knowledge), an office (an item of type 50) it works from, and research
// slots, one per topic it is able to research. A manager with an office trains the zoo's workers.
#include "people/staff.h"

#include <cstdint>
#include <string>
#include <vector>

class Item;
class UCurator;
class UEducDir;
class UFaciMan;
class UManager;
class UVet;
class UVisServ;

// One researchable thing: a subspecies (kind 0), disease (1), education programme (2), goods entry (3) or
// item (4), by its 1-based record number.
struct ResearchTopic {
    uint32_t kind = 0;
    int16_t index = 0;

    // The kind's speed factor times the record's research speed; the record's prices. 0 for a kind outside
    // 0..4 or a record that is not there.
    float get_speed() const;
    float get_min_price() const;
    float get_max_price() const;
    // The record's shown name; empty for a kind outside 0..4 or a record that is not there.
    std::string get_name() const;
};

// A topic's research by one manager; saved as 21 bytes.
struct ResearchSlot {
    static constexpr size_t record_size = 21;
    // What estimate_minutes answers when the research would never finish.
    static constexpr float no_estimate = -1.0f;

    ResearchTopic topic;
    float progress = 0;       // 0..100
    float budget = 0;         // the whole research's cost at this level
    float last_step_time = 0; // the clock's minute of the day of the last step, start or clearing
    uint8_t active = 0;

    void start(float budget);
    void clear();
    // Game minutes from 0 to 100 for the manager at the budget; no_estimate when the topic's maximum price,
    // the budget or the manager's weighted skills make no progress.
    float estimate_minutes(const UManager& manager, float budget) const;

    void write(ByteWriter& out) const;
    void read(ByteReader& in);
};

class UManager : public UStaff {
public:
    // Bytes of the manager block of a save, after the staff's; its slots follow in a record of their own.
    static constexpr size_t manager_record_size = 22;
    static constexpr int item_type_office = 50;
    // The finance category of research.
    static constexpr int expense_research = 6;
    static constexpr int message_research_done = 32;
    static constexpr int message_research_animal = 33;

    explicit UManager(UnitClass cls) : UStaff(cls) {}

    UManager* as_UManager() override { return this; }
    virtual UFaciMan* as_UFaciMan() { return nullptr; }
    virtual UCurator* as_UCurator() { return nullptr; }
    virtual UVet* as_UVet() { return nullptr; }
    virtual UVisServ* as_UVisServ() { return nullptr; }
    virtual UEducDir* as_UEducDir() { return nullptr; }
    // management and knowledge by their weights.
    float get_skill() const override;
    // The office the manager works from, chosen again when the last one is gone, full or of another zoo:
    // the nearest free office, preferring one no colleague of the same type uses. Null when there is none.
    Item* get_office();
    // Every game hour: a manager with an office advances each research slot.
    void hourly() override { periodic_update(); }
    void periodic_update();
    // One hour of research on a slot, paid from the group's cash (kept back while the cash falls short);
    // a finished research is announced and queued for the zoo's tick.
    void research_step(ResearchSlot& slot);
    // A worker's skill raised by an hour of the manager's training; nothing without an office.
    void train_other(float& skill, const UStaff& other, float amount);

    void write_record(ByteWriter& out) const override;
    bool read_record(ByteReader& in) override;
    // The manager piece, its slots' piece when it has slots, and the empty piece of each of the five kinds.
    bool write_record_pieces(File& file, const std::vector<uint8_t>& bytes, size_t& at) const override;
    bool read_record_pieces(File& file, std::vector<uint8_t>& bytes) override;

    float management = 0;
    float knowledge = 0;
    std::vector<ResearchSlot> research_slots;
    uint32_t office_id = 0;
    uint32_t office_time = 0;
};

// The five kinds: each is a manager of its human type and class, with no data of its own.
class UFaciMan : public UManager {
public:
    UFaciMan() : UManager(UnitClass::facility_manager) {}
    UFaciMan* as_UFaciMan() override { return this; }
};
class UCurator : public UManager {
public:
    UCurator() : UManager(UnitClass::curator) {}
    UCurator* as_UCurator() override { return this; }
};
class UVet : public UManager {
public:
    UVet() : UManager(UnitClass::vet) {}
    UVet* as_UVet() override { return this; }
};
class UVisServ : public UManager {
public:
    UVisServ() : UManager(UnitClass::visitor_service) {}
    UVisServ* as_UVisServ() override { return this; }
};
class UEducDir : public UManager {
public:
    UEducDir() : UManager(UnitClass::education_director) {}
    UEducDir* as_UEducDir() override { return this; }
};

// The staff class cast of the managers; null for any other unit.
inline UManager* as_UManager(Unit* unit) {
    UStaff* s = as_UStaff(unit);
    return s ? s->as_UManager() : nullptr;
}
