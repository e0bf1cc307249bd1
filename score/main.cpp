// rscore: the score report of the timed test, printed through the system's
// print service.
#include "score/session.hpp"
#include "toolkit/exit_status.hpp"

int main() { return toolkit::exit_code(score::run()); }
