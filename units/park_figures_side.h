#pragma once
// What the goal, opinion and advice conditions ask of the game above the units: a zoo firm's figures, the
// player group's month figures and tables, the fee constants, a zoo's release and donation figures and the
// player's photos. The game installs its answers; until it does every figure reads 0, there is no group
// and no photo.
//
/// The slot borrows the installed object; its owner keeps it alive until it installs null again.
#include "engine/service.h"

#include <cstdint>

class Zoo;

// Figures of a zoo's firm.
enum class FirmFigure : uint8_t { variety_rating, admission_fee, hygiene_rating, visitor_awareness, satisfaction };

// Figures of the player's group. Those kept by month are read for the running month (0) or the last
// closed one (-1); the others ignore the month.
enum class GroupFigure : uint8_t {
    visitor_spending, // by month
    facility_variety, // by month
    income,           // by month: the three income accounts
    expense,          // by month: the nine expense accounts
    visitor_count,    // by month
    loan,
    visitors_so_far,
    boat_rides_so_far,
    train_rides_so_far,
    animal_deaths,     // both death counters
    firm_satisfaction, // the mean satisfaction of the group's firms
};

// The group's tables per subspecies.
enum class SubspeciesFigure : uint8_t { births, adults_sold, young_sold, adult_proceeds, young_proceeds };

// The group's month figures per goods record.
enum class GoodsFigure : uint8_t { profit, revenue };

// A zoo's own counters; the per-subspecies one takes the subspecies.
enum class ZooFigure : uint8_t { released, released_of_subspecies, donations };

// The firms' fee constants.
enum class FeeConstant : uint8_t { min_fee, standard_fee, max_fee };

class ParkFiguresSide {
public:
    virtual ~ParkFiguresSide() = default;
    virtual float firm_figure(const Zoo&, FirmFigure) { return 0; }
    // Whether the player's group exists; every group figure of a game without one reads 0.
    virtual bool has_group() { return false; }
    virtual float group_figure(GroupFigure, int) { return 0; }
    // Whether the running month is the game's first (no month closed yet).
    virtual bool first_month() { return true; }
    // Entry k of a per-subspecies table; 0 outside the table.
    virtual float subspecies_figure(SubspeciesFigure, int) { return 0; }
    // A goods record's month figure (running 0, last closed -1); 0 outside the table.
    virtual float goods_figure(GoodsFigure, int, int) { return 0; }
    virtual float zoo_figure(const Zoo&, ZooFigure, int) { return 0; }
    virtual float fee_constant(FeeConstant) { return 0; }
    // Whether a photo of the player's collection has a content flag in the mask.
    virtual bool has_photo(uint32_t) { return false; }
};

// The installed answers (the neutral ones while none are); installing null restores the neutral ones.
inline ParkFiguresSide& park_figures_side() { return ServiceSlot<ParkFiguresSide>::get(); }
inline void install_park_figures_side(ParkFiguresSide* side) { ServiceSlot<ParkFiguresSide>::install(side); }
