// The scene drawn by real Mesa and read back from the framebuffer: pegs, balls
// and bars where the camera puts them, in their colours and shading.
#include "projection.h"
#include "scenefixture.h"

#include <GL/gl.h>

#include <array>
#include <string>
#include <vector>

namespace {

bool isBlack(Rgb p) {
    return p.r == 0 && p.g == 0 && p.b == 0;
}
bool isPureGreen(Rgb p) {
    return p.r == 0 && p.g == 255 && p.b == 0;
}
// Lit surfaces: the material colour dominates, but ambient, diffuse and the
// white highlight make it differ from the plain unlit colour.
bool isLitRed(Rgb p) {
    return p.r > 100 && 2 * p.g < p.r && 2 * p.b < p.r && !(p.r == 255 && p.g == 0 && p.b == 0);
}
bool isLitGreen(Rgb p) {
    return p.g > 100 && 2 * p.r < p.g && 2 * p.b < p.g && !isPureGreen(p);
}
bool isRedDominant(Rgb p) {
    return p.r > p.g && p.r > p.b;
}
bool isGreenDominant(Rgb p) {
    return p.g > p.r && p.g > p.b;
}

template <typename Pred> int countPixels(const Frame& frame, Pred pred) {
    int count = 0;
    for (int y = 0; y < ViewHeight; ++y) {
        for (int x = 0; x < ViewWidth; ++x) {
            count += pred(frame.at(x, y)) ? 1 : 0;
        }
    }
    return count;
}

struct PixelRun {
    int first;
    int last;
    double middle() const { return (first + last + 1) / 2.0; }
    int length() const { return last - first + 1; }
};

// The run of matching pixels through (x, y), along a row or a column.
template <typename Pred>
PixelRun runThrough(const Frame& frame, int x, int y, bool alongRow, Pred pred) {
    const int limit = alongRow ? ViewWidth : ViewHeight;
    const int start = alongRow ? x : y;
    auto at = [&](int i) { return alongRow ? frame.at(i, y) : frame.at(x, i); };
    PixelRun run = {start, start};
    while (run.first > 0 && pred(at(run.first - 1))) {
        --run.first;
    }
    while (run.last + 1 < limit && pred(at(run.last + 1))) {
        ++run.last;
    }
    return run;
}

struct BoardPoint {
    double x;
    double y;
};

// Eight rows, row r holding r pegs one unit apart, centred on x = 0.5, rows one unit apart
// from y = 0.5 down.
std::vector<BoardPoint> pegCentres() {
    std::vector<BoardPoint> centres;
    for (int r = 1; r <= 8; ++r) {
        for (int d = 0; d < r; ++d) {
            centres.push_back({d - (r - 1) / 2.0 + 0.5, 0.5 - (r - 1)});
        }
    }
    return centres;
}

// A ball held still: with frameMillis 0 the pass draws it where it is and moves nothing.
void placeBall(int slot, double x, double y, float radius, uint8_t active) {
    Ball& ball = balls[slot];
    ball.x = static_cast<float>(x);
    ball.y = static_cast<float>(y);
    ball.z = 0.0f;
    ball.vx = ball.vy = ball.vz = 0.0f;
    ball.radius = radius;
    ball.active = active;
}

// The shape's centre pixel passes centrePred; the pixels that pass extentPred, along the row and
// the column through it, are centred on the projected point and span the projected diameter.
void expectRoundShapeAt(const Frame& frame, BoardPoint centre, double radius,
                        bool (*centrePred)(Rgb), bool (*extentPred)(Rgb), const std::string& what) {
    const WindowPoint expected = projectBoardPoint(centre.x, centre.y);
    const int x = pixelOf(expected.x);
    const int y = pixelOf(expected.y);
    const Rgb p = frame.at(x, y);
    ASSERT_TRUE(centrePred(p)) << what << " at pixel (" << x << ", " << y << ") is (" << p.r << ", "
                               << p.g << ", " << p.b << ")";
    const PixelRun row = runThrough(frame, x, y, true, extentPred);
    const PixelRun column = runThrough(frame, x, y, false, extentPred);
    EXPECT_NEAR(row.middle(), expected.x, 1.0) << what;
    EXPECT_NEAR(column.middle(), expected.y, 1.0) << what;
    EXPECT_NEAR(row.length(), 2 * boardToPixels(radius), 2.0) << what;
    EXPECT_NEAR(column.length(), 2 * boardToPixels(radius), 2.0) << what;
}

TEST_F(SceneTest, EmptyBoardShowsOnlyLitRedPegsOnBlack) {
    drawScene();
    const Frame frame = readBackBuffer();

    const std::vector<BoardPoint> centres = pegCentres();
    for (size_t i = 0; i < centres.size(); ++i) {
        expectRoundShapeAt(frame, centres[i], 0.2, isLitRed, isLitRed, "peg " + std::to_string(i));
    }
    // Nothing but black and the pegs' shade of red: no ball, and no bar before the first count.
    EXPECT_EQ(countPixels(frame, [](Rgb p) { return !isBlack(p) && !isLitRed(p); }), 0);
    EXPECT_TRUE(isBlack(frame.at(0, 0)));
    EXPECT_TRUE(isBlack(frame.at(ViewWidth - 1, ViewHeight - 1)));
    // Halfway between two pegs of the last row.
    const WindowPoint between = projectBoardPoint(-2.5, -6.5);
    EXPECT_TRUE(isBlack(frame.at(pixelOf(between.x), pixelOf(between.y))));
}

struct SlotCase {
    const char* name;
    uint8_t active;
    bool drawn;
};

void PrintTo(const SlotCase& slot, std::ostream* os) {
    *os << slot.name;
}

class BallSlotTest : public SceneTest, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(BallSlotTest, OnlyABallInFlightIsDrawn) {
    const BoardPoint at = {-1.5, 0.0}; // clear of every peg
    placeBall(7, at.x, at.y, 0.075f, GetParam().active);
    drawScene();
    const Frame frame = readBackBuffer();
    const int greenPixels = countPixels(frame, isGreenDominant);
    if (GetParam().drawn) {
        // The white highlight keeps green dominant but not the ball's plain shade.
        expectRoundShapeAt(frame, at, 0.075, isLitGreen, isGreenDominant, "ball");
        EXPECT_GT(greenPixels, 0);
    } else {
        EXPECT_EQ(greenPixels, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Slots, BallSlotTest,
                         ::testing::Values(SlotCase{"InFlight", 1, true},
                                           SlotCase{"Free", 0, false},
                                           SlotCase{"OtherValue", 2, false}),
                         [](const ::testing::TestParamInfo<SlotCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(SceneTest, BallIsLitFromBelow) {
    // A ball much larger than the real ones, so that its shading spans many pixels.
    const BoardPoint at = {-2.0, -1.0};
    const double radius = 1.0;
    placeBall(0, at.x, at.y, static_cast<float>(radius), 1);
    drawScene();
    const Frame frame = readBackBuffer();
    const WindowPoint lower = projectBoardPoint(at.x, at.y - 0.6 * radius);
    const WindowPoint upper = projectBoardPoint(at.x, at.y + 0.6 * radius);
    const Rgb below = frame.at(pixelOf(lower.x), pixelOf(lower.y));
    const Rgb above = frame.at(pixelOf(upper.x), pixelOf(upper.y));
    EXPECT_TRUE(isGreenDominant(below) && isGreenDominant(above));
    EXPECT_GT(below.g, above.g + 60) << "below " << below.g << ", above " << above.g;
}

struct BarCase {
    const char* name;
    std::array<int32_t, BinCount> counts;
};

// The GL state that the frame finds: lighting on or off, and some other current colour.
struct PriorState {
    bool lighting;
    float colour[3];
};

void PrintTo(const BarCase& bars, std::ostream* os) {
    *os << bars.name;
}
void PrintTo(const PriorState& prior, std::ostream* os) {
    *os << (prior.lighting ? "lit" : "unlit") << " state";
}

class BarsTest : public SceneTest,
                 public ::testing::WithParamInterface<std::tuple<BarCase, PriorState>> {};

int topmostRow(const Frame& frame, int x, bool (*pred)(Rgb)) {
    for (int y = ViewHeight - 1; y >= 0; --y) {
        if (pred(frame.at(x, y))) {
            return y;
        }
    }
    return -1;
}

TEST_P(BarsTest, BarsShowTheSharesInPureUnlitGreen) {
    const BarCase& bars = std::get<0>(GetParam());
    const PriorState& prior = std::get<1>(GetParam());
    int32_t total = 0;
    for (int i = 0; i < BinCount; ++i) {
        binCounts[i] = bars.counts[i];
        total += bars.counts[i];
    }
    capturedTotal = total;
    if (prior.lighting) {
        glEnable(GL_LIGHTING);
    } else {
        glDisable(GL_LIGHTING);
    }
    glColor3fv(prior.colour);

    drawScene();
    const Frame frame = readBackBuffer();

    if (total == 0) {
        EXPECT_EQ(countPixels(frame, isGreenDominant), 0) << "no bar before the first count";
        return;
    }
    // A pixel row belongs to a bar when its centre lies inside the quad.
    const double base = projectBoardPoint(0.0, -9.0).y;
    const int expectedBottom = static_cast<int>(std::ceil(base - 0.5));
    std::vector<int> tops;
    for (int i = 0; i < BinCount; ++i) {
        const double height = static_cast<double>(bars.counts[i]) / total * 2.5 + 0.1;
        const double topEdge = projectBoardPoint(0.0, -9.0 + height).y;
        const int expectedTop = static_cast<int>(std::ceil(topEdge - 0.5)) - 1;
        const int x = pixelOf(projectBoardPoint(-2.5 + i, 0.0).x);
        const int top = topmostRow(frame, x, isPureGreen);
        ASSERT_GE(top, 0) << "bar " << i << " missing";
        EXPECT_NEAR(top, expectedTop, 1) << "bar " << i;
        const PixelRun column = runThrough(frame, x, top, false, isPureGreen);
        EXPECT_NEAR(column.first, expectedBottom, 1) << "bar " << i;
        tops.push_back(top);

        // Every pixel inside the bar, away from its edges, is the plain unlit green.
        const int left = pixelOf(projectBoardPoint(-3.0 + i, 0.0).x) + 1;
        const int right = pixelOf(projectBoardPoint(-2.0 + i, 0.0).x) - 1;
        int impure = 0;
        for (int y = expectedBottom + 1; y < expectedTop; ++y) {
            for (int col = left; col < right; ++col) {
                impure += isPureGreen(frame.at(col, y)) ? 0 : 1;
            }
        }
        EXPECT_EQ(impure, 0) << "bar " << i;
    }
    bool allEqual = true;
    for (int i = 1; i < BinCount; ++i) {
        allEqual = allEqual && bars.counts[i] == bars.counts[0];
    }
    if (allEqual) {
        for (int i = 1; i < BinCount; ++i) {
            EXPECT_EQ(tops[i], tops[0]) << "equal counts, bar " << i;
        }
    }
}

const BarCase barCases[] = {
    {"NoCountYet", {0, 0, 0, 0, 0, 0, 0}},
    {"FirstBall", {0, 0, 0, 1, 0, 0, 0}},
    {"EqualCounts", {4, 4, 4, 4, 4, 4, 4}},
    {"Shares", {1, 2, 3, 4, 3, 2, 1}},
    {"SameSharesScaled", {100, 200, 300, 400, 300, 200, 100}},
    {"OuterBinsOnly", {50, 0, 0, 0, 0, 0, 150}},
};
const PriorState priorStates[] = {
    {true, {1.0f, 0.0f, 1.0f}},
    {false, {0.0f, 0.0f, 1.0f}},
};

INSTANTIATE_TEST_SUITE_P(Counts, BarsTest,
                         ::testing::Combine(::testing::ValuesIn(barCases),
                                            ::testing::ValuesIn(priorStates)),
                         [](const ::testing::TestParamInfo<std::tuple<BarCase, PriorState>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param).lighting ? "AfterLitState"
                                                                      : "AfterUnlitState");
                         });

TEST_F(SceneTest, WithoutPegsTheFrameStillClearsAndDrawsBallsAndBars) {
    // Leave something in the buffer for the frame's clear to remove.
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 0.5f);
    pegCount = 0;
    const BoardPoint at = {-1.5, 0.0};
    placeBall(0, at.x, at.y, 0.075f, 1);
    binCounts[2] = 3;
    capturedTotal = 3;

    drawScene();
    const Frame frame = readBackBuffer();

    EXPECT_EQ(countPixels(frame, isRedDominant), 0) << "a disk was drawn";
    EXPECT_TRUE(isBlack(frame.at(0, ViewHeight - 1)));
    const WindowPoint ball = projectBoardPoint(at.x, at.y);
    EXPECT_TRUE(isLitGreen(frame.at(pixelOf(ball.x), pixelOf(ball.y))));
    const WindowPoint bar = projectBoardPoint(-0.5, -8.5);
    EXPECT_TRUE(isPureGreen(frame.at(pixelOf(bar.x), pixelOf(bar.y))));
}

TEST_F(SceneTest, RepeatedFramesDrawTheSamePicture) {
    // Each frame starts from the identity: no transform, colour or light state piles up.
    placeBall(3, -1.5, 0.0, 0.075f, 1);
    binCounts[0] = 1;
    binCounts[5] = 2;
    capturedTotal = 3;
    GLint depthBefore = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);

    drawScene();
    const Frame first = readBackBuffer();
    for (int i = 0; i < 5; ++i) {
        drawScene();
    }
    const Frame later = readBackBuffer();

    EXPECT_TRUE(first.rgb == later.rgb);
    GLint depthAfter = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
    EXPECT_EQ(depthAfter, depthBefore);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
