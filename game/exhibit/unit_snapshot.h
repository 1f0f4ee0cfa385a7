#pragma once
// Everything that makes one staff member that person (kind, looks, names, attributes, skills, morale,
// salary, a manager's research slots, a keeper's or specialist's exhibits), taken from a live unit or read from a zoo
// map's staff entry and written into a newly made unit of the same kind.
//
/// A snapshot owns its name copy and its research slots.
#include "people/staff/manager.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ByteReader;
class Unit;

class UnitSnapshot {
public:
    // Bytes of a research entry of a map's staff entry: kind letter, name, progress, budget, active flag.
    static constexpr size_t map_research_entry_size = 42;

    // Frees the name copy and the research slots.
    void clear();
    // Copies a person in: the head fields, the own name, the name words, the staff attributes and the fields
    // of every staff kind the unit is (a field of another kind stays as it was).
    void capture(Unit& unit);
    // The head fields of a snapshot filled from a file.
    void set_identity(int human_type, char gender, int model, int variant);
    // Writes the snapshot into a person of the same human type; of its exhibits only the signs still
    // standing are listed again.
    void apply(Unit& unit) const;
    void set_name(const char* text);
    // The own name, else "%s %s" of the first and last name entries (in a buffer the next call overwrites).
    const char* name() const;
    // A zoo map's staff entry, older (name first) and newer (name, then the three name words) layout: the
    // attributes, the skills (feed always 100) and the research entries of the letters A, C, E, G and I.
    // False when the bytes end inside the entry or its research count asks for more than they hold.
    bool read_staff_entry(ByteReader& in);
    bool read_staff_entry_named(ByteReader& in);
    // Drops the slots the first firm of the first group needs no research for, or may not research, and adds
    // the topics of the firm's first applicant of the person's type that the snapshot lacks. Nothing without
    // a group with a firm.
    void refresh_research();

    uint16_t human_type = 0;
    uint16_t model = 0;
    uint16_t variant = 0; // the second texture choice
    char gender = 0;
    std::optional<std::string> own_name;
    uint16_t first_name = 0;
    uint16_t last_name = 0;
    uint16_t third_name = 0;
    float diligence = 0, morale = 0, base_morale = 0, salary = 0;
    int8_t staff_flag = 0; // -1 when bit 0 of the staff flags is set
    float management = 0, knowledge = 0;
    float subdue = 0, animal_care = 0, feed = 0, cure = 0, communication = 0, technical = 0, cleaning = 0;
    std::vector<ResearchSlot> research;
    std::vector<uint32_t> work_areas; // item ids of the exhibit signs, in list order

private:
    bool read_entry(ByteReader& in, bool named);
};
