// Shared helpers of the test programs.
#include "support/test_support.h"
