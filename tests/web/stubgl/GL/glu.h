// GLU's part of the stand-in (see gl.h): quadric objects and nothing drawn.
#pragma once

#include <GL/gl.h>

#define GLU_SMOOTH 100000

struct GLUquadric {
    int unused;
};
inline GLUquadric* gluNewQuadric() {
    static GLUquadric quadrics[4];
    static int next;
    return &quadrics[next++ % 4];
}
inline void gluDeleteQuadric(GLUquadric*) {}
inline void gluQuadricNormals(GLUquadric*, GLenum) {}
inline void gluQuadricTexture(GLUquadric*, GLboolean) {}
inline void gluDisk(GLUquadric*, GLdouble, GLdouble, GLint, GLint) {}
inline void gluSphere(GLUquadric*, GLdouble, GLint, GLint) {}
inline void gluPerspective(GLdouble, GLdouble, GLdouble, GLdouble) {}
