// Our GLU against the system's libGLU, call for call: both draw the same
// quadrics and projections into the recorder (glurecorder.h), and the two
// recorded streams must agree in every call and every argument's bits.
#include "glurecorder.h"

#include <GL/glu.h>

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <string>

namespace {

struct SystemGlu {
    void* library = nullptr;
    GLUquadric* (*newQuadric)() = nullptr;
    void (*deleteQuadric)(GLUquadric*) = nullptr;
    void (*normals)(GLUquadric*, GLenum) = nullptr;
    void (*texture)(GLUquadric*, GLboolean) = nullptr;
    void (*disk)(GLUquadric*, GLdouble, GLdouble, GLint, GLint) = nullptr;
    void (*sphere)(GLUquadric*, GLdouble, GLint, GLint) = nullptr;
    void (*perspective)(GLdouble, GLdouble, GLdouble, GLdouble) = nullptr;
};

template <typename F> void bind(void* library, const char* name, F& to) {
    void* address = dlsym(library, name);
    ASSERT_NE(address, nullptr) << name;
    to = reinterpret_cast<F>(address);
}

class GluStreamTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Local: its glu* stay apart from ours, while its gl* calls find the
        // recorder that this binary exports.
        system.library = dlopen("libGLU.so.1", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(system.library, nullptr) << dlerror();
        bind(system.library, "gluNewQuadric", system.newQuadric);
        bind(system.library, "gluDeleteQuadric", system.deleteQuadric);
        bind(system.library, "gluQuadricNormals", system.normals);
        bind(system.library, "gluQuadricTexture", system.texture);
        bind(system.library, "gluDisk", system.disk);
        bind(system.library, "gluSphere", system.sphere);
        bind(system.library, "gluPerspective", system.perspective);
    }
    static void TearDownTestSuite() {
        if (system.library) {
            dlclose(system.library);
            system.library = nullptr;
        }
    }
    void SetUp() override { ASSERT_NE(system.library, nullptr); }
    static SystemGlu system;
};

SystemGlu GluStreamTest::system;

void expectSameStream(const std::vector<RecordedCall>& theirs,
                      const std::vector<RecordedCall>& ours) {
    ASSERT_FALSE(theirs.empty()) << "libGLU made no call";
    const size_t common = std::min(theirs.size(), ours.size());
    for (size_t i = 0; i < common; ++i) {
        ASSERT_EQ(theirs[i], ours[i])
            << "call " << i << ": libGLU " << describe(theirs[i]) << ", ours " << describe(ours[i]);
    }
    ASSERT_EQ(theirs.size(), ours.size()) << "call counts differ";
}

struct QuadricCase {
    const char* name;
    bool sphere;
    GLenum normals;
    bool texture;
    double inner; // disks only
    double outer; // the radius of a sphere
    int slices;
    int loops; // stacks of a sphere
};

void PrintTo(const QuadricCase& quadric, std::ostream* os) {
    *os << quadric.name;
}

class QuadricStreamTest : public GluStreamTest,
                          public ::testing::WithParamInterface<QuadricCase> {};

TEST_P(QuadricStreamTest, SameCallsAsLibGlu) {
    const QuadricCase& c = GetParam();
    auto draw = [&c](GLUquadric* quadric, auto normals, auto texture, auto disk, auto sphere) {
        normals(quadric, c.normals);
        texture(quadric, c.texture ? GL_TRUE : GL_FALSE);
        recordedCalls.clear();
        if (c.sphere) {
            sphere(quadric, c.outer, c.slices, c.loops);
        } else {
            disk(quadric, c.inner, c.outer, c.slices, c.loops);
        }
        return recordedCalls;
    };
    GLUquadric* theirQuadric = system.newQuadric();
    ASSERT_NE(theirQuadric, nullptr);
    const std::vector<RecordedCall> theirs =
        draw(theirQuadric, system.normals, system.texture, system.disk, system.sphere);
    system.deleteQuadric(theirQuadric);

    GLUquadric* ourQuadric = gluNewQuadric();
    ASSERT_NE(ourQuadric, nullptr);
    const std::vector<RecordedCall> ours =
        draw(ourQuadric, gluQuadricNormals, gluQuadricTexture, gluDisk, gluSphere);
    gluDeleteQuadric(ourQuadric);

    if (theirs.empty()) {
        EXPECT_TRUE(ours.empty()) << "libGLU draws nothing here, ours " << ours.size() << " calls";
        return;
    }
    expectSameStream(theirs, ours);
}

