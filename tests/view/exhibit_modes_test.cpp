// The exhibit modes' own state: placing owns an empty design from entering to leaving, capturing starts
// with no file to overwrite.
#include "game/exhibit/cage_data.h"
#include "game/exhibit/cage_file_record.h"
#include "tests/view/view_fixture.h"
#include "view/view_modes.h"
#include "view/zoo_view.h"

#include <gtest/gtest.h>

namespace {

class ExhibitModes : public test::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        zoo_view.init();
    }
    void TearDown() override {
        zoo_view.deinit();
        ViewFixture::TearDown();
    }
};

TEST_F(ExhibitModes, PlacingOwnsAFreshDesignUntilItIsLeft) {
    zoo_view.set_mode(ZOOVIEW_MODE_EXHIBIT_PLACE, 1);
    ASSERT_NE(zoo_view.exhibit_design, nullptr);
    EXPECT_EQ(zoo_view.exhibit_design->width, 0);
    // The panel loads a design into it; entering again starts from an empty one.
    zoo_view.exhibit_design->width = 3;
    zoo_view.exhibit_design->items = std::make_unique<ExhibitItemEntry[]>(2);
    zoo_view.exhibit_design->item_count = 2;
    zoo_view.exhibit_preview_full = 1;
    zoo_view.set_mode(ZOOVIEW_MODE_EXHIBIT_PLACE, 0);
    ASSERT_NE(zoo_view.exhibit_design, nullptr);
    EXPECT_EQ(zoo_view.exhibit_design->item_count, 0);
    EXPECT_EQ(zoo_view.exhibit_preview_full, 0);
    zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
    EXPECT_EQ(zoo_view.exhibit_design, nullptr);
}

TEST_F(ExhibitModes, LeavingTheViewFreesTheDesign) {
    zoo_view.set_mode(ZOOVIEW_MODE_EXHIBIT_PLACE, 1);
    zoo_view.exhibit_design->items = std::make_unique<ExhibitItemEntry[]>(1);
    zoo_view.deinit(); // the sanitizer's leak check sees what stays
    EXPECT_EQ(zoo_view.exhibit_design, nullptr);
}

TEST_F(ExhibitModes, CapturingStartsWithoutAFileToOverwrite) {
    CageFileRecord chosen;
    zoo_view.exhibit_file = &chosen;
    zoo_view.set_mode(ZOOVIEW_MODE_EXHIBIT_CAPTURE, 1);
    EXPECT_EQ(zoo_view.exhibit_file, nullptr);
    zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
}

} // namespace
