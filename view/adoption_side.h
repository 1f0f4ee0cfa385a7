#pragma once
// What the park view's animal placement and move tools ask of the interface's adoption panel: the "'" key
// switched the animal to the other gender, "[" and "]" step the chosen look, and a cancelled move hands
// back to the panel's list. The interface installs its answer; until it does nothing happens.
//
/// The slot borrows the installed object; its owner keeps it alive until it installs null again.
class AdoptionSide {
public:
    virtual ~AdoptionSide() = default;
    // The view has already set the placed animal to the other gender's model; the list shows that gender
    // (female true) and is built again.
    virtual void gender_changed(bool female);
    // The list's selection moves by -1 or +1, which sets the animal to place and enters the placement mode
    // again.
    virtual void step_selection(int step);
    // The panel opens again at its list page.
    virtual void open_again();
};

// The installed answer (the neutral one while none is); installing null restores the neutral one.
AdoptionSide& adoption_side();
void install_adoption_side(AdoptionSide* side);
