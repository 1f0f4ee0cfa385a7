// The web album: an export's file tree and pages, the album names, the menu of album folders, and the
// player's texts reaching the pages escaped (checked by parsing the pages as a browser would).
#include "engine/text/game_text.h"
#include "game/interface_side.h"
#include "game/media/photo_collection.h"
#include "game/media/web_album.h"
#include "platform/fs.h"
#include "tests/support/data/data_fixtures.h"
#include "tests/support/engine/installed.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Takes the place of the interface and keeps the popup texts, so a test can check both what was
// shown and how often.
struct Popups : InterfaceSide {
    void show_popup(const char* text) override { shown.push_back(text); }
    std::vector<std::string> shown;
};

// A page as a browser reads it.
class ParsedPage {
public:
    // Parses the whole page at once and owns the tree. Nodes handed out by elements() belong to
    // this object and are valid only as long as it lives.
    explicit ParsedPage(const std::string& html)
        : doc(htmlReadMemory(html.data(), int(html.size()), "page.html", nullptr,
                             HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET),
              xmlFreeDoc) {}
    bool parsed() const { return doc != nullptr; }
    // Every element of that name, in document order.
    std::vector<xmlNode*> elements(const char* name) const {
        std::vector<xmlNode*> found;
        // A page that gave no document has no root element either, so the walk visits nothing and
        // the result is empty.
        walk(xmlDocGetRootElement(doc.get()), [&](xmlNode* n) {
            if (xmlStrcasecmp(n->name, BAD_CAST name) == 0) found.push_back(n);
        });
        return found;
    }
    // Whether any element carries that attribute (an event handler slipped in, say).
    bool any_attribute(const char* name) const {
        bool seen = false;
        walk(xmlDocGetRootElement(doc.get()), [&](xmlNode* n) { seen = seen || xmlHasProp(n, BAD_CAST name); });
        return seen;
    }
    static std::string text(xmlNode* n) {
        // Joins the text of the node and everything below it with entities decoded, which is why
        // the tests can compare it with the text as a reader would see it.
        xmlChar* t = xmlNodeGetContent(n);
        std::string s = t ? reinterpret_cast<const char*>(t) : "";
        xmlFree(t);
        return s;
    }
    static std::string attribute(xmlNode* n, const char* name) {
        xmlChar* v = xmlGetProp(n, BAD_CAST name);
        // A missing attribute and an empty one both give an empty string; any_attribute() can tell
        // them apart.
        std::string s = v ? reinterpret_cast<const char*>(v) : "";
        xmlFree(v);
        return s;
    }
    // Gives one value for each element, empty where the attribute is missing, so a stray link
    // without a target would show up in the comparisons.
    std::vector<std::string> attributes(const char* element, const char* name) const {
        std::vector<std::string> values;
        for (xmlNode* n : elements(element)) values.push_back(attribute(n, name));
        return values;
    }

private:
    // Visits a node before its children, and those before its next sibling, so elements() gets its
    // document order. Text and comment nodes are passed over.
    static void walk(xmlNode* n, const std::function<void(xmlNode*)>& visit) {
        for (; n; n = n->next) {
            if (n->type != XML_ELEMENT_NODE) continue;
            visit(n);
            walk(n->children, visit);
        }
    }
    std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> doc;
};

class WebAlbum : public ::testing::Test {
protected:
    void SetUp() override {
        // A small text table under the tests' control. Text 2 holds angle brackets to show that
        // table texts are escaped, texts 3 to 6 are the singular and plural headings, and PHOTOALB
        // 4 takes the album's folder in place of %1s.
        dir.write("RESOURCE/T_BASIC.TXR",
                  test::crlf("T\n9\n#\n1|WEBSITE|1|Albums\n2|WEBSITE|2|From <my> zoo\n3|WEBSITE|3|Photo:\n"
                             "4|WEBSITE|4|Photos:\n5|WEBSITE|5|Video:\n6|WEBSITE|6|Videos:\n7|WEBSITE|7|Photo \n"
                             "8|WEBSITE|8|Back\n9|PHOTOALB|4|Saved in %1s\n"));
        t_basic.load("RESOURCE\\T_BASIC.TXR");
        // The template page that an export copies into the new album as its index.html.
        dir.write("WEBSITE/IMAGES/index.html", "<frameset></frameset>");
    }
    void TearDown() override {
        // The text table and the photo collection are global, so both are emptied for the next
        // test.
        t_basic.free();
        photo_collection.clear();
    }
    // Writes each photo with a thumbnail and a side file, which an export must leave behind. The
    // names have room for one digit only, so n may be at most 10.
    void keep_photos(int n) {
        for (int k = 0; k < n; ++k) {
            const std::string base = "PHOTO/COLLECT/PHOTO00" + std::to_string(k);
            dir.write(base + ".JPG", "photo " + std::to_string(k));
            dir.write("PHOTO/COLLECT/XHOTO00" + std::to_string(k) + ".JPG", "thumb");
            dir.write(base + ".PHF", std::string(4, '\0'));
        }
    }
    // Writes a video with both thumbnails, each with its own content, so a test can tell which of
    // the files an export copied.
    void record_video(const std::string& base) {
        dir.write("VIDEO/" + base + ".WMV", "video " + base);
        dir.write("VIDEO/" + base + ".JPG", "large " + base);
        dir.write("VIDEO/" + base + "s.JPG", "small " + base);
    }
    bool exists(const std::string& relative) const { return fs::exists(dir.path() + "/" + relative); }
    ParsedPage page(const std::string& relative) const { return ParsedPage(dir.read(relative)); }

