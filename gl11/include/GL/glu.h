// The GLU subset of the web target: quadrics (disk and sphere, filled, normals
// pointing outward) and the perspective projection, drawn through GL/gl.h.
#pragma once

#include <GL/gl.h>

#ifdef __cplusplus
extern "C" {
#endif

#define GLU_SMOOTH 100000
#define GLU_FLAT 100001
#define GLU_NONE 100002
#define GLU_INVALID_ENUM 100900
#define GLU_INVALID_VALUE 100901

typedef struct GLUquadric GLUquadric;
typedef GLUquadric GLUquadricObj;

GLUquadric* gluNewQuadric(void);
void gluDeleteQuadric(GLUquadric* quadric);
void gluQuadricNormals(GLUquadric* quadric, GLenum normal);
void gluQuadricTexture(GLUquadric* quadric, GLboolean textureCoords);
void gluDisk(GLUquadric* quadric, GLdouble inner, GLdouble outer, GLint slices, GLint loops);
void gluSphere(GLUquadric* quadric, GLdouble radius, GLint slices, GLint stacks);
void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar);

#ifdef __cplusplus
}
#endif
