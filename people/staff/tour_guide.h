#pragma once
// The tour guide (human type 9): mingles with the visitors. Now and then it takes over the sightseeing
// block of a random visitor and walks near it; otherwise it idles. Visitors who talk with it grow keener to
// shop and enjoy their visit more, and the guide's communication grows with every talk.
#include "people/staff/staff.h"

#include <cstdint>

class UTourGuide : public UWorker {
public:
    // Bytes of the guide block of a save, after the worker's.
    static constexpr size_t guide_record_size = 12;
    static constexpr uint32_t task_do_nothing = 533;
    static constexpr uint32_t step_do_nothing = 1813;
    // A block whose attraction is below this, or has dropped by more than this since, is replaced.
    static constexpr float block_value_floor = 10;
    static constexpr int block_cells = 4;
    static constexpr int max_draws = 100;

    UTourGuide() : UWorker(UnitClass::tour_guide) {}

    float get_skill() const override { return communication; }
    float* skill_field(StaffSkill which) override {
        return which == StaffSkill::communication ? &communication : nullptr;
    }
    void hourly() override { hourly_training(); }
    void hourly_training();
    // A visitor has listened to the guide: its communication grows (within 100).
    void gain_from_talk();
    // The attraction value of the park's block holding the cell; 0 without one.
    float block_value(int x, int z) const;

    void begin_do_nothing();
    void process_do_nothing();
    void do_nothing_finished(int16_t result);

    void write_record(ByteWriter& out) const override;
    bool read_record(ByteReader& in) override;
    bool write_record_pieces(File& file, const std::vector<uint8_t>& bytes, size_t& at) const override;
    bool read_record_pieces(File& file, std::vector<uint8_t>& bytes) override;

    float communication = 0;
    int16_t guide_block_x = 0;
    int16_t guide_block_y = 0;
    float guide_block_value = 0;

private:
    // Takes a visitor's sightseeing block when the remembered one has lost its draw.
    void follow_visitors();
};
