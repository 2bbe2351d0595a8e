// libFuzzer target: the whole dialogue, in-process, on arbitrary bytes.
//
// An input whose first byte is '#' is a recipe rather than raw input: the
// rest chooses a pattern and texts, and the dialogue is fed the pattern's
// correct table, so every reported offset must agree with std::string::find.
// An input whose first byte is '!' is fed in small pieces with a read error
// at a byte it chooses: once the dialogue reaches that byte, its last line
// must say that input could not be read, and its status must be 2. An input
// whose first byte is '%' feeds the reader of --check instead (see
// checkReader). Any other input is fed as it stands. Either way the
// transcript must start with the banner, end with a whole line, every
// compares figure must be at most its text's length, the exit status must
// match the verdict, and a shortest text must come with the step where the
// two walks of it part.
#include "automaton.h"
#include "check.h"
#include "checked.h"
#include "dialogue.h"
#include "forms.h"
#include "json_parse.h"
#include "oracle.h"
#include "session.h"
#include "shown.h"
#include "streams.h"
#include "table_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ios>
#include <iterator>
#include <sstream>
#include <streambuf>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

struct Search {
    std::uint64_t compares;
    bool found;
    std::string txt;
    std::uint64_t blanks;  // before the pattern on the FOUND line
};

// Every compares line and what follows it. Words hold no blanks, so the
// fixed texts with blanks in them cannot occur inside a pattern or a text.
std::vector<Search> searches(const std::string& out, const std::string& pat) {
    const std::string line = "KMP::search(): performed ", noMatch = "** No match found: could not find pattern ";
    std::vector<Search> all;
    for (std::size_t at = out.find(line); at != std::string::npos; at = out.find(line, at + 1)) {
        Search s{};
        const std::size_t num = at + line.size(), end = out.find(" compares.\n", num);
        check(end != std::string::npos, "compares line is whole");
        s.compares = std::stoull(out.substr(num, end - num));
        const std::size_t next = end + 11, stop = out.find('\n', next);
        check(stop != std::string::npos, "a line follows the compares line");
        const std::string follow = out.substr(next, stop - next);
        if (follow.rfind("Text    = ", 0) == 0) {
            s.found = true;
            s.txt = follow.substr(10);
            const std::size_t foundEnd = out.find('\n', stop + 1);
            const std::string foundLine = out.substr(stop + 1, foundEnd - stop - 1);
            check(foundLine.rfind("FOUND     ", 0) == 0, "FOUND line follows Text");
            s.blanks = foundLine.find_first_not_of(' ', 10) - 10;
            check(foundLine.substr(10 + s.blanks) == pat, "the pattern ends the FOUND line");
        } else {
            const std::string head = noMatch + pat + " in text ";
            check(follow.rfind(head, 0) == 0, "no-match line names the pattern");
            s.txt = follow.substr(head.size());
        }
        all.push_back(s);
    }
    return all;
}

// The pattern the dialogue settled on, from its letters line: the first
// word of the input, or foo.
std::string firstWord(const std::string& input) {
    std::istringstream in(input);
    std::string w = "foo";
    in >> w;
    return w;
}

