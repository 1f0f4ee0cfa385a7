#pragma once
// The web album: the kept photos and the videos published as a small static site under "WEBSITE\" that a
// browser opens from the disk. Every export makes the next folder album00 … album99 with the photos, the
// videos and their thumbnails, the title banner, the overview, one page per photo and the title file,
// then rebuilds the menu page side.html that lists every album. The decoration comes from the installed
// template folder "WEBSITE\IMAGES\", which is never written.
//
// Pages hold UTF-8 and say so; every text that reaches a page is HTML-escaped; file names in pages are
// built only from fixed prefixes and numbers. Pages are written to a temporary file and renamed.
#include <cstdint>
#include <string>

constexpr int album_title_size = 128; // a title read back holds at most 127 bytes

// Copies every plain file of source folder + pattern ("*.*" when null) to target folder + "PHOTO" + n
// (three digits at least) + ".JPG", n counting from 1 from the last listed file. The count copied.
uint16_t copy_album_photos(const char* source_folder, const char* target_folder, const char* pattern);
// Copies every plain video of source folder + pattern and its large thumbnail (the video's name with
// ".JPG") to target folder + "QX" + n (two digits at least) + ".WMV" and ".JPG". The count of videos.
uint16_t copy_album_videos(const char* source_folder, const char* target_folder, const char* pattern);
// The album's pages, each 1 when written, 0 when it could not be.
int32_t write_album_top_page(const char* album, const char* title);
// The template start page copied in (0 when it cannot be), then the overview and every photo page.
int32_t write_album_pages(const char* album, int32_t photos, int32_t videos);
// 0, and nothing written, for an album without photos and videos.
int32_t write_album_overview_page(const char* album, int32_t photos, int32_t videos);
int32_t write_album_photo_page(const char* album, int32_t photo, int32_t photos);
int32_t write_album_name(const char* album, const char* title);
// The menu of every album folder (album + two digits, no link) in name order.
int32_t write_album_side_page();
// The title of an album folder, cut to 127 bytes, in a buffer shared by all calls (valid until the next
// one); null for a name that is no album folder's or an album without a readable title file.
const char* read_album_name(const char* album);

// Whether a name is an album folder's: "album" and two digits.
bool is_album_name(const char* name);
// Text for a page: converted to UTF-8 (kept when it is UTF-8 already, else read as Windows-1252) and
// HTML-escaped, so that it is safe both as element text and as a quoted attribute value.
std::string html_text(const char* text);
