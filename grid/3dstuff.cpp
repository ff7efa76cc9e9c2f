// The screen projection: a perspective projection whose angles and depth never change,
// so that in effect world x grows to the right and world y upward, one position unit
// (10 world units) being about 11.4 pixels wide and 8.3 high on a 640 x 350 screen.
#include "grid/3dstuff.h"
#include "shell/metrics.h"
#include "shell/view_cursor.h"

#include <bit>
#include <cmath>
#include <cstdint>

float mz = 0.0f;

namespace {

// Cosines and sines of the three rotation angles, and the viewer depth.
double cr1 = 1.0, cr2 = 1.0, cr3 = 1.0;
double sr1 = 0.0, sr2 = 0.0, sr3 = 0.0;
float z = -70.0f;

// Distance of the viewer from the picture plane.
constexpr float d = 100.0f;
// The screen's aspect corrections, as single-precision values to the bit.
const float x_adjust = std::bit_cast<float>(std::uint32_t{0x3F4CBC65}); // 0.7997497
const float y_adjust = std::bit_cast<float>(std::uint32_t{0x3F1527BF}); // 0.5826377

} // namespace

void initialize_3d_stuff() {
    mz = my = mx = 0.0f;
    cr1 = cr2 = cr3 = sr1 = sr2 = sr3 = 0.0;
    z = -70.0f;
    sr1 = std::sin(0.0);
    sr2 = std::sin(0.0);
    sr3 = std::sin(0.0);
    cr1 = std::cos(0.0);
    cr2 = std::cos(0.0);
    cr3 = std::cos(0.0);
}

void calc_3d(double x_in, double y_in, float* sx, float* sy) {
    float x = static_cast<float>(x_in);
    float y = static_cast<float>(y_in);
    const int world_x = static_cast<int>(max_x_screen / x_adjust);
    const int world_y = static_cast<int>(max_y_screen / y_adjust);

    x = -x;
    // The rotations: the identity while the angles are zero. Every value is held as a
    // float, as the depth is, which is stored back each time and so stays at -70.
    const float xa = static_cast<float>(x * cr1 - z * sr1);
    const float za = static_cast<float>(x * sr1 + z * cr1);
    const float ya = static_cast<float>(y * cr2 - xa * sr2);
    x = static_cast<float>(xa * cr2 + y * sr2);
    z = static_cast<float>(za * cr3 - ya * sr3);
    y = static_cast<float>(za * sr3 + ya * cr3);

    x = x + mx;
    y = y + my;
    z = z + mz;

    const float temp_x = d * x / z + static_cast<float>(world_x / 2);
    const float temp_y = d * y / z + static_cast<float>(world_y / 2);
    const float rx = static_cast<float>(max_x_screen) / static_cast<float>(world_x);
    const float ry = static_cast<float>(max_y_screen) / static_cast<float>(world_y);
    *sx = temp_x * rx;
    *sy = temp_y * ry;
}
