// --check as a grader uses it: tables in the forms students write them,
// every trouble line of the reader, the slip named in every line kind, the
// JSON lines held to the grammar and read back for every byte, every byte
// escaped in the lines, and no line held back behind a file that blocks.
#include "check.h"
#include "automaton.h"
#include "checked.h"
#include "child.h"
#include "enter.h"
#include "json.h"
#include "json_parse.h"
#include "scratch.h"
#include "session.h"
#include "shown.h"
#include "table_reader.h"
#include "tables.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What checking one table in-process gave.
// The line after "f: " without its line end, for the pattern and bytes,
// the same however the bytes are cut into reads (which the test asserts).
std::string lineOf(const std::string& pat, const std::string& bytes) {
    const Checked whole = checkBytes(pat, bytes);
    for (const std::size_t piece : {1, 2, 3, 7}) {
        const Checked cut = checkBytes(pat, bytes, false, piece);
        EXPECT_EQ(cut.out, whole.out) << "in pieces of " << piece << ": " << bytes;
        EXPECT_EQ(cut.status, whole.status) << bytes;
    }
    EXPECT_EQ(whole.out.rfind("f: ", 0), 0u) << whole.out;
    EXPECT_EQ(whole.out.find('\n'), whole.out.size() - 1) << whole.out;
    return whole.out.substr(3, whole.out.size() - 4);
}

// The rows of a table, each its values joined by between.
std::vector<std::string> rowsOf(const std::vector<std::int32_t>& cells, std::size_t m, const std::string& between) {
    std::vector<std::string> rows;
    for (std::size_t e = 0; e < cells.size(); ++e) {
        if (e % m == 0) rows.emplace_back();
        rows.back() += (e % m ? between : "") + std::to_string(cells[e]);
    }
    return rows;
}

// The bare values of a table, a row a line.
std::string bare(const std::vector<std::int32_t>& cells, std::size_t m) {
    std::string s;
    for (const std::string& row : rowsOf(cells, m, " ")) s += row + "\n";
    return s;
}

// The matrix echo of a dialogue on the table, from its title to its last row.
std::string echoOf(const std::string& pat, const std::vector<std::int32_t>& cells) {
    const std::string out = converse(pat + "\n" + bare(cells, pat.size())).out;
    const std::size_t from = out.find("Here is your DFA matrix:"), to = out.find("What text", from);
    return out.substr(from, to - from);
}

TEST(Check, EveryFormOfATableChecksAlike) {
    const std::string pat = "ababac";
    std::vector<std::int32_t> wrong = automatonOf(pat);
    wrong[6 + 3] = 0;  // b at state 3
    for (const auto& cells : {automatonOf(pat), wrong}) {
        const std::vector<std::string> r = rowsOf(cells, 6, " ");
        const std::vector<std::string> commas = rowsOf(cells, 6, ", ");
        const std::string expected = lineOf(pat, bare(cells, 6));
        const struct {
            const char* form;
            std::string bytes;
        } forms[] = {
            {"on one line", r[0] + " " + r[1] + " " + r[2]},
            {"commas", commas[0] + ",\n" + commas[1] + ",\n" + commas[2] + "\n"},
            {"semicolons", r[0] + ";" + r[1] + ";" + r[2] + ";"},
            {"labelled", "a: " + r[0] + "\nb: " + r[1] + "\nc: " + r[2] + "\n"},
            {"labelled in another order", "c: " + r[2] + "\na: " + r[0] + "\nb: " + r[1]},
            {"labelled on one line", "b: " + r[1] + " a: " + r[0] + " c: " + r[2] + "\n"},
            {"labelled with commas", "a:," + commas[0] + "\nb: ," + commas[1] + "\nc: " + commas[2] + "\n"},
            {"comments", "# Ann Smith, row by row\n" + r[0] + " # a\n#b\n" + r[1] + "\n" + r[2] + "\n# done"},
            {"a byte-order mark", "\xEF\xBB\xBF" + r[0] + "\n" + r[1] + "\n" + r[2] + "\n"},
            {"a byte-order mark before a label",
             "\xEF\xBB\xBF"
             "a: " +
                 r[0] + "\r\nb: " + r[1] + "\r\nc: " + r[2] + "\r\n"},
            {"the dialogue's echo", echoOf(pat, cells)},
            {"the echo's rows only", echoOf(pat, cells).substr(echoOf(pat, cells).find("\na:") + 1)},
        };
        for (const auto& f : forms) EXPECT_EQ(lineOf(pat, f.bytes), expected) << f.form << ":\n" << f.bytes;
    }
}

// line with clause put before its root mistakes' clause, which ends a line.
std::string before(const std::string& line, const std::string& clause) {
    const std::size_t roots = line.find("; root mistake");
    std::string with = line;
    return with.insert(roots == std::string::npos ? line.size() : roots, clause);
}

TEST(Check, AnEchoChecksAsTheTableItShows) {
    // Rows of zeros are absent from the echo: there they are all 0, and the
    // line says so; anywhere else a row left out is missing.
    const std::string pat = "ababac";
    std::vector<std::int32_t> cells = automatonOf(pat);
    std::fill(cells.begin() + 12, cells.end(), 0);
    const std::string oneRow = lineOf(pat, bare(cells, 6));
    EXPECT_EQ(lineOf(pat, echoOf(pat, cells)), before(oneRow, "; row c absent from the echo, all 0"));
    std::fill(cells.begin() + 6, cells.end(), 0);
    const std::string twoRows = before(lineOf(pat, bare(cells, 6)), "; rows b, c absent from the echo, all 0");
    EXPECT_NE(twoRows.find("; rows b, c absent from the echo, all 0; root mistakes b at 1, b at 3, c at 5 (the other "
                           "follows from them)"),
              std::string::npos);  // b at 5 copies b at 3, its restart state
    EXPECT_EQ(lineOf(pat, echoOf(pat, cells)), twoRows);
    EXPECT_EQ(lineOf(pat, "a: 1 1 3 1 5 1\n"), "** row b is missing");
    // Any one of the title, the header and the rule makes an echo.
    for (const std::string& head : {std::string("Here is your DFA matrix:\n"), std::string("state: 0  1  2  3  4  5\n"),
                                    std::string(3 * 6 + 6, '-') + "\n"})
        EXPECT_EQ(lineOf(pat, head + "a: 1 1 3 1 5 1\n"), twoRows) << head;
    // The dialogue's verdict on the table it echoed is the same.
    const Session s = converse(pat + "\n" + bare(cells, 6));
    EXPECT_EQ(s.status, checkBytes(pat, echoOf(pat, cells)).status);
}

