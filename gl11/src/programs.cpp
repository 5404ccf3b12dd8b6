// The two shaders (lit and unlit), the GPU buffers, and the draw of a batch
// with the uniforms it needs. GL 1.1 lighting per vertex for light 0, with an
// infinite viewer: emission, the light model's ambient and the light's ambient,
// diffuse and specular terms, the material's colours taken from the vertex
// colour where colour material says so; Gouraud shading between vertices.
#include "internal.h"
#include "text.h"

#include <math.h>
#include <string.h>

#include <initializer_list>

namespace gl11 {
namespace {

// Sizes in bytes. A Vertex takes 20, so the frame's vertices need 524288 * 20 = 10485760 bytes; an
// index takes 2. The mesh buffers hold MeshRegions equal regions, which is why a region number
// alone gives a mesh's place in both.
constexpr int FrameVertexBytes = FrameVertices * static_cast<int>(sizeof(Vertex));
constexpr int FrameIndexBytes = FrameIndices * 2;
constexpr int MeshVertexBytes = MeshRegions * ShapeVertices * static_cast<int>(sizeof(Vertex));
constexpr int MeshIndexBytes = MeshRegions * ShapeIndices * 2;
constexpr int FrameInstanceBytes = FrameInstances * static_cast<int>(sizeof(Instance));

// Staged vertices of a batch worth sending on to the GPU at once.
constexpr int LargeBatch = 8192;

// Attribute locations: the vertex's, and an instance's (kept shapes).
enum { PositionAttribute, NormalAttribute, OffsetAttribute, ColourAttribute };

// The shaders' sizes and uLight's slots, written by makeGpuObjects from the
// constants above, so that the shader text and the C++ cannot disagree.
char definitions[1024];

// Kept apart from the other pieces because #version has to come before everything else in a
// shader, the definitions included.
const char* const VersionLine = "#version 100\n";

// aNormal has four components: xyz is the normal in steps of 1/32767, and w is the palette slot,
// which the staged programs read and the instanced ones ignore.
const char* const VertexHeader = "attribute vec3 aPosition;\n"
                                 "attribute vec4 aNormal;\n"
                                 "uniform mat4 uProjection;\n"
                                 "varying vec4 vColour;\n";

// A staged vertex: in eye space, its colour a slot of the palette.
const char* const StagedVertex = "uniform vec4 uPalette[PaletteSize];\n"
                                 "#define COLOUR uPalette[int(aNormal.w)]\n"
                                 "#define POSITION aPosition\n";

// A kept shape's vertex: in object space, moved by its instance's offset (the
// modelview only translates), its colour the instance's.
const char* const InstanceVertex = "attribute vec3 aOffset;\n"
                                   "attribute vec4 aColour;\n"
                                   "#define COLOUR aColour\n"
                                   "#define POSITION (aPosition + aOffset)\n";

// Reads POSITION and COLOUR, which the piece placed before it defines, so one body serves staged
// and instanced vertices. A positional light gets its l and h here, per vertex; a directional one
// has them ready in its slots. Faces turned away (nl <= 0) get the light's ambient term alone. pow
// is undefined for a zero base with a zero exponent, so nh == 0 is decided by hand: the highlight
// is 1 for shininess 0 and 0 otherwise. LightOptions.z switches off the whole contribution of
// light 0, its ambient included, and alpha comes from the diffuse colour.
const char* const LitBody =
    "uniform vec4 uLight[LightSlots];\n"
    "void main() {\n"
    "    vec3 position = POSITION;\n"
    "    vec4 colour = COLOUR;\n"
    "    vec3 n = aNormal.xyz * (1.0 / 32767.0);\n"
    "    vec4 tracking = uLight[ColourTracking];\n"
    "    vec4 ambient = mix(uLight[MaterialAmbient], colour, tracking.x);\n"
    "    vec4 diffuse = mix(uLight[MaterialDiffuse], colour, tracking.y);\n"
    "    vec4 specular = mix(uLight[MaterialSpecular], colour, tracking.z);\n"
    "    vec4 emission = mix(uLight[MaterialEmission], colour, tracking.w);\n"
    "    vec3 l = uLight[LightDirection].xyz;\n"
    "    vec3 h = uLight[LightHalf].xyz;\n"
    "    if (uLight[LightOptions].y > 0.5) {\n"
    "        l = normalize(uLight[LightDirection].xyz - position);\n"
    "        h = normalize(l + vec3(0.0, 0.0, 1.0));\n"
    "    }\n"
    "    vec3 lit = ambient.rgb * uLight[LightAmbient].rgb;\n"
    "    float nl = dot(n, l);\n"
    "    if (nl > 0.0) {\n"
    "        float nh = max(dot(n, h), 0.0);\n"
    "        float shininess = uLight[LightOptions].x;\n"
    "        float highlight = nh > 0.0 ? pow(nh, shininess) : (shininess == 0.0 ? 1.0 : 0.0);\n"
    "        lit += nl * diffuse.rgb * uLight[LightDiffuse].rgb +\n"
    "               highlight * specular.rgb * uLight[LightSpecular].rgb;\n"
    "    }\n"
    "    vec3 c = emission.rgb + ambient.rgb * uLight[ModelAmbient].rgb + uLight[LightOptions].z * "
    "lit;\n"
    "    vColour = vec4(clamp(c, 0.0, 1.0), clamp(diffuse.a, 0.0, 1.0));\n"
    "    gl_Position = uProjection * vec4(position, 1.0);\n"
    "}\n";

// Without lighting the vertex colour passes straight through, clamped; uLight is not declared
// here, so these programs have no location for it.
const char* const UnlitBody = "void main() {\n"
                              "    vColour = clamp(COLOUR, 0.0, 1.0);\n"
                              "    gl_Position = uProjection * vec4(POSITION, 1.0);\n"
                              "}\n";

// High precision is optional for fragment shaders in this language version, hence the fallback to
// mediump.
const char* const FragmentSource = "#version 100\n"
                                   "#ifdef GL_FRAGMENT_PRECISION_HIGH\n"
                                   "precision highp float;\n"
                                   "#else\n"
                                   "precision mediump float;\n"
                                   "#endif\n"
                                   "varying vec4 vColour;\n"
                                   "void main() {\n"
                                   "    gl_FragColor = vColour;\n"
                                   "}\n";

// "#define NAME value" and a line end, after what the definitions hold.
int define(int at, const char* name, int value) {
    // Returns the new end of the text, so that the calls chain: define(0, "PaletteSize", 16)
    // writes "#define PaletteSize 16" and a line end, and the next call goes on from there.
    const int size = sizeof definitions;
    at = appendText(definitions, size, at, "#define ");
    at = appendText(definitions, size, at, name);
    at = appendText(definitions, size, at, " ");
    at = appendNumber(definitions, size, at, value);
    return appendText(definitions, size, at, "\n");
}

void writeDefinitions() {
    // Starts at 0, so starting the layer again overwrites the old text instead of adding to it.
    int at = define(0, "PaletteSize", PaletteSize);
    at = define(at, "LightSlots", static_cast<int>(LightSlots));
// The slot's name is both the text and the enumerator's value: LightDirection becomes 0, LightHalf
// 1, and so on to LightOptions at 11. A slot added to the list therefore reaches the shader
// without a change here.
#define GL11_DEFINE_SLOT(name) at = define(at, #name, name);
    GL11_LIGHT_SLOTS(GL11_DEFINE_SLOT)
#undef GL11_DEFINE_SLOT
}

// GL keeps uniform values per program, so each program remembers which state it was last sent. A
// serial of 0 means nothing sent yet, which works as long as the serials in use are not 0.
struct Program {
    GLuint id;
    GLint projection, palette, light;
    uint32_t uniformSerial; // of the uniforms it holds
    uint32_t paletteSerial;
};

Program lit, unlit, litInstanced, unlitInstanced;
// Lets release and forget loop over the programs; one added above has to be listed here too, or it
// would be neither deleted nor sent its uniforms again.
Program* const Programs[] = {&lit, &unlit, &litInstanced, &unlitInstanced};
GLuint vertexBuffer, indexBuffer;         // the frame's staged vertices and indices
GLuint meshVertexBuffer, meshIndexBuffer; // the kept meshes', a region each
GLuint instanceBuffer;                    // the frame's instances of kept meshes
GLuint* const Buffers[] = {&vertexBuffer, &indexBuffer, &meshVertexBuffer, &meshIndexBuffer,
                           &instanceBuffer};
// These three mirror the context's own bindings to save calls. Code that binds a program or buffer
// directly has to leave them true, or a later draw skips a bind that it needs.
const Program* inUse;
GLuint boundVertices, boundIndices; // what GL_ARRAY_BUFFER and GL_ELEMENT_ARRAY_BUFFER hold
bool drawsInstances;
uint32_t regionSerial[MeshRegions]; // of the mesh uploaded there, 0 for none
// Scratch for uploadMesh, one mesh at a time; a mesh may have at most ShapeVertices vertices.
Vertex meshStaging[ShapeVertices];

// Returns 0 on failure, with the reason in failure and the shader already deleted. The sources are
// joined by GL in the order given.
GLuint compile(GLenum type, const char* const* sources, int count, const char* what, char* failure,
               int failureSize) {
    const GLuint shader = gles.createShader(type);
    gles.shaderSource(shader, count, sources, NULL);
    gles.compileShader(shader);
    // Starts at 0, so a query that writes nothing counts as a failure.
    GLint ok = 0;
    gles.getShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Starts empty, so the message still ends properly if no log is written; a longer log is
        // cut to fit.
        char log[200] = "";
        gles.getShaderInfoLog(shader, sizeof log, NULL, log);
        int at = appendText(failure, failureSize, 0, "the ");
        at = appendText(failure, failureSize, at, what);
        at = appendText(failure, failureSize, at, " shader does not compile: ");
        appendText(failure, failureSize, at, log);
        gles.deleteShader(shader);
        return 0;
    }
    return shader;
}

bool link(Program& program, const char* kind, const char* body, const char* what, char* failure,
          int failureSize) {
    // The order matters: the definitions come before the arrays they size, and kind defines the
    // macros that body uses.
    const char* vertexSources[5] = {VersionLine, definitions, VertexHeader, kind, body};
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertexSources, 5, what, failure, failureSize);
    if (!vertex) {
        return false;
    }
    const GLuint fragment =
        compile(GL_FRAGMENT_SHADER, &FragmentSource, 1, "fragment", failure, failureSize);
    if (!fragment) {
        // The vertex shader is not attached to a program yet, so it has to be deleted here.
        gles.deleteShader(vertex);
        return false;
    }
    program.id = gles.createProgram();
    gles.attachShader(program.id, vertex);
    gles.attachShader(program.id, fragment);
    // Locations take effect at the next link, so they are bound before it. The programs share the
    // same numbers, which lets one set of attribute pointers and enables serve them all.
    gles.bindAttribLocation(program.id, PositionAttribute, "aPosition");
    gles.bindAttribLocation(program.id, NormalAttribute, "aNormal");
    // Compares pointers, not text: it holds because callers pass the InstanceVertex constant
    // itself.
    if (kind == InstanceVertex) {
        gles.bindAttribLocation(program.id, OffsetAttribute, "aOffset");
        gles.bindAttribLocation(program.id, ColourAttribute, "aColour");
    }
    gles.linkProgram(program.id);
    gles.deleteShader(vertex); // flagged: they go with the program
    gles.deleteShader(fragment);
    GLint ok = 0;
    gles.getProgramiv(program.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[200] = "";
        gles.getProgramInfoLog(program.id, sizeof log, NULL, log);
        int at = appendText(failure, failureSize, 0, "the ");
        at = appendText(failure, failureSize, at, what);
        at = appendText(failure, failureSize, at, " program does not link: ");
        appendText(failure, failureSize, at, log);
        gles.deleteProgram(program.id);
        // Cleared so that releaseGpuObjects does not delete the same program again.
        program.id = 0;
        return false;
    }
    // A uniform that the program does not have gets location -1, as uPalette does in the instanced
    // programs.
    program.projection = gles.getUniformLocation(program.id, "uProjection");
    program.palette = gles.getUniformLocation(program.id, "uPalette");
    program.light = gles.getUniformLocation(program.id, "uLight");
    program.uniformSerial = 0;
    program.paletteSerial = 0;
    return true;
}

