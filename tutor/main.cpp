// rtutor: the tutorial mode of the practice test.
#include "tutor/session.hpp"

int main() { tutor::run_tutorial(); }
