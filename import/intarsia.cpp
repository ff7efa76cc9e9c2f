// The areas are labelled once; merging keeps them in a union-find forest, each root
// holding its colour, its size and its stitches as a linked list, so that an area's edges
// are found by walking its own stitches alone.
#include "import/intarsia.h"

#include <cstdint>
#include <functional>
#include <queue>
#include <utility>

#include "chart/colourwork.h"

namespace import {

namespace {

// A root is its own parent. After a merge only a root's colour, size, head and tail are kept up to
// date, so look an area up with find before reading them.
struct Forest {
    std::vector<int> parent, colour, size, head, tail;

    int find(int a) {
        while (parent[a] != a) {
            // Each step points a at its grandparent, which keeps the chains short although join
            // links without comparing sizes.
            parent[a] = parent[parent[a]];
            a = parent[a];
        }
        return a;
    }
};

} // namespace

void merge_small_areas(int width, int height, std::vector<int>& map, std::span<const Lab> palette,
                       int min_area) {
    if (min_area <= 1 || map.empty()) return;
    // The shift by one turns an empty stitch (-1) into symbol 0 and palette index 0 into symbol 1,
    // so an index must stay below 255 to fit the byte.
    std::vector<uint8_t> symbols(map.size());
    for (size_t i = 0; i < map.size(); ++i)
        symbols[i] = static_cast<uint8_t>(map[i] + 1);
    const chart::Areas areas = chart::label_areas(width, height, symbols);

    const size_t n = palette.size();
    std::vector<double> difference(n * n);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            difference[i * n + j] = delta_e_2000(palette[i], palette[j]);

    Forest f;
    f.parent.resize(areas.count);
    f.colour.assign(areas.count, -1);
    f.size.assign(areas.count, 0);
    f.head.assign(areas.count, -1);
    f.tail.assign(areas.count, -1);
    // next[i] is the stitch after i in its area's list, -1 at the end; the scan below builds each
    // list in reading order.
    std::vector<int> next(map.size(), -1);
    for (int a = 0; a < areas.count; ++a)
        f.parent[a] = a;
    for (size_t i = 0; i < map.size(); ++i) {
        const int a = areas.label[i];
        if (a < 0) continue;
        f.colour[a] = map[i];
        ++f.size[a];
        if (f.tail[a] < 0)
            f.head[a] = static_cast<int>(i);
        else
            next[f.tail[a]] = static_cast<int>(i);
        f.tail[a] = static_cast<int>(i);
    }
    // Both must be different roots. Only from's stitches are recoloured, and its list is hung on
    // into's tail before that tail moves on.
    auto join = [&](int from, int into) { // from's stitches become into's
        f.parent[from] = into;
        f.size[into] += f.size[from];
        for (int i = f.head[from]; i >= 0; i = next[i])
            map[i] = f.colour[into];
        next[f.tail[into]] = f.head[from];
        f.tail[into] = f.tail[from];
    };

    using Entry = std::pair<int, int>; // size, area
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> small;
    for (int a = 0; a < areas.count; ++a)
        if (f.size[a] < min_area) small.push({f.size[a], a});
    std::vector<std::pair<int, int>> edges; // neighbouring area, sides shared
    while (!small.empty()) {
        const auto [size, a] = small.top();
        small.pop();
        // Entries are not removed when an area changes. If an area of 2 takes in a single stitch,
        // its size is 3 and the old entry (2, a) is dropped here.
        if (f.find(a) != a || f.size[a] != size) continue; // merged, or queued again
        edges.clear();
        for (int i = f.head[a]; i >= 0; i = next[i]) {
            const int x = i % width, y = i / width;
            auto side = [&](int j) {
                // This test must come first, as an empty stitch has no area to look up.
                if (map[j] < 0) return;
                const int b = f.find(areas.label[j]);
                if (b == a) return;
                for (auto& e : edges)
                    if (e.first == b) {
                        ++e.second;
                        return;
                    }
                edges.push_back({b, 1});
            };
            if (x > 0) side(i - 1);
            if (x + 1 < width) side(i + 1);
            if (y > 0) side(i - width);
            if (y + 1 < height) side(i + width);
        }
        // Nothing but empty stitches or the chart's border surrounds it, so it is not queued
        // again.
        if (edges.empty()) continue;
        const size_t c = static_cast<size_t>(f.colour[a]);
        std::pair<int, int> best = edges[0];
        // Both comparisons are strict, so a full tie keeps the neighbour met first: sides 3, 5, 5
        // at equal colour distance give the second.
        for (const auto& e : edges)
            if (e.second > best.second ||
                (e.second == best.second &&
                 difference[c * n + f.colour[e.first]] < difference[c * n + f.colour[best.first]]))
                best = e;
        const int into = best.first;
        join(a, into);
        // Areas of the new colour that touched the merged one now touch it too: one area.
        for (const auto& e : edges)
            if (e.first != into && f.colour[e.first] == f.colour[into]) join(e.first, into);
        if (f.size[into] < min_area) small.push({f.size[into], into});
    }
}

} // namespace import