void put(float (*slots)[4], int slot, const float* value) {
    memcpy(slots[slot], value, 4 * sizeof(float));
}

// Reads three components and writes four, the last as 0. A zero vector stays zero instead of being
// divided by its length.
void normalise(const float* in, float* out) {
    const float length = sqrtf(in[0] * in[0] + in[1] * in[1] + in[2] * in[2]);
    const float scale = length > 0.0f ? 1.0f / length : 0.0f;
    out[0] = in[0] * scale;
    out[1] = in[1] * scale;
    out[2] = in[2] * scale;
    out[3] = 0.0f;
}

// Fills the slots on the CPU from light 0 and the front material, then sends them in one call.
// LightSlots is 12, so that is 12 * 16 = 192 bytes, whichever value changed.
void uploadLighting(const Program& program) {
    const Light& light = glState.light[0];
    const Material& front = glState.front;
    float slots[LightSlots][4];
    const bool positional = light.position[3] != 0.0f;
    if (positional) {
        // Homogeneous coordinates: a position of (2, 4, 6, 2) is the point (1, 2, 3).
        const float w = light.position[3];
        const float at[4] = {light.position[0] / w, light.position[1] / w, light.position[2] / w,
                             1.0f};
        put(slots, LightDirection, at);
        // Only fills the slot: for a positional light the shader works out its own half vector.
        put(slots, LightHalf, at);
    } else {
        normalise(light.position, slots[LightDirection]);
        // The viewer is infinitely far along +z, so the half vector is the light's direction plus
        // (0, 0, 1), normalised. A light straight from behind, (0, 0, -1), sums to zero and gives
        // a zero half vector.
        const float towardViewer[3] = {slots[LightDirection][0], slots[LightDirection][1],
                                       slots[LightDirection][2] + 1.0f};
        normalise(towardViewer, slots[LightHalf]);
    }
    put(slots, LightAmbient, light.ambient);
    put(slots, LightDiffuse, light.diffuse);
    put(slots, LightSpecular, light.specular);
    put(slots, MaterialAmbient, front.ambient);
    put(slots, MaterialDiffuse, front.diffuse);
    put(slots, MaterialSpecular, front.specular);
    put(slots, MaterialEmission, front.emission);
    put(slots, ModelAmbient, glState.modelAmbient);
    // The front material is the one sent, so tracking set for the back face alone has no effect.
    const bool tracking = glState.colourMaterial && glState.colourMaterialFace != GL_BACK;
    const GLenum mode = glState.colourMaterialMode;
    // The weights for mix() in the shader, in the order ambient, diffuse, specular, emission:
    // GL_AMBIENT_AND_DIFFUSE gives 1, 1, 0, 0, so the vertex colour replaces the first two and the
    // material keeps the others.
    const float track[4] = {
        tracking && (mode == GL_AMBIENT || mode == GL_AMBIENT_AND_DIFFUSE) ? 1.0f : 0.0f,
        tracking && (mode == GL_DIFFUSE || mode == GL_AMBIENT_AND_DIFFUSE) ? 1.0f : 0.0f,
        tracking && mode == GL_SPECULAR ? 1.0f : 0.0f,
        tracking && mode == GL_EMISSION ? 1.0f : 0.0f};
    put(slots, ColourTracking, track);
    const float options[4] = {front.shininess, positional ? 1.0f : 0.0f,
                              glState.lights[0] ? 1.0f : 0.0f, 0.0f};
    put(slots, LightOptions, options);
    // The rows lie one after another, so a pointer to the first covers them all.
    gles.uniform4fv(program.light, LightSlots, slots[0]);
    layerStats.uniformBytes += sizeof slots;
}

