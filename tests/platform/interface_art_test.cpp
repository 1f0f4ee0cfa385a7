// The interface art of tools/: drawings cut into named pieces that put back together give the drawing,
// states that look different, the frame's colours where they belong, full-screen pictures alike in both
// layouts, and the descriptions it refuses.
#include "tools/atlas_packer.h"
#include "tools/interface_art.h"
#include "tools/texture_gen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// One description and the pieces expected from it. The suffixes run state by state and, inside a
// state, row by row from the left, so their count must be columns * rows * number of states.
struct ElementCase {
    const char* name;
    const char* text;
    // Counts for a single state; the number of states is worked out from these and the length of
    // the suffix list.
    int columns, rows; // how the pieces of one state lie
    std::vector<std::string> suffixes;
};

class InterfaceElements : public ::testing::TestWithParam<ElementCase> {};

// Walks the pieces of each state with a running x and y, comparing every piece texel with the
// drawing at that offset. It then compares the states with each other. The sums of widths and
// heights prove the pieces cover the whole drawing.
TEST_P(InterfaceElements, PiecesPutBackTogetherGiveTheDrawingAndStatesDiffer) {
    const ElementCase& c = GetParam();
    tools::InterfaceArt art;
    std::string error;
    ASSERT_TRUE(tools::generate_interface_art(c.text, art, error)) << error;
    // Fatal, because the loops below index the pieces by numbers taken from the suffix list.
    ASSERT_EQ(art.pieces.size(), c.suffixes.size());
    // For Row, 12 suffixes / (3 * 1) pieces gives 4 states; for Frame, 9 / 9 gives 1. The division
    // drops a remainder, so a suffix list that is not a whole number of states would leave its
    // last pieces unchecked by the texel loops.
    const size_t per_state = size_t(c.columns * c.rows), states = c.suffixes.size() / per_state;
    for (size_t i = 0; i < art.pieces.size(); ++i) EXPECT_EQ(art.pieces[i].suffix, c.suffixes[i]) << i;
    // The states lie side by side in the drawing, so state s starts at s * state_width. Four
    // states of a 45 wide Row give a drawing of 180 and a state width of 45.
    const uint32_t state_width = art.drawing.width / uint32_t(states);
    std::vector<std::vector<uint32_t>> state_texels(states);
    for (size_t s = 0; s < states; ++s) {
        // First piece of this state; the piece in row r and column k is then p[r * columns + k].
        const tools::ArtPiece* p = &art.pieces[s * per_state];
        // Column widths from the first row, row heights from the first column.
        uint32_t y = 0;
        for (int r = 0; r < c.rows; ++r) {
            uint32_t x = 0;
            for (int k = 0; k < c.columns; ++k) {
                const tools::Picture& piece = p[r * c.columns + k].picture;
                // Pieces in one row must share a height and pieces in one column a width.
                // Otherwise the running x and y would not describe a grid and the offsets below
                // would be wrong.
                EXPECT_EQ(piece.height, p[r * c.columns].picture.height);
                EXPECT_EQ(piece.width, p[k].picture.width);
                // The texel check is fatal, so a shifted piece reports its first wrong texel
                // instead of hundreds.
                for (uint32_t py = 0; py < piece.height; ++py)
                    for (uint32_t px = 0; px < piece.width; ++px)
                        ASSERT_EQ(piece.at(px, py), art.drawing.at(uint32_t(s) * state_width + x + px, y + py))
                            << c.name << " state " << s << " piece " << r * c.columns + k << " at " << px << "," << py;
                x += piece.width;
            }
            // The widths must use up the state exactly: a Row 45 wide cut at 18 and 19 leaves 8
            // for the middle, and 18 + 8 + 19 = 45. A lost or doubled column would show here.
            EXPECT_EQ(x, state_width);
            y += p[r * c.columns].picture.height;
        }
        EXPECT_EQ(y, art.drawing.height);
        // Copies the state's own rectangle out of the drawing in row order, so that two states can
        // be compared as plain vectors.
        for (uint32_t ty = 0; ty < art.drawing.height; ++ty)
            for (uint32_t tx = 0; tx < state_width; ++tx)
                state_texels[s].push_back(art.drawing.at(uint32_t(s) * state_width + tx, ty));
    }
    bool drawn = false;
    // Texels are ARGB with alpha in the top byte. An empty drawing would pass the reassembly check
    // above, so at least one fully opaque texel is asked for.
    for (uint32_t v : art.drawing.argb) drawn |= (v >> 24) == 0xFF;
    EXPECT_TRUE(drawn) << "nothing opaque in " << c.name;
    // Compares each pair once: four states give six pairs. With a single state the inner loop
    // never runs, so Frame or Bar has nothing to prove here.
    for (size_t a = 0; a < states; ++a)
        for (size_t b = a + 1; b < states; ++b) EXPECT_NE(state_texels[a], state_texels[b]) << a << " " << b;
}

