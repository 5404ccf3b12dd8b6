// Kept quadrics: the first call of a shape is drawn from its GL calls and
// kept; later calls are drawn from what was kept. Each case draws one shape
// twice under the same state and expects the same pixels, the same current
// normal and, the second time, fewer vertices (each distinct one once).
#include "gl11/host.h"
#include "glwindow.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

using namespace gl11;

namespace {

struct Drawn {
    Frame frame;
    GlLayerStats stats;
    float normal[3];
    int litPixels;
};

class KeptShapeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(openGlWindow(gl));
        quadric = gluNewQuadric();
        glViewport(0, 0, ViewWidth, ViewHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(45.0, 800.0 / 600.0, 0.1, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_LIGHT0);
        glEnable(GL_COLOR_MATERIAL);
        const GLfloat light[4] = {0.3f, 0.5f, 1.0f, 0.0f};
        glLightfv(GL_LIGHT0, GL_POSITION, light);
        const GLfloat white[4] = {1, 1, 1, 1};
        glMaterialfv(GL_FRONT, GL_SPECULAR, white);
        glMateriali(GL_FRONT, GL_SHININESS, 20);
    }
    void TearDown() override {
        gluDeleteQuadric(quadric);
        closeGlWindow(gl);
    }
    template <class Draw> Drawn drawOnce(Draw draw) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        takeGlLayerStats();
        glLoadIdentity();
        // Something else first in the batch, and a normal the shape must replace.
        glColor3f(1.0f, 1.0f, 1.0f);
        glNormal3f(0.0f, 0.0f, 1.0f);
        glBegin(GL_TRIANGLES);
        glVertex3f(3.0f, 2.0f, -9.0f);
        glVertex3f(3.2f, 2.0f, -9.0f);
        glVertex3f(3.2f, 2.2f, -9.0f);
        glEnd();
        draw(quadric);
        flushGlLayer();
        Drawn drawn;
        drawn.stats = takeGlLayerStats();
        glGetFloatv(GL_CURRENT_NORMAL, drawn.normal);
        drawn.frame = readBackBuffer();
        drawn.litPixels = 0;
        for (size_t i = 0; i < drawn.frame.rgb.size(); i += 3) {
            drawn.litPixels += drawn.frame.rgb[i] + drawn.frame.rgb[i + 1] > 0 ? 1 : 0;
        }
        return drawn;
    }
    GlWindow gl;
    GLUquadric* quadric = nullptr;
};

// Every case uses sizes of its own, so that its first call is the shape's first.
struct ShapeCase {
    const char* name;
    void (*draw)(GLUquadric* quadric);
    unsigned mostKeptVertices = 0; // when not 0: a flat disk drawn as its outline
};

// The layer's GL has no glRotatef: the scene does not rotate.
void rotateAboutX(double degrees) {
    const double a = degrees * 3.14159265358979323846 / 180.0;
    const double m[16] = {1, 0, 0, 0, 0, cos(a), sin(a), 0, 0, -sin(a), cos(a), 0, 0, 0, 0, 1};
    glMultMatrixd(m);
}

void sixteenColoursFirst() {
    // A full palette: the kept shape's colour is the seventeenth.
    glNormal3f(0.0f, 0.0f, 1.0f);
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < 16; ++i) {
        glColor3f(i / 16.0f, 0.5f, 0.25f);
        glVertex3f(-4.0f + i * 0.1f, -2.9f, -9.0f);
        glVertex3f(-3.95f + i * 0.1f, -2.9f, -9.0f);
        glVertex3f(-3.95f + i * 0.1f, -2.8f, -9.0f);
    }
    glEnd();
}

