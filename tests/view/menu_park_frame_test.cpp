// The main menu's park on Mesa's GL through the application's frame, seen as the title screen's camera
// circles it (centre 700 units over cell (126, 142), pitch 0.35, distance 1700): from every eighth of the
// circle the ground in the lower part of the frame is busy with the harbour's paths, stands, tanks, fences
// and trees rather than bare grass or open sea. TW_FRAME_IMAGE=<prefix> writes each frame as
// <prefix>-<k>.ppm to look at.
#include "render3d/camera.h"
#include "render3d/scene/view3d.h"
#include "tests/view/park_frame_fixture.h"
#include "view/zoo_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace test {
namespace {

int red(uint32_t c) { return int(c >> 16 & 0xFF); }
int green(uint32_t c) { return int(c >> 8 & 0xFF); }
int blue(uint32_t c) { return int(c & 0xFF); }

class MenuParkFrame : public ParkFrameGl {
protected:
    Zoo* show_menu_park() { return show_park("MAINMENU"); }
    void orbit(float yaw) {
        Camera camera = zoo_view.view->current_camera;
        camera.centre = {4050.0f, 4544.0f, 700.0f};
        camera.pitch = 0.35f;
        camera.distance = 1700.0f;
        camera.yaw = yaw;
        zoo_view.view->set_camera(camera);
        zoo_view.back_view->set_camera(camera);
    }
};

// The share of the frame's lower part that is neither bare grass nor open water.
double busy_share(const Image& image) {
    long busy = 0, n = 0;
    for (uint32_t y = image.height * 2 / 5; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x, ++n) {
            const uint32_t c = image.at(x, y);
            const bool grass = green(c) >= red(c) + 15 && green(c) >= blue(c) + 25;
            const bool water = blue(c) >= red(c) + 40 && blue(c) + 10 >= green(c);
            busy += !grass && !water;
        }
    return n ? double(busy) / double(n) : 0.0;
}

TEST_F(MenuParkFrame, TheHarbourFillsEveryViewOfTheCircle) {
    Zoo* zoo = show_menu_park();
    ASSERT_NE(zoo, nullptr);
    const char* prefix = std::getenv("TW_FRAME_IMAGE");
    for (int k = 0; k < 8; ++k) {
        const float yaw = float(M_PI) + float(k) * float(M_PI) / 4.0f;
        orbit(yaw);
        Image image;
        ASSERT_TRUE(draw(image));
        ASSERT_TRUE(draw(image));
        if (prefix) image.save_ppm(std::string(prefix) + "-" + std::to_string(k) + ".ppm");
        // A bare map's grass and water leave this under a twentieth.
        EXPECT_GT(busy_share(image), 0.15) << "yaw " << k;
    }
}

} // namespace
} // namespace test
