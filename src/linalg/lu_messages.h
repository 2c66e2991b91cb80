// Messages of the basis factorisation: the framed boxes of the sparse LU phases, the warning
// lines and the statistics blocks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "include/vuk_types.h"

namespace vuk::linalg {

// Writes LINES from line 1 of the message buffer on and routes them to CHANNELS.
void send_lines(std::string_view channels, const std::vector<std::string>& lines);

// The phase of the sparse LU a message is about.
enum class LuPhase { Analyse, Factorise };

// The work-space box on "STD,OUT": the current size LA, the minimum size the package (or the
// entry count) asks for, and the work-space factor that would give it for NE entries.
void send_workspace_box(LuPhase phase, i64 la, i64 minimum, i64 ne);

// The analysis boxes on "OUT" for repeated entries and for entries out of range.
void send_duplicates_box(i64 count);
void send_out_of_range_box(i64 count);

// The ERROR box on "STD,OUT" for a failed analysis or fresh factorisation.
void send_lu_error_box(LuPhase phase, i64 info1);

// The WARNING box on "STD,OUT" for a failed refactorisation, before the analysis is repeated.
void send_refactorisation_warning(i64 info1);

// The WARNING box on "OUT" when a fast refactorisation fell back to a normal one.
void send_fast_abandoned_warning();

// The WARNING box on "OUT" when the entry count of the saved basis has changed.
void send_structure_changed_warning();

// The two lines on "OUT" when a refactorisation passed the work-space threshold.
void send_threshold_exceeded(double threshold);

// The singular-basis warnings; CTL is the control character of the warning lines.
void send_rank_deficient_warning(char ctl, bool first_factorisation);
void send_structurally_deficient_warning(char ctl);

// The statistics blocks on "OUT". SPEED_JOB is the job of a refactorisation (1 normal,
// 2 fast), 0 for the factorisation after an analysis.
struct LuStatistics {
  double operations = 0.0;
  i64 collections = 0;  // analysis only
  i64 minimum = 0;
  i64 la = 0;
  double drop_tol = 0.0;
  i64 dropped = 0;
  i64 ne = 0;
};
void send_analysis_statistics(const LuStatistics& s);
void send_factorisation_statistics(const LuStatistics& s, i64 speed_job);

}  // namespace vuk::linalg
