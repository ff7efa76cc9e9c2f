// GIF pictures read with giflib, so that the converter takes the first frame of any GIF as
// a viewer shows it: the images up to the first one followed by a delay drawn in turn on
// the logical screen, transparency kept, and the screen transparent wherever no image
// gives a pixel.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "import/error.h"

namespace import {

// The first frame, 8-bit RGBA row by row from the top, alpha 0 where it has no pixel.
struct Rgba_frame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// Whether a file whose first bytes these are starts as a GIF does ("GIF87a" or "GIF89a").
bool is_gif(std::span<const uint8_t> head);

// The size of the logical screen, without decoding any image (the first bytes of the file
// are enough: the screen descriptor and the global colour table); an error for a screen
// without pixels or too large to compose.
Result<std::pair<int, int>> gif_screen_size(std::span<const uint8_t> bytes);

// The first frame composed on the logical screen. Within it, an image's disposal is done
// before the next image is drawn. Damaged data, a colour index past its colour table and a
// plain-text block (text the viewer would draw) are refused; image data that ends early
// leaves the rest of the frame transparent. The errors name no file: the caller knows it.
Result<Rgba_frame> load_gif_first_frame(std::span<const uint8_t> bytes);

} // namespace import
