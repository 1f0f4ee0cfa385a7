#pragma once
// Corrections of a unit's bounding sphere per animation group, action and condition, from the table
// BSPHERE: an offset for the centre and a factor for the radius. bounding_sphere_res owns the rows,
// sorted for binary search; the panther's rows also serve the jaguar.
#include "data/catalogue_table.h"

#include <cstdint>
#include <vector>

struct BoundingSphereInfo {
    uint16_t index = 0; // row number in the table
    uint32_t unit = 0;  // 1 when the row's kind is "UNIT"
    int16_t group = 0;
    int16_t action = 0;
    int16_t condition = 0;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float radius_factor = 0.0f;
};

class BoundingSphereRes {
public:
    void init();
    void deinit();
    // The rows of a loaded table: shared with the jaguar, then sorted.
    void take_rows(const CatalogueTable<BoundingSphereInfo>& table);

    // The row of exactly (group, action, condition), null for none.
    const BoundingSphereInfo* find(int group, int action, int condition) const;
    // The row for (group, action, condition), or for condition 0 when there is none.
    const BoundingSphereInfo* find_with_default(int group, int action, int condition) const;
    // Moves the centre (x, y, z) by the row's offset and multiplies the radius by its factor; true when a
    // row applied.
    bool adjust(int group, int action, int condition, float* centre, float& radius) const;
    const BoundingSphereInfo* record(int i) const {
        return i >= 1 && i <= count() ? &rows[static_cast<size_t>(i - 1)] : nullptr;
    }
    int count() const { return static_cast<int>(rows.size()); }

    std::vector<BoundingSphereInfo> rows;
};

extern BoundingSphereRes bounding_sphere_res;
extern const TableColumns<BoundingSphereInfo> bounding_sphere_columns;
