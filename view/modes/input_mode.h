#pragma once
// An interaction mode of the park view: the steps the view runs while the mode is the current one (one
// object may serve several mode numbers, each step is given the number), and the view and the other modes
// it reaches through its host.
#include "view/modes/mode_host.h"
#include "view/modes/tool_draw.h"
#include "view/picking.h"

#include <cstdint>

class Item;
class WorldObject;
class ZooUndo;

class InputMode {
public:
    explicit InputMode(ModeHost& host) : host(host) {}
    virtual ~InputMode() = default;
    InputMode(const InputMode&) = delete;
    InputMode& operator=(const InputMode&) = delete;

    // The view is made or given back: what the mode keeps between its runs (its previews) with it.
    virtual void init() {}
    virtual void deinit() {}
    // The mode of that number is entered, or left for another.
    virtual void enter(int8_t) {}
    virtual void leave(int8_t) {}
    // The input step and the drawing step of the mode of that number.
    virtual void process(int8_t) {}
    virtual void render(int8_t) {}

    // The item of the id and stamp while it lives; null once it is gone or the id names another item.
    static Item* live_item(uint32_t id, uint32_t stamp);
    // A preview's actor given back (the preview stays for the next run).
    static void release_preview(WorldObject* preview);

protected:
    Zoo* current_zoo() const { return host.current_zoo(); }
    View3D* park_view() const { return host.park_view(); }
    Scene* park_scene() const { return host.park_scene(); }
    int8_t mode() const { return host.current_mode(); }
    void set_mode(int8_t new_mode, uint8_t skip_if_same) { host.set_mode(new_mode, skip_if_same); }
    ViewModes& modes() const { return host.modes(); }
    ParkPicker picker() const { return host.picker(); }
    ToolDraw tools() const { return host.tools(); }
    Actor* create_ghost_actor(ModelHandle* model, uint32_t kind, void* data, ActorOwnerRecord& owner, Sector* sector) {
        return host.create_ghost_actor(model, kind, data, owner, sector);
    }
    // The services the modes share (view_modes.cpp): the status line's text, written only while a mode
    // step runs; the text of t_inter shown there (0: nothing); the undo record held (see ViewModes).
    void set_status_text(const char* text) const;
    void show_refusal(int32_t text) const;
    void set_undo(ZooUndo* record, uint16_t code) const;

    ModeHost& host;
};
