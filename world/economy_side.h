#pragma once
// What the park world asks of the game's economy: the firm that runs a zoo and its group, their visitor
// statistics and research, the goods entries of the shops, and the dismissal of staff. The game installs
// its answers at start-up; until it does there is no firm (no money moves, the cash never runs short), no
// goods entry, nothing is researched and a dismissed member stays.
//
/// The slot borrows the installed object; its owner keeps it alive until it installs null again.
#include <cstdint>

class Item;
class UnitBody;
class Zoo;
class ZooFirm;
struct Goods;

// Running statistics of departed visitors, kept by the firm and by its group.
struct VisitorStatistics {
    int32_t departed = 0;
    float satisfaction_sum = 0;
    float mean_spending = 0;
    int32_t spending_count = 0;
};

// A finished research project waiting to be announced.
struct ResearchNews {
    uint8_t kind = 0; // picks the box's answer handler
    uint16_t researcher = 0;
    uint16_t entry = 0;
};

class EconomySide {
public:
    virtual ~EconomySide() = default;
    // The firm of that id, null when none.
    virtual ZooFirm* firm(uint16_t firm_id);
    // Dismisses a staff member, which also takes the member out of the zoo.
    virtual void dismiss(Zoo& zoo, UnitBody* staff);
    // The cash of the zoo's group.
    virtual float group_cash(const Zoo& zoo);
    // which 0 the firm's, 1 the group's; null when there is no firm.
    virtual VisitorStatistics* visitor_statistics(const Zoo& zoo, int which);
    // A finished research project of the zoo's firm to announce; false when none waits.
    virtual bool research_to_announce(const Zoo& zoo, ResearchNews& news);
    // Research progress (0..100, 101 needing none) of the zoo's firm for a kind and index (3 goods).
    virtual float research_progress(const Zoo& zoo, int kind, int index);
    // A new goods entry for a shop item (goods type, animal unit id); null when none could be made.
    virtual Goods* add_goods(uint32_t shop_item, int16_t goods_type, uint16_t animal);
    // The goods entry of that id, null when none has it.
    virtual Goods* goods(uint16_t id);
    // Frees the goods entry of that id (its shop is going); nothing when none has it.
    virtual void remove_goods(uint16_t id);
    // Whether the shop has at least one goods entry of that goods category.
    virtual bool shop_sells_category(const Item& shop, int category);
    // The overall rating (0 to 100) of the zoo's firm; 0 without a firm.
    virtual float firm_rating(const Zoo& zoo);
};

// The installed economy (the neutral one while none is); installing null restores the neutral one.
EconomySide& economy_side();
void install_economy_side(EconomySide* side);
