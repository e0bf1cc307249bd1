// rscore: the score report of the timed test.
#include "score/session.hpp"

int main() { score::run(); }
