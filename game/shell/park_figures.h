#pragma once
// The game's answers to the goal, opinion and advice conditions: the figures of a zoo's firm, of the
// player's group (its month figures, counters and tables), the firms' fee constants and the player's
// photos.
#include "units/park_figures_side.h"

class Group;

class GameParkFigures : public ParkFiguresSide {
public:
    float firm_figure(const Zoo& zoo, FirmFigure figure) override;
    bool has_group() override { return player_group() != nullptr; }
    float group_figure(GroupFigure figure, int month) override;
    bool first_month() override;
    float subspecies_figure(SubspeciesFigure figure, int subspecies) override;
    float goods_figure(GoodsFigure figure, int goods, int month) override;
    // The money given at a zoo's donation boxes; the zoo's release counters are not kept and read 0.
    float zoo_figure(const Zoo& zoo, ZooFigure figure, int k) override;
    float fee_constant(FeeConstant which) override;
    bool has_photo(uint32_t mask) override;

    // The first group of the list, null when there is none.
    static Group* player_group();
};

void install_park_figures();
void uninstall_park_figures();
