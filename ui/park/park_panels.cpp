/*
 * Defines global park panels together, so that constructors needing run time run from top to
 * bottom. The three notes are separate objects of one class.
 */
#include "ui/park/park_panels.h"

BotMenuBar bot_menu_bar;
ActionCostDisplay action_cost_display;
TerrainEditorPanel terrain_editor;
AnimalPanel animal_panel;
AnimalShowPanel animal_show_panel;
SaveLoadExhibitPanel save_load_exhibit_panel;
MessagePanel message_panel;
ItemDetailPanel item_detail_panel;
TouringFacilityPanel touring_facility_panel;
GoodsPanel goods_panel;
AdoptAnimalPanel adopt_animal_panel;
CareerPanel career_panel;
EduCenterPanel edu_center_panel;
NotePanel note_preference_panel;
NotePanel note_consultant_panel;
NotePanel note_goal_panel;
