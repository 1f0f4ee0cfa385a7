#include "engine/files/safe_path.h"

#include "platform/fs.h"

bool safe_game_path(std::string& out, const char* path) {
    if (!path || !*path) return false;
    std::string result, part;
    for (const char* p = path;; ++p) {
        if (*p == '\\' || *p == '/' || *p == 0) {
            // An empty component is a leading, doubled or trailing separator: refused like the rest.
            std::string joined;
            if (!platform::fs_safe_join(joined, result.c_str(), part.c_str())) return false;
            result = joined;
            part.clear();
            if (*p == 0) break;
        } else {
            part += *p;
        }
    }
    out = result;
    return true;
}
