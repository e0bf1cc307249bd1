// The student record file (being written).
#include "shared/record.hpp"
