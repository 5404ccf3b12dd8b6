// The two shaders (lit and unlit), the GPU buffers, and the draw of a batch
// with the uniforms it needs. GL 1.1 lighting per vertex for light 0, with an
// infinite viewer: emission, the light model's ambient and the light's ambient,
// diffuse and specular terms, the material's colours taken from the vertex
// colour where colour material says so; Gouraud shading between vertices.
#include "layer.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <initializer_list>

namespace {

constexpr int FrameVertexBytes = (1 << 19) * static_cast<int>(sizeof(Vertex));
constexpr int FrameIndexBytes = (1 << 21) * 2;

// uLight slots.
enum {
    LightDirection, // eye space; a position when the light is positional
    LightHalf,      // the half vector of a directional light and the viewer
    LightAmbient,
    LightDiffuse,
    LightSpecular,
    MaterialAmbient,
    MaterialDiffuse,
    MaterialSpecular,
    MaterialEmission,
    ModelAmbient,
    ColourTracking, // 1 where the vertex colour stands for ambient, diffuse, specular, emission
    LightOptions,   // shininess, positional, light 0 on
    LightSlots
};

const char* const VertexHeader = "#version 100\n"
                                 "attribute vec3 aPosition;\n"
                                 "attribute vec4 aNormal;\n"
                                 "uniform mat4 uProjection;\n"
                                 "uniform vec4 uPalette[16];\n"
                                 "varying vec4 vColour;\n";

const char* const LitBody =
    "uniform vec4 uLight[12];\n"
    "void main() {\n"
    "    vec4 colour = uPalette[int(aNormal.w)];\n"
    "    vec3 n = aNormal.xyz * (1.0 / 32767.0);\n"
    "    vec4 tracking = uLight[10];\n"
    "    vec4 ambient = mix(uLight[5], colour, tracking.x);\n"
    "    vec4 diffuse = mix(uLight[6], colour, tracking.y);\n"
    "    vec4 specular = mix(uLight[7], colour, tracking.z);\n"
    "    vec4 emission = mix(uLight[8], colour, tracking.w);\n"
    "    vec3 l = uLight[0].xyz;\n"
    "    vec3 h = uLight[1].xyz;\n"
    "    if (uLight[11].y > 0.5) {\n"
    "        l = normalize(uLight[0].xyz - aPosition);\n"
    "        h = normalize(l + vec3(0.0, 0.0, 1.0));\n"
    "    }\n"
    "    vec3 lit = ambient.rgb * uLight[2].rgb;\n"
    "    float nl = dot(n, l);\n"
    "    if (nl > 0.0) {\n"
    "        float nh = max(dot(n, h), 0.0);\n"
    "        float shininess = uLight[11].x;\n"
    "        float highlight = nh > 0.0 ? pow(nh, shininess) : (shininess == 0.0 ? 1.0 : 0.0);\n"
    "        lit += nl * diffuse.rgb * uLight[3].rgb + highlight * specular.rgb * uLight[4].rgb;\n"
    "    }\n"
    "    vec3 c = emission.rgb + ambient.rgb * uLight[9].rgb + uLight[11].z * lit;\n"
    "    vColour = vec4(clamp(c, 0.0, 1.0), clamp(diffuse.a, 0.0, 1.0));\n"
    "    gl_Position = uProjection * vec4(aPosition, 1.0);\n"
    "}\n";

const char* const UnlitBody = "void main() {\n"
                              "    vColour = clamp(uPalette[int(aNormal.w)], 0.0, 1.0);\n"
                              "    gl_Position = uProjection * vec4(aPosition, 1.0);\n"
                              "}\n";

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

struct Program {
    GLuint id;
    GLint projection, palette, light;
    uint32_t uniformSerial; // of the uniforms it holds
    uint32_t paletteSerial;
};

Program lit, unlit;
GLuint vertexBuffer, indexBuffer;
const Program* inUse;

GLuint compile(GLenum type, const char* const* sources, int count, const char* what, char* failure,
               int failureSize) {
    const GLuint shader = gles.createShader(type);
    gles.shaderSource(shader, count, sources, NULL);
    gles.compileShader(shader);
    GLint ok = 0;
    gles.getShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[200] = "";
        gles.getShaderInfoLog(shader, sizeof log, NULL, log);
        snprintf(failure, failureSize, "the %s shader does not compile: %s", what, log);
        gles.deleteShader(shader);
        return 0;
    }
    return shader;
}

bool link(Program& program, const char* body, const char* what, char* failure, int failureSize) {
    const char* vertexSources[2] = {VertexHeader, body};
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertexSources, 2, what, failure, failureSize);
    if (!vertex) {
        return false;
    }
    const GLuint fragment =
        compile(GL_FRAGMENT_SHADER, &FragmentSource, 1, "fragment", failure, failureSize);
    if (!fragment) {
        gles.deleteShader(vertex);
        return false;
    }
    program.id = gles.createProgram();
    gles.attachShader(program.id, vertex);
    gles.attachShader(program.id, fragment);
    gles.bindAttribLocation(program.id, 0, "aPosition");
    gles.bindAttribLocation(program.id, 1, "aNormal");
    gles.linkProgram(program.id);
    gles.deleteShader(vertex); // flagged: they go with the program
    gles.deleteShader(fragment);
    GLint ok = 0;
    gles.getProgramiv(program.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[200] = "";
        gles.getProgramInfoLog(program.id, sizeof log, NULL, log);
        snprintf(failure, failureSize, "the %s program does not link: %s", what, log);
        gles.deleteProgram(program.id);
        program.id = 0;
        return false;
    }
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