TEST(Check, AnEchoOfATableOfZerosIsThatTable) {
    // Every row is 0, so the echo shows its title, header and rule alone:
    // the table of zeros, each row named absent, with the dialogue's status.
    for (const std::string pat : {"ab", "ababac", "a", "aaab"}) {
        const std::size_t m = pat.size();
        const std::vector<std::int32_t> zeros(distinctLetters(pat).size() * m, 0);
        const std::string echo = echoOf(pat, zeros);
        ASSERT_EQ(echo.find(":    "), std::string::npos) << echo;  // no row
        std::string rows;
        for (const char c : distinctLetters(pat)) rows += (rows.empty() ? "" : ", ") + std::string(1, c);
        const std::string absent = (rows.size() == 1 ? "; row " : "; rows ") + rows + " absent from the echo, all 0";
        EXPECT_EQ(lineOf(pat, echo), before(lineOf(pat, bare(zeros, m)), absent)) << echo;
        EXPECT_EQ(checkBytes(pat, echo).status, converse(pat + "\n" + bare(zeros, m)).status) << pat;
        EXPECT_EQ(checkBytes(pat, echo).status, 1) << pat;
        // The title, the header or the rule alone holds no value: it is empty,
        // no table of zeros.
        EXPECT_EQ(lineOf(pat, "Here is your DFA matrix:\n"), "** empty");
        EXPECT_EQ(lineOf(pat, "state:\n"), "** empty");
        EXPECT_EQ(lineOf(pat, std::string(3 * m + 6, '-') + "\n"), "** empty");
    }
}

