#pragma once
// The park view's part of a save game: the main view's camera record and the shown zoo, its main view for
// the slot's picture, and its panels closed before a load.
#include "game/save/park_view_saves.h"

class ZooViewSaves : public ParkViewSaves {
public:
    int write_record(File& file) override;
    int read_record(File& file) override;
    View3D* main_view() override;
    void close_panels() override;
};

extern ZooViewSaves zoo_view_saves;
