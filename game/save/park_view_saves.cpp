/*
 * Provides the park view's part of the save stream while none is installed, with a record of fixed
 * layout.
 */
#include "game/save/park_view_saves.h"

#include "engine/service.h"
#include "game/save/save_pieces.h"

int ParkViewSaves::write_record(File& file) {
    const uint8_t camera[camera_record_size] = {};
    return file.write(camera, sizeof camera) && put_u16_piece(file, 0);
}

// The values are read only to move the stream past them, then dropped.
int ParkViewSaves::read_record(File& file) {
    uint8_t camera[camera_record_size];
    uint16_t zoo = 0;
    return file.read(camera, sizeof camera) && get_u16_piece(file, zoo);
}

View3D* ParkViewSaves::main_view() { return nullptr; }
void ParkViewSaves::close_panels() {}

ParkViewSaves& park_view_saves() { return ServiceSlot<ParkViewSaves>::get(); }
void install_park_view_saves(ParkViewSaves* side) { ServiceSlot<ParkViewSaves>::install(side); }
