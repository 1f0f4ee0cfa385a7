#pragma once
// The running tutorial: its number (1..6, 0 when none runs), its current step and the steps read from its
// step file "TUTORIAL\tutNN.res". A step is the box's text, place and size; what the player must do at a
// step is the tutorial's script's business (TutorialPanel). Every part of the game that behaves
// differently during a tutorial asks this object.
//
/// The steps are owned by tutorial_state and live until free_steps or reset.
#include <cstdint>

class Zoo;
class ZooGrid;
struct CellRect;

struct TutorialStep {
    static constexpr int text_size = 2000; // 1999 characters and a terminator
    char text[text_size] = {};             // paragraphs separated by "\n\n"
    int32_t x = 0, y = 0;                  // the box's top-left in the 800 x 600 layout
    int32_t width = 0;                     // in screen pixels
    int32_t height = 0;                    // measured from the text when read
};

class Tutorial {
public:
    static constexpr int max_steps = 127;
    static constexpr int line_size = 1000; // characters of a line read; the rest is lost
    static constexpr int tutorial_count = 6;

    Tutorial() { init(); }
    ~Tutorial() { free_steps(); }
    Tutorial(const Tutorial&) = delete;
    Tutorial& operator=(const Tutorial&) = delete;

    // No tutorial, no steps.
    void init();
    void free_steps();
    // Stops the voice; number, step and count back to 0 and the steps freed. The finished flag stays.
    void reset();
    // Reads the step file of the current number, replacing the loaded steps. A file without any MESSAGE
    // loads nothing.
    void load();
    // The same from a text in memory (the step file's bytes).
    void load_text(const char* bytes, uint32_t size);
    // Starts tutorial n: pauses the game, loads its steps and puts the box at step 0's place.
    void start(int number);
    // The next step, when there is one; the box keeps its place and takes the step's size.
    void next_step();
    int8_t get_step() const { return current_step; }
    // The current step, or null with no steps loaded.
    TutorialStep* current_step_record() const;
    void set_finished() { finished = 1; }
    // Tutorials 2, 5 and 6 leave every corner of the current park but the last row and column editable.
    void unlock_terrain();
    // Every corner of the park but the last row and column made editable.
    static void unlock_corners(ZooGrid& zoo);
    // The editable bit of the park's corners inside the rectangle (clipped to the park) set or cleared.
    static void set_corners_editable(ZooGrid& zoo, bool editable, const CellRect& area);
    // Every corner of the park outside the rectangle made not editable.
    static void lock_corners_outside(ZooGrid& zoo, const CellRect& keep);

    // The step's rectangle moved from the 800 x 600 layout to the screen's (x, y; width and height kept).
    static void layout_position(const TutorialStep& step, int32_t& x, int32_t& y);
    // The box height for a text in a box of that width: (line height + 2) x wrapped lines + 80.
    static int16_t measure_height(const char* text, int32_t width);
    // The step file's name for tutorial n.
    static void file_name(int number, char out[24]);

    TutorialStep* steps = nullptr;
    int8_t step_count = 0;
    int8_t current_step = 0;
    int8_t tutorial_number = 0;
    uint8_t finished = 0;

private:
    int32_t capacity = 0;
    TutorialStep* add_step();
};

extern Tutorial tutorial_state;

// Sets flags of the running tutorial's progress (the park view and the panels, when the player does what
// a step asks).
void add_tutorial_progress(uint32_t flag);
