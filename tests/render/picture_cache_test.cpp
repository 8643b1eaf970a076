#include "render/picture_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

using Cache = render::PictureCache<std::string, int, Hash>;

TEST(PictureCache, KeepsToItsBudgetInBytesLettingTheLeastRecentlyUsedGo) {
    std::vector<int> released;
    Cache c(100, [&](int& v) { released.push_back(v); });
    c.insert("a", 1, 40);
    c.insert("b", 2, 40);
    ASSERT_NE(c.find(std::string_view("a")), nullptr);  // a is now the more recent
    c.insert("c", 3, 40);                               // b goes
    EXPECT_EQ(released, std::vector<int>{2});
    EXPECT_EQ(c.bytes(), 80u);
    EXPECT_TRUE(c.contains(std::string_view("a")));
    EXPECT_FALSE(c.contains(std::string_view("b")));
    c.setBudget(50);  // c stays: it was used last
    EXPECT_EQ(released, (std::vector<int>{2, 1}));
    EXPECT_EQ(c.bytes(), 40u);
    c.insert("c", 4, 10);  // replacing releases the old value
    EXPECT_EQ(released, (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(*c.find(std::string_view("c")), 4);
    EXPECT_EQ(c.bytes(), 10u);
}

TEST(PictureCache, APictureLargerThanTheBudgetIsKeptAloneAndEverythingIsReleasedAtTheEnd) {
    std::vector<int> released;
    {
        Cache c(
            100, [&](int& v) { released.push_back(v); }, 2);
        c.insert("a", 1, 10);
        c.insert("b", 2, 10);
        c.insert("c", 3, 10);  // at most two items
        EXPECT_EQ(released, std::vector<int>{1});
        c.insert("huge", 4, 500);
        EXPECT_EQ(c.size(), 1u);
        EXPECT_EQ(*c.find(std::string_view("huge")), 4);
    }
    EXPECT_EQ(released, (std::vector<int>{1, 2, 3, 4}));
}

}  // namespace
