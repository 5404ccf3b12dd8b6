// The draws of placeAtDrop come through one seam: the C library's rand() by
// default, as the window program uses it, or the common generator that gives
// one board for one seed on every build.
#include "draws.h"
#include "drawsource.h"
#include "fixture.h"
#include "generator.h"
#include "grid.h"

#include <cstdlib>
#include <vector>

namespace {

class GeneratorTest : public SimTest {
  protected:
    void TearDown() override {
        placementDraw = libraryDraw;
        SimTest::TearDown();
    }
};

std::vector<int> commonDraws(uint32_t seed, int count) {
    seedCommonDraws(seed);
    std::vector<int> values(count);
    for (int& value : values) {
        value = commonDraw();
    }
    return values;
}

TEST_F(GeneratorTest, CommonGeneratorGivesTheWindowsRuntimeSequence) {
    // The first values that the 32-bit Windows runtime's rand() gives after
    // srand(1), and after a seed whose first step wraps past 2^32.
    EXPECT_EQ(commonDraws(1, 10),
              (std::vector<int>{41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464}));
    EXPECT_EQ(commonDraws(4294967295u, 3), (std::vector<int>{35, 29739, 3374}));
    EXPECT_EQ(commonDraws(0, 1), (std::vector<int>{38}));
    for (int value : commonDraws(12345, 100000)) {
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 32767);
    }
}

TEST_F(GeneratorTest, ThePoolIsPlacedFromTheSeamsDraws) {
    EXPECT_EQ(placementDraw, libraryDraw) << "the program's default is the C library";
    layoutPegs();
    useGenerator(Generator::Common, 1);
    resetBalls();
    const std::vector<int> expected = commonDraws(1, 2 * BallCapacity);
    for (int i = 0; i < BallCapacity; ++i) {
        ASSERT_EQ(balls[i].x, gridX(expected[2 * i] % 200)) << "slot " << i;
        ASSERT_EQ(balls[i].y, gridY(expected[2 * i + 1] % 100)) << "slot " << i;
    }
    // Back on the library: the pool is the one rand() gives after srand.
    useGenerator(Generator::Crt, 1);
    resetBalls();
    const std::vector<int> library = drawPool(1, 2);
    EXPECT_EQ(balls[0].x, gridX(library[0] % 200));
    EXPECT_EQ(balls[0].y, gridY(library[1] % 100));
}

#ifdef _WIN32
// The Windows runtimes draw the same sequence, so there "crt" and "common"
// make the same board.
TEST_F(GeneratorTest, OnWindowsTheLibraryGeneratorIsTheCommonOne) {
    for (unsigned seed : {0u, 1u, 7u, 4294967295u}) {
        EXPECT_EQ(drawPool(seed, 2000), commonDraws(seed, 2000)) << "seed " << seed;
    }
}
#endif

} // namespace
