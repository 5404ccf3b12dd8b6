// Immediate mode into batches: each glVertex is taken to eye space on the CPU
// and staged; each primitive is cut into triangles as indices. A batch is drawn
// with one indexed draw when the drawing state changes, at a flush, or when its
// room runs out (a primitive then goes on in the next batch).
//
// Uploads are kept small: 20 bytes a vertex, colours as slots of a small
// palette of uniforms, and indices compared with a shadow of the index buffer,
// so that a frame whose primitives repeat the last frame's uploads no indices.
//
// A kept shape under a modelview that only translates (the common case) is an
// instance of its mesh instead, where the context draws instances: its
// offset and colour, 28 bytes, and consecutive instances of one mesh are one
// run. A run of at least instancedRunVertices vertices (copies times the
// mesh's) is one instanced draw; a shorter one is staged when it ends, copy by
// copy, since an instanced draw's own calls cost more than a few staged
// vertices. Where instancing a run draws slower than staging it (a software
// renderer), the context's frames say so, and runs are staged (choice.cpp). Either way a copy's
// position is the same sum (object space plus the translation, one addition), so its pixels are the
// same.
#include "internal.h"

#include <math.h>
#include <string.h>

namespace gl11 {
namespace {

Vertex staged[BatchVertices];
uint16_t indexShadow[FrameIndices];
int stagedCount;
int vertexBase;
int indexStart, indexCursor;
int dirtyFirst, dirtyEnd;
int shadowValid; // the shadow's leading indices known to be in the index buffer
bool batchLit;

float palette[PaletteSize][4];
int paletteCount;
uint32_t paletteSerial = 1;
int currentSlot = -1; // the palette slot of the current colour, -1 to look it up

// The primitive being cut into triangles; held[] are staged vertices.
Cutter primitive;

// The frame's instances of kept meshes; [runStart, instanceCursor) is the run
// not drawn yet, all of runMesh. The draws keep the calls' order: nothing is
// staged while a run is open (a primitive or a staged shape ends it first), so
// the batch holds only what came before the run; an instanced run draws that
// batch first, a staged one goes on after it.
Instance instances[FrameInstances];
int runStart, instanceCursor;
ShapeMesh runMesh;
bool runLit;
int instancedRunVertices = -1; // the layer's own: DefaultInstancedRunVertices, and its choice

void drawBatchOnly();
void stageRun(int first, int count);

void drawRun() {
    const int first = runStart, count = instanceCursor - runStart;
    runStart = instanceCursor;
    if (count == 0) {
        return;
    }
    const int64_t vertices = static_cast<int64_t>(count) * runMesh.vertexCount;
    const bool ownChoice = instancedRunVertices < 0;
    if (vertices < (ownChoice ? DefaultInstancedRunVertices : instancedRunVertices)) {
        stageRun(first, count);
        return;
    }
    if (ownChoice) {
        noteInstanceableRun(vertices);
        if (runsStaged()) {
            stageRun(first, count);
            return;
        }
    }
    drawBatchOnly(); // what was staged before the run
    const InstanceRun run = {runLit, &runMesh, first, count, instances + first};
    drawInstances(run);
}

void markIndex(int at, uint16_t value) {
    if (at >= shadowValid || indexShadow[at] != value) {
        indexShadow[at] = value;
        if (dirtyFirst == dirtyEnd) {
            dirtyFirst = at;
        }
        dirtyEnd = at + 1;
    }
}

void triangle(int a, int b, int c) {
    // Indices are written in order, so the range to upload runs from the first
    // changed one to the last.
    const int at = indexCursor;
    markIndex(at, static_cast<uint16_t>(a));
    markIndex(at + 1, static_cast<uint16_t>(b));
    markIndex(at + 2, static_cast<uint16_t>(c));
    indexCursor = at + 3;
}

void startBatch() {
    stagedCount = 0;
    if (vertexBase + BatchVertices > FrameVertices) {
        vertexBase = 0;
    }
    if (indexCursor + BatchVertices * MostIndicesPerVertex > FrameIndices) {
        indexCursor = 0;
    }
    indexStart = indexCursor;
    dirtyFirst = dirtyEnd = indexCursor;
    batchLit = glState.lighting;
}

// Draws what is staged and starts the next batch; the vertices the open
// primitive still needs come along, first in the new batch.
void breakBatch(bool clearPalette) {
    const int carried = glState.inBegin ? primitive.holding() : 0;
    Vertex keep[3];
    float keepColour[3][4];
    for (int i = 0; i < carried; ++i) {
        keep[i] = staged[primitive.held[i]];
        memcpy(keepColour[i], palette[keep[i].slot], sizeof keepColour[i]);
    }
    drawPending();
    if (clearPalette) {
        paletteCount = 0;
        currentSlot = -1;
    }
    for (int i = 0; i < carried; ++i) {
        if (clearPalette) {
            int slot = 0;
            while (slot < paletteCount && memcmp(palette[slot], keepColour[i], 16) != 0) {
                ++slot;
            }
            if (slot == paletteCount) {
                memcpy(palette[paletteCount++], keepColour[i], 16);
                ++paletteSerial;
            }
            keep[i].slot = static_cast<int16_t>(slot);
        }
        staged[i] = keep[i];
        primitive.held[i] = i;
    }
    stagedCount = carried;
}

// The palette slot of a colour; a full palette starts a new batch.
int slotOf(const float* colour) {
    for (int slot = 0; slot < paletteCount; ++slot) {
        if (memcmp(palette[slot], colour, 16) == 0) {
            return slot;
        }
    }
    if (paletteCount == PaletteSize) {
        breakBatch(true);
    }
    memcpy(palette[paletteCount], colour, 16);
    ++paletteSerial;
    return paletteCount++;
}

int colourSlot() {
    if (currentSlot < 0) {
        currentSlot = slotOf(glState.colour);
    }
    return currentSlot;
}

void updateNormalMatrix() {
    glState.normalMatrixDirty = false;
    const float* m = glState.modelview.top();
    // The upper 3×3, its inverse in double precision, transposed.
    const double a = m[0], b = m[4], c = m[8], d = m[1], e = m[5], f = m[9], g = m[2], h = m[6],
                 i = m[10];
    const bool identity =
        a == 1 && e == 1 && i == 1 && b == 0 && c == 0 && d == 0 && f == 0 && g == 0 && h == 0;
    glState.normalMatrixIdentity = identity;
    if (identity) {
        return;
    }
    const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    const double s = det != 0.0 ? 1.0 / det : 0.0;
    // Rows of the inverse transpose: n' = N n.
    const double n[9] = {(e * i - f * h) * s, (f * g - d * i) * s, (d * h - e * g) * s,
                         (c * h - b * i) * s, (a * i - c * g) * s, (b * g - a * h) * s,
                         (b * f - c * e) * s, (c * d - a * f) * s, (a * e - b * d) * s};
    for (int k = 0; k < 9; ++k) {
        glState.normalMatrix[k] = static_cast<float>(n[k]);
    }
}

// A vertex taken to eye space with its normal. The matrix is read into locals
// first: the stores into the staging would otherwise make it be read again.
__attribute__((always_inline)) inline void stage(Vertex& v, const float* matrix, float x, float y,
                                                 float z, const float* n, int slot) {
    float m[16];
    memcpy(m, matrix, sizeof m);
    float ex = m[0] * x + m[4] * y + m[8] * z + m[12];
    float ey = m[1] * x + m[5] * y + m[9] * z + m[13];
    float ez = m[2] * x + m[6] * y + m[10] * z + m[14];
    if (m[3] != 0.0f || m[7] != 0.0f || m[11] != 0.0f || m[15] != 1.0f) {
        const float w = m[3] * x + m[7] * y + m[11] * z + m[15];
        ex /= w;
        ey /= w;
        ez /= w;
    }
    float nx = n[0], ny = n[1], nz = n[2];
    if (!glState.normalMatrixIdentity) {
        const float* t = glState.normalMatrix;
        nx = t[0] * n[0] + t[1] * n[1] + t[2] * n[2];
        ny = t[3] * n[0] + t[4] * n[1] + t[5] * n[2];
        nz = t[6] * n[0] + t[7] * n[1] + t[8] * n[2];
    }
    v.x = ex;
    v.y = ey;
    v.z = ez;
    v.nx = normalStep(nx);
    v.ny = normalStep(ny);
    v.nz = normalStep(nz);
    v.slot = static_cast<int16_t>(slot);
}

bool roomFor(int vertices, int indices) {
    return stagedCount + vertices <= BatchVertices &&
           indexCursor + indices <= indexStart + BatchVertices * MostIndicesPerVertex;
}

// A kept mesh staged through the modelview m (translates: its upper 3x3 and
// last row are the identity's), its colour in palette slot slot; the batch
// has room for it.
void stageCopy(const ShapeMesh& mesh, const float* m, bool translates, int slot) {
    const int first = stagedCount;
    Vertex* out = staged + first;
    if (translates) {
        // The common case (a translated shape) in a loop of its own: no
        // divide, the normals already in steps. The same sums as stage's.
        // A translation alone adds: products by 1 and 0 change nothing in a
        // finite position, so the sums are stage's, but for a zero's sign.
        const bool translation = m[0] == 1.0f && m[5] == 1.0f && m[10] == 1.0f && m[1] == 0.0f &&
                                 m[2] == 0.0f && m[4] == 0.0f && m[6] == 0.0f && m[8] == 0.0f &&
                                 m[9] == 0.0f;
        for (int i = 0; i < mesh.vertexCount; ++i) {
            const float x = mesh.position[i][0], y = mesh.position[i][1], z = mesh.position[i][2];
            Vertex& v = out[i];
            if (translation) {
                v.x = x + m[12];
                v.y = y + m[13];
                v.z = z + m[14];
            } else {
                v.x = m[0] * x + m[4] * y + m[8] * z + m[12];
                v.y = m[1] * x + m[5] * y + m[9] * z + m[13];
                v.z = m[2] * x + m[6] * y + m[10] * z + m[14];
            }
            v.nx = mesh.normalStep[i][0];
            v.ny = mesh.normalStep[i][1];
            v.nz = mesh.normalStep[i][2];
            v.slot = static_cast<int16_t>(slot);
        }
    } else {
        for (int i = 0; i < mesh.vertexCount; ++i) {
            const float* p = mesh.position[i];
            stage(out[i], m, p[0], p[1], p[2], mesh.normal[i], slot);
        }
    }
    stagedCount += mesh.vertexCount;

    // The indices, compared with the shadow while they match (a repeated
    // frame), then written; four at a time, as lanes of a 64-bit word
    // (first + index stays below 65536, so no lane carries into the next).
    const int at = indexCursor;
    const int count = mesh.indexCount;
    uint16_t* shadow = indexShadow + at;
    const uint64_t lanes = 0x0001000100010001ull * static_cast<uint16_t>(first);
    int known = shadowValid - at; // of these indices, how many the shadow holds
    known = known < 0 ? 0 : (known > count ? count : known);
    int i = 0;
    for (; i + 4 <= known; i += 4) {
        uint64_t local, held;
        memcpy(&local, mesh.index + i, sizeof local);
        memcpy(&held, shadow + i, sizeof held);
        if (local + lanes != held) {
            break;
        }
    }
    while (i < known && shadow[i] == static_cast<uint16_t>(first + mesh.index[i])) {
        ++i;
    }
    if (i < count) {
        if (dirtyFirst == dirtyEnd) {
            dirtyFirst = at + i;
        }
        dirtyEnd = at + count;
        for (; i + 4 <= count; i += 4) {
            uint64_t local;
            memcpy(&local, mesh.index + i, sizeof local);
            local += lanes;
            memcpy(shadow + i, &local, sizeof local);
        }
        for (; i < count; ++i) {
            shadow[i] = static_cast<uint16_t>(first + mesh.index[i]);
        }
    }
    indexCursor = at + count;
}

// The run's copies staged after what the batch holds, each at its offset in
// its colour: the vertices addShape would have staged for it.
void stageRun(int first, int count) {
    if (indexCursor > indexStart && batchLit != runLit) {
        drawBatchOnly();
    }
    for (int i = first; i < first + count; ++i) {
        const Instance& copy = instances[i];
        if (!roomFor(runMesh.vertexCount, runMesh.indexCount)) {
            drawBatchOnly();
        }
        const int slot = slotOf(copy.colour); // a full palette draws the batch, with room
        if (indexCursor == indexStart) {
            batchLit = runLit; // the state is still the run's: what changes it ends the run
        }
        float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        memcpy(m + 12, copy.offset, sizeof copy.offset);
        stageCopy(runMesh, m, true, slot);
    }
}

} // namespace

int16_t normalStep(float value) {
    const float scaled = value * 32767.0f;
    if (!(scaled > -32767.0f)) {
        return -32767; // NaN too
    }
    if (scaled > 32767.0f) {
        return 32767;
    }
    return static_cast<int16_t>(rintf(scaled)); // rintf, not lrintf: one wasm instruction
}

void setGlLayerInstancedRun(int vertices) {
    drawPending(); // the open run is drawn as it was chosen
    instancedRunVertices = vertices;
}

int glLayerInstancedRun() {
    return instancedRunVertices;
}

const uint16_t* glLayerIndexShadow() {
    return indexShadow;
}

void colourChanged() {
    currentSlot = -1;
}

void resetBatcher() {
    stagedCount = 0;
    vertexBase = 0;
    indexStart = indexCursor = 0;
    dirtyFirst = dirtyEnd = 0;
    paletteCount = 0;
    currentSlot = -1;
    ++paletteSerial;
    primitive.start(0);
    shadowValid = 0; // the new index buffer holds nothing known
    runStart = instanceCursor = 0;
    startBatch();
}

namespace {

// Draws the staged batch, not the open run.
void drawBatchOnly() {
    const int count = indexCursor - indexStart;
    if (count > 0) {
        Batch batch;
        batch.lit = batchLit;
        batch.vertexBase = vertexBase;
        batch.vertexCount = stagedCount;
        batch.vertices = staged;
        batch.indexStart = indexStart;
        batch.indexCount = count;
        batch.dirtyFirst = dirtyFirst;
        batch.dirtyEnd = dirtyEnd;
        batch.indices = indexShadow;
        batch.palette = palette[0];
        batch.paletteCount = paletteCount;
        batch.paletteSerial = paletteSerial;
        drawBatch(batch);
        if (dirtyEnd > shadowValid) {
            shadowValid = dirtyEnd;
        }
        vertexBase += stagedCount;
    } else {
        indexCursor = indexStart; // nothing to draw: the room is reused
    }
    startBatch();
}

} // namespace

void drawPending() {
    drawRun();
    drawBatchOnly();
}

void startFrame() {
    drawPending();
    vertexBase = 0;
    indexCursor = 0;
    runStart = instanceCursor = 0;
    startBatch();
}

void beginPrimitive(GLenum mode) {
    primitive.start(mode);
    drawRun(); // an open run goes before the primitive
    if (batchLit != glState.lighting) {
        drawPending();
    }
}

void endPrimitive() {
    primitive.start(0); // an unfinished triangle or quad is dropped, as GL drops it
}

void addVertex(float x, float y, float z) {
    if (!roomFor(1, MostIndicesPerVertex)) {
        breakBatch(false);
    }
    const int slot = colourSlot();
    if (glState.normalMatrixDirty) {
        updateNormalMatrix();
    }
    const int k = stagedCount++;
    stage(staged[k], glState.modelview.top(), x, y, z, glState.normal, slot);
    primitive.add(k, [](int a, int b, int c) { triangle(a, b, c); });
}

namespace {

void addInstance(const ShapeMesh& mesh, const float* m) {
    if (instanceCursor > runStart && (runLit != glState.lighting || runMesh.region != mesh.region ||
                                      runMesh.serial != mesh.serial)) {
        drawRun();
    }
    if (instanceCursor == FrameInstances) {
        drawRun();
        runStart = instanceCursor = 0; // the ring starts over
    }
    if (instanceCursor == runStart) {
        runMesh = mesh;
        runLit = glState.lighting;
    }
    Instance& instance = instances[instanceCursor++];
    memcpy(instance.offset, m + 12, sizeof instance.offset);
    memcpy(instance.colour, glState.colour, sizeof instance.colour);
}

} // namespace

void addShape(const ShapeMesh& mesh) {
    if (glState.normalMatrixDirty) {
        updateNormalMatrix();
    }
    float m[16];
    memcpy(m, glState.modelview.top(), sizeof m);
    // The upper 3x3 is the identity when the normal matrix is.
    const bool translates = glState.normalMatrixIdentity && m[3] == 0.0f && m[7] == 0.0f &&
                            m[11] == 0.0f && m[15] == 1.0f;
    if (translates && instancing()) {
        addInstance(mesh, m);
        return;
    }
    drawRun(); // an open run goes before the shape
    if (batchLit != glState.lighting || !roomFor(mesh.vertexCount, mesh.indexCount)) {
        drawPending();
    }
    const int slot = colourSlot(); // a full palette starts a new batch, with room
    stageCopy(mesh, m, translates, slot);
}

} // namespace gl11

using namespace gl11;

extern "C" {

void glBegin(GLenum mode) {
    if (glState.inBegin) {
        setGlError(GL_INVALID_OPERATION);
        return;
    }
    if (mode < GL_TRIANGLES || mode > GL_POLYGON) {
        setGlError(GL_INVALID_ENUM); // points and lines are not in this subset
        return;
    }
    beginPrimitive(mode);
    glState.inBegin = true;
}

void glEnd() {
    if (!glState.inBegin) {
        setGlError(GL_INVALID_OPERATION);
        return;
    }
    glState.inBegin = false;
    endPrimitive();
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    if (glState.inBegin) {
        addVertex(x, y, z); // outside glBegin/glEnd a vertex draws nothing
    }
}
}
