// Stands in for Xlib when the display goes away: preloaded into the game, it lets the game poll its events
// TW_EXIT_AFTER_POLLS times and then calls exit(1) from inside the poll, as Xlib's handler of a lost
// connection does, in the middle of the game's run.
#include <dlfcn.h>

#include <cstdlib>

extern "C" int SDL_PollEvent(void* event) {
    static int left = [] {
        const char* n = std::getenv("TW_EXIT_AFTER_POLLS");
        return n ? std::atoi(n) : -1;
    }();
    if (left == 0) std::exit(1);
    if (left > 0) --left;
    using Poll = int (*)(void*);
    static Poll next = reinterpret_cast<Poll>(dlsym(RTLD_NEXT, "SDL_PollEvent"));
    return next ? next(event) : 0;
}
