// The matrix stacks on the CPU. The modelview never reaches the GPU: vertices
// and normals go there in eye space. A projection change draws the pending
// batch first, since the shader reads the projection.
#include "internal.h"

#include <string.h>

namespace gl11 {
namespace {

const float Identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

MatrixStack& current() {
    return glState.matrixMode == GL_PROJECTION ? glState.projection : glState.modelview;
}

// Before the current matrix changes.
void changing() {
    // Must run before the matrix is written: a pending batch still needs the old projection, and
    // the raised serial makes useProgram send the new one. Vertices staged under the old modelview
    // are already in eye space, so that branch draws nothing and just marks the derived normal
    // matrix stale.
    if (glState.matrixMode == GL_PROJECTION) {
        drawPending();
        ++glState.uniformSerial;
    } else {
        glState.normalMatrixDirty = true;
    }
}

// m = m × b, in single precision, each element summed in order.
void multiply(float* m, const float* b) {
    // m is both operand and result, so the sums read a copy; writing in place would spoil the
    // later elements of the same row.
    float a[16];
    memcpy(a, m, sizeof a);
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            m[column * 4 + row] = a[row] * b[column * 4] + a[4 + row] * b[column * 4 + 1] +
                                  a[8 + row] * b[column * 4 + 2] + a[12 + row] * b[column * 4 + 3];
        }
    }
}

} // namespace

void resetMatrices() {
    memcpy(glState.modelview.m[0], Identity, sizeof Identity);
    memcpy(glState.projection.m[0], Identity, sizeof Identity);
    // Depth 1 keeps the bottom matrix in use, so top() has an entry to return.
    glState.modelview.depth = 1;
    glState.projection.depth = 1;
    glState.matrixMode = GL_MODELVIEW;
    glState.normalMatrixDirty = true;
}

} // namespace gl11

using namespace gl11;

extern "C" {

void glMatrixMode(GLenum mode) {
    if (!outsideBegin()) {
        return;
    }
    if (mode != GL_MODELVIEW && mode != GL_PROJECTION) {
        setGlError(GL_INVALID_ENUM);
        return;
    }
    glState.matrixMode = mode;
}

void glLoadIdentity() {
    if (!outsideBegin()) {
        return;
    }
    changing();
    memcpy(current().top(), Identity, sizeof Identity);
}

void glPushMatrix() {
    if (!outsideBegin()) {
        return;
    }
    // The new top is a copy of the old one, so nothing drawn changes and changing() is not needed.
    MatrixStack& stack = current();
    if (stack.depth == StackDepth) {
        setGlError(GL_STACK_OVERFLOW);
        return;
    }
    memcpy(stack.m[stack.depth], stack.m[stack.depth - 1], sizeof stack.m[0]);
    ++stack.depth;
}

void glPopMatrix() {
    if (!outsideBegin()) {
        return;
    }
    MatrixStack& stack = current();
    if (stack.depth == 1) {
        setGlError(GL_STACK_UNDERFLOW);
        return;
    }
    // Called before the depth drops, so that a pending batch is drawn with the projection about to
    // be popped.
    changing();
    --stack.depth;
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    if (!outsideBegin()) {
        return;
    }
    changing();
    float* m = current().top();
    for (int row = 0; row < 4; ++row) {
        // Multiplying by a translation on the right alters just the last column: after a scale by
        // 2, moving x by 3 adds 2 * 3 = 6.
        m[12 + row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row];
    }
}

void glScalef(GLfloat x, GLfloat y, GLfloat z) {
    if (!outsideBegin()) {
        return;
    }
    changing();
    float* m = current().top();
    for (int row = 0; row < 4; ++row) {
        // A scale on the right multiplies the first three columns; the translation column stays as
        // it is.
        m[row] *= x;
        m[4 + row] *= y;
        m[8 + row] *= z;
    }
}

void glMultMatrixd(const GLdouble* values) {
    if (!outsideBegin()) {
        return;
    }
    changing();
    float b[16];
    for (int i = 0; i < 16; ++i) {
        b[i] = static_cast<float>(values[i]);
    }
    multiply(current().top(), b);
}
}
