// The symbols drawn as the chart pages draw them, blurred, and compared.
#include "pattern/distinct.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "chart/chart.h"
#include "chart/symbols.h"
#include "pattern/fonts.h"

namespace pattern {

namespace {

constexpr double DOTS_PER_MM = 300 / 25.4;
constexpr double CELL_MM = 3.0;   // the default cell
constexpr double GLYPH_SHARE = 0.75; // of the cell, as the chart pages draw it
constexpr double BLUR_DOTS = 1.0;

// A separable Gaussian over a square image.
void blur(std::vector<float>& v, int side, double sigma) {
    // Three sigma hold nearly all of a Gaussian's weight; a sigma of 1 gives a reach of 3 and
    // seven weights.
    const int reach = static_cast<int>(std::ceil(3 * sigma));
    std::vector<float> weights(static_cast<size_t>(2 * reach + 1));
    float total = 0;
    for (int i = -reach; i <= reach; ++i)
        total += weights[static_cast<size_t>(i + reach)] =
            static_cast<float>(std::exp(-i * i / (2 * sigma * sigma)));
    // Scaled to sum to 1, so that blurring spreads the ink without adding any.
    for (float& w : weights)
        w /= total;
    std::vector<float> pass(v.size());
    // Across first, then down over the result of that. Each pass writes to a second buffer,
    // because neighbours still to be worked out need the values from before the pass; after each
    // swap v holds the newest result.
    for (int dir = 0; dir < 2; ++dir) {
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                float sum = 0;
                for (int i = -reach; i <= reach; ++i) {
                    const int xx = dir == 0 ? x + i : x, yy = dir == 0 ? y : y + i;
                    // Beyond the edge counts as empty and the weights are not rescaled, so ink
                    // close to the edge loses a little.
                    if (xx < 0 || yy < 0 || xx >= side || yy >= side) continue;
                    sum += weights[static_cast<size_t>(i + reach)] *
                           v[static_cast<size_t>(yy) * side + xx];
                }
                pass[static_cast<size_t>(y) * side + x] = sum;
            }
        v.swap(pass);
    }
}

} // namespace

// Draws each symbol on a surface of its own, copies the coverage out as floats and blurs it. When
// the fonts cannot be loaded the result is empty, without even the blank image 0, so check it
// before indexing by symbol.
std::vector<Symbol_image> symbol_images(Error* error) {
    const Fonts* fonts = pattern_fonts(error);
    if (fonts == nullptr) return {};
    // 3 mm is 35.43 dots, rounded to 35, which makes the font size 26.25.
    const int side = static_cast<int>(std::lround(CELL_MM * DOTS_PER_MM));
    const double size = GLYPH_SHARE * side;
    std::vector<Symbol_image> images(chart::SYMBOLS + 1);
    images[0] = {side, std::vector<float>(static_cast<size_t>(side) * side, 0.0f)};
    for (int k = 1; k <= chart::SYMBOLS; ++k) {
        std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
            cairo_image_surface_create(CAIRO_FORMAT_A8, side, side), cairo_surface_destroy);
        std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()),
                                                               cairo_destroy);
        // The symbol's glyph as the chart pages find it: the symbol face, else the text face.
        const char32_t code = chart::symbol_unicode(k);
        bool mono = true;
        // Index 0 means that the face lacks the character. If the text face lacks it too, mono
        // turns true again and glyph 0 of the symbol face is drawn.
        unsigned long index = glyph_index(*fonts, true, code);
        if (index == 0) {
            index = glyph_index(*fonts, false, code);
            mono = index == 0;
        }
        cairo_set_font_face(cr.get(), mono ? fonts->mono : fonts->sans);
        cairo_set_font_size(cr.get(), size);
        cairo_glyph_t glyph{index, 0, 0};
        cairo_text_extents_t e;
        cairo_glyph_extents(cr.get(), &glyph, 1, &e);
        // The extents were measured with the glyph at the origin, so this moves the middle of its
        // ink to the middle of the cell. With a side of 35, a bearing of 2 and a width of 15, x is
        // 17.5 - 9.5 = 8 and the ink runs from 10 to 25.
        glyph.x = side / 2.0 - (e.x_bearing + e.width / 2);
        glyph.y = side / 2.0 - (e.y_bearing + e.height / 2);
        cairo_show_glyphs(cr.get(), &glyph, 1);
        // Cairo wants pending drawing flushed before the pixels are read directly.
        cairo_surface_flush(surface.get());
        const unsigned char* data = cairo_image_surface_get_data(surface.get());
        // Rows in cairo's buffer may be padded beyond side bytes, so they are stepped by the
        // stride, while coverage is packed.
        const int stride = cairo_image_surface_get_stride(surface.get());
        Symbol_image& image = images[static_cast<size_t>(k)];
        image.side = side;
        image.coverage.resize(static_cast<size_t>(side) * side);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                image.coverage[static_cast<size_t>(y) * side + x] =
                    data[static_cast<size_t>(y) * stride + x] / 255.0f;
        blur(image.coverage, side, BLUR_DOTS);
    }
    return images;
}

// Coverages {1, 0} and {0.5, 0.5} differ by 1 out of 2 of ink, which gives 0.5. Two blank images
// count as the same, which also avoids dividing by zero.
double symbol_distance(const Symbol_image& a, const Symbol_image& b) {
    double differ = 0, ink = 0;
    for (size_t i = 0; i < a.coverage.size() && i < b.coverage.size(); ++i) {
        differ += std::abs(a.coverage[i] - b.coverage[i]);
        ink += a.coverage[i] + b.coverage[i];
    }
    return ink > 0 ? differ / ink : 0;
}

// Greedy: takes the best candidate left, then updates the distances of the rest. left and nearest
// run in parallel, so whatever is erased from one must go from the other. images must reach as far
// as the highest candidate, since it is indexed by symbol.
std::vector<int> distinct_order(std::span<const int> candidates,
                                const std::vector<Symbol_image>& images) {
    std::vector<int> order, waiting;
    std::vector<int> left(candidates.begin(), candidates.end());
    // Above the largest possible distance of 1, so the first symbol placed replaces it.
    std::vector<double> nearest(left.size(), 2.0); // to the symbols placed so far
    std::vector<bool> group_placed(static_cast<size_t>(chart::CONFUSABLE_GROUPS) + 1, false);
    while (!left.empty()) {
        size_t best = 0;
        // Until something is placed, the first candidate stands. The strict comparison leaves ties
        // to the earlier one, as erasing keeps the order.
        if (!order.empty())
            for (size_t i = 1; i < left.size(); ++i)
                if (nearest[i] > nearest[best]) best = i;
        const int k = left[best];
        left.erase(left.begin() + static_cast<long>(best));
        nearest.erase(nearest.begin() + static_cast<long>(best));
        const int group = chart::confusable_group(k);
        // Group 0 is no group. A symbol put off here does not touch nearest, as it has not been
        // placed yet.
        if (group != 0 && group_placed[static_cast<size_t>(group)]) {
            waiting.push_back(k);
            continue;
        }
        if (group != 0) group_placed[static_cast<size_t>(group)] = true;
        order.push_back(k);
        for (size_t i = 0; i < left.size(); ++i)
            nearest[i] = std::min(nearest[i], symbol_distance(images[static_cast<size_t>(k)],
                                                              images[static_cast<size_t>(left[i])]));
    }
    // Those put off follow in the order they were taken out, so each candidate appears in the
    // result once.
    order.insert(order.end(), waiting.begin(), waiting.end());
    return order;
}

} // namespace pattern
