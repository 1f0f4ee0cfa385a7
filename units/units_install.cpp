#include "units/units_install.h"

#include "data/expression_service.h"
#include "data/order_desc_res.h"
#include "units/math_expression.h"
#include "units/unit_order_names.h"

void install_units() {
    // The catalogues' conditions are parsed by the expression engine.
    install_condition_factory();
    // The order description table names built-in unit orders.
    install_unit_order_lookup();
}

void uninstall_units() {
    condition_factory = nullptr;
    unit_order_lookup = nullptr;
}
