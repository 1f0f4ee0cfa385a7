#pragma once
// The park editor's one-level undo records as the park world makes them: a cost record booked when the
// record is undone, and the base the park view keeps as its latest record.
#include "world/cell_rect.h"

#include <cstdint>

class Zoo;
class ZooGrid;
struct CostColour;

// Money an edit moved: an expense refund (category set) or a transfer between two asset accounts.
struct UndoCost {
    static constexpr uint32_t colour_none = 0xFFFFFFFFu;

    void clear() { *this = UndoCost(); }
    void set_asset_move(uint32_t to, uint32_t from, float value, uint32_t rgba) {
        clear();
        to_account = to;
        from_account = from;
        amount = value;
        colour = rgba;
    }
    void set_expense_refund(uint32_t category, float value, uint32_t rgba) {
        clear();
        expense_category = category;
        amount = value;
        colour = rgba;
    }
    // Adds to an asset transfer, as a removal sells piece after piece.
    void add_asset_move(uint32_t to, uint32_t from, float value, uint32_t rgba) {
        set_asset_move(to, from, amount + value, rgba);
    }
    // Adds to an expense refund of the category, as an edit removes piece after piece.
    void add_expense_refund(uint32_t category, float value, uint32_t rgba) {
        set_expense_refund(category, amount + value, rgba);
    }
    // Books the record on the zoo's firm and its group; nothing without a firm.
    void book(ZooGrid& zoo) const;
    // The same, and with show the amount floats over the rectangle in the record's colour (no text
    // without a firm).
    void book(ZooGrid& zoo, CellRect area, bool show) const;
    // Shows an amount over a rectangle in a record colour (bytes red, green, blue, alpha).
    static void show(CellRect area, float amount, uint32_t rgba);

    float amount = 0.0f;
    uint32_t expense_category = 0;
    uint32_t to_account = 0;
    uint32_t from_account = 0;
    uint32_t colour = colour_none; // bytes red, green, blue, alpha in memory order
};

class ZooUndo {
public:
    explicit ZooUndo(uint8_t kind) : record_kind(kind) {}
    virtual ~ZooUndo() = default;
    ZooUndo(const ZooUndo&) = delete;
    ZooUndo& operator=(const ZooUndo&) = delete;

    virtual void undo() = 0;
    // The cells a terrain stroke touched, for the records that keep them; others ignore it.
    virtual void set_area(const CellRect&) {}

    uint8_t record_kind;
    uint16_t tag = 0; // the view's code for the record while it is the latest one
    UndoCost cost;
};