// The program in use, with the uniforms of the drawing state of now.
void useProgram(Program& program, bool litProgram) {
    // The program has to be current first, since the uniform calls below act on the current one.
    if (inUse != &program) {
        gles.useProgram(program.id);
        inUse = &program;
    }
    // One serial stands for the projection and the lighting together, so a change of either sends
    // both. Each program compares for itself: one left unused through several changes catches up
    // with a single upload when it is next drawn with.
    if (program.uniformSerial != glState.uniformSerial) {
        gles.uniformMatrix4fv(program.projection, 1, GL_FALSE, glState.projection.top());
        layerStats.uniformBytes += 16 * sizeof(float);
        if (litProgram) {
            uploadLighting(program);
        }
        program.uniformSerial = glState.uniformSerial;
    }
}

// Binds just what differs from the last binding. The uploads and attribute pointers that follow
// act on whatever is bound here.
void bindBuffers(GLuint vertices, GLuint indices) {
    if (boundVertices != vertices) {
        gles.bindBuffer(GL_ARRAY_BUFFER, vertices);
        boundVertices = vertices;
    }
    if (boundIndices != indices) {
        gles.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
        boundIndices = indices;
    }
}

// The instance attributes read the instance buffer from the instance at.
void pointInstances(GLintptr at) {
    // at is in bytes. Each pointer records the buffer bound to GL_ARRAY_BUFFER at the time of the
    // call, so the instance buffer has to be bound now but may be unbound afterwards. The colour
    // follows the three offset floats, at byte 12.
    gles.vertexAttribPointer(OffsetAttribute, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                             reinterpret_cast<const void*>(at));
    gles.vertexAttribPointer(ColourAttribute, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                             reinterpret_cast<const void*>(at + 12));
}

