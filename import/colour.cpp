// CIEDE2000 is written out here rather than taken from libvips: libvips' own per-colour
// function takes the mean hue the long way round when the two hues lie more than 180
// degrees apart, and misses several of Sharma, Wu and Dalal's published test pairs.
#include "import/colour.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <vips/vips8>

#include "import/picture.h"
#include "import/vips_pixels.h"

namespace import {

namespace {

constexpr double pi = std::numbers::pi;
// Hues exactly opposite (as in several published test pairs) must count as 180 degrees
// apart, whatever the last bit of atan2 says.
constexpr double half_turn = 180 + 1e-9;

constexpr double twenty_five_7 = 6103515625.0; // 25 to the 7th
const double cos_30 = std::cos(30 * pi / 180), sin_30 = 0.5;
const double cos_6 = std::cos(6 * pi / 180), sin_6 = std::sin(6 * pi / 180);
const double cos_63 = std::cos(63 * pi / 180), sin_63 = std::sin(63 * pi / 180);

double seventh(double v) {
    double v2 = v * v;
    return v2 * v2 * v2 * v;
}

double degrees(double radians) {
    return radians * 180.0 / pi;
}
double radians(double degrees) {
    return degrees * pi / 180.0;
}

// Hue angle in degrees 0..360 of (a, b); 0 for a colour without chroma.
double hue(double a, double b) {
    if (a == 0 && b == 0) return 0;
    double h = degrees(std::atan2(b, a));
    return h < 0 ? h + 360 : h;
}

// A w x h image of 3-band float pixels from the given values, in the interpretation given.
vips::VImage float_image(const std::vector<float>& values, int width,
                         VipsInterpretation interpretation) {
    vips::VImage image = vips::VImage::new_from_memory(const_cast<float*>(values.data()),
                                                       values.size() * sizeof(float), width, 1, 3,
                                                       VIPS_FORMAT_FLOAT);
    return image.copy(vips::VImage::option()->set("interpretation", interpretation));
}

} // namespace

double chroma_of(const Lab& c) {
    const double a = c.a, b = c.b;
    return std::sqrt(a * a + b * b);
}

double delta_e_2000(const Lab& x, const Lab& y) {
    return delta_e_2000(x, chroma_of(x), y, chroma_of(y));
}

double delta_e_2000(const Lab& x, double C1, const Lab& y, double C2) {
    const double L1 = x.L, a1 = x.a, b1 = x.b, L2 = y.L, a2 = y.a, b2 = y.b;
    double C_mean7 = seventh((C1 + C2) / 2);
    double G = 0.5 * (1 - std::sqrt(C_mean7 / (C_mean7 + twenty_five_7)));
    double a1p = (1 + G) * a1, a2p = (1 + G) * a2;
    double C1p = std::sqrt(a1p * a1p + b1 * b1), C2p = std::sqrt(a2p * a2p + b2 * b2);
    double h1p = hue(a1p, b1), h2p = hue(a2p, b2);

    double dLp = L2 - L1;
    double dCp = C2p - C1p;
    double dhp = 0;
    if (C1p * C2p != 0) {
        dhp = h2p - h1p;
        if (dhp > half_turn)
            dhp -= 360;
        else if (dhp < -half_turn)
            dhp += 360;
    }
    double dHp = 2 * std::sqrt(C1p * C2p) * std::sin(radians(dhp / 2));

    double Lp_mean = (L1 + L2) / 2;
    double Cp_mean = (C1p + C2p) / 2;
    double hp_mean = h1p + h2p;
    if (C1p * C2p != 0) {
        if (std::fabs(h1p - h2p) <= half_turn)
            hp_mean /= 2;
        else if (h1p + h2p < 360)
            hp_mean = (hp_mean + 360) / 2;
        else
            hp_mean = (hp_mean - 360) / 2;
    }
    // T's four cosines from one sine and cosine of the mean hue, by the angle sums.
    double c1 = std::cos(radians(hp_mean)), s1 = std::sin(radians(hp_mean));
    double c2 = c1 * c1 - s1 * s1, s2 = 2 * s1 * c1;
    double c3 = c2 * c1 - s2 * s1, s3 = s2 * c1 + c2 * s1;
    double c4 = c2 * c2 - s2 * s2, s4 = 2 * s2 * c2;
    double T = 1 - 0.17 * (c1 * cos_30 + s1 * sin_30) + 0.24 * c2 +
               0.32 * (c3 * cos_6 - s3 * sin_6) - 0.20 * (c4 * cos_63 + s4 * sin_63);
    double from_blue = (hp_mean - 275) / 25;
    double d_theta = 30 * std::exp(-from_blue * from_blue);
    double Cp_mean7 = seventh(Cp_mean);
    double R_C = 2 * std::sqrt(Cp_mean7 / (Cp_mean7 + twenty_five_7));
    double L50 = (Lp_mean - 50) * (Lp_mean - 50);
    double S_L = 1 + 0.015 * L50 / std::sqrt(20 + L50);
    double S_C = 1 + 0.045 * Cp_mean;
    double S_H = 1 + 0.015 * Cp_mean * T;
    double R_T = -std::sin(radians(2 * d_theta)) * R_C;
    double l = dLp / S_L, c = dCp / S_C, h = dHp / S_H;
    return std::sqrt(l * l + c * c + h * h + R_T * c * h);
}

std::vector<Lab> lab_from_srgb(std::span<const chart::Rgb> colours) {
    if (colours.empty()) return {};
    start_vips("gifcht");
    std::vector<uint8_t> bytes;
    bytes.reserve(colours.size() * 3);
    for (const chart::Rgb& c : colours)
        bytes.insert(bytes.end(), {c.r, c.g, c.b});
    vips::VImage rgb =
        vips::VImage::new_from_memory(bytes.data(), bytes.size(), static_cast<int>(colours.size()),
                                      1, 3, VIPS_FORMAT_UCHAR)
            .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    std::vector<float> data =
        pixels_of<float>(rgb.colourspace(VIPS_INTERPRETATION_LAB).cast(VIPS_FORMAT_FLOAT));
    std::vector<Lab> out(colours.size());
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = {data[3 * i], data[3 * i + 1], data[3 * i + 2]};
    return out;
}

std::vector<chart::Rgb> srgb_from_lab(std::span<const Lab> colours) {
    if (colours.empty()) return {};
    start_vips("gifcht");
    std::vector<float> values;
    values.reserve(colours.size() * 3);
    for (const Lab& c : colours)
        values.insert(values.end(), {c.L, c.a, c.b});
    vips::VImage lab =
        float_image(values, static_cast<int>(colours.size()), VIPS_INTERPRETATION_LAB);
    std::vector<uint8_t> data =
        pixels_of<uint8_t>(lab.colourspace(VIPS_INTERPRETATION_sRGB).cast(VIPS_FORMAT_UCHAR));
    std::vector<chart::Rgb> out(colours.size());
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = {data[3 * i], data[3 * i + 1], data[3 * i + 2]};
    return out;
}

} // namespace import
