// The page benchmark's floor: one frame's WebGL calls recorded as the layer
// makes them (through the call table, swapped for recorders while capturing)
// and issued again with nothing of the layer in between. The replay draws
// from an index buffer of its own, filled once with what the frame's draws
// read from the layer's frame index buffer, so that frames the layer draws
// meanwhile cannot change what it draws. Linked into the test page and the
// native tests only, never into the shipped page.
#include "replay.h"

#include "gl11/gpu.h"
#include "gl11/host.h"

#include <stdlib.h>
#include <string.h>

using namespace gl11;

namespace {

constexpr int OpCapacity = 8192;
constexpr size_t DataCapacity = 8u << 20; // a full pool's frame uploads 5.5 MB

enum OpKind {
    Clear,
    ClearColor,
    ClearDepthf,
    DepthFunc,
    Enable,
    Disable,
    EnableVertexAttribArray,
    DisableVertexAttribArray,
    Viewport,
    UseProgram,
    Uniform4fv,
    UniformMatrix4fv,
    BufferSubData,
    VertexAttribPointer,
    DrawElements,
    DrawElementsInstanced,
    BindBuffer,
    Flush,
    DrawArrays, // the single batch's only
};

struct Op {
    OpKind kind;
    uint32_t a, b, c, d, e, f; // the call's integer arguments
    float x[4];                // its float arguments
    size_t data;               // offset of its data in the store
    size_t bytes;
};

struct Store {
    Op ops[OpCapacity];
    int opCount;
    size_t used;
    bool overflow;
    // Aligned: emscripten's WebGL bindings read float arrays as HEAPF32[p >> 2],
    // so a float array at an address not a multiple of 4 would be read shifted.
    alignas(16) uint8_t data[DataCapacity];
};

// The frame as its single batch: its state calls in order, and before each
// one that ends a run of draws, that run's triangles (the vertices their
// indices name, in order) as one upload and one draw.
constexpr int VertexBytes = 20; // the layer's staged vertex: position, normal, palette slot
struct SingleBatch {
    Op ops[OpCapacity];
    int opCount;
    uint8_t* vertices; // every run's, one after the other
    size_t bytes, room;
    uint8_t* frameVertices; // the layer's vertex buffer as the frame filled it
    size_t frameRoom;
    bool made;
};

Store* store;
SingleBatch* single;
GLuint singleBuffer; // of the context replayIndices was made in
bool capturing;
bool captured;
Gles real;
GLuint replayIndices;
uint32_t replayGeneration; // of the layer's context that holds replayIndices
int indexEnd;              // indices the frame's draws read from the layer's frame index buffer
GLuint boundIndices;       // while capturing: the element array buffer bound

Op* next(OpKind kind, const void* data, size_t bytes) {
    if (store->opCount == OpCapacity || store->used + bytes > DataCapacity) {
        store->overflow = true;
        return NULL;
    }
    Op* op = &store->ops[store->opCount++];
    memset(op, 0, sizeof *op);
    op->kind = kind;
    op->data = store->used;
    op->bytes = bytes;
    if (bytes) {
        memcpy(store->data + store->used, data, bytes);
        store->used += (bytes + 7) & ~static_cast<size_t>(7);
    }
    return op;
}

void recClear(GLbitfield mask) {
    if (Op* op = next(Clear, NULL, 0)) {
        op->a = mask;
    }
    real.clear(mask);
}
void recClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    if (Op* op = next(ClearColor, NULL, 0)) {
        op->x[0] = r;
        op->x[1] = g;
        op->x[2] = b;
        op->x[3] = a;
    }
    real.clearColor(r, g, b, a);
}
void recClearDepthf(GLfloat depth) {
    if (Op* op = next(ClearDepthf, NULL, 0)) {
        op->x[0] = depth;
    }
    real.clearDepthf(depth);
}
void recDepthFunc(GLenum func) {
    if (Op* op = next(DepthFunc, NULL, 0)) {
        op->a = func;
    }
    real.depthFunc(func);
}
void recEnable(GLenum cap) {
    if (Op* op = next(Enable, NULL, 0)) {
        op->a = cap;
    }
    real.enable(cap);
}
void recDisable(GLenum cap) {
    if (Op* op = next(Disable, NULL, 0)) {
        op->a = cap;
    }
    real.disable(cap);
}
void recEnableVertexAttribArray(GLuint index) {
    if (Op* op = next(EnableVertexAttribArray, NULL, 0)) {
        op->a = index;
    }
    real.enableVertexAttribArray(index);
}
void recDisableVertexAttribArray(GLuint index) {
    if (Op* op = next(DisableVertexAttribArray, NULL, 0)) {
        op->a = index;
    }
    real.disableVertexAttribArray(index);
}
void recViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    if (Op* op = next(Viewport, NULL, 0)) {
        op->a = x;
        op->b = y;
        op->c = width;
        op->d = height;
    }
    real.viewport(x, y, width, height);
}
void recUseProgram(GLuint program) {
    if (Op* op = next(UseProgram, NULL, 0)) {
        op->a = program;
    }
    real.useProgram(program);
}
void recUniform4fv(GLint location, GLsizei count, const GLfloat* values) {
    if (Op* op = next(Uniform4fv, values, count * 4 * sizeof(float))) {
        op->a = location;
        op->b = count;
    }
    real.uniform4fv(location, count, values);
}
void recUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose,
                         const GLfloat* values) {
    if (Op* op = next(UniformMatrix4fv, values, count * 16 * sizeof(float))) {
        op->a = location;
        op->b = count;
        op->c = transpose;
    }
    real.uniformMatrix4fv(location, count, transpose, values);
}
void recBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
    if (Op* op = next(BufferSubData, data, size)) {
        op->a = target;
        op->b = static_cast<uint32_t>(offset);
    }
    real.bufferSubData(target, offset, size, data);
}
void recVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized,
                            GLsizei stride, const void* pointer) {
    if (Op* op = next(VertexAttribPointer, NULL, 0)) {
        op->a = index;
        op->b = size;
        op->c = type;
        op->d = normalized;
        op->e = stride;
        op->f = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
    }
    real.vertexAttribPointer(index, size, type, normalized, stride, pointer);
}
void recDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    if (Op* op = next(DrawElements, NULL, 0)) {
        op->a = mode;
        op->b = count;
        op->c = type;
        op->f = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(indices));
        if (boundIndices == glLayerIndexBuffer()) {
            const int end = static_cast<int>(op->f / 2) + count;
            indexEnd = end > indexEnd ? end : indexEnd;
        }
    }
    real.drawElements(mode, count, type, indices);
}
void recDrawElementsInstanced(GLenum mode, GLsizei count, GLenum type, const void* indices,
                              GLsizei instances) {
    if (Op* op = next(DrawElementsInstanced, NULL, 0)) {
        op->a = mode;
        op->b = count;
        op->c = type;
        op->d = instances;
        op->f = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(indices));
    }
    real.drawElementsInstanced(mode, count, type, indices, instances);
}
void recBindBuffer(GLenum target, GLuint buffer) {
    if (Op* op = next(BindBuffer, NULL, 0)) {
        op->a = target;
        op->b = buffer;
    }
    if (target == GL_ELEMENT_ARRAY_BUFFER) {
        boundIndices = buffer;
    }
    real.bindBuffer(target, buffer);
}

