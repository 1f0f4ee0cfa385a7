#pragma once
// What the catalogues ask of the people: a visitor by unit id, as the opinions see it. The people install
// their answer; until they do no visitor is found.
//
/// The slot borrows the installed object; its owner keeps it alive until it installs null again.
#include <cstdint>

class OpinionVisitor;

class PeopleSide {
public:
    virtual ~PeopleSide() = default;
    // The visitor of that unit id, null when none.
    virtual OpinionVisitor* opinion_visitor(uint16_t unit_id);
};

// The installed people (the neutral ones while none are); installing null restores the neutral ones.
PeopleSide& people_side();
void install_people_side(PeopleSide* side);
