/*
 * Exports the photo collection and the videos as a small static website. write_album takes the
 * first free album folder, copies the pictures and videos in under running numbers, and builds the
 * pages as strings from those counts; export_album then rebuilds the side menu from the album
 * folders on disk. The links in the pages and the names given to the copies come from separate
 * code and have to agree. Text from the player or the game's string table passes through html_text
 * once, on its way into a page, while the stored album title stays raw.
 */
#include "game/media/web_album.h"

#include "engine/error_reporter.h"
#include "engine/text/game_text.h"
#include "game/interface_side.h"
#include "game/media/media_folders.h"
#include "game/media/photo_collection.h"
#include "platform/fs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

constexpr const char* website = "WEBSITE\\";
// Two digits allow album00 to album99. is_album_name accepts no longer number, so a higher limit
// would create albums that the side menu leaves out.
constexpr int max_albums = 100;

// Windows-1252's characters at 0x80 … 0x9F (0: undefined, shown as U+FFFD).
constexpr uint16_t cp1252_high[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Length of the UTF-8 sequence at p (0 when it is none: a stray or overlong byte, a cut sequence).
size_t utf8_sequence(const unsigned char* p) {
    const unsigned char c = p[0];
    // The top bits of the first byte give the length: 0xC3 shifted right by 5 is 6, so two bytes.
    // A continuation byte such as 0x82 fits no pattern and gives 0.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // 0xC0 and 0xC1 could only start overlong forms of ASCII characters, and lead bytes above 0xF4
    // lie beyond U+10FFFF.
    if (n == 0 || (n == 2 && c < 0xC2) || (n == 4 && c > 0xF4)) return 0;
    // The terminating zero is no continuation byte, so a sequence cut off by the end of the text
    // returns before anything past it is read.
    for (size_t i = 1; i < n; ++i)
        if ((p[i] & 0xC0) != 0x80) return 0;
    return n;
}

// Plain ASCII and the empty text count as UTF-8 too, so html_text takes them over unchanged before
// escaping.
bool is_utf8(const char* text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        const size_t n = utf8_sequence(p);
        if (!n) return false;
        p += n;
    }
    return true;
}

// Three bytes are the longest form needed, as html_text passes single bytes, table values and
// U+FFFD, all below 0x10000. U+20AC becomes E2 82 AC: 0xE0 | 2, 0x80 | 0x02, 0x80 | 0x2C.
void put_utf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// The text comes back unescaped; the callers put it through html_text before it enters a page.
std::string website_text(int32_t number) { return t_basic.get_in_section("WEBSITE", number); }

std::string number_text(int32_t n) { return std::to_string(n); }

// folder + "\" + file within "WEBSITE\".
std::string album_path(const char* album, const char* file) { return std::string(website) + album + "\\" + file; }

// The page replaces any older one only once it is complete.
bool write_page(const std::string& path, const std::string& page) {
    return platform::fs_write_replacing(path.c_str(), page.data(), uint32_t(page.size()));
}

// The title is inserted as it stands, so the caller has to escape it. scripts holds whole SCRIPT
// elements or is empty.
std::string page_head(const char* title, const char* scripts) {
    return std::string("<!DOCTYPE html>\r\n<HTML>\r\n<HEAD>\r\n<META http-equiv=\"Content-Type\" "
                       "content=\"text/html; charset=utf-8\">\r\n<TITLE>") +
           title + "</TITLE>\r\n" + scripts + "</HEAD>\r\n";
}

// The target name and the option's value are joined into a statement and run: 'parent' and
// "album03/index.html" give parent.location='album03/index.html', which loads the album in place
// of the whole frame set. A restore of 0 leaves the chosen option selected.
constexpr const char* jump_menu_script =
    "<SCRIPT type=\"text/javascript\">\r\n"
    "function MM_jumpMenu(targ, selObj, restore) {\r\n"
    "  eval(targ + \".location='\" + selObj.options[selObj.selectedIndex].value + \"'\");\r\n"
    "  if (restore) selObj.selectedIndex = 0;\r\n"
    "}\r\n"
    "</SCRIPT>\r\n";