// The last argument turns each case's name into the end of the test's name. GoogleTest wants those
// names unique and made of plain letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Kinds, InterfaceElements,
    ::testing::Values(
        ElementCase{"Frame",
                    "pattern frame\nsize 40 30\nradius 8\nshadow 3\ncut nine 10\n",
                    3,
                    3,
                    {"0", "1", "2", "3", "4", "5", "6", "7", "8"}},
        ElementCase{"Row",
                    "pattern row\nsize 45 24\nstates U O D Di\ncut across 18 19 l c r\n",
                    3,
                    1,
                    {"lU", "cU", "rU", "lO", "cO", "rO", "lD", "cD", "rD", "lDi", "cDi", "rDi"}},
        ElementCase{"Bar", "pattern bar\nsize 12 25\ncut down 8 9 vt vc vb\n", 1, 3, {"vt", "vc", "vb"}},
        ElementCase{"Button",
                    "pattern button\nsize 30 20\nstates _ou _ov _do _di\ntext OK\n",
                    1,
                    1,
                    {"_ou", "_ov", "_do", "_di"}},
        ElementCase{"Round",
                    "pattern round\nsize 20 20\nstates U O D Di\nshape W 14 M 30 30 L 70 70\n",
                    1,
                    1,
                    {"U", "O", "D", "Di"}},
        ElementCase{"Tab", "pattern tab\nsize 40 42\nstates U D\nshape S 50 50 30 5\n", 1, 1, {"U", "D"}},
        ElementCase{"Check",
                    "pattern checkbox\nsize 18 18\nstates U D\nshape W 16 M 24 50 L 44 72 L 78 28\n",
                    1,
                    1,
                    {"U", "D"}},
        ElementCase{"Symbol", "pattern symbol\nsize 20 20\nshape A down 50 50 30 O 10 10 5 R 80 80 10 3\n", 1, 1, {""}},
        ElementCase{
            "Caption", "pattern caption\nsize 120 30\ntext Tidewild\nfont DejaVuSans-Bold.ttf 20\n", 1, 1, {""}}),
    [](const auto& info) { return std::string(info.param.name); });

