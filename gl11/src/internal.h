// The layer's internal header: its sizes, its GL 1.1 state, the batcher, the
// kept shapes' meshes and the draws, shared by its source files (the host's
// interface is gl11/host.h; the GPU's call table gl11/gpu.h).
#pragma once

#include "gl11/gpu.h"
#include "gl11/host.h"

#include <stdint.h>

namespace gl11 {

constexpr int StackDepth = 32;
constexpr int LightCount = 8;
constexpr int PaletteSize = 16; // also the shaders' uPalette[PaletteSize]

// The buffers: a batch of 16-bit indices, the frame's vertex buffer (batches
// side by side) and its index buffer.
constexpr int BatchVertices = 65536;
constexpr int FrameVertices = 1 << 19;
constexpr int FrameIndices = 1 << 21;
constexpr int MostIndicesPerVertex = 6;

// Kept shapes: slots, and the room of each kept mesh (in the static buffers
// too: one region per mesh, whole or outline).
constexpr int ShapeSlots = 4;
constexpr int ShapeVertices = 2048;
constexpr int ShapeIndices = 6 * ShapeVertices;
constexpr int MeshRegions = 2 * ShapeSlots;
// Instances of kept shapes a frame (the ring of the instance buffer).
constexpr int FrameInstances = 4096;

// The lit shader's uniform vec4 uLight[LightSlots], slot by slot; the shader
// text reads the same names (programs.cpp defines them for it).
#define GL11_LIGHT_SLOTS(X)                                                                        \
    X(LightDirection) /* eye space; a position when the light is positional */                     \
    X(LightHalf)      /* the half vector of a directional light and the viewer */                  \
    X(LightAmbient)                                                                                \
    X(LightDiffuse)                                                                                \
    X(LightSpecular)                                                                               \
    X(MaterialAmbient)                                                                             \
    X(MaterialDiffuse)                                                                             \
    X(MaterialSpecular)                                                                            \
    X(MaterialEmission)                                                                            \
    X(ModelAmbient)                                                                                \
    X(ColourTracking) /* 1 where the vertex colour stands for ambient, diffuse, ... */             \
    X(LightOptions)   /* shininess, positional, light 0 on */
enum LightSlot {
#define GL11_LIGHT_SLOT(name) name,
    GL11_LIGHT_SLOTS(GL11_LIGHT_SLOT)
#undef GL11_LIGHT_SLOT
        LightSlots
};

struct MatrixStack {
    float m[StackDepth][16]; // column by column, as GL stores them
    int depth;               // entries in use; the top is m[depth - 1]
    float* top() { return m[depth - 1]; }
};

struct Material {
    float ambient[4];
    float diffuse[4];
    float specular[4];
    float emission[4];
    float shininess;
};

struct Light {
    float ambient[4];
    float diffuse[4];
    float specular[4];
    float position[4]; // in eye space
};

struct GlState {
    GLenum error;
    bool inBegin;
    bool lighting, colourMaterial, depthTest;
    bool lights[LightCount];
    GLenum shadeModel, perspectiveHint, depthFunc;
    GLenum colourMaterialFace, colourMaterialMode, matrixMode;
    float clearColour[4];
    double clearDepth;
    GLint viewport[4];
    MatrixStack modelview, projection;
    float colour[4], normal[3], texCoord[2];
    Material front, back;
    Light light[LightCount];
    float modelAmbient[4];
    // Derived from the modelview: the normals' transform (inverse transpose).
    bool normalMatrixDirty, normalMatrixIdentity;
    float normalMatrix[9];
    uint32_t uniformSerial; // raised by every change the lit shader's uniforms show
};

extern GlState glState;

// What went to the GPU since the host last took it (lifecycle.cpp keeps it;
// only the draws in programs.cpp add to it).
extern GlLayerStats layerStats;

// Every GL 1.1 state back to its default (state.cpp, matrix.cpp).
void resetState();
void resetMatrices();

void setGlError(GLenum error);
// False (and GL_INVALID_OPERATION) between glBegin and glEnd.
bool outsideBegin();

// The vertex the shaders read: eye-space position, eye-space normal in
// 1/32767 steps, and the palette slot of its colour. 20 bytes.
struct Vertex {
    float x, y, z;
    int16_t nx, ny, nz, slot;
};

// Cuts a primitive into triangles as its vertices come (quads and quad strips
// along v0-v2, as Mesa does), holding the vertices it still needs.
struct Cutter {
    GLenum mode;
    int count;   // vertices the primitive has had
    int held[3]; // the ones it still needs, by the caller's numbering

