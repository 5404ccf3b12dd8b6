// The GL 1.1 state that is not the matrices or the vertex stream: enables,
// lights, materials, depth, clears, and what glGet* reads back.
#include "internal.h"

#include <math.h>
#include <string.h>

#include <initializer_list>

namespace gl11 {

// Keeps the GL 1.1 state of the layer in one global, glState, and answers glGet* from it, so
// reading back state does not have to ask WebGL. A state setter typically refuses to run between
// glBegin and glEnd, checks its arguments, draws the batch still pending, and only then stores the
// new value and passes it on to gles where WebGL has the same state. That order matters because
// pending vertices were given under the old state. Values the lit shader uses also raise
// uniformSerial. Errors gather in glState.error until glGetError takes them.
GlState glState;

namespace {

void copy4(float* to, float a, float b, float c, float d) {
    to[0] = a;
    to[1] = b;
    to[2] = c;
    to[3] = d;
}

} // namespace

// Clears everything first, so whatever is not set below starts as zero: capabilities off, no
// error, not inside glBegin, shininess 0. The memset has to stay first, since it would wipe the
// defaults that follow. A new field of GlState needs a line here only if its default is not zero.
void resetState() {
    memset(&glState, 0, sizeof glState);
    glState.uniformSerial = 1; // the new programs hold none
    glState.shadeModel = GL_SMOOTH;
    glState.perspectiveHint = GL_DONT_CARE;
    glState.depthFunc = GL_LESS;
    glState.colourMaterialFace = GL_FRONT_AND_BACK;
    glState.colourMaterialMode = GL_AMBIENT_AND_DIFFUSE;
    glState.clearDepth = 1.0;
    copy4(glState.colour, 1, 1, 1, 1);
    glState.normal[2] = 1.0f;
    for (Material* material : {&glState.front, &glState.back}) {
        copy4(material->ambient, 0.2f, 0.2f, 0.2f, 1.0f);
        copy4(material->diffuse, 0.8f, 0.8f, 0.8f, 1.0f);
        copy4(material->specular, 0, 0, 0, 1);
        copy4(material->emission, 0, 0, 0, 1);
    }
    for (int i = 0; i < LightCount; ++i) {
        Light& light = glState.light[i];
        copy4(light.ambient, 0, 0, 0, 1);
        // Light 0 starts white and the others black, so a program that enables light 0 and sets
        // nothing sees a lit scene, while another light adds nothing until it is given a colour.
        const float on = i == 0 ? 1.0f : 0.0f;
        copy4(light.diffuse, on, on, on, 1);
        copy4(light.specular, on, on, on, 1);
        // The last component 0 makes the light directional, shining from +z in eye space.
        // shadesAlike tests this same component, so an untouched light 0 lets a flat disk be drawn
        // as its outline.
        copy4(light.position, 0, 0, 1, 0);
    }
    copy4(glState.modelAmbient, 0.2f, 0.2f, 0.2f, 1.0f);
    resetMatrices();
}

namespace {

// Maps a capability to its flag inside glState, or NULL for one not kept. setCapability,
// glIsEnabled and stateValues share it, so a case added here can at once be set, tested and read
// by glGet*. Lights go by offset: GL_LIGHT0 + 1 gives lights[1], as long as it is below
// LightCount.
bool* capability(GLenum cap) {
    switch (cap) {
    case GL_LIGHTING:
        return &glState.lighting;
    case GL_COLOR_MATERIAL:
        return &glState.colourMaterial;
    case GL_DEPTH_TEST:
        return &glState.depthTest;
    default:
        if (cap >= GL_LIGHT0 && cap < GL_LIGHT0 + LightCount) {
            return &glState.lights[cap - GL_LIGHT0];
        }
        return NULL;
    }
}

// The colour material takes the current colour into the material it tracks,
// as GL does at glColor and when the tracking starts.
void trackColour() {
    // Does nothing while tracking is off, so callers need not test it. It neither draws the batch
    // nor raises uniformSerial: setCapability and glColorMaterial have done both beforehand, and
    // glColor3f calls colourChanged first.
    if (!glState.colourMaterial) {
        return;
    }
    const GLenum face = glState.colourMaterialFace;
    for (Material* material : {&glState.front, &glState.back}) {
        if ((material == &glState.front && face == GL_BACK) ||
            (material == &glState.back && face == GL_FRONT)) {
            continue;
        }
        // Two targets because GL_AMBIENT_AND_DIFFUSE writes the colour twice; the other modes
        // leave the second NULL. That mode is the default case, as glColorMaterial lets no
        // unlisted one through.
        float* targets[2] = {NULL, NULL};
        switch (glState.colourMaterialMode) {
        case GL_AMBIENT:
            targets[0] = material->ambient;
            break;
        case GL_DIFFUSE:
            targets[0] = material->diffuse;
            break;
        case GL_SPECULAR:
            targets[0] = material->specular;
            break;
        case GL_EMISSION:
            targets[0] = material->emission;
            break;
        default:
            targets[0] = material->ambient;
            targets[1] = material->diffuse;
        }
        for (float* target : targets) {
            if (target) {
                memcpy(target, glState.colour, 4 * sizeof(float));
            }
        }
    }
}

// The eight comparison names are consecutive values from GL_NEVER to GL_ALWAYS, so a range test
// covers them.
bool isDepthFunction(GLenum func) {
    return func >= GL_NEVER && func <= GL_ALWAYS;
}

bool isFace(GLenum face) {
    return face == GL_FRONT || face == GL_BACK || face == GL_FRONT_AND_BACK;
}

// A change of what the lit shader shows: drawn-so-far goes first.
void lightingChange() {
    // Must be called before the new value is stored: the pending vertices are to be drawn with the
    // old lights and materials. The raised serial marks the values that follow as different from
    // those already given out.
    drawPending();
    ++glState.uniformSerial;
}

// The state as doubles; the count, or 0 for a name not kept here.
int stateValues(GLenum name, double* out) {
    // The caller's array must hold 16 doubles, the size of a matrix and the largest answer here.
    // Doubles carry floats, enums and 32-bit integers exactly, so one function serves both
    // glGetFloatv and glGetIntegerv.
    auto many = [out](const float* values, int count) {
        for (int i = 0; i < count; ++i) {
            out[i] = values[i];
        }
        return count;
    };
    auto one = [out](double value) {
        out[0] = value;
        return 1;
    };
    switch (name) {
    case GL_CURRENT_COLOR:
        return many(glState.colour, 4);
    case GL_CURRENT_NORMAL:
        return many(glState.normal, 3);
    case GL_COLOR_CLEAR_VALUE:
        return many(glState.clearColour, 4);
    case GL_DEPTH_CLEAR_VALUE:
        return one(glState.clearDepth);
    case GL_LIGHT_MODEL_AMBIENT:
        return many(glState.modelAmbient, 4);
    case GL_MODELVIEW_MATRIX:
        return many(glState.modelview.top(), 16);
    case GL_PROJECTION_MATRIX:
        return many(glState.projection.top(), 16);
    case GL_VIEWPORT:
        for (int i = 0; i < 4; ++i) {
            out[i] = glState.viewport[i];
        }
        return 4;
    case GL_MATRIX_MODE:
        return one(glState.matrixMode);
    case GL_DEPTH_FUNC:
        return one(glState.depthFunc);
    case GL_SHADE_MODEL:
        return one(glState.shadeModel);
    case GL_PERSPECTIVE_CORRECTION_HINT:
        return one(glState.perspectiveHint);
    case GL_COLOR_MATERIAL_FACE:
        return one(glState.colourMaterialFace);
    case GL_COLOR_MATERIAL_PARAMETER:
        return one(glState.colourMaterialMode);
    case GL_MODELVIEW_STACK_DEPTH:
        return one(glState.modelview.depth);
    case GL_PROJECTION_STACK_DEPTH:
        return one(glState.projection.depth);
    case GL_MAX_MODELVIEW_STACK_DEPTH:
    case GL_MAX_PROJECTION_STACK_DEPTH:
        return one(StackDepth);
    default:
        // Names that are not values may still be capabilities, which read as 1 or 0. Anything else
        // gives count 0, which the callers turn into GL_INVALID_ENUM.
        if (bool* flag = capability(name)) {
            return one(*flag ? 1.0 : 0.0);
        }
        return 0;
    }
}

} // namespace

void setGlError(GLenum error) {
    // For example, GL_INVALID_ENUM followed by GL_INVALID_VALUE leaves GL_INVALID_ENUM to be read.
    if (glState.error == GL_NO_ERROR) {
        glState.error = error; // GL keeps the first until it is read
    }
}

// A guard that also records the error, so a caller just returns on false. Callers such as
// glColor3f, glNormal3f and glTexCoord2f do without it, since GL allows them between glBegin and
// glEnd.
bool outsideBegin() {
    if (glState.inBegin) {
        setGlError(GL_INVALID_OPERATION);
        return false;
    }
    return true;
}

namespace {

// Lighting and depth testing on or off only end the batch; light 0 and the
// colour material also change what the lit shader is given.
void setCapability(GLenum cap, bool on) {
    if (!outsideBegin()) {
        return;
    }
    bool* flag = capability(cap);
    if (!flag) {
        setGlError(GL_INVALID_ENUM);
        return;
    }
    // Setting a flag to what it already is must not end the batch, so programs that enable the
    // same thing before each object still have their draws joined.
    if (*flag == on) {
        return;
    }
    drawPending();
    // Other lights are left out because the lit shader is given light 0 only.
    if (cap == GL_LIGHT0 || cap == GL_COLOR_MATERIAL) {
        ++glState.uniformSerial;
    }
    *flag = on;
    if (cap == GL_DEPTH_TEST) {
        (on ? gles.enable : gles.disable)(GL_DEPTH_TEST);
    }
    // Comes after the flag is stored, because trackColour returns at once while it is still off.
    if (cap == GL_COLOR_MATERIAL && on) {
        trackColour();
    }
}

} // namespace

} // namespace gl11