// The original address is kept in oSrc on the first swap only. Without that test a second swap
// before a restore would store the hover picture as the original. MM_sr remembers which image the
// restore has to put back.
constexpr const char* swap_script =
    "<SCRIPT type=\"text/javascript\">\r\n"
    "function MM_swapImgRestore() {\r\n"
    "  var i, x, a = document.MM_sr;\r\n"
    "  for (i = 0; a && i < a.length && (x = a[i]) && x.oSrc; i++) x.src = x.oSrc;\r\n"
    "}\r\n"
    "function MM_findObj(n) { return document.images[n] || document.getElementById(n); }\r\n"
    "function MM_swapImage(name, source) {\r\n"
    "  var x = MM_findObj(name);\r\n"
    "  if (!x) return;\r\n"
    "  document.MM_sr = [x];\r\n"
    "  if (!x.oSrc) x.oSrc = x.src;\r\n"
    "  x.src = source;\r\n"
    "}\r\n"
    "</SCRIPT>\r\n";

// The address climbs one level because album pages lie in WEBSITE\albumNN while the shared images
// lie in WEBSITE\IMAGES. A width of 0 leaves both sizes out, and the browser uses the picture's
// own.
std::string image(const char* file, int width = 0, int height = 0) {
    std::string s = std::string("<IMG src=\"../IMAGES/") + file + "\"";
    if (width) s += " width=\"" + number_text(width) + "\" height=\"" + number_text(height) + "\"";
    return s + " border=\"0\" alt=\"\">";
}

// The space before the attributes is written only when there are some, so cell("a") gives
// <TD>a</TD>.
std::string cell(const std::string& content, const char* attributes = "") {
    return std::string("<TD") + (*attributes ? " " : "") + attributes + ">" + content + "</TD>";
}

std::string spacer_row() {
    return "<TABLE width=\"560\" border=\"0\" cellpadding=\"0\" cellspacing=\"0\"><TR><TD "
           "height=\"12\"></TD></TR></TABLE>\r\n";
}

// A grid of picture cells, three to a row: link and picture of cell k (1-based) from the callback.
std::string picture_grid(int32_t count, std::string (*cell_link)(int32_t k), std::string (*cell_picture)(int32_t k)) {
    std::string s;
    // Each round writes one row as a table of its own. A count of 4 gives two rows, 1 to 3 and
    // then 4 with two blank cells; a count of 0 gives an empty string.
    for (int32_t first = 1; first <= count; first += 3) {
        s += "<TABLE width=\"560\" border=\"0\" cellpadding=\"0\" cellspacing=\"0\"><TR>";
        // The three columns of 18, 516 and 26 fill the table's 560, and the middle one holds three
        // cells of 172.
        s += cell("", "width=\"18\"");
        s += "<TD width=\"516\"><TABLE width=\"516\" border=\"0\" cellpadding=\"0\" cellspacing=\"0\"><TR>";
        for (int32_t k = first; k < first + 3; ++k) {
            // Blank cells of the same width keep the pictures of a short last row in their
            // columns.
            if (k > count) {
                s += cell("", "width=\"172\"");
                continue;
            }
            // The picture sits in the middle of three rows of border images: 1 to 3 above, 4 and 5
            // at its sides, 6 to 8 below.
            std::string frame = "<TABLE border=\"0\" cellpadding=\"0\" cellspacing=\"0\">";
            frame += "<TR>" + cell(image("!!!1.gif")) + cell(image("!!!2.gif")) + cell(image("!!!3.gif")) + "</TR>";
            // The browser scales whatever size the file has to 160 × 120, so a photo's full
            // picture serves as its own thumbnail here.
            frame += "<TR>" + cell(image("!!!4.gif")) +
                     cell("<A href=\"" + cell_link(k) + "\"><IMG src=\"" + cell_picture(k) +
                          "\" width=\"160\" height=\"120\" border=\"0\" alt=\"\"></A>") +
                     cell(image("!!!5.gif")) + "</TR>";
            frame += "<TR>" + cell(image("!!!6.gif")) + cell(image("!!!7.gif")) + cell(image("!!!8.gif")) + "</TR>";
            frame += "</TABLE>";
            s += cell(frame, "width=\"172\" align=\"center\"");
        }
        s += "</TR></TABLE></TD>";
        s += cell(image("!03.gif"), "width=\"26\"");
        s += "</TR></TABLE>\r\n";
    }
    return s;
}

// Three is the least width and not a limit: 7 gives "007" and 1000 gives "1000". The copies and
// the links share this function, so their names agree either way.
std::string three_digits(int32_t n) {
    char b[16];
    std::snprintf(b, sizeof b, "%03d", n);
    return b;
}
std::string two_digits(int32_t n) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}

