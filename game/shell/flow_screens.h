#pragma once
// What the game flow asks of the park view and the interface while it moves between the main menu and the
// games: closing the park panels, pointing the camera at a new park, redrawing a re-textured ground, and
// the menu, scenario panel and tutorial it opens. The view and the interface install their answers; until
// they do nothing opens and the camera stays where it is.
//
/// The slot borrows the installed object; its owner keeps it alive until it installs null again.
class Item;
class Zoo;

class FlowScreens {
public:
    virtual ~FlowScreens() = default;
    // Every open park panel closes.
    virtual void close_panels() {}
    // The camera looks at the park's entrance, or starts its default move without one.
    virtual void look_at_entrance(Zoo&, Item*) {}
    // The park's ground layers and textures are built again after its terrain changed.
    virtual void refresh_terrain(Zoo&) {}
    // The main view's camera keeps its target and heading and stands at that distance from it.
    virtual void set_camera_distance(float) {}
    virtual void open_main_menu() {}
    // The scenario panel at that step (3: the scenario's result).
    virtual void open_scenario_panel(int) {}
    // Tutorial n starts and its panel opens.
    virtual void start_tutorial(int) {}
};

// The installed screens (the neutral ones while none are); installing null restores the neutral ones.
FlowScreens& flow_screens();
void install_flow_screens(FlowScreens* screens);
