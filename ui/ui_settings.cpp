#include "ui/ui_settings.h"

#include "data/game_play_res.h"
#include "game/app/config_record.h"

float UiPanelSettings::slide_seconds() {
    if (!read) {
        const GamePlaySection* section = game_play_res.section("FRAME2D");
        const GamePlayEntry* entry = section ? section->value("SLIDEINT") : nullptr;
        seconds = entry ? game_play_to_float(entry->value) : PanelSettings::slide_seconds();
        // Kept once the tuning file is there; asked before it loads, the neutral time for now.
        read = game_play_res.section_count > 0;
    }
    return seconds;
}

int32_t UiPanelSettings::context_help() { return config.context_help; }
