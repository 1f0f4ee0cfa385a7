#pragma once
// The scenario's result screen: kind 1 inside the career flow, kind 2 standalone over the running game
// (opened by the month's report when it closes during an undecided scenario). Set up full-screen. It opens
// and closes and, outside the career flow, closes itself after 50 s without input; its pages and buttons
// come with the screen.
#include "ui/idle_watch.h"
#include "ui/shell_panel.h"

#include <cstdint>

class WinLoseScreen : public ShellPanel {
public:
    static constexpr uint32_t idle_close_ms = 50000;

    void process() override;

    // Only when closed: the kind and flag kept, the idle wait begun, the screen open.
    void open(uint16_t new_kind, uint8_t new_flag);
    void close();

    uint16_t kind = 0;
    uint8_t flag = 0;
    IdleWatch idle;
};

extern WinLoseScreen win_lose_screen;
