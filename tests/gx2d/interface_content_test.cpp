// The interface sprite tables of the built game folder: every table the game loads is there and reads, each
// sprite's rectangle lies inside its page, and the shared pages hold the pieces the panels draw by name.
#include "gx2d/sprite_set.h"

#include "engine/files/resource_set_list.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// The tables the game loads at start-up, in its order ("MSGIN" twice).
const char* const interface_tables[] = {
    "PROGRESS", "LFLARE",   "BOTBAR",   "TERRED",   "TERBRU",   "ENRICH",   "POPUP",    "OPMENU",   "ANIMALIN",
    "ANIMALI2", "ANIMALIS", "COMMONIS", "MENU",     "GAMEOPT",  "MINMAP",   "INFOCEN",  "TIPSIN",   "REPOMANA",
    "REPOREPO", "REPOLIST", "REPOGOAL", "MSGIN",    "PHOTOABM", "IDETAIL",  "TOURING",  "ANIMSHGD", "RESECENT",
    "RESEPREV", "GOODLST",  "MONTHRPT", "MONRPT",   "LOADSAVE", "FREEGAME", "FREEGAM2", "HIREIN",   "VPANEL2",
    "VITEM",    "ADOPTIN",  "TRANANIM", "CAREER",   "CAREER2",  "EDUCEN",   "EDURES",   "SCENBG1",  "SCENBG2",
    "SCENFGIN", "SCENWL",   "SELESCEN", "CREACHAR", "CHARSELP", "SCENARIO", "RENAMEIN", "TERRAINA", "TERRAINB",
    "TERRAIN0", "TERRAIN1", "TERRAIN2", "TERRAIN3", "TERRAIN4", "TERRAIN5", "TERRAIN6", "TERRAIN7", "ROADALL",
    "DIRTROAD", "MASKALL",  "AWARDRES", "DISTRIB1", "DISTRIB2", "DISTRIB3", "DISTRIB4", "NEWSLEX",  "TUTOR",
    "TUTOR2",   "SPREVIEW", "SPREVIE2", "SPREVIE3", "MSGIN",    "NOTEIN",   "NNOTEIN",  "PICVIDEO", "PICPHOTO",
    "GOODITEM", "ZOOPENIN", "ENDINGIN", "ANIMGOOD", "ACTCOST",  "STAFINFO", "STAFDESC", "STAFHIRE", "REPORESE",
    "SURROUND", "COMMONIN"};

// The cast matters: toupper takes an int that must fit unsigned char, so a plain char above 0x7F,
// negative where char is signed, would be undefined behaviour. Page names pass through here when
// they are stored as map keys and when a sprite's texture name is looked up, so the two match
// whatever their case.
std::string upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The zero defaults count: page_texels leaves the caller's size untouched when it finds no usable
// file, and a 0 x 0 page can hold no sprite.
struct PageSize {
    uint32_t width = 0, height = 0;
};

// Every DDS picture under TEXTURE/ by its upper-case name, with its size from the file's header.
std::map<std::string, PageSize> texture_sizes() {
    std::map<std::string, PageSize> sizes;
    // This iterator overload throws when the folder is missing, so the calling test then fails
    // rather than working from an empty map.
    for (const auto& e : std::filesystem::recursive_directory_iterator(test::game_data_dir() + "/TEXTURE")) {
        if (!e.is_regular_file() || upper(e.path().extension().string()) != ".DDS") continue;
        std::ifstream in(e.path(), std::ios::binary);
        // Twenty bytes reach just past the last field read, the four bytes at offset 16.
        // Zero-filling makes a file that is too short yield zeros instead of stale memory, and the
        // range checks then reject such a page.
        unsigned char header[20] = {};
        in.read(reinterpret_cast<char*>(header), sizeof header);
        // Builds a little-endian 32-bit value byte by byte, so the result doesn't depend on the
        // host's byte order or alignment. Bytes 20 03 00 00 give 0x320, which is 800.
        auto word = [&](int at) {
            return uint32_t(header[at]) | uint32_t(header[at + 1]) << 8 | uint32_t(header[at + 2]) << 16 |
                   uint32_t(header[at + 3]) << 24;
        };
        // A DDS header stores the height (offset 12) before the width (offset 16), hence the
        // swapped order here. The key is the stem without its folder, so two files of the same
        // name in different subfolders share one entry and the one visited later wins.
        sizes[upper(e.path().stem().string())] = {word(16), word(12)};
    }
    return sizes;
}

