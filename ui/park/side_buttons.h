#pragma once
// The three round side buttons at the left end of the bottom-docked panels, which switch between panels
// that read as faces of one editor: the animal trio (exhibit editor, adoption, enrichment shop: on
// terrain_editor, adopt_animal_panel, animal_enrichment_panel and animal_panel) and the visitor trio
// (visitor list, complaint list, facility catalogue: on add_item_visitor_panel). Each face names the
// panel it opens through the park view's panel table (view_panels().open with the face's argument), so this
// header can sit beside the panels' globals.
//
// A panel holding a trio:
//   on_init:   side.init(SideButtons::animals, SideButtons::adoption_face);   // its own face pressed
//   draw:      side.enable_for_scenario(game.scenario_level); side.draw();
//   detect:    const int face = side.detect();
//              if (face != SideButtons::none) { if (face != side.own_face) { close(); side.open(face); } return 1; }
//   on_deinit: side.reset();
// A click on the own face keeps it pressed; a click on another face releases it, and the owner closes itself
// (its own close) before side.open(face) opens the other panel, which then presses its own face.
//
/// The buttons are held by value; their sprite sets are the interface's global ones.
#include "gx2d/button.h"

#include <cstdint>

class SideButtons {
public:
    enum Trio : uint8_t { animals, visitors };
    // Faces of the animal trio, then of the visitor trio, by their place from the top.
    static constexpr int exhibit_face = 0, adoption_face = 1, enrichment_face = 2;
    static constexpr int visitor_list_face = 0, complaints_face = 1, catalogue_face = 2;
    static constexpr int count = 3;
    static constexpr int none = -1;

    struct Face {
        const char* set_name; // the sprite set's table ("COMMONIS", "VPANEL2")
        const char* sprites[4];
        const char* help;
        const char* disabled_help; // shown while scenario 1 disables the face; null: never disabled
        uint8_t opens;    // the park view's name of the panel (a ViewPanel, which the panels' globals hide here)
        int32_t argument; // the panel table's open argument
    };
    // The faces of a trio from the top.
    static const Face* faces(Trio trio);

    // Sets up the three buttons at (125, Y), (133, Y + 44) and (145, Y + 87) of the bottom frame, with
    // circle hit shapes, the own face pressed; false when a sprite set has none of a face's sprites.
    bool init(Trio trio, int own);
    void reset();
    // Scenario 1 disables the faces that have a disabled hover key; any other scenario enables all three
    // with no disabled hover key.
    void enable_for_scenario(uint16_t scenario);
    // The own face pressed, the other two released.
    void press_own();
    void draw();
    // The face clicked this frame (own or other, see above), none without a click.
    int detect();
    // Opens the face's panel through the panel table.
    void open(int face) const;

    Button buttons[count];
    Trio trio = animals;
    int own_face = 0;
};