void bindFrameBuffers() {
    // Binds without asking the cache, for the times when it cannot be relied on: new buffers, or a
    // context that others have used.
    gles.bindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    gles.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    boundVertices = vertexBuffer;
    boundIndices = indexBuffer;
}

// The attributes are enabled once, the instance attributes too, with their
// divisor and in the instance buffer: a staged program reads none of them, so
// an instanced run needs no enable, disable or divisor of its own.
void enableAttributes() {
    gles.enableVertexAttribArray(PositionAttribute);
    gles.enableVertexAttribArray(NormalAttribute);
    if (drawsInstances) {
        // Bound directly and put back two lines later, so boundVertices, set by bindFrameBuffers
        // just before, stays true.
        gles.bindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        pointInstances(0);
        gles.bindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        // A divisor of 1 advances the attribute once per instance instead of once per vertex.
        gles.vertexAttribDivisor(OffsetAttribute, 1);
        gles.vertexAttribDivisor(ColourAttribute, 1);
        gles.enableVertexAttribArray(OffsetAttribute);
        gles.enableVertexAttribArray(ColourAttribute);
    }
}

void pointVertices(GLintptr base) {
    // base is in bytes and becomes vertex 0 for the indices. The shorts after the 12 bytes of
    // position are not normalised by GL: the shader scales the normal itself, and the slot in w
    // has to arrive as a whole number.
    gles.vertexAttribPointer(PositionAttribute, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                             reinterpret_cast<const void*>(base));
    gles.vertexAttribPointer(NormalAttribute, 4, GL_SHORT, GL_FALSE, sizeof(Vertex),
                             reinterpret_cast<const void*>(base + 12));
}

