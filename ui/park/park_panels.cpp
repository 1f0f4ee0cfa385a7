#include "ui/park/park_panels.h"

BotMenuBar bot_menu_bar;
ActionCostDisplay action_cost_display;
TerrainEditorPanel terrain_editor;
AnimalPanel animal_panel;
AnimalShowPanel animal_show_panel;
SaveLoadExhibitPanel save_load_exhibit_panel;
MiniMap mini_map;
MessagePanel message_panel;
PhotoAlbum photo_album;
ItemDetailPanel item_detail_panel;
TouringFacilityPanel touring_facility_panel;
GoodsPanel goods_panel;
AdoptAnimalPanel adopt_animal_panel;
CareerPanel career_panel;
EduCenterPanel edu_center_panel;
RenamePanel rename_panel;
NotePanel note_preference_panel;
NotePanel note_consultant_panel;
NotePanel note_goal_panel;
VideoCapturePanel video_capture_panel;
PhotoCapturePanel photo_capture_panel;

int32_t MiniMap::on_init() {
    place(0, 0, 286, 221);
    return 1;
}

int32_t VideoCapturePanel::on_init() {
    full_screen();
    return 1;
}

int32_t PhotoCapturePanel::on_init() {
    full_screen();
    return 1;
}
