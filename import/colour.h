// Colours for the reduction: CIELAB values, the CIEDE2000 difference between two of them,
// and conversions from and to sRGB done by libvips.
#pragma once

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

// sRGB colours to CIELAB and back, through libvips' colour conversions.
std::vector<Lab> lab_from_srgb(std::span<const chart::Rgb> colours);
std::vector<chart::Rgb> srgb_from_lab(std::span<const Lab> colours);

} // namespace import