// Keeps the INTERFAC resource set selected for the length of each test, which is what lets the
// tests load a table by its bare name.
class InterfaceContent : public ::testing::Test {
protected:
    // Index 0 is taken as "no such set". The fatal assertion leaves SetUp before the select;
    // GoogleTest then skips the test body but still calls TearDown.
    void SetUp() override {
        resource_set_list.init();
        ASSERT_NE(resource_set_list.find("INTERFAC"), 0);
        resource_set_list.select(resource_set_list.find("INTERFAC"));
    }
    // Undoes SetUp in reverse: the selected set is closed before the list that holds it is shut
    // down.
    void TearDown() override {
        resource_set_list.close_set();
        resource_set_list.deinit();
    }
    // As a member it is constructed before SetUp runs and destroyed after TearDown, so it spans
    // every use of the resource list.
    test::GameDataRoot root;
};

// A missing table or page ends the test at once, because the later steps need it. The rectangle
// checks are non-fatal, so one run reports each bad sprite.
TEST_F(InterfaceContent, EveryTableIsThereAndItsSpritesLieOnTheirPages) {
    const std::map<std::string, PageSize> pages = texture_sizes();
    for (const char* table : interface_tables) {
        ASSERT_TRUE(resource_set_list.pack.find(table)) << table;
        SpriteSet set;
        set.load(table);
        ASSERT_TRUE(set.loaded) << table;
        // Entries are numbered from 1, and count itself is a valid index.
        for (int i = 1; i <= set.count; ++i) {
            const SpriteEntry& e = *set.entry(i);
            auto page = pages.find(upper(e.texture_name));
            ASSERT_NE(page, pages.end()) << table << " " << e.name << " on " << e.texture_name;
            // An edge of 65535 stands for the page's last column or row. On an 800 x 600 page it
            // becomes 799 for the right edge and 599 for the bottom; other values are used as they
            // are.
            uint32_t right = e.right == 65535 ? page->second.width - 1 : e.right;
            uint32_t bottom = e.bottom == 65535 ? page->second.height - 1 : e.bottom;
            EXPECT_LE(e.left, right) << table << " " << e.name;
            EXPECT_LE(e.top, bottom) << table << " " << e.name;
            // The edges are inclusive, so the comparison is strict: 799 is the last good column of
            // a page 800 wide. Together with left <= right this bounds the left edge too.
            EXPECT_LT(right, page->second.width) << table << " " << e.name;
            EXPECT_LT(bottom, page->second.height) << table << " " << e.name;
        }
    }
}

// One table with names expected in it. A table may appear in several of these, one for each way
// its names are put together.
struct SharedPage {
    const char* table;
    std::vector<std::string> sprites;
};

// Joins each base with each state, bases in the outer loop: {"tick", "close"} with {"U", "O"}
// gives tickU, tickO, closeU, closeO. If either list is empty, so is the result.
std::vector<std::string> with_states(const std::vector<std::string>& bases, const std::vector<std::string>& states) {
    std::vector<std::string> out;
    for (const std::string& b : bases)
        for (const std::string& s : states) out.push_back(b + s);
    return out;
}

