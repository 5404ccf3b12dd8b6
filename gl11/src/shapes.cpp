// Kept quadrics: the first call of a shape is drawn as usual while its
// vertices are kept in object space, each distinct one once, with the
// triangles its primitives are cut into; later calls stage those through the
// current modelview. Identical vertices shade identically (lighting is per
// vertex), so the picture is the one the GL calls draw, with about half the
// vertices uploaded. Shapes with texture coordinates or without normals, and
// shapes too large for a slot, are always drawn from their calls.
//
// A disk is flat, with one normal: where its vertices all shade alike (no
// lighting, or a directional light: the viewer is infinite), its loops are
// invisible, and it is drawn as its outline: a fan from the centre to the
// outer ring, or one strip between the outer and the inner ring. Both cover
// the same pixels as the loops (the same boundary, and rasterisation covers
// a region's pixels once whatever its triangles), in the same colour.
//
// Each kept mesh has a region of the static buffers (programs.cpp), where it
// is uploaded once and drawn as instances.
#include "internal.h"
#include "shapes.h"

#include <string.h>

namespace gl11 {
namespace {

constexpr int HashSize = 4096; // twice the vertices: short probes

constexpr int RingSize = 241; // GLU's tables hold at most 240 slices, and the ring closes

// A mesh in object space as addShape stages it: its vertices and triangles.
template <int Vertices, int Indices> struct StoredMesh {
    int region;
    uint32_t serial; // raised each time the mesh is kept anew
    int vertexCount, indexCount;
    float position[Vertices][3];
    float normal[Vertices][3];
    int16_t normalStep[Vertices][3];
    uint16_t index[Indices];

    ShapeMesh view() const {
        return {region, serial, vertexCount, indexCount, position, normal, normalStep, index};
    }
    // False, adding nothing, when the indices are full.
    bool addTriangle(int a, int b, int c) {
        if (indexCount + 3 > Indices) {
            return false;
        }
        uint16_t* at = index + indexCount;
        at[0] = static_cast<uint16_t>(a);
        at[1] = static_cast<uint16_t>(b);
        at[2] = static_cast<uint16_t>(c);
        indexCount += 3;
        return true;
    }
};

struct KeptShape {
    ShapeKey key;
    enum { Free, Keeping, Kept, TooLarge } state;
    StoredMesh<ShapeVertices, ShapeIndices> whole;
    float endNormal[3]; // the current normal the calls leave
    // A flat disk's outline, when it has one: the centre or the inner ring,
    // then the outer ring.
    bool hasOutline;
    StoredMesh<2 * RingSize, 6 * RingSize> outline;
};

// Which kept vertices make a disk's outline, noted as its calls come.
struct DiskRings {
    int primitives;             // begun so far
    int centre;                 // the first vertex of a first fan, or -1
    int outer[RingSize];        // the first quad strip's outer vertices
    int inner[RingSize];        // the latest quad strip's inner vertices
    int outerCount, innerCount; // -1 once a ring overflows
};
DiskRings rings;

KeptShape shapes[ShapeSlots];
int nextSlot;
uint32_t lastSerial;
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
            if (shape.whole.vertexCount == ShapeVertices) {
                return -1;
            }
            const int k = shape.whole.vertexCount++;
            memcpy(shape.whole.position[k], v, sizeof shape.whole.position[k]);
            memcpy(shape.whole.normal[k], v + 3, sizeof shape.whole.normal[k]);
            hashed[at] = static_cast<uint16_t>(k + 1);
            return k;
        }
        const int k = hashed[at] - 1;
        if (memcmp(shape.whole.position[k], v, 12) == 0 &&
            memcmp(shape.whole.normal[k], v + 3, 12) == 0) {
            return k;
        }
    }
}

// The disk's calls: a fan around the centre first when there is no hole,
// then one quad strip a loop, from the outer loop in, each strip's vertices
// in pairs (outer, inner) around the ring.
void noteRingVertex(int k, GLenum mode, int place) {
    if (mode == GL_TRIANGLE_FAN) {
        if (rings.primitives == 1 && place == 0) {
            rings.centre = k;
        }
        return;
    }
    if (mode != GL_QUAD_STRIP) {
        return;
    }
    const bool firstStrip = rings.primitives == (rings.centre >= 0 ? 2 : 1);
    if (place == 1) {
        rings.innerCount = 0; // a new strip: its inner ring is now the latest
    }
    int& count = place % 2 == 0 ? rings.outerCount : rings.innerCount;
    if (place % 2 == 0 && !firstStrip) {
        return;
    }
    if (count < 0 || count == RingSize) {
        count = -1;
        return;
    }
    (place % 2 == 0 ? rings.outer : rings.inner)[count++] = k;
}

