// The text-window toolkit (being written).
#include "toolkit/toolkit.hpp"