// The page number is not padded: photo 7 has the page photo7.html but the picture PHOTO007.JPG.
// write_album_photo_page builds the same name for the file it writes.
std::string photo_page_link(int32_t k) { return "photo" + number_text(k) + ".html"; }
// Relative to the album folder, with the forward slashes of a web address. The name has to match
// what copy_album_photos gives the copy.
std::string photo_file(int32_t k) { return std::string("PHOTOS/PHOTO") + three_digits(k) + ".JPG"; }
// The link leads to the video file itself, as videos have no page of their own. The QX names here
// and in video_thumbnail have to match those of copy_album_videos.
std::string video_file(int32_t k) { return "VIDEOS/QX" + two_digits(k) + ".WMV"; }
std::string video_thumbnail(int32_t k) { return "VIDEOS/QX" + two_digits(k) + ".JPG"; }

// Shared by all calls of read_album_name, so each successful read replaces the title returned
// before.
char album_title[album_title_size];

} // namespace

// The length is tested first, so name[5] and name[6] exist. "album07" and "ALBUM07" pass;
// "album7", "album007" and null do not.
bool is_album_name(const char* name) {
    return name && std::strlen(name) == 7 && strncasecmp(name, "album", 5) == 0 && name[5] >= '0' && name[5] <= '9' &&
           name[6] >= '0' && name[6] <= '9';
}

// Text that is valid UTF-8 is kept; otherwise each byte is read as Windows-1252, so a lone 0xE9
// becomes U+00E9, written C3 A9. A null text gives an empty string. Call it once for a text, since
// a second pass would turn "&amp;" into "&amp;amp;".
std::string html_text(const char* text) {
    std::string utf8;
    if (!text) return utf8;
    if (is_utf8(text)) {
        utf8 = text;
    } else {
        for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
            // Bytes from 0xA0 up have the same value in Unicode, so only 0x80 to 0x9F need the
            // table. The loop stops at a zero byte, so a c of 0 can come only from an undefined
            // table entry.
            const uint32_t c = *p >= 0x80 && *p < 0xA0 ? cp1252_high[*p - 0x80] : *p;
            put_utf8(utf8, c ? c : 0xFFFD);
        }
    }
    std::string out;
    // Going byte by byte cannot damage a longer character, because the bytes of a multi-byte UTF-8
    // sequence are all 0x80 or above. Both quotes are escaped because the result is also placed
    // inside attribute values.
    for (char c : utf8) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

// The source and target folders must end in a backslash, as the names are joined on directly. The
// list is walked from its end, so its last name becomes PHOTO001.JPG. The result is the number of
// names matched, and the pages are built from it.
uint16_t copy_album_photos(const char* source_folder, const char* target_folder, const char* pattern) {
    const std::vector<std::string> names = plain_files(source_folder, pattern);
    uint16_t n = 0;
    for (size_t i = names.size(); i-- > 0;) {
        ++n;
        copy_file((source_folder + names[i]).c_str(),
                  (std::string(target_folder) + "PHOTO" + three_digits(n) + ".JPG").c_str());
    }
    return n;
}

uint16_t copy_album_videos(const char* source_folder, const char* target_folder, const char* pattern) {
    const std::vector<std::string> names = plain_files(source_folder, pattern);
    uint16_t n = 0;
    for (size_t i = names.size(); i-- > 0;) {
        ++n;
        const std::string source = source_folder + names[i];
        const std::string base = std::string(target_folder) + "QX" + two_digits(n);
        // Drops the four characters of the extension, so "VIDEO\QX05.WMV" leads to
        // "VIDEO\QX05.JPG", the name VideoEntry gives the large thumbnail. The size test keeps the
        // unsigned subtraction from wrapping.
        const std::string thumbnail = source.substr(0, source.size() >= 4 ? source.size() - 4 : 0) + ".JPG";
        copy_file(thumbnail.c_str(), (base + ".JPG").c_str());
        copy_file(source.c_str(), (base + ".WMV").c_str());
    }
    return n;
}

