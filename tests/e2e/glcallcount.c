/* Loaded with LD_PRELOAD: every OpenGL and GLU call that the program or GLU
 * itself makes for drawing goes through here on its way to the real library.
 * Between two buffer swaps the calls are counted and hashed with their values
 * (pointers left out, the floats they point at taken in), and each swap writes
 * one line "frame CALLS HASH" to $GLCALLCOUNT_OUT; each new context writes
 * "context". Two frames with one line made the same calls, call for call. */
#define _GNU_SOURCE
#include <GL/gl.h>
#include <GL/glu.h>

#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static unsigned long long calls;
static uint64_t hash = 1469598103934665603ull;
static FILE* out;

static void mixBytes(const void* data, size_t size) {
    const unsigned char* bytes = data;
    for (size_t i = 0; i < size; ++i) {
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    }
}

static void mixName(const char* name) {
    ++calls;
    mixBytes(name, strlen(name) + 1);
}

#define MIX(value) mixBytes(&(__typeof__(value)){(value)}, sizeof(value))

static void* next(const char* name) {
    void* found = dlsym(RTLD_NEXT, name);
    if (!found) {
        fprintf(stderr, "glcallcount: no %s\n", name);
        abort();
    }
    return found;
}

static void writeLine(const char* line) {
    if (!out) {
        const char* path = getenv("GLCALLCOUNT_OUT");
        out = fopen(path ? path : "/dev/stderr", "w");
    }
    if (out) {
        fputs(line, out);
        fflush(out);
    }
}

/* A wrapper: counts the call, hashes its values, forwards it. */
#define WRAP(ret, name, params, args, mixing)                                                      \
    ret name params {                                                                              \
        static ret(*real) params;                                                                  \
        if (!real) {                                                                               \
            real = (ret(*) params)next(#name);                                                     \
        }                                                                                          \
        mixName(#name);                                                                            \
        mixing;                                                                                    \
        return real args;                                                                          \
    }

WRAP(void, glClear, (GLbitfield m), (m), MIX(m))
WRAP(void, glLoadIdentity, (void), (), (void)0)
WRAP(void, glPushMatrix, (void), (), (void)0)
WRAP(void, glPopMatrix, (void), (), (void)0)
WRAP(void, glMatrixMode, (GLenum e), (e), MIX(e))
WRAP(void, glTranslatef, (GLfloat x, GLfloat y, GLfloat z), (x, y, z), (MIX(x), MIX(y), MIX(z)))
WRAP(void, glTranslated, (GLdouble x, GLdouble y, GLdouble z), (x, y, z), (MIX(x), MIX(y), MIX(z)))
WRAP(void, glScalef, (GLfloat x, GLfloat y, GLfloat z), (x, y, z), (MIX(x), MIX(y), MIX(z)))
WRAP(void, glMultMatrixf, (const GLfloat* m), (m), mixBytes(m, 16 * sizeof *m))
WRAP(void, glMultMatrixd, (const GLdouble* m), (m), mixBytes(m, 16 * sizeof *m))
WRAP(void, glOrtho, (GLdouble a, GLdouble b, GLdouble c, GLdouble d, GLdouble e, GLdouble f),
     (a, b, c, d, e, f), (MIX(a), MIX(b), MIX(c), MIX(d), MIX(e), MIX(f)))
WRAP(void, glViewport, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h),
     (MIX(x), MIX(y), MIX(w), MIX(h)))
WRAP(void, glEnable, (GLenum e), (e), MIX(e))
WRAP(void, glDisable, (GLenum e), (e), MIX(e))
WRAP(void, glLightfv, (GLenum l, GLenum p, const GLfloat* v), (l, p, v),
     (MIX(l), MIX(p), mixBytes(v, 4 * sizeof *v)))
WRAP(void, glMaterialfv, (GLenum f, GLenum p, const GLfloat* v), (f, p, v),
     (MIX(f), MIX(p), mixBytes(v, 4 * sizeof *v)))
WRAP(void, glMateriali, (GLenum f, GLenum p, GLint v), (f, p, v), (MIX(f), MIX(p), MIX(v)))
WRAP(void, glColorMaterial, (GLenum f, GLenum m), (f, m), (MIX(f), MIX(m)))
WRAP(void, glClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a),
     (MIX(r), MIX(g), MIX(b), MIX(a)))