    test::TempGameDir dir;
    test::ScriptedDialogs boxes;
    Popups popups;
    // Declared after popups because it refers to it: members are destroyed in reverse order, so
    // the recorder is uninstalled before it goes away.
    test::Installed<InterfaceSide> popup_scope{popups};
};

TEST_F(WebAlbum, AnExportOfFourPhotosAndAVideoBuildsTheAlbum) {
    keep_photos(4);
    record_video("TWD00");
    ASSERT_EQ(photo_collection.export_album("Summer"), 1);
    const std::string a = "WEBSITE/album00/";
    EXPECT_EQ(dir.read(a + "index.html"), "<frameset></frameset>");
    for (const char* f : {"top.html", "page1.html", "photo1.html", "photo4.html"}) EXPECT_TRUE(exists(a + f)) << f;
    EXPECT_FALSE(exists(a + "photo5.html"));
    EXPECT_EQ(dir.read(a + "AlbumNam.txt"), "Summer");
    // Photo 1 is the last file listed; thumbnails and side files stay behind.
    EXPECT_EQ(dir.read(a + "PHOTOS/PHOTO001.JPG"), "photo 3");
    EXPECT_EQ(dir.read(a + "PHOTOS/PHOTO004.JPG"), "photo 0");
    // Exactly four entries means that no thumbnail or side file came along with the photos.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() + "/" + a + "PHOTOS"), fs::directory_iterator{}), 4);
    EXPECT_EQ(dir.read(a + "VIDEOS/QX01.WMV"), "video TWD00");
    EXPECT_EQ(dir.read(a + "VIDEOS/QX01.JPG"), "large TWD00");
    // Two files and not three: the video and its large thumbnail are copied, the small thumbnail
    // is not.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() + "/" + a + "VIDEOS"), fs::directory_iterator{}), 2);
    ASSERT_EQ(popups.shown.size(), 1u);
    EXPECT_EQ(popups.shown[0], "Saved in " + platform::fs_host_path("WEBSITE\\album00"));
    EXPECT_EQ(boxes.shown_count(), 0u);

    const ParsedPage overview = page(a + "page1.html");
    ASSERT_TRUE(overview.parsed());
    std::vector<std::string> links = overview.attributes("a", "href");
    EXPECT_EQ(links, (std::vector<std::string>{"photo1.html", "photo2.html", "photo3.html", "photo4.html",
                                               "VIDEOS/QX01.WMV"}));
    std::vector<std::string> pictures;
    // Pictures reached through ../ are decorations shared by all albums; what remains are the
    // album's own pictures in page order.
    for (const std::string& src : overview.attributes("img", "src"))
        if (src.rfind("../", 0) != 0) pictures.push_back(src);
    EXPECT_EQ(pictures, (std::vector<std::string>{"PHOTOS/PHOTO001.JPG", "PHOTOS/PHOTO002.JPG", "PHOTOS/PHOTO003.JPG",
                                                  "PHOTOS/PHOTO004.JPG", "VIDEOS/QX01.JPG"}));
    const std::string text = ParsedPage::text(overview.elements("body")[0]);
    // Four photos take the plural heading and one video the singular.
    EXPECT_NE(text.find("Photos: 4"), std::string::npos);
    EXPECT_NE(text.find("Video: 1"), std::string::npos);
    EXPECT_NE(text.find("From <my> zoo"), std::string::npos); // data texts are escaped too
    EXPECT_EQ(overview.elements("script").size(), 1u);

    const ParsedPage first = page(a + "photo1.html");
    // The links run previous, next, overview. The first photo has nothing before it and the last
    // nothing after it, and there the link is a bare "#".
    EXPECT_EQ(first.attributes("a", "href"), (std::vector<std::string>{"#", "photo2.html", "page1.html"}));
    const ParsedPage last = page(a + "photo4.html");
    EXPECT_EQ(last.attributes("a", "href"), (std::vector<std::string>{"photo3.html", "#", "page1.html"}));
    EXPECT_NE(ParsedPage::text(last.elements("body")[0]).find("Photo 4/4"), std::string::npos);
}

