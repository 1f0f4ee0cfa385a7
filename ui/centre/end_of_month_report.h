#pragma once
// The month's report: the popup with the park's accounts for the calendar month just ended, income and
// expenses by ledger category, each as a month total and a daily average, and the net result. It closes with
// its close or okay button, Esc, or by itself after 50 s without input; opened during an undecided scenario,
// its closing opens the scenario's result screen once. It reads the firm of the park on view and the clock.
//
/// The report holds one reference of its texture "MONTHRPT" (released by the base 10 s after a close); its
/// sprite set is borrowed. The one report, end_of_month_report, is the roster's.
#include "gx2d/button.h"
#include "gx2d/panel.h"
#include "ui/idle_watch.h"

#include <cstdint>
#include <string>

class Firm;

class EndOfMonthReport : public Panel {
public:
    static constexpr int16_t box_width = 519, box_height = 306;
    // The okay button and the date line lie below the box; the panel's rectangle reaches down to cover them.
    static constexpr int16_t okay_dx = 446, okay_dy = 312, date_dy = 325, covered_height = 352;
    static constexpr int32_t row_count = 14;
    static constexpr uint32_t idle_close_ms = 50000;

    // A row: its label, whether it is a group row, and its amount from last month's ledger.
    struct Row {
        const char* label;
        bool group;
        float amount;
    };

    ~EndOfMonthReport() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    // The close button or Esc, or okay, closes the report; nothing while the main menu is open.
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    // The idle close while open; the report month follows the clock.
    void process() override;

    // Refused while the main menu is open: every in-game panel closed, the flag stored, the idle wait begun.
    void open(uint8_t result_flag);
    // Stamps the close and, when the flag was set, opens the result screen once; nothing when closed.
    void close();

    // Row k (0..13) of the firm's last month; a null firm reads nothing.
    static Row row(const Firm* firm, int32_t k);
    // The days of a month of a year, February of a leap year 29.
    static int32_t month_days(int32_t month, int32_t year);
    // The month total and the daily average of an amount over the report month, as money.
    std::string total_text(float amount) const;
    std::string average_text(float amount) const;
    // The date line: the report month's date in its text, then the firm's name.
    std::string date_line(const Firm* firm) const;
    // The firm of the park on view, or null.
    static const Firm* report_firm();

    Button close_button, okay_button;
    int32_t report_month = 1, report_year = 0;
    uint8_t result_flag = 0;
    IdleWatch idle;
};

extern EndOfMonthReport end_of_month_report;