using namespace gl11;

extern "C" {

void glEnable(GLenum cap) {
    setCapability(cap, true);
}

void glDisable(GLenum cap) {
    setCapability(cap, false);
}

GLboolean glIsEnabled(GLenum cap) {
    bool* flag = capability(cap);
    if (!flag) {
        setGlError(GL_INVALID_ENUM);
        return GL_FALSE;
    }
    return *flag ? GL_TRUE : GL_FALSE;
}

void glShadeModel(GLenum mode) {
    if (!outsideBegin()) {
        return;
    }
    if (mode != GL_SMOOTH && mode != GL_FLAT) {
        setGlError(GL_INVALID_ENUM);
        return;
    }
    glState.shadeModel = mode; // kept for glGet; every primitive is drawn smooth
}

void glHint(GLenum target, GLenum mode) {
    if (!outsideBegin()) {
        return;
    }
    if (target != GL_PERSPECTIVE_CORRECTION_HINT ||
        (mode != GL_DONT_CARE && mode != GL_FASTEST && mode != GL_NICEST)) {
        setGlError(GL_INVALID_ENUM);
        return;
    }
    glState.perspectiveHint = mode; // WebGL interpolates with perspective anyway
}

void glDepthFunc(GLenum func) {
    if (!outsideBegin()) {
        return;
    }
    if (!isDepthFunction(func)) {
        setGlError(GL_INVALID_ENUM);
        return;
    }
    // Only a real change costs a draw; repeating the current function leaves the batch open.
    if (func != glState.depthFunc) {
        drawPending();
        glState.depthFunc = func;
        gles.depthFunc(func);
    }
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    if (!outsideBegin()) {
        return;
    }
    if (width < 0 || height < 0) {
        setGlError(GL_INVALID_VALUE);
        return;
    }
    // Pending vertices belong to the old viewport and would land in the new one if drawn later. A
    // zero width or height is accepted, only negative ones are errors.
    drawPending();
    const GLint box[4] = {x, y, width, height};
    memcpy(glState.viewport, box, sizeof box);
    gles.viewport(x, y, width, height);
}

void glLightfv(GLenum lightName, GLenum name, const GLfloat* params) {
    if (!outsideBegin()) {
        return;
    }
    if (lightName < GL_LIGHT0 || lightName >= GL_LIGHT0 + LightCount) {
        setGlError(GL_INVALID_ENUM);
        return;
    }
    Light& light = glState.light[lightName - GL_LIGHT0];
    // Declared outside the switch because params may point to it until the final copy.
    float value[4];
    float* target = NULL;
    switch (name) {
    case GL_AMBIENT:
        target = light.ambient;
        break;
    case GL_DIFFUSE:
        target = light.diffuse;
        break;
    case GL_SPECULAR:
        target = light.specular;
        break;
    case GL_POSITION: {
        target = light.position; // kept in eye space, through the modelview of now
        const float* m = glState.modelview.top();
        // The matrix is stored by columns, so m[12] to m[14] are the translation, scaled by the
        // position's last component. Under a translation of (0, 0, -5), the point (1, 2, 3, 1) is
        // kept as (1, 2, -2, 1), while the direction (1, 2, 3, 0) stays as it is. Later modelview
        // changes do not move the light.
        for (int row = 0; row < 4; ++row) {
            value[row] = m[row] * params[0] + m[4 + row] * params[1] + m[8 + row] * params[2] +
                         m[12 + row] * params[3];
        }
        params = value;
        break;
    }
    default:
        setGlError(GL_INVALID_ENUM);
        return;
    }
    // A light set again to the same values, as many programs do each frame, keeps the batch open.
    // The comparison is made after the transform, so the same position under another modelview
    // counts as a change. Lights other than 0 are stored without drawing anything.
    if (memcmp(target, params, 4 * sizeof(float)) != 0) {
        if (&light == &glState.light[0]) {
            lightingChange();
        }
        memcpy(target, params, 4 * sizeof(float));
    }
}

void glMaterialfv(GLenum face, GLenum name, const GLfloat* params) {
    if (!outsideBegin()) {
        return;
    }
    if (!isFace(face)) {
        setGlError(GL_INVALID_ENUM);
        return;
    }
    // Only GL_SHININESS has a range, 0 to 128 inclusive. For that name params[0] alone is read,
    // which lets glMateriali pass the address of a single float.
    if (name == GL_SHININESS && (params[0] < 0.0f || params[0] > 128.0f)) {
        setGlError(GL_INVALID_VALUE);
        return;
    }
    if (name != GL_AMBIENT && name != GL_DIFFUSE && name != GL_SPECULAR && name != GL_EMISSION &&
        name != GL_AMBIENT_AND_DIFFUSE && name != GL_SHININESS) {
        setGlError(GL_INVALID_ENUM);
        return;
    }
    if (face != GL_BACK) {
        lightingChange(); // only the front face is lit
    }
    for (Material* material : {&glState.front, &glState.back}) {
        if ((material == &glState.front && face == GL_BACK) ||
            (material == &glState.back && face == GL_FRONT)) {
            continue;
        }
        switch (name) {
        case GL_AMBIENT:
            memcpy(material->ambient, params, 4 * sizeof(float));
            break;
        case GL_DIFFUSE:
            memcpy(material->diffuse, params, 4 * sizeof(float));
            break;
        case GL_SPECULAR:
            memcpy(material->specular, params, 4 * sizeof(float));
            break;
        case GL_EMISSION:
            memcpy(material->emission, params, 4 * sizeof(float));
            break;
        case GL_AMBIENT_AND_DIFFUSE:
            memcpy(material->ambient, params, 4 * sizeof(float));
            memcpy(material->diffuse, params, 4 * sizeof(float));
            break;
        // The names were checked above, so only GL_SHININESS gets here.
        default:
            material->shininess = params[0];
        }
    }
}

void glMateriali(GLenum face, GLenum name, GLint param) {
    if (name != GL_SHININESS) {
        setGlError(GL_INVALID_ENUM);
        return;
    }
    const GLfloat value = static_cast<GLfloat>(param);
    glMaterialfv(face, name, &value);
}

void glColorMaterial(GLenum face, GLenum mode) {
    if (!outsideBegin()) {
        return;
    }
    if (!isFace(face) || (mode != GL_AMBIENT && mode != GL_DIFFUSE && mode != GL_SPECULAR &&
                          mode != GL_EMISSION && mode != GL_AMBIENT_AND_DIFFUSE)) {
        setGlError(GL_INVALID_ENUM);
        return;
    }
    // Drawn first, then face and mode are stored, then trackColour reads them: the current colour
    // goes into the newly chosen material at once if tracking is on. The material tracked before
    // keeps the last colour it took.
    lightingChange();
    glState.colourMaterialFace = face;
    glState.colourMaterialMode = mode;
    trackColour();
}

void glColor3f(GLfloat red, GLfloat green, GLfloat blue) {
    glState.colour[0] = red;
    glState.colour[1] = green;
    glState.colour[2] = blue;
    // Three-component colours are opaque, so an alpha from before must not remain.
    glState.colour[3] = 1.0f;
    colourChanged();
    trackColour();
}

void glColor3fv(const GLfloat* rgb) {
    glColor3f(rgb[0], rgb[1], rgb[2]);
}

// Only stores the normal, without scaling it to unit length. Vertices pick it up when they come:
// vertexNumber reads it for each kept vertex, and drawKeptShape leaves the normal here that the
// shape's own calls would have left.
void glNormal3f(GLfloat x, GLfloat y, GLfloat z) {
    glState.normal[0] = x;
    glState.normal[1] = y;
    glState.normal[2] = z;
}

void glTexCoord2f(GLfloat s, GLfloat t) {
    glState.texCoord[0] = s; // kept, never drawn: no texturing in this subset
    glState.texCoord[1] = t;
}

void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) {
    if (!outsideBegin()) {
        return;
    }
    // Each component is clamped to 0..1 before it is kept, so glGet* returns what is used: 1.5
    // reads back as 1. Nothing pending depends on the clear colour, so the batch stays open.
    const float clamped[4] = {fminf(fmaxf(red, 0.0f), 1.0f), fminf(fmaxf(green, 0.0f), 1.0f),
                              fminf(fmaxf(blue, 0.0f), 1.0f), fminf(fmaxf(alpha, 0.0f), 1.0f)};
    memcpy(glState.clearColour, clamped, sizeof clamped);
    gles.clearColor(clamped[0], clamped[1], clamped[2], clamped[3]);
}