// checkReader: data[1] gives a pattern's length, its bytes follow, and the
// rest is a table file for --check. The check must write one whole line
// that names the file, say trouble exactly when its status is 2, and give a
// table it takes whole the status the dialogue gives the values it read.
// The line must not depend on how the file is cut into reads, nor hold a
// byte that is not printable ASCII but for its own name of the failure
// function, π (every byte from the file is escaped); the JSON object must
// be valid JSON, with the line's status and result.
int checkReader(const std::uint8_t* data, std::size_t size) {
    const std::string sigma = std::string("ab\x80\xff") + "c";
    std::string pat;
    std::size_t k = 2;
    for (const std::size_t m = 1 + data[1] % 8; pat.size() < m; ++k)
        pat += sigma[k < size ? data[k] % sigma.size() : 0];
    const std::string file(reinterpret_cast<const char*>(data) + std::min(k, size), size - std::min(k, size));
    const auto [line, status] = checkBytes(pat, file, false, SIZE_MAX, "-");
    check(line.rfind("-: ", 0) == 0, "the line names the file");
    check(line.find('\n') == line.size() - 1, "one whole line");
    std::string words = line.substr(0, line.size() - 1);
    const std::string pi = "failure function, \xCF\x80";
    for (std::size_t at; (at = words.find(pi)) != std::string::npos;) words.replace(at, pi.size(), "failure function");
    check(std::all_of(words.begin(), words.end(), [](char c) { return isPrintable(static_cast<unsigned char>(c)); }),
          "the line is printable ASCII but for the failure function's name");
    check((status == 2) == (line.rfind("-: ** ", 0) == 0), "status 2 exactly with trouble");
    check((status == 0) == (line.rfind("-: the KMP automaton", 0) == 0), "status 0 exactly with the automaton");
    check(checkBytes(pat, file, false, 1 + (data[1] >> 3), "-") == Checked{line, status}, "reads cut alike");

    const auto [object, jsonStatus] = checkBytes(pat, file, true, SIZE_MAX, "-");
    Json v;
    std::string why;
    check(jsonStatus == status, "the JSON's status is the line's");
    check(!object.empty() && object.back() == '\n' && parseJson(object.substr(0, object.size() - 1), v, why),
          "the object is valid JSON");
    const Json* result = v["result"];
    check(result && result->type == Json::Type::string, "a result");
    const std::string r = result->latin1();
    check((r == "trouble") == (status == 2) && (r == "automaton") == (status == 0), "the result is the status's");
    // A table one value short or over that its slip places is graded as
    // mended: it differs, and lists no entries (the slip is its mistake).
    const bool mended = line.rfind("-: differs: ", 0) == 0;
    check(!mended || (v["explained_by"]->latin1() == "slip" && !v["slip"]->isNull() &&
                      v["no_shortest"]->type == Json::Type::string),
          "a table graded as mended names its slip, and why it has no shortest text");
    check(r != "differs" || !v["shortest"]->isNull() || v["no_shortest"]->type == Json::Type::string,
          "a table that differs has a shortest text or the reason it has none");
    if (status != 2 && !mended)
        check(
            v["trouble"]->isNull() && v["right"]->integer() + static_cast<std::int64_t>(v["differing"]->items.size()) ==
                                          v["entries"]->integer(),
            "right and differing add up to the entries");
    // The score: out of the entries asked (a column for state m read adds
    // none); all of them for the automaton, none for trouble or zeros, and
    // by follow-through never below the right ones; a table graded as
    // numbered from 1 one entry less.
    const std::int64_t points = v["points"]->integer(), most = v["max"]->integer();
    const std::int64_t less = line.find("; the states look numbered from 1") != std::string::npos ? 1 : 0;
    const bool matchColumn = line.find("; read with a column for state ") != std::string::npos;
    const std::int64_t asked =
        v["entries"]->integer() - (matchColumn ? static_cast<std::int64_t>(distinctLetters(pat).size()) : 0);
    check(most == asked && points >= 0 && points <= most, "the points are out of the entries asked");
    check((r != "automaton" || points == most - less) && (status != 2 || points == 0),
          "the automaton scores every entry, trouble none");
    check(!v["zeros"]->boolean || points == 0, "a table of zeros scores 0");
    if (status == 1 && !matchColumn)
        check((v["zeros"]->boolean || mended || points >= v["right"]->integer() - less) && points < most,
              "follow-through credits the right ones");

    // The file in another form (forms.h), or its form guessed: one whole
    // line that names the file, trouble exactly with status 2, however the
    // file is cut.
    const unsigned formByte = data[1] >> 4;
    const FormAsked form{tableForms[formByte % std::size(tableForms)], formByte % 8 == 7};
    const auto [formLine, formStatus] = checkBytes(pat, file, false, SIZE_MAX, "-", form);
    check(formLine.rfind("-: ", 0) == 0 && formLine.find('\n') == formLine.size() - 1,
          "a form's line is one whole line that names the file");
    check((formStatus == 2) == (formLine.rfind("-: ** ", 0) == 0), "a form's status 2 exactly with trouble");
    check(checkBytes(pat, file, false, 1 + (data[1] >> 3), "-", form) == Checked{formLine, formStatus},
          "a form's reads cut alike");

    if (status == 2) return 0;
    // The values the reader took, bare, are a table the dialogue reads too.
    const std::string letters = distinctLetters(pat);
    std::vector<std::int32_t> cells(letters.size() * pat.size() + 1);
    std::vector<char> buffer;
    TableSource again(file, buffer);
    const TableRead read = readTable(again, letters, pat.size(), cells, pat);
    // A table with a column for state m is graded as the automaton with a
    // state for the match: the reader names its rows' length, and
    // --form dfa-match gives it the same status.
    if (line.find("; read with a column for state ") != std::string::npos) {
        check(read.trouble.wideRows, "only rows of m + 1 are read with a column for state m");
        check(checkBytes(pat, file, false, SIZE_MAX, "-", FormAsked{TableForm::dfaMatch, false}).status == status,
              "a column for state m is graded as --form dfa-match grades it");
        return 0;
    }
    // Not read whole: placed by its slip, or read without its last column.
    if (mended || line.find("; no shortest text: the column of state ") != std::string::npos) return 0;
    check(read.trouble.kind == TableTrouble::Kind::none, "read whole again");
    // A table graded as numbered from 1 is its values one less, which only
    // a table of the reader's convention is.
    check(less == 0 || read.convention == TableConvention::fromOne, "only the convention is graded one less");
    std::string values;
    for (std::size_t e = 0; e + 1 < cells.size(); ++e) values += std::to_string(cells[e] - less) + " ";
    check(converse(pat + "\n" + values).status == status, "the dialogue's verdict agrees");
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size >= 2 && data[0] == '%') return checkReader(data, size);
    std::string input(reinterpret_cast<const char*>(data), size);
    const bool recipe = size >= 3 && data[0] == '#';
    const bool faulty = size >= 4 && data[0] == '!';
    std::string pat;
    std::vector<std::string> txts;
    if (recipe) {
        // data[1]: pattern length and alphabet; then pattern bytes, then text
        // bytes, where a byte that maps to the separator starts a new text.
        const std::string sigma = std::string("ab\x80\xff") + "c";
        const std::size_t letters = 2 + data[1] % 3, m = 1 + (data[1] >> 2) % 12;
        std::size_t k = 2;
        for (; pat.size() < m; ++k) pat += sigma[k < size ? data[k] % letters : 0];
        txts.emplace_back();
        for (; k < size; ++k) {
            const std::size_t x = data[k] % (letters + 2);
            if (x == letters + 1)
                txts.emplace_back();
            else
                txts.back() += x == letters ? 'z' : sigma[x];
        }
        input = pat + "\n" + tableInput(pat);
        for (const auto& t : txts)
            if (!t.empty()) input += t + " ";
    }

    bool failed = false;
    Session session;
    if (faulty) {
        input.erase(0, 4);
        FailingSource source(input, (data[1] | data[2] << 8) % (input.size() + 1), 1 + data[3] % 16);
        std::ostringstream out;
        session.status = dialogue(source, *out.rdbuf());
        session.out = out.str();
        failed = source.failed;
    } else {
        session = converse(input);
        // With output to a file the table is echoed as it is read: the same
        // transcript and status.
        const Session ahead = converseAhead(input);
        check(ahead.out == session.out && ahead.status == session.status, "the echoed entry is the plain one");
    }
    const int status = session.status;
    const std::string& o = session.out;
    const std::string unreadable = "** cannot read standard input: Input/output error\n";
    const bool endsUnreadable =
        o.size() >= unreadable.size() && o.compare(o.size() - unreadable.size(), unreadable.size(), unreadable) == 0;
    check(failed == endsUnreadable, "a read error, and only one, ends with its line");
    // Trouble of any kind, a read error among them, is status 2 and a last
    // line that starts with "** ", but for the lines indented under it that
    // say more of it.
    std::size_t lastLine = o.size();
    do {
        lastLine = lastLine >= 2 ? o.rfind('\n', lastLine - 2) + 1 : 0;
    } while (lastLine > 0 && o.compare(lastLine, 2, "  ") == 0);
    check((status == 2) == (o.compare(lastLine, 3, "** ") == 0), "status 2 exactly with a ** line last");

    check(o.rfind("Sub String Search: Knuth-Morris-Pratt (Q7T Test) \n\n", 0) == 0, "banner first");
    check(!o.empty() && o.back() == '\n', "transcript ends with a whole line");
    check(status >= 0 && status <= 2, "exit status");
    check(o.find("ERROR: your total compares") == std::string::npos, "compares within M+N");
    if (!recipe) pat = firstWord(input);
    const std::string is = "\nThe DFA matrix is the KMP automaton of " + pat + ".\n";
    const std::string differs = "\nThe DFA matrix differs from the KMP automaton of " + pat + " in ";
    check((status == 0) == (o.size() >= is.size() && o.compare(o.size() - is.size(), is.size(), is) == 0),
          "status 0 exactly with the automaton's verdict");
    check((status == 1) == (o.find(differs) != std::string::npos), "status 1 exactly with the differing verdict");
    // Two walks that report differently have parted, so a shortest text
    // always comes with the step where they did, right after its outcomes.
    const std::size_t text = o.find("\nShortest text searched differently: ");
    const std::size_t part = o.find("\n  They part at letter ");
    check((text == std::string::npos) == (part == std::string::npos), "a part line exactly with a shortest text");
    if (part != std::string::npos) {
        const std::size_t outcome = o.rfind("\n  the automaton: ", part);
        check(outcome != std::string::npos && outcome > text && o.find('\n', part + 1) == o.size() - 1,
              "the part line follows the outcomes and ends the verdict");
    }
    const std::vector<Search> found = searches(o, pat);
    for (const Search& s : found) check(s.compares <= s.txt.size(), "compares at most n");

    if (recipe) {
        check(status == 0, "a correct table is read in full and is the automaton");
        std::vector<std::string> typed;
        for (const auto& t : txts)
            if (!t.empty()) typed.push_back(t);
        check(found.size() == typed.size(), "one search per text");
        for (std::size_t k = 0; k < found.size(); ++k) {
            const std::size_t at = typed[k].find(pat);
            check(found[k].txt == typed[k], "the report names its text");
            check(found[k].found == (at != std::string::npos), "found exactly when find finds");
            if (at == std::string::npos) {
                check(found[k].compares == typed[k].size(), "no match walks the whole text");
            } else {
                check(found[k].blanks == at, "offset agrees with find");
                check(found[k].compares == at + pat.size(), "the walk stops at the match");
            }
        }
    }
    return 0;
}
