#include "platform/dialog.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

namespace platform {

namespace {

bool scripting = false;
int cursor_count = 0; // the system cursor's display count
std::deque<int> script_answers;
std::vector<ShownBox> script_shown;

int headless_answer(uint32_t style) {
    switch (style & 0xF) {
    case MB_OKCANCEL:
    case MB_RETRYCANCEL: return IDCANCEL;
    case MB_YESNO: return IDNO;
    default: return IDOK;
    }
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
    if (SDL_ShowMessageBox(&data, &answer) != 0 || answer < 0) return -1;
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
    std::fprintf(stderr, "[%s] %s\n", caption, text);
    std::fflush(stderr);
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
        if (answer < -1 || answer >= count) answer = -1;
        script_shown.push_back(ShownBox{text, caption, 0, answer});
        return answer;
    }
    if (dialog_headless() || count == 0) return default_choice;
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (int i = 0; i < count; ++i) {
        uint32_t flags = i == default_choice ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
        buttons.push_back({flags, i, choices[size_t(i)].c_str()});
    }
    buttons.push_back({SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, -1, "Cancel"});
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_INFORMATION;
    data.window = static_cast<SDL_Window*>(owner);
    data.title = caption;
    data.message = text;
    data.numbuttons = int(buttons.size());
    data.buttons = buttons.data();
    int answer = -1;
    if (SDL_ShowMessageBox(&data, &answer) != 0) return -1;
    return answer >= 0 && answer < count ? answer : -1;
}

int show_system_cursor(bool show) {
    cursor_count += show ? 1 : -1;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(cursor_count >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return cursor_count;
}

void debug_output(const char* text) {
    std::fputs(text ? text : "", stderr);
    std::fflush(stderr);
}

void dialog_script_begin() {
    scripting = true;
    script_answers.clear();
    script_shown.clear();
}

void dialog_script_answer(int answer) { script_answers.push_back(answer); }

void dialog_script_end() {
    scripting = false;
    script_answers.clear();
    script_shown.clear();
}

bool dialog_script_active() { return scripting; }

const std::vector<ShownBox>& dialog_script_shown() { return script_shown; }

} // namespace platform
