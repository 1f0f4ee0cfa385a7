#pragma once
// What the park view's hot keys ask of the information centre: the page it shows with the sub-view the
// keys compare (the lists page's list kind, the statistics page's report), the page lock, and opening it
// on a page. The interface installs its answer; until it does the centre shows the management page,
// nothing locks it and nothing opens.
//
/// The slot borrows the installed object; its owner keeps it alive until it installs null again.
#include <cstdint>

class InfoCentreSide {
public:
    virtual ~InfoCentreSide() = default;
    // The page (0 management, 1 lists, 2 statistics, 3 goals, 4 research), the page's sub-view (the list
    // kind on page 1, the report on page 2, else 0) and whether the centre is locked on its page.
    virtual void report_state(int16_t& page, int16_t& report, bool& locked);
    // The centre on that page (and report or list kind, -1 for none): the key's further state set, then
    // the frame opened, or the page's own panel when the frame is open already.
    virtual void show_report_page(int16_t page, int16_t report);
    // The hover help key of a thought bubble type shown over a unit; null or empty for none.
    virtual const char* thought_balloon_icon(int type);
};

// The installed answer (the neutral one while none is); installing null restores the neutral one.
InfoCentreSide& info_centre_side();
void install_info_centre_side(InfoCentreSide* side);
