// What the scene leaves in GL and in the generator, read back from real Mesa:
// the fixed state after setup, the projection a client size gives, the calls
// that clear and flush a frame, and the seed each setup takes from the clock.
#include "glcalls.h"
#include "scenefixture.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Values = std::vector<double>;

Values floats(GLenum name, int count) {
    GLfloat values[16] = {};
    glGetFloatv(name, values);
    return Values(values, values + count);
}
Values light(GLenum name, int count) {
    GLfloat values[4] = {};
    glGetLightfv(GL_LIGHT0, name, values);
    return Values(values, values + count);
}
Values material(GLenum face, GLenum name, int count) {
    GLfloat values[4] = {};
    glGetMaterialfv(face, name, values);
    return Values(values, values + count);
}
Values integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return {static_cast<double>(value)};
}
Values enabled(GLenum capability) {
    return {glIsEnabled(capability) == GL_TRUE ? 1.0 : 0.0};
}

std::string show(const Values& values) {
    std::ostringstream text;
    text.precision(9);
    for (double value : values) {
        text << value << ' ';
    }
    return text.str();
}

// Single-precision state compared to single-precision expectations: a
// difference of a few units in the last place is storage, anything more a fault.
bool close(const Values& got, const Values& want) {
    if (got.size() != want.size()) {
        return false;
    }
    for (size_t i = 0; i < got.size(); ++i) {
        if (std::fabs(got[i] - want[i]) > 1e-6 * (1.0 + std::fabs(want[i]))) {
            return false;
        }
    }
    return true;
}

struct StateRow {
    const char* name;
    Values got;
    Values want;
};

void expectRows(const std::vector<StateRow>& rows) {
    for (const StateRow& row : rows) {
        EXPECT_TRUE(close(row.got, row.want))
            << row.name << ": got " << show(row.got) << "expected " << show(row.want);
    }
}

TEST_F(SceneTest, SetupLeavesTheFixedLightMaterialAndDepthState) {
    // A light position is stored in eye space, through the modelview matrix of
    // the moment: the one reshapeView left, read here before a fresh setup.
    shutdownScene();
    GLfloat modelview[16] = {};
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    ASSERT_EQ(initScene(appWindow, keys), 1);
    const double direction[4] = {0.0f, -4.5f, 1.1f, 0.0f};
    Values eyePosition(4, 0.0);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            eyePosition[row] += modelview[column * 4 + row] * direction[column];
        }
    }

    const Values none = {0.0, 0.0, 0.0, 1.0}; // the back face keeps GL's default
    expectRows({
        {"light 0 position", light(GL_POSITION, 4), eyePosition},
        {"light 0 ambient", light(GL_AMBIENT, 4), {0.3f, 0.3f, 0.3f, 0.3f}},
        {"light 0 diffuse", light(GL_DIFFUSE, 4), {0.7f, 0.7f, 0.7f, 0.7f}},
        {"light 0 specular", light(GL_SPECULAR, 4), {1.0, 1.0, 1.0, 1.0}},
        {"front specular", material(GL_FRONT, GL_SPECULAR, 4), {1.0, 1.0, 1.0, 1.0}},
        {"back specular", material(GL_BACK, GL_SPECULAR, 4), none},
        {"front shininess", material(GL_FRONT, GL_SHININESS, 1), {8.0}},
        {"back shininess", material(GL_BACK, GL_SHININESS, 1), {0.0}},
        {"colour material", enabled(GL_COLOR_MATERIAL), {1.0}},
        {"colour material face", integer(GL_COLOR_MATERIAL_FACE), {GL_FRONT}},
        {"colour material mode", integer(GL_COLOR_MATERIAL_PARAMETER), {GL_AMBIENT_AND_DIFFUSE}},
        {"depth test", enabled(GL_DEPTH_TEST), {1.0}},
        {"depth function", integer(GL_DEPTH_FUNC), {GL_LEQUAL}},
        {"shade model", integer(GL_SHADE_MODEL), {GL_SMOOTH}},
        {"perspective hint", integer(GL_PERSPECTIVE_CORRECTION_HINT), {GL_NICEST}},
        {"lighting", enabled(GL_LIGHTING), {1.0}},
        {"light 0", enabled(GL_LIGHT0), {1.0}},
        {"light 1", enabled(GL_LIGHT1), {0.0}},
        {"clear colour", floats(GL_COLOR_CLEAR_VALUE, 4), {0.0, 0.0, 0.0, 0.5}},
        {"clear depth", floats(GL_DEPTH_CLEAR_VALUE, 1), {1.0}},
        {"modelview still current", integer(GL_MATRIX_MODE), {GL_MODELVIEW}},
    });
}

