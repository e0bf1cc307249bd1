// rtutor: the tutorial mode of the practice test.
#include "toolkit/exit_status.hpp"
#include "tutor/session.hpp"

int main() { return toolkit::exit_code(tutor::run_tutorial()); }
