#pragma once
// The economy's answers to the park world: a firm by id, the cash of a zoo's group, the visitor statistics
// of a zoo's firm and group, the research a firm has to announce and its overall rating. The application installs them
// at start-up and takes them away at shut-down.
#include "world/economy_side.h"

class Firm;

class GameEconomy : public EconomySide {
public:
    ZooFirm* firm(uint16_t firm_id) override;
    // A leaving staff member is dismissed with the departure message.
    void dismiss(Zoo& zoo, UnitBody* staff) override;
    float group_cash(const Zoo& zoo) override;
    VisitorStatistics* visitor_statistics(const Zoo& zoo, int which) override;
    bool research_to_announce(const Zoo& zoo, ResearchNews& news) override;
    float research_progress(const Zoo& zoo, int kind, int index) override;
    float firm_rating(const Zoo& zoo) override;
    Goods* add_goods(uint32_t shop_item, int16_t goods_type, uint16_t animal) override;
    Goods* goods(uint16_t id) override;
    void remove_goods(uint16_t id) override;
    bool shop_sells_category(const Item& shop, int category) override;

private:
    static Firm* zoo_firm(const Zoo& zoo);
};

// Installs the economy's answers; uninstalling restores the neutral ones.
void install_economy();
void uninstall_economy();
// The firms, the groups, the goods entries and the message log emptied (a game cleared).
void clear_economy();