TEST_F(InterfaceContent, TheSharedPagesHoldThePiecesThePanelsAskFor) {
    const std::vector<std::string> states = {"U", "O", "D", "Di"};
    std::vector<SharedPage> shared = {
        {"COMMONIN", with_states({"PreBg", "screen"}, {"0", "1", "2", "3", "4", "5", "6", "7", "8"})},
        {"COMMONIN", with_states({"tick", "close"}, states)},
        {"COMMONIN", with_states({"Close"}, {"_ou", "_ov", "_do", "_di"})},
        {"COMMONIN", {"28l_ou", "28c_ou", "28r_ou"}},
        {"COMMONIS", with_states({"24l", "24c", "24r", "28l", "28c", "28r", "sb"}, states)},
        {"COMMONIS", {"scrollvt", "scrollvc", "scrollvb", "scrollhl", "scrollhc", "scrollhr", "pillbar",  "pillb_g",
                      "Com_bgU",  "Com_bgO",  "COM_DU",   "infobg",   "subbg",    "select_l", "select_c", "select_r",
                      "tab_l",    "tab_c",    "tab_r",    "money",    "Male",     "Female"}},
        {"COMMONIS", with_states({"CEXH", "CANI", "CENH", "CVLIST", "CVITEM"}, {"U", "O", "D", "DI"})},
        {"COMMONIS", with_states({"Tadopt", "Tlist"}, states)},
        {"PROGRESS",
         with_states({"t01", "t02", "t03", "t04", "TLoQx", "TLoGa", "TStGa", "TLeQx", "TLeGa"}, {"8x6", "1x7"})},
    };
    for (const SharedPage& page : shared) {
        SpriteSet set;
        set.load(page.table);
        for (const std::string& name : page.sprites) {
            const SpriteEntry* e = set.find(name.c_str());
            // Fatal, because the entry is dereferenced just below.
            ASSERT_NE(e, nullptr) << page.table << " has no " << name;
            // Drawn texel for texel: the size on the screen is the rectangle's.
            EXPECT_EQ(e->width, e->right - e->left + 1) << name;
            // Both edges belong to the sprite, hence the + 1: rows 10 to 33 make a height of 24.
            EXPECT_EQ(e->height, e->bottom - e->top + 1) << name;
        }
    }
}

TEST_F(InterfaceContent, TheLoadingScreenFitsBothLayouts) {
    SpriteSet set;
    set.load("PROGRESS");
    // The width is the exact expected value, not a limit, so a redrawn caption of another width
    // fails even if it would still fit.
    struct Caption {
        const char* name;
        uint16_t width;
    };
    // The loading screen centres each caption by these widths.
    for (Caption c :
         {Caption{"TLoQx8x6", 383}, Caption{"TLoQx1x7", 488}, Caption{"TLoGa8x6", 286}, Caption{"TLoGa1x7", 364},
          Caption{"TStGa8x6", 347}, Caption{"TStGa1x7", 442}, Caption{"TLeQx8x6", 373}, Caption{"TLeQx1x7", 475},
          Caption{"TLeGa8x6", 302}, Caption{"TLeGa1x7", 383}}) {
        const SpriteEntry* e = set.find(c.name);
        ASSERT_NE(e, nullptr) << c.name;
        EXPECT_EQ(e->width, c.width) << c.name;
    }
    // The bar's frame spans the bar; the filling, drawn from two texels in, is its inside.
    for (auto [suffix, bar] : {std::pair<std::string, int>{"8x6", 421}, {"1x7", 539}}) {
        EXPECT_EQ(set.find(("t01" + suffix).c_str())->width, bar) << suffix;
        // Two texels are left free at each end: 421 - 4 = 417 for the 8x6 layout and 539 - 4 = 535
        // for the 1x7 one.
        EXPECT_EQ(set.find(("t03" + suffix).c_str())->width, bar - 4) << suffix;
    }
    // Its backgrounds, and the free game set-up's, at the size of their layout.
    const std::map<std::string, PageSize> pages = texture_sizes();
    // Only the first element spells out its type; the braced ones after it take theirs from it.
    for (auto [name, width, height] : {std::tuple<const char*, uint32_t, uint32_t>{"QQX8X6", 800, 600},
                                       {"QQX1X7", 1024, 768},
                                       {"LOAD8X6", 800, 600},
                                       {"LOAD1X7", 1024, 768},
                                       {"EXIT8X6", 800, 600},
                                       {"EXIT1X7", 1024, 768},
                                       {"EXITG8X6", 800, 600},
                                       {"EXITG1X7", 1024, 768},
                                       {"SCENBG1", 800, 600},
                                       {"SCENBG2", 1024, 768}}) {
        // The name is looked up as written, without upper(), so the names in the list above must
        // be upper case like the map's keys.
        auto page = pages.find(name);
        ASSERT_NE(page, pages.end()) << name;
        EXPECT_EQ(page->second.width, width) << name;
        EXPECT_EQ(page->second.height, height) << name;
    }
}

