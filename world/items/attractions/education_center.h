#pragma once
// The education centre (item type 127): it offers the programmes the park has researched, counts each
// programme's uses through the day and rates itself by what it offers.
#include "world/items/item.h"

#include <cstdint>
#include <memory>

class EducationCenter : public Item {
public:
    static constexpr int research_kind = 2; // education programmes in the firm's research

    EducationCenter() = default;
    ~EducationCenter() override;

    EducationCenter* as_education_center() override { return this; }
    // The item's set-up, then one zeroed counter per programme of the catalogue.
    int set_up(uint16_t zoo, int16_t info, uint8_t orient, int16_t cell_x, int16_t cell_y) override;
    // Frees the counters, then the item's own.
    void release() override;
    // A new day: every counter back to 0.
    void daily() override;

    // The researched programmes' count and mean enjoyment, weighted by the item constants; 0 without any.
    float score() const;
    // A researched programme drawn with its enjoyment as weight; 0 without any or when the weights sum
    // below 1.
    int32_t pick_programme();
    // Counter k (1-based) of the uses; null outside the counters.
    uint32_t* slot(int32_t k) const { return k >= 1 && k <= use_count ? &uses[k - 1] : nullptr; }
    int32_t counter_count() const { return use_count; }

    // The item record, a presence word and the counters.
    int write(File& file) override;
    // Counters come back at the catalogue's programme count: missing ones zero, extra ones skipped.
    int read(File& file) override;
    // The firm of the centre's zoo has researched the programme completely.
    bool researched(int32_t programme) const;

private:
    void allocate();

    std::unique_ptr<uint32_t[]> uses;
    int32_t use_count = 0;
};
