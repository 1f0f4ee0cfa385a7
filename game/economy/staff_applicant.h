#pragma once
// Job applicants of one staff kind (`StaffApplicant`, `StaffApplicantList`): drawn from the human types,
// models, countries and names with the shared generator, with their skills, wage and, for managers, the
// topics they would research.
//
/// A list owns its applicants; an applicant owns its research list.
#include <cstdint>

class File;
class Unit;
#include <memory>
#include <vector>

// A topic an applicant would research: kind (0 subspecies, 1 disease, 2 education, 3 goods, 4 item) and id.
struct ApplicantResearchTopic {
    uint32_t kind = 0;
    uint32_t id = 0;
};

struct StaffApplicant {
    static constexpr int name_size = 64;

    // A new applicant of a human type, drawn from misc: model and variants, country, names, skills, wage.
    void generate(int type);
    // "first surname" in a shared buffer that the next call overwrites.
    const char* full_name() const;
    // The skill figure the staff panel shows for the applicant's type; 0 for other types.
    float skill() const;
    // A hired applicant's names, country, diligence and wage on the new staff unit; a manager also takes
    // management, knowledge and a copy of the research list as its research slots, a worker the skills its
    // class keeps.
    void apply_to(Unit& unit) const;

    // The 65-byte record and the research slots; reading clamps the model variants to the model's counts.
    int write(File& file) const;
    int read(File& file);

    uint16_t model = 0;
    uint16_t variant1 = 0; // 1..the model's head count, 0 for none
    uint16_t variant2 = 0; // 1..the model's body count, 0 for none
    int16_t human_type = 0;
    char gender = 0;
    uint16_t first_name = 0; // unit_name_res records
    uint16_t surname = 0;
    uint16_t country = 0;
    float diligence = 0, management = 0, knowledge = 0, subdue = 0, animal_care = 0, feed = 0, cure = 0,
          communication = 0, technical = 0, cleaning = 0;
    float wage = 0;
    std::vector<ApplicantResearchTopic> research;
};

class StaffApplicantList {
public:
    void init() { clear(); }
    void set_type(int type) { human_type = static_cast<int16_t>(type); }
    // Applicant n (1-based), new ones generated until the list holds n; null for n < 1.
    StaffApplicant* get(int n);
    // Applicant n leaves; those after it move up.
    void remove(int n);
    void clear() { applicants.clear(); }
    // Empties the list unless the staff panel is open.
    void refresh(bool staff_panel_open) {
        if (!staff_panel_open) clear();
    }
    int count() const { return static_cast<int>(applicants.size()); }

    // The human type, the count and every applicant's record; reading replaces the applicants.
    int write(File& file) const;
    int read(File& file);

    int16_t human_type = 0;

private:
    std::vector<std::unique_ptr<StaffApplicant>> applicants;
};
