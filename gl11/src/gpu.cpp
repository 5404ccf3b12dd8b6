#include "gles.h"

#include <string.h>

Gles gles;

const char* loadGles(void* (*getProc)(const char* name)) {
#define PEGDROP_GLES_LOAD(name, field, result, parameters)                                         \
    {                                                                                              \
        void* address = getProc(#name);                                                            \
        if (!address) {                                                                            \
            return #name;                                                                          \
        }                                                                                          \
        memcpy(&gles.field, &address, sizeof address);                                             \
    }
    PEGDROP_GLES_CALLS(PEGDROP_GLES_LOAD)
#undef PEGDROP_GLES_LOAD
    return NULL;
}

#ifdef __EMSCRIPTEN__

extern "C" {
#define PEGDROP_GLES_DECLARE(name, field, result, parameters) result emscripten_##name parameters;
PEGDROP_GLES_CALLS(PEGDROP_GLES_DECLARE)
#undef PEGDROP_GLES_DECLARE
}

void bindWebGles() {
#define PEGDROP_GLES_BIND(name, field, result, parameters) gles.field = emscripten_##name;
    PEGDROP_GLES_CALLS(PEGDROP_GLES_BIND)
#undef PEGDROP_GLES_BIND
}

#endif