void copyVertex(KeptShape& shape, int from, int to) {
    memcpy(shape.outline.position[to], shape.whole.position[from],
           sizeof shape.outline.position[to]);
    memcpy(shape.outline.normal[to], shape.whole.normal[from], sizeof shape.outline.normal[to]);
    memcpy(shape.outline.normalStep[to], shape.whole.normalStep[from],
           sizeof shape.outline.normalStep[to]);
}

// After a disk of more than one loop is kept: its outline, if it is flat
// (every normal the same, bit for bit) and its rings were seen whole.
void makeOutline(KeptShape& shape) {
    shape.hasOutline = false;
    const int ring = shape.key.slices + 1;
    const bool hole = shape.key.a > 0.0;
    if (shape.key.kind != ShapeDisk || shape.key.stacks < 2 || rings.outerCount != ring ||
        (hole ? rings.innerCount != ring : rings.centre < 0)) {
        return;
    }
    for (int k = 1; k < shape.whole.vertexCount; ++k) {
        if (memcmp(shape.whole.normal[k], shape.whole.normal[0], sizeof shape.whole.normal[0]) !=
            0) {
            return;
        }
    }
    const int first = hole ? ring : 1; // where the outer ring starts
    if (hole) {
        for (int i = 0; i < ring; ++i) {
            copyVertex(shape, rings.inner[i], i);
        }
    } else {
        copyVertex(shape, rings.centre, 0);
    }
    for (int i = 0; i < ring; ++i) {
        copyVertex(shape, rings.outer[i], first + i);
    }
    // Cut as GLU's own primitives are: one quad strip of (outer, inner) pairs,
    // or a fan from the centre round the outer ring backwards.
    StoredMesh<2 * RingSize, 6 * RingSize>& outline = shape.outline;
    outline.indexCount = 0;
    auto triangle = [&outline](int a, int b, int c) {
        outline.addTriangle(a, b, c); // room for a strip round the largest ring
    };
    Cutter cut;
    if (hole) {
        cut.start(GL_QUAD_STRIP);
        for (int i = 0; i < ring; ++i) {
            cut.add(first + i, triangle);
            cut.add(i, triangle);
        }
    } else {
        cut.start(GL_TRIANGLE_FAN);
        cut.add(0, triangle);
        for (int i = ring - 1; i >= 0; --i) {
            cut.add(first + i, triangle);
        }
    }
    outline.vertexCount = first + ring;
    shape.hasOutline = true;
}

// Every vertex of a flat shape shades alike: no lighting, light 0 off, or
// light 0 directional (the viewer is infinite in this subset).
bool shadesAlike() {
    return !glState.lighting || !glState.lights[0] || glState.light[0].position[3] == 0.0f;
}

} // namespace

bool drawKeptShape(const ShapeKey& key) {
    if (glState.inBegin) {
        return false; // the calls themselves give GL's error
    }
    const KeptShape* shape = find(key);
    if (!shape || shape->state != KeptShape::Kept) {
        return false;
    }
    addShape(shape->hasOutline && shadesAlike() ? shape->outline.view() : shape->whole.view());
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
    shape.whole.vertexCount = shape.whole.indexCount = 0;
    shape.hasOutline = false;
    memset(hashed, 0, sizeof hashed);
    cutter.start(0);
    rings.primitives = 0;
    rings.centre = -1;
    rings.outerCount = rings.innerCount = 0;
    keeping = &shape;
}

void stopKeepingShape() {
    if (keeping && keeping->state == KeptShape::Keeping) {
        keeping->state = KeptShape::Kept;
        for (int k = 0; k < keeping->whole.vertexCount; ++k) {
            for (int c = 0; c < 3; ++c) {
                keeping->whole.normalStep[k][c] = normalStep(keeping->whole.normal[k][c]);
            }
        }
        makeOutline(*keeping);
        memcpy(keeping->endNormal, glState.normal, sizeof keeping->endNormal);
        const int slot = static_cast<int>(keeping - shapes);
        keeping->whole.region = 2 * slot;
        keeping->outline.region = 2 * slot + 1;
        keeping->whole.serial = ++lastSerial;
        keeping->outline.serial = ++lastSerial;
    }
    keeping = nullptr;
}

void keepPrimitive(GLenum mode) {
    if (!keeping) {
        return;
    }
    cutter.start(mode);
    ++rings.primitives;
}

void keepVertex(float x, float y, float z) {
    if (!keeping) {
        return;
    }
    KeptShape& shape = *keeping;
    if (shape.state != KeptShape::Keeping) {
        return;
    }
    const int k = vertexNumber(shape, x, y, z);
    if (k < 0) {
        shape.state = KeptShape::TooLarge;
        return;
    }
    noteRingVertex(k, cutter.mode, cutter.count);
    cutter.add(k, [&shape](int a, int b, int c) {
        if (!shape.whole.addTriangle(a, b, c)) {
            shape.state = KeptShape::TooLarge;
        }
    });
}

} // namespace gl11
