#pragma once
// The information centre's line graphs: the plotter that draws a run of whole numbers as a polyline inside
// a screen rectangle and answers where 0 lies, and the month chart around it (axes, faint grid, the months
// along the bottom, a money scale at the left). Both draw through a pen, the 2D overlay unless a caller
// gives another; neither keeps state nor allocates.
#include <cstdint>

class Font;

// Where a graph's lines, bands and labels go.
class GraphPen {
public:
    virtual ~GraphPen() = default;
    virtual void line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);
    // A solid rectangle, inclusive.
    virtual void band(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);
    // A label whose right end (align 3), centre (2) or left end (1) lies at x, vertically centred on y.
    virtual void label(int32_t x, int32_t y, const char* text, uint8_t align, uint32_t colour);
};

// The pen of the 2D overlay, writing its labels in font_verdana_10.
GraphPen& overlay_graph_pen();

// Plots values[first..last] inside (x1, y1)-(x2, y2), max at the top edge and min at the bottom, each segment
// in the colour; returns the y of the value 0 (also when nothing is drawn, and y2 when max equals min).
// With max 15000 and min -15000 the values are clamped to that range and, when one was below 0, a white
// band marks the zero line. Values outside max..min otherwise fall outside the rectangle as they are.
int32_t plot_line_graph(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const int32_t* values, int32_t first,
                        int32_t last, int32_t max, int32_t min, uint32_t colour, GraphPen& pen = overlay_graph_pen());

// Faint grid lines at the quarters of the height and at each of steps columns, then the left and bottom axes.
void draw_chart_grid(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t steps,
                     GraphPen& pen = overlay_graph_pen());

// A monthly series as a chart: values[first..last] are the months ending with last_month (1..12).
struct MonthChart {
    int32_t x1, y1, x2, y2; // the whole chart, labels included
    const int32_t* values;
    int32_t first, last;
    int32_t max, min;
    int32_t last_month;
    uint32_t line_colour;
};

// The chart's plot rectangle inside its box: room at the left for the scale and at the bottom for the months.
void month_chart_plot_rect(const MonthChart& chart, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2);
// Faint grid lines at the quarters of the range and at each month, the axes, the zero line, the scale
// (maximum, minimum and 0 in money text), the months' short names under their points (the first and the
// last always, the others where they fit) and the series drawn twice a pixel apart so that it stands out.
// Nothing is drawn for max equal to min or last not after first.
void draw_month_chart(const MonthChart& chart, GraphPen& pen = overlay_graph_pen());
