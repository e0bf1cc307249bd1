// The programs' side of the course and record files: each read or write that
// fails ends the program through the failure path, with the error and the tag
// the suite has always shown for it. The readers themselves (shared/) only
// report how a read went, so the course tool uses them without any of this.
#pragma once

#include <cstdint>
#include <string_view>

#include "shared/course.hpp"
#include "shared/help.hpp"
#include "shared/passage.hpp"
#include "shared/record.hpp"
#include "shared/scoring.hpp"

namespace program_files {

// An item file; "READ_FILE". Returns the whole seconds the load took.
int read_items(course::item_file& file, std::string_view name);
// A passage; "PAR_FILE".
void read_passage(passage::passage_buffer& buffer, std::string_view name);
// A help file; "HELP_FILE".
void read_help(help::help_buffer& buffer, std::string_view name);
// The answer key "ar_vel.dat"; "READ_SCORES": "can't open file" when it cannot
// be opened, "I/O error" when not even a title can be read.
void read_key(scoring::answer_key& key);
// The student record; "READ_SCORES". A field the file does not hold keeps its value.
void read_record(record::student_record& record);
// The student record, rewritten whole with mode status `status`; "WRITE_SCORES".
void write_record(const record::student_record& record, std::int16_t status);

}  // namespace program_files
