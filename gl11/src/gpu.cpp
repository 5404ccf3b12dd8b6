// The GPU's call table, filled natively by name or with the browser's WebGL.
#include "gl11/gpu.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace gl11 {

// The one call table of the layer, shared by whatever includes its header. loadGles fills it from
// a lookup function; in an emscripten build bindWebGles can fill it from linked functions instead.
Gles gles;

namespace {

// Finds a whole name in a space-separated list; a null list has none. A hit inside a longer name
// does not count: in "GL_ANGLE_instanced_arrays" the text "ANGLE_instanced_arrays" follows an
// underscore, so the search moves on past it.
bool hasExtension(const char* extensions, const char* name) {
    const size_t length = strlen(name);
    for (const char* at = extensions; at && (at = strstr(at, name)) != NULL; at += length) {
        const bool starts = at == extensions || at[-1] == ' ';
        if (starts && (at[length] == ' ' || at[length] == '\0')) {
            return true;
        }
    }
    return false;
}

// The leading "major.minor" of a version's text (no scanf: it would more
// than double the page's code).
bool readVersion(const char* text, int& major, int& minor) {
    // The text must not be null. "3.3.0" gives 3 and 3, with the rest ignored; "3" alone returns
    // false but leaves major at 3, so the numbers count only when the result is true.
    major = minor = 0;
    if (*text < '0' || *text > '9') {
        return false;
    }
    while (*text >= '0' && *text <= '9') {
        major = major * 10 + (*text++ - '0');
    }
    if (*text++ != '.' || *text < '0' || *text > '9') {
        return false;
    }
    while (*text >= '0' && *text <= '9') {
        minor = minor * 10 + (*text++ - '0');
    }
    return true;
}

// The suffix of the current context's instanced calls ("" where they are
// core), or null when it has none. GLES 3 and GL 3.3 have them in core; WebGL
// 2 reports itself as GLES 3.
const char* instancedSuffix() {
    // Both strings are asked through the table itself, so its getString must be filled, and a
    // context current, before this runs.
    const char* version = reinterpret_cast<const char*>(gles.getString(GL_VERSION));
    const char* extensions = reinterpret_cast<const char*>(gles.getString(GL_EXTENSIONS));
    if (version) {
        const char* es = strstr(version, "OpenGL ES ");
        // "OpenGL ES 3.0" is read from the 3, while desktop text starts with its number. Text with
        // no number there fails readVersion and leaves the answer to the extensions.
        const char* number = es ? es + strlen("OpenGL ES ") : version;
        int major = 0, minor = 0;
        if (readVersion(number, major, minor) &&
            (es ? major >= 3 : major > 3 || (major == 3 && minor >= 3))) {
            return "";
        }
    }
    // WebGL names its extensions without GL_ (emscripten lists both).
    if (hasExtension(extensions, "GL_ANGLE_instanced_arrays") ||
        hasExtension(extensions, "ANGLE_instanced_arrays")) {
        return "ANGLE";
    }
    if (hasExtension(extensions, "GL_EXT_instanced_arrays")) {
        return "EXT";
    }
    // ARB splits the feature in two: one extension brings the divisor, the other the instanced
    // draw, so both are needed.
    if (hasExtension(extensions, "GL_ARB_instanced_arrays") &&
        hasExtension(extensions, "GL_ARB_draw_instanced")) {
        return "ARB";
    }
    return NULL;
}

} // namespace

// Returns null on success, or the name of the first required call not found, with the fields
// before it already filled. Lacking instanced calls is no failure.
const char* loadGles(void* (*getProc)(const char* name)) {
#define PEGDROP_GLES_LOAD(name, field, result, parameters)                                         \
    {                                                                                              \
        void* address = getProc(#name);                                                            \
        if (!address) {                                                                            \
            return #name;                                                                          \
        }                                                                                          \
        memcpy(&gles.field, &address, sizeof address);                                             \
    }
    // These come first because instancedSuffix calls through the table.
    PEGDROP_GLES_CALLS(PEGDROP_GLES_LOAD)
#undef PEGDROP_GLES_LOAD
    const char* suffix = instancedSuffix();
    // Without a suffix this starts false and getProc is not asked for any instanced call.
    bool complete = suffix != NULL;
#define PEGDROP_GLES_LOAD_INSTANCED(name, field, result, parameters)                               \
    {                                                                                              \
        char full[64];                                                                             \
        snprintf(full, sizeof full, "%s%s", #name, suffix ? suffix : "");                          \
        void* address = suffix ? getProc(full) : NULL;                                             \
        complete = complete && address != NULL;                                                    \
        memcpy(&gles.field, &address, sizeof address);                                             \
    }
    PEGDROP_GLES_INSTANCED_CALLS(PEGDROP_GLES_LOAD_INSTANCED)
#undef PEGDROP_GLES_LOAD_INSTANCED
    if (!complete) {
        // Both are cleared together, so that finding just one of the pair leaves neither set.
        gles.drawElementsInstanced = NULL;
        gles.vertexAttribDivisor = NULL;
    }
    return NULL;
}

} // namespace gl11

#ifdef __EMSCRIPTEN__

extern "C" {
// Declares each function under its own name with emscripten_ in front, for bindWebGles to take its
// address.
#define PEGDROP_GLES_DECLARE(name, field, result, parameters) result emscripten_##name parameters;
PEGDROP_GLES_CALLS(PEGDROP_GLES_DECLARE)
PEGDROP_GLES_INSTANCED_CALLS(PEGDROP_GLES_DECLARE)
#undef PEGDROP_GLES_DECLARE
}

namespace gl11 {

void bindWebGles() {
#define PEGDROP_GLES_BIND(name, field, result, parameters) gles.field = emscripten_##name;
    PEGDROP_GLES_CALLS(PEGDROP_GLES_BIND)
    // emscripten enables ANGLE_instanced_arrays with the context, and its
    // instanced calls use it on WebGL 1.
    if (instancedSuffix()) {
        // Only whether a suffix exists matters here: the emscripten_ names are the same whichever
        // it is.
        PEGDROP_GLES_INSTANCED_CALLS(PEGDROP_GLES_BIND)
    } else {
        gles.drawElementsInstanced = NULL;
        gles.vertexAttribDivisor = NULL;
    }
#undef PEGDROP_GLES_BIND
}

} // namespace gl11

#endif