// Both bevel colours equal the fill, so the face is one flat grey and texels away from the rounded
// corners can be compared exactly.
TEST(InterfaceArt, AFrameKeepsItsBorderOnTheEdgesAndItsFillInTheMiddle) {
    tools::InterfaceArt art;
    std::string error;
    ASSERT_TRUE(tools::generate_interface_art(
        "pattern frame\nsize 40 40\nfill 808080\nborder FF0000 2\nbevel 808080 808080\nradius 6\ncut nine 10\n", art,
        error))
        << error;
    // The nine pieces are numbered row by row: 0 to 2 along the top, 3 to 5 across the middle, 6
    // to 8 along the bottom. Piece 4 is therefore the centre.
    const tools::Picture& top = art.pieces[1].picture;
    const tools::Picture& left = art.pieces[3].picture;
    const tools::Picture& centre = art.pieces[4].picture;
    const tools::Picture& corner = art.pieces[0].picture;
    for (uint32_t x = 0; x < top.width; ++x) {
        // A border of 2 fills rows 0 and 1 of the top piece. Row 9 is the last row of that 10 high
        // piece and already shows the fill.
        EXPECT_EQ(top.at(x, 0), 0xFFFF0000u) << x;
        EXPECT_EQ(top.at(x, 1), 0xFFFF0000u) << x;
        EXPECT_EQ(top.at(x, 9), 0xFF808080u) << x;
    }
    EXPECT_EQ(left.at(0, 5), 0xFFFF0000u);
    // The right piece is 10 wide, so its column 9 is column 39 of the drawing, the outermost one.
    EXPECT_EQ(art.pieces[5].picture.at(9, 5), 0xFFFF0000u); // the right edge
    EXPECT_EQ(art.pieces[7].picture.at(5, 9), 0xFFFF0000u); // the bottom edge
    for (uint32_t v : centre.argb) EXPECT_EQ(v, 0xFF808080u);
    EXPECT_EQ(corner.at(0, 0) >> 24, 0u); // rounded away
    EXPECT_EQ(corner.at(9, 9), 0xFF808080u);
}

// Draws the same round button with different second suffixes and compares only that second state.
// The suffix alone decides the look, so each listed spelling must give exactly the texels of "Di".
TEST(InterfaceArt, EveryDisabledSuffixDrawsTheGreyedLook) {
    // The lambda returns a value, and GoogleTest's fatal checks work only in functions returning
    // void. A failure is therefore reported with EXPECT and handed back as an empty vector, which
    // the check on greyed then catches.
    auto disabled_piece = [](const std::string& suffix) {
        tools::InterfaceArt art;
        std::string error;
        EXPECT_TRUE(tools::generate_interface_art(
            "pattern round\nsize 20 20\nstates U " + suffix + "\nshape W 14 M 30 30 L 70 70\n", art, error))
            << error;
        return art.pieces.size() == 2 ? art.pieces[1].picture.argb : std::vector<uint32_t>{};
    };
    const std::vector<uint32_t> greyed = disabled_piece("Di"), normal = disabled_piece("U");
    ASSERT_FALSE(greyed.empty());
    // Without this the loop below would also pass if no suffix were greyed at all.
    ASSERT_NE(greyed, normal);
    for (const char* suffix : {"N", "dis", "_di", "DI", "I", "_I"}) EXPECT_EQ(disabled_piece(suffix), greyed) << suffix;
}

// A notch leaves the lower left corner clear (where the bottom bar's buttons show through) and frames its
// two edges like the box's own.
TEST(InterfaceArt, ANotchClearsTheLowerLeftCornerAndFramesItsEdges) {
    // The notch is 10 wide and 12 high in a 40 x 40 bar, so it clears x 0 to 9 and y 28 to 39. The
    // 2 wide border then lies just outside it, at x 10 and 11 and at y 26 and 27.
    tools::InterfaceArt art;
    std::string error;
    ASSERT_TRUE(tools::generate_interface_art(
        "pattern bar\nsize 40 40\nfill 808080\nborder FF0000 2\nbevel none\nradius 0\nnotch 10 12\n", art, error))
        << error;
    const tools::Picture& p = art.drawing;
    EXPECT_EQ(p.at(3, 35) >> 24, 0u);     // inside the notch
    EXPECT_EQ(p.at(10, 35), 0xFFFF0000u); // its right edge
    EXPECT_EQ(p.at(4, 27), 0xFFFF0000u);  // its top edge
    EXPECT_EQ(p.at(4, 20), 0xFF808080u);  // the face above it
    EXPECT_EQ(p.at(20, 35), 0xFF808080u); // the face beside it
    EXPECT_EQ(p.at(20, 39), 0xFFFF0000u); // the bottom edge goes on beside it
    // A notch as wide as the bar leaves nothing beside it and is refused.
    EXPECT_FALSE(tools::generate_interface_art("pattern bar\nsize 40 40\nnotch 40 10\n", art, error));
}

