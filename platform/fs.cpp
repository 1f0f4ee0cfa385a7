#include "platform/fs.h"
#include "platform/fs_folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>
#include <unordered_map>

namespace platform {

namespace {

std::string root_dir = ".";
struct FailPlan {
    int after = 0;
    int count = 0;
};
FailPlan failing_reads, failing_writes;

// FILETIME counts 100 ns steps from 1601; Unix time counts seconds from 1970.
constexpr uint64_t filetime_unix_epoch = 116444736000000000ull;

uint64_t to_filetime(const struct timespec& ts) {
    if (ts.tv_sec < 0) return filetime_unix_epoch;
    return filetime_unix_epoch + static_cast<uint64_t>(ts.tv_sec) * 10000000ull +
           static_cast<uint64_t>(ts.tv_nsec) / 100u;
}

bool is_sep(char c) { return c == '\\' || c == '/'; }

std::vector<std::string> split_path(const char* path) {
    std::vector<std::string> parts;
    std::string cur;
    for (const char* p = path; *p; ++p) {
        if (is_sep(*p)) {
            if (!cur.empty()) parts.push_back(cur);
            cur.clear();
        } else {
            cur += *p;
        }
    }
    if (!cur.empty()) parts.push_back(cur);
    return parts;
}

std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

// The names of a folder, in the order the folder gives them, kept for the lookups without regard to case: a
// texture search asks a folder of hundreds of files for several names it does not hold, and each miss read the
// whole folder again. A listing is used while the folder is the same object with the same change and
// modification times. A change stamp can repeat: the file system stamps with a clock of some milliseconds'
// step, and file systems without fractions of a second (FAT, small ext4 inodes) with whole seconds. So a
// listing is kept only when the folder's last change lies further back than such a step.
struct FolderListing {
    dev_t device = 0;
    ino_t inode = 0;
    timespec changed{};
    timespec modified{};
    std::vector<std::string> names;
};

constexpr size_t max_listings = 256;
constexpr int64_t fine_stamp_settle_ns = 200'000'000;
constexpr int64_t whole_second_settle_ns = 3'000'000'000;

std::mutex listings_lock;
std::unordered_map<std::string, FolderListing> listings;

bool same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool settled(const timespec& changed) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const int64_t age =
        (static_cast<int64_t>(now.tv_sec) - changed.tv_sec) * 1'000'000'000 + (now.tv_nsec - changed.tv_nsec);
    // A stamp without a fraction most likely comes from a file system that keeps none.
    return age > (changed.tv_nsec != 0 ? fine_stamp_settle_ns : whole_second_settle_ns);
}

bool read_listing(const std::string& dir, std::vector<std::string>& names) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return false;
    while (dirent* e = ::readdir(d)) names.emplace_back(e->d_name);
    ::closedir(d);
    return true;
}

// Calls use(names) with the names of the folder dir in the folder's order, from the kept listing while it
// holds; false when dir is no folder that can be read.
template <class Use>
bool with_listing(const std::string& dir, Use&& use) {
    const char* host = dir.empty() ? "." : dir.c_str();
    struct stat folder;
    if (::stat(host, &folder) != 0 || !S_ISDIR(folder.st_mode)) return false;
    std::lock_guard<std::mutex> hold(listings_lock);
    auto kept = listings.find(dir);
    if (kept != listings.end()) {
        const FolderListing& l = kept->second;
        if (l.device == folder.st_dev && l.inode == folder.st_ino && same_time(l.changed, folder.st_ctim) &&
            same_time(l.modified, folder.st_mtim)) {
            use(l.names);
            return true;
        }
        listings.erase(kept);
    }
    FolderListing listing;
    if (!read_listing(dir, listing.names)) return false;
    use(listing.names);
    if (settled(folder.st_ctim)) {
        if (listings.size() >= max_listings) listings.clear();
        listing.device = folder.st_dev;
        listing.inode = folder.st_ino;
        listing.changed = folder.st_ctim;
        listing.modified = folder.st_mtim;
        listings.emplace(dir, std::move(listing));
    }
    return true;
}

