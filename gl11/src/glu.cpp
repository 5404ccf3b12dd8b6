// GLU's quadrics and perspective over GL/gl.h. The quadrics give the same GL
// calls with the same values, bit for bit, as the system's GLU: angles are
// single-precision values whose sine and cosine come from the double
// functions, tables of single-precision values, products in single precision.
// A quadric's primitives and vertices go to GL and to the shape being kept.
#include "shapes.h"

#include <GL/glu.h>

#include <math.h>
#include <new>

namespace {

const double Pi = 3.14159265358979323846;
constexpr int TableSize = 240; // slices and stacks beyond it are cut to TableSize - 1

// As C evaluates sin and cos of a float: widened, through the double functions
// (C++'s float overloads round differently).
double sine(float angle) {
    return sin(static_cast<double>(angle));
}
double cosine(float angle) {
    return cos(static_cast<double>(angle));
}

void begin(GLenum mode) {
    glBegin(mode);
    gl11::keepPrimitive(mode);
}

void vertex(float x, float y, float z) {
    glVertex3f(x, y, z);
    gl11::keepVertex(x, y, z);
}

} // namespace

using gl11::ShapeKey;

struct GLUquadric {
    GLenum normals;
    GLboolean texture;
};

extern "C" {

GLUquadric* gluNewQuadric() {
    GLUquadric* quadric = new (std::nothrow) GLUquadric;
    if (quadric) {
        quadric->normals = GLU_SMOOTH;
        quadric->texture = GL_FALSE;
    }
    return quadric;
}

void gluDeleteQuadric(GLUquadric* quadric) {
    delete quadric;
}

void gluQuadricNormals(GLUquadric* quadric, GLenum normals) {
    if (normals == GLU_SMOOTH || normals == GLU_FLAT || normals == GLU_NONE) {
        quadric->normals = normals;
    }
}

void gluQuadricTexture(GLUquadric* quadric, GLboolean textureCoords) {
    quadric->texture = textureCoords;
}

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    const double radians = fovy / 2 * Pi / 180;
    const double deltaZ = zFar - zNear;
    const double sine = sin(radians);
    if (deltaZ == 0 || sine == 0 || aspect == 0) {
        return;
    }
    const double cotangent = cos(radians) / sine;
    double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    m[0] = cotangent / aspect;
    m[5] = cotangent;
    m[10] = -(zFar + zNear) / deltaZ;
    m[11] = -1;
    m[14] = -2 * zNear * zFar / deltaZ;
    m[15] = 0;
    glMultMatrixd(m);
}

// Flat normals of a disk are its one normal too: the disk is flat.
void gluDisk(GLUquadric* quadric, GLdouble inner, GLdouble outer, GLint slices, GLint loops) {
    if (slices >= TableSize) {
        slices = TableSize - 1;
    }
    if (slices < 2 || loops < 1 || outer <= 0.0 || inner < 0.0 || inner > outer) {
        return;
    }
    const ShapeKey key = {gl11::ShapeDisk,
                          inner,
                          outer,
                          slices,
                          loops,
                          quadric->normals != GLU_NONE,
                          quadric->texture != GL_FALSE};
    if (gl11::drawKeptShape(key)) {
        return;
    }
    gl11::startKeepingShape(key);
    float sines[TableSize], cosines[TableSize];
    for (int i = 0; i < slices; ++i) {
        const float angle = 2 * Pi * i / slices;
        sines[i] = sine(angle);
        cosines[i] = cosine(angle);
    }
    sines[slices] = sines[0];
    cosines[slices] = cosines[0];
    if (quadric->normals != GLU_NONE) {
        glNormal3f(0.0, 0.0, 1.0);
    }
    const float deltaRadius = outer - inner;
    int finish = loops;
    if (inner == 0.0) {
        // The centre as a fan, the loops around it as quad strips.
        finish = loops - 1;
        begin(GL_TRIANGLE_FAN);
        if (quadric->texture) {
            glTexCoord2f(0.5, 0.5);
        }
        vertex(0.0, 0.0, 0.0);
        const float radiusLow = outer - deltaRadius * ((float)(loops - 1) / loops);
        const float texLow = radiusLow / outer / 2;
        for (int i = slices; i >= 0; --i) {
            if (quadric->texture) {
                glTexCoord2f(texLow * sines[i] + 0.5, texLow * cosines[i] + 0.5);
            }
            vertex(radiusLow * sines[i], radiusLow * cosines[i], 0.0);
        }
        glEnd();
    }
    for (int j = 0; j < finish; ++j) {
        const float radiusLow = outer - deltaRadius * ((float)j / loops);
        const float radiusHigh = outer - deltaRadius * ((float)(j + 1) / loops);
        const float texLow = radiusLow / outer / 2;
        const float texHigh = radiusHigh / outer / 2;
        begin(GL_QUAD_STRIP);
        for (int i = 0; i <= slices; ++i) {
            if (quadric->texture) {
                glTexCoord2f(texLow * sines[i] + 0.5, texLow * cosines[i] + 0.5);
            }
            vertex(radiusLow * sines[i], radiusLow * cosines[i], 0.0);
            if (quadric->texture) {
                glTexCoord2f(texHigh * sines[i] + 0.5, texHigh * cosines[i] + 0.5);
            }
            vertex(radiusHigh * sines[i], radiusHigh * cosines[i], 0.0);
        }
        glEnd();
    }
    gl11::stopKeepingShape();
}