// The title is escaped once and used twice, in the head and in the middle of the banner.
int32_t write_album_top_page(const char* album, const char* title) {
    const std::string shown = html_text(title);
    std::string page = page_head(shown.c_str(), "");
    page += "<BODY bgcolor=\"#1587C2\" leftmargin=\"0\" topmargin=\"0\" marginwidth=\"0\" marginheight=\"0\">\r\n";
    page += "<TABLE width=\"775\" border=\"0\" cellpadding=\"0\" cellspacing=\"0\">\r\n";
    // This cell spans all five rows. The other cells of each row add up to three columns, a sum
    // that has to hold when an image is added or taken out.
    page +=
        "<TR>" + cell(image("top_01.jpg"), "rowspan=\"5\"") + cell(image("top_02.gif"), "colspan=\"3\"") + "</TR>\r\n";
    page += "<TR>" + cell(image("top_03.gif"), "colspan=\"2\"") + cell(image("top_04.gif")) + "</TR>\r\n";
    page += "<TR>" + cell(image("top_05.gif")) +
            cell("<FONT face=\"Verdana, Arial, Helvetica, sans-serif\" size=\"2\"><B>" + shown + "</B></FONT>",
                 "width=\"776\" bgcolor=\"#306AA3\" align=\"center\"") +
            cell(image("top_07.gif")) + "</TR>\r\n";
    page += "<TR>" + cell(image("top_09.gif"), "colspan=\"2\"") + cell(image("top_10.gif")) + "</TR>\r\n";
    page += "<TR>" + cell(image("top_11.gif"), "colspan=\"3\"") + "</TR>\r\n";
    page += "</TABLE>\r\n</BODY>\r\n</HTML>\r\n";
    return write_page(album_path(album, "top.html"), page) ? 1 : 0;
}

int32_t write_album_overview_page(const char* album, int32_t photos, int32_t videos) {
    // An album with nothing in it gets no overview page. With just one kind present the other
    // still shows its heading, with a count of 0 and an empty grid.
    if (photos == 0 && videos == 0) return 0;
    std::string page = page_head(html_text(website_text(2).c_str()).c_str(), jump_menu_script);
    page += "<BODY height=\"750\" bgcolor=\"#1587C2\" leftmargin=\"0\" topmargin=\"0\" marginwidth=\"0\" "
            "marginheight=\"0\">\r\n";
    // The opening of each strip of the page; every strip is a table of its own, 560 wide, so their
    // columns do not affect one another.
    const std::string table = "<TABLE width=\"560\" border=\"0\" cellpadding=\"0\" cellspacing=\"0\">";
    page += table + "<TR>" + cell(image("content_02.gif")) + cell(image("content_03.jpg")) + "</TR></TABLE>\r\n";
    page += table + "<TR>" + cell(image("!01.gif")) + cell(image("content_07.gif", 512, 38)) + cell(image("!02.gif")) +
            "</TR></TABLE>\r\n";
    page += table + "<TR>" + cell("", "width=\"18\"") +
            cell("<FONT color=\"#FFFF99\" face=\"Verdana, Arial, Helvetica, sans-serif\" size=\"2\">" +
                     html_text(website_text(2).c_str()) + "</FONT>",
                 "width=\"512\" bgcolor=\"#306AA3\"") +
            "</TR></TABLE>\r\n";
    page += spacer_row();

    // Captures the table opening by reference and is used within this function alone. label is a
    // number in the WEBSITE text section.
    const auto heading = [&](const char* picture, int32_t label, int32_t count) {
        return table + "<TR>" + cell(image(picture, 180, 32), "width=\"180\"") +
               cell("<FONT color=\"#FFCC00\"><B>" + html_text(website_text(label).c_str()) + " " + number_text(count) +
                        "</B></FONT>",
                    "align=\"right\"") +
               "</TR></TABLE>\r\n";
    };
    // Text 4 is taken from two photos up and text 3 for one or none; the videos below use 6 and 5
    // the same way.
    page += heading("!pho.gif", photos > 1 ? 4 : 3, photos);
    page += spacer_row();
    page += picture_grid(photos, photo_page_link, photo_file);
    page += spacer_row();
    page += heading("!vid.gif", videos > 1 ? 6 : 5, videos);
    page += spacer_row();
    // The same grid as for the photos, with other callbacks: a click on a photo opens its page, a
    // click on a video opens the WMV file.
    page += picture_grid(videos, video_file, video_thumbnail);
    page += spacer_row();
    page += table + "<TR>" + cell(image("content_42.jpg")) + cell(image("!bot.gif")) + cell(image("content_44.jpg")) +
            "</TR></TABLE>\r\n";
    page += "</BODY>\r\n</HTML>\r\n";
    return write_page(album_path(album, "page1.html"), page) ? 1 : 0;
}