void glClearDepth(GLclampd depth) {
    if (!outsideBegin()) {
        return;
    }
    // Kept as a double for glGet*, though gles takes a float.
    glState.clearDepth = fmin(fmax(depth, 0.0), 1.0);
    gles.clearDepthf(static_cast<GLfloat>(glState.clearDepth));
}

void glClear(GLbitfield mask) {
    if (!outsideBegin()) {
        return;
    }
    // Any bit beyond these three refuses the whole call, and nothing is cleared.
    if (mask & ~(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT)) {
        setGlError(GL_INVALID_VALUE);
        return;
    }
    if (mask & GL_COLOR_BUFFER_BIT) {
        startFrame();
    } else {
        // Without the colour bit the picture stays, so pending primitives must be drawn before the
        // clear; afterwards they would be tested against the emptied depth buffer.
        drawPending();
    }
    gles.clear(mask);
}

void glFlush() {
    if (!outsideBegin()) {
        return;
    }
    drawPending(); // a boundary only: the browser presents the frame at its swap
}

void glFinish() {
    if (!outsideBegin()) {
        return;
    }
    // Pending vertices have not reached WebGL yet, so finishing without this would not wait for
    // them.
    drawPending();
    gles.finish();
}

GLenum glGetError() {
    GLenum error = glState.error;
    glState.error = GL_NO_ERROR;
    // The layer's own error goes first and WebGL's stays for a later call, so when both have one,
    // two calls are needed to read them.
    if (error == GL_NO_ERROR) {
        error = gles.getError(); // what the layer's own WebGL calls ran into
    }
    return error;
}