TEST(Check, OnlyTheEchosRuleIsARuleOfDashes) {
    // The rule under the header is 3 dashes a state and 6 more; any other
    // word of dashes is a value refused, however it goes on, and no echo.
    const std::string pat = "ab", dashes(12, '-');
    const std::string forty(40, '-');
    const struct {
        std::string bytes, line;
    } cases[] = {
        {dashes + "\n1 1 0 2\n", "the KMP automaton"},
        {dashes + "\na: 1 1\n",
         "differs in 1 of 4 entries: b at 1 is 0, should be 2; shortest text ab; row b absent "
         "from the echo, all 0"},
        {dashes + "-\na: 1 1\n", "** value 1 is not a 32-bit integer: \"-------------\""},
        {dashes.substr(1) + "\na: 1 1\n", "** value 1 is not a 32-bit integer: \"-----------\""},
        {dashes + "X\n1 1 0 2\n", "** value 1 is not a 32-bit integer: \"------------X\""},
        {forty + "-X\n1 1 0 2\n", "** value 1 is not a 32-bit integer: \"" + forty + "\"..."},
        {std::string(41, '-') + "\n1 1 0 2\n", "** value 1 is not a 32-bit integer: \"" + forty + "\"..."},
        {"1 1 " + dashes + "\n", "** value 3 is not a 32-bit integer: \"" + dashes + "\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lineOf(pat, c.bytes), c.line) << c.bytes;
        EXPECT_EQ(checkBytes(pat, c.bytes).status, c.line[0] == '*' ? 2 : c.line[0] == 't' ? 0 : 1) << c.bytes;
    }
    // A long pattern's rule is longer than any quote.
    const std::string long_(30, 'a');
    std::vector<std::int32_t> A = automatonOf(long_);
    EXPECT_EQ(lineOf(long_, std::string(96, '-') + "\na: " + rowsOf(A, 30, " ")[0] + "\n"), "the KMP automaton");
    EXPECT_EQ(lineOf(long_, std::string(97, '-') + "\na: " + rowsOf(A, 30, " ")[0] + "\n"),
              "** value 1 is not a 32-bit integer: \"" + forty + "\"...");
}

TEST(Check, AWordIsRefusedOnceItCanBeNoValue) {
    // Reading stops where a word can no longer be a value, with the first
    // 40 bytes quoted: an endless word ends. The source here is 64 MiB of
    // one byte and counts what was taken of it.
    for (const char byte : {'\0', 'x', '9', '-'}) {
        std::size_t taken = 0;
        std::vector<char> buffer;
        TableSource endless(
            [&](char* into, std::size_t room) -> std::ptrdiff_t {
                if (taken >= std::size_t{64} << 20) return 0;  // a bound, so that a regression fails, not hangs
                const std::size_t n = std::min<std::size_t>(room, 4096);
                std::fill_n(into, n, byte);
                taken += n;
                return static_cast<std::ptrdiff_t>(n);
            },
            buffer);
        std::ostringstream written;
        int status;
        {
            Output out(*written.rdbuf());
            status = checkInput("ab", "f", endless, out);
            out.flush();
        }
        std::string forty;
        escapeInto(forty, std::string(40, byte));
        EXPECT_EQ(written.str(), "f: ** value 1 is not a 32-bit integer: \"" + forty + "\"...\n") << int(byte);
        EXPECT_EQ(status, 2);
        EXPECT_LE(taken, std::size_t{1} << 20) << int(byte);
    }
    // Zeros before a value are part of it, however many.
    EXPECT_EQ(lineOf("ab", std::string(100, '0') + "1 1 0 2"), "the KMP automaton");
}

TEST(Check, EndlessFilesEndAtOnceInEveryMode) {
    // /dev/zero as a file, as standard input, and for --dot: a line, status 2.
    std::string nuls, jsonNuls;
    for (int k = 0; k < 40; ++k) nuls += "\\x00", jsonNuls += "\\\\x00";
    const std::string refused = ": ** value 1 is not a 32-bit integer: \"" + nuls + "\"...\n";
    const struct {
        std::vector<std::string> args;
        std::string out;
    } runs[] = {
        {{"--check", "ab", "/dev/zero"}, "/dev/zero" + refused},
        {{"--check", "ab", "-"}, "-" + refused},
        {{"--dot", "ab", "/dev/zero"}, "/dev/zero" + refused},
        {{"--json", "--check", "ab", "/dev/zero"},
         "{\"file\":\"/dev/zero\",\"result\":\"trouble\",\"entries\":4,\"right\":0,\"score\":0,\"points\":0,"
         "\"max\":4,\"differing\":[],\"slip\":null,\"shortest\":null,\"trouble\":\"value 1 is not a 32-bit integer: "
         "\\\"" +
             jsonNuls +
             "\\\"...\",\"form\":\"dfa\",\"same_as\":null,\"convention\":null,\"explained_by\":null,\"renumbering\":"
             "null,\"no_shortest\":null,\"zeros\":false}\n"},
        {{"--check", "--form", "pi", "ab", "/dev/zero"}, "/dev/zero" + refused},
        {{"--check", "--form", "auto", "ab", "-"}, "-" + refused},
        {{"--dot", "--form", "next", "ab", "/dev/zero"}, "/dev/zero" + refused},
    };
    for (const auto& run : runs) {
        SpawnOptions opts;
        opts.args = run.args;
        opts.in = Stream::file("/dev/zero", O_RDONLY);
        opts.limits.noCore = true;
        const Spawned child = spawn(opts);
        ASSERT_GT(child.pid, 0);
        const ChildResult r = collect(child.pid, child.pipes, "", false, 20);
        EXPECT_FALSE(r.timedOut) << run.args[0];
        EXPECT_EQ(r.out, run.out) << run.args[0];
        EXPECT_EQ(r.status, 2) << run.args[0];
    }
}

TEST(Check, EveryTroubleOfTheReaderHasItsLine) {
    const struct {
        std::string pat, bytes, line;
    } cases[] = {
        {"ababac", "a: 1 1 3 1 5 1\nx: 0 2 0 4 0 4\nc: 0 0 0 0 0 6\n",
         "** the label \"x:\" is not a letter of the pattern"},
        {"ababac", "a: 1 1 3 1 5 1\n\x1B: 0\n", "** the label \"\\x1B:\" is not a letter of the pattern"},
        {"ababac", "a: 1 1 3 1 5 1\nb: 0 2 0 4 0 4\na: 1 1 3 1 5 1\n", "** row a is given twice"},
        // A row one short with another row wrong: no slip places the table (with
        // the others right it is graded as mended: ReaderForms).
        {"ababac", "a: 1 1 3 1 5\nb: 0 2 0 4 0 4\nc: 0 0 0 0 0 7\n", "** row a: a value is missing at state 5"},
        {"ababac", "a: 1 1 3 1 9\nb: 0 2 0 4 0 4\nc: 0 0 0 0 0 6\n", "** row a has 5 values, the table's rows have 6"},
        {"ababac", "a: 1 1 3 1 5 1 0\nb: 0 2 0 4 0 4\n", "** row a: one value too many at state 6"},
        {"ababac", "a: 1 1 3 1 5 9 0\nb: 0 2 0 4 0 4\n", "** row a has 7 values, the table's rows have 6"},
        {"ababac", "a:\n1 1 3 1 5 1\n", "** row a has 0 values, the table's rows have 6"},
        {"ababac", "a: 1 1 3 1 5 1\nc: 0 0 0 0 0 6\n", "** row b is missing"},
        {"ababac", "1 1 3 1 5 1\nb: 0 2 0 4 0 4\nc: 0 0 0 0 0 6\n",
         "** labelled and bare rows mixed: row b labelled after 6 bare values"},
        {"ab", "1\na: 1 1\nb: 0 2\n", "** labelled and bare rows mixed: row a labelled after 1 bare value"},
        // A comma or a semicolon before a colon is a label, of a letter or not.
        {"ab", "a: 1 1\n,: 1 1\n", "** the label \",:\" is not a letter of the pattern"},
        {"ab", ";: 0 2\na: 1 1\n", "** the label \";:\" is not a letter of the pattern"},
        {"ababac", "a: 1 1 3 1 5 1\n0 2 0 4 0 4\nc: 0 0 0 0 0 6\n",
         "** labelled and bare rows mixed: a bare value after row a"},
        {"ababac", "a: 1 1 3 1 5 1\nb: 0 2 0 x4 0 4\n", "** value 4 of row b is not a 32-bit integer: \"x4\""},
        {"ababac", "a: 1 1 3 1 5 1\nnext\n", "** neither a value nor a row's label: \"next\""},
        // Words that only look like the echo's.
        {"ababac", "Here is your matrix:\n", "** value 1 is not a 32-bit integer: \"Here\""},
        {"ababac", "1 state: 0 1\n", "** value 2 is not a 32-bit integer: \"state:\""},
        {"ababac", "---- 1\n", "** value 1 is not a 32-bit integer: \"----\""},
        {"ababac", "-\n", "** value 1 is not a 32-bit integer: \"-\""},
        // A byte-order mark anywhere but at the start, a number run into a
        // word, a comment that does not start its word.
        {"ababac",
         "1 \xEF\xBB\xBF"
         "1\n",
         "** value 2 is not a 32-bit integer: \"\\xEF\\xBB\\xBF1\""},
        {"ababac", "1 1x 3\n", "** value 2 is not a 32-bit integer: \"1x\""},
        {"ababac", "1 1#x\n", "** value 2 is not a 32-bit integer: \"1#x\""},
        {"ab", "1 1 0 2 a:1\n", "** labelled and bare rows mixed: row a labelled after 4 bare values"},
        {"ab", "4294967297 1 0 2\n", "** value 1 is not a 32-bit integer: \"4294967297\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lineOf(c.pat, c.bytes), c.line) << c.bytes;
        EXPECT_EQ(checkBytes(c.pat, c.bytes).status, 2) << c.bytes;
    }
}

TEST(Check, AFailedTakeIsTheFilesTroubleLine) {
    // The reader's bytes come from its caller's Take: a failure there, after
    // bytes or at once, ends the file with the error that the take gave.
    for (const std::size_t before : {0, 3, 300}) {
        const std::string bytes = std::string(before, ' ') + "1 ";
        std::string_view left(bytes);
        std::vector<char> buffer;
        TableSource source(
            [&left](char* into, std::size_t room) -> std::ptrdiff_t {
                if (left.empty()) return -EIO;
                const std::size_t n = std::min(room, left.size());
                std::copy_n(left.data(), n, into);
                left.remove_prefix(n);
                return static_cast<std::ptrdiff_t>(n);
            },
            buffer);
        std::ostringstream written;
        int status;
        {
            Output out(*written.rdbuf());
            status = checkInput("ab", "f", source, out);
            out.flush();
        }
        EXPECT_EQ(written.str(), "f: ** cannot read: Input/output error\n") << before;
        EXPECT_EQ(status, 2);
    }
}

TEST(Check, LabelsOfLettersThatAreMarks) {
    // A comma, a semicolon and # are letters too: a word of one and a colon
    // is its label, though alone each is a blank or a comment.
    const std::string pat = "a,;#";
    const std::vector<std::int32_t> A = automatonOf(pat);  // rows #, ',', ';', a
    const std::vector<std::string> r = rowsOf(A, 4, ",");
    const std::string labelled = "a: " + r[3] + "\n#: " + r[0] + "\n;: " + r[2] + "\n,: " + r[1] + "\n";
    EXPECT_EQ(lineOf(pat, labelled), "the KMP automaton");
    EXPECT_EQ(lineOf(pat, "# a comment\n" + bare(A, 4)), "the KMP automaton");
}

TEST(Check, CountLinesSayWhatTheValuesFit) {
    const std::string pat = "aaabbaaaabbb";
    const std::vector<std::int32_t> A = automatonOf(pat);
    auto without = [&](std::size_t e) {
        std::vector<std::int32_t> v = A;
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(e));
        return v;
    };
    auto with = [&](std::size_t e, std::int32_t x, std::size_t times = 1) {
        std::vector<std::int32_t> v = A;
        v.insert(v.begin() + static_cast<std::ptrdiff_t>(e), times, x);
        return v;
    };
    auto line = [&](const std::vector<std::int32_t>& v) {
        std::string s;
        for (const std::int32_t x : v) s += std::to_string(x) + " ";
        return lineOf(pat, s);
    };
    // One value short or over that the values fit is graded as mended
    // (these were trouble, and 0).
    EXPECT_EQ(line(without(16)),
              "differs: 23 values, the table has 24: a value is missing at value 17 (b at state 4); graded as mended");
    EXPECT_EQ(line(with(4, 7)),
              "differs: 25 values, the table has 24: one value too many at value 5 (a at state 4); graded as mended");
    EXPECT_EQ(line(without(23)),
              "differs: 23 values, the table has 24: a value is missing at value 24 (b at state 11); graded as mended");
    EXPECT_EQ(line(with(24, 0)),
              "differs: 25 values, the table has 24: one value too many at value 25, past the table; graded as mended");
    EXPECT_EQ(line(with(24, 0, 3)), "** 27 values, the table has 24: the first 24 are right");
    EXPECT_EQ(line({1}), "** 1 value, the table has 24: the first is right");
    EXPECT_EQ(line({}), "** empty");
    // Two too many is not one too many, and a shift that the values do not
    // keep up is no fit.
    EXPECT_EQ(line(with(4, 7, 2)), "** 26 values, the table has 24");
    std::vector<std::int32_t> twice = with(4, 7);
    twice.push_back(0);  // the first 25 are one too many, and a 26th follows
    EXPECT_EQ(line(twice), "** 26 values, the table has 24");
    std::vector<std::int32_t> v = without(16);
    v[20] = 99;
    EXPECT_EQ(line(v), "** 23 values, the table has 24");
}

TEST(Check, TheSlipEndsTheLineOfEveryKind) {
    const std::string pat = "aaabbaaaabbb";
    const std::vector<std::int32_t> A = automatonOf(pat);
    const std::size_t m = pat.size();
    std::vector<std::int32_t> swapped(A.begin() + 12, A.end()), byState, late = A, early = A;
    swapped.insert(swapped.end(), A.begin(), A.begin() + 12);
    for (std::size_t q = 0; q < A.size(); ++q) byState.push_back(A[q % 2 * m + q / 2]);
    late.insert(late.begin() + 4, 7);
    late.pop_back();
    early.erase(early.begin() + 4);
    early.push_back(0);
    const struct {
        std::vector<std::int32_t> cells;
        std::string clause;
    } cases[] = {
        {swapped, "; rows in the letter order ba"},
        {byState, "; values typed state by state"},
        {late, "; one value too many at value 5 (a at state 4)"},
        {early, "; a value is missing at value 5 (a at state 4)"},
    };
    for (const auto& c : cases) {
        const std::string line = lineOf(pat, bare(c.cells, m));
        ASSERT_GE(line.size(), c.clause.size()) << line;
        EXPECT_EQ(line.substr(line.size() - c.clause.size()), c.clause) << line;
        EXPECT_EQ(line.rfind("differs in ", 0), 0u) << line;
    }
    // A renumbered table that the same slip explains gets it too, as the
    // dialogue's verdict does.
    EXPECT_EQ(
        lineOf("aaa", "2 3 1\n"),
        "renumbered; every text is searched alike; states 1 and 2 are swapped; a value is missing at value 1 (a at "
        "state 0)");
}

TEST(Check, LettersAndTextsAreShownSafely) {
    // A digit as a letter is quoted, a byte that is not printable ASCII is
    // 0xHH, and in the shortest text \xHH.
    EXPECT_EQ(lineOf("12", "1 1 0 0\n"), "differs in 1 of 4 entries: '2' at 1 is 0, should be 2; shortest text 12");
    EXPECT_EQ(lineOf("a\x80", "1 1 0 0\n"),
              "differs in 1 of 4 entries: 0x80 at 1 is 0, should be 2; shortest text a\\x80");
    EXPECT_EQ(lineOf("a\"", "0 0 1 1\n"), "differs in 1 of 4 entries: \" at 1 is 0, should be 2; shortest text a\\\"");
}

// unescape: the bytes of a name or token as the lines show them (\xHH, \"
// and \\), or "(not an escape)" when s is not such a showing.
std::string unescape(const std::string& s) {
    std::string bytes;
    for (std::size_t k = 0; k < s.size(); ++k) {
        const auto c = static_cast<unsigned char>(s[k]);
        if (!isPrintable(c)) return "(not an escape)";
        if (c != '\\') {
            if (c == '"') return "(not an escape)";
            bytes += s[k];
            continue;
        }
        if (k + 1 < s.size() && (s[k + 1] == '"' || s[k + 1] == '\\')) {
            bytes += s[++k];
        } else if (k + 3 < s.size() && s[k + 1] == 'x') {
            bytes += static_cast<char>(std::stoi(s.substr(k + 2, 2), nullptr, 16));
            k += 3;
        } else {
            return "(not an escape)";
        }
    }
    return bytes;
}

bool printableLine(const std::string& out) {
    return !out.empty() && out.back() == '\n' &&
           std::all_of(out.begin(), out.end() - 1, [](char c) { return isPrintable(static_cast<unsigned char>(c)); });
}

TEST(Check, EveryByteIsEscapedInTheLines) {
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        // In a file's name.
        const std::string name = "s" + byte + ".txt";
        const Checked named = checkBytes("ab", "1 1 0 2", false, SIZE_MAX, name);
        ASSERT_TRUE(printableLine(named.out)) << b;
        EXPECT_EQ(unescape(named.out.substr(0, named.out.rfind(": the KMP automaton\n"))), name) << b;
        // In a word that is refused: a separator byte splits it, so the
        // word of any other is the whole of xx, the byte and y (two x, so
        // that no byte makes a label glued to its letter).
        const Checked token = checkBytes("ab", "1 xx" + byte + "y");
        ASSERT_TRUE(printableLine(token.out)) << b;
        const std::string lead = "f: ** value 2 is not a 32-bit integer: \"";
        ASSERT_EQ(token.out.rfind(lead, 0), 0u) << token.out;
        const std::string quote = token.out.substr(lead.size(), token.out.rfind('"') - lead.size());
        const bool splits = isSpace(static_cast<char>(b)) || b == ',' || b == ';' || b == '|' || b == '&';
        EXPECT_EQ(unescape(quote), splits ? "xx" : "xx" + byte + "y") << b;
        // As a letter of the pattern.
        const Checked letter = checkBytes("a" + byte, "0 0 0 0");
        ASSERT_TRUE(printableLine(letter.out)) << b;
    }
}

