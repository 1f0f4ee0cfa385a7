#pragma once
// What a unit is doing, in the player's words: a text per order (table ORDDESC: data orders of ORDER.RES
// and the built-in unit orders) and a text per action of a sub-order (table SORDDESC, by position).
// order_desc_res and sub_order_desc_res own their records.
#include "data/catalogue_table.h"

#include <cstdint>
#include <string>

struct OrderDesc {
    uint16_t index = 0;
    std::string name;        // the order's name as the row gives it
    std::string description; // "" when the table's text is blank
    uint16_t order = 0;      // a built-in unit order when unit_order is 1, else an ORDER.RES order; 0 unknown
    uint8_t unit_order = 0;

    const char* text() const { return description.empty() ? nullptr : description.c_str(); }
};

struct SubOrderDesc {
    uint16_t index = 0;
    std::string description;

    const char* text() const { return description.empty() ? nullptr : description.c_str(); }
};

class OrderDescRes {
public:
    void init();
    void deinit();
    // The first record describing that order with that flag, null for none.
    const OrderDesc* find(int order, int unit_order) const;
    const OrderDesc* get(int i) const { return records.get(i); }
    int count() const { return records.count(); }

    CatalogueTable<OrderDesc> records;
    uint8_t loaded = 0;
};

class SubOrderDescRes {
public:
    void init();
    void deinit();
    // The text of an action code (the row at 0-based position `action`), null when blank or absent.
    const char* text(int action) const;
    const SubOrderDesc* get(int i) const { return records.get(i); }
    int count() const { return records.count(); }

    CatalogueTable<SubOrderDesc> records;
    uint8_t loaded = 0;
};

extern OrderDescRes order_desc_res;
extern SubOrderDescRes sub_order_desc_res;
extern const TableColumns<OrderDesc> order_desc_columns;
extern const TableColumns<SubOrderDesc> sub_order_desc_columns;
