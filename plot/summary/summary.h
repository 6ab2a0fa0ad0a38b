// The results of one run on standard output, as text for people, as CSV
// rows that concatenate over many files, or as one JSON object per line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plot/analysis/run_results.h"

namespace plot {

enum class Format { kText, kCsv, kJson };

// Text: the data, each model's parameters and measures, then the table.
// CSV: without --table the summary, one header line and one row per model:
//   file,title,model,n,h_min,h_max,q_min,q_max,b,a,m,a0,a1,a2,
//   rss,linear_correlation,special_correlation,variation_coefficient,
//   log_rss,log_linear_correlation, the standard errors and intervals,
//   sigma,degrees_of_freedom,warnings,
//   input,delimiter,encoding,h_field,h_name,q_field,q_name,
//   rows_read,rows_left_out,date_field,first_date,last_date,
//   h0,c0,c0_se,c0_lower,c0_upper,c1,...,c2_upper (the centred quadratic)
// and with --segments other than 1 after those
//   segments,breakpoint_1,breakpoint_1_lower,breakpoint_1_upper,
//   breakpoint_2,...,segment_1_a,segment_1_a_se,segment_1_m,segment_1_m_se,
//   segment_2_...,segment_3_...,segmented_b,segmented_b_se,segmented_sigma,
//   segmented_degrees_of_freedom (the segmented law, on the power row),
//   bic_1_segment,bic_2_segments,bic_3_segments,bic_quadratic,chosen
//   (--segments auto's criteria, on every row),
//   and last, where the FILE had an on/off column or --exclude (the fit's n
//   without them): left_out_by_exclude,left_out_by_flag,flag_field
// (a field that does not belong to the row's model is empty, as are a
// breakpoint's and a segment's beyond the count; an open side of a
// breakpoint's interval is the limit the least stages per segment set; the
// log_ measures are the power model's in log space, the two free of Q's
// unit);
// with a U column a row "power_weighted" follows the power model's, its
// b, a, m, b_state, ln_a/a/m's se and normal intervals, and in sigma the
// remnant error in ln Q, no measures and no degrees of freedom, so that
// files without one keep their bytes;
// with --table the table instead, one header line and one row per stage: file,h,q_power,q_quadratic,
// and q_segmented... last with the law in segments.
// JSON: one object on one line, a model's key only when it was fitted
// ("segments" the segmented law, "candidates" --segments auto's criteria,
// "power_weighted" after the others with a U column; "left_out" last, as
// the CSV's columns, by_exclude, by_flag, flag_field), NaN and infinities as
// null. Every number is the shortest text of its double.
std::string FormatResults(const RunResults& results, Format format);

}  // namespace plot
