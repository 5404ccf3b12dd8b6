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