WRAP(void, glClearDepth, (GLclampd d), (d), MIX(d))
WRAP(void, glDepthFunc, (GLenum e), (e), MIX(e))
WRAP(void, glShadeModel, (GLenum e), (e), MIX(e))
WRAP(void, glHint, (GLenum t, GLenum m), (t, m), (MIX(t), MIX(m)))
WRAP(void, glPolygonMode, (GLenum f, GLenum m), (f, m), (MIX(f), MIX(m)))
WRAP(void, glPushAttrib, (GLbitfield m), (m), MIX(m))
WRAP(void, glPopAttrib, (void), (), (void)0)
WRAP(void, glColor3f, (GLfloat r, GLfloat g, GLfloat b), (r, g, b), (MIX(r), MIX(g), MIX(b)))
WRAP(void, glBegin, (GLenum e), (e), MIX(e))
WRAP(void, glEnd, (void), (), (void)0)
WRAP(void, glVertex2f, (GLfloat x, GLfloat y), (x, y), (MIX(x), MIX(y)))
WRAP(void, glVertex2fv, (const GLfloat* v), (v), mixBytes(v, 2 * sizeof *v))
WRAP(void, glVertex3f, (GLfloat x, GLfloat y, GLfloat z), (x, y, z), (MIX(x), MIX(y), MIX(z)))
WRAP(void, glVertex3fv, (const GLfloat* v), (v), mixBytes(v, 3 * sizeof *v))
WRAP(void, glNormal3f, (GLfloat x, GLfloat y, GLfloat z), (x, y, z), (MIX(x), MIX(y), MIX(z)))
WRAP(void, glNormal3fv, (const GLfloat* v), (v), mixBytes(v, 3 * sizeof *v))
WRAP(void, glTexCoord2f, (GLfloat s, GLfloat t), (s, t), (MIX(s), MIX(t)))
WRAP(void, glFlush, (void), (), (void)0)
WRAP(void, glFinish, (void), (), (void)0)
WRAP(void, glGetFloatv, (GLenum p, GLfloat* v), (p, v), MIX(p))
WRAP(void, glGetIntegerv, (GLenum p, GLint* v), (p, v), MIX(p))
WRAP(void, glGetBooleanv, (GLenum p, GLboolean* v), (p, v), MIX(p))
WRAP(const GLubyte*, glGetString, (GLenum p), (p), MIX(p))
WRAP(void, gluPerspective, (GLdouble a, GLdouble b, GLdouble c, GLdouble d), (a, b, c, d),
     (MIX(a), MIX(b), MIX(c), MIX(d)))
WRAP(GLUquadric*, gluNewQuadric, (void), (), (void)0)
WRAP(void, gluDeleteQuadric, (GLUquadric * q), (q), (void)0)
WRAP(void, gluQuadricNormals, (GLUquadric * q, GLenum e), (q, e), MIX(e))
WRAP(void, gluQuadricTexture, (GLUquadric * q, GLboolean b), (q, b), MIX(b))
WRAP(void, gluSphere, (GLUquadric * q, GLdouble r, GLint s, GLint t), (q, r, s, t),
     (MIX(r), MIX(s), MIX(t)))
WRAP(void, gluDisk, (GLUquadric * q, GLdouble i, GLdouble o, GLint s, GLint l), (q, i, o, s, l),
     (MIX(i), MIX(o), MIX(s), MIX(l)))

/* SDL's, through which both our window layer and a plain SDL program swap. */
void SDL_GL_SwapWindow(void* window) {
    static void (*real)(void*);
    if (!real) {
        real = (void (*)(void*))next("SDL_GL_SwapWindow");
    }
    real(window);
    char line[64];
    snprintf(line, sizeof line, "frame %llu %016llx\n", calls, (unsigned long long)hash);
    writeLine(line);
    calls = 0;
    hash = 1469598103934665603ull;
}

void* SDL_GL_CreateContext(void* window) {
    static void* (*real)(void*);
    if (!real) {
        real = (void* (*)(void*))next("SDL_GL_CreateContext");
    }
    void* context = real(window);
    writeLine("context\n");
    calls = 0;
    hash = 1469598103934665603ull;
    return context;
}
