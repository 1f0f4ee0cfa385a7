// The engine's models find the catalogue's entries through the installed link.
#include "data/media/model_catalogue_link.h"
#include "data/media/model_res.h"
#include "render3d/mesh/model_catalogue.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Fills three model_res records by hand, without any model files, and queries them through
// model_catalogue(). The link is installed once the records are complete, and TearDown removes it
// before the records are released.
class ModelCatalogueLink : public ::testing::Test {
protected:
    void SetUp() override {
        model_res.init_records(3);
        std::strcpy(model_res.get(1)->name, "Zebra");
        model_res.get(1)->kind = 1;
        std::strcpy(model_res.get(2)->name, "Bench");
        std::strcpy(model_res.get(3)->name, "Tree");
        model_res.get(2)->folder = "MODEL\\ITEM\\";
        model_res.get(1)->simple_shadow = 3;
        model_res.get(1)->detail_shadow = 2;
        // The counts must agree with the record order, animated first: record 1 is animated,
        // records 2 and 3 are static.
        model_res.animated_count = 1;
        model_res.static_count = 2;
        install_model_catalogue_link();
    }
    void TearDown() override {
        remove_model_catalogue_link();
        model_res.deinit();
    }
};

TEST_F(ModelCatalogueLink, EntriesAreFoundByNameAndKind) {
    // Tree is static, so kind 0 finds record 3 in any case of letters, and kind 1 finds nothing.
    EXPECT_EQ(model_catalogue().find_model("TREE", 0), 3);
    EXPECT_EQ(model_catalogue().find_model("tree", 1), 0);
    EXPECT_EQ(model_catalogue().find_model("zebra", 1), 1);
    ModelEntry e;
    ASSERT_TRUE(model_catalogue().entry(1, e));
    EXPECT_EQ(e.name, "Zebra");
    EXPECT_TRUE(e.animated);
    EXPECT_EQ(e.folder, "MODEL\\"); // no folder recorded
    EXPECT_EQ(e.simple_shadow, 3);
    EXPECT_EQ(e.detail_shadow, 2);
    ASSERT_TRUE(model_catalogue().entry(2, e));
    EXPECT_EQ(e.folder, "MODEL\\ITEM\\");
    EXPECT_EQ(model_catalogue().group_template(0), nullptr);
    EXPECT_FALSE(model_catalogue().entry(4, e));
    EXPECT_EQ(model_catalogue().get_model(9), nullptr);
}

TEST_F(ModelCatalogueLink, RemovingTheLinkFindsNothing) {
    // TearDown removes the link a second time after this test, so a repeated removal has to work.
    remove_model_catalogue_link();
    EXPECT_EQ(model_catalogue().find_model("TREE", 0), 0);
}

} // namespace