    void start(GLenum primitive) {
        mode = primitive;
        count = 0;
    }
    // How many of held[] are in use.
    int holding() const {
        switch (mode) {
        case GL_TRIANGLES:
            return count % 3;
        case GL_QUADS:
            return count % 4;
        case GL_QUAD_STRIP:
            return count < 2 ? count : (count % 2 == 0 ? 2 : 3);
        default:
            return count < 2 ? count : 2;
        }
    }
    // Vertex k comes; triangle(a, b, c) is called for each triangle it ends.
    template <class Triangle> void add(int k, Triangle triangle) {
        const int n = count++;
        switch (mode) {
        case GL_TRIANGLES:
            if (n % 3 == 2) {
                triangle(held[0], held[1], k);
            } else {
                held[n % 3] = k;
            }
            break;
        case GL_QUADS:
            if (n % 4 == 3) {
                triangle(held[0], held[1], held[2]);
                triangle(held[0], held[2], k);
            } else {
                held[n % 4] = k;
            }
            break;
        case GL_TRIANGLE_STRIP:
            if (n < 2) {
                held[n] = k;
            } else {
                if (n % 2 == 0) {
                    triangle(held[0], held[1], k);
                } else {
                    triangle(held[1], held[0], k);
                }
                held[0] = held[1];
                held[1] = k;
            }
            break;
        case GL_QUAD_STRIP: // the quad a0 a1 b1 b0, cut along a0-b1
            if (n < 2) {
                held[n] = k;
            } else if (n % 2 == 0) {
                held[2] = k;
            } else {
                triangle(held[0], held[1], k);
                triangle(held[0], k, held[2]);
                held[0] = held[2];
                held[1] = k;
            }
            break;
        default: // GL_TRIANGLE_FAN, GL_POLYGON
            if (n < 2) {
                held[n] = k;
            } else {
                triangle(held[0], held[1], k);
                held[1] = k;
            }
        }
    }
};

// A normal in the vertices' 1/32767 steps.
int16_t normalStep(float value);

// A shape kept by shapes.cpp, in object space: its distinct vertices and the
// triangles its primitives were cut into, numbered from 0. region is its
// place in the static buffers, serial changes whenever the region's mesh does.
struct ShapeMesh {
    int region;
    uint32_t serial;
    int vertexCount, indexCount;
    const float (*position)[3];
    const float (*normal)[3];
    const int16_t (*normalStep)[3]; // the normals in the vertices' steps, untransformed
    const uint16_t* index;
};

// Draws the pending batch, if any (before any change of drawing state).
void drawPending();
// A frame starts: the pending batch is drawn and the buffers start over.
void startFrame();
void resetBatcher();
// The current colour changed: its palette slot is looked up again.
void colourChanged();
void beginPrimitive(GLenum mode);
void endPrimitive();
void addVertex(float x, float y, float z);
// Draws a kept shape as its vertices would have been, outside glBegin/glEnd:
// an instance of its static mesh where the context draws instances and the
// modelview only translates, staged through the modelview otherwise.
void addShape(const ShapeMesh& mesh);

// The context's choice of instancing runs or staging them, from its frames'
// times (choice.cpp): a run that could be instanced is noted, the choice read,
// and each swap ends a frame.
void resetChoice();
void noteInstanceableRun(int64_t vertices);
bool runsStaged();
void frameSwapped();

// Shaders and GPU buffers; instancing tells whether kept shapes are drawn as
// instances (the context offers it and the host left the calls in the table).
bool makeGpuObjects(char* failure, int failureSize);
void releaseGpuObjects();
bool instancing();
struct Batch {
    bool lit;
    int vertexBase;  // first vertex of the batch in the vertex buffer
    int vertexCount; // vertices staged for it
    const Vertex* vertices;
    int indexStart; // first index in the index buffer
    int indexCount;
    int dirtyFirst, dirtyEnd; // indices to upload first
    const uint16_t* indices;  // the whole index buffer's shadow
    const float* palette;
    int paletteCount;
    uint32_t paletteSerial;
};
void drawBatch(const Batch& batch);

// One instance of a kept mesh: its offset in eye space (the modelview's
// translation) and its colour.
struct Instance {
    float offset[3];
    float colour[4];
};
// Consecutive instances of one kept mesh, drawn with one instanced draw.
struct InstanceRun {
    bool lit;
    const ShapeMesh* mesh;
    int first; // in the frame's instance buffer
    int count;
    const Instance* instances; // the run's own, count of them
};
void drawInstances(const InstanceRun& run);

} // namespace gl11