void glGetFloatv(GLenum name, GLfloat* params) {
    double values[16];
    const int count = stateValues(name, values);
    if (count == 0) {
        setGlError(GL_INVALID_ENUM);
        return;
    }
    // On an error params is left untouched; otherwise it needs room for the name's full count, 16
    // for a matrix.
    for (int i = 0; i < count; ++i) {
        params[i] = static_cast<GLfloat>(values[i]);
    }
}

void glGetIntegerv(GLenum name, GLint* params) {
    double values[16];
    const int count = stateValues(name, values);
    if (count == 0) {
        setGlError(GL_INVALID_ENUM);
        return;
    }
    for (int i = 0; i < count; ++i) {
        // Rounds to the nearest integer, halves away from zero: a matrix element of 2.5 reads as 3
        // and -2.5 as -3.
        params[i] = static_cast<GLint>(lround(values[i]));
    }
}

void glGetLightfv(GLenum lightName, GLenum name, GLfloat* params) {
    if (lightName < GL_LIGHT0 || lightName >= GL_LIGHT0 + LightCount) {
        setGlError(GL_INVALID_ENUM);
        return;
    }
    const Light& light = glState.light[lightName - GL_LIGHT0];
    // GL_POSITION gives back the eye-space position glLightfv stored, not the numbers the program
    // passed, unless the modelview was the identity.
    const float* source = name == GL_AMBIENT    ? light.ambient
                          : name == GL_DIFFUSE  ? light.diffuse
                          : name == GL_SPECULAR ? light.specular
                          : name == GL_POSITION ? light.position
                                                : NULL;
    if (!source) {
        setGlError(GL_INVALID_ENUM);
        return;
    }
    memcpy(params, source, 4 * sizeof(float));
}

void glGetMaterialfv(GLenum face, GLenum name, GLfloat* params) {
    // GL_FRONT_AND_BACK can be set but not read, as the two faces may hold different values.
    if (face != GL_FRONT && face != GL_BACK) {
        setGlError(GL_INVALID_ENUM);
        return;
    }
    const Material& material = face == GL_FRONT ? glState.front : glState.back;
    const float* source = name == GL_AMBIENT    ? material.ambient
                          : name == GL_DIFFUSE  ? material.diffuse
                          : name == GL_SPECULAR ? material.specular
                          : name == GL_EMISSION ? material.emission
                                                : NULL;
    // Handled before the test of source, which is NULL for this name, and writes one float only,
    // since the caller may have room for no more.
    if (name == GL_SHININESS) {
        params[0] = material.shininess;
        return;
    }
    if (!source) {
        setGlError(GL_INVALID_ENUM);
        return;
    }
    memcpy(params, source, 4 * sizeof(float));
}
}