const ShapeCase shapeCases[] = {
    {"TranslatedSphere",
     [](GLUquadric* q) {
         glColor3f(0.0f, 1.0f, 0.0f);
         glTranslatef(0.5f, -0.25f, -6.0f);
         gluSphere(q, 1.01, 16, 16);
     }},
    {"RotatedScaledSphere", // a normal matrix that is not the identity
     [](GLUquadric* q) {
         glColor3f(0.2f, 0.6f, 1.0f);
         glTranslatef(0.0f, 0.0f, -7.0f);
         rotateAboutX(35.0);
         glScalef(1.5f, 0.75f, 1.0f);
         gluSphere(q, 1.02, 12, 9);
     }},
    {"ProjectiveModelview", // w is not 1: divided, as a positional light shows
     [](GLUquadric* q) {
         const GLfloat light[4] = {2.0f, 3.0f, 0.0f, 1.0f};
         glLightfv(GL_LIGHT0, GL_POSITION, light);
         const GLdouble m[16] = {1, 0, 0, 0.15, 0, 1, 0, 0.1, 0, 0, 1, 0, 0.2, 0, -6, 1.5};
         glColor3f(1.0f, 0.5f, 0.0f);
         glMultMatrixd(m);
         gluSphere(q, 1.03, 16, 16);
         const GLfloat back[4] = {0.3f, 0.5f, 1.0f, 0.0f};
         glLightfv(GL_LIGHT0, GL_POSITION, back);
     }},
    {"Unlit",
     [](GLUquadric* q) {
         glDisable(GL_LIGHTING);
         glColor3f(0.9f, 0.1f, 0.4f);
         glTranslatef(-0.5f, 0.0f, -5.0f);
         gluSphere(q, 1.04, 10, 8);
     }},
    {"FullPalette",
     [](GLUquadric* q) {
         glEnable(GL_LIGHTING);
         sixteenColoursFirst();
         glColor3f(0.7f, 0.7f, 0.1f);
         glTranslatef(0.0f, 0.5f, -6.0f);
         gluSphere(q, 1.05, 16, 16);
     }},
    {"Disk",
     [](GLUquadric* q) {
         glEnable(GL_LIGHTING);
         glColor3f(1.0f, 0.0f, 0.0f);
         glTranslatef(0.0f, 0.0f, -4.0f);
         rotateAboutX(-20.0);
         gluDisk(q, 0.0, 1.06, 16, 16);
     },
     3 + 1 + 17}, // the triangle before it, the centre and the outer ring
    {"Ring",
     [](GLUquadric* q) {
         glEnable(GL_LIGHTING);
         glColor3f(0.0f, 0.0f, 1.0f);
         glTranslatef(0.0f, 0.0f, -4.0f);
         gluDisk(q, 0.5, 1.07, 20, 3);
     },
     3 + 2 * 21},
    {"DiskUnderAPositionalLight", // its vertices shade apart: drawn whole
     [](GLUquadric* q) {
         const GLfloat light[4] = {0.5f, 0.5f, -3.0f, 1.0f};
         glLightfv(GL_LIGHT0, GL_POSITION, light);
         glColor3f(1.0f, 1.0f, 0.0f);
         glTranslatef(0.0f, 0.0f, -4.0f);
         gluDisk(q, 0.0, 1.08, 16, 16);
         const GLfloat back[4] = {0.3f, 0.5f, 1.0f, 0.0f};
         glLightfv(GL_LIGHT0, GL_POSITION, back);
     }},
    {"UnlitDisk",
     [](GLUquadric* q) {
         glDisable(GL_LIGHTING);
         glColor3f(0.5f, 1.0f, 0.5f);
         glTranslatef(0.2f, 0.0f, -4.0f);
         gluDisk(q, 0.0, 1.09, 12, 5);
     },
     3 + 1 + 13},
};

