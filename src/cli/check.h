// check: --check's grading of a file, one at a time: the Report of the
// table it holds and the line (or JSON object) --check writes on it.
//
// checkTables (modes.h) runs it over the FILE operands; a class's outputs
// (class_modes.h) run it over a roster's rows and word its Report again.
#ifndef KMP_DFA_CHECK_H
#define KMP_DFA_CHECK_H

#include "modes.h"
#include "output.h"
#include "report.h"
#include "score.h"

#include <memory>
#include <string>
#include <string_view>

// FileCheck: one file graded as --check grades it: its Report, the line
// (or JSON object) --check writes on it without its line end, that line's
// status, whether the file was read at all (false: it could not be
// opened or read, or is standard output), and whether it does not exist.
struct FileCheck {
    Report report;
    std::string line;
    int status = 0;
    bool read = false, missing = false;  // missing: the file does not exist
};

// FileChecker: --check's grading of one file at a time, each against a
// pattern of its own (check.cpp): the tables of one pattern share their
// space, and every file shares the read buffer. Lines already written to
// out are flushed before a file that may block is read.
class FileChecker {
public:
    // Each table is read in form (modes.h) and scored by rule (score.h).
    explicit FileChecker(Output& out, FormAsked form = {}, ScoreRule rule = ScoreRule::followThrough);
    FileChecker(const FileChecker&) = delete;
    FileChecker& operator=(const FileChecker&) = delete;
    ~FileChecker();
    // check grades the file at path against pat; its line names it name.
    // The result, and the Report's views of the table, hold until the next
    // check. Throws std::bad_alloc when the line cannot be made.
    const FileCheck& check(std::string_view pat, const std::string& path, std::string_view name, bool json);

private:
    struct Space;
    Output& out;
    FormAsked form;
    ScoreRule rule;
    std::unique_ptr<Space> space;
    FileCheck last;
};

#endif
