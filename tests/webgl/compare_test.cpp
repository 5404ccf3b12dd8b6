// The real scene through our layer over Mesa's GLES 2 / GL 2 against the same
// scene drawn by Mesa's fixed function (reference_frames, run as a child on
// the same X server): within one level in at least 99.8 % of the pixels.
#include "comparecases.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::vector<Frame> referenceFrames;
std::string referenceFailure;

void readReferenceFrames() {
    FILE* child = popen(PEGDROP_REFERENCE_FRAMES, "r");
    if (!child) {
        referenceFailure = "cannot start " PEGDROP_REFERENCE_FRAMES;
        return;
    }
    for (int i = 0; i < compareCaseCount; ++i) {
        Frame frame;
        frame.rgb.resize(static_cast<size_t>(ViewWidth) * ViewHeight * 3);
        if (std::fread(frame.rgb.data(), 1, frame.rgb.size(), child) != frame.rgb.size()) {
            referenceFailure = "the reference binary gave " + std::to_string(i) + " frames";
            break;
        }
        referenceFrames.push_back(std::move(frame));
    }
    const int status = pclose(child);
    if (status != 0 && referenceFailure.empty()) {
        referenceFailure = "the reference binary ended with status " + std::to_string(status);
    }
}

struct Difference {
    int offAtAll;  // pixels with a channel off at all
    int offByMore; // ... by more than one level
    int offBy16;   // ... by more than 16
    int largest;   // the largest channel difference
    double mean;   // mean channel difference
};

Difference compare(const Frame& ours, const Frame& reference) {
    Difference d = {0, 0, 0, 0, 0.0};
    long total = 0;
    for (size_t p = 0; p < ours.rgb.size(); p += 3) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            const int delta = std::abs(ours.rgb[p + c] - reference.rgb[p + c]);
            worst = std::max(worst, delta);
            total += delta;
        }
        d.offAtAll += worst > 0 ? 1 : 0;
        d.offByMore += worst > 1 ? 1 : 0;
        d.offBy16 += worst > 16 ? 1 : 0;
        d.largest = std::max(d.largest, worst);
    }
    d.mean = static_cast<double>(total) / ours.rgb.size();
    return d;
}

class CompareTest : public ::testing::TestWithParam<int> {
  protected:
    static void SetUpTestSuite() { readReferenceFrames(); }
    void SetUp() override {
        ASSERT_TRUE(referenceFailure.empty()) << referenceFailure;
        ASSERT_TRUE(openGlWindow(gl));
    }
    void TearDown() override { closeGlWindow(gl); }
    GlWindow gl;
};

TEST_P(CompareTest, WithinOneLevelOfMesasFixedFunction) {
    const CompareCase& c = compareCases[GetParam()];
    const Frame ours = drawCompareCase(c);
    const Frame& reference = referenceFrames[GetParam()];
    const Difference d = compare(ours, reference);
    const int pixels = ViewWidth * ViewHeight;
    int lit = 0; // pixels that are not background, to show the case drew something
    for (size_t p = 0; p < reference.rgb.size(); p += 3) {
        lit += reference.rgb[p] | reference.rgb[p + 1] | reference.rgb[p + 2] ? 1 : 0;
    }
    std::printf("%s: of %d pixels %d off at all, %d by more than 1 (%.4f %%), %d by more than "
                "16; largest %d, mean %.5f; %d drawn pixels\n",
                c.name, pixels, d.offAtAll, d.offByMore, 100.0 * d.offByMore / pixels, d.offBy16,
                d.largest, d.mean, lit);
    EXPECT_GT(lit, 1000) << "the reference shows next to nothing";
    EXPECT_LE(d.offByMore, pixels * 2 / 1000) << "more than 0.2 % of the pixels off by more than 1";
}

INSTANTIATE_TEST_SUITE_P(Scenes, CompareTest, ::testing::Range(0, compareCaseCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(compareCases[info.param].name);
                         });

} // namespace