// The texels of an uncompressed (8888) page, row by row, as 0xAARRGGBB; empty when it is compressed.
std::vector<uint32_t> page_texels(const std::string& name, PageSize& size) {
    // Matches on the stem alone, ignoring case, and decides from the first file that fits: each
    // path below returns.
    for (const auto& e : std::filesystem::recursive_directory_iterator(test::game_data_dir() + "/TEXTURE")) {
        if (!e.is_regular_file() || upper(e.path().stem().string()) != upper(name)) continue;
        std::ifstream in(e.path(), std::ios::binary);
        // The extra parentheses around the first argument keep this from being parsed as a
        // function declaration.
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The 4-byte magic and the 124-byte header make 128 bytes; the pixels start right after.
        // Checking this first keeps the header reads below inside the vector.
        if (bytes.size() < 128) return {};
        auto word = [&](size_t at) {
            return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
                   uint32_t(bytes[at + 3]) << 24;
        };
        // Set before the format check, so a compressed page still reports its size though no
        // texels come back.
        size = {word(16), word(12)};
        // Offset 80 holds the pixel format's flags, and bit 4 says that a four-character code
        // names the format.
        if (word(80) & 4) return {}; // a four-character code: compressed
        std::vector<uint32_t> texels(size_t(size.width) * size.height);
        // Keeps the reads below in bounds: an 800 x 600 page needs 128 + 1,920,000 bytes. Data
        // after the first image, such as smaller mip levels, is allowed and ignored.
        if (bytes.size() < 128 + texels.size() * 4) return {};
        // Stored blue first, the bytes 10 20 30 FF read as 0xFF302010, with alpha on top.
        for (size_t i = 0; i < texels.size(); ++i) texels[i] = word(128 + i * 4);
        return texels;
    }
    return {};
}

// The limits apply to each sprite in the list separately, not to their sum.
struct ScreenPiece {
    const char* table;
    std::vector<std::string> sprites;
    uint16_t max_width, max_height; // what the screen leaves the piece at its place
};

