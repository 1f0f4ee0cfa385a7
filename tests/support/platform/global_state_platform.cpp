// The platform folder's globals between tests (the driver is global_state.cpp).
#include "tests/support/platform/global_state_rows.h"

#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/d3d/d3d9.h"
#include "platform/d3d/image/dxt.h"
#include "platform/d3d/null_adapter.h"
#include "platform/dialog.h"
#include "platform/dinput/dinput_script.h"
#include "platform/fs.h"
#include "platform/native_window.h"
#include "tests/support/platform/test_env.h"

#include <clocale>

namespace test {

// Gives the driver the platform's rows. The locale and the game folder are compared with the
// values remember_start_state stored, not with fixed ones, so they depend on that call having been
// made first. The windows row has no reset: an open window is only counted and reported, for
// example as "2 left open", and closing it is up to the test. Rows without a check are put back
// silently.
std::vector<GlobalRow> platform_globals() {
    return {
        {"C library locale", [] { std::setlocale(LC_ALL, start_locale_name().c_str()); },
         [] { return when(start_locale_name() != std::setlocale(LC_ALL, nullptr), "changed"); }},
        {"headless environment", [] { make_headless(); }, [] { return when(!is_headless(), "changed"); }},
        {"game folder", [] { platform::fs_set_root(start_game_folder()); },
         [] { return platform::fs_root() == start_game_folder() ? std::string() : "moved to " + platform::fs_root(); }},
        {"file failure injection",
         [] {
             // A count of 0 cancels injected failures that no read or write has used up, so they
             // cannot hit the next test's files.
             platform::fs_fail_next_reads(0);
             platform::fs_fail_next_writes(0);
         },
         [] { return when(platform::fs_failures_pending(), "failures still waiting"); }},
        {"clock source", [] { platform::set_clock_source(nullptr); },
         [] { return when(platform::current_clock_source() != nullptr, "a test's clock left in place"); }},
        {"scripted input devices", [] { dinput::script_end(); }, nullptr},
        {"audio device switches",
         [] {
             platform::al_force_off(false);
             platform::al_trace_unqueues(nullptr);
         },
         nullptr},
        {"scripted boxes", [] { platform::dialog_script_end(); },
         [] { return when(platform::dialog_script_active(), "script still active"); }},
        {"windows", nullptr,
         [] { return platform::window_count() ? std::to_string(platform::window_count()) + " left open" : ""; }},
        {"window messages",
         [] {
             // The hook goes first, so the pump below cannot call into a test that has ended.
             platform::set_event_hook(nullptr, nullptr);
             // Pumps only when a quit message is waiting, so that it does not reach the next
             // test's message loop.
             if (platform::quit_message_posted()) platform::pump_messages();
         },
         nullptr},
        {"device backend",
         [] {
             // Tests start on the gl backend; one that wants another has to choose it itself each
             // time.
             d3d::set_backend(d3d::Backend::gl);
             d3d::reset_null_device_knobs();
             d3d::set_s3tc_upload_allowed(true);
         },
         nullptr},
    };
}

} // namespace test
