// The one seam between the layer and the GPU: the WebGL 1 / OpenGL ES 2 calls
// the layer makes, as a table of function pointers. The web build fills it
// with the browser's WebGL calls (emscripten's emscripten_gl* bindings); a
// native build fills it from the GL library of a GLES 2 or desktop GL 2
// context, so that the layer's own gl* entries never meet the library's.
#pragma once

#include <GL/gl.h>

#include <stddef.h>

typedef char GLchar;
typedef ptrdiff_t GLintptr;
typedef ptrdiff_t GLsizeiptr;

#define GL_UNSIGNED_BYTE 0x1401
#define GL_SHORT 0x1402
#define GL_UNSIGNED_SHORT 0x1403
#define GL_FLOAT 0x1406
#define GL_RGBA 0x1908
#define GL_ARRAY_BUFFER 0x8892
#define GL_ELEMENT_ARRAY_BUFFER 0x8893
#define GL_STREAM_DRAW 0x88E0
#define GL_STATIC_DRAW 0x88E4
#define GL_DYNAMIC_DRAW 0x88E8
#define GL_FRAGMENT_SHADER 0x8B30
#define GL_VERTEX_SHADER 0x8B31
#define GL_COMPILE_STATUS 0x8B81
#define GL_LINK_STATUS 0x8B82
#define GL_PACK_ALIGNMENT 0x0D05
#define GL_VERSION 0x1F02
#define GL_EXTENSIONS 0x1F03

// X(GL name, table field, result, parameters)
#define PEGDROP_GLES_CALLS(X)                                                                      \
    X(glAttachShader, attachShader, void, (GLuint, GLuint))                                        \
    X(glBindAttribLocation, bindAttribLocation, void, (GLuint, GLuint, const GLchar*))             \
    X(glBindBuffer, bindBuffer, void, (GLenum, GLuint))                                            \
    X(glBufferData, bufferData, void, (GLenum, GLsizeiptr, const void*, GLenum))                   \
    X(glBufferSubData, bufferSubData, void, (GLenum, GLintptr, GLsizeiptr, const void*))           \
    X(glClear, clear, void, (GLbitfield))                                                          \
    X(glClearColor, clearColor, void, (GLfloat, GLfloat, GLfloat, GLfloat))                        \
    X(glClearDepthf, clearDepthf, void, (GLfloat))                                                 \
    X(glCompileShader, compileShader, void, (GLuint))                                              \
    X(glCreateProgram, createProgram, GLuint, (void))                                              \
    X(glCreateShader, createShader, GLuint, (GLenum))                                              \
    X(glDeleteBuffers, deleteBuffers, void, (GLsizei, const GLuint*))                              \
    X(glDeleteProgram, deleteProgram, void, (GLuint))                                              \
    X(glDeleteShader, deleteShader, void, (GLuint))                                                \
    X(glDepthFunc, depthFunc, void, (GLenum))                                                      \
    X(glDisable, disable, void, (GLenum))                                                          \
    X(glDisableVertexAttribArray, disableVertexAttribArray, void, (GLuint))                        \
    X(glDrawArrays, drawArrays, void, (GLenum, GLint, GLsizei))                                    \
    X(glDrawElements, drawElements, void, (GLenum, GLsizei, GLenum, const void*))                  \
    X(glEnable, enable, void, (GLenum))                                                            \
    X(glEnableVertexAttribArray, enableVertexAttribArray, void, (GLuint))                          \
    X(glFinish, finish, void, (void))                                                              \
    X(glFlush, flush, void, (void))                                                                \
    X(glGenBuffers, genBuffers, void, (GLsizei, GLuint*))                                          \
    X(glGetError, getError, GLenum, (void))                                                        \
    X(glGetIntegerv, getIntegerv, void, (GLenum, GLint*))                                          \
    X(glGetProgramInfoLog, getProgramInfoLog, void, (GLuint, GLsizei, GLsizei*, GLchar*))          \
    X(glGetProgramiv, getProgramiv, void, (GLuint, GLenum, GLint*))                                \
    X(glGetShaderInfoLog, getShaderInfoLog, void, (GLuint, GLsizei, GLsizei*, GLchar*))            \
    X(glGetShaderiv, getShaderiv, void, (GLuint, GLenum, GLint*))                                  \
    X(glGetString, getString, const GLubyte*, (GLenum))                                            \
    X(glGetUniformLocation, getUniformLocation, GLint, (GLuint, const GLchar*))                    \
    X(glLinkProgram, linkProgram, void, (GLuint))                                                  \
    X(glPixelStorei, pixelStorei, void, (GLenum, GLint))                                           \
    X(glReadPixels, readPixels, void, (GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*))     \
    X(glShaderSource, shaderSource, void, (GLuint, GLsizei, const GLchar* const*, const GLint*))   \
    X(glUniform4fv, uniform4fv, void, (GLint, GLsizei, const GLfloat*))                            \
    X(glUniformMatrix4fv, uniformMatrix4fv, void, (GLint, GLsizei, GLboolean, const GLfloat*))     \
    X(glUseProgram, useProgram, void, (GLuint))                                                    \
    X(glVertexAttribPointer, vertexAttribPointer, void,                                            \
      (GLuint, GLint, GLenum, GLboolean, GLsizei, const void*))                                    \
    X(glViewport, viewport, void, (GLint, GLint, GLsizei, GLsizei))

// The calls of instanced drawing (ANGLE_instanced_arrays, WebGL 2, GLES 3,
// desktop GL 3.3): null where the context does not offer them, and then kept
// shapes are staged as other vertices are.
#define PEGDROP_GLES_INSTANCED_CALLS(X)                                                            \
    X(glDrawElementsInstanced, drawElementsInstanced, void,                                        \
      (GLenum, GLsizei, GLenum, const void*, GLsizei))                                             \
    X(glVertexAttribDivisor, vertexAttribDivisor, void, (GLuint, GLuint))

namespace gl11 {

struct Gles {
#define PEGDROP_GLES_FIELD(name, field, result, parameters) result(*field) parameters;
    PEGDROP_GLES_CALLS(PEGDROP_GLES_FIELD)
    PEGDROP_GLES_INSTANCED_CALLS(PEGDROP_GLES_FIELD)
#undef PEGDROP_GLES_FIELD
};

extern Gles gles;

// Fills the table through getProc (SDL_GL_GetProcAddress, eglGetProcAddress,
// ...) from the current context; the name of the first call it cannot find,
// or null when all are there. The instanced calls are taken when the context
// offers them (core or an extension), and left null otherwise.
const char* loadGles(void* (*getProc)(const char* name));

#ifdef __EMSCRIPTEN__
// Fills the table with the browser's WebGL calls (the instanced ones where the
// current context has ANGLE_instanced_arrays or is WebGL 2).
void bindWebGles();
#endif

} // namespace gl11
