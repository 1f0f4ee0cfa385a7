#pragma once
// The information centre's statistics page: five reports on the frame's report firm, chosen by buttons down
// the page's left edge. The zoo rating (its seven weighted parts), the goods sold (food, drinks and gifts
// with their price, cost and profit), the income statement, ten monthly histories on one chart, and the
// visitors' complaints grouped by kind, level and text. Sales, income and the chart read a period (this
// month, last month, this year, last year, since the start) from a drop-down; the chart keeps a period of
// its own. The page reads game data only.
//
/// The page holds one reference of its texture "REPOREPO"; its sprite set is borrowed. It owns its sales
/// lists and complaint groups, rebuilt every tick while it is open. The one page, report_report_panel, is
/// the roster's.
#include "game/economy/month_history.h"
#include "gx2d/button.h"
#include "gx2d/panel.h"
#include "gx2d/scroll_bar.h"
#include "ui/centre/line_graph.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

class Firm;
struct Opinion;

class ReportReportPanel : public Panel {
public:
    enum Report : int16_t {
        zoo_rating_report = 0,
        sales_report = 1,
        income_report = 3,
        graph_report = 4,
        complaints_report = 5,
    };
    enum Period : int16_t { this_month, last_month, this_year, last_year, since_start, period_count };
    enum IconKind : int {
        stars_icon = 1,
        money_icon,
        critics_icon,
        plus_icon,
        minus_icon,
        satisfaction_icon,
        complaints_icon
    };
    static constexpr int report_button_count = 5, series_count = 10, visible_rows = 11, sales_sections = 5;
    static constexpr int months = 120;
    // The plot of the chart.
    static constexpr int32_t plot_x1 = 274, plot_y1 = 282, plot_x2 = 776, plot_y2 = 414;

    // Goods indices of one section of the sales report (records 2, 3, 4: food, drinks, gifts), with the
    // section's totals over all its rows, shown or not.
    struct SalesList {
        int16_t start_row = 0;
        std::vector<int16_t> goods;
        int32_t count_total = 0;
        float profit_total = 0;
    };
    // Opinions of one kind, level and text: the first one's id and what it is, how many, and how serious.
    struct ComplaintGroup {
        uint32_t found_at = 0; // the first opinion's place in the list grouped, which breaks ties
        uint16_t first_opinion = 0;
        uint16_t kind = 0;
        uint8_t level = 0;
        int8_t section = -1; // 0..2, -1 none (no level record, or a kind in no section)
        uint16_t count = 0;
        uint16_t severity = 0;
        uint16_t second_severity = 0;
        uint8_t seriousness = 0, criticism = 0; // the level record's factors; 0 without one
        bool has_level = false;
    };
    // An income statement's figures: the twelve categories' rows, the totals and the result.
    struct IncomeFigures {
        float rows[12] = {};
        float income = 0, expense = 0, net = 0;
    };
    // The ten series of the chart in the order they are drawn, 1-based box numbers.
    static const int8_t series_order[series_count];
    static const uint32_t series_colours[series_count + 1];

    ~ReportReportPanel() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    // The report buttons, the period box and list, then the report's slider or check boxes.
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    // Every tick: the sliders of the hidden reports disabled, the months since the start counted, and while
    // open the sales lists and complaint groups built anew; the current report's button shown pressed.
    void process() override;

    // Opens with the period list shut; nothing for a page open already.
    void open();
    void close();
    // The open period list, after the scene.
    void draw_overlay();
    // A report chosen by its button or key, with the exchange between the chart's period and the others'.
    void select_report(int16_t kind);
    // The complaint groups gathered anew from the report firm.
    void rebuild();
    bool click_period_list();

    // The months since the game began, 0..119, from the game clock.
    static int16_t count_months_since_start();
    // The first and last history index of a period (the chart's reading of last year in a game begun this
    // year: none, 0 and 0).
    void graph_range(int32_t& first, int32_t& last) const { period_range(period, true, first, last); }
    void period_range(int16_t p, bool for_graph, int32_t& first, int32_t& last) const;
    // A count history summed over the current period.
    int32_t value_for_period(const MonthCountHistory& history) const;
    // The options the period list offers, in order (the chart 3 and 4 of this year, last year, since the start;
    // the others four), never the current period; returns how many.
    int period_options(int16_t out[4]) const;

    // A row of icons of the kind at y from x (0 the kind's own x): count whole ones and a half one.
    void draw_icon_row(int32_t y, int kind, int count, bool half, int32_t x);
    static int32_t draw_slider(ScrollBar& bar);

    // The report firm, or null when it names no firm of the first group.
    static Firm* firm();

