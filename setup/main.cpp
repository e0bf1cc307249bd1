// rsetup: enter the student's name and clear the student record.
#include "setup/setup.hpp"
#include "toolkit/exit_status.hpp"
#include "toolkit/toolkit.hpp"

int main() {
    toolkit::start_up();
    return toolkit::exit_code(setup::run());
}