// k counts from 1. At either end the arrow stays but leads to "#": for photo 1 of 3, previous is
// "#" and next is photo2.html.
int32_t write_album_photo_page(const char* album, int32_t k, int32_t photos) {
    const std::string previous = k > 1 ? photo_page_link(k - 1) : "#";
    const std::string next = k < photos ? photo_page_link(k + 1) : "#";
    // Already escaped, so it can go into both the head and the body. The number follows the text
    // directly, which gives for example "1/3" right after it.
    const std::string position = html_text(website_text(7).c_str()) + number_text(k) + "/" + number_text(photos);
    std::string page = page_head(position.c_str(), (std::string(jump_menu_script) + swap_script).c_str());
    page += "<BODY height=\"700\" bgcolor=\"#1587C2\" leftmargin=\"0\" topmargin=\"0\" marginwidth=\"0\" "
            "marginheight=\"0\">\r\n";
    page += "<TABLE width=\"560\" border=\"0\" cellpadding=\"0\" cellspacing=\"0\" bgcolor=\"#12822E\">\r\n";
    page += "<TR>" + cell(image("content_02.gif")) + cell(image("content_03.jpg")) + cell(image("content_06.gif")) +
            "</TR>\r\n";
    page += "<TR>" + cell(image("content_viewhead.gif"), "colspan=\"3\"") + "</TR>\r\n";
    page += "<TR>" + cell(image("content_viewbar.gif"), "colspan=\"3\"") + "</TR>\r\n";
    page += "<TR>" + cell("<FONT color=\"#FFCC00\"><B>" + position + "</B></FONT>", "colspan=\"3\" align=\"center\"") +
            "</TR>\r\n";
    // The names "previous" and "next" on the images are what MM_swapImage looks up, so the image
    // and its handlers have to change together. The photo is shown at 400 × 300 whatever its own
    // size.
    page +=
        "<TR>" +
        cell("<A href=\"" + previous +
             "\" onmouseout=\"MM_swapImgRestore()\" onmouseover=\"MM_swapImage('previous','../IMAGES/l_over.gif')\">"
             "<IMG name=\"previous\" id=\"previous\" src=\"../IMAGES/l_out.gif\" width=\"36\" height=\"38\" "
             "border=\"0\" alt=\"\"></A>") +
        cell("<TABLE border=\"0\" cellpadding=\"0\" cellspacing=\"0\"><TR>" +
             cell(image("view_01.jpg"), "colspan=\"3\"") + "</TR><TR>" + cell(image("view_02.jpg")) +
             cell("<IMG src=\"" + photo_file(k) + "\" width=\"400\" height=\"300\" border=\"0\" alt=\"\">") +
             cell(image("view_03.jpg")) + "</TR><TR>" + cell(image("view_04.jpg"), "colspan=\"2\"") +
             cell(image("view_05.jpg")) + "</TR></TABLE>") +
        cell("<A href=\"" + next +
             "\" onmouseout=\"MM_swapImgRestore()\" onmouseover=\"MM_swapImage('next','../IMAGES/r_over.gif')\">"
             "<IMG name=\"next\" id=\"next\" src=\"../IMAGES/r_out.gif\" width=\"36\" height=\"38\" border=\"0\" "
             "alt=\"\"></A>") +
        "</TR>\r\n";
    // Leads back to the page that write_album_overview_page writes under this name.
    page += "<TR>" +
            cell("<A href=\"page1.html\"><B>" + html_text(website_text(8).c_str()) + "</B></A>",
                 "colspan=\"3\" align=\"center\"") +
            "</TR>\r\n";
    page += "<TR>" + cell(image("content_42.jpg")) + cell("") + cell(image("content_44.jpg")) + "</TR>\r\n";
    page += "<TR>" + cell("", "height=\"8\"") + cell("") + cell("") + "</TR>\r\n";
    page += "</TABLE>\r\n</BODY>\r\n</HTML>\r\n";
    return write_page(album_path(album, ("photo" + number_text(k) + ".html").c_str()), page) ? 1 : 0;
}