    // Zoo rating.
    void draw_zoo_rating();
    void draw_zoo_rating_texts();
    // Sales.
    void build_sales_lists();
    void draw_sales();
    void draw_sales_row(int32_t y, int16_t goods, bool shown, int32_t& count_total, float& profit_total);
    // The number of goods of that type sold in the period, as the lists were last built.
    int32_t sold_in_period(int16_t goods) const;
    int32_t sales_rows() const;
    // Income.
    static void income_figures(const Firm& firm, int16_t period, int16_t months_since_start, IncomeFigures& out);
    void draw_income_frame();
    void draw_income_labels();
    void draw_income_values();
    // Chart.
    static void series_values(const Firm& firm, int box, int32_t out[months]);
    void draw_graph_frame(GraphPen& pen = overlay_graph_pen());
    void plot_series(GraphPen& pen = overlay_graph_pen());
    void draw_graph_labels(GraphPen& pen = overlay_graph_pen());
    // Whether the selected series share one unit, so that a scale is drawn.
    bool selection_has_one_unit() const;
    bool box_selected(int box) const { return check_boxes[box - 1].pressed != 0; }
    // Complaints.
    void count_opinions();
    void collect_complaints();
    // The groups of these opinions (in list order) with their severities, in place of any before.
    void group_opinions(const Opinion* const* list, size_t n);
    // Severity, then count, both descending; then the group found first.
    static bool compare_complaints(const ComplaintGroup& a, const ComplaintGroup& b);
    // The tick's upkeep of the groups: the opinions the firm gained since the last pass are added to them,
    // and only a list that lost or changed opinions (or another firm) is grouped anew.
    void refresh_complaints();
    void draw_complaints();
    // The groups and occurrences of a section, over the groups with a level record.
    void section_totals(int section, int32_t& groups, int32_t& occurrences) const;

    Button report_buttons[report_button_count];
    Button arrow_closed, arrow_open;
    Button check_boxes[series_count];
    ScrollBar sales_slider, complaints_slider, kind2_bar;
    int16_t sales_rows_visible = visible_rows, complaint_rows_visible = visible_rows;

    int16_t report = zoo_rating_report;
    int16_t period = this_month;
    int16_t saved_period = this_month;
    int16_t saved_graph_period = since_start;
    uint8_t period_list_open = 0;
    int16_t months_since_start = 0;
    uint16_t seen_scope = 0, seen_firm = 0;
    SalesList sales_lists[sales_sections];
    std::vector<ComplaintGroup> groups;
    uint16_t opinions_now = 0, opinions_before = 0;
    // The chart's scale: the range of the last series processed and the zero line of the last one drawn.
    int32_t scale_max = 0, scale_min = 0, zero_line = -1;
    int16_t dy = 0;

private:
    // The grouping's index: kind, level and text to a group of found_groups. The index keeps its own copy
    // of each text and is searched with views of the opinions' texts.
    struct GroupKeyView {
        uint16_t kind;
        uint8_t level;
        std::string_view text;
    };
    struct GroupKey {
        uint16_t kind;
        uint8_t level;
        std::string text;
    };
    struct GroupKeyHash {
        using is_transparent = void;
        size_t operator()(const GroupKeyView& k) const;
        size_t operator()(const GroupKey& k) const { return (*this)(GroupKeyView{k.kind, k.level, k.text}); }
    };
    struct GroupKeyEqual {
        using is_transparent = void;
        static GroupKeyView view(const GroupKey& k) { return {k.kind, k.level, k.text}; }
        static GroupKeyView view(const GroupKeyView& k) { return k; }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            const GroupKeyView x = view(a), y = view(b);
            return x.kind == y.kind && x.level == y.level && x.text == y.text;
        }
    };
    // Forgets the groups found so far.
    void reset_grouping();
    // Adds these opinions, the list's from place `first` on, to the groups found so far; whether any group
    // grew or was found.
    bool add_to_groups(const Opinion* const* list, size_t n, uint32_t first);
    // The groups found so far, with their severities, as the sorted list drawn.
    void publish_groups();
    void set_complaint_range();

    std::unordered_map<GroupKey, uint32_t, GroupKeyHash, GroupKeyEqual> group_index;
    std::vector<ComplaintGroup> found_groups; // in the order found
    std::vector<const Opinion*> gathered;
    // What the groups were made from: the firm, its stamp and its opinion ids read so far.
    const Firm* grouped_firm = nullptr;
    uint32_t grouped_stamp = 0;
    std::vector<uint16_t> grouped_ids;
    // Each goods type's count in the period, as the sales lists were last built.
    std::vector<int32_t> sold;
    int32_t series[months] = {};
};

extern ReportReportPanel report_report_panel;
