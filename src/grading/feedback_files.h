// feedback_files: the feedback files of a class, each named for its student
// and written whole or not at all, into a folder that may hold anything.
//
// A file's name is decided from the whole run at once, so that it never
// depends on the order of the rows: by the roster's id when there is one,
// else by the submission's file, its extension dropped; a name two
// submissions would share takes in what tells them apart (the extension,
// "s.csv", then the folder the file is in, "u101-table", and the folders
// above it), and a short hash of the path when nothing does. Every name is made of
// safe characters: letters, digits, "-", "_", ".", "+", "@" and UTF-8
// beyond ASCII that a terminal shows as it is; a blank is "_", every other
// byte %HH, and a "." first (which would hide the file) is %2E. A name too
// long for the file system is cut and ended with a hash of the whole.
//
// Each file is written under a temporary name in the folder (hidden,
// ".kmp-dfa-PID-N.tmp") and renamed
// into place only when it is whole (a file of that name from an earlier
// run unlinked just before), so that a full disk or a file-size limit
// never leaves part of one; a file that cannot be written is said,
// and the rest are still written. A name that is one of the run's inputs
// (the same device and inode: a submission, the roster, standard input)
// is never replaced, nor is a file written under a name that a row's file
// has in the folder (found by the folder's device and inode), whether or
// not that file is there yet: it is read as that row's submission, never
// as feedback this run wrote. The temporary files a run interrupted before
// its rename left are removed by the next (names of that form alone, of a
// process no longer running, regular files, none an input, unlinked in the
// folder and never followed). Files of an earlier run that this one does not write
// are left as they are.
#ifndef KMP_DFA_FEEDBACK_FILES_H
#define KMP_DFA_FEEDBACK_FILES_H

#include "marked.h"
#include "roster.h"

#include <sys/types.h>
#include <cstddef>
#include <set>
#include <string>
#include <utility>
#include <vector>

// feedbackNames: the name of each row's feedback file ("k1.feedback.txt",
// "u101-table.feedback.txt"), as the top of this file says: rows that are
// the same submission (id, file and pattern) share one; any others differ.
std::vector<std::string> feedbackNames(const std::vector<Submission>& rows);

// FeedbackFolder: the feedback files of one run, written into the folder
// dir, made when it is not there. The words of each failure are kept, as a
// line says them after the name: the folder's own, when it cannot be made
// or opened (then nothing is written), or a file's.
class FeedbackFolder {
public:
    // d is the folder, lvl the feedback's level; rows are the run's
    // submissions, roster its roster file ("" for none): with standard
    // input, the run's inputs, which no file replaces.
    FeedbackFolder(const std::string& d, int lvl, const std::vector<Submission>& rows, const std::string& roster);
    FeedbackFolder(const FeedbackFolder&) = delete;
    FeedbackFolder& operator=(const FeedbackFolder&) = delete;
    ~FeedbackFolder();

    // write writes the feedback file of k, the submission rows[row].
    void write(const Marked& k, std::size_t row);

    // Failure: what could not be written (the folder, or a file in it, as
    // a line names it) and why, the words after "** ".
    struct Failure {
        std::string name, why;
    };
    const std::vector<Failure>& failures() const { return failed; }

private:
    std::string dir;
    int level = 3;
    int folder = -1;  // the folder's descriptor; the files are made in it
    std::vector<std::string> names;
    std::set<std::pair<dev_t, ino_t>> inputs;
    std::set<std::string> rowNames;  // the names in the folder of the rows' files, there or not
    std::vector<Failure> failed;
    unsigned long temporaries = 0;  // the temporary names tried so far
    void fail(const std::string& name, const std::string& why);
};

#endif