// Finds the entry of dir whose name equals name without regard to case; exact case first, then the first such
// name in the folder's order.
bool find_component(const std::string& dir, const std::string& name, std::string& found) {
    if (name == "." || name == "..") {
        found = name;
        return true;
    }
    struct stat st;
    if (::stat(join(dir, name).c_str(), &st) == 0) {
        found = name;
        return true;
    }
    bool ok = false;
    with_listing(dir, [&](const std::vector<std::string>& names) {
        for (const std::string& n : names)
            if (::strcasecmp(n.c_str(), name.c_str()) == 0) {
                found = n;
                ok = true;
                return;
            }
    });
    return ok;
}

// Resolves every component but the last; returns the host folder and the last component.
void split_resolve(const char* game_path, std::string& dir, std::string& last) {
    std::vector<std::string> parts = split_path(game_path);
    dir = is_sep(game_path[0]) && game_path[0] == '/' ? "/" : root_dir;
    last.clear();
    if (parts.empty()) return;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        std::string found;
        if (!find_component(dir, parts[i], found)) found = parts[i];
        dir = join(dir, found);
    }
    last = parts.back();
}

int fail_counter(FailPlan& plan) {
    if (plan.count <= 0) return 0;
    if (plan.after > 0) {
        --plan.after;
        return 0;
    }
    --plan.count;
    return 1;
}

bool lower_less(const std::string& a, const std::string& b) {
    int c = ::strcasecmp(a.c_str(), b.c_str());
    return c != 0 ? c < 0 : a < b;
}

bool fill_entry(const std::string& host, const std::string& name, FindEntry& e) {
    struct stat st;
    if (::stat(host.c_str(), &st) != 0) return false;
    struct stat link_st;
    e.is_link = ::lstat(host.c_str(), &link_st) == 0 && S_ISLNK(link_st.st_mode);
    e.name = name;
    e.is_dir = S_ISDIR(st.st_mode);
    e.size = e.is_dir ? 0 : static_cast<uint64_t>(st.st_size);
    e.write_time = to_filetime(st.st_mtim);
    return true;
}

bool match_here(const char* p, const char* n) {
    for (;; ++p, ++n) {
        if (*p == '*') {
            while (*p == '*') ++p;
            if (!*p) return true;
            for (const char* t = n; *t; ++t)
                if (match_here(p, t)) return true;
            return match_here(p, n + std::strlen(n));
        }
        if (!*p) return !*n;
        if (*p == '?') {
            // At the end of the name '?' also matches nothing, as on Windows.
            if (!*n) {
                while (*p == '?') ++p;
                return match_here(p, n);
            }
            continue;
        }
        if (!*n) return false;
        if (std::tolower(static_cast<unsigned char>(*p)) != std::tolower(static_cast<unsigned char>(*n))) return false;
    }
}

} // namespace

void fs_set_root(const std::string& host_dir) { root_dir = host_dir.empty() ? "." : host_dir; }
const std::string& fs_root() { return root_dir; }

std::string fs_host_path(const char* game_path) {
    std::string dir, last;
    split_resolve(game_path, dir, last);
    if (last.empty()) return dir;
    std::string found;
    if (!find_component(dir, last, found)) found = last;
    return join(dir, found);
}

bool wildcard_match(const char* pattern, const char* name) {
    size_t len = std::strlen(pattern);
    if (std::strcmp(pattern, "*.*") == 0 || std::strcmp(pattern, "*") == 0) return true;
    // "x." matches "x" only: a trailing dot asks for a name without extension.
    if (len > 1 && pattern[len - 1] == '.') {
        if (std::strchr(name, '.') && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) return false;
        std::string p(pattern, len - 1);
        return match_here(p.c_str(), name);
    }
    if (match_here(pattern, name)) return true;
    // "name.*" also matches "name" (an empty extension).
    if (len > 2 && pattern[len - 2] == '.' && pattern[len - 1] == '*' && !std::strchr(name, '.')) {
        std::string p(pattern, len - 2);
        return match_here(p.c_str(), name);
    }
    return false;
}

