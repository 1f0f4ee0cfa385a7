#pragma once
// What the save game asks of the park view: its record (the main view's camera and the shown zoo), its
// main view for the slot's thumbnail, and closing its panels before a load. The park view installs its
// answers; until it does, the record is a zero camera with no zoo and there is no view to picture.
//
/// The slot borrows the installed object; its owner keeps it alive until it installs null again.
#include <cstdint>

class File;
class View3D;

class ParkViewSaves {
public:
    static constexpr uint32_t camera_record_size = 40;

    virtual ~ParkViewSaves() = default;
    // The 40-byte camera record as one piece, then the u16 id of the shown zoo as another.
    virtual int write_record(File& file);
    // Reads both back: the camera is set and the zoo shown, the view in its default mode.
    virtual int read_record(File& file);
    virtual View3D* main_view();
    virtual void close_panels();
};

ParkViewSaves& park_view_saves();
void install_park_view_saves(ParkViewSaves* side);
