// The screen of an X display read back as an RGB picture (kept apart from the tests,
// whose names the X headers' macros would clash with).
#pragma once

#include <memory>
#include <string>

#include "support/test_support.h"

class X_capture {
  public:
    explicit X_capture(const std::string& display_name);
    ~X_capture();
    bool is_open() const { return display_ != nullptr; }
    // The whole root window; an empty picture when it cannot be read.
    test_support::Picture capture() const;

  private:
    void* display_ = nullptr;
};
