// Backend choice for the test programs: headless only, whatever GIFCHT_VIDEO says.
#include <memory>

#include "platform/headless_backend.h"

namespace machine {
std::unique_ptr<Backend> make_backend(const std::string& video) {
    (void)video;
    return std::make_unique<Headless_backend>(settings());
}
} // namespace machine