// The scene's own quadrics first (a peg's disk, a ball's sphere: radii are
// single-precision values widened), then other sizes, normals and textures.
const QuadricCase quadricCases[] = {
    {"PegDisk", false, GLU_SMOOTH, false, 0.0, static_cast<double>(0.2f), 16, 16},
    {"BallSphere", true, GLU_SMOOTH, false, 0.0, static_cast<double>(0.075f), 16, 16},
    {"BigBallSphere", true, GLU_SMOOTH, false, 0.0, static_cast<double>(1.0f), 16, 16},
    {"DiskWithHole", false, GLU_SMOOTH, false, 0.3, 1.7, 16, 5},
    {"DiskOneLoop", false, GLU_SMOOTH, false, 0.0, 2.0, 3, 1},
    {"DiskManySlices", false, GLU_SMOOTH, false, 0.0, 0.5, 37, 3},
    {"DiskTextured", false, GLU_SMOOTH, true, 0.0, 1.25, 16, 4},
    {"RingTextured", false, GLU_SMOOTH, true, 0.5, 1.0, 7, 2},
    {"DiskNoNormals", false, GLU_NONE, false, 0.0, 1.0, 8, 2},
    {"DiskFlatNormals", false, GLU_FLAT, false, 0.0, 1.0, 8, 2},
    {"SphereFewStacks", true, GLU_SMOOTH, false, 0.0, 1.0, 3, 3},
    {"SphereTwoStacks", true, GLU_SMOOTH, false, 0.0, 0.5, 5, 2},
    {"SphereOneStack", true, GLU_SMOOTH, false, 0.0, 0.5, 5, 1},
    {"SphereOddSizes", true, GLU_SMOOTH, false, 0.0, 2.5, 31, 17},
    {"SphereTextured", true, GLU_SMOOTH, true, 0.0, 0.75, 16, 16},
    {"SphereNoNormals", true, GLU_NONE, false, 0.0, 1.0, 6, 4},
    {"SlicesBeyondTheTable", true, GLU_SMOOTH, false, 0.0, 1.0, 300, 2},
    {"DiskSlicesBeyondTheTable", false, GLU_SMOOTH, false, 0.0, 1.0, 250, 1},
    {"TooFewSlices", true, GLU_SMOOTH, false, 0.0, 1.0, 1, 4},
    {"NegativeRadius", true, GLU_SMOOTH, false, 0.0, -1.0, 8, 4},
    {"InnerBeyondOuter", false, GLU_SMOOTH, false, 2.0, 1.0, 8, 4},
};

INSTANTIATE_TEST_SUITE_P(Quadrics, QuadricStreamTest, ::testing::ValuesIn(quadricCases),
                         [](const ::testing::TestParamInfo<QuadricCase>& info) {
                             return std::string(info.param.name);
                         });

struct PerspectiveCase {
    const char* name;
    double fovy, aspect, zNear, zFar;
};

void PrintTo(const PerspectiveCase& perspective, std::ostream* os) {
    *os << perspective.name;
}

class PerspectiveStreamTest : public GluStreamTest,
                              public ::testing::WithParamInterface<PerspectiveCase> {};

TEST_P(PerspectiveStreamTest, SameMatrixAsLibGlu) {
    const PerspectiveCase& c = GetParam();
    recordedCalls.clear();
    system.perspective(c.fovy, c.aspect, c.zNear, c.zFar);
    const std::vector<RecordedCall> theirs = recordedCalls;
    recordedCalls.clear();
    gluPerspective(c.fovy, c.aspect, c.zNear, c.zFar);
    if (theirs.empty()) {
        EXPECT_TRUE(recordedCalls.empty()) << "libGLU sets no matrix here";
        return;
    }
    expectSameStream(theirs, recordedCalls);
}

// The view's own (800 × 600 and other client sizes), then others.
const PerspectiveCase perspectiveCases[] = {
    {"View800x600", 90.0, 800.0 / 600, static_cast<double>(0.1f), 500.0},
    {"View1920x1080", 90.0, 1920.0 / 1080, static_cast<double>(0.1f), 500.0},
    {"ViewTall", 90.0, 600.0 / 800, static_cast<double>(0.1f), 500.0},
    {"Narrow", 30.0, 1.5, 1.0, 10.0},
    {"Wide", 170.0, 0.25, 0.01, 1e6},
    {"NoDepthRange", 45.0, 1.0, 2.0, 2.0},
    {"NoAspect", 45.0, 0.0, 1.0, 10.0},
};

INSTANTIATE_TEST_SUITE_P(Projections, PerspectiveStreamTest, ::testing::ValuesIn(perspectiveCases),
                         [](const ::testing::TestParamInfo<PerspectiveCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