void recFlush() {
    next(Flush, NULL, 0);
    real.flush();
}

void stopRecording() {
    gles = real;
    capturing = false;
}

bool grow(uint8_t*& data, size_t& room, size_t wanted) {
    if (wanted <= room) {
        return true;
    }
    size_t next = room ? room : (1u << 20);
    while (next < wanted) {
        next *= 2;
    }
    uint8_t* grown = static_cast<uint8_t*>(realloc(data, next)); // at a capture, not a replay
    if (!grown) {
        return false;
    }
    data = grown;
    room = next;
    return true;
}

// The captured ops as the single batch; false when the frame cannot be one
// (an instanced draw, or no memory).
bool makeSingleBatch() {
    if (!single) {
        single = static_cast<SingleBatch*>(calloc(1, sizeof(SingleBatch)));
        if (!single) {
            return false;
        }
    }
    SingleBatch& b = *single;
    b.opCount = 0;
    b.bytes = 0;
    b.made = false;
    const uint16_t* indices = glLayerIndexShadow();
    size_t runStart = 0; // of the open run's vertices in b.vertices
    uint32_t base = 0;   // the bytes the position attribute starts at
    const auto endRun = [&]() {
        if (b.bytes > runStart) {
            Op& op = b.ops[b.opCount++];
            memset(&op, 0, sizeof op);
            op.kind = DrawArrays;
            op.data = runStart;
            op.bytes = b.bytes - runStart;
            runStart = b.bytes;
        }
    };
    for (int i = 0; i < store->opCount; ++i) {
        const Op& op = store->ops[i];
        switch (op.kind) {
        case DrawElementsInstanced:
            return false;
        case BufferSubData:
            if (op.a == GL_ARRAY_BUFFER) {
                if (!grow(b.frameVertices, b.frameRoom, op.b + op.bytes)) {
                    return false;
                }
                memcpy(b.frameVertices + op.b, store->data + op.data, op.bytes);
            }
            break;
        case VertexAttribPointer:
            if (op.a == 0) {
                base = op.f;
            }
            break;
        case DrawElements: {
            const int first = static_cast<int>(op.f / 2);
            if (!grow(b.vertices, b.room, b.bytes + static_cast<size_t>(op.b) * VertexBytes)) {
                return false;
            }
            for (uint32_t k = 0; k < op.b; ++k) {
                memcpy(b.vertices + b.bytes,
                       b.frameVertices + base + indices[first + k] * VertexBytes, VertexBytes);
                b.bytes += VertexBytes;
            }
            break;
        }
        case BindBuffer:
        case Flush:
        case EnableVertexAttribArray:
        case DisableVertexAttribArray:
        case DrawArrays:
            break; // the single batch binds, points and draws its own
        default:   // a change of state: the run drawn under the state before it ends
            if (b.opCount + 2 > OpCapacity) {
                return false;
            }
            endRun();
            b.ops[b.opCount++] = op;
        }
    }
    endRun();
    b.made = true;
    return true;
}

