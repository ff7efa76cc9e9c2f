// Backend choice for the test programs: headless only, whatever GIFCHT_VIDEO says.
#include "platform/headless_backend.h"

namespace machine {
Backend* make_backend(const std::string& video) {
    (void)video;
    return new Headless_backend(settings());
}
} // namespace machine
