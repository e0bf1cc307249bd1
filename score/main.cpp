// rscore: the score report of the timed test, printed through the system's
// print service.
#include "score/session.hpp"

int main() { score::run(); }