// The projection of a 90-degree vertical field for a client size, worked out
// from the perspective formula itself: focal length 1 / tan(45 degrees), the
// near plane a single-precision 0.1 widened, the far plane 500.
Values expectedProjection(int width, int height) {
    const double pi = std::acos(-1.0);
    const double focal = 1.0 / std::tan(90.0 / 2.0 * pi / 180.0);
    const double aspect = static_cast<double>(width) / (height == 0 ? 1 : height);
    const double zNear = static_cast<double>(0.1f);
    const double zFar = 500.0;
    Values m(16, 0.0); // column by column, as GL returns it
    m[0] = focal / aspect;
    m[5] = focal;
    m[10] = (zFar + zNear) / (zNear - zFar);
    m[11] = -1.0;
    m[14] = 2.0 * zFar * zNear / (zNear - zFar);
    return m;
}

struct SizeCase {
    int width;
    int height;
};

class ProjectionTest : public SceneTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(ProjectionTest, ReshapeSetsThePerspectiveAndAnIdentityModelview) {
    const int width = GetParam().width;
    const int height = GetParam().height;
    // Leftovers in both matrices: the view must replace them, not build on them.
    glMatrixMode(GL_PROJECTION);
    glScalef(3.0f, 2.0f, 0.5f);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(1.0f, 2.0f, -8.0f);
    glMatrixMode(GL_PROJECTION);

    reshapeView(width, height);
    const Values identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Values viewport(4);
    GLint box[4] = {};
    glGetIntegerv(GL_VIEWPORT, box);
    viewport.assign(box, box + 4);
    expectRows({
        {"projection", floats(GL_PROJECTION_MATRIX, 16), expectedProjection(width, height)},
        {"modelview", floats(GL_MODELVIEW_MATRIX, 16), identity},
        {"matrix mode", integer(GL_MATRIX_MODE), {GL_MODELVIEW}},
        {"viewport", viewport, {0, 0, double(width), double(height == 0 ? 1 : height)}},
    });
}

INSTANTIATE_TEST_SUITE_P(Sizes, ProjectionTest,
                         ::testing::Values(SizeCase{800, 600}, SizeCase{1024, 768},
                                           SizeCase{600, 800}, SizeCase{1, 1}, SizeCase{1920, 1080},
                                           SizeCase{800, 0}),
                         [](const ::testing::TestParamInfo<SizeCase>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

TEST_F(SceneTest, AFrameClearsColourDepthAndStencilFirstAndFlushesLast) {
    clearGlCalls();
    drawScene();
    // The bars' seven quads are the last drawing: the flush must follow them.
    std::vector<GlCall> want = {
        {GlCall::Clear, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT}};
    want.insert(want.end(), BinCount, GlCall{GlCall::End, 0});
    want.push_back({GlCall::Flush, 0});
    ASSERT_EQ(glCalls.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(glCalls[i].kind, want[i].kind) << "call " << i;
        EXPECT_EQ(glCalls[i].mask, want[i].mask) << "call " << i;
    }
}

// The rest positions of the whole pool, and the generator's next value.
struct Pool {
    std::vector<float> positions;
    int nextDraw;
    bool operator==(const Pool& other) const {
        return positions == other.positions && nextDraw == other.nextDraw;
    }
};

Pool currentPool() {
    Pool pool;
    for (const Ball& ball : balls) {
        pool.positions.push_back(ball.x);
        pool.positions.push_back(ball.y);
    }
    pool.nextDraw = std::rand();
    return pool;
}

class SeedTest : public SceneTest {
  protected:
    void TearDown() override {
        fixTime(-1);
        SceneTest::TearDown();
    }

    Pool setupAt(std::time_t now) {
        shutdownScene();
        fixTime(now);
        EXPECT_EQ(initScene(appWindow, keys), 1);
        return currentPool();
    }
};

TEST_F(SeedTest, EachSetupSeedsFromTheCalendarTime) {
    const std::time_t now = 1700000000;
    const Pool first = setupAt(now);
    const Pool later = setupAt(now + 1);
    const Pool again = setupAt(now);
    EXPECT_FALSE(first == later) << "a second later, the same pool";
    EXPECT_TRUE(first == again) << "the same second, another pool";

    // Seeded with the time itself, then one x and one y draw for each slot.
    std::srand(static_cast<unsigned>(now));
    for (int draw = 0; draw < 2 * BallCapacity; ++draw) {
        std::rand();
    }
    EXPECT_EQ(first.nextDraw, std::rand());
    std::srand(static_cast<unsigned>(now));
    resetBalls();
    EXPECT_TRUE(currentPool().positions == first.positions);
}

} // namespace