bool fs_find(const char* game_pattern, std::vector<FindEntry>& out) {
    out.clear();
    std::string dir, last;
    split_resolve(game_pattern, dir, last);
    if (last.empty()) return false;
    if (last.find_first_of("*?") == std::string::npos) {
        std::string found;
        FindEntry e;
        if (!find_component(dir, last, found) || !fill_entry(join(dir, found), found, e)) return false;
        out.push_back(e);
        return true;
    }
    // Only the names the pattern takes are sorted: a folder of many files searched for its folders sorts few.
    std::vector<std::string> names;
    const bool listed = with_listing(dir, [&](const std::vector<std::string>& all) {
        for (const std::string& n : all)
            if (wildcard_match(last.c_str(), n.c_str())) names.push_back(n);
    });
    if (!listed) return false;
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        // "." and ".." come first, as Windows reports them.
        bool da = a == "." || a == "..", db = b == "." || b == "..";
        if (da != db) return da;
        if (da) return a.size() < b.size();
        return lower_less(a, b);
    });
    for (const std::string& n : names) {
        FindEntry e;
        if (fill_entry(join(dir, n), n, e)) out.push_back(e);
    }
    return !out.empty();
}

bool fs_stat(const char* game_path, FindEntry& out) {
    std::string dir, last;
    split_resolve(game_path, dir, last);
    if (last.empty()) return fill_entry(dir, dir, out);
    std::string found;
    if (!find_component(dir, last, found)) return false;
    return fill_entry(join(dir, found), found, out);
}

bool fs_safe_join(std::string& out, const char* folder, const char* name) {
    if (!name || !*name) return false;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
    for (const char* p = name; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') return false;
    std::string r = folder ? folder : "";
    if (!r.empty() && !is_sep(r.back())) r += '\\';
    out = r + name;
    return true;
}

int fs_open_read(const char* game_path) {
    std::string host = fs_host_path(game_path);
    int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int fs_create(const char* game_path) {
    std::string host = fs_host_path(game_path);
    return ::open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

int fs_open_append(const char* game_path) {
    std::string host = fs_host_path(game_path);
    int fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0 && ::lseek(fd, 0, SEEK_END) < 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void fs_close(int handle) {
    if (handle >= 0) ::close(handle);
}

bool fs_read(int handle, void* buffer, uint32_t n, uint32_t* got) {
    *got = 0;
    if (handle < 0 || fail_counter(failing_reads)) return false;
    auto* p = static_cast<char*>(buffer);
    while (*got < n) {
        ssize_t r = ::read(handle, p + *got, n - *got);
        if (r < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (r == 0) break;
        *got += static_cast<uint32_t>(r);
    }
    return true;
}

bool fs_write(int handle, const void* buffer, uint32_t n) {
    if (handle < 0 || fail_counter(failing_writes)) return false;
    auto* p = static_cast<const char*>(buffer);
    uint32_t done = 0;
    while (done < n) {
        ssize_t r = ::write(handle, p + done, n - done);
        if (r < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<uint32_t>(r);
    }
    return true;
}

int64_t fs_seek(int handle, int64_t offset, int origin) {
    int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
    off_t r = ::lseek(handle, static_cast<off_t>(offset), whence);
    return r < 0 ? -1 : static_cast<int64_t>(r);
}

int64_t fs_size(int handle) {
    struct stat st;
    if (::fstat(handle, &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

bool fs_make_dir(const char* game_path) {
    std::string host = fs_host_path(game_path);
    return ::mkdir(host.c_str(), 0755) == 0 || errno == EEXIST;
}

bool fs_remove(const char* game_path) {
    std::string host = fs_host_path(game_path);
    return ::unlink(host.c_str()) == 0;
}

bool fs_remove_dir(const char* game_path) {
    std::string host = fs_host_path(game_path);
    while (host.size() > 1 && host.back() == '/') host.pop_back();
    struct stat st;
    if (::lstat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    return ::rmdir(host.c_str()) == 0;
}

bool fs_replace(const char* from_game_path, const char* to_game_path) {
    std::string from = fs_host_path(from_game_path);
    std::string to = fs_host_path(to_game_path);
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool fs_write_replacing(const char* game_path, const void* bytes, uint32_t n) {
    std::string temporary = std::string(game_path) + ".tmp";
    int h = fs_create(temporary.c_str());
    if (h < 0) return false;
    bool ok = fs_write(h, bytes, n);
    fs_close(h);
    if (ok) ok = fs_replace(temporary.c_str(), game_path);
    if (!ok) fs_remove(temporary.c_str());
    return ok;
}

void fs_fail_next_reads(int n, int after) { failing_reads = FailPlan{after, n}; }
void fs_fail_next_writes(int n, int after) { failing_writes = FailPlan{after, n}; }
bool fs_failures_pending() { return failing_reads.count > 0 || failing_writes.count > 0; }

} // namespace platform