// A kept mesh into its region of the static buffers, once (again only when
// the region holds another mesh, or after a new context).
void uploadMesh(const ShapeMesh& mesh) {
    // Expects the two mesh buffers to be bound. The slot is set to 0 because the instanced
    // programs take their colour from the instance.
    for (int i = 0; i < mesh.vertexCount; ++i) {
        Vertex& v = meshStaging[i];
        v.x = mesh.position[i][0];
        v.y = mesh.position[i][1];
        v.z = mesh.position[i][2];
        v.nx = mesh.normalStep[i][0];
        v.ny = mesh.normalStep[i][1];
        v.nz = mesh.normalStep[i][2];
        v.slot = 0;
    }
    const GLsizeiptr vertexBytes = static_cast<GLsizeiptr>(mesh.vertexCount) * sizeof(Vertex);
    const GLsizeiptr indexBytes = static_cast<GLsizeiptr>(mesh.indexCount) * 2;
    // Regions have a fixed size whatever the mesh uses: region 3 starts at 3 * 2048 * 20 = 122880
    // bytes here and at 3 * 12288 * 2 = 73728 in the index buffer. The indices go in unchanged,
    // counted from the mesh's own first vertex.
    gles.bufferSubData(GL_ARRAY_BUFFER,
                       static_cast<GLintptr>(mesh.region) * ShapeVertices * sizeof(Vertex),
                       vertexBytes, meshStaging);
    gles.bufferSubData(GL_ELEMENT_ARRAY_BUFFER,
                       static_cast<GLintptr>(mesh.region) * ShapeIndices * 2, indexBytes,
                       mesh.index);
    layerStats.vertexBytes += vertexBytes;
    layerStats.indexBytes += indexBytes;
    // Recorded so that later runs of the same mesh skip the upload until its serial changes.
    regionSerial[mesh.region] = mesh.serial;
}

} // namespace

bool instancing() {
    return drawsInstances;
}

