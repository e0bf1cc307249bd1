// rtest: the timed practice test.
#include "test/session.hpp"

int main() { return timed_test::run(); }
