#pragma once
// The designer's looking tools: the scattering tuner (23) with its constants file, the circling light
// show (21) and the vertex normals of the mesh under the mouse (22).
#include "view/modes/input_mode.h"

#include <cstdint>
#include <string>
#include <vector>

class Light;
class plane;

class LookModes : public InputMode {
public:
    using InputMode::InputMode;

    void init() override;
    void enter(int8_t mode) override;
    void leave(int8_t mode) override;
    void process(int8_t mode) override;
    void render(int8_t mode) override;

    // Mode 23: eleven scattering values chosen with the up and down arrows, changed by 0.25 a second with
    // the left and right arrows; the key 1 writes them to scattering_file.
    static constexpr int scatter_row_count = 11;
    static const char* const scattering_file;
    void process_scattering_tuner();
    void render_scattering_tuner();
    // The eleven lines of the constants file ("label : value" with two decimals, CR LF each).
    static std::string scattering_text(const ScatteringParams& p);
    // Replaces the file under USERDATA; false when it could not be written.
    static bool write_scattering_file(const ScatteringParams& p);
    // Mode 21: four coloured point lights circling over the map by the real clock.
    void process_light_show();
    // Mode 22: '+' and '-' (ten times with Shift) change normal_length; the render step draws the vertex
    // normals of the mesh under the mouse and the length.
    void process_show_normals();
    void render_show_normals();
    // One line per vertex along its normal; the lines drawn (0 for a mesh without normals).
    int32_t draw_normals(plane& mesh);

    int16_t scatter_selection = 0;
    std::vector<Light*> saved_lights; // mode 21: the lights it switched off
    int16_t saved_light_count = 0;
    float normal_length = 0.0f; // mode 22
};