bool makeGpuObjects(char* failure, int failureSize) {
    // Has to come before the links, which compile this text into each vertex shader.
    writeDefinitions();
    // Both calls are needed; without either one, the instanced programs and their buffers are left
    // out.
    drawsInstances = gles.drawElementsInstanced && gles.vertexAttribDivisor;
    if (!link(lit, StagedVertex, LitBody, "lit vertex", failure, failureSize) ||
        !link(unlit, StagedVertex, UnlitBody, "unlit vertex", failure, failureSize) ||
        (drawsInstances &&
         (!link(litInstanced, InstanceVertex, LitBody, "lit instance", failure, failureSize) ||
          !link(unlitInstanced, InstanceVertex, UnlitBody, "unlit instance", failure,
                failureSize)))) {
        // Deletes whatever was linked before the failure; failure keeps the message from link.
        releaseGpuObjects();
        return false;
    }
    const struct {
        GLuint* buffer;
        GLenum target;
        int bytes;
        GLenum usage;
    } made[] = {{&vertexBuffer, GL_ARRAY_BUFFER, FrameVertexBytes, GL_STREAM_DRAW},
                {&indexBuffer, GL_ELEMENT_ARRAY_BUFFER, FrameIndexBytes, GL_DYNAMIC_DRAW},
                {&meshVertexBuffer, GL_ARRAY_BUFFER, MeshVertexBytes, GL_STATIC_DRAW},
                {&meshIndexBuffer, GL_ELEMENT_ARRAY_BUFFER, MeshIndexBytes, GL_STATIC_DRAW},
                {&instanceBuffer, GL_ARRAY_BUFFER, FrameInstanceBytes, GL_STREAM_DRAW}};
    for (const auto& m : made) {
        // The skipped buffers keep the name 0, which releaseGpuObjects passes over.
        if (!drawsInstances && m.buffer != &vertexBuffer && m.buffer != &indexBuffer) {
            continue;
        }
        gles.genBuffers(1, m.buffer);
        gles.bindBuffer(m.target, *m.buffer);
        // No data yet, just room: the draws fill parts of it with bufferSubData.
        gles.bufferData(m.target, m.bytes, NULL, m.usage);
    }
    // Comes first, since the attribute setup relies on the frame's buffers being bound and on
    // their cached names.
    bindFrameBuffers();
    enableAttributes();
    // One check after all the allocations: GL holds an error until it is read, so running out of
    // memory in an earlier one still shows here.
    if (gles.getError() != 0) {
        appendText(failure, failureSize, 0, "the vertex and index buffers cannot be made");
        releaseGpuObjects();
        return false;
    }
    // The new buffers hold no meshes, so each region is uploaded at its first draw.
    memset(regionSerial, 0, sizeof regionSerial);
    inUse = NULL;
    return true;
}

void releaseGpuObjects() {
    // Also works on a partly built set: names of 0 are skipped and deleted ones are set to 0, so a
    // second call does nothing more.
    for (Program* program : Programs) {
        if (program->id) {
            gles.deleteProgram(program->id);
            program->id = 0;
        }
    }
    for (GLuint* buffer : Buffers) {
        if (*buffer) {
            gles.deleteBuffers(1, buffer);
            *buffer = 0;
        }
    }
    // A later program may get the same address and a new name, so the cached one must not count as
    // current.
    inUse = NULL;
}

GLuint glLayerIndexBuffer() {
    return indexBuffer;
}

// For use after other code has changed the context's state: the caches are dropped and the layer's
// own settings are put back from glState. Buffer contents are taken as unchanged, so regionSerial
// stays and kept meshes are not uploaded again.
void forgetGlLayerGpuState() {
    inUse = NULL;
    for (Program* program : Programs) {
        // Serial 0 makes the next draw with each program send its uniforms and palette again.
        program->uniformSerial = 0;
        program->paletteSerial = 0;
    }
    bindFrameBuffers();
    gles.depthFunc(glState.depthFunc);
    if (glState.depthTest) {
        gles.enable(GL_DEPTH_TEST);
    } else {
        gles.disable(GL_DEPTH_TEST);
    }
    gles.viewport(glState.viewport[0], glState.viewport[1], glState.viewport[2],
                  glState.viewport[3]);
    gles.clearColor(glState.clearColour[0], glState.clearColour[1], glState.clearColour[2],
                    glState.clearColour[3]);
    gles.clearDepthf(static_cast<GLfloat>(glState.clearDepth));
}

