// rskill: the skill-builder exercises of one topic area.
#include <span>

#include "skill/session.hpp"
#include "toolkit/exit_status.hpp"

int main(int argc, char** argv) {
    // argv[0] is the program (the menu passes "exec"); the three numbers follow.
    const std::span<const char* const> args(argv, static_cast<std::size_t>(argc));
    return toolkit::exit_code(skill::run(args.size() > 1 ? args.subspan(1) : std::span<const char* const>{}));
}
