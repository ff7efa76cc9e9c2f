// Cutting text to a width: the same cut as dropping characters one step at a time from the
// end, found with a number of measurements that grows with the logarithm of the length.
#include "pattern/text_fit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each byte is one unit wide, the ellipsis (three bytes) two units.
double width_of(const std::string& s) {
    double w = 0;
    for (std::size_t i = 0; i < s.size();) {
        if (s.compare(i, 3, "…") == 0) {
            w += 2;
            i += 3;
        } else {
            w += 1;
            ++i;
        }
    }
    return w;
}

// The cut as a step-by-step search makes it: shortened forms tried from the longest.
std::string cut_step_by_step(const std::string& s, double width) {
    if (width_of(s) <= width) return s;
    std::string cut = s;
    while (!cut.empty()) {
        do
            cut.pop_back();
        while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80);
        if (!cut.empty()) cut.pop_back();
        if (width_of(cut + "…") <= width) return cut + "…";
    }
    return cut;
}

TEST(TextFit, CutsWhereTheStepByStepSearchCuts) {
    const std::string texts[] = {"",
                                 "a",
                                 "DMC",
                                 "Very Dark Blue Violet",
                                 "Écru",
                                 "Bleu très foncé",
                                 "ÉÉÉÉÉÉÉÉÉÉ",
                                 "日本語のスレッド名前",
                                 std::string(300, 'x') + "é"};
    for (const std::string& text : texts)
        for (double width : {0.0, 1.0, 2.0, 3.0, 5.0, 8.0, 12.0, 20.0, 400.0}) {
            SCOPED_TRACE(text + " in " + std::to_string(width));
            const std::string got = pattern::fit_text(text, width, width_of);
            EXPECT_EQ(got, cut_step_by_step(text, width));
            if (!got.empty()) {
                EXPECT_LE(width_of(got), width);
            }
        }
}

TEST(TextFit, ALongNameIsMeasuredAFewDozenTimesAtMost) {
    for (std::size_t length : {16000u, 64000u, 1000000u}) {
        SCOPED_TRACE(length);
        const std::string name(length, 'n');
        int measured = 0;
        const std::string got = pattern::fit_text(name, 40, [&](const std::string& s) {
            ++measured;
            return width_of(s);
        });
        EXPECT_EQ(got, std::string(38, 'n') + "…");
        EXPECT_LE(measured, 45);
    }
}

} // namespace
