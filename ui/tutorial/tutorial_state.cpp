/*
 * Loads a tutorial's step file into an array of steps and moves the tutorial box through them.
 * Starting resets the old state, sets the number that names the file, parses it and places the
 * box; each advance then resizes the box and rewinds its voice state. The steps, their count and
 * the current index are shared state that other code reads directly. The last part switches the
 * editable bit on the park's terrain corners, which limits where the player may build up or dig.
 */
#include "ui/tutorial/tutorial_state.h"

#include "engine/display_preset.h"
#include "engine/error_reporter.h"
#include "engine/sound/sound_man.h"
#include "engine/text/text_encoding.h"
#include "engine/text/text_reader.h"
#include "game/app/game_app.h"
#include "gx2d/font2d.h"
#include "gx2d/game_fonts.h"
#include "gx2d/sprite_draw.h"
#include "render3d/camera_move.h"
#include "render3d/scene/view3d.h"
#include "ui/tutorial/tutorial_panel.h"
#include "view/zoo_view.h"
#include "world/cell_rect.h"
#include "world/park/zoo_cell.h"
#include "world/park/zoo_grid.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

Tutorial tutorial_state;

namespace {

constexpr int first_capacity = 20, capacity_step = 10;

bool is_separator(char c) { return c == ' ' || c == '\t' || c == ',' || c == ':'; }
bool is_line_end(char c) { return c == '\r' || c == '\n' || c == 0 || c == TextReader::end_mark; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The next number of a tag's line from pos: a field of digits up to a comma, blank or the line's end. A
// field that does not begin and end with a digit reads 0 and leaves pos where it was.
int32_t read_number(const char* line, size_t& pos) {
    // From "10,20" at 0 the field ends at 2, 10 is returned and pos becomes 3, ready for 20. At
    // the line's end pos lands one past the terminator, which the length test catches on the next
    // call.
    const size_t n = std::strlen(line);
    if (pos >= n) return 0;
    size_t end = pos;
    while (end < n && line[end] != ',' && line[end] != ' ' && line[end] != '\r' && line[end] != '\n') ++end;
    if (end == pos || !is_digit(line[pos]) || !is_digit(line[end - 1])) return 0;
    int64_t value = 0;
    // Capping after each digit keeps the 64-bit product from overflowing however long the field
    // is. The loop stops at the first non-digit, so "1a2" reads 1.
    for (size_t k = pos; k < end && is_digit(line[k]); ++k)
        value = std::min<int64_t>(value * 10 + (line[k] - '0'), INT32_MAX);
    pos = end + 1;
    return int32_t(value);
}

// Appends to the step's text, cut where its field ends.
void append_text(TutorialStep& step, const char* more) {
    const size_t have = std::strlen(step.text);
    // Never negative, since the text always keeps its terminator inside the field.
    const size_t room = TutorialStep::text_size - 1 - have;
    const size_t n = std::min(room, std::strlen(more));
    std::memcpy(step.text + have, more, n);
    step.text[have + n] = 0;
}

enum class Tag { none, message, position, dimension };

// The line's tag: a '[' first and a ']' after it; the keyword's first 9 characters count, in any case.
Tag line_tag(const char* line, const char*& after) {
    if (line[0] != '[') return Tag::none;
    const char* close = std::strchr(line, ']');
    if (!close) return Tag::none;
    char keyword[10] = {};
    // At most 9 characters are copied, so the tenth stays the terminator. "[DIMENSIONS]" is cut to
    // DIMENSION and matches, while "[POSITIONS]" fits whole and does not.
    std::memcpy(keyword, line + 1, std::min<size_t>(size_t(close - line - 1), 9));
    after = close + 1;
    if (strcasecmp(keyword, "MESSAGE") == 0) return Tag::message;
    if (strcasecmp(keyword, "POSITION") == 0) return Tag::position;
    if (strcasecmp(keyword, "DIMENSION") == 0) return Tag::dimension;
    return Tag::none; // HINT and any other tag are text
}

// The fourth tutorial starts over its kangaroo exhibit, the glide ended; projection, roll and field of view
// stay.
void show_kangaroo_exhibit() {
    if (zoo_view.camera_move) zoo_view.camera_move->progress = 1.0f;
    if (!zoo_view.view) return;
    Camera c;
    // The current camera is read first so that the fields not set below keep their values.
    zoo_view.view->get_camera(c);
    c.centre = {2263.67f, 1676.64f, 0.0f};
    c.yaw = -1.58386f;
    c.pitch = 0.879141f;
    c.distance = 1697.82f;
    zoo_view.view->set_camera(c);
}

} // namespace

void Tutorial::init() {
    free_steps();
    step_count = current_step = tutorial_number = 0;
    finished = 0;
}

// Leaves step_count alone, so callers set it themselves; until then the null steps pointer marks
// that nothing is loaded.
void Tutorial::free_steps() {
    delete[] steps;
    steps = nullptr;
    capacity = 0;
}

void Tutorial::reset() {
    sound_man.stop_voice();
    step_count = current_step = tutorial_number = 0;
    free_steps();
}

TutorialStep* Tutorial::current_step_record() const {
    if (!steps || step_count <= 0) return nullptr;
    return &steps[std::clamp<int>(current_step, 0, step_count - 1)];
}

void Tutorial::file_name(int number, char out[24]) {
    std::snprintf(out, 24, "TUTORIAL\\tut%d%d.res", (number / 10) % 10, number % 10);
}

// Grows through 20, 30, 40 and so on. Growing moves the array, so step pointers taken earlier
// become invalid. The caller must stop at max_steps, the largest value the int8_t count can hold.
TutorialStep* Tutorial::add_step() {
    if (step_count >= capacity) {
        const int32_t grown = capacity == 0 ? first_capacity : capacity + capacity_step;
        TutorialStep* more = new TutorialStep[size_t(grown)];
        for (int k = 0; k < step_count; ++k) more[k] = steps[k];
        delete[] steps;
        steps = more;
        capacity = grown;
    }
    TutorialStep* s = &steps[step_count++];
    *s = TutorialStep();
    return s;
}

int16_t Tutorial::measure_height(const char* text, int32_t width) {
    int32_t lines = 0, first = 0;
    // The text wraps in the box width less 51, and never in less than one pixel: a 200 wide box
    // gives a right edge of 148. With a line height of 14, five lines make 16 * 5 + 80 = 160.
    font_verdana_12.count_lines(0, 0, std::max(width - 51, 1) - 1, 0x7FFF, text, 2, lines, first, 1.0f, 1.0f);
    return int16_t((font_verdana_12.line_height(1.0f) + 2) * lines + 80);
}

void Tutorial::load_text(const char* bytes, uint32_t size) {
    free_steps();
    step_count = 0;
    TutorialStep* step = nullptr; // collecting text into this step
    bool refused = false;
    char line[line_size + 1];
    uint32_t k = 0;
    while (k < size && bytes[k] != TextReader::end_mark) {
        while (k < size && is_separator(bytes[k])) ++k;
        uint32_t n = 0;
        while (k < size && !is_line_end(bytes[k])) {
            // Characters past the limit are dropped but still consumed, so the tail of a long line
            // is not taken for a new line.
            if (n < uint32_t(line_size)) line[n++] = bytes[k];
            ++k;
        }
        line[n] = 0;
        // One CR, one LF and one zero byte are each optional, so the usual line endings count as a
        // single break. The end mark is left in place to stop the outer loop.
        if (k < size && bytes[k] == '\r') ++k;
        if (k < size && bytes[k] == '\n') ++k;
        if (k < size && bytes[k] == 0) ++k;

        const char* after = nullptr;
        const Tag tag = line_tag(line, after);
        if (tag == Tag::message) {
            step = nullptr;
            // Once a step is refused, later POSITION and DIMENSION lines are skipped too;
            // otherwise they would overwrite the last step kept. The error is shown once.
            if (step_count >= max_steps) {
                if (!refused) error_reporter.message("Too many tutorial steps: only %d are kept.", max_steps);
                refused = true;
                continue;
            }
            step = add_step();
            append_text(*step, after);
        } else if (tag == Tag::position) {
            if (step_count == 0 || refused) continue;
            TutorialStep& s = steps[step_count - 1];
            // POSITION closes the text: it is converted here once, and clearing step makes a
            // second POSITION leave it alone and further plain lines be ignored until the next
            // MESSAGE.
            if (step) dos_to_win_text(s.text, uint32_t(std::strlen(s.text)));
            step = nullptr;
            size_t pos = size_t(after - line);
            s.x = read_number(line, pos);
            s.y = read_number(line, pos);
        } else if (tag == Tag::dimension) {
            if (step_count == 0 || refused) continue;
            TutorialStep& s = steps[step_count - 1];
            size_t pos = size_t(after - line);
            s.width = read_number(line, pos);
            s.height = read_number(line, pos);
            // The file's height is replaced by the measured one, which needs the width just read
            // and the text collected so far.
            s.height = measure_height(s.text, s.width);
        } else if (step) {
            // "[MESSAGE]Hi" followed by a line "There" becomes "Hi\n\nThere".
            append_text(*step, "\n\n");
            append_text(*step, line);
        }
    }
    if (step_count == 0) free_steps();
}

void Tutorial::load() {
    char name[24];
    file_name(tutorial_number, name);
    TextReader reader;
    reader.open(name);
    // The steps take copies of the text, so the reader can be closed straight after.
    load_text(reader.text, reader.size);
    reader.close();
}

void Tutorial::layout_position(const TutorialStep& step, int32_t& x, int32_t& y) {
    // Corners are inclusive: x 8 with width 200 spans 8 to 207. Only the scaled top-left is handed
    // back.
    Rect2D r{step.x, step.y, step.x + step.width - 1, step.y + step.height - 1};
    scale_from_layout(r, 0);
    x = r.x1;
    y = r.y1;
}

void Tutorial::start(int number) {
    reset();
    // Set after reset, which zeroes it, and before load, which builds the file name from it.
    tutorial_number = int8_t(number);
    finished = 0;
    game_app.pause_game();
    load();
    int32_t x = 0, y = 0, w = 0, h = 0;
    if (const TutorialStep* s = current_step_record()) {
        layout_position(*s, x, y);
        w = s->width, h = s->height;
    }
    // Unfolded before placing, because restore brings back the saved rectangle and would undo the
    // new one.
    tutorial_panel.restore();
    tutorial_panel.place(x, y, w, h);
    if (number == 4) show_kangaroo_exhibit();
    tutorial_panel.voice_state = 0;
}

void Tutorial::next_step() {
    if (!steps || current_step >= step_count - 1) return;
    ++current_step;
    const TutorialStep& s = steps[current_step];
    int32_t x = 0, y = 0;
    layout_position(s, x, y);
    tutorial_panel.restore();
    // The box stays where the player dragged it, except at step 16 of tutorial 4, which uses the
    // file's position. The corner is read after restore, so it is the open box's and not the
    // folded bar's.
    if (tutorial_number != 4 || current_step != 16) x = tutorial_panel.x1, y = tutorial_panel.y1;
    tutorial_panel.place(x, y, s.width, s.height);
    tutorial_panel.minimise();
    tutorial_panel.restore();
    // Reaching the last step already finishes the tutorial: with 5 steps, index 4 does.
    if (step_count == current_step + 1) set_finished();
    tutorial_panel.voice_state = 0;
}

void Tutorial::unlock_terrain() {
    // Depends on the number, so it has to run before reset clears it.
    if (tutorial_number != 2 && tutorial_number != 5 && tutorial_number != 6) return;
    if (ZooGrid* zoo = grid_of(zoo_view.current_zoo())) unlock_corners(*zoo);
}

void Tutorial::unlock_corners(ZooGrid& zoo) { set_corners_editable(zoo, true, {0, 0, zoo.width - 1, zoo.depth - 1}); }

namespace {

void set_corner(ZooCorner* c, bool editable) {
    if (c) c->flags = uint8_t(editable ? c->flags | ZooCorner::editable : c->flags & ~ZooCorner::editable);
}

} // namespace

void Tutorial::set_corners_editable(ZooGrid& zoo, bool editable, const CellRect& area) {
    // The area is inclusive and clipped to the park; one that lies wholly outside leaves the loops
    // empty.
    for (int x = std::max(area.x1, 0); x <= std::min(area.x2, zoo.width - 1); ++x)
        for (int z = std::max(area.z1, 0); z <= std::min(area.z2, zoo.depth - 1); ++z)
            set_corner(zoo.corner(x, z), editable);
}

void Tutorial::lock_corners_outside(ZooGrid& zoo, const CellRect& keep) {
    for (int x = 0; x < zoo.width; ++x)
        for (int z = 0; z < zoo.depth; ++z)
            if (!keep.contains(x, z)) set_corner(zoo.corner(x, z), false);
}
