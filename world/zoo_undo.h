#pragma once
// The park editor's one-level undo records as the park world makes them: a cost record booked when the
// record is undone, and the base the park view keeps as its latest record.
#include <cstdint>

class Zoo;

// What undoing an edit books: an expense or an income of a category, with the colour of its floating text.
struct UndoCost {
    enum Kind : uint8_t { none = 0, expense = 1, income = 2 };

    uint8_t kind = none;
    int16_t category = 0;
    int16_t subcategory = 0;
    float amount = 0;
    uint32_t colour = 0;

    // Sets the kind, category and colour and adds the amount.
    void set_expense(int category, int subcategory, float amount, uint32_t colour);
    void set_income(int category, float amount, uint32_t colour);
    // Books the amount on the zoo's firm (nothing without a firm or an amount).
    void book(Zoo& zoo) const;
};

class ZooUndo {
public:
    explicit ZooUndo(uint8_t kind) : record_kind(kind) {}
    virtual ~ZooUndo() = default;
    ZooUndo(const ZooUndo&) = delete;
    ZooUndo& operator=(const ZooUndo&) = delete;

    virtual void undo() = 0;

    uint8_t record_kind;
    uint16_t tag = 0; // the view's code for the record while it is the latest one
    UndoCost cost;
};
