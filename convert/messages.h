// The converter's own words for what went wrong: each library's error code and its data
// made into the one line "gifcht-convert: NAME: what is wrong".
#pragma once

#include <string>

#include "chart/codec.h"
#include "import/error.h"
#include "pattern/error.h"

namespace convert {

// What the line names (the file, or the option that asked for what cannot be made) and
// what is wrong with it.
struct Failure {
    std::string name, text;
};

// A chart file that could not be read; input is the name the user gave.
Failure failure_of(const chart::Error& error, const std::string& input);
// A picture that could not be brought in, or a size that cannot be made of it.
Failure failure_of(const import::Error& error, const std::string& input);
// A pattern that could not be made for output.
Failure failure_of(const pattern::Error& error, const std::string& output);

// The option a size request's field comes from ("--stitches", "--width", ...), and the one
// that sets a pattern option ("--cell", ...).
std::string option_name(import::Size_field field);
std::string option_name(pattern::Option option);

} // namespace convert
