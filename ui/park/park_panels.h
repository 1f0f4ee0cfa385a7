#pragma once
// The park panels: the terrain and exhibit editor, the animal, adoption, enrichment and
// facility panels, the mini map, the messages, the photo album and the capture screens, the notes and the
// small boxes. Each is one global panel; those whose place depends on nothing but the screen place
// themselves when they are set up.
#include "ui/camera/mini_map.h"
#include "ui/camera/photo_album.h"
#include "ui/camera/photo_capture_panel.h"
#include "ui/camera/video_capture_panel.h"
#include "ui/career/career_panel.h"
#include "ui/facility/animal_show_panel.h"
#include "ui/facility/edu_center_panel.h"
#include "ui/facility/goods_panel.h"
#include "ui/facility/item_detail_panel.h"
#include "ui/facility/touring_facility_panel.h"
#include "ui/park/animals/adopt_animal_panel.h"
#include "ui/park/animals/animal_panel.h"
#include "ui/park/bot_menu_bar.h"
#include "ui/park/build/action_cost_display.h"
#include "ui/park/build/enrichment_shop.h"
#include "ui/park/build/facility_catalogue.h"
#include "ui/park/build/save_load_exhibit_panel.h"
#include "ui/park/build/terrain_editor_panel.h"
#include "ui/park/news/message_panel.h"
#include "ui/park/news/note_panel.h"
#include "ui/park/news/zoo_open_panel.h"
#include "ui/park/rename_panel.h"
#include "ui/shell_panel.h"

extern BotMenuBar bot_menu_bar;
// The floating amounts over the park: not a panel, set up at its own step.
extern ActionCostDisplay action_cost_display;
// The exhibit editor's toolbar (the world's own terrain editor is TerrainEditor).
extern TerrainEditorPanel terrain_editor;
extern AnimalPanel animal_panel;
extern AnimalShowPanel animal_show_panel;
extern SaveLoadExhibitPanel save_load_exhibit_panel;
extern MiniMap mini_map;
extern MessagePanel message_panel;
extern PhotoAlbum photo_album;
extern ItemDetailPanel item_detail_panel;
extern TouringFacilityPanel touring_facility_panel;
extern GoodsPanel goods_panel;
extern AddItemVisitorPanel add_item_visitor_panel;
extern AdoptAnimalPanel adopt_animal_panel;
extern CareerPanel career_panel;
extern EduCenterPanel edu_center_panel;
extern AnimalEnrichmentPanel animal_enrichment_panel;
extern NotePanel note_preference_panel;
extern NotePanel note_consultant_panel;
extern NotePanel note_goal_panel;
extern VideoCapturePanel video_capture_panel;
extern PhotoCapturePanel photo_capture_panel;