// With border width 0, no bevel and no radius, every texel must be exactly the fill, so stretching
// cannot smear an edge or a gradient.
TEST(InterfaceArt, ABarWithoutRimsIsEvenSoItStretchesCleanly) {
    tools::InterfaceArt art;
    std::string error;
    ASSERT_TRUE(tools::generate_interface_art(
        "pattern bar\nsize 16 8\nfill 446688\nborder 000000 0\nbevel none\nradius 0\n", art, error))
        << error;
    for (uint32_t v : art.drawing.argb) ASSERT_EQ(v, 0xFF446688u);
}

TEST(InterfaceArt, ACheckBoxShowsItsTickOnlyWhenSet) {
    tools::InterfaceArt art;
    std::string error;
    ASSERT_TRUE(tools::generate_interface_art("pattern checkbox\nsize 18 18\nfill FFFFFF\nink 00FF00\nstates U O D Di\n"
                                              "shape W 16 M 24 50 L 44 72 L 78 28\n",
                                              art, error))
        << error;
    // Counts texels with strong green and little red or blue. The white fill has full red and
    // blue, so it does not count, and only the green ink can.
    auto greenish = [](const tools::Picture& p) {
        int n = 0;
        for (uint32_t v : p.argb) n += ((v >> 8) & 0xFF) > 200 && ((v >> 16) & 0xFF) < 100 && (v & 0xFF) < 100;
        return n;
    };
    // Pieces follow the order of the states line, so 0 is U and 2 is D. The tick has to be missing
    // from the first and cover more than ten texels of the other.
    EXPECT_EQ(greenish(art.pieces[0].picture), 0);
    EXPECT_GT(greenish(art.pieces[2].picture), 10);
}

// The mean colour of a box of texels around a point given in fractions of the picture.
uint32_t mean_at(const tools::Picture& p, float u, float v) {
    // The box is 9 x 9, so n ends at 81 and each sum stays at or below 81 * 255 = 20655.
    uint32_t sum[3] = {0, 0, 0}, n = 0;
    // Fractions become texels by truncation. Near an edge the box is clamped: at u 0.99 of a 200
    // wide picture, cx is 198 and the columns run from 194 to 202, with 200 to 202 read as 199.
    // Edge texels then weigh more in the mean.
    int cx = int(u * float(p.width)), cy = int(v * float(p.height));
    for (int y = cy - 4; y <= cy + 4; ++y)
        for (int x = cx - 4; x <= cx + 4; ++x, ++n)
            for (int k = 0; k < 3; ++k)
                sum[k] += (p.at(uint32_t(std::clamp(x, 0, int(p.width) - 1)),
                                uint32_t(std::clamp(y, 0, int(p.height) - 1))) >>
                           (16 - 8 * k)) &
                          0xFF;
    // The means are rounded down and packed as RGB with a zero top byte, so alpha plays no part in
    // comparisons of these values.
    return (sum[0] / n) << 16 | (sum[1] / n) << 8 | sum[2] / n;
}

// The largest difference in any one of the three colour channels, ignoring alpha. For 102030 and
// 10282C the differences are 0, 8 and 4, so the result is 8. The casts to int let a difference go
// negative before abs.
int channel_gap(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int s = 0; s < 24; s += 8) worst = std::max(worst, std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)));
    return worst;
}

