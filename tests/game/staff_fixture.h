#pragma once
// Staff for the snapshot and zoo map tests: a worker that keeps all seven worker skills, standing in for the
// worker classes, and a zoo map's staff entry laid out by hand.
#include "people/staff/staff.h"
#include "platform/byte_stream.h"

#include <cstdint>
#include <vector>

namespace test {

class SkilledWorker : public UWorker {
public:
    explicit SkilledWorker(UnitClass cls, float start = 0.0f) : UWorker(cls) {
        for (float& s : skills) s = start;
    }
    float get_skill() const override { return 0; }
    float* skill_field(StaffSkill s) override { return &skills[static_cast<int>(s)]; }
    float skill(StaffSkill s) const { return skills[static_cast<int>(s)]; }
    float skills[7] = {};
};

struct StaffEntryResearch {
    char letter;
    const char* name;
};

// A staff entry: name (and, in the newer layout, the three name words), diligence 70, morale 60, base
// morale 50, salary 900, the staff flag 0, then management 20, knowledge 21, subdue 22, animal care 23,
// `feed`, cure 25, communication 26, technical 27, cleaning 28, and the research entries.
inline void write_staff_entry(ByteWriter& out, bool named, uint16_t first_name, float feed,
                              const std::vector<StaffEntryResearch>& research = {}) {
    out.fixed_string("Kim", 33);
    if (named) {
        out.u16(first_name);
        out.u16(0);
        out.u16(5);
    }
    for (float v : {70.0f, 60.0f, 50.0f, 900.0f}) out.f32(v);
    out.i8(0);
    for (int k = 0; k < 9; ++k) out.f32(k == 4 ? feed : 20.0f + static_cast<float>(k));
    out.u16(static_cast<uint16_t>(research.size()));
    for (const StaffEntryResearch& r : research) {
        out.u8(static_cast<uint8_t>(r.letter));
        out.fixed_string(r.name, 32);
        out.f32(12.0f);
        out.f32(3000.0f);
        out.u8(1);
    }
}

} // namespace test