TEST(Check, EscapeSequencesReachTheTerminalEscaped) {
    // A file that holds ESC sequences, named with one, through the program.
    const Scratch scratch;
    const fs::path dir = scratch.dir;
    const std::string name = (dir / "\x1B]0;owned\x07.txt").string();
    std::ofstream(name, std::ios::binary) << "1 1 \x1B[2J\x1B[31mred\x1B[0m 2\n";
    ChildOptions opt;
    opt.args = {"--check", "ab", name};
    const ChildResult r = runChild("", opt);
    EXPECT_EQ(r.out.find('\x1B'), std::string::npos) << r.out;
    EXPECT_EQ(r.out, (dir / "\\x1B]0;owned\\x07.txt").string() +
                         ": ** value 3 is not a 32-bit integer: \"\\x1B[2J\\x1B[31mred\\x1B[0m\"\n");
    EXPECT_EQ(r.status, 2);
}

// A JSON line read back: valid (the test asserts it), one object.
Json jsonOf(const std::string& out) {
    Json v;
    std::string why;
    EXPECT_TRUE(!out.empty() && out.back() == '\n' && out.find('\n') == out.size() - 1) << out;
    EXPECT_TRUE(parseJson(out.substr(0, out.size() - 1), v, why)) << why << ": " << out;
    EXPECT_EQ(v.type, Json::Type::object) << out;
    return v;
}