void drawBatch(const Batch& batch) {
    Program& program = batch.lit ? lit : unlit;
    useProgram(program, batch.lit);
    // The palette has its own serial, so a new colour does not send the projection and lighting
    // again. Only the slots in use are sent.
    if (program.paletteSerial != batch.paletteSerial) {
        gles.uniform4fv(program.palette, batch.paletteCount, batch.palette);
        layerStats.uniformBytes += batch.paletteCount * 4 * sizeof(float);
        program.paletteSerial = batch.paletteSerial;
    }
    bindBuffers(vertexBuffer, indexBuffer);
    // The batch's 16-bit indices count from its own first vertex, so the attribute pointers move
    // to its place: vertexBase 1000 becomes byte 20000. That is how a frame can hold more than
    // 65536 vertices.
    const GLintptr base = static_cast<GLintptr>(batch.vertexBase) * sizeof(Vertex);
    const GLsizeiptr vertexBytes = static_cast<GLsizeiptr>(batch.vertexCount) * sizeof(Vertex);
    gles.bufferSubData(GL_ARRAY_BUFFER, base, vertexBytes, batch.vertices);
    // The rest of the batch's indices are already in the buffer. With dirtyFirst 600 and dirtyEnd
    // 900, 600 bytes go to byte 1200; an empty range sends nothing.
    if (batch.dirtyEnd > batch.dirtyFirst) {
        gles.bufferSubData(GL_ELEMENT_ARRAY_BUFFER, batch.dirtyFirst * 2,
                           (batch.dirtyEnd - batch.dirtyFirst) * 2,
                           batch.indices + batch.dirtyFirst);
        layerStats.indexBytes += (batch.dirtyEnd - batch.dirtyFirst) * 2;
    }
    pointVertices(base);
    gles.drawElements(GL_TRIANGLES, batch.indexCount, GL_UNSIGNED_SHORT,
                      reinterpret_cast<const void*>(static_cast<GLintptr>(batch.indexStart) * 2));
    // A large batch is sent on now, so that the GPU side draws it while the
    // next one is staged; a small one waits for the frame's end (a flush is
    // a call to the GPU process, costly on a slow CPU).
    if (batch.vertexCount >= LargeBatch) {
        gles.flush();
    }
    layerStats.vertexBytes += vertexBytes;
    layerStats.vertices += batch.vertexCount;
    ++layerStats.draws;
}

void drawInstances(const InstanceRun& run) {
    // The mesh's arrays are read during this call if its region is out of date, so they have to be
    // valid until then.
    const ShapeMesh& mesh = *run.mesh;
    useProgram(run.lit ? litInstanced : unlitInstanced, run.lit);
    // The instances: each one's offset and colour, per instance.
    const GLintptr at = static_cast<GLintptr>(run.first) * sizeof(Instance);
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(run.count) * sizeof(Instance);
    // The instance buffer is bound first for the upload and for the pointers, which remember it;
    // the mesh's vertices then take over GL_ARRAY_BUFFER. Swapping these steps would point the
    // offsets and colours at mesh data.
    bindBuffers(instanceBuffer, meshIndexBuffer);
    gles.bufferSubData(GL_ARRAY_BUFFER, at, bytes, run.instances);
    pointInstances(at);
    bindBuffers(meshVertexBuffer, meshIndexBuffer);
    // Checked once the mesh buffers are bound, since uploadMesh writes to whatever is bound.
    if (regionSerial[mesh.region] != mesh.serial) {
        uploadMesh(mesh);
    }
    pointVertices(static_cast<GLintptr>(mesh.region) * ShapeVertices * sizeof(Vertex));
    // Indices start at the mesh's region and count from the vertex that pointVertices has just
    // set, so they need no base of their own.
    gles.drawElementsInstanced(
        GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT,
        reinterpret_cast<const void*>(static_cast<GLintptr>(mesh.region) * ShapeIndices * 2),
        run.count);
    layerStats.vertexBytes += bytes;
    // Counts vertices as drawn, not as uploaded: a mesh of 100 in a run of 5 adds 500, while
    // vertexBytes grows by the instances alone unless the mesh was uploaded too.
    layerStats.vertices += static_cast<uint32_t>(mesh.vertexCount) * run.count;
    ++layerStats.draws;
}

} // namespace gl11
