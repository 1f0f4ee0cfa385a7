// The statistics page's sales and complaints with 200 goods types sold over a year and 2,000 visitor
// complaints of 37 kinds reported to the firm, a few texts each: one tick of the open page (its sales lists
// and complaint groups kept up) with both reports drawn (without a device, so the drawing is its layout
// work), beside one plain counting pass over the same goods histories and opinions. The ratio of the two is
// printed; the page aims to stay within four times the counting pass. For comparison it also prints a tick
// after one new complaint and a full regrouping.
#include "app/folder_installs.h"
#include "bench/cpu_time.h"
#include "data/expression_service.h"
#include "data/living/opinion_res.h"
#include "data/park/goods_res.h"
#include "engine/calendar.h"
#include "game/economy/firm.h"
#include "game/economy/group.h"
#include "game/shell/game_clock.h"
#include "gx2d/help_text.h"
#include "tests/support/game/opinion_guest.h"
#include "ui/centre/report_panel.h"
#include "ui/centre/report_report_panel.h"
#include "units/unit_constants.h"
#include "world/park/zoo_grid.h"
#include "world/zoo_list.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int goods_count = 200;
constexpr int opinion_count = 2000;

// An animal a complaint names.
struct Subject : OpinionSubject {
    std::string name;
    const char* display_name() const override { return name.c_str(); }
    const void* expression_context() const override { return nullptr; }
};

struct Page {
    Firm* firm = nullptr;
    std::vector<test::OpinionGuest> guests;
    std::vector<Subject> subjects;
    size_t next_guest = 0;

    Page() : guests(opinion_count + 4000), subjects(40) {
        goods_res.goods.reset(goods_count);
        for (int g = 1; g <= goods_count; ++g) {
            GoodsInfo* info = goods_res.get_goods(g);
            info->kind = uint8_t(1 + g % 3);
            std::snprintf(info->title, sizeof info->title, "Goods number %d", g);
            info->base_price = float(2 + g % 17);
        }
        uvisitor_bgoods_money_pct = 0.3f;
        // Each kind's visitors feel one of its three levels, the kind's own.
        for (int k = 1; k <= opinion_kind_count; ++k) {
            OpinionKind kind;
            kind.kind = uint16_t(k);
            kind.opinion_class = uint8_t(1 + k % 5);
            kind.required_frequency = 1;
            for (int l = 0; l < 3; ++l) {
                OpinionLevel level;
                level.seriousness = uint8_t(5 + 10 * l);
                level.criticism = uint8_t(1 + l);
                if (k == opinion_unhappy_animal)
                    std::snprintf(level.text, sizeof level.text, "%%1s looks unhappy, level %d.", l + 1);
                else
                    std::snprintf(level.text, sizeof level.text, "Complaint %d, level %d: something is not right here.",
                                  k, l + 1);
                if (l == k % 3) level.condition = make_condition(ExpressionProvider::zoo, "1");
                kind.levels.push_back(std::move(level));
            }
            opinion_res.kinds.push_back(std::move(kind));
        }
        opinion_res.loaded = true;
        for (size_t i = 0; i < subjects.size(); ++i) subjects[i].name = "Animal number " + std::to_string(i);

        const uint16_t group_id = group_array.add(10000.0f);
        ZooGrid* zoo = grid_of(zoo_list.add("BENCH", group_id, 8, 8));
        firm = firm_array.add(int16_t(zoo->zoo_id), "Bench Zoo");
        firm->goods_sold.assign(goods_count + 1, MonthCountHistory{});
        for (int g = 1; g <= goods_count; ++g)
            for (int k = 100; k < 120; ++k) firm->goods_sold[size_t(g)].values[k] = uint16_t((g * 13 + k) % 40);
        game_clock.start_year = 2000;
        game_clock.start_day = uint32_t(calendar.day_number(2000, 1, 1));
        game_clock.year = 2003;
        game_clock.month = 7;
        for (size_t i = 0; i < guests.size(); ++i) {
            guests[i].id = uint16_t(i + 1);
            guests[i].zoo_firm = firm;
        }
        while (firm->opinion_count() < opinion_count) complain();

        report_panel.report_firm = zoo->firm_id;
        ReportReportPanel& p = report_report_panel;
        p.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0);
        p.open();
        p.period = ReportReportPanel::since_start;
        p.process();
    }
    ~Page() {
        report_report_panel.deinit();
        opinion_list.clear();
        firm_array.clear();
        zoo_list.clear();
        group_array.clear();
        opinion_res.deinit();
        goods_res.deinit();
    }

    // One more visitor reports a complaint: every kind in turn, the animals' with one of 40 names.
    void complain() {
        const size_t i = next_guest++ % guests.size();
        const int kind = 1 + int(i * 7 % opinion_kind_count);
        opinion_list.record_opinion(kind, guests[i], &subjects[i % subjects.size()]);
    }

    // The page's tick and both reports' drawing.
    void page_frame() {
        ReportReportPanel& p = report_report_panel;
        p.process();
        p.draw_sales();
        p.draw_complaints();
        help_text.clear_areas(); // as the frame's end does once the help is drawn
    }

    // One plain pass over the same data: each goods type's sales in the period, each opinion's kind and
    // level counted.
    int64_t counting_pass() const {
        int64_t total = 0;
        for (int g = 1; g <= goods_count; ++g)
            total += report_report_panel.value_for_period(firm->goods_sold[size_t(g)]);
        uint32_t counts[opinion_kind_count + 1][4] = {};
        for (int i = 1; i <= firm->opinion_count(); ++i)
            if (const Opinion* o = firm->opinion(i)) ++counts[o->kind % (opinion_kind_count + 1)][o->level & 3];
        for (const auto& row : counts)
            for (uint32_t c : row) total += c;
        return total;
    }
};

void BM_StatisticsPageFrame(benchmark::State& state) {
    Page page;
    for (auto _ : state) {
        page.page_frame();
        benchmark::DoNotOptimize(report_report_panel.groups.data());
    }
    state.counters["groups"] = double(report_report_panel.groups.size());
}
BENCHMARK(BM_StatisticsPageFrame)->Unit(benchmark::kMicrosecond);

void BM_CountingPass(benchmark::State& state) {
    Page page;
    for (auto _ : state) benchmark::DoNotOptimize(page.counting_pass());
}
BENCHMARK(BM_CountingPass)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    install_folders();
    benchmark::RunSpecifiedBenchmarks();
    {
        Page page;
        int64_t sink = 0;
        const double frame = mean_cpu_us(2000, [&] { page.page_frame(); });
        const double pass = mean_cpu_us(20000, [&] { sink += page.counting_pass(); });
        std::printf("statistics page: %.1f us CPU a frame, counting pass %.1f us, ratio %.2f (target 4)%s\n", frame,
                    pass, pass > 0 ? frame / pass : 0.0, sink < 0 ? "" : "");
        const double news = mean_cpu_us(1000, [&] {
            page.complain();
            page.page_frame();
        });
        const double regroup = mean_cpu_us(200, [&] { report_report_panel.rebuild(); });
        std::printf("  a frame after a new complaint %.1f us; the groups made anew %.1f us (%d opinions, %zu groups)\n",
                    news, regroup, page.firm->opinion_count(), report_report_panel.groups.size());
    }
    uninstall_folders();
    benchmark::Shutdown();
    return 0;
}
