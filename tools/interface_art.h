#pragma once
// The interface's art drawn from short descriptions: framed boxes, buttons, bars, symbols and captions,
// each one drawing that is cut into named pieces (a nine-piece frame into 0..8, a bar into its caps and
// middle, a button into its states), and full-screen pictures built from layers. A description, one
// setting a line (';' starts a comment); colours are RRGGBB or AARRGGBB:
//
//   pattern button      frame (a framed box cut into nine), button (a framed face with a symbol, in every
//                       state), round (a round button), tab (a button with square bottom corners), row (a
//                       list row: a button cut across), bar (a framed track), checkbox (a check box: its tick
//                       shows when pressed), symbol (only the shapes, arrows, stars and icons), caption
//                       (only the text) or scene (a full-screen picture of layers)
//   size 64 24          the drawing's size in texels (one state of it)
//   fill F0E2C0 DCC89A  the face: a gradient from top to bottom (one colour: plain)
//   border 0F4C5C 2     the frame's colour and width
//   bevel 7FC8C8 08303A the light (top, left) and dark (bottom, right) rims inside the frame (none: no rims)
//   radius 6            the rounding of the corners (0: square)
//   shadow 3            a soft shadow this far below and to the right
//   notch 24 82         the lower left corner cut away this wide and high, framed like the rest (after size)
//   ink FFFFFF          the colour of the shapes and the text
//   states U O D Di     the suffixes of the states (up, mouse over, pressed, disabled), drawn side by side;
//                       a single suffix draws the up state alone
//   cut nine 10         pieces 0..8 (corners of 10 texels; 1 top, 3 left, 5 right, 7 bottom, 4 centre)
//   cut across 18 25 l c r   a left cap of 18 and a right cap of 25 texels and the middle, with their suffixes
//   cut down 8 9 t c b       the same from top to bottom
//   text Close          a line of text in the font, centred
//   font DejaVuSans-Bold.ttf 12   the face (of the build's DejaVu faces) and its pixel size
//   shape SHAPES        shapes of the short path language, in hundredths of the drawing's size:
//                         M x y (start) L x y (line to) Z (close: a filled outline), W w (stroke width
//                         in hundredths, for open lines), O x y r (a disc), R x y r w (a ring),
//                         S x y r k (a star of k points), A dir x y r (an arrow: up, down, left, right)
//                       the shapes of one line are drawn in ink; `shape2` lines in the accent colour
//   accent F0B030       the second ink
//   paint 2F8FB0 SHAPES shapes in a colour of their own, drawn before the inks' (a state does not change it)
//   label 50 30 40 Words a line of text centred at x y (hundredths) at that pixel size, in ink, after the text
//
// A scene draws its layers in order over the whole picture, each in the picture's own fractions, and then
// its shapes and labels over them:
//   layer sky 1A5F80 9AD0E0          a gradient from the top down to the horizon
//   horizon 55                       the horizon, in hundredths of the height down
//   layer water 2F8FB0 0A3A50        the sea from the horizon down, with glints
//   layer hills 2A6A5A 12 3          a range of hills over the horizon: colour, height in hundredths, seed
//   layer shore E0CC98 8             a beach band this high (hundredths) at the foot of the picture's left half
//   layer palm 0A2A30 20 70          a palm's silhouette at x (hundredths) this tall (hundredths of the height)
//   layer rays FFF0C0 30 20          light rays from the top at x (hundredths), of this strength (hundredths)
//   layer vignette 45                the corners darkened by this much (hundredths)
#include "tools/image_writer.h"

#include <string>
#include <vector>

namespace tools {

struct ArtPiece {
    std::string suffix; // added to the sprite's name
    Picture picture;
};

struct InterfaceArt {
    Picture drawing;              // every state side by side, uncut
    std::vector<ArtPiece> pieces; // the cut pieces of every state, state by state
};

bool is_interface_pattern(const std::string& pattern);
// False with the line's number and what is wrong in error.
bool generate_interface_art(const std::string& description, InterfaceArt& out, std::string& error);

} // namespace tools
