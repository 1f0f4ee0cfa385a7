// The line-graph plotter and the month chart over a pen that records what they draw: each point's place,
// the zero line it answers, the clamp and the white band of the ±15000 range, nothing for an empty range;
// the chart's axes, scale and month labels around a year of values.
#include "engine/text/game_text.h"
#include "engine/text/text_res.h"
#include "tests/support/platform/test_env.h"
#include "ui/centre/line_graph.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

struct PenLine {
    int32_t x1, y1, x2, y2;
    uint32_t colour;
    bool operator==(const PenLine&) const = default;
};

class RecordingPen : public GraphPen {
public:
    void line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) override {
        lines.push_back({x1, y1, x2, y2, colour});
    }
    void band(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) override {
        bands.push_back({x1, y1, x2, y2, colour});
    }
    void label(int32_t x, int32_t y, const char* text, uint8_t align, uint32_t) override {
        labels.push_back({x, y, text, align});
    }
    struct Label {
        int32_t x, y;
        std::string text;
        uint8_t align;
    };
    std::vector<PenLine> lines, bands;
    std::vector<Label> labels;
};

constexpr uint32_t ink = 0xFF000000u;

TEST(LineGraph, PlacesThePointsAcrossTheRectangle) {
    // Indices 3 to 5 over a 100-pixel width: x1, x1 + 50, x1 + 100; max 100 at the top, 0 at the bottom.
    const int32_t values[] = {0, 0, 0, 0, 100, 50};
    RecordingPen pen;
    EXPECT_EQ(plot_line_graph(10, 20, 110, 120, values, 3, 5, 100, 0, ink, pen), 120) << "0 at the bottom edge";
    const std::vector<PenLine> expected = {{10, 120, 60, 20, ink}, {60, 20, 110, 70, ink}};
    EXPECT_EQ(pen.lines, expected);
    EXPECT_TRUE(pen.bands.empty());
}

struct ZeroCase {
    const char* name;
    std::vector<int32_t> values;
    int32_t max, min;
    int32_t zero;
    std::vector<int32_t> ys; // of the points, left to right
    bool band;
};

class LineGraphRanges : public ::testing::TestWithParam<ZeroCase> {};

