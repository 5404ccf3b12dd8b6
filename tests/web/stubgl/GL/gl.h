// A stand-in for the GL 1.1 subset over WebGL while that layer is not in the
// tree: it clears the canvas and draws nothing else, so the web layer's
// browser tests can run the real shell and scene without drawing.
#pragma once

typedef unsigned int GLenum;
typedef unsigned int GLbitfield;
typedef unsigned char GLboolean;
typedef int GLint;
typedef float GLfloat;
typedef double GLdouble;
typedef double GLclampd;
typedef float GLclampf;
typedef int GLsizei;

#define GL_FALSE 0
#define GL_TRUE 1
#define GL_QUADS 0x0007
#define GL_LEQUAL 0x0203
#define GL_FRONT 0x0404
#define GL_LIGHTING 0x0B50
#define GL_COLOR_MATERIAL 0x0B57
#define GL_DEPTH_TEST 0x0B71
#define GL_PERSPECTIVE_CORRECTION_HINT 0x0C50
#define GL_NICEST 0x1102
#define GL_AMBIENT 0x1200
#define GL_DIFFUSE 0x1201
#define GL_SPECULAR 0x1202
#define GL_POSITION 0x1203
#define GL_SHININESS 0x1601
#define GL_AMBIENT_AND_DIFFUSE 0x1602
#define GL_MODELVIEW 0x1700
#define GL_PROJECTION 0x1701
#define GL_SMOOTH 0x1D01
#define GL_LIGHT0 0x4000
#define GL_DEPTH_BUFFER_BIT 0x00000100
#define GL_STENCIL_BUFFER_BIT 0x00000400
#define GL_COLOR_BUFFER_BIT 0x00004000

extern "C" {
void glViewport(GLint x, GLint y, GLsizei width, GLsizei height);
void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha);
void glClear(GLbitfield mask);
void glFlush();
}
inline void glEnable(GLenum) {}
inline void glDisable(GLenum) {}
inline void glMatrixMode(GLenum) {}
inline void glLoadIdentity() {}
inline void glPushMatrix() {}
inline void glPopMatrix() {}
inline void glTranslatef(GLfloat, GLfloat, GLfloat) {}
inline void glColor3f(GLfloat, GLfloat, GLfloat) {}
inline void glVertex3f(GLfloat, GLfloat, GLfloat) {}
inline void glBegin(GLenum) {}
inline void glEnd() {}
inline void glLightfv(GLenum, GLenum, const GLfloat*) {}
inline void glMaterialfv(GLenum, GLenum, const GLfloat*) {}
inline void glMateriali(GLenum, GLenum, GLint) {}
inline void glColorMaterial(GLenum, GLenum) {}
inline void glShadeModel(GLenum) {}
inline void glHint(GLenum, GLenum) {}
inline void glDepthFunc(GLenum) {}
inline void glClearDepth(GLclampd) {}
