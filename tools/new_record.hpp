// velcourse new-record: the launcher's first start in a run directory. The
// fresh record is made by the record's own writer (no name, the full test's
// time, no mode, no answers), so its format is written in one place only.
#pragma once

#include <cstdio>
#include <string>

namespace velcourse {

// `velcourse new-record DIR`: writes a fresh student record to DIR/sr_vel.dat
// when nothing is there, as a new file (a link there is not followed) that has
// reached the disk. Anything already at that path is left alone and is no
// error: another start may have made the record at the same moment. When the
// record cannot be made, says why in one line on err and leaves no part of a
// record behind. Returns the exit status: 0, or 1 when no record could be made.
int new_record(const std::string& dir, std::FILE* err);

}  // namespace velcourse
