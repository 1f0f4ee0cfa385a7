#include "ui/ui_install.h"

#include "ui/career/career_animals_page.h"
#include "ui/centre/centre_calls.h"
#include "ui/facility/facility_calls.h"
#include "ui/park/animals/adopt_animal_panel.h"
#include "ui/park/build/terrain_editor_panel.h"
#include "ui/ui_answers.h"
#include "ui/ui_question_box.h"
#include "ui/ui_settings.h"
#include "ui/ui_view_panels.h"

namespace {
UiPanelSettings panel_answers;
UiPanelSteps panel_step_answers;
UiInterfaceSide interface_answers;
UiScreenSide screen_answers;
UiFlowScreens flow_answers;
UiViewPanels view_panel_answers;
UiQuestionBox question_answers;
UiParkPanelNews park_news_answers;
UiAdoptionSide adoption_answers;
UiExhibitEditorSide exhibit_editor_answers;
UiInfoCentre centre_answers;
UiCareerAnimalsSide career_animals_answers;
UiTutorialSide tutorial_answers;
UiFacilityPanelSide facility_answers;
} // namespace

void install_ui() {
    // The panels ask how long a slide takes and how much hover help to show.
    panel_answers.forget();
    install_panel_settings(&panel_answers);
    install_panel_steps(&panel_step_answers);
    install_interface_side(&interface_answers);
    install_screen_side(&screen_answers);
    install_view_panels(&view_panel_answers);
    install_question_box(&question_answers);
    install_flow_screens(&flow_answers);
    install_park_panel_news(&park_news_answers);
    // The animal placement and move tools ask the adoption panel.
    install_adoption_side(&adoption_answers);
    // The exhibit modes hand back to the editor's save and load tabs; the grid key shows on its buttons.
    install_exhibit_editor_side(&exhibit_editor_answers);
    // The function keys switch the information centre's pages.
    install_info_centre_side(&centre_answers);
    // The animal placement places and clears the career sheet's selected stored animal.
    install_career_animals_side(&career_animals_answers);
    // The park view's tutorial lessons, gates and marks ask the running tutorial.
    install_tutorial_side(&tutorial_answers);
    // The performer release mode reopens the show panel on its last stage.
    install_facility_panel_side(&facility_answers);
}

void uninstall_ui() {
    install_tutorial_side(nullptr);
    install_facility_panel_side(nullptr);
    install_career_animals_side(nullptr);
    install_info_centre_side(nullptr);
    install_exhibit_editor_side(nullptr);
    install_adoption_side(nullptr);
    install_park_panel_news(nullptr);
    install_flow_screens(nullptr);
    install_question_box(nullptr);
    install_view_panels(nullptr);
    install_screen_side(nullptr);
    install_interface_side(nullptr);
    install_panel_steps(nullptr);
    install_panel_settings(nullptr);
}
