#pragma once
// What the park view asks of the facility panels: the show stage the animal show panel showed last, open or
// closed (0 none), where the performer release mode reopens the panel. The interface installs its answer;
// until it does there is no stage.
//
/// The slot borrows the installed object; its owner keeps it alive until it installs null again.
#include <cstdint>

class FacilityPanelSide {
public:
    virtual ~FacilityPanelSide() = default;
    virtual uint32_t last_show_item();
};

// The installed answer (the neutral one while none is); installing null restores the neutral one.
FacilityPanelSide& facility_panel_side();
void install_facility_panel_side(FacilityPanelSide* side);
