// feedback: a student's feedback file, in words they can read, at the
// level of detail the course gives away (0 to 3; see feedback.cpp).
#ifndef KMP_DFA_FEEDBACK_H
#define KMP_DFA_FEEDBACK_H

#include "marked.h"
#include "report.h"
#include "roster.h"

#include <string>
#include <string_view>

// plainText appends s to to as a feedback file gives it: valid UTF-8 as it
// is, but a character that may not stand in a name (isSafeCharacter: C0,
// DEL, C1, the bidirectional controls) and every byte outside valid UTF-8
// as \xHH, each of its bytes.
void plainText(std::string& to, std::string_view s);

// entrySaid: differing entry d of k's table as a feedback file names it at
// level 1 to 3: "b at state 3", then at 2 why it is wrong without its
// value, at 3 its value, what it should be and why; " (a root mistake)"
// after it when some entries follow from the root mistakes.
std::string entrySaid(const Marked& k, const ReportEntry& d, int level);

// feedbackOf: the text of k's feedback file at level 0 to 3.
std::string feedbackOf(const Marked& k, int level);

#endif
