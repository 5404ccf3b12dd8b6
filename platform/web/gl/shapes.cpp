// Kept quadrics: the first call of a shape is drawn as usual while its
// vertices are kept in object space, each distinct one once, with the
// triangles its primitives are cut into; later calls stage those through the
// current modelview. Identical vertices shade identically (lighting is per
// vertex), so the picture is the one the GL calls draw, with about half the
// vertices uploaded. Shapes with texture coordinates or without normals, and
// shapes too large for a slot, are always drawn from their calls.
#include "layer.h"
#include "shapes.h"

#include <string.h>

namespace {

constexpr int ShapeSlots = 4;
constexpr int ShapeVertices = 2048;
constexpr int ShapeIndices = 6 * ShapeVertices;
constexpr int HashSize = 4096; // twice the vertices: short probes

struct KeptShape {
    ShapeKey key;
    enum { Free, Keeping, Kept, TooLarge } state;
    int vertexCount, indexCount;
    float position[ShapeVertices][3];
    float normal[ShapeVertices][3];
    int16_t normalStep[ShapeVertices][3];
    uint16_t index[ShapeIndices];
    float endNormal[3]; // the current normal the calls leave
};

KeptShape shapes[ShapeSlots];
int nextSlot;
KeptShape* keeping;
Cutter cutter;
uint16_t hashed[HashSize]; // vertex number + 1 of the shape being kept; 0 is free

bool sameKey(const ShapeKey& a, const ShapeKey& b) {
    return a.kind == b.kind && a.a == b.a && a.b == b.b && a.slices == b.slices &&
           a.stacks == b.stacks && a.normals == b.normals && a.texture == b.texture;
}

KeptShape* find(const ShapeKey& key) {
    for (KeptShape& shape : shapes) {
        if (shape.state != KeptShape::Free && sameKey(shape.key, key)) {
            return &shape;
        }
    }
    return nullptr;
}

// Bit for bit: -0 and +0 stay apart, as their products may differ.
uint32_t hashOf(const float* values) {
    uint32_t h = 2166136261u;
    for (int i = 0; i < 6; ++i) {
        uint32_t bits;
        memcpy(&bits, &values[i], sizeof bits);
        h = (h ^ bits) * 16777619u;
    }
    return h ^ (h >> 15);
}

// The number of the vertex (position, normal), added if new; -1 when full.
int vertexNumber(KeptShape& shape, float x, float y, float z) {
    const float v[6] = {x, y, z, glState.normal[0], glState.normal[1], glState.normal[2]};
    for (uint32_t at = hashOf(v) % HashSize;; at = (at + 1) % HashSize) {
        if (hashed[at] == 0) {
            if (shape.vertexCount == ShapeVertices) {
                return -1;
            }
            const int k = shape.vertexCount++;
            memcpy(shape.position[k], v, sizeof shape.position[k]);
            memcpy(shape.normal[k], v + 3, sizeof shape.normal[k]);
            hashed[at] = static_cast<uint16_t>(k + 1);
            return k;
        }
        const int k = hashed[at] - 1;
        if (memcmp(shape.position[k], v, 12) == 0 && memcmp(shape.normal[k], v + 3, 12) == 0) {
            return k;
        }
    }
}

} // namespace

bool keepingShape;

bool drawKeptShape(const ShapeKey& key) {
    if (glState.inBegin) {
        return false; // the calls themselves give GL's error
    }
    const KeptShape* shape = find(key);
    if (!shape || shape->state != KeptShape::Kept) {
        return false;
    }
    const ShapeMesh mesh = {shape->vertexCount, shape->indexCount, shape->position,
                            shape->normal,      shape->normalStep, shape->index};
    addShape(mesh);
    memcpy(glState.normal, shape->endNormal, sizeof glState.normal);
    return true;
}

void startKeepingShape(const ShapeKey& key) {
    if (glState.inBegin || !key.normals || key.texture || find(key)) {
        return;
    }
    KeptShape& shape = shapes[nextSlot];
    nextSlot = (nextSlot + 1) % ShapeSlots;
    shape.key = key;
    shape.state = KeptShape::Keeping;
    shape.vertexCount = shape.indexCount = 0;
    memset(hashed, 0, sizeof hashed);
    cutter.start(0);
    keeping = &shape;
    keepingShape = true;
}

void stopKeepingShape() {
    if (keeping && keeping->state == KeptShape::Keeping) {
        keeping->state = KeptShape::Kept;
        for (int k = 0; k < keeping->vertexCount; ++k) {
            for (int c = 0; c < 3; ++c) {
                keeping->normalStep[k][c] = normalStep(keeping->normal[k][c]);
            }
        }
        memcpy(keeping->endNormal, glState.normal, sizeof keeping->endNormal);
    }
    keeping = nullptr;
    keepingShape = false;
}

void keepPrimitive(GLenum mode) {
    cutter.start(mode);
}

void keepVertex(float x, float y, float z) {
    KeptShape& shape = *keeping;
    if (shape.state != KeptShape::Keeping) {
        return;
    }
    const int k = vertexNumber(shape, x, y, z);
    if (k < 0) {
        shape.state = KeptShape::TooLarge;
        return;
    }
    cutter.add(k, [&shape](int a, int b, int c) {
        if (shape.indexCount + 3 > ShapeIndices) {
            shape.state = KeptShape::TooLarge;
            return;
        }
        uint16_t* at = shape.index + shape.indexCount;
        at[0] = static_cast<uint16_t>(a);
        at[1] = static_cast<uint16_t>(b);
        at[2] = static_cast<uint16_t>(c);
        shape.indexCount += 3;
    });
}
