// velcourse new-record; see new_record.hpp.
#include "tools/new_record.hpp"

#include <unistd.h>

#include "shared/record.hpp"
#include "tools/files.hpp"

namespace velcourse {

int new_record(const std::string& dir, std::FILE* err) {
    const std::string path = join(dir, record::file_name);
    const std::string text = record::record_text(record::fresh_record("\n"), record::status_none);
    std::string reason;
    switch (create_new_file(path, text, reason)) {
        case new_file::written:
        case new_file::already_there:
            return 0;
        case new_file::not_written:
            // The file is this command's own, made a moment ago: a part of a
            // record would be taken for a damaged one at the next start.
            ::unlink(path.c_str());
            break;
        case new_file::not_created:
            break;
    }
    std::fprintf(err, "velcourse: cannot write a fresh student record at %s: %s\n", path.c_str(), reason.c_str());
    return 1;
}

}  // namespace velcourse
