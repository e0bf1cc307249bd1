// The printed score report: the totals and the topic table as plain text lines,
// sent to the printer on F9 while "P R I N T I N G" shows in the printing window.
#pragma once

#include <string>
#include <string_view>

#include "score/session.hpp"
#include "shared/scoring.hpp"

namespace score {

// The report's bytes: thirteen entries, each line ended by a single LF, nothing
// else. The name is as the record holds it, its own line end included.
std::string report_text(const scoring::topic_tally& tally, std::string_view name);

// The printing window's message when the printer took the report but did not
// print all of it.
constexpr std::string_view not_printed_message = "  REPORT NOT PRINTED";

// Checks the printer and, when it is ready, prints the whole report of the
// state's tally and name; every message waits for Space. Returns to the score
// screen in every case.
void print_report(const score_state& state);

}  // namespace score
