// rtest: the timed practice test.
#include "timed_test/session.hpp"

int main() { return timed_test::run(); }
