// rscore: the score report of the timed test, printed through the system's
// print service.
#include "platform/cups/print_service.hpp"
#include "score/session.hpp"

int main() {
    platform::use_print_service(platform::cups_print_service);
    score::run();
}
