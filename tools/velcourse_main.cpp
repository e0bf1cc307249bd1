// velcourse: the course authors' tool. `check DIR` validates a course in its final
// form; `build SRC OUT` compiles course sources into it, checks the result and says
// what it built; `scores DIR...` is the teachers' view of a class's scores;
// `new-record DIR` makes the fresh student record the launcher starts a run
// directory with.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tools/build.hpp"
#include "tools/check.hpp"
#include "tools/new_record.hpp"
#include "tools/questions.hpp"
#include "tools/scores.hpp"

namespace {

constexpr std::string_view usage =
    "usage: velcourse check DIR\n"
    "       velcourse build [--quiet] SRC OUT\n"
    "       velcourse scores [--csv] [--course COURSE_DIR] DIR...\n"
    "       velcourse questions DIR [--no-passages]\n"
    "       velcourse new-record DIR\n"
    "       velcourse --help\n";

constexpr std::string_view help_text =
    "velcourse: the course tool of VEL.\n"
    "\n"
    "  velcourse check DIR\n"
    "      Validates the course files in DIR as the programs read them: item files\n"
    "      (velr05.dat..velr08.dat, velrs01.dat..velrs08.dat), passages (*.p1), the six\n"
    "      help files (*.hlp), the answer key ar_vel.dat and the logo vellogo.pic. Every\n"
    "      fault is reported as FILE:LINE:COLUMN: error: message (or warning:). A file\n"
    "      the programs would refuse to read (one over their limit of 1 MB, one that is\n"
    "      no regular file, one that cannot be opened) is an error that says why, so a\n"
    "      course that passes the check starts. The exit status is 1 when there is an\n"
    "      error, 0 otherwise.\n"
    "\n"
    "  velcourse build [--quiet] SRC OUT\n"
    "      Compiles the course sources in SRC (test/velr05.txt..velr08.txt,\n"
    "      skill/velrs01.txt..velrs08.txt, help/NAME.txt, logo/vellogo.txt) into the\n"
    "      course files in OUT: wraps the text to the windows' widths, lays out the\n"
    "      choices, computes every count and row field, numbers the questions, writes\n"
    "      the answer key from the practice test and packs the logo's pixels into the\n"
    "      picture vellogo.pic; then it checks them as `velcourse check` does.\n"
    "      Every fault, those the check finds too, is reported at the source file,\n"
    "      line and column you edit, as SRC/help/menu1.txt:4:65: error: message (or\n"
    "      warning:), one message a mistake.\n"
    "\n"
    "      A build with an error changes nothing in OUT: the files are made and\n"
    "      checked in a directory of the build's own, and only a course without\n"
    "      error moves into OUT, each file replacing the file or symbolic link of\n"
    "      its name (a link there is replaced, never written through); what else\n"
    "      OUT holds is left alone. OUT is made when it is not there; when it is a\n"
    "      link to a directory, the course goes into that directory. A student's\n"
    "      run directory is refused: one with the link .course, or with a record\n"
    "      sr_vel.dat and no course of its own. A course run in its own directory\n"
    "      (its record beside its own course files) is built again, the record\n"
    "      left alone. A file that cannot be written is named, with the reason.\n"
    "      A build without error ends with one line on standard output saying what\n"
    "      it wrote; --quiet leaves that line out. The exit status is 1 when there\n"
    "      is an error.\n"
    "\n"
    "      To try a built course, run the suite on it: `vel --course OUT` (in a\n"
    "      build tree, build/run/bin/vel --course OUT). The student record for it is\n"
    "      kept in a run directory named after OUT's last part (see vel --help).\n"
    "\n"
    "  velcourse scores [--csv] [--course COURSE_DIR] DIR...\n"
    "      Scores the timed test in each run directory DIR (one per student) as the\n"
    "      score report scores it, and prints a header and one line per student in\n"
    "      the order given: the name, the mode status, the questions answered, right\n"
    "      and wrong (skipped and unanswered questions count wrong), the percent\n"
    "      right, and the percent right in each topic. The answer key is that of\n"
    "      the course the launcher made DIR for (its link .course), else DIR's own\n"
    "      ar_vel.dat, or with --course the one in COURSE_DIR; a key in DIR that\n"
    "      differs from its course's is reported. The output is a table;\n"
    "      --csv gives comma-separated values for a spreadsheet (a field that\n"
    "      begins with = + - or @ begins with a ' too, so it is not run as a\n"
    "      formula); a student with no name yet shows as (no name). A DIR without a\n"
    "      student record or an answer key, or whose record is damaged, is reported\n"
    "      with its path and left out. The exit status is 1 when a DIR was left out,\n"
    "      2 for a usage error, 0 otherwise.\n"
    "\n"
    "  velcourse questions DIR [--no-passages]\n"
    "      Prints the questions of the course in DIR as a student reads them, in\n"
    "      order: the practice test's, then the skill builders', each passage (its\n"
    "      title and text) before its questions. --no-passages leaves the passages\n"
    "      out, to pretest the questions: what a reader answers from them alone\n"
    "      needs rewriting. The keys and the explanations are never printed. DIR is\n"
    "      checked first, and a course with errors is refused. The exit status is 1\n"
    "      when the course has an error, 2 for a usage error.\n"
    "\n"
    "  velcourse new-record DIR\n"
    "      Writes a fresh student record, DIR/sr_vel.dat, with no name, the full\n"
    "      test's time and no answers, as the launcher does at a first start. It\n"
    "      is made only when nothing is there: a record (or anything else, a\n"
    "      link too) already at that path is left alone, and that is no error.\n"
    "      When the record cannot be made, one line on standard error says why,\n"
    "      and nothing is left behind. The exit status is 1 when no record could\n"
    "      be made, 2 for a usage error.\n"
    "\n"
    "  The source format is described in tools/course-format.md.\n";

int report(const std::vector<velcourse::diagnostic>& diagnostics) {
    for (const velcourse::diagnostic& d : diagnostics) std::fprintf(stderr, "%s\n", velcourse::format(d).c_str());
    return velcourse::has_error(diagnostics) ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    bool wants_help = false;
    for (std::string_view arg : args)
        if (arg == "--help" || arg == "-h") wants_help = true;
    if (wants_help || (!args.empty() && args[0] == "help")) {
        std::fputs(help_text.data(), stdout);
        return 0;
    }
    if (!args.empty() && args[0] == "scores")
        return velcourse::scores(std::vector<std::string_view>(args.begin() + 1, args.end()), stdout, stderr);
    if (!args.empty() && args[0] == "questions")
        return velcourse::questions(std::vector<std::string_view>(args.begin() + 1, args.end()), stdout, stderr);
    if (args.size() == 2 && args[0] == "check") return report(velcourse::check_course(std::string(args[1])));
    if (args.size() == 2 && args[0] == "new-record") return velcourse::new_record(std::string(args[1]), stderr);
    if (!args.empty() && args[0] == "build")
        return velcourse::build_command(std::vector<std::string_view>(args.begin() + 1, args.end()), stdout, stderr);
    std::fputs(usage.data(), stderr);
    return 2;
}
