#pragma once
// What the career asks of the list of exhibit design files: whether it lists a design file, and a new scan
// after designs were unlocked. The list installs its answers; until it does, no design is listed and a scan
// does nothing.
//
/// The slot borrows the installed object; its owner keeps it alive until it installs null again.
#include "engine/service.h"

class ExhibitListSide {
public:
    virtual ~ExhibitListSide() = default;
    // The design file (a game path such as "EXHIBIT\UNLOCKED\00LION.XBT"), letters compared without regard
    // to case.
    virtual bool lists_exhibit(const char*) { return false; }
    virtual void rescan() {}
};

inline ExhibitListSide& exhibit_list_side() { return ServiceSlot<ExhibitListSide>::get(); }
inline void install_exhibit_list_side(ExhibitListSide* side) { ServiceSlot<ExhibitListSide>::install(side); }