// A change of state as it was recorded (both replays issue them the same
// way); false for an op that is not one.
bool replayStateOp(const Op& op, const void* data, GlLayerStats& stats) {
    switch (op.kind) {
    case Clear:
        gles.clear(op.a);
        return true;
    case ClearColor:
        gles.clearColor(op.x[0], op.x[1], op.x[2], op.x[3]);
        return true;
    case ClearDepthf:
        gles.clearDepthf(op.x[0]);
        return true;
    case DepthFunc:
        gles.depthFunc(op.a);
        return true;
    case Enable:
        gles.enable(op.a);
        return true;
    case Disable:
        gles.disable(op.a);
        return true;
    case Viewport:
        gles.viewport(op.a, op.b, op.c, op.d);
        return true;
    case UseProgram:
        gles.useProgram(op.a);
        return true;
    case Uniform4fv:
        gles.uniform4fv(op.a, op.b, static_cast<const float*>(data));
        stats.uniformBytes += op.bytes;
        return true;
    case UniformMatrix4fv:
        gles.uniformMatrix4fv(op.a, op.b, op.c, static_cast<const float*>(data));
        stats.uniformBytes += op.bytes;
        return true;
    default:
        return false;
    }
}

} // namespace

void captureGlFrame() {
    if (capturing) {
        return;
    }
    if (replayIndices && replayGeneration != glLayerGeneration()) {
        replayIndices = 0; // it went with the context it was made in
        singleBuffer = 0;
        captured = false;
    }
    if (single) {
        single->made = false;
    }
    if (!store) {
        store = static_cast<Store*>(malloc(sizeof(Store))); // once, for the benchmark only
        if (!store) {
            return;
        }
    }
    flushGlLayer(); // what is batched belongs to the frame before
    // The frame then sets its program, uniforms and buffers itself, so that
    // the replay needs nothing else.
    forgetGlLayerGpuState();
    boundIndices = glLayerIndexBuffer();
    store->opCount = 0;
    store->used = 0;
    store->overflow = false;
    indexEnd = 0;
    captured = false;
    real = gles;
    gles.clear = recClear;
    gles.clearColor = recClearColor;
    gles.clearDepthf = recClearDepthf;
    gles.depthFunc = recDepthFunc;
    gles.enable = recEnable;
    gles.disable = recDisable;
    gles.enableVertexAttribArray = recEnableVertexAttribArray;
    gles.disableVertexAttribArray = recDisableVertexAttribArray;
    gles.viewport = recViewport;
    gles.useProgram = recUseProgram;
    gles.uniform4fv = recUniform4fv;
    gles.uniformMatrix4fv = recUniformMatrix4fv;
    gles.bufferSubData = recBufferSubData;
    gles.vertexAttribPointer = recVertexAttribPointer;
    gles.drawElements = recDrawElements;
    if (gles.drawElementsInstanced) {
        gles.drawElementsInstanced = recDrawElementsInstanced;
    }
    gles.bindBuffer = recBindBuffer;
    gles.flush = recFlush;
    capturing = true;
}

