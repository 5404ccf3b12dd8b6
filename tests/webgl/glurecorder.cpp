#include "glurecorder.h"

#include "shapes.h"

#include <cstdio>
#include <cstring>

std::vector<RecordedCall> recordedCalls;

namespace {

uint64_t bitsOf(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
uint64_t bitsOf(double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
uint64_t bitsOf(unsigned value) {
    return value;
}

template <typename... Args> void record(const char* name, Args... args) {
    recordedCalls.push_back({name, {bitsOf(args)...}});
}

} // namespace

// Over this recorder nothing is kept: every quadric makes its GL calls.
namespace gl11 {
bool drawKeptShape(const ShapeKey&) {
    return false;
}
void startKeepingShape(const ShapeKey&) {}
void keepPrimitive(GLenum) {}
void keepVertex(float, float, float) {}
void stopKeepingShape() {}
} // namespace gl11

std::string describe(const RecordedCall& call) {
    std::string text = call.name + "(";
    char item[64];
    for (size_t i = 0; i < call.bits.size(); ++i) {
        std::snprintf(item, sizeof item, "%s0x%llx", i ? ", " : "",
                      static_cast<unsigned long long>(call.bits[i]));
        text += item;
    }
    return text + ")";
}

// Every entry below is also listed in glurecorder.list, the symbols the
// binary exports to the libGLU it loads.
extern "C" {

void glBegin(unsigned mode) {
    record("glBegin", mode);
}
void glEnd() {
    record("glEnd");
}
void glVertex2f(float x, float y) {
    record("glVertex2f", x, y);
}
void glVertex3f(float x, float y, float z) {
    record("glVertex3f", x, y, z);
}
void glVertex3fv(const float* v) {
    record("glVertex3f", v[0], v[1], v[2]);
}
void glVertex2fv(const float* v) {
    record("glVertex2f", v[0], v[1]);
}
void glNormal3f(float x, float y, float z) {
    record("glNormal3f", x, y, z);
}
void glNormal3fv(const float* v) {
    record("glNormal3f", v[0], v[1], v[2]);
}
void glTexCoord2f(float s, float t) {
    record("glTexCoord2f", s, t);
}
void glColor3f(float r, float g, float b) {
    record("glColor3f", r, g, b);
}
void glMultMatrixd(const double* m) {
    record("glMultMatrixd", m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10],
           m[11], m[12], m[13], m[14], m[15]);
}
void glMultMatrixf(const float* m) {
    record("glMultMatrixf", m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10],
           m[11], m[12], m[13], m[14], m[15]);
}
void glTranslatef(float x, float y, float z) {
    record("glTranslatef", x, y, z);
}
void glTranslated(double x, double y, double z) {
    record("glTranslated", x, y, z);
}
void glScalef(float x, float y, float z) {
    record("glScalef", x, y, z);
}
void glOrtho(double l, double r, double b, double t, double n, double f) {
    record("glOrtho", l, r, b, t, n, f);
}
void glEnable(unsigned cap) {
    record("glEnable", cap);
}
void glDisable(unsigned cap) {
    record("glDisable", cap);
}
void glPolygonMode(unsigned face, unsigned mode) {
    record("glPolygonMode", face, mode);
}
void glPushAttrib(unsigned mask) {
    record("glPushAttrib", mask);
}
void glPopAttrib() {
    record("glPopAttrib");
}
}
