// rsetup: enter the student's name and clear the student record.
#include "setup/setup.hpp"
#include "shared/screens/transitional.hpp"
#include "toolkit/toolkit.hpp"

int main() {
    toolkit::start_up();
    return setup::run();
}
