#pragma once
// A panel that exists with its place and nothing more yet: it takes no input, draws nothing and has no
// per-tick work. The roster's panels start as these until their screens are written.
#include "gx2d/panel.h"

#include <cstdint>

class ShellPanel : public Panel {
public:
    ShellPanel() = default;
    // A panel still initialised at exit is taken down here; one taken down before releases nothing again.
    ~ShellPanel() override;

    int32_t on_init() override { return 1; }
    int32_t on_deinit() override { return 1; }
    int32_t detect(int32_t) override { return 0; }
    int32_t draw() override { return 0; }
    void process() override {}

protected:
    // Puts the panel at (x, y) with that size, its home and rest there too.
    void place(int32_t x, int32_t y, int32_t w, int32_t h);
    // Centred on the current screen.
    void centre(int32_t w, int32_t h);
    void full_screen();
};