// Compares the two sizes at the same fractions of the picture rather than at the same texels.
// Averaging over a box and allowing a gap below 24 leaves room for small shifts from scaling.
TEST(InterfaceArt, AScenePaintsTheSamePictureInBothLayouts) {
    // The size line is left out and appended for each layout, so both pictures come from identical
    // layers.
    const std::string layers = "pattern scene\nhorizon 50\nlayer sky 104060 A0D0F0\nlayer water 2F8FB0 0A3A50\n"
                               "layer hills 2A6A5A 12 3\nlayer shore E0CC98 10\nlayer palm 0A2A30 30 70\n"
                               "layer rays FFF0C0 40 20\nlayer vignette 60\n";
    tools::InterfaceArt small, large;
    std::string error;
    // The layouts' 800 x 600 and 1024 x 768 at a quarter of their size.
    ASSERT_TRUE(tools::generate_interface_art(layers + "size 200 150\n", small, error)) << error;
    ASSERT_TRUE(tools::generate_interface_art(layers + "size 256 192\n", large, error)) << error;
    ASSERT_EQ(small.drawing.width, 200u);
    ASSERT_EQ(large.drawing.height, 192u);
    // A scene fills the whole screen, so no texel may let anything show through.
    for (uint32_t v : small.drawing.argb) ASSERT_EQ(v >> 24, 0xFFu);
    for (float u : {0.5f, 0.9f})
        for (float v : {0.1f, 0.3f, 0.75f})
            EXPECT_LT(channel_gap(mean_at(small.drawing, u, v), mean_at(large.drawing, u, v)), 24) << u << "," << v;
    // Sky above the horizon, sea below, darkened corners.
    uint32_t sky = mean_at(small.drawing, 0.7f, 0.2f), sea = mean_at(small.drawing, 0.7f, 0.7f);
    // Only blue is compared: it brightens towards the horizon in the sky layer and darkens with
    // depth in the water layer.
    EXPECT_GT(sky & 0xFF, sea & 0xFF);
    auto brightness = [](uint32_t c) { return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF); };
    // The first point is by the upper right corner and the second a little further in, so the
    // vignette must make the first one darker.
    EXPECT_LT(brightness(mean_at(small.drawing, 0.99f, 0.02f)), brightness(mean_at(small.drawing, 0.9f, 0.2f)));
}

// Each layer is drawn alone over the same background and compared with that background at two
// points. One point must change by more than 24 in some channel, the other by less than 4.
TEST(InterfaceArt, ASceneLayerPaintsItsThingWhereItStands) {
    // Each layer over a plain sky and sea: the picture changes where the thing stands and stays the same
    // away from it.
    const std::string plain = "pattern scene\nsize 200 150\nhorizon 50\nlayer sky 104060 A0D0F0\n"
                              "layer water 2F8FB0 0A3A50\n";
    struct Case {
        const char* layer;
        float u, v; // on the thing
        // A point the layer must leave alone; a layer that tinted the whole picture would fail
        // here.
        float away_u, away_v;
    } cases[] = {
        {"layer sun FFD9A0 30 40 4", 0.3f, 0.4f, 0.9f, 0.1f},
        {"layer pier 4A3A30 50 100 70", 0.75f, 0.71f, 0.2f, 0.71f},
        {"layer dolphin 2E4656 50 60 30", 0.5f, 0.53f, 0.1f, 0.9f},
        {"layer boat 1A1A2E 50 8", 0.5f, 0.49f, 0.1f, 0.45f},
        {"layer fence 100810 70 10", 0.0f, 0.71f, 0.5f, 0.3f},
        {"layer gate 06101A 50 40", 0.5f, 0.7f, 0.05f, 0.2f},
        {"layer lamp 06101A FFD080 50 90 40", 0.5f, 0.6f, 0.05f, 0.2f},
        {"layer field 4A4A30 1A1A10", 0.5f, 0.8f, 0.5f, 0.2f},
    };
    // Drawn once and shared by all the cases, as the background does not depend on the layer.
    tools::InterfaceArt base;
    std::string error;
    ASSERT_TRUE(tools::generate_interface_art(plain, base, error)) << error;
    for (const Case& c : cases) {
        tools::InterfaceArt with;
        ASSERT_TRUE(tools::generate_interface_art(plain + c.layer + "\n", with, error)) << c.layer << ": " << error;
        EXPECT_GT(channel_gap(mean_at(with.drawing, c.u, c.v), mean_at(base.drawing, c.u, c.v)), 24) << c.layer;
        EXPECT_LT(channel_gap(mean_at(with.drawing, c.away_u, c.away_v), mean_at(base.drawing, c.away_u, c.away_v)), 4)
            << c.layer;
    }
    // A layer short of its numbers is refused.
    tools::InterfaceArt refused;
    // The gate among the cases above takes a colour and two numbers; here the second number is
    // missing.
    EXPECT_FALSE(tools::generate_interface_art(plain + "layer gate 06101A 50\n", refused, error));
}

