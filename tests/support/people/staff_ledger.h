#pragma once
// Accounts for the staff tests: the firm (id 1) and its group add up what is booked on them as training
// (category 5); the group's cash, the firm's rating and whether the firm has a group at all are set by the
// test.
//     test::StaffEconomy economy;
//     test::Installed<EconomySide> scope{economy};
#include "people/staff/staff.h"
#include "world/economy_side.h"
#include "world/park/zoo_item_services.h"

namespace test {

struct TrainingLedger : ZooAccounts {
    void move_asset(int, int, float) override {}
    void add_expense(int category, float amount) override {
        if (category == UStaff::expense_training) training += amount;
    }
    void add_income(int, float) override {}
    float training = 0;
};

struct StaffFirm : ZooFirm {
    void move_asset(int, int, float) override {}
    void add_expense(int category, float amount) override { ledger.add_expense(category, amount); }
    void add_income(int, float) override {}
    ZooAccounts* group() override { return has_group ? &group_ledger : nullptr; }
    TrainingLedger ledger, group_ledger;
    bool has_group = true;
};

struct StaffEconomy : EconomySide {
    ZooFirm* firm(uint16_t id) override { return id == 1 ? &the_firm : nullptr; }
    float group_cash(const Zoo&) override { return cash; }
    float firm_rating(const Zoo&) override { return rating; }
    StaffFirm the_firm;
    float cash = 0;
    float rating = 0;
};

} // namespace test