const std::vector<std::string> fields = {
    "file",     "result",  "entries", "right",   "score",      "points",       "max",         "differing",   "slip",
    "shortest", "trouble", "form",    "same_as", "convention", "explained_by", "renumbering", "no_shortest", "zeros"};

std::vector<std::string> namesOf(const Json& v) {
    std::vector<std::string> names;
    for (const auto& m : v.members) names.emplace_back(m.first.begin(), m.first.end());
    return names;
}

TEST(Check, NamesInUtf8StandAsTheyAre) {
    // In the line; the JSON's name is the same characters, as ever.
    const std::string zoe = "Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m.txt", turned = "a\xE2\x80\xAEtxt.exe";
    EXPECT_EQ(checkBytes("ab", "1 1 0 2", false, SIZE_MAX, zoe).out, zoe + ": the KMP automaton\n");
    EXPECT_EQ(checkBytes("ab", "1 1 0 2", false, SIZE_MAX, turned).out, "a\\xE2\\x80\\xAEtxt.exe: the KMP automaton\n");
    // A mark of direction is a bidirectional control too: escaped, as the
    // class view and a gradebook show it.
    EXPECT_EQ(checkBytes("ab", "1 1 0 2", false, SIZE_MAX,
                         "a\xE2\x80\x8E"
                         "b.txt")
                  .out,
              "a\\xE2\\x80\\x8Eb.txt: the KMP automaton\n");
    EXPECT_EQ(jsonOf(checkBytes("ab", "1 1 0 2", true, SIZE_MAX, zoe).out)["file"]->nameBytes(), zoe);
}