// The index page is a ready-made file copied from the shared images folder. Without it nothing
// else is written, and the 0 makes write_album report a failure. A result of 1 speaks for that
// copy and not for the pages after it.
int32_t write_album_pages(const char* album, int32_t photos, int32_t videos) {
    if (!copy_file((std::string(website) + "IMAGES\\index.html").c_str(), album_path(album, "index.html").c_str()))
        return 0;
    write_album_overview_page(album, photos, videos);
    for (int32_t k = 1; k <= photos; ++k) write_album_photo_page(album, k, photos);
    return 1;
}

// The title is stored as it was given, because write_album_side_page escapes it when it builds the
// menu. A null title writes an empty file.
int32_t write_album_name(const char* album, const char* title) {
    const std::string text = title ? title : "";
    return platform::fs_write_replacing(album_path(album, "AlbumNam.txt").c_str(), text.data(), uint32_t(text.size()))
               ? 1
               : 0;
}

// The name is checked before it becomes part of a path. The pointer returned is the shared buffer
// and holds this title until the next successful read.
const char* read_album_name(const char* album) {
    if (!is_album_name(album)) return nullptr;
    const int handle = platform::fs_open_read(album_path(album, "AlbumNam.txt").c_str());
    if (handle == -1) return nullptr;
    // Clearing the buffer and reading one byte less than its size leaves a terminating zero; a
    // longer title is cut there.
    std::memset(album_title, 0, sizeof album_title);
    uint32_t got = 0;
    const bool ok = platform::fs_read(handle, album_title, album_title_size - 1, &got);
    platform::fs_close(handle);
    return ok ? album_title : nullptr;
}

int32_t write_album_side_page() {
    std::vector<platform::FindEntry> found;
    platform::fs_find((std::string(website) + "album*.").c_str(), found);
    std::vector<std::string> albums;
    // The search pattern is just a first sieve. This test drops files, links and folders such as
    // "albums" whose names are not "album" with two digits.
    for (const platform::FindEntry& e : found)
        if (e.is_dir && !e.is_link && is_album_name(e.name.c_str())) albums.push_back(e.name);
    // Sorted here so that the menu does not depend on the order of the search; case is ignored, so
    // "ALBUM01" comes after "album00".
    std::sort(albums.begin(), albums.end(),
              [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });

    // Loads the hover pictures with the page, so the first swap need not wait for them. Their
    // names have to match those the link loop below builds with "-over.gif". The paths lack "../"
    // because side.html lies in WEBSITE itself.
    const std::string preload = "<SCRIPT type=\"text/javascript\">\r\n"
                                "function newImage(arg) { var i = new Image(); i.src = arg; return i; }\r\n"
                                "function changeImages(name, source) {\r\n"
                                "  var x = document.images[name];\r\n"
                                "  if (x) x.src = source;\r\n"
                                "}\r\n"
                                "var preloadFlag = false;\r\n"
                                "function preloadImages() {\r\n"
                                "  newImage(\"IMAGES/content_36-over.gif\");\r\n"
                                "  newImage(\"IMAGES/content_40-over.gif\");\r\n"
                                "  newImage(\"IMAGES/content_41-over.gif\");\r\n"
                                "  preloadFlag = true;\r\n"
                                "}\r\n"
                                "</SCRIPT>\r\n";
    std::string page = page_head("Tidewild User-Generated Website", (std::string(jump_menu_script) + preload).c_str());
    page += "<BODY bgcolor=\"#1587C2\" leftmargin=\"0\" topmargin=\"0\" marginwidth=\"0\" marginheight=\"0\" "
            "onload=\"preloadImages();\">\r\n";
    page += "<TABLE width=\"215\" border=\"0\" cellpadding=\"0\" cellspacing=\"0\">\r\n";
    page +=
        "<TR>" +
        cell("<IMG src=\"IMAGES/content_01.gif\" width=\"215\" height=\"9\" border=\"0\" alt=\"\">", "colspan=\"2\"") +
        "</TR>\r\n";
    // Spans the five rows that follow: the menu, the three link images and the closing picture.
    page += "<TR><TD rowspan=\"5\"><IMG src=\"IMAGES/content_04.gif\" width=\"19\" height=\"639\" border=\"0\" "
            "alt=\"\"></TD>\r\n";
    page += "<TD width=\"196\" height=\"531\" valign=\"top\" background=\"IMAGES/sidebar_00.gif\">\r\n";
    for (int i = 0; i < 5; ++i) page += "<P>&nbsp;</P>\r\n";
    page += "<FORM name=\"form1\" id=\"form1\" action=\"#\">\r\n<SELECT name=\"menu1\" "
            "onchange=\"MM_jumpMenu('parent',this,0)\">\r\n";
    page += "<OPTION value=\"#\" selected>" + html_text(website_text(1).c_str()) + "</OPTION>\r\n";
    for (const std::string& album : albums) {
        // The shared title buffer is turned into page text before the next album is read. An album
        // whose title cannot be read is listed under its folder name.
        const char* title = read_album_name(album.c_str());
        page += "<OPTION value=\"" + html_text(album.c_str()) + "/index.html\">" +
                html_text(title ? title : album.c_str()) + "</OPTION>\r\n";
    }
    page += "</SELECT>\r\n</FORM>\r\n";
    for (int i = 0; i < 8; ++i) page += "<P>&nbsp;</P>\r\n";
    page += "</TD></TR>\r\n";
    // The three link images of the menu; they lead nowhere outside the album.
    for (const char* link : {"content_36", "content_40", "content_41"}) {
        const std::string name = link;
        const int width = name == "content_36" ? 197 : 196, height = name == "content_36" ? 59 : 19;
        page += "<TR><TD><IMG name=\"" + name + "\" src=\"IMAGES/" + name + ".gif\" width=\"" + number_text(width) +
                "\" height=\"" + number_text(height) + "\" border=\"0\" alt=\"\" onmouseover=\"changeImages('" + name +
                "', 'IMAGES/" + name + "-over.gif')\" onmouseout=\"changeImages('" + name + "', 'IMAGES/" + name +
                ".gif')\"></TD></TR>\r\n";
    }
    page +=
        "<TR><TD><IMG src=\"IMAGES/content_43.jpg\" width=\"196\" height=\"12\" border=\"0\" alt=\"\"></TD></TR>\r\n";
    page += "</TABLE>\r\n</BODY>\r\n</HTML>\r\n";
    return write_page(std::string(website) + "side.html", page) ? 1 : 0;
}