// Smooth normals; flat ones are drawn as smooth in this subset.
void gluSphere(GLUquadric* quadric, GLdouble radius, GLint slices, GLint stacks) {
    if (slices >= TableSize) {
        slices = TableSize - 1;
    }
    if (stacks >= TableSize) {
        stacks = TableSize - 1;
    }
    if (slices < 2 || stacks < 1 || radius < 0.0) {
        return;
    }
    const bool normals = quadric->normals != GLU_NONE;
    const bool texture = quadric->texture;
    const ShapeKey key = {gl11::ShapeSphere, radius, 0.0, slices, stacks, normals, texture};
    if (gl11::drawKeptShape(key)) {
        return;
    }
    gl11::startKeepingShape(key);
    float sliceSines[TableSize], sliceCosines[TableSize];
    float stackSines[TableSize], stackCosines[TableSize]; // of the normals
    float ringRadius[TableSize], ringZ[TableSize];        // of the vertices
    for (int i = 0; i < slices; ++i) {
        const float angle = 2 * Pi * i / slices;
        sliceSines[i] = sine(angle);
        sliceCosines[i] = cosine(angle);
    }
    for (int j = 0; j <= stacks; ++j) {
        const float angle = Pi * j / stacks;
        stackSines[j] = sine(angle);
        stackCosines[j] = cosine(angle);
        ringRadius[j] = radius * sine(angle);
        ringZ[j] = radius * cosine(angle);
    }
    ringRadius[0] = 0; // the poles come to a point
    ringRadius[stacks] = 0;
    sliceSines[slices] = sliceSines[0];
    sliceCosines[slices] = sliceCosines[0];

    int start = 0;
    int finish = stacks;
    if (!texture) {
        // The caps as fans around the poles.
        start = 1;
        finish = stacks - 1;
        float ring = ringRadius[1];
        float z = ringZ[1];
        float normalSine = stackSines[1];
        float normalCosine = stackCosines[1];
        if (normals) {
            glNormal3f(sliceSines[0] * stackSines[0], sliceCosines[0] * stackSines[0],
                       stackCosines[0]);
        }
        begin(GL_TRIANGLE_FAN);
        vertex(0.0, 0.0, radius);
        for (int i = slices; i >= 0; --i) {
            if (normals) {
                glNormal3f(sliceSines[i] * normalSine, sliceCosines[i] * normalSine, normalCosine);
            }
            vertex(ring * sliceSines[i], ring * sliceCosines[i], z);
        }
        glEnd();

        ring = ringRadius[stacks - 1];
        z = ringZ[stacks - 1];
        normalSine = stackSines[stacks - 1];
        normalCosine = stackCosines[stacks - 1];
        if (normals) {
            // The pole's normal takes the slice table at the stack count, as
            // libGLU does; where that lies beyond the slices, the first slice.
            const int at = stacks <= slices ? stacks : 0;
            glNormal3f(sliceSines[at] * stackSines[stacks], sliceCosines[at] * stackSines[stacks],
                       stackCosines[stacks]);
        }
        begin(GL_TRIANGLE_FAN);
        vertex(0.0, 0.0, -radius);
        for (int i = 0; i <= slices; ++i) {
            if (normals) {
                glNormal3f(sliceSines[i] * normalSine, sliceCosines[i] * normalSine, normalCosine);
            }
            vertex(ring * sliceSines[i], ring * sliceCosines[i], z);
        }
        glEnd();
    }
    for (int j = start; j < finish; ++j) {
        const float zLow = ringZ[j];
        const float zHigh = ringZ[j + 1];
        const float ringLow = ringRadius[j];
        const float ringHigh = ringRadius[j + 1];
        begin(GL_QUAD_STRIP);
        for (int i = 0; i <= slices; ++i) {
            if (normals) {
                glNormal3f(sliceSines[i] * stackSines[j + 1], sliceCosines[i] * stackSines[j + 1],
                           stackCosines[j + 1]);
            }
            if (texture) {
                glTexCoord2f(1 - (float)i / slices, 1 - (float)(j + 1) / stacks);
            }
            vertex(ringHigh * sliceSines[i], ringHigh * sliceCosines[i], zHigh);
            if (normals) {
                glNormal3f(sliceSines[i] * stackSines[j], sliceCosines[i] * stackSines[j],
                           stackCosines[j]);
            }
            if (texture) {
                glTexCoord2f(1 - (float)i / slices, 1 - (float)j / stacks);
            }
            vertex(ringLow * sliceSines[i], ringLow * sliceCosines[i], zLow);
        }
        glEnd();
    }
    gl11::stopKeepingShape();
}
}