class KeptShapeCaseTest : public KeptShapeTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(KeptShapeCaseTest, DrawsWhatItsCallsDraw) {
    glEnable(GL_LIGHTING);
    const Drawn called = drawOnce(GetParam().draw);
    const Drawn kept = drawOnce(GetParam().draw);
    ASSERT_GT(called.litPixels, 2000) << "the shape is in view";
    EXPECT_TRUE(kept.frame.rgb == called.frame.rgb) << "the same pixels";
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(kept.normal[i], called.normal[i]) << "the current normal the calls leave";
    }
    EXPECT_LT(kept.stats.vertices, called.stats.vertices) << "drawn from the kept vertices";
    if (GetParam().mostKeptVertices) {
        EXPECT_LE(kept.stats.vertices, GetParam().mostKeptVertices) << "drawn as its outline";
    } else {
        EXPECT_GT(kept.stats.vertices, 60u) << "drawn whole";
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Shapes, KeptShapeCaseTest, ::testing::ValuesIn(shapeCases),
                         [](const ::testing::TestParamInfo<ShapeCase>& info) {
                             return std::string(info.param.name);
                         });

// Shapes that are not kept draw from their calls every time, the same.
struct UnkeptCase {
    const char* name;
    void (*draw)(GLUquadric* quadric);
};

const UnkeptCase unkeptCases[] = {
    {"TooLargeForASlot",
     [](GLUquadric* q) {
         glTranslatef(0.0f, 0.0f, -6.0f);
         gluSphere(q, 1.5, 100, 100);
     }},
    {"WithoutNormals",
     [](GLUquadric* q) {
         gluQuadricNormals(q, GLU_NONE);
         glNormal3f(0.0f, 0.6f, 0.8f);
         glTranslatef(0.0f, 0.0f, -6.0f);
         gluSphere(q, 1.5, 16, 16);
         gluQuadricNormals(q, GLU_SMOOTH);
     }},
    {"Textured",
     [](GLUquadric* q) {
         gluQuadricTexture(q, GL_TRUE);
         glTranslatef(0.0f, 0.0f, -6.0f);
         gluSphere(q, 1.51, 16, 16);
         gluQuadricTexture(q, GL_FALSE);
     }},
};

class UnkeptShapeTest : public KeptShapeTest, public ::testing::WithParamInterface<UnkeptCase> {};

TEST_P(UnkeptShapeTest, DrawsFromItsCallsEachTime) {
    glEnable(GL_LIGHTING);
    glColor3f(0.0f, 1.0f, 0.0f);
    const Drawn first = drawOnce(GetParam().draw);
    const Drawn second = drawOnce(GetParam().draw);
    ASSERT_GT(first.litPixels, 2000);
    EXPECT_TRUE(second.frame.rgb == first.frame.rgb);
    EXPECT_EQ(second.stats.vertices, first.stats.vertices);
}

INSTANTIATE_TEST_SUITE_P(Shapes, UnkeptShapeTest, ::testing::ValuesIn(unkeptCases),
                         [](const ::testing::TestParamInfo<UnkeptCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(KeptShapeTest, AKeptShapeInsideBeginEndIsAnErrorAsItsCallsAre) {
    glTranslatef(0.0f, 0.0f, -6.0f);
    gluSphere(quadric, 1.2, 16, 16); // kept
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glBegin(GL_TRIANGLES);
    gluSphere(quadric, 1.2, 16, 16);
    glEnd();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_OPERATION));
}