// An empty collection is still a successful export with a popup; only the overview page is left
// out.
TEST_F(WebAlbum, AnAlbumWithoutPhotosAndVideosHasNoOverview) {
    ASSERT_EQ(photo_collection.export_album("Empty"), 1);
    EXPECT_FALSE(exists("WEBSITE/album00/page1.html"));
    for (const char* f : {"top.html", "index.html", "AlbumNam.txt"})
        EXPECT_TRUE(exists(std::string("WEBSITE/album00/") + f));
    EXPECT_EQ(popups.shown.size(), 1u);
}

TEST_F(WebAlbum, PhotosWithoutVideosStillShowTheVideoHeading) {
    keep_photos(1);
    ASSERT_EQ(photo_collection.export_album("One"), 1);
    const ParsedPage overview = page("WEBSITE/album00/page1.html");
    const std::string text = ParsedPage::text(overview.elements("body")[0]);
    EXPECT_NE(text.find("Photo: 1"), std::string::npos);
    // A count of zero takes the singular text, so the plural starts at two.
    EXPECT_NE(text.find("Video: 0"), std::string::npos);
    EXPECT_EQ(overview.attributes("a", "href"), std::vector<std::string>{"photo1.html"});
}

TEST_F(WebAlbum, TheFirstFreeAlbumNameIsTaken) {
    // With 01 already there, the first export takes 00 and the second has to skip to 02.
    fs::create_directories(dir.path() + "/WEBSITE/album01");
    ASSERT_EQ(photo_collection.export_album("A"), 1);
    EXPECT_TRUE(exists("WEBSITE/album00/top.html"));
    ASSERT_EQ(photo_collection.export_album("B"), 1);
    EXPECT_TRUE(exists("WEBSITE/album02/top.html"));
    // Fills up the numbers 03 to 99, padded to two digits, so that no name from album00 to album99
    // is free any more.
    for (int n = 3; n < 100; ++n)
        fs::create_directories(dir.path() + "/WEBSITE/album" + (n < 10 ? "0" : "") + std::to_string(n));
    EXPECT_EQ(photo_collection.export_album("C"), 0);
    // Still the two popups of the successful exports: the refused one adds none.
    EXPECT_EQ(popups.shown.size(), 2u);
    EXPECT_TRUE(exists("WEBSITE/side.html")); // the menu is rebuilt all the same
}

TEST_F(WebAlbum, TheMenuListsOnlyAlbumFolders) {
    // Only album03 and album00 have the right form, "album" and exactly two digits. The rest have
    // a wrong start, letters, or too few or too many digits.
    for (const char* d : {"album03", "album00", "_album04", "albumXYZ", "album7", "album123", "album1x"})
        fs::create_directories(dir.path() + "/WEBSITE/" + d);
    // These two have a fitting name but are no real folders: one is a plain file, the other a
    // symbolic link that leads out of WEBSITE.
    dir.write("WEBSITE/album05", "a file");
    fs::create_directories(dir.path() + "/elsewhere/album");
    fs::create_directory_symlink(dir.path() + "/elsewhere/album", dir.path() + "/WEBSITE/album06");
    dir.write("WEBSITE/album03/AlbumNam.txt", "Third");
    ASSERT_EQ(write_album_side_page(), 1);
    const ParsedPage side = page("WEBSITE/side.html");
    // The first option is the menu's heading and leads nowhere. The albums follow in name order,
    // although album03 was made first.
    EXPECT_EQ(side.attributes("option", "value"),
              (std::vector<std::string>{"#", "album00/index.html", "album03/index.html"}));
    std::vector<std::string> labels;
    for (xmlNode* n : side.elements("option")) labels.push_back(ParsedPage::text(n));
    // An album without a title file is listed under its folder name.
    EXPECT_EQ(labels, (std::vector<std::string>{"Albums", "album00", "Third"}));
    // The menu's link pictures lead nowhere outside.
    for (const std::string& href : side.attributes("a", "href")) EXPECT_EQ(href.find("://"), std::string::npos) << href;
}

