// rexplain: the explanation review of the timed test.
#include "explain/session.hpp"

int main() { explain::run(); }
