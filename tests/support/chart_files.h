// Reading back the chart files the program and the converter write, with the chart
// library's reader.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "chart/codec.h"

namespace test_support {

// The chart in the file at path; a file the reader refuses is a test failure (and an
// empty chart).
inline chart::Chart read_chart_ok(const std::string& path) {
    auto r = chart::read_chart_file(path);
    if (auto* e = std::get_if<chart::Error>(&r)) {
        ADD_FAILURE() << path << ": error " << static_cast<int>(e->code);
        return {};
    }
    return std::get<chart::Chart>(r);
}

// The chart in these bytes; bytes the reader refuses are a test failure (and an empty
// chart).
inline chart::Chart read_chart_ok(std::span<const uint8_t> bytes) {
    auto r = chart::read_chart(bytes);
    if (auto* e = std::get_if<chart::Error>(&r)) {
        ADD_FAILURE() << "not read: error " << static_cast<int>(e->code);
        return {};
    }
    return std::get<chart::Chart>(r);
}

} // namespace test_support
