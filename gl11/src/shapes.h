// GLU's quadrics kept by the layer. A quadric's GL calls depend on nothing but
// its parameters, so the layer keeps the first call's vertices and primitives
// and draws later calls from them: no trigonometry and no GL call a vertex.
// GLU feeds the shape being kept (keepPrimitive, keepVertex) beside its GL
// calls. Over any other GL (GLU tested call for call) nothing is kept and
// drawKeptShape is always false.
#pragma once

#include <GL/gl.h>

namespace gl11 {

enum ShapeKind { ShapeDisk, ShapeSphere };

struct ShapeKey {
    ShapeKind kind;
    double a, b;        // the sphere's radius; the disk's inner and outer radius
    int slices, stacks; // stacks are the disk's loops
    bool normals, texture;
};

// Draws the shape from what was kept and returns true; or returns false, and
// the caller makes its GL calls between startKeepingShape and stopKeepingShape,
// telling keepPrimitive and keepVertex each glBegin and glVertex it makes.
bool drawKeptShape(const ShapeKey& key);
void startKeepingShape(const ShapeKey& key);
void keepPrimitive(GLenum mode);
void keepVertex(float x, float y, float z); // with the current normal
void stopKeepingShape();

} // namespace gl11
