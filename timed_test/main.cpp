// rtest: the timed practice test.
#include "timed_test/session.hpp"
#include "toolkit/exit_status.hpp"

int main() { return toolkit::exit_code(timed_test::run()); }
