// Cutting a line of text to the width it may take on the page.
#pragma once

#include <functional>
#include <string>

namespace pattern {

// The width a text takes when drawn, in the caller's units.
using Measure = std::function<double(const std::string&)>;

// s itself when it fits width; otherwise the longest of its shortened forms that fits with
// an ellipsis after it, and "" when not even the ellipsis fits. The shortened forms drop
// characters from the end, never part of one. The text is measured a number of times that
// grows with the logarithm of its length, so a very long name costs little more than a
// short one.
std::string fit_text(const std::string& s, double width, const Measure& measure);

} // namespace pattern
