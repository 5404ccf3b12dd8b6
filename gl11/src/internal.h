// The layer's GL 1.1 state and the batcher, shared by its source files.
#pragma once

#include "gles.h"

#include <stdint.h>

constexpr int StackDepth = 32;
constexpr int LightCount = 8;
constexpr int PaletteSize = 16;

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
// triangles its primitives were cut into, numbered from 0.
struct ShapeMesh {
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
// Stages a kept shape as its vertices would have been, outside glBegin/glEnd.
void addShape(const ShapeMesh& mesh);
// While a shape is being kept, its primitives and vertices go to shapes.cpp too.
extern bool keepingShape;
void keepPrimitive(GLenum mode);
void keepVertex(float x, float y, float z);

// Shaders and GPU buffers.
bool makeGpuObjects(char* failure, int failureSize);
void releaseGpuObjects();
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
// For the frame replay: the index buffer and its shadow, and a way to make the
// layer set its program, uniforms and fixed state again at its next draw.
GLuint layerIndexBuffer();
const uint16_t* indexShadowData();
void forgetGpuState();
extern uint64_t statVertexBytes, statIndexBytes, statUniformBytes;
extern uint32_t statDraws, statVertices;
