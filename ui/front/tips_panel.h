#pragma once
// The tips window (`tips_panel`): a centred box showing the tips of the current game one at a time, with
// previous and next buttons, a counter and a drop-down of the tip topics in its header that filters them.
// The topics and the shown tips are rebuilt from the tip queue when its tips change.
#include "engine/dyn_array.h"
#include "gx2d/button.h"
#include "ui/shell_panel.h"

#include <cstdint>

class Texture;

class TipsPanel : public ShellPanel {
public:
    static constexpr int32_t box_width = 390, box_height = 201;
    static constexpr int32_t row_height = 14;

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    // The previous and next buttons work only with two tips or more.
    void process() override;

    // Opens a closed window, the drop-down shut; the new tips count as seen.
    void open();
    // The bottom bar shows its tips button while this holds.
    bool has_tips();
    // The world was closed: no topics, no new tips.
    void reset();
    // The topics with a tip in the queue, sorted by name; the shown topic is the first.
    void rebuild_topics();
    // The shown topic's tips in queue order; with all topics (0) every topic's in the topics' order.
    void rebuild_tips();
    // Takes note of tips queued since the last look: the topics are rebuilt and the tips are new.
    void notice_new_tips();
    // The shown tip's number in the catalogue, 0 for none.
    uint16_t shown_tip() const;
    int32_t topic_count() const { return topics.count; }
    int32_t tip_count() const { return tips.count; }

    DynArray topics;    // topic numbers (u16)
    DynArray tips;      // tip numbers (u16)
    uint16_t topic = 0; // 0 all topics, else the 1-based place in topics
    uint16_t tip = 0;   // the 1-based place in tips, 0 for none
    uint8_t topics_dirty = 0, tips_dirty = 0, new_tips = 0, list_open = 0;
    uint32_t seen_additions = 0; // the tip queue's additions when last looked at
    Button close_button, previous_button, next_button, open_list_button, close_list_button;
    // The shared panel atlas its header and drop-down are drawn from, held from the first draw.
    Texture* shared_texture = nullptr;

private:
    // The drop-down's row of the mouse (0 all topics, r the r-th topic), -1 for none; rows skip the shown topic.
    int32_t row_under_mouse(bool pressed) const;
    const char* topic_name(int32_t place) const;
};

extern TipsPanel tips_panel;
