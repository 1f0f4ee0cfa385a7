#include "platform/dialog.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

namespace platform {

namespace {

bool scripting = false;
int cursor_count = 0; // the system cursor's display count
std::deque<int> script_answers;
std::vector<ShownBox> script_shown;
// What the debugger output wrote since its last line feed, and its last whole line: a headless box does not
// print that text a second time.
std::string debug_partial;
std::string debug_last_line;

int headless_answer(uint32_t style) {
    switch (style & 0xF) {
    case MB_OKCANCEL:
    case MB_RETRYCANCEL: return IDCANCEL;
    case MB_YESNO: return IDNO;
    default: return IDOK;
    }
}

// A mapped window among the root's children and theirs (a window manager frames the boxes it manages) that
// is not one of `old`: transient for the owner, or without an owner one that carries the caption as its name.
Window find_box(Display* display, Window parent, Window owner, const char* caption, const std::vector<Window>& old,
                int depth) {
    Window root = 0, up = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
        // An earlier window of that name (the game's own, say) is not the box.
        bool earlier = std::find(old.begin(), old.end(), children[i]) != old.end();
        Window for_window = 0;
        XTextProperty name{};
        if (!earlier && owner) {
            if (XGetTransientForHint(display, children[i], &for_window) && for_window == owner) found = children[i];
        } else if (!earlier && XGetWMName(display, children[i], &name) && name.value) {
            // The name's bytes, whether Latin-1 or UTF-8 (SDL's boxes take UTF-8).
            if (name.format == 8 && name.nitems == std::strlen(caption) &&
                std::memcmp(name.value, caption, name.nitems) == 0)
                found = children[i];
            XFree(name.value);
        }
        if (!found && depth > 1) found = find_box(display, children[i], owner, caption, old, depth - 1);
    }
    if (children) XFree(children);
    return found;
}

// Centres the box over its owner, or on the screen without one, and the first time hands it the keyboard.
void place_box(Display* display, Window box, Window owner, bool focus) {
    XWindowAttributes size;
    if (!XGetWindowAttributes(display, box, &size)) return;
    int x = 0, y = 0, width = DisplayWidth(display, DefaultScreen(display));
    int height = DisplayHeight(display, DefaultScreen(display));
    XWindowAttributes area;
    Window child = 0;
    if (owner && XGetWindowAttributes(display, owner, &area) &&
        XTranslateCoordinates(display, owner, DefaultRootWindow(display), 0, 0, &x, &y, &child)) {
        width = area.width;
        height = area.height;
    }
    XMoveWindow(display, box, x + (width - size.width) / 2, y + (height - size.height) / 2);
    if (focus) XSetInputFocus(display, box, RevertToParent, CurrentTime);
    XSync(display, False);
}

// SDL_ShowMessageBox, with the box centred and given the keyboard. SDL puts a box a third of the way down,
// and without a window manager nobody gives a new box the focus: the owner keeps the one SDL forced on it
// when it was shown, so Return and Escape never reach the box. While the box is up (SDL shows it from a
// thread of its own here), it is moved and handed the focus.
int show_box(const SDL_MessageBoxData& data, int* answer) {
    Window owner = 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (data.window) {
        if (!SDL_GetWindowWMInfo(data.window, &info) || info.subsystem != SDL_SYSWM_X11)
            return SDL_ShowMessageBox(&data, answer);
        owner = info.info.x11.window;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) return SDL_ShowMessageBox(&data, answer);
    const char* caption = data.title ? data.title : "";
    std::vector<Window> old;
    for (Window w; (w = find_box(display, DefaultRootWindow(display), owner, caption, old, 2)) != 0;) old.push_back(w);
    // An SDL thread, so that SDL frees what it keeps per thread when the thread ends.
    struct BoxCall {
        const SDL_MessageBoxData* data;
        int* answer;
        int result = -1;
        std::atomic<bool> done{false};
    } call{&data, answer};
    auto run = [](void* p) -> int {
        auto* c = static_cast<BoxCall*>(p);
        c->result = SDL_ShowMessageBox(c->data, c->answer);
        c->done = true;
        return 0;
    };
    SDL_Thread* box = SDL_CreateThread(run, "message box", &call);
    if (!box) {
        XCloseDisplay(display);
        return SDL_ShowMessageBox(&data, answer);
    }
    // SDL may still move the box just after it appears: it is placed again for a moment.
    constexpr int placings = 25;
    Window shown = 0;
    for (int placed = 0; !call.done; SDL_Delay(20)) {
        if (!shown) shown = find_box(display, DefaultRootWindow(display), owner, caption, old, 2);
        if (shown && placed < placings) place_box(display, shown, owner, placed++ == 0);
    }
    SDL_WaitThread(box, nullptr);
    XCloseDisplay(display);
    return call.result;
}

int sdl_box(void* owner, const char* text, const char* caption, uint32_t style) {
    SDL_MessageBoxButtonData buttons[2];
    int count = 0;
    auto add = [&](int id, const char* label, uint32_t flags) {
        buttons[count].flags = flags;
        buttons[count].buttonid = id;
        buttons[count].text = label;
        ++count;
    };
    switch (style & 0xF) {
    case MB_OKCANCEL:
        add(IDOK, "OK", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT);
        add(IDCANCEL, "Cancel", SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);
        break;
    case MB_YESNO:
        add(IDYES, "Yes", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT);
        add(IDNO, "No", SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);
        break;
    case MB_RETRYCANCEL:
        add(IDRETRY, "Retry", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT);
        add(IDCANCEL, "Cancel", SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);
        break;
    default: add(IDOK, "OK", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT); break;
    }
    uint32_t icon = style & 0xF0;
    SDL_MessageBoxData data{};
    data.flags = icon == MB_ICONHAND          ? SDL_MESSAGEBOX_ERROR
                 : icon == MB_ICONEXCLAMATION ? SDL_MESSAGEBOX_WARNING
                                              : SDL_MESSAGEBOX_INFORMATION;
    data.window = static_cast<SDL_Window*>(owner);
    data.title = caption;
    data.message = text;
    data.numbuttons = count;
    data.buttons = buttons;
    int answer = -1;
    if (show_box(data, &answer) != 0 || answer < 0) return -1;
    return answer;
}

} // namespace