// Rectangle (0, 0)-(100, 300).
TEST_P(LineGraphRanges, ScaleTheValuesAndAnswerTheZeroLine) {
    const ZeroCase& c = GetParam();
    RecordingPen pen;
    const int32_t last = int32_t(c.values.size()) - 1;
    EXPECT_EQ(plot_line_graph(0, 0, 100, 300, c.values.data(), 0, last, c.max, c.min, ink, pen), c.zero);
    ASSERT_EQ(pen.lines.size(), c.ys.size() - 1);
    for (size_t i = 0; i + 1 < c.ys.size(); ++i) {
        EXPECT_EQ(pen.lines[i].y1, c.ys[i]) << i;
        EXPECT_EQ(pen.lines[i].y2, c.ys[i + 1]) << i;
    }
    ASSERT_EQ(pen.bands.size(), c.band ? 1u : 0u);
    if (c.band) {
        EXPECT_EQ(pen.bands[0], (PenLine{0, c.zero - 1, 100, c.zero + 1, 0xFFFFFFFFu}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineGraphRanges,
    ::testing::Values(
        ZeroCase{"AllAtMinAlongTheBottom", {-50, -50, -50}, 100, -50, 200, {300, 300, 300}, false},
        ZeroCase{"AllAtMaxAlongTheTop", {100, 100}, 100, -50, 200, {0, 0}, false},
        ZeroCase{"NormalValuesOutsideAreNotClamped", {200, -100}, 100, 0, 300, {-300, 600}, false},
        ZeroCase{"WideRangeClampsAndMarksZero", {20000, -5000, 0}, 15000, -15000, 150, {0, 200, 150}, true},
        ZeroCase{"WideRangeWithoutANegativeHasNoBand", {20000, 15000, 0}, 15000, -15000, 150, {0, 0, 150}, false},
        ZeroCase{"OneAboveTheWideRangeIsNormal", {20000, -5000}, 15001, -15000, 150, {-49, 201}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineGraph, AnEmptyRangeDrawsNothingButAnswersTheZeroLine) {
    const int32_t values[] = {5, 6};
    RecordingPen pen;
    EXPECT_EQ(plot_line_graph(0, 0, 10, 100, values, 1, 0, 100, 0, ink, pen), 100);
    EXPECT_EQ(plot_line_graph(0, 0, 10, 100, values, 0, 1, 50, 50, ink, pen), 100) << "no division by zero";
    EXPECT_TRUE(pen.lines.empty());
}

// A year from January to December of a loan that rose and was paid back: axes, grid, the scale's top,
// bottom and 0, the months' names under the first and the last point, and the line drawn bold.
TEST(MonthChart, DrawsAxesScaleMonthsAndTheLine) {
    test::GameDataRoot root;
    ASSERT_NE(t_basic.load("RESOURCE\\T_BASIC.TXR"), 0);
    int32_t values[120] = {};
    const int32_t year[12] = {0, 10000, 30000, 30000, 25000, 20000, 40000, 35000, 30000, 20000, 10000, 5000};
    for (int k = 0; k < 12; ++k) values[108 + k] = year[k];
    RecordingPen pen;
    const MonthChart chart{0, 0, 300, 160, values, 108, 119, 40000, 0, 12, ink};
    draw_month_chart(chart, pen);
    t_basic.free();

    int32_t px1, py1, px2, py2;
    month_chart_plot_rect(chart, px1, py1, px2, py2);
    auto has_line = [&](PenLine s) {
        for (const PenLine& l : pen.lines)
            if (l.x1 == s.x1 && l.y1 == s.y1 && l.x2 == s.x2 && l.y2 == s.y2) return true;
        return false;
    };
    EXPECT_TRUE(has_line({px1, py1, px1, py2, 0})) << "the value axis";
    EXPECT_TRUE(has_line({px1, py2, px2, py2, 0})) << "the month axis";
    int black = 0;
    for (const PenLine& l : pen.lines) black += l.colour == ink;
    EXPECT_EQ(black, 2 * 11) << "eleven segments, twice";

    auto label_at = [&](const std::string& text) -> const RecordingPen::Label* {
        for (const RecordingPen::Label& l : pen.labels)
            if (l.text == text) return &l;
        return nullptr;
    };
    const RecordingPen::Label* top = label_at("$40,000");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->y, py1);
    const RecordingPen::Label* bottom = label_at("$0");
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(bottom->y, py2) << "0 is the bottom here, named once";
    const RecordingPen::Label* jan = label_at("Jan");
    const RecordingPen::Label* dec = label_at("Dec");
    ASSERT_NE(jan, nullptr);
    ASSERT_NE(dec, nullptr);
    EXPECT_EQ(jan->x, px1);
    EXPECT_EQ(dec->x, px2);
}

// A series below 0 names 0 where the zero line crosses the plot.
TEST(MonthChart, NamesZeroAtTheZeroLine) {
    test::GameDataRoot root;
    ASSERT_NE(t_basic.load("RESOURCE\\T_BASIC.TXR"), 0);
    int32_t values[120] = {};
    values[117] = -20000, values[118] = 0, values[119] = 20000;
    RecordingPen pen;
    const MonthChart chart{0, 0, 300, 160, values, 117, 119, 20000, -20000, 3, ink};
    draw_month_chart(chart, pen);
    t_basic.free();
    int32_t px1, py1, px2, py2;
    month_chart_plot_rect(chart, px1, py1, px2, py2);
    bool zero = false;
    for (const RecordingPen::Label& l : pen.labels) zero |= l.text == "$0" && l.y == (py1 + py2) / 2;
    EXPECT_TRUE(zero);
    EXPECT_EQ(pen.labels.back().text, "Mar");
}

} // namespace
