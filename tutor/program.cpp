// The running teaching program's description.
#include "tutor/program.hpp"

namespace tutor {

const program_description* program = nullptr;
int status_area = 0;

}  // namespace tutor
