#pragma once
// What the park view asks of the exhibit editor's toolbar: the exhibit modes hand back to its save or
// load page when they end, and the grid key shows the grid's state on its grid buttons. The interface
// installs its answer; until it does nothing answers.
//
/// The slot borrows the installed object; its owner keeps it alive until it installs null again.

class ExhibitEditorSide {
public:
    virtual ~ExhibitEditorSide() = default;
    // The toolbar opened on its exhibit page: the designs to save over (save_page) or to place.
    virtual void open_exhibit_page(bool save_page);
    // The toolbar's grid buttons show the grid on or off.
    virtual void set_grid_buttons(bool on);
};

// The installed answer (the neutral one while none is); installing null restores the neutral one.
ExhibitEditorSide& exhibit_editor_side();
void install_exhibit_editor_side(ExhibitEditorSide* side);