void normalise(const float* in, float* out) {
    const float length = sqrtf(in[0] * in[0] + in[1] * in[1] + in[2] * in[2]);
    const float scale = length > 0.0f ? 1.0f / length : 0.0f;
    out[0] = in[0] * scale;
    out[1] = in[1] * scale;
    out[2] = in[2] * scale;
    out[3] = 0.0f;
}

void uploadLighting(const Program& program) {
    const Light& light = glState.light[0];
    const Material& front = glState.front;
    float slots[LightSlots][4];
    const bool positional = light.position[3] != 0.0f;
    if (positional) {
        const float w = light.position[3];
        const float at[4] = {light.position[0] / w, light.position[1] / w, light.position[2] / w,
                             1.0f};
        put(slots, LightDirection, at);
        put(slots, LightHalf, at);
    } else {
        normalise(light.position, slots[LightDirection]);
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
    const bool tracking = glState.colourMaterial && glState.colourMaterialFace != GL_BACK;
    const GLenum mode = glState.colourMaterialMode;
    const float track[4] = {
        tracking && (mode == GL_AMBIENT || mode == GL_AMBIENT_AND_DIFFUSE) ? 1.0f : 0.0f,
        tracking && (mode == GL_DIFFUSE || mode == GL_AMBIENT_AND_DIFFUSE) ? 1.0f : 0.0f,
        tracking && mode == GL_SPECULAR ? 1.0f : 0.0f,
        tracking && mode == GL_EMISSION ? 1.0f : 0.0f};
    put(slots, ColourTracking, track);
    const float options[4] = {front.shininess, positional ? 1.0f : 0.0f,
                              glState.lights[0] ? 1.0f : 0.0f, 0.0f};
    put(slots, LightOptions, options);
    gles.uniform4fv(program.light, LightSlots, slots[0]);
    statUniformBytes += sizeof slots;
}

} // namespace

bool makeGpuObjects(char* failure, int failureSize) {
    if (!link(lit, LitBody, "lit vertex", failure, failureSize) ||
        !link(unlit, UnlitBody, "unlit vertex", failure, failureSize)) {
        releaseGpuObjects();
        return false;
    }
    gles.genBuffers(1, &vertexBuffer);
    gles.genBuffers(1, &indexBuffer);
    gles.bindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    gles.bufferData(GL_ARRAY_BUFFER, FrameVertexBytes, NULL, GL_STREAM_DRAW);
    gles.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    gles.bufferData(GL_ELEMENT_ARRAY_BUFFER, FrameIndexBytes, NULL, GL_DYNAMIC_DRAW);
    gles.enableVertexAttribArray(0);
    gles.enableVertexAttribArray(1);
    if (gles.getError() != 0) {
        snprintf(failure, failureSize, "the vertex and index buffers cannot be made");
        releaseGpuObjects();
        return false;
    }
    inUse = NULL;
    return true;
}

void releaseGpuObjects() {
    for (Program* program : {&lit, &unlit}) {
        if (program->id) {
            gles.deleteProgram(program->id);
            program->id = 0;
        }
    }
    for (GLuint* buffer : {&vertexBuffer, &indexBuffer}) {
        if (*buffer) {
            gles.deleteBuffers(1, buffer);
            *buffer = 0;
        }
    }
    inUse = NULL;
}

GLuint layerIndexBuffer() {
    return indexBuffer;
}

void forgetGpuState() {
    inUse = NULL;
    for (Program* program : {&lit, &unlit}) {
        program->uniformSerial = 0;
        program->paletteSerial = 0;
    }
    gles.bindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    gles.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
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
    if (inUse != &program) {
        gles.useProgram(program.id);
        inUse = &program;
    }
    if (program.uniformSerial != glState.uniformSerial) {
        gles.uniformMatrix4fv(program.projection, 1, GL_FALSE, glState.projection.top());
        statUniformBytes += 16 * sizeof(float);
        if (batch.lit) {
            uploadLighting(program);
        }
        program.uniformSerial = glState.uniformSerial;
    }
    if (program.paletteSerial != batch.paletteSerial) {
        gles.uniform4fv(program.palette, batch.paletteCount, batch.palette);
        statUniformBytes += batch.paletteCount * 4 * sizeof(float);
        program.paletteSerial = batch.paletteSerial;
    }
    const GLintptr base = static_cast<GLintptr>(batch.vertexBase) * sizeof(Vertex);
    const GLsizeiptr vertexBytes = static_cast<GLsizeiptr>(batch.vertexCount) * sizeof(Vertex);
    gles.bufferSubData(GL_ARRAY_BUFFER, base, vertexBytes, batch.vertices);
    if (batch.dirtyEnd > batch.dirtyFirst) {
        gles.bufferSubData(GL_ELEMENT_ARRAY_BUFFER, batch.dirtyFirst * 2,
                           (batch.dirtyEnd - batch.dirtyFirst) * 2,
                           batch.indices + batch.dirtyFirst);
        statIndexBytes += (batch.dirtyEnd - batch.dirtyFirst) * 2;
    }
    gles.vertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                             reinterpret_cast<const void*>(base));
    gles.vertexAttribPointer(1, 4, GL_SHORT, GL_FALSE, sizeof(Vertex),
                             reinterpret_cast<const void*>(base + 12));
    gles.drawElements(GL_TRIANGLES, batch.indexCount, GL_UNSIGNED_SHORT,
                      reinterpret_cast<const void*>(static_cast<GLintptr>(batch.indexStart) * 2));
    // Sent on now: the GPU side draws this batch while the next one is staged.
    gles.flush();
    statVertexBytes += vertexBytes;
    statVertices += batch.vertexCount;
    ++statDraws;
}
