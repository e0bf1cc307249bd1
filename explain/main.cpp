// rexplain: the explanation review of the timed test.
#include "explain/session.hpp"
#include "toolkit/exit_status.hpp"

int main() { return toolkit::exit_code(explain::run()); }
