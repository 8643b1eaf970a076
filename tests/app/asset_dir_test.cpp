#include "app/asset_dir.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/options.h"

namespace fs = std::filesystem;

namespace {

// A scratch tree laid out like a build folder beside an installed prefix.
class AssetDirTest : public ::testing::Test {
protected:
    fs::path root;
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("oi-assetdir-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "prefix" / "bin");
    }
    void TearDown() override { fs::remove_all(root); }
    void levelsIn(const fs::path& dir) {
        fs::create_directories(dir);
        std::ofstream(dir / "levels.json") << "{}";
    }
};

TEST_F(AssetDirTest, OverrideWinsEvenWhenItHoldsNothing) {
    levelsIn(root / "prefix" / "bin" / "assets");
    EXPECT_EQ(app::findAssetDir(root / "prefix" / "bin", (root / "elsewhere").string(), ""),
              root / "elsewhere");
}

TEST_F(AssetDirTest, BuildTreeBeforeInstalledTree) {
    levelsIn(root / "prefix" / "bin" / "assets");
    levelsIn(root / "prefix" / "share" / "operator-isle");
    EXPECT_EQ(app::findAssetDir(root / "prefix" / "bin", "", ""), root / "prefix" / "bin" / "assets");
}

TEST_F(AssetDirTest, InstalledTreeFoundFromTheProgramsOwnPlace) {
    // As after `DESTDIR=... cmake --install`: no folder the build knew of holds it.
    levelsIn(root / "prefix" / "share" / "operator-isle");
    EXPECT_EQ(app::findAssetDir(root / "prefix" / "bin", "", "/nonexistent/share/operator-isle"),
              root / "prefix" / "share" / "operator-isle");
}

TEST_F(AssetDirTest, ConfiguredFolderLastAndBuildTreeNamedWhenNothingIsFound) {
    levelsIn(root / "configured");
    EXPECT_EQ(app::findAssetDir(root / "prefix" / "bin", "", root / "configured"), root / "configured");
    EXPECT_EQ(app::findAssetDir(root / "prefix" / "bin", "", root / "missing"),
              root / "prefix" / "bin" / "assets");
}

TEST(VersionOption, StopsParsingAndAsksForTheVersion) {
    app::Options o;
    std::string error;
    EXPECT_EQ(app::parseOptions({"--headless", "--version", "--bogus"}, o, error), app::ParseStatus::Version);
    EXPECT_TRUE(o.version);
}

}  // namespace
