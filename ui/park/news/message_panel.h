#pragma once
// The message inbox (`message_panel`): the shown zoo's firm's messages in a list view of five rows, newest
// first, filtered by urgency and category, and a message view with the time and date, the text, stepping
// to the previous and next message, deletion, a camera jump to the unit the message is about and the
// message type's advice in the embedded advice box above the inbox. A message becomes read once it has
// been shown for more than 10 ms. The firm owns the messages; the inbox keeps their ids in its rows.
#include "gx2d/button.h"
#include "gx2d/scroll_bar.h"
#include "ui/park/news/advice_box.h"
#include "ui/shell_panel.h"

#include <cstdint>
#include <string>
#include <vector>

class Firm;
struct MessageRecord;

class MessagePanel : public ShellPanel {
public:
    static constexpr int32_t panel_width = 262, panel_height = 122;
    static constexpr int32_t visible_rows = 5;
    static constexpr int32_t row_width = 190, row_height = 16;
    static constexpr uint8_t list_view = 1, message_view = 2;
    static constexpr uint32_t read_after_ms = 10;
    static constexpr uint16_t month_summary_type = 62;
    // The filter buttons: urgency all, up to normal, urgent only; category all, animals, visitors, staff,
    // business, environment.
    static constexpr int filter_count = 9;
    static constexpr int urgency_filters = 3;

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    void process() override;

    // Opens a closed inbox over the other park panels, its list rebuilt; the view stays as it was.
    void open();
    void close();
    // The firm of the zoo the park view shows; null when none is shown.
    static Firm* current_firm();
    // The rows again from the firm's messages, newest first, through the filters; the first row current.
    void rebuild_list();
    // When marked dirty: rebuilt, the current message kept when it is still listed (else the newest), and
    // the inbox closed when nothing is left.
    void refresh_if_dirty();
    // The current message, null when there is none (no current row, or its message has gone).
    MessageRecord* current_message() const;
    // The message of a row (1-based), null for none.
    MessageRecord* row_message(int32_t row) const;
    int32_t row_count() const { return int32_t(rows.size()); }
    // Whether the message's unit still lives as the unit it was about (same id and serial).
    static bool unit_still_there(const MessageRecord& m);
    // The message view's first line: the posting time on the twelve-hour clock, " @ " and the month and year.
    static std::string posted_text(const MessageRecord& m);
    // A filter button's effect, as a click on it.
    void set_filter(int button);
    // The top of the message text: below the Monthly-report button while it shows, so no line lies under it.
    int32_t text_top() const;

    AdviceBox advice_box;
    uint8_t view = list_view;
    uint16_t current = 0;     // 1-based row; 0 or past the rows: none
    uint32_t selected_ms = 0; // when the current message was shown; 0 none pending
    uint8_t dirty = 0;
    uint8_t urgency_filter = 0;  // 0 all, else the highest urgency listed
    uint8_t category_filter = 0; // 0 all, else the one category listed
    std::vector<Button> rows;    // one per listed message, holding its id as user_value
    Button close_button, list_button, message_button, next_button, previous_button, delete_button, delete_all_button,
        zoom_button, consult_button, report_button;
    Button filters[filter_count];
    ScrollBar scroll_bar;

private:
    void draw_list();
    void draw_message();
    void place_rows();
    // The advice box's text follows the current message's type.
    void point_advice_at_current();
    void select(uint16_t row);
};

// The inbox's operations for the answer tables, whose files name the panels by the park view's names.
// Opens the inbox (from the bottom bar in the list view; otherwise in the view it had).
void open_inbox(bool list_view_first);
// The inbox's advice box: whether it is open, and closing it with the Consult button released.
bool inbox_advice_open();
void close_inbox_advice();
// The open inbox rebuilds its list at its next draw when it shows that firm.
void mark_message_panel_dirty(uint16_t firm_id);
