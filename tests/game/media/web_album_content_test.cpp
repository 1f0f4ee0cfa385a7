// The web album over the game's own data: every decoration picture and frame a page names is in the
// template folder at the size the page gives it, and the texts the pages use are in t_basic.
#include "engine/text/game_text.h"
#include "game/media/jpeg_reader.h"
#include "game/media/photo_collection.h"
#include "game/media/web_album.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// Every element's attribute `name` of a parsed page, with the element's width and height when given.
struct Reference {
    // A width or height the element does not carry is left empty, which tells the caller not to
    // compare it.
    std::string target, width, height;
};

std::vector<Reference> references(const std::string& html, const char* name) {
    std::vector<Reference> found;
    // The flags keep the parser quiet about untidy markup and stop it from fetching anything over
    // the network.
    htmlDocPtr doc = htmlReadMemory(html.data(), int(html.size()), "page.html", nullptr,
                                    HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    const auto get = [](xmlNode* n, const char* a) {
        // xmlGetProp returns a copy the caller must free, or null when the attribute is missing;
        // null becomes an empty string.
        xmlChar* v = xmlGetProp(n, BAD_CAST a);
        std::string s = v ? reinterpret_cast<const char*>(v) : "";
        xmlFree(v);
        return s;
    };
    // Siblings are taken by the loop and children by recursion, which gives document order. It is
    // a std::function because a lambda cannot call itself by name through auto.
    std::function<void(xmlNode*)> walk = [&](xmlNode* n) {
        for (; n; n = n->next) {
            if (n->type != XML_ELEMENT_NODE) continue;
            if (xmlHasProp(n, BAD_CAST name)) found.push_back({get(n, name), get(n, "width"), get(n, "height")});
            walk(n->children);
        }
    };
    walk(xmlDocGetRootElement(doc));
    // The tree can be freed here because the results hold copies of the attribute texts and no
    // pointers into it.
    xmlFreeDoc(doc);
    return found;
}

// The picture's sides: a GIF's logical screen, or a decoded JPEG's.
bool picture_size(const std::string& host_path, uint32_t& width, uint32_t& height) {
    std::string bytes;
    {
        FILE* f = std::fopen(host_path.c_str(), "rb");
        if (!f) return false;
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
        std::fclose(f);
    }
    // A GIF needs its 6 byte signature, the 7 bytes of its logical screen and the closing
    // semicolon. A GIF cut short therefore falls through to the JPEG reader and fails there.
    if (bytes.rfind("GIF89a", 0) == 0 && bytes.size() > 13 && bytes.back() == ';') {
        // Both sides are stored low byte first: the bytes 0x40 0x01 give 64 + 256 = 320. The casts
        // keep bytes above 127 from turning negative.
        width = uint8_t(bytes[6]) | uint8_t(bytes[7]) << 8;
        height = uint8_t(bytes[8]) | uint8_t(bytes[9]) << 8;
        return true;
    }
    JpegReader reader;
    if (!reader.load(host_path.c_str())) return false;
    width = reader.width;
    height = reader.height;
    return true;
}

class WebAlbumContent : public ::testing::Test {
protected:
    // The template folder is copied because the export writes its albums into WEBSITE, and the
    // game data must stay unchanged.
    void SetUp() override {
        const std::string data = test::game_data_dir();
        fs::create_directories(dir.path() + "/RESOURCE");
        fs::copy(data + "/RESOURCE/T_BASIC.TXR", dir.path() + "/RESOURCE/T_BASIC.TXR");
        fs::copy(data + "/WEBSITE", dir.path() + "/WEBSITE", fs::copy_options::recursive);
        t_basic.load("RESOURCE\\T_BASIC.TXR");
    }
    void TearDown() override { t_basic.free(); }

    test::TempGameDir dir;
};

TEST_F(WebAlbumContent, EveryPictureAndFrameThePagesNameIsThere) {
    // The contents need not be real pictures, since only targets under IMAGES/ are opened and
    // measured. Two photos are enough to get photo1.html and photo2.html.
    dir.write("PHOTO/COLLECT/PHOTO000.JPG", "photo");
    dir.write("PHOTO/COLLECT/PHOTO001.JPG", "photo");
    dir.write("VIDEO/TWD00.WMV", "video");
    dir.write("VIDEO/TWD00.JPG", "thumbnail");
    ASSERT_EQ(photo_collection.export_album("Content"), 1);
    const std::string album = dir.path() + "/WEBSITE/album00/";
    std::set<std::string> checked;
    for (const std::string page : {"top.html", "page1.html", "photo1.html", "photo2.html", "../side.html"}) {
        const std::string html = dir.read("WEBSITE/album00/" + page);
        ASSERT_FALSE(html.empty()) << page;
        // Targets are relative to the page that names them. For ../side.html the folder becomes
        // album00/.., so its pictures are looked up from WEBSITE itself.
        const std::string folder = fs::path(album + page).parent_path().string() + "/";
        for (const char* attribute : {"src", "background"})
            for (const Reference& r : references(html, attribute)) {
                if (r.target.find("IMAGES/") == std::string::npos) continue; // the album's own files
                uint32_t w = 0, h = 0;
                ASSERT_TRUE(picture_size(folder + r.target, w, h)) << page << ": " << r.target;
                // Sizes are compared as text, so a size given in percent would fail here as well.
                if (!r.width.empty()) {
                    EXPECT_EQ(std::to_string(w), r.width) << page << ": " << r.target;
                }
                if (!r.height.empty()) {
                    EXPECT_EQ(std::to_string(h), r.height) << page << ": " << r.target;
                }
                checked.insert(fs::path(r.target).filename().string());
            }
    }
    // The set counts a picture used on several pages once. The lower bound keeps the test from
    // passing when the pages name hardly any pictures.
    EXPECT_GE(checked.size(), 40u);
    for (const Reference& frame : references(dir.read("WEBSITE/album00/index.html"), "src"))
        EXPECT_TRUE(fs::exists(album + frame.target)) << frame.target;
    // Without this count the loop above would also pass for an index page with no frames.
    EXPECT_EQ(references(dir.read("WEBSITE/album00/index.html"), "src").size(), 3u);
    photo_collection.clear();
}

TEST_F(WebAlbumContent, TheTextsOfThePagesAreInTheTable) {
    for (int n = 1; n <= 8; ++n) EXPECT_STRNE(t_basic.get_in_section("WEBSITE", n), "") << "WEBSITE " << n;
    // The path handed over must turn up in the finished text, so the entry needs a place for it.
    EXPECT_NE(std::string(t_basic.get_in_section("PHOTOALB", 4, "X:\\album00")).find("X:\\album00"), std::string::npos);
}

} // namespace