// A run of copies of one kept shape is instanced from the run's vertex count
// on and staged below it, with the same pixels either way; the copies have
// more colours than the palette holds, so a staged run starts new batches.
TEST_F(KeptShapeTest, ARunIsInstancedFromItsVertexCountOnAndStagedBelow) {
    const char* instancing = std::getenv("PEGDROP_WEBGL_INSTANCING");
    const bool instances = !instancing || std::strcmp(instancing, "off") != 0;
    constexpr int Copies = 20;
    const auto copies = [](GLUquadric* q) {
        for (int i = 0; i < Copies; ++i) {
            glLoadIdentity();
            glColor3f(i / 20.0f, 1.0f - i / 40.0f, 0.5f);
            glTranslatef(-2.5f + (i % 5) * 1.25f, -1.5f + (i / 5) * 1.0f, -8.0f - i * 0.01f);
            gluSphere(q, 0.55, 12, 10);
        }
    };
    glEnable(GL_LIGHTING);
    const int chosen = glLayerInstancedRun();
    setGlLayerInstancedRun(INT_MAX);
    drawOnce(copies); // the first copy from its calls, kept
    const Drawn staged = drawOnce(copies);
    ASSERT_GT(staged.litPixels, 20000) << "the copies are in view";
    const unsigned meshVertices = (staged.stats.vertices - 3) / Copies; // the triangle first
    ASSERT_EQ(staged.stats.vertices, 3 + Copies * meshVertices);
    ASSERT_EQ(staged.stats.vertexBytes, 20u * staged.stats.vertices) << "every copy staged";
    const int runVertices = Copies * static_cast<int>(meshVertices);

    const struct {
        const char* name;
        int threshold;
        bool instanced;
    } cases[] = {
        {"one vertex short of the threshold", runVertices + 1, false},
        {"at the threshold", runVertices, true},
        {"well above it", runVertices / 4, true},
        {"everything instanced", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setGlLayerInstancedRun(c.threshold);
        const Drawn drawn = drawOnce(copies);
        EXPECT_TRUE(drawn.frame.rgb == staged.frame.rgb) << "the same pixels";
        EXPECT_EQ(drawn.stats.vertices, staged.stats.vertices);
        const bool instanced = c.instanced && instances;
        // Staged, every copy's vertices go up (20 bytes each); instanced, its
        // offset and colour (28 bytes), the mesh once.
        if (instanced) {
            EXPECT_LT(drawn.stats.vertexBytes, 3 * 20 + meshVertices * 20 + Copies * 28 + 1u);
        } else {
            EXPECT_EQ(drawn.stats.vertexBytes, staged.stats.vertexBytes);
        }
    }
    setGlLayerInstancedRun(chosen);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// With its own threshold, the layer instances runs unless its own frames
// draw faster staged: each case's clock makes a frame cost what its way of
// drawing the frame before costs (as a GPU's work shows in the next frame).
double fakeNow;
double fakeClock() {
    return fakeNow;
}

TEST_F(KeptShapeTest, TheLayerStagesRunsOnlyWhereItsFramesDrawFasterStaged) {
    const char* instancing = std::getenv("PEGDROP_WEBGL_INSTANCING");
    if (instancing && std::strcmp(instancing, "off") == 0) {
        GTEST_SKIP() << "no instances to choose";
    }
    static int copies;
    const auto draw = [](GLUquadric* q) {
        for (int i = 0; i < copies; ++i) {
            glLoadIdentity();
            glColor3f(i % 20 / 20.0f, 0.5f, 1.0f - i % 20 / 40.0f);
            glTranslatef(-2.5f + (i % 5) * 1.25f, -1.5f + (i / 5 % 4) * 1.0f, -8.0f - i * 0.01f);
            gluSphere(q, 0.5, 16, 12);
        }
    };
    glEnable(GL_LIGHTING);
    setGlLayerInstancedRun(INT_MAX);
    copies = 40;
    drawOnce(draw); // kept
    const Drawn staged40 = drawOnce(draw);
    copies = 20;
    const Drawn staged20 = drawOnce(draw);
    ASSERT_GE(staged20.stats.vertices, 3u + DefaultInstancedRunVertices) << "a run to instance";
    setGlLayerInstancedRun(-1);

    const struct {
        const char* name;
        double instancedMs, stagedMs;
        bool staged, stagedWhenSwapped; // the costs the other way round
    } cases[] = {
        {"staged twice as fast", 20.0, 10.0, true, false},
        {"instanced twice as fast", 10.0, 20.0, false, true},
        {"paced by the display: a tie", 16.7, 16.7, false, false},
        {"staged faster by a twentieth", 20.0, 19.0, false, false},
        {"staged faster by a tenth", 20.0, 18.0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setGlLayerClock(fakeClock); // the choice starts over
        double instancedMs = c.instancedMs, stagedMs = c.stagedMs;
        bool lastStaged = false;
        const auto frames = [&](int count, const Drawn& stagedFrame) {
            for (int i = 0; i < count; ++i) {
                fakeNow += lastStaged ? stagedMs : instancedMs;
                const Drawn drawn = drawOnce(draw);
                lastStaged = drawn.stats.vertexBytes == stagedFrame.stats.vertexBytes;
                EXPECT_TRUE(drawn.frame.rgb == stagedFrame.frame.rgb) << "the same pixels";
            }
            return lastStaged;
        };
        copies = 20;
        EXPECT_EQ(frames(40, staged20), c.staged);
        EXPECT_EQ(frames(40, staged20), c.staged) << "the choice held";
        // Twice the copies, costing the other way round: chosen again.
        std::swap(instancedMs, stagedMs);
        copies = 40;
        EXPECT_EQ(frames(40, staged40), c.stagedWhenSwapped);
        copies = 20; // and again, from frames as at first
        std::swap(instancedMs, stagedMs);
        EXPECT_EQ(frames(40, staged20), c.staged);
    }
    setGlLayerClock(nullptr);

    // A threshold set by the host fixes the way, whatever the frames cost.
    setGlLayerInstancedRun(0);
    for (int i = 0; i < 40; ++i) {
        EXPECT_LT(drawOnce(draw).stats.vertexBytes, staged40.stats.vertexBytes);
    }
    setGlLayerInstancedRun(-1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The calls' order is kept around a run, staged or instanced: with no depth
// test, a square drawn after the copies covers them, and copies drawn after
// the square cover it.
void redSquare() {
    glLoadIdentity();
    glColor3f(1.0f, 0.0f, 0.0f);
    glNormal3f(0.0f, 0.0f, 1.0f);
    glBegin(GL_QUADS);
    glVertex3f(-0.5f, -0.5f, -5.0f);
    glVertex3f(0.5f, -0.5f, -5.0f);
    glVertex3f(0.5f, 0.5f, -5.0f);
    glVertex3f(-0.5f, 0.5f, -5.0f);
    glEnd();
}

void threeCopies(GLUquadric* q) {
    for (int i = 0; i < 3; ++i) {
        glLoadIdentity();
        glColor3f(0.0f, 0.3f * i, 1.0f);
        glTranslatef(-0.2f + 0.2f * i, 0.0f, -6.0f);
        gluSphere(q, 1.1, 14, 11);
    }
}

TEST_F(KeptShapeTest, ARunKeepsItsPlaceAmongTheCalls) {
    glEnable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    const int chosen = glLayerInstancedRun();
    drawOnce(threeCopies); // kept
    const Rgb red =
        drawOnce([](GLUquadric*) { redSquare(); }).frame.at(ViewWidth / 2, ViewHeight / 2);
    for (const int threshold : {INT_MAX, 0}) {
        SCOPED_TRACE(threshold == 0 ? "instanced" : "staged");
        setGlLayerInstancedRun(threshold);
        const Rgb copies = drawOnce(threeCopies).frame.at(ViewWidth / 2, ViewHeight / 2);
        ASSERT_FALSE(copies.r == red.r && copies.g == red.g && copies.b == red.b);
        const Rgb squareLast = drawOnce([](GLUquadric* q) {
                                   threeCopies(q);
                                   redSquare();
                               }).frame.at(ViewWidth / 2, ViewHeight / 2);
        EXPECT_TRUE(squareLast.r == red.r && squareLast.g == red.g && squareLast.b == red.b)
            << "the square drawn after the copies is on top";
        const Rgb copiesLast = drawOnce([](GLUquadric* q) {
                                   redSquare();
                                   threeCopies(q);
                               }).frame.at(ViewWidth / 2, ViewHeight / 2);
        EXPECT_TRUE(copiesLast.r == copies.r && copiesLast.g == copies.g &&
                    copiesLast.b == copies.b)
            << "the copies drawn after the square are on top";
    }
    setGlLayerInstancedRun(chosen);
    glEnable(GL_DEPTH_TEST);
}

} // namespace