void endGlFrameCapture() {
    if (!capturing) {
        return;
    }
    flushGlLayer();
    stopRecording();
    if (store->overflow) {
        return;
    }
    if (!replayIndices) {
        gles.genBuffers(1, &replayIndices);
        replayGeneration = glLayerGeneration();
    }
    gles.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, replayIndices);
    gles.bufferData(GL_ELEMENT_ARRAY_BUFFER, indexEnd > 0 ? indexEnd * 2 : 2, glLayerIndexShadow(),
                    GL_STATIC_DRAW);
    if (makeSingleBatch()) {
        if (!singleBuffer) {
            gles.genBuffers(1, &singleBuffer);
        }
        gles.bindBuffer(GL_ARRAY_BUFFER, singleBuffer);
        gles.bufferData(GL_ARRAY_BUFFER, single->bytes ? single->bytes : 4, NULL, GL_STREAM_DRAW);
    }
    forgetGlLayerGpuState(); // the layer's own buffers bound again
    captured = true;
}

bool glFrameCaptured() {
    return captured;
}

GlLayerStats replayGlFrame() {
    GlLayerStats stats = GlLayerStats();
    if (!captured || replayGeneration != glLayerGeneration()) {
        return stats;
    }
    flushGlLayer();
    gles.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, replayIndices);
    for (int i = 0; i < store->opCount; ++i) {
        const Op& op = store->ops[i];
        const void* data = store->data + op.data;
        if (replayStateOp(op, data, stats)) {
            continue;
        }
        switch (op.kind) {
        case EnableVertexAttribArray:
            gles.enableVertexAttribArray(op.a);
            break;
        case DisableVertexAttribArray:
            gles.disableVertexAttribArray(op.a);
            break;
        case BufferSubData:
            gles.bufferSubData(op.a, op.b, op.bytes, data);
            (op.a == GL_ARRAY_BUFFER ? stats.vertexBytes : stats.indexBytes) += op.bytes;
            break;
        case VertexAttribPointer:
            gles.vertexAttribPointer(op.a, op.b, op.c, op.d, op.e,
                                     reinterpret_cast<const void*>(static_cast<uintptr_t>(op.f)));
            break;
        case DrawElements:
            gles.drawElements(op.a, op.b, op.c,
                              reinterpret_cast<const void*>(static_cast<uintptr_t>(op.f)));
            ++stats.draws;
            break;
        case DrawElementsInstanced:
            gles.drawElementsInstanced(op.a, op.b, op.c,
                                       reinterpret_cast<const void*>(static_cast<uintptr_t>(op.f)),
                                       op.d);
            ++stats.draws;
            break;
        case BindBuffer: // the frame's indices from the replay's own copy
            gles.bindBuffer(op.a, op.a == GL_ELEMENT_ARRAY_BUFFER && op.b == glLayerIndexBuffer()
                                      ? replayIndices
                                      : op.b);
            break;
        case Flush:
            gles.flush();
            break;
        default: // DrawArrays: only in the single batch
            break;
        }
    }
    forgetGlLayerGpuState(); // the layer sets its own program, uniforms and buffers again
    return stats;
}

bool singleBatchCaptured() {
    return captured && single && single->made && replayGeneration == glLayerGeneration();
}

GlLayerStats replaySingleBatchFrame() {
    GlLayerStats stats = GlLayerStats();
    if (!singleBatchCaptured()) {
        return stats;
    }
    flushGlLayer();
    gles.bindBuffer(GL_ARRAY_BUFFER, singleBuffer);
    for (int i = 0; i < single->opCount; ++i) {
        const Op& op = single->ops[i];
        const void* data = store->data + op.data;
        switch (op.kind) {
        case DrawArrays: {
            // The layer's vertex layout: position, then normal and palette slot.
            gles.bufferSubData(GL_ARRAY_BUFFER, op.data, op.bytes, single->vertices + op.data);
            gles.vertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, VertexBytes,
                                     reinterpret_cast<const void*>(op.data));
            gles.vertexAttribPointer(1, 4, GL_SHORT, GL_FALSE, VertexBytes,
                                     reinterpret_cast<const void*>(op.data + 12));
            gles.drawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(op.bytes / VertexBytes));
            stats.vertexBytes += op.bytes;
            stats.vertices += static_cast<uint32_t>(op.bytes / VertexBytes);
            ++stats.draws;
            break;
        }
        default:
            replayStateOp(op, data, stats);
            break;
        }
    }
    forgetGlLayerGpuState();
    return stats;
}

void dropGlFrame() {
    if (capturing) {
        stopRecording();
    }
    if (replayIndices && replayGeneration == glLayerGeneration()) {
        gles.deleteBuffers(1, &replayIndices);
        if (singleBuffer) {
            gles.deleteBuffers(1, &singleBuffer);
        }
    }
    replayIndices = 0;
    singleBuffer = 0;
    if (single) {
        free(single->vertices);
        free(single->frameVertices);
        free(single);
        single = NULL;
    }
    free(store);
    store = NULL;
    captured = false;
}