TEST(Check, JsonOfEveryByteReadsBack) {
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        // In a name, alone and after bytes that make it valid UTF-8 or not.
        for (const std::string& name : {byte, "n" + byte, "\xC3" + byte, "\xE2\x82" + byte, "\xF0\x9F\x98" + byte}) {
            const Json v = jsonOf(checkBytes("ab", "1 1 0 2", true, SIZE_MAX, name).out);
            EXPECT_EQ(namesOf(v), fields);
            ASSERT_TRUE(v["file"] && v["file"]->type == Json::Type::string);
            EXPECT_EQ(v["file"]->nameBytes(), name) << b;
        }
        // In a refused word: the trouble is the line's, read back.
        const std::string table = "1 x" + byte + "y 0 2";
        const Checked line = checkBytes("ab", table);
        const Json t = jsonOf(checkBytes("ab", table, true).out);
        EXPECT_EQ(t["result"]->latin1(), "trouble");
        EXPECT_EQ("f: ** " + t["trouble"]->latin1() + "\n", line.out) << b;
        // As a letter: a wrong entry of it, and a shortest text of it.
        const Json l = jsonOf(checkBytes(byte + byte, "1 0", true).out);
        ASSERT_EQ(l["differing"]->items.size(), 1u) << b;
        EXPECT_EQ(l["differing"]->items[0]["letter"]->text, std::u32string(1, static_cast<char32_t>(b))) << b;
        EXPECT_EQ(l["shortest"]->text, std::u32string(2, static_cast<char32_t>(b))) << b;
    }
}

TEST(Check, JsonPassesPythonsParser) {
    // Another parser's word on the same lines: every byte in a name, a word
    // and a pattern, each name given back by os.fsencode.
    if (std::system("python3 -c 'import json, os' 2>/dev/null") != 0) GTEST_SKIP() << "no python3";
    const Scratch scratch;
    const fs::path dir = scratch.dir;
    std::string lines, names;
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::string name = "n" + byte + "\xC3" + byte;
        lines += checkBytes("ab", "1 1 0 2", true, SIZE_MAX, name).out;
        lines += checkBytes("ab", "1 x" + byte + "y", true).out;
        lines += checkBytes(byte + byte, "1 0", true).out;
        for (const char c : name) names += std::to_string(static_cast<unsigned char>(c)) + " ";
        names += "\n";
    }
    std::ofstream(dir / "lines", std::ios::binary) << lines;
    std::ofstream(dir / "names", std::ios::binary) << names;
    const std::string script =
        "import json, os, sys\n"
        "d = sys.argv[1]\n"
        "objs = [json.loads(l) for l in open(d + '/lines', encoding='ascii')]\n"
        "names = [bytes(int(x) for x in l.split()) for l in open(d + '/names')]\n"
        "assert len(objs) == 3 * 256, len(objs)\n"
        "for k, n in enumerate(names):\n"
        "    assert os.fsencode(objs[3 * k]['file']) == n, (k, objs[3 * k]['file'])\n"
        "    assert list(objs[3 * k]) == " +
        std::string(
            "['file', 'result', 'entries', 'right', 'score', 'points', 'max', 'differing', 'slip', 'shortest', "
            "'trouble', 'form', 'same_as', 'convention', 'explained_by', 'renumbering', 'no_shortest', 'zeros']") +
        "\n"
        "    letter = objs[3 * k + 2]['differing'][-1]['letter']\n"
        "    assert letter == chr(k) and objs[3 * k + 2]['shortest'] == 2 * chr(k), (k, letter)\n";
    std::ofstream(dir / "check.py") << script;
    const int status = std::system(("python3 " + (dir / "check.py").string() + " " + dir.string()).c_str());
    EXPECT_EQ(status, 0);
}