TEST(InterfaceArt, PaintsKeepTheirColourAndLabelsSitWhereTheyAreAsked) {
    // A scene with a red disc on the left and a label on the right, over a dark sky.
    tools::InterfaceArt art;
    std::string error;
    // Positions are percentages of the picture: the disc at 20 50 has its centre at texel (40, 50)
    // of 200 x 100, and the label at 75 is centred on x 150. Both sky colours are the same, so the
    // background is flat and can be compared exactly.
    ASSERT_TRUE(tools::generate_interface_art("pattern scene\nsize 200 100\nhorizon 100\nlayer sky 000040 000040\n"
                                              "paint FF0000 O 20 50 15\nink FFFFFF\nlabel 75 50 30 Wild\n",
                                              art, error))
        << error;
    // Drops alpha so that texels compare with plain RGB values.
    auto at = [&](uint32_t x, uint32_t y) { return art.drawing.at(x, y) & 0xFFFFFF; };
    EXPECT_EQ(at(40, 50), 0xFF0000u);
    EXPECT_EQ(at(5, 5), 0x000040u);
    // Ink only in the label's half, around its centre.
    uint32_t lit_left = 0, lit_right = 0, min_x = 200, max_x = 0;
    // Green is the channel to test, since the red disc and the dark blue sky have none and only
    // the white ink reaches above C0.
    for (uint32_t y = 0; y < 100; ++y)
        for (uint32_t x = 0; x < 200; ++x)
            if (((at(x, y) >> 8) & 0xFF) > 0xC0) {
                (x < 100 ? lit_left : lit_right) += 1;
                min_x = std::min(min_x, x), max_x = std::max(max_x, x);
            }
    EXPECT_EQ(lit_left, 0u);
    EXPECT_GT(lit_right, 100u);
    // The middle between the leftmost and rightmost lit columns, allowed to be 4 texels off
    // because letters do not fill their space evenly.
    EXPECT_NEAR(double(min_x + max_x) / 2, 150.0, 4.0);
    // A paint is the same in every state; the ink turns amber under the mouse.
    ASSERT_TRUE(tools::generate_interface_art("pattern symbol\nsize 20 20\nstates U O\npaint 00FF00 O 50 50 20\n"
                                              "shape O 50 50 8\n",
                                              art, error))
        << error;
    // The two states are 20 wide, so x 7 and x 27 are the same spot in U and O. That spot shows
    // the paint beside the shape, while x 10 and x 30 lie on the inked shape at the centre.
    EXPECT_EQ(art.drawing.at(7, 10) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(art.drawing.at(27, 10) & 0xFFFFFF, 0x00FF00u);
    EXPECT_NE(art.drawing.at(10, 10), art.drawing.at(30, 10));
}

// The general texture entry point must hand interface patterns to the same drawing and also pass
// on their pieces. The four states of 20 give a picture 80 wide.
TEST(InterfaceArt, TextureDescriptionsOfInterfacePatternsCarryTheirPieces) {
    tools::TextureDescription d;
    std::string error;
    ASSERT_TRUE(tools::generate_texture("pattern round\nsize 20 20\nstates U O D Di\n", d, error)) << error;
    EXPECT_EQ(d.picture.width, 80u);
    ASSERT_EQ(d.pieces.size(), 4u);
    EXPECT_EQ(d.pieces[3].suffix, "Di");
    // The pictures' own patterns keep their words, the gingham "check" among them.
    for (const char* other : {"pattern planks\nsize 16 16\n", "pattern check\nsize 16 16\ncolour f0f0f0\ncount 4\n"}) {
        // The same description is used again after holding four pieces, so the empty check below
        // also shows that pieces of an earlier call do not linger.
        ASSERT_TRUE(tools::generate_texture(other, d, error)) << error;
        EXPECT_TRUE(d.pieces.empty()) << other;
        EXPECT_EQ(d.picture.width, 16u) << other;
    }
}

// Packs three drawings and reads every sprite's rectangle back from the page, comparing it with
// the piece it came from.
TEST(InterfaceArt, EveryPieceOfAPageLiesInItsRowsRectangle) {
    tools::AtlasDescription atlas;
    std::string error;
    ASSERT_TRUE(tools::parse_atlas("table T\npacking shelf 2\nsize 256 128\nsprite PreBg f.art\nsprite close c.art\n"
                                   "sprite star s.art\n",
                                   atlas, error))
        << error;
    // The pictures must stand in the order of the sprite lines, as packing matches them by
    // position.
    std::vector<tools::TextureDescription> pictures(3);
    ASSERT_TRUE(tools::generate_texture("pattern frame\nsize 48 48\nshadow 4\ncut nine 16\n", pictures[0], error));
    ASSERT_TRUE(tools::generate_texture("pattern round\nsize 20 20\nstates U O D Di\nshape W 14 M 32 32 L 68 68\n",
                                        pictures[1], error));
    ASSERT_TRUE(tools::generate_texture("pattern symbol\nsize 18 18\nshape S 50 52 48 5\n", pictures[2], error));
    tools::Picture page;
    std::vector<tools::AtlasSprite> sprites;
    ASSERT_TRUE(tools::pack_description(atlas, pictures, page, sprites, error)) << error;
    ASSERT_EQ(sprites.size(), 9u + 4u + 1u);
    // Lists the sources in the order the sprites are expected, taking the whole picture where a
    // description has no pieces. The pointers stay good because pictures is not changed after
    // this.
    std::vector<const tools::Picture*> parts;
    for (const auto& d : pictures) {
        for (const auto& piece : d.pieces) parts.push_back(&piece.picture);
        if (d.pieces.empty()) parts.push_back(&d.picture);
    }
    // A sprite's name is the name on its line followed by the piece's suffix. PreBg takes indexes
    // 0 to 8 and close 9 to 12, which leaves star at 13 with no suffix.
    EXPECT_EQ(sprites[0].name, "PreBg0");
    EXPECT_EQ(sprites[8].name, "PreBg8");
    EXPECT_EQ(sprites[12].name, "closeDi");
    EXPECT_EQ(sprites[13].name, "star");
    for (size_t i = 0; i < sprites.size(); ++i) {
        const tools::AtlasSprite& s = sprites[i];
        ASSERT_EQ(s.width, parts[i]->width) << s.name;
        ASSERT_EQ(s.height, parts[i]->height) << s.name;
        // Fatal bounds checks, so the texel loop below never reads outside the page.
        ASSERT_LE(s.left + s.width, page.width) << s.name;
        ASSERT_LE(s.top + s.height, page.height) << s.name;
        // If another sprite had been laid over this one, their differing texels would show here.
        for (uint32_t y = 0; y < s.height; ++y)
            for (uint32_t x = 0; x < s.width; ++x)
                ASSERT_EQ(page.at(s.left + x, s.top + y), parts[i]->at(x, y)) << s.name << " " << x << "," << y;
    }
}

// Names are checked after the suffix is joined on, so a name that is fine on its sprite line can
// still be refused once its pieces are known.
TEST(InterfaceArt, APageRefusesLongAndTwiceGivenNames) {
    tools::AtlasDescription atlas;
    std::string error;
    ASSERT_TRUE(tools::parse_atlas("table T\npacking shelf 1\nsize 128\nsprite Closebtn c.art\n", atlas, error));
    std::vector<tools::TextureDescription> pictures(1);
    ASSERT_TRUE(tools::generate_texture("pattern round\nsize 8 8\nstates U Di\n", pictures[0], error));
    tools::Picture page;
    std::vector<tools::AtlasSprite> sprites;
    EXPECT_FALSE(tools::pack_description(atlas, pictures, page, sprites, error));
    // Closebtn has exactly 8 letters and fits by itself; with the suffix U it has 9.
    EXPECT_NE(error.find("ClosebtnU is longer than 8"), std::string::npos) << error;
    // The first sprite is named aU outright, and the second, a, gets a piece with the suffix U.
    // Both end up as aU though their lines differ.
    ASSERT_TRUE(
        tools::parse_atlas("table T\npacking shelf 1\nsize 128\nsprite aU x.art\nsprite a y.art\n", atlas, error));
    // Starts again with two blank descriptions, one for each sprite line of the new atlas.
    pictures.assign(2, {});
    ASSERT_TRUE(tools::generate_texture("pattern symbol\nsize 8 8\nshape O 50 50 40\n", pictures[0], error));
    ASSERT_TRUE(tools::generate_texture("pattern round\nsize 8 8\nstates U D\n", pictures[1], error));
    EXPECT_FALSE(tools::pack_description(atlas, pictures, page, sprites, error));
    EXPECT_NE(error.find("two sprites named aU"), std::string::npos) << error;
}

// A description that must be refused, with a part of the message it must give.
struct RefusedCase {
    const char* name;
    const char* text;
    const char* error;
};

class InterfaceDescriptions : public ::testing::TestWithParam<RefusedCase> {};

// Looks for the expected text anywhere in the message, so the rest of the wording may change
// without breaking the test.
TEST_P(InterfaceDescriptions, NameTheLineThatIsWrong) {
    const RefusedCase& c = GetParam();
    tools::InterfaceArt art;
    std::string error;
    EXPECT_FALSE(tools::generate_interface_art(c.text, art, error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, InterfaceDescriptions,
    ::testing::Values(RefusedCase{"NoPattern", "size 10 10\n", "no pattern"},
                      RefusedCase{"NoSize", "pattern button\n", "no size"},
                      RefusedCase{"UnknownWord", "pattern button\nsize 9 9\nglow 3\n", "line 3: unknown word glow"},
                      RefusedCase{"FrameWithoutCut", "pattern frame\nsize 40 40\n", "a frame wants a cut line"},
                      RefusedCase{"CornersTooLarge", "pattern frame\nsize 40 40\ncut nine 20\n", "no middle"},
                      RefusedCase{"CapsTooWide", "pattern row\nsize 40 24\ncut across 20 20 l c r\n", "no middle"},
                      RefusedCase{"CutWithoutSuffixes", "pattern row\nsize 40 24\ncut across 8 8 l c\n", "line 3"},
                      RefusedCase{"UnknownShape", "pattern symbol\nsize 9 9\nshape Q 1 2\n", "unknown shape Q"},
                      RefusedCase{"LineWithoutStart", "pattern symbol\nsize 9 9\nshape L 1 2\n", "after an M"},
                      RefusedCase{"CheckWithoutStates", "pattern checkbox\nsize 9 9\n", "states"},
                      RefusedCase{"PaintWithoutColour", "pattern symbol\nsize 9 9\npaint O 5 5 5\n", "line 3: paint"},
                      RefusedCase{"LabelWithoutWords", "pattern scene\nsize 9 9\nlabel 50 50 12\n", "line 3: label"},
                      RefusedCase{"LabelTooLarge", "pattern caption\nsize 9 9\nlabel 50 50 400 A\n", "6..160"},
                      RefusedCase{"TooManyStates", "pattern button\nsize 9 9\nstates a b c d e\n", "line 3"},
                      RefusedCase{"UnknownLayer", "pattern scene\nsize 80 60\nlayer moon FFFFFF\n", "line 3"},
                      RefusedCase{"BadColour", "pattern button\nsize 9 9\nfill 12345\n", "line 3"},
                      RefusedCase{"BevelOfOneColour", "pattern bar\nsize 9 9\nbevel FFFFFF\n", "line 3"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
