/*
 * Checks the engine's random generator through its public calls alone. Each test builds its
 * generators from fixed seeds, so a run repeats exactly and a failure can be replayed. The first
 * two tests look at the raw bits from next; the other two draw many values from range and rangeInt
 * and judge both the hard limits and the spread.
 */
#include "engine/random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Random, SameSeedSameSequence) {
    eng::Random a(42), b(42), c(43);
    std::vector<uint32_t> sa, sb, sc;
    for (int i = 0; i < 100; ++i) {
        sa.push_back(a.next());
        sb.push_back(b.next());
        sc.push_back(c.next());
    }
    EXPECT_EQ(sa, sb);
    EXPECT_NE(sa, sc);
    a.setSeed(42);
    EXPECT_EQ(a.next(), sa[0]);
}

TEST(Random, SeedZeroStillProducesBits) {
    eng::Random r(0);
    uint32_t any = 0;
    for (int i = 0; i < 10; ++i) any |= r.next();
    EXPECT_NE(any, 0u);
}

TEST(Random, RangeStaysInsideAndReachesBothEnds) {
    struct Span {
        float a, b;
    };
    for (Span s : {Span{0.0f, 1.0f}, Span{-3.0f, 5.0f}, Span{0.8f, 1.2f}, Span{10.0f, 10.5f}}) {
        eng::Random r(7);
        float lo = s.b, hi = s.a;
        double sum = 0;
        const int n = 200000;
        for (int i = 0; i < n; ++i) {
            float v = r.range(s.a, s.b);
            ASSERT_GE(v, s.a);
            ASSERT_LE(v, s.b);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            sum += v;
        }
        float width = s.b - s.a;
        // Of 200000 draws about 200 should land in the outermost thousandth at either end, so a
        // miss means that end is out of reach.
        EXPECT_LT(lo - s.a, width * 1e-3f);
        EXPECT_LT(s.b - hi, width * 1e-3f);
        EXPECT_NEAR(sum / n, (s.a + s.b) / 2.0, width * 0.01);
    }
    eng::Random r(1);
    EXPECT_EQ(r.range(2.0f, 2.0f), 2.0f);
}

TEST(Random, RangeIntExcludesTheUpperEnd) {
    eng::Random r(3);
    std::vector<int> counts(5, 0);
    for (int i = 0; i < 50000; ++i) {
        int v = r.rangeInt(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        counts[v + 2]++;
    }
    for (int c : counts) EXPECT_GT(c, 9000);
    EXPECT_EQ(r.rangeInt(4, 4), 4);
    for (int i = 0; i < 1000; ++i) {
        // The width here is 2^32 - 1, too large for an int, so taking it as a signed difference
        // would overflow.
        int v = r.rangeInt(INT32_MIN, INT32_MAX);
        ASSERT_LT(v, INT32_MAX);
    }
}

}  // namespace
