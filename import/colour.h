// Colours for the reduction: CIELAB values, the CIEDE2000 difference between two of them,
// and conversions from and to sRGB done by libvips.
#pragma once

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "chart/chart.h"

namespace import {

// A CIELAB colour (D65 white, as libvips converts).
struct Lab {
    float L = 0, a = 0, b = 0;
    friend bool operator==(const Lab&, const Lab&) = default;
};

// The CIEDE2000 colour difference (kL = kC = kH = 1), in double precision, following
// Sharma, Wu and Dalal's implementation notes: the mean hue and the hue difference taken
// the short way round, a colour without chroma taking the other's hue.
double delta_e_2000(const Lab& x, const Lab& y);

// The same for colours whose chroma (chroma_of) is known, to the last bit: for the tables
// that measure each colour against many.
double chroma_of(const Lab& c);
double delta_e_2000(const Lab& x, double chroma_x, const Lab& y, double chroma_y);

// A bound from below on delta_e_2000(x, chroma_x, y, chroma_y), within a few parts in a
// thousand of it for most pairs and never above it by rounding, at a small part of its
// cost: no angle is computed. The lightness, chroma and hue differences and the weights of
// lightness, chroma and hue are CIEDE2000's own (the hue difference from the two hue
// directions, the mean hue's direction from the sum of them); only the rotation term,
// which needs the mean hue's angle, is bounded, by how far that direction can be from
// blue. In single precision and without branches, so that a loop over many colours runs
// several at once.
[[gnu::always_inline]] inline float delta_e_2000_floor(const Lab& x, float chroma_x, const Lab& y,
                                                       float chroma_y) {
    constexpr float twenty_five_7 = 6103515625.0f, tiny = 1e-30f;
    // T over every hue lies in 0.362..1.573; the margins cover the rounding of T below.
    constexpr float least_T = 0.35f, most_T = 1.58f;
    const float C_mean = 0.5f * (chroma_x + chroma_y);
    const float C_mean2 = C_mean * C_mean, C_mean7 = C_mean2 * C_mean2 * C_mean2 * C_mean;
    const float G = 0.5f * (1 - std::sqrt(C_mean7 / (C_mean7 + twenty_five_7)));
    const float a1p = (1 + G) * x.a, a2p = (1 + G) * y.a;
    const float C1p = std::sqrt(a1p * a1p + x.b * x.b), C2p = std::sqrt(a2p * a2p + y.b * y.b);
    const bool both = C1p > 0 && C2p > 0;
    // Each hue as a direction; |u1 - u2| is 2 sin(dh / 2), so the hue difference dH' is
    // sqrt(C1' C2') |u1 - u2|, and u1 + u2 points along the mean hue (where the two are
    // not nearly opposite).
    const float r1 = 1 / std::max(C1p, tiny), r2 = 1 / std::max(C2p, tiny);
    const float u1a = a1p * r1, u1b = x.b * r1, u2a = a2p * r2, u2b = y.b * r2;
    const float du = (u1a - u2a) * (u1a - u2a) + (u1b - u2b) * (u1b - u2b);
    const float any_dH = std::sqrt(C1p * C2p * du);
    const float dH = both ? any_dH : 0.0f;
    const float va = u1a + u2a, vb = u1b + u2b, v2 = va * va + vb * vb;
    const bool clear = both && v2 > 0.01f;
    const float rv = 1 / std::sqrt(std::max(v2, tiny));
    const float c1 = va * rv, s1 = vb * rv;
    const float c2 = c1 * c1 - s1 * s1, s2 = 2 * s1 * c1;
    const float c3 = c2 * c1 - s2 * s1, s3 = s2 * c1 + c2 * s1;
    const float c4 = c2 * c2 - s2 * s2, s4 = 2 * s2 * c2;
    // cos and sin of 30, 6 and 63 degrees.
    const float T = 1 - 0.17f * (c1 * 0.8660254f + s1 * 0.5f) + 0.24f * c2 +
                    0.32f * (c3 * 0.9945219f - s3 * 0.1045285f) -
                    0.20f * (c4 * 0.4539905f + s4 * 0.8910065f);
    const float low_T = clear ? T - 1e-3f : least_T, high_T = clear ? T + 1e-3f : most_T;
    const float Cp_mean = 0.5f * (C1p + C2p);
    const float S_C = 1 + 0.045f * Cp_mean;
    const float least_S_H = 1 + 0.015f * Cp_mean * low_T, most_S_H = 1 + 0.015f * Cp_mean * high_T;
    const float L_from_mid = 0.5f * (x.L + y.L) - 50, L50 = L_from_mid * L_from_mid;
    const float S_L = 1 + 0.015f * L50 / std::sqrt(20 + L50);
    const float l = (y.L - x.L) / S_L, c = std::fabs(C2p - C1p) / S_C;
    const float least_h = dH / most_S_H, most_h = dH / least_S_H;
    // The rotation term R_T c h: |R_T| is R_C sin(2 dtheta), dtheta falling from 30 degrees
    // with the mean hue's distance from 275 degrees (known from its cosine).
    const float Cp_mean2 = Cp_mean * Cp_mean, Cp_mean7 = Cp_mean2 * Cp_mean2 * Cp_mean2 * Cp_mean;
    const float R_C = 2 * std::sqrt(Cp_mean7 / (Cp_mean7 + twenty_five_7));
    const float from_blue = c1 * 0.0871557f - s1 * 0.9961947f; // cos(mean hue - 275 degrees)
    float most_sin = 0.8660255f;
    // cos of 10, 20, ... 60 degrees (less a margin) and the most sin(2 dtheta) beyond each.
    constexpr float cos_beyond[] = {0.9847f, 0.9396f, 0.8659f, 0.7659f, 0.6427f, 0.4999f};
    constexpr float sin_beyond[] = {0.7786f, 0.5246f, 0.2456f, 0.0809f, 0.0192f, 0.0034f};
    for (int k = 0; k < 6; ++k)
        most_sin = clear && from_blue < cos_beyond[k] ? sin_beyond[k] : most_sin;
    const float k_rot = most_sin * R_C;
    // l^2 + c^2 + h^2 - k c h is least over h in [least_h, most_h] at k c / 2, or the end
    // nearest it.
    const float h = std::clamp(0.5f * k_rot * c, least_h, most_h);
    const float q = l * l + c * c + h * h - k_rot * c * h;
    return std::max(0.0f, std::sqrt(std::max(q, 0.0f)) * (1 - 2e-4f) - 2e-4f);
}

// delta_e_2000_floor of colour c to each of many colours given side by side (their
// lightness, a, b and chroma), into out.
void delta_e_2000_floors(const Lab& c, float chroma_c, std::span<const float> L,
                         std::span<const float> a, std::span<const float> b,
                         std::span<const float> chroma, float* out);

// sRGB colours to CIELAB and back, through libvips' colour conversions.
std::vector<Lab> lab_from_srgb(std::span<const chart::Rgb> colours);
std::vector<chart::Rgb> srgb_from_lab(std::span<const Lab> colours);

} // namespace import