// The title screen, the pause menu and the tips window: every piece they draw by name is on its page, fits
// where the screen puts it, and the states of a button look different from each other.
TEST_F(InterfaceContent, TheMenuScreensPiecesFitTheirPlacesAndTheirStatesDiffer) {
    const std::vector<std::string> menu_codes = {"tut", "scen", "free", "load", "op", "exit"};
    std::vector<std::string> small, large;
    for (const std::string& c : menu_codes) {
        small.push_back(c);
        // The large layout's names put an "l" between code and state: "tut" becomes "tutl", then
        // "tutl_ou".
        large.push_back(c + "l");
    }
    // These bases end in the underscore themselves, so they are paired with "ou" rather than
    // "_ou".
    const std::vector<std::string> round = {"grap_",  "video_", "audio_", "input_", "load_", "save_",
                                            "rstar_", "escen_", "nscen_", "exitg_", "exitw_"};
    const std::vector<ScreenPiece> pieces = {
        // The logo between the screen's sides and above the first button, in both layouts.
        {"MENU", {"logo"}, 662, 309},
        {"MENU", {"copyrigh"}, 438, 27},
        // Buttons 30 pixels apart at 800 x 600, 43 at 1024 x 768.
        {"MENU", with_states(small, {"_ou", "_do", "_ov"}), 500, 30},
        {"MENU", with_states(large, {"_ou", "_do", "_ov"}), 658, 43},
        // Round buttons in their 38 x 38 rectangles, 3 pixels apart.
        {"OPMENU", with_states(round, {"ou", "ov", "do", "di"}), 38, 38},
        {"OPMENU", with_states({"Close"}, {"_ou", "_ov", "_do", "_di"}), 50, 46},
        {"OPMENU", {"gobgL"}, 180, 306},
        {"OPMENU", {"gobgC"}, 280, 306},
        {"OPMENU", {"gobgR"}, 58, 306},
        {"OPMENU", {"gotitle"}, 468, 46},
        {"OPMENU", {"gobg2L"}, 32, 271},
        {"OPMENU", {"gobg2C"}, 400, 271},
        {"OPMENU", {"gobg2R"}, 55, 271},
        {"OPMENU", {"bolder"}, 257, 106},
        {"TIPSIN", {"tipbgL"}, 175, 201},
        {"TIPSIN", {"tipbgC"}, 187, 201},
        {"TIPSIN", {"tipbgR"}, 28, 201},
        {"TIPSIN", {"tipbg2L"}, 12, 126},
        {"TIPSIN", {"tipbg2C"}, 314, 126},
        {"TIPSIN", {"tipbg2R"}, 40, 126},
        {"TIPSIN", {"28l", "28r"}, 18, 40},
        {"TIPSIN", {"28c"}, 108, 40},
        {"TIPSIN", with_states({"con_"}, {"ou", "do", "ov", "di"}), 60, 44},
        {"TIPSIN", with_states({"Left_", "right_"}, {"ou", "do", "ov", "di"}), 20, 20},
        {"TIPSIN", with_states({"down_", "up_"}, {"ou", "do", "ov", "di"}), 26, 26},
    };
    // Caches the pages by name across the button families, so the many states that share a page
    // read its file once. The sizes map is filled alongside it, through page_texels' reference
    // parameter.
    std::map<std::string, std::vector<uint32_t>> texels;
    std::map<std::string, PageSize> sizes;
    for (const ScreenPiece& piece : pieces) {
        SpriteSet set;
        set.load(piece.table);
        ASSERT_TRUE(set.loaded) << piece.table;
        for (const std::string& name : piece.sprites) {
            const SpriteEntry* e = set.find(name.c_str());
            ASSERT_NE(e, nullptr) << piece.table << " has no " << name;
            // An upper bound only: a smaller piece passes.
            EXPECT_LE(e->width, piece.max_width) << name;
            EXPECT_LE(e->height, piece.max_height) << name;
        }
    }
    // The states of each button differ pairwise, texel by texel.
    struct Family {
        const char* table;
        std::vector<std::string> bases, states;
    };
    for (const Family& f :
         {Family{"MENU", menu_codes, {"_ou", "_do", "_ov"}}, Family{"MENU", large, {"_ou", "_do", "_ov"}},
          Family{"OPMENU", round, {"ou", "ov", "do", "di"}}, Family{"OPMENU", {"Close"}, {"_ou", "_ov", "_do", "_di"}},
          Family{"TIPSIN", {"con_", "Left_", "right_", "down_", "up_"}, {"ou", "do", "ov", "di"}}}) {
        SpriteSet set;
        set.load(f.table);
        for (const std::string& base : f.bases) {
            std::vector<std::vector<uint32_t>> looks;
            for (const std::string& st : f.states) {
                const SpriteEntry* e = set.find((base + st).c_str());
                ASSERT_NE(e, nullptr) << base + st;
                std::string page = e->texture_name;
                if (!texels.count(page)) texels[page] = page_texels(page, sizes[page]);
                // Empty means the page was not found, is compressed or is cut short. Without this
                // stop the copy below would index an empty vector.
                ASSERT_FALSE(texels[page].empty()) << page << " is read texel by texel";
                std::vector<uint32_t> look;
                // Copies the sprite's rectangle row by row, both edges included. A texel sits at y
                // * width + x, so on a page 256 wide, x 3 and y 2 is index 515.
                for (uint32_t y = e->top; y <= e->bottom; ++y)
                    for (uint32_t x = e->left; x <= e->right; ++x)
                        look.push_back(texels[page][size_t(y) * sizes[page].width + x]);
                looks.push_back(look);
            }
            // Starting b at a + 1 compares each pair once and no state with itself: six pairs for
            // four states, three for three. Vectors of different length count as different, so
            // states of unequal area pass without a texel compared.
            for (size_t a = 0; a < looks.size(); ++a)
                for (size_t b = a + 1; b < looks.size(); ++b)
                    EXPECT_NE(looks[a], looks[b]) << base << f.states[a] << " and " << base << f.states[b];
        }
    }
    // The demo's teaser pages fill the screen; the link's highlight fits its area.
    const std::map<std::string, PageSize> pages = texture_sizes();
    for (const char* teaser : {"TEASER1", "TEASER2", "TEASER3"}) {
        auto page = pages.find(teaser);
        ASSERT_NE(page, pages.end()) << teaser;
        // At least the larger layout's 1024 x 768; a bigger page is accepted.
        EXPECT_GE(page->second.width, 1024u) << teaser;
        EXPECT_GE(page->second.height, 768u) << teaser;
    }
    auto link = pages.find("DEMOL");
    ASSERT_NE(link, pages.end());
    EXPECT_LE(link->second.width, 590u);
    EXPECT_LE(link->second.height, 79u);
    // The lower bound stops a tiny picture, which would satisfy the two limits above, from passing
    // as the highlight.
    EXPECT_GE(link->second.width, 400u);
}

} // namespace
