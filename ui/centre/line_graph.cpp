/*
 * Draws a series of values as a line chart, with all output going through a GraphPen so that the
 * geometry does not depend on where it is drawn; the overlay pen sends it to the 2D overlay.
 * draw_month_chart takes the plot area out of the chart's rectangle, then lays down grid, zero
 * line, labels and the series on top. plot_line_graph also works alone and returns the y of zero.
 * Nothing is kept between calls.
 */
#include "ui/centre/line_graph.h"

#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "engine/text/text_res.h"
#include "gx2d/font2d.h"
#include "gx2d/game_fonts.h"
#include "render3d/colour.h"
#include "render3d/overlay_2d.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int32_t wide_range = 15000;
constexpr uint32_t white = 0xFFFFFFFFu;
// The chart's look: the grid faint on the sand face, the axes dark, the labels in dark ink.
constexpr uint32_t grid_colour = 0x40303A40u;
constexpr uint32_t axis_colour = 0xFF2A3038u;
constexpr uint32_t zero_colour = 0xA0602818u;
constexpr uint32_t label_colour = 0xFF20282Eu;
constexpr int32_t scale_width = 62, months_height = 16, month_label_width = 26;

Colour colour_of(uint32_t argb) {
    Colour c{};
    c.set_argb(argb);
    return c;
}

class OverlayPen : public GraphPen {
public:
    void line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) override {
        overlay_2d.draw_line(x1, y1, x2, y2, colour_of(colour), colour_of(colour));
    }
    void band(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) override {
        overlay_2d.draw_quad(x1, y1, x2, y2, colour_of(colour));
    }
    // y is the middle of the text, not its top. Align 3 ends the text at x, 2 centres it on x, and
    // any other value starts it there.
    void label(int32_t x, int32_t y, const char* text, uint8_t align, uint32_t colour) override {
        const Font& f = font_verdana_10;
        const int32_t h = f.line_height(1.0f), top = y - h / 2;
        if (align == 3) f.draw_text_right(x, top, text, colour);
        else if (align == 2) f.draw_text(x - f.text_width(text, -1, 0, 0, 1.0f) / 2, top, text, colour);
        else f.draw_text(x, top, text, colour);
    }
};

OverlayPen overlay_pen;

// The value's y in the plot, as the plotter places it.
int32_t value_y(int32_t y1, int32_t y2, int32_t value, int32_t max, int32_t min) {
    // With a plot from 100 to 200 and a scale of -100 .. 300, value 0 gives 200 - 100 * 100 / 400
    // = 175. The product is taken in 64 bits since a large value times the height can overflow 32.
    // max must differ from min.
    return y2 - int32_t((int64_t(value) - min) * (y2 - y1) / (int64_t(max) - min));
}

} // namespace

// The base pen draws nothing, so a plain GraphPen can be passed just to get the zero position
// back.
void GraphPen::line(int32_t, int32_t, int32_t, int32_t, uint32_t) {}
void GraphPen::band(int32_t, int32_t, int32_t, int32_t, uint32_t) {}
void GraphPen::label(int32_t, int32_t, const char*, uint8_t, uint32_t) {}

GraphPen& overlay_graph_pen() { return overlay_pen; }

int32_t plot_line_graph(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const int32_t* values, int32_t first,
                        int32_t last, int32_t max, int32_t min, uint32_t colour, GraphPen& pen) {
    const int64_t h = int64_t(y2) - y1, range = int64_t(max) - min;
    if (range == 0) return y2;
    // Returned even when there is nothing to plot. It lies outside y1 .. y2 when the scale does
    // not include 0.
    const int32_t zero = int32_t(y1 + int64_t(max) * h / range);
    if (last < first || !values) return zero;
    // Only the scale of exactly -15000 .. 15000 clamps its values and marks zero with a band; on
    // other scales a value beyond max or min is drawn outside the plot.
    const bool wide = max == wide_range && min == -wide_range;
    const int32_t n = last - first;
    int32_t smallest = 0;
    int32_t px = 0, py = -1;
    for (int32_t i = first; i <= last; ++i) {
        // The first value falls on x1 and the last on x2. A single value sits at x1 and draws no
        // line, as a segment needs a point before it.
        const int32_t x = n > 0 ? int32_t(x1 + int64_t(x2 - x1) * (i - first) / n) : x1;
        int64_t dy;
        if (wide) {
            // Taken before the clamp and starting from 0, so it ends below 0 only if some value
            // was negative.
            smallest = std::min(smallest, values[i]);
            const int32_t v = std::clamp(values[i], -wide_range, wide_range);
            dy = (int64_t(v) + wide_range) * h / (2 * wide_range);
        } else {
            dy = (int64_t(values[i]) - min) * h / range;
        }
        const int32_t y = int32_t(y2 - dy);
        if (i > first && py != -1) pen.line(px, py, x, y, colour);
        px = x, py = y;
    }
    // The band reaches one pixel to each side of zero, cut off at the plot's edges.
    if (wide && smallest < 0 && zero >= y1 && zero <= y2)
        pen.band(x1, std::max(zero - 1, y1), x2, std::min(zero + 1, y2), white);
    return zero;
}