TEST_F(WebAlbum, PlayerTextsReachThePagesEscaped) {
    // The title mixes tags, both kinds of quotes and an ampersand. Reading exactly the same text
    // back from the parsed page shows that nothing was dropped, cut or escaped twice.
    const std::string title = "<script>alert('x')</script> \"Tom\" & Jerry's <b>zoo</b>";
    ASSERT_EQ(photo_collection.export_album(title.c_str()), 1);
    EXPECT_EQ(dir.read("WEBSITE/album00/AlbumNam.txt"), title); // kept as typed
    const ParsedPage top = page("WEBSITE/album00/top.html");
    ASSERT_TRUE(top.parsed());
    EXPECT_TRUE(top.elements("script").empty());
    EXPECT_TRUE(top.elements("b").size() == 1); // only the banner's own bold
    EXPECT_EQ(ParsedPage::text(top.elements("b")[0]), title);
    EXPECT_EQ(ParsedPage::text(top.elements("title")[0]), title);

    // A title file changed by hand cannot break out of the menu either.
    fs::create_directories(dir.path() + "/WEBSITE/album01");
    // Tries to close the option and the list early and to add a script and an event handler; in
    // the parsed menu all of it must remain the text of one option.
    const std::string tampered = "</option></select><script>evil()</script><img src=x onerror=\"alert(1)\">'";
    dir.write("WEBSITE/album01/AlbumNam.txt", tampered);
    ASSERT_EQ(write_album_side_page(), 1);
    const ParsedPage side = page("WEBSITE/side.html");
    EXPECT_EQ(side.elements("script").size(), 2u); // the menu's own two
    EXPECT_FALSE(side.any_attribute("onerror"));
    const std::vector<xmlNode*> options = side.elements("option");
    // The heading and the two albums; a title that ended its option early would change this count.
    ASSERT_EQ(options.size(), 3u);
    EXPECT_EQ(ParsedPage::text(options[1]), title);
    EXPECT_EQ(ParsedPage::text(options[2]), tampered);
}

TEST_F(WebAlbum, PagesHoldUtf8AndSaySo) {
    // In Windows-1252 the byte E9 is é and 80 is the euro sign. In UTF-8 they become C3 A9 and E2
    // 82 AC, the bytes expected below.
    ASSERT_EQ(photo_collection.export_album("Caf\xE9 \x80"), 1); // Windows-1252 text
    const std::string bytes = dir.read("WEBSITE/album00/top.html");
    EXPECT_NE(bytes.find("charset=utf-8"), std::string::npos);
    const ParsedPage top(bytes);
    EXPECT_EQ(ParsedPage::text(top.elements("b")[0]), "Caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(html_text("d\xC3\xA9j\xC3\xA0"), "d\xC3\xA9j\xC3\xA0"); // UTF-8 stays as it is
}

TEST_F(WebAlbum, TitlesReadBackAreCutToTheirBuffer) {
    fs::create_directories(dir.path() + "/WEBSITE/album00");
    // Longer than the title buffer, so the result must stop one character short of its size to
    // leave room for the closing zero.
    dir.write("WEBSITE/album00/AlbumNam.txt", std::string(300, 'x'));
    const char* title = read_album_name("album00");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(std::string(title), std::string(album_title_size - 1, 'x'));
    // Null stands for a missing title as well as for a name not of the form album and two digits,
    // so a path such as ..\SAVE is refused.
    EXPECT_EQ(read_album_name("album01"), nullptr);
    EXPECT_EQ(read_album_name("..\\SAVE"), nullptr);
    EXPECT_EQ(read_album_name("albumXY"), nullptr);
}

TEST_F(WebAlbum, AMissingWebsiteFolderIsMade) {
    fs::remove_all(dir.path() + "/WEBSITE");
    // With the template gone index.html cannot be made, so the result is 0 with one message box
    // and no popup, yet the top page and the menu are still written.
    EXPECT_EQ(photo_collection.export_album("No template"), 0); // the template page is missing
    EXPECT_TRUE(exists("WEBSITE/album00/top.html"));
    EXPECT_TRUE(exists("WEBSITE/side.html"));
    EXPECT_EQ(boxes.shown_count(), 1u);
    EXPECT_TRUE(popups.shown.empty());
}

TEST_F(WebAlbum, APageThatCannotBeWrittenGivesZeroAndAMessage) {
    keep_photos(1);
    // More failures than the export has writes, so not one of its pages gets through.
    platform::fs_fail_next_writes(1000);
    EXPECT_EQ(photo_collection.export_album("Full disk"), 0);
    // Turns the failures off again; the setting is global and would otherwise reach the tests that
    // follow.
    platform::fs_fail_next_writes(0);
    EXPECT_GE(boxes.shown_count(), 1u);
    EXPECT_NE(boxes.text(0).find("album00"), std::string::npos);
    EXPECT_TRUE(popups.shown.empty());
    EXPECT_FALSE(exists("WEBSITE/album00/top.html"));
    // A failed write must leave neither the page nor its temporary file behind.
    EXPECT_FALSE(exists("WEBSITE/album00/top.html.tmp"));
}

} // namespace