TEST(Check, JsonOfEveryResult) {
    const std::string aab = "{\"file\":\"f\",\"result\":";
    // The grading's facts after "same_as": none but those named.
    const auto facts = [](const std::string& explained, const std::string& renumbering, const std::string& noShortest) {
        return ",\"form\":\"dfa\",\"same_as\":null,\"convention\":null,\"explained_by\":" + explained +
               ",\"renumbering\":" + renumbering + ",\"no_shortest\":" + noShortest + ",\"zeros\":false}";
    };
    const std::string dfa = facts("null", "null", "null");
    const struct {
        std::string pat, bytes, object;
        int status;
    } cases[] = {
        {"ab", "1 1 0 2",
         aab +
             "\"automaton\",\"entries\":4,\"right\":4,\"score\":1,\"points\":4,\"max\":4,\"differing\":[],"
             "\"slip\":null,\"shortest\":null,\"trouble\":null" +
             dfa,
         0},
        {"ab", "1 1 0 0",
         aab +
             "\"differs\",\"entries\":4,\"right\":3,\"score\":0.75,\"points\":3,\"max\":4,\"differing\":[{"
             "\"letter\":\"b\",\"state\":1,\"value\":0,\"should\":2,\"root\":true}],\"slip\":null,\"shortest\":"
             "\"ab\",\"trouble\":null" +
             dfa,
         1},
        {"ab", "0 2 1 1",
         // The slip is the one mistake: all but one entry, and no entry a
         // root of its own (they were root: true before).
         aab +
             "\"differs\",\"entries\":4,\"right\":0,\"score\":0.75,\"points\":3,\"max\":4,\"differing\":[{"
             "\"letter\":\"a\",\"state\":0,\"value\":0,\"should\":1,\"root\":false},{\"letter\":\"a\",\"state\":1,"
             "\"value\":2,\"should\":1,\"root\":false},{\"letter\":\"b\",\"state\":0,\"value\":1,\"should\":0,"
             "\"root\":false},{\"letter\":\"b\",\"state\":1,\"value\":1,\"should\":2,\"root\":false}],\"slip\":{"
             "\"kind\":\"rows_permuted\",\"rows\":\"ba\"},\"shortest\":\"ab\",\"trouble\":null" +
             facts("\"slip\"", "null", "null"),
         1},
        {"aab", "2 1 1\n0 3 0",
         // States 1 and 2 swapped: one cause, one entry lost (every entry
         // was a root, 1 of 6, before), and named.
         aab +
             "\"renumbered\",\"entries\":6,\"right\":1,\"score\":0.8333333333333334,\"points\":5,\"max\":6,"
             "\"differing\":[{\"letter\":\"a\",\"state\":0,\"value\":2,\"should\":1,\"root\":false},{\"letter\":"
             "\"a\",\"state\":1,\"value\":1,\"should\":2,\"root\":false},{\"letter\":\"a\",\"state\":2,\"value\":1,"
             "\"should\":2,\"root\":false},{\"letter\":\"b\",\"state\":1,\"value\":3,\"should\":0,\"root\":false},{"
             "\"letter\":\"b\",\"state\":2,\"value\":0,\"should\":3,\"root\":false}],\"slip\":null,\"shortest\":null,"
             "\"trouble\":null" +
             facts("\"renumbering\"", "[[1,2],[2,1]]", "null"),
         1},
        {"ab", "1 1 2",
         // A value missing: graded as mended, where it was trouble and 0.
         aab +
             "\"differs\",\"entries\":4,\"right\":2,\"score\":0.75,\"points\":3,\"max\":4,\"differing\":[],"
             "\"slip\":{\"kind\":\"one_missing\","
             "\"at\":3},\"shortest\":null,\"trouble\":null" +
             facts("\"slip\"", "null", "\"it is graded as its slip mended, not searched\""),
         1},
        {"ab", "1 \"x",
         aab +
             "\"trouble\",\"entries\":4,\"right\":1,\"score\":0,\"points\":0,\"max\":4,\"differing\":[],"
             "\"slip\":null,\"shortest\":null,"
             "\"trouble\":\"value 2 is not a 32-bit integer: \\\"\\\\\\\"x\\\"\"" +
             dfa,
         2},
    };
    for (const auto& c : cases) {
        const Checked r = checkBytes(c.pat, c.bytes, true);
        EXPECT_EQ(r.out, c.object + "\n") << c.bytes;
        EXPECT_EQ(r.status, c.status) << c.bytes;
        jsonOf(r.out);
    }
}

TEST(Check, JsonOfATableTheSearchGaveUpOn) {
    // The table that counts a's and doubles on b: too many pairs of states
    // for the search of a shortest text.
    const std::size_t m = 3000, mod = 2999;
    const std::string pat = std::string(m - 1, 'a') + "b";
    const std::vector<std::int32_t> cells = wanderer(m, mod);
    const Checked r = checkBytes(pat, bare(cells, m), true);
    const Json v = jsonOf(r.out);
    EXPECT_EQ(v["result"]->latin1(), "gave_up");
    EXPECT_TRUE(v["shortest"]->isNull());
    EXPECT_EQ(v["right"]->integer() + static_cast<std::int64_t>(v["differing"]->items.size()), 6000);
    EXPECT_EQ(r.status, 1);
}

ChildResult kmpDfa(const std::vector<std::string>& args, const std::string& input = "") {
    ChildOptions opt;
    opt.args = args;
    return runChild(input, opt);
}

TEST(Check, JsonIsAnOptionOfCheckBeforeItsPattern) {
    const Scratch scratch;
    const fs::path dir = scratch.dir;
    const std::string right = (dir / "right").string(), wrong = (dir / "wrong").string(),
                      trouble = (dir / "trouble").string();
    std::ofstream(right) << "1 1 0 2\n";
    std::ofstream(wrong) << "1 1 0 0\n";
    std::ofstream(trouble) << "1 x 0\n";
    const struct {
        std::vector<std::string> files;
        int status;
    } sets[] = {{{right}, 0}, {{right, wrong}, 1}, {{wrong, trouble, right}, 2}};
    for (const auto& set : sets) {
        for (const std::vector<std::string>& lead : {std::vector<std::string>{"--json", "--check", "ab"},
                                                     {"--check", "--json", "ab"},
                                                     {"--j", "--ch", "ab"}}) {
            std::vector<std::string> args = lead;
            args.insert(args.end(), set.files.begin(), set.files.end());
            const ChildResult r = kmpDfa(args);
            EXPECT_EQ(r.status, set.status) << args[0];
            std::istringstream lines(r.out);
            std::size_t k = 0;
            for (std::string line; std::getline(lines, line); ++k) {
                ASSERT_LT(k, set.files.size());
                EXPECT_EQ((*jsonOf(line + "\n")["file"]).nameBytes(), set.files[k]);
            }
            EXPECT_EQ(k, set.files.size());
        }
    }
    // After the PATTERN it is a FILE's name, as every option is.
    const ChildResult after = kmpDfa({"--check", "ab", "--json"});
    EXPECT_EQ(after.out, "--json: ** cannot read: No such file or directory\n");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--json"}, {"--json", "--dot", "ab"}, {"--automaton", "--json", "ab"}}) {
        const ChildResult r = kmpDfa(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err,
                  "kmp-dfa: --json goes with --check, before its PATTERN\n"
                  "Try 'kmp-dfa --help' for more information.\n");
    }
}

