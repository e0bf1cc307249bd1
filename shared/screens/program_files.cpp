// The failure path of the programs' file reads and writes.
#include "shared/screens/program_files.hpp"

#include "toolkit/toolkit.hpp"

namespace program_files {

namespace {

// A course file's load that did not end well ends the program.
void require_loaded(course_lines::load_end end, std::string_view tag) {
    if (end == course_lines::load_end::open_error) toolkit::fatal(toolkit::error_open, tag);
    if (end == course_lines::load_end::read_error) toolkit::fatal(toolkit::error_io, tag);
}

}  // namespace

int read_items(course::item_file& file, std::string_view name) {
    const course::item_load load = course::load_items(file, name);
    require_loaded(load.end, "READ_FILE");
    return load.seconds;
}

void read_passage(passage::passage_buffer& buffer, std::string_view name) {
    require_loaded(passage::load_passage(buffer, name).end, "PAR_FILE");
}

void read_help(help::help_buffer& buffer, std::string_view name) {
    require_loaded(help::load_help(buffer, name).end, "HELP_FILE");
}

void read_key(scoring::answer_key& key) {
    switch (scoring::load_key_file(scoring::key_file_name, key)) {
        case scoring::key_read::open_error: toolkit::fatal(toolkit::error_open, "READ_SCORES");
        case scoring::key_read::empty: toolkit::fatal(toolkit::error_io, "READ_SCORES");
        case scoring::key_read::ok: break;
    }
}

void read_record(record::student_record& record) {
    switch (record::read_record(record)) {
        case record::read_outcome::cannot_open: toolkit::fatal(toolkit::error_open, "READ_SCORES");
        case record::read_outcome::empty: toolkit::fatal(toolkit::error_io, "READ_SCORES");
        case record::read_outcome::read: break;
    }
}

void write_record(const record::student_record& record, std::int16_t status) {
    switch (record::write_record(record, status)) {
        case record::write_outcome::cannot_create: toolkit::fatal(toolkit::error_open, "WRITE_SCORES");
        case record::write_outcome::io_error: toolkit::fatal(toolkit::error_io, "WRITE_SCORES");
        case record::write_outcome::written: break;
    }
}

}  // namespace program_files
