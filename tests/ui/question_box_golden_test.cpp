// The modal boxes on Mesa's GL at 800 x 600 from the built game folder's POPUP page and fonts: the sale
// question (OK and cancel) at the top, the exhibit's name box in the middle with its proposed name
// selected, and the autosave notice below. Probes check that each box, icon and button is drawn where the
// box puts it; the frame, reduced to 200 x 150, is also compared with the committed reference image
// tests/ui/data/question_box.ppm, which is only rewritten on purpose (TW_UPDATE_GOLDEN=1) and reviewed as
// an image.
#include "tests/gx2d/interface_pages.h"
#include "ui/fade_io_box.h"
#include "ui/popup_box.h"

#include <gtest/gtest.h>

namespace {

class QuestionBoxGolden : public test::InterfacePagesBench {
protected:
    void SetUp() override {
        InterfacePagesBench::SetUp();
        if (IsSkipped()) return;
        resource_set_list.select(resource_set_list.find("INTERFAC"));
        popup_sprites.load("POPUP");
        resource_set_list.close_set();
        popup_box.init();
        input_box.init();
        fade_io_box.init();
    }
    void TearDown() override {
        if (popup_box.initialised) {
            popup_box.close();
            input_box.close();
            fade_io_box.hide();
            for (Panel* p :
                 {static_cast<Panel*>(&popup_box), static_cast<Panel*>(&input_box), static_cast<Panel*>(&fade_io_box)})
                p->deinit();
            popup_sprites.free();
        }
        InterfacePagesBench::TearDown();
    }
    // The box moved to the top-left corner y, its widgets with it.
    static void move_to(Panel& box, int16_t y) {
        box.y1 = y;
        box.y2 = int16_t(y + box.height - 1);
        box.on_moved();
    }
};

TEST_F(QuestionBoxGolden, TheQuestionTheNameBoxAndTheNoticeInTheSharedStyle) {
    popup_box.show(&font_verdana_10, "Sell the Plains zebra Stripes? The animal leaves the park for good.", nullptr, 2,
                   0xFFFFFFFFu, "i_que");
    move_to(popup_box, 60);
    input_box.show(&font_verdana_12_bold, "Name your exhibit", nullptr, &font_verdana_12_bold, "Otter pool", 2,
                   0xFFFFFFFFu, 0xFFFFFFFFu, "i_save");
    fade_io_box.show(&font_verdana_12_bold, "Autosaving the park...", 0, 3000, 0xFFFFFFFFu);
    fade_io_box.open();
    move_to(fade_io_box, 440);
    for (Panel* p :
         {static_cast<Panel*>(&popup_box), static_cast<Panel*>(&input_box), static_cast<Panel*>(&fade_io_box)})
        EXPECT_EQ(p->run_draw(), 1);
    test::Image image;
    render(image);

    // Outside the boxes the backdrop; inside, the box's face, the icons and the buttons.
    EXPECT_TRUE(test::pixel_near(image, 100, 30, test::backdrop, 2));
    for (const Panel* box : {static_cast<const Panel*>(&popup_box), static_cast<const Panel*>(&input_box),
                             static_cast<const Panel*>(&fade_io_box)}) {
        EXPECT_GT(test::colour_distance(image.at(uint32_t(box->x1 + 200), uint32_t(box->y1 + 80)), test::backdrop), 16);
    }
    for (const Panel* box : {static_cast<const Panel*>(&popup_box), static_cast<const Panel*>(&input_box)}) {
        const uint32_t face = image.at(uint32_t(box->x1 + 10), uint32_t(box->y1 + 47));
        EXPECT_GT(test::colour_distance(image.at(uint32_t(box->x1 + 48), uint32_t(box->y1 + 43)), face), 40)
            << "the icon beside the text";
    }
    for (const Button* b : {&popup_box.ok_button, &popup_box.close_button}) {
        EXPECT_TRUE(b->is_drawn);
        const uint32_t rim = image.at(uint32_t(b->x1 + 19), uint32_t(b->y1 + 1));
        EXPECT_GT(test::colour_distance(rim, image.at(uint32_t(b->x1 + 19), uint32_t(b->y1 + 19))), 16);
    }
    EXPECT_FALSE(popup_box.no_button.is_drawn);

    EXPECT_TRUE(test::matches_golden(test::reduced(image, 4), "tests/ui/data/question_box.ppm"));
}

} // namespace