// Reads fd until text holds a whole first line or the deadline passes.
bool firstLine(int fd, std::string& text, Deadline deadline) {
    while (text.find('\n') == std::string::npos)
        if (!readSome(fd, deadline, text)) return false;
    return true;
}

TEST(Check, NoLineWaitsBehindAFileThatBlocks) {
    // The first file's line must be out while the program waits on the
    // second: a FIFO with no writer yet, or standard input, a pipe with
    // nothing in it yet. The writer comes only once the line has been read.
    const Scratch scratch;
    const fs::path dir = scratch.dir;
    const std::string right = (dir / "right").string(), fifo = (dir / "fifo").string(), out = (dir / "out").string();
    std::ofstream(right) << "1 1 0 2\n";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string rightLine = right + ": the KMP automaton\n";
    for (const bool toFile : {true, false}) {
        for (const bool standard : {false, true}) {
            SpawnOptions opts;
            opts.args = {"--check", "ab", right, standard ? "-" : fifo};
            fs::remove(out);  // else the last run's lines are read before this run's open
            if (toFile) opts.out = Stream::file(out, O_WRONLY | O_CREAT | O_TRUNC);
            opts.limits.noCore = true;
            const Spawned child = spawn(opts);
            ASSERT_GT(child.pid, 0);
            const Deadline deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            std::string seen;
            if (toFile) {
                while (seen.find('\n') == std::string::npos && millisecondsLeft(deadline) > 0) {
                    seen = slurp(out);
                    usleep(2000);
                }
            } else {
                firstLine(child.pipes.out, seen, deadline);
            }
            EXPECT_EQ(seen, rightLine) << toFile << standard;
            // Now the writer.
            std::string rest;
            if (standard) {
                const ChildResult r = collect(child.pid, child.pipes, "1 1 0 0\n", false, 20);
                rest = r.out;
                EXPECT_EQ(r.status, 1);
            } else {
                const int w = open(fifo.c_str(), O_WRONLY);
                EXPECT_GE(w, 0);
                EXPECT_EQ(write(w, "1 1 0 0\n", 8), 8);
                close(w);
                const ChildResult r = collect(child.pid, child.pipes, "", false, 20);
                rest = r.out;
                EXPECT_EQ(r.status, 1);
            }
            const std::string second = (standard ? std::string("-") : fifo) +
                                       ": differs in 1 of 4 entries: b at 1 is 0, should be 2; "
                                       "shortest text ab\n";
            EXPECT_EQ(toFile ? slurp(out) : seen + rest, rightLine + second) << toFile << standard;
        }
    }
}

}  // namespace

namespace {

// The line of text that holds what, or "".
std::string lineWith(const std::string& text, const std::string& what) {
    const std::size_t at = text.find(what);
    if (at == std::string::npos) return "";
    const std::size_t from = text.rfind('\n', at) + 1;
    return text.substr(from, text.find('\n', at) - from);
}

TEST(Check, TheDocumentedJqLineGivesEachFilesScore) {
    // The README's and the manual's recipe are one command, and it runs.
    std::string manual = lineWith(slurp(KMP_DFA_MANUAL), "| jq \\-r"),
                readme = lineWith(slurp(KMP_DFA_README), "| jq -r");
    for (std::size_t at; (at = manual.find("\\-")) != std::string::npos;) manual.replace(at, 2, "-");
    for (std::size_t at; (at = manual.find("\\(aq")) != std::string::npos;) manual.replace(at, 4, "'");
    const std::string command = "kmp-dfa --json --check aaabbaaaabbb s*.txt | jq -r '[.file, .score] | @csv'";
    EXPECT_EQ(manual, command);
    EXPECT_EQ(readme.substr(readme.find("kmp-dfa")), command);
    if (std::system("jq --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no jq";
    const Scratch scratch;
    const fs::path dir = scratch.dir;
    std::ofstream(dir / "s01.txt") << bare(automatonOf("aaabbaaaabbb"), 12);
    std::ofstream(dir / "s02.txt") << "b: 0 0 0 4 5 0 0 0 0 10 11 12\na: 1 2 3 3 1 6 7 8 9 3 1 6\n";
    std::ofstream(dir / "s03.txt") << "1 2 3\n";
    // b at 0 typed 1 and built on: one root mistake, seven entries follow.
    std::ofstream(dir / "s04.txt") << "1 2 3 3 2 6 7 8 9 3 2 6\n1 1 1 4 5 1 1 4 4 10 11 12\n";
    const std::string exe = KMP_DFA_EXE;
    const std::string run =
        "cd " + dir.string() + " && PATH=" + exe.substr(0, exe.rfind('/')) + ":$PATH " + command + " > scores";
    EXPECT_EQ(std::system(run.c_str()), 0);
    // Trouble scores 0, whatever was read before it.
    EXPECT_EQ(slurp((dir / "scores").string()),
              "\"s01.txt\",1\n\"s02.txt\",0.9583333333333334\n\"s03.txt\",0\n\"s04.txt\",0.9583333333333334\n");
}

}  // namespace