bool dialog_headless() {
    if (const char* h = std::getenv("TW_HEADLESS"); h && *h && std::strcmp(h, "0") != 0) return true;
    if (const char* d = std::getenv("SDL_VIDEODRIVER"))
        if (std::strcmp(d, "offscreen") == 0 || std::strcmp(d, "dummy") == 0) return true;
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return !(x && *x) && !(w && *w);
}

int message_box(void* owner, const char* text, const char* caption, uint32_t style) {
    if (!text) text = "";
    if (!caption) caption = "";
    if (scripting) {
        int answer = headless_answer(style);
        if (!script_answers.empty()) {
            answer = script_answers.front();
            script_answers.pop_front();
        }
        script_shown.push_back(ShownBox{text, caption, style, answer});
        return answer;
    }
    if (!dialog_headless()) {
        int answer = sdl_box(owner, text, caption, style);
        if (answer >= 0) return answer;
    }
    int answer = headless_answer(style);
    // A text the debugger output has just written is on stderr already.
    if (debug_last_line != text) {
        std::fprintf(stderr, "[%s] %s\n", caption, text);
        std::fflush(stderr);
    }
    debug_last_line.clear();
    return answer;
}

int choice_box(void* owner, const char* text, const char* caption, const std::vector<std::string>& choices,
               int default_choice) {
    if (!text) text = "";
    if (!caption) caption = "";
    int count = int(choices.size());
    if (default_choice < 0 || default_choice >= count) default_choice = count ? 0 : -1;
    if (scripting) {
        int answer = default_choice;
        if (!script_answers.empty()) {
            answer = script_answers.front();
            script_answers.pop_front();
        }
        if (answer != choice_cancelled && (answer < 0 || answer >= count)) answer = choice_failed;
        script_shown.push_back(ShownBox{text, caption, 0, answer});
        return answer;
    }
    if (count == 0) return choice_failed;
    if (dialog_headless()) return default_choice;
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (int i = 0; i < count; ++i) {
        uint32_t flags = i == default_choice ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
        buttons.push_back({flags, i, choices[size_t(i)].c_str()});
    }
    buttons.push_back({SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, choice_cancelled, "Cancel"});
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_INFORMATION;
    data.window = static_cast<SDL_Window*>(owner);
    data.title = caption;
    data.message = text;
    data.numbuttons = int(buttons.size());
    data.buttons = buttons.data();
    int answer = choice_cancelled;
    // A box the system cannot show (no font for it, say) takes the default, as message boxes do.
    if (show_box(data, &answer) != 0) {
        std::fprintf(stderr, "[%s] %s: %s\n", caption, text, choices[size_t(default_choice)].c_str());
        std::fflush(stderr);
        return default_choice;
    }
    // A box closed without a button counts as cancelled.
    return answer >= 0 && answer < count ? answer : choice_cancelled;
}

int show_system_cursor(bool show) {
    cursor_count += show ? 1 : -1;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(cursor_count >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return cursor_count;
}

void debug_output(const char* text) {
    if (!text) text = "";
    std::fputs(text, stderr);
    std::fflush(stderr);
    for (const char* p = text; *p; ++p) {
        if (*p != '\n') {
            debug_partial += *p;
            continue;
        }
        debug_last_line.swap(debug_partial);
        debug_partial.clear();
    }
}

void dialog_script_begin() {
    scripting = true;
    script_answers.clear();
    script_shown.clear();
    debug_partial.clear();
    debug_last_line.clear();
}

void dialog_script_answer(int answer) { script_answers.push_back(answer); }

void dialog_script_end() {
    scripting = false;
    script_answers.clear();
    script_shown.clear();
    debug_partial.clear();
    debug_last_line.clear();
}

bool dialog_script_active() { return scripting; }

const std::vector<ShownBox>& dialog_script_shown() { return script_shown; }

} // namespace platform
