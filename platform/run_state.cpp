// The run's shared state: a process-local copy until start() maps the shared one.
#include "platform/run_state.hpp"

namespace platform {

namespace {
run_state local_state{};
}  // namespace

run_state& state() { return local_state; }

}  // namespace platform