void draw_chart_grid(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t steps, GraphPen& pen) {
    // The quarters of the range across, each step down.
    for (int q = 1; q < 4; ++q) {
        const int32_t y = y1 + (y2 - y1) * q / 4;
        pen.line(x1, y, x2, y, grid_colour);
    }
    // With one step or none the loop does not run, so steps = 0 never divides.
    for (int32_t i = 1; i < steps; ++i) {
        const int32_t x = x1 + (x2 - x1) * i / steps;
        pen.line(x, y1, x, y2, grid_colour);
    }
    // The axes come after the grid so that they cover the ends of its lines.
    pen.line(x1, y1, x1, y2, axis_colour);
    pen.line(x1, y2, x2, y2, axis_colour);
}

void month_chart_plot_rect(const MonthChart& c, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
    // The margins hold the scale labels on the left and the month names below: a chart from x 0 to
    // 400 plots from 62 to 392.
    x1 = c.x1 + scale_width;
    y1 = c.y1 + 6;
    x2 = c.x2 - 8;
    y2 = c.y2 - months_height;
}

void draw_month_chart(const MonthChart& c, GraphPen& pen) {
    // At least two points are needed, so n is 1 or more and the divisions below are sound.
    if (c.max == c.min || c.last <= c.first || !c.values) return;
    int32_t x1, y1, x2, y2;
    month_chart_plot_rect(c, x1, y1, x2, y2);
    const int32_t n = c.last - c.first;
    draw_chart_grid(x1, y1, x2, y2, n, pen);

    // The zero line.
    const int32_t zero = value_y(y1, y2, 0, c.max, c.min);
    // On the very edge the line would only cover the plot's border, so it is left out there.
    if (zero > y1 && zero < y2) pen.line(x1, zero, x2, zero, zero_colour);

    // The scale: the top, the bottom and 0 where it lies between them with room for its label.
    const int32_t gap = 12;
    pen.label(x1 - 4, y1, Misc::number_text(c.max, 2), 3, label_colour);
    pen.label(x1 - 4, y2, Misc::number_text(c.min, 2), 3, label_colour);
    if (zero - y1 >= gap && y2 - zero >= gap) pen.label(x1 - 4, zero, Misc::number_text(0, 2), 3, label_colour);

    // The months: the first and the last, and those between that keep clear of the labels beside them.
    const int32_t label_y = y2 + months_height / 2 + 1;
    // Far enough left that no label counts as drawn yet.
    int32_t last_end = -100000;
    const int32_t last_x = x2;
    for (int32_t i = 0; i <= n; ++i) {
        const int32_t x = x1 + (x2 - x1) * i / n;
        const bool ends = i == 0 || i == n;
        // In effect label centres must be 30 pixels apart, 26 for the label and 4 of gap, also
        // from the last one. With points 27 pixels apart, every second month at most is named.
        if (!ends && (x - month_label_width / 2 < last_end + 4 ||
                      x + month_label_width / 2 > last_x - month_label_width / 2 - 4))
            continue;
        // Counts back from the last month. The added 12 is needed because % keeps the minus sign:
        // five months before March is (3 - 1 - 5) % 12 = -3, then 9, then month 10.
        const int32_t month = ((c.last_month - 1 - (n - i)) % 12 + 12) % 12 + 1;
        pen.label(x, label_y, t_basic.date_month(month, false, false), 2, label_colour);
        last_end = x + month_label_width / 2;
    }

    // The series, a second time a pixel lower so that it reads as a bold line.
    plot_line_graph(x1, y1, x2, y2, c.values, c.first, c.last, c.max, c.min, c.line_colour, pen);
    plot_line_graph(x1, y1 + 1, x2, y2 + 1, c.values, c.first, c.last, c.max, c.min, c.line_colour, pen);
}
