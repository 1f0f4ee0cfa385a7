/*
 * Loads two text tables and answers what an order or an action is called. Rows of the first are
 * matched by order number and a flag that separates built-in unit orders from data orders; rows of
 * the second go by position alone. The order names must be resolvable before init, since the
 * numbers are looked up while the table loads.
 */
#include "data/living/order_desc_res.h"

#include "data/living/order_res.h"
#include "data/unit_script_side.h"

#include <cctype>
#include <cstring>

OrderDescRes order_desc_res;
SubOrderDescRes sub_order_desc_res;

const TableColumns<OrderDesc> order_desc_columns{
    "ORDDESC",
    {
        column::text("NAME", 64, &OrderDesc::name),
        column::custom<OrderDesc>("UNITORDER", 'C', 1,
                                  [](OrderDesc& r, const char* t, const void*) {
                                      // Both lookups use r.name, so NAME must already be filled
                                      // when this column runs.
                                      if (std::toupper(static_cast<unsigned char>(t[0])) == 'Y') {
                                          r.unit_order = 1;
                                          r.order =
                                              static_cast<uint16_t>(unit_script_side().unit_order(r.name.c_str()));
                                      } else {
                                          r.order = order_res.find_order(r.name.c_str());
                                      }
                                  }),
        column::dos_text("TEXT", 40, &OrderDesc::description),
    }};

// NAME is accepted and dropped, because these rows are identified by their position.
const TableColumns<SubOrderDesc> sub_order_desc_columns{
    "SORDDESC",
    {
        column::custom<SubOrderDesc>("NAME", 'C', 32, [](SubOrderDesc&, const char*, const void*) {}),
        column::dos_text("TEXT", 40, &SubOrderDesc::description),
    }};

void OrderDescRes::init() {
    deinit();
    records.load(order_desc_columns);
    loaded = 1;
}

void OrderDescRes::deinit() {
    if (!loaded) return;
    records.clear();
    loaded = 0;
}

const OrderDesc* OrderDescRes::find(int order, int unit_order) const {
    for (const OrderDesc& d : records)
        if (d.order == order && d.unit_order == unit_order) return &d;
    return nullptr;
}

void SubOrderDescRes::init() {
    deinit();
    records.load(sub_order_desc_columns);
    loaded = 1;
}

void SubOrderDescRes::deinit() {
    if (!loaded) return;
    records.clear();
    loaded = 0;
}

const char* SubOrderDescRes::text(int action) const {
    // Actions count from 0 and records from 1: action 0 reads row 1.
    const SubOrderDesc* d = records.get(action + 1);
    return d ? d->text() : nullptr;
}