// Does the whole export but for the side menu. Returns 1 with a popup naming the folder, or 0.
int32_t PhotoCollection::write_album(const char* title) {
    platform::FindEntry entry;
    if (!platform::fs_stat("WEBSITE", entry)) platform::fs_make_dir("WEBSITE");
    std::string album;
    for (int n = 0;; ++n) {
        // Tested before the name is built, so album100 is not tried. Gaps are filled first: with
        // album00 and album02 present, the new one is album01.
        if (n == max_albums) return 0;
        album = "album" + two_digits(n);
        if (!platform::fs_stat((website + album).c_str(), entry)) break;
    }
    const std::string folder = website + album;
    bool ok = create_folder(folder.c_str()) != 0;
    if (ok) {
        // The closing backslashes are needed, because the copy functions join the file names on
        // directly.
        const std::string photos = folder + "\\PHOTOS\\";
        const std::string videos = folder + "\\VIDEOS\\";
        create_folder(photos.c_str());
        create_folder(videos.c_str());
        // The copies come before the pages, because the two counts decide how many cells and photo
        // pages are written.
        const uint16_t p = copy_album_photos("PHOTO\\COLLECT\\", photos.c_str(), "PHOTO*.JPG");
        const uint16_t v = copy_album_videos("VIDEO\\", videos.c_str(), "*.WMV");
        // The steps run in this order and stop at the first that gives 0; the title file comes
        // last. What was written before a failure stays in the folder.
        ok = write_album_top_page(album.c_str(), title) && write_album_pages(album.c_str(), p, v) &&
             write_album_name(album.c_str(), title);
    }
    const std::string shown = platform::fs_host_path(folder.c_str());
    if (!ok) {
        error_reporter.message("The web album could not be written in %s.", shown.c_str());
        return 0;
    }
    interface_side().show_popup(t_basic.get_in_section("PHOTOALB", 4, shown.c_str()));
    return 1;
}

// The menu is rebuilt even when the album failed, so it lists the folders that are there. The
// result is 1 only when both the album and the menu were written.
int32_t PhotoCollection::export_album(const char* title) {
    const int32_t written = write_album(title);
    if (!write_album_side_page()) {
        error_reporter.message("The album menu %s could not be written.", "WEBSITE\\side.html");
        return 0;
    }
    return written;
}
