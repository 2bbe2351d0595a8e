// --summary: the class's counts held to a recount of the same run's JSON
// objects and CSV rows, written here; the text drawing of the same counts;
// the files no row names; the status of a class; and a slip named alike in
// every output.
#include "automaton.h"
#include "child.h"
#include "csv.h"
#include "json_parse.h"
#include "oracle.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

Json parsed(const std::string& line) {
    Json j;
    std::string why;
    EXPECT_TRUE(parseJson(line, j, why)) << why << line;
    return j;
}

// A random class of two patterns: right tables, tables with wrong entries
// (a few places, so that some are common), rows swapped, tables cut short,
// words, and rows with no file.
struct RandomClass {
    Scratch s;
    RandomClass() {
        std::mt19937 random(11);
        std::string roster = "id,file,pattern\n";
        for (int i = 0; i < 60; ++i) {
            const std::string pat = i % 3 ? "ababac" : "aabaa", id = "s" + std::to_string(i);
            const std::string letters = pat == "ababac" ? "abc" : "ab";
            std::vector<std::int32_t> t = kmpAutomaton(pat, letters);
            const int kind = static_cast<int>(random() % 6);
            std::string bytes;
            if (kind == 1 || kind == 2)
                for (int n = 0; n < kind; ++n) t[random() % t.size()] = static_cast<std::int32_t>(random() % 3);
            if (kind == 3)
                for (std::size_t j = 0; j < pat.size(); ++j) std::swap(t[j], t[pat.size() + j]);
            bytes = values(t, pat.size());
            if (kind == 4) bytes = bytes.substr(0, bytes.size() / 2);
            if (kind == 5) bytes = "x " + bytes;
            if (i % 17 != 5) s.put(id + ".txt", bytes);
            roster += id + "," + id + ".txt," + pat + "\n";
        }
        s.put("roster.csv", roster);
        s.put("late.txt", "1 1\n");
        s.put(".hidden", "");
    }
};

TEST(Summary, CountsAreTheRunsOwnLines) {
    const RandomClass c;
    const std::string roster = c.s.dir + "/roster.csv";
    const ChildResult json = runArgs({"--json", "--check", "--roster", roster, "--summary"});
    EXPECT_EQ(json.status, 1);  // some files are missing
    const std::vector<std::string> lines = linesOf(json.out);
    ASSERT_EQ(lines.size(), 61u);
    // The recount.
    std::map<std::string, std::int64_t> results;
    std::map<std::tuple<std::string, std::string, std::int64_t>, std::map<std::int64_t, int>> wrong;
    std::map<std::string, std::int64_t> slips, apart, ofPattern;
    for (std::size_t k = 0; k < 60; ++k) {
        const Json o = parsed(lines[k]);
        ++results[o["result"]->latin1()];
        ++ofPattern[o["pattern"]->latin1()];
        if (!o["slip"]->isNull()) ++slips[(*o["slip"])["kind"]->latin1()];
        // A table one cause explains, or of zeros, is counted apart from
        // the entries.
        if (o["zeros"]->boolean || !o["explained_by"]->isNull()) {
            ++apart[o["zeros"]->boolean ? "zeros" : o["explained_by"]->latin1()];
            continue;
        }
        for (const Json& d : o["differing"]->items)
            ++wrong[{o["pattern"]->latin1(), d["letter"]->latin1(), d["state"]->integer()}][d["value"]->integer()];
    }
    const Json sum = parsed(lines[60]);
    EXPECT_TRUE(sum["summary"]->boolean);
    EXPECT_EQ(sum["submissions"]->integer(), 60);
    for (const char* r : {"automaton", "differs", "renumbered", "gave_up", "trouble", "missing"})
        EXPECT_EQ((*sum["results"])[r]->integer(), results[r]) << r;
    EXPECT_GT(results["missing"], 0);
    EXPECT_GT(results["trouble"], 0);
    for (const auto& [kind, n] : slips) EXPECT_EQ((*sum["slips"])[kind]->integer(), n) << kind;
    EXPECT_GT(apart["slip"], 0);
    EXPECT_EQ(sum["apart"]->members.size(), apart.size());
    for (const auto& [cause, n] : apart) EXPECT_EQ((*sum["apart"])[cause]->integer(), n) << cause;
    // The ten commonest places, by count, each with its commonest value.
    std::vector<std::pair<int, std::tuple<std::string, std::string, std::int64_t>>> order;
    for (const auto& [place, values] : wrong) {
        int n = 0;
        for (const auto& v : values) n += v.second;
        order.push_back({n, place});
    }
    const auto& top = sum["wrong"]->items;
    ASSERT_EQ(top.size(), std::min<std::size_t>(10, order.size()));
    EXPECT_GT(order.size(), 10u);
    int last = 1 << 30;
    for (const Json& w : top) {
        const std::tuple<std::string, std::string, std::int64_t> place{w["pattern"]->latin1(), w["letter"]->latin1(),
                                                                       w["state"]->integer()};
        const auto& values = wrong.at(place);
        int n = 0, best = 0;
        std::int64_t bestValue = 0;
        for (const auto& [v, count] : values) {
            n += count;
            if (count > best) best = count, bestValue = v;
        }
        EXPECT_EQ(w["count"]->integer(), n);
        EXPECT_EQ(w["of"]->integer(), ofPattern[std::get<0>(place)]);  // the students who had that pattern
        EXPECT_EQ(w["value"]->integer(), bestValue);
        EXPECT_EQ(w["value_count"]->integer(), best);
        EXPECT_LE(n, last);
        last = n;
    }
    // No place left out is commoner than the last one listed.
    for (const auto& [n, placed] : order) {
        if (n <= last) continue;
        const auto& place = placed;  // a lambda may not capture a structured binding in C++17 (clang refuses it)
        EXPECT_TRUE(std::any_of(top.begin(), top.end(), [&](const Json& w) {
            return w["pattern"]->latin1() == std::get<0>(place) && w["letter"]->latin1() == std::get<1>(place) &&
                   w["state"]->integer() == std::get<2>(place);
        }));
    }
    // The histogram counts the CSV's scores in tenths.
    const ChildResult csv = runArgs({"--check", "--roster", roster, "--csv"});
    const CsvRead rows = readCsv(csv.out);
    std::vector<std::int64_t> tenths(11);
    for (std::size_t k = 1; k < rows.records.size(); ++k) {
        const std::int64_t points = std::stoll(rows.records[k][4]), max = std::stoll(rows.records[k][5]);
        ++tenths[static_cast<std::size_t>(std::min<std::int64_t>(10, points * 10 / max))];
    }
    ASSERT_EQ(sum["tenths"]->items.size(), 11u);
    for (std::size_t t = 0; t < 11; ++t) EXPECT_EQ(sum["tenths"]->items[t].integer(), tenths[t]) << t;
    // The files no row names: the late one, not the roster or a hidden one.
    ASSERT_EQ(sum["unnamed"]->items.size(), 1u);
    EXPECT_EQ(sum["unnamed"]->items[0].latin1(), "late.txt");

    // The text says the same counts.
    const ChildResult text = runArgs({"--check", "--roster", roster, "--summary"});
    const std::vector<std::string> said = linesOf(text.out);
    ASSERT_GT(said.size(), 60u);
    EXPECT_EQ(said[60], "Summary of 60 submissions");
    std::string want = "  results: ";
    for (const char* r : {"automaton", "differs", "renumbered", "gave_up", "trouble", "missing"})
        if (results[r]) want += (want.size() > 11 ? ", " : "") + std::to_string(results[r]) + " " + r;
    EXPECT_EQ(said[61], want);
    EXPECT_EQ(said[62], "  scores, in tenths:");
    for (std::size_t t = 0; t < 11; ++t) {
        const std::string& bar = said[63 + t];
        const std::size_t hashes = std::count(bar.begin(), bar.end(), '#');
        EXPECT_EQ(hashes == 0, tenths[t] == 0) << bar;
        if (tenths[t] == 0) continue;
        EXPECT_EQ(bar.substr(bar.rfind(' ') + 1), std::to_string(tenths[t])) << bar;
    }
    EXPECT_EQ(said.back(), "  files no row names: late.txt");
}

// Without a roster, --summary gives --check's status (it gave 0 over files
// in trouble), and counts a table explained by a convention apart.
TEST(Summary, StatusAndRefusalsWithoutARoster) {
    Scratch s;
    const std::string right = s.put("right.txt", values(kmpAutomaton("ab", "ab"), 2)),
                      word = s.put("word.txt", "1 x 0 2\n"), rows = s.put("rows.txt", "a: 1 1\na: 1 1\n"),
                      one = s.put("one.txt", "2 2\n1 3\n");  // states numbered from 1
    const ChildResult r = runArgs({"--check", "--summary", "ab", right, word, rows, one});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(runArgs({"--check", "ab", right, word, rows, one}).status, r.status);
    const std::vector<std::string> said = linesOf(r.out);
    ASSERT_EQ(said.size(), 4u + 1 + 1 + 1 + 11 + 1 + 4);
    EXPECT_EQ(said[5], "  results: 2 automaton, 2 trouble");
    EXPECT_EQ(said[18], "  the commonest wrong entries: none");
    EXPECT_EQ(said[19], "  slips: none");
    EXPECT_EQ(said[20], "  conventions: states numbered from 1 1");
    EXPECT_EQ(said[21], "  apart from the entries' counts: convention 1");
    EXPECT_EQ(said[22], "  refusals: a row given twice 1, a word that is not a value 1");
    EXPECT_EQ(runArgs({"--check", "--summary", "ab", right, s.dir + "/none.txt"}).status, 2);
    EXPECT_EQ(runArgs({"--check", "--summary", "ab", right, s.put("wrong.txt", "1 1 0 0\n")}).status, 1);
    EXPECT_EQ(runArgs({"--check", "--summary", "--csv", "ab", right}).status, 2);  // a usage error
}

// A tie of wrong values is broken as the class view breaks it: the
// smallest value of those most often given.
TEST(Summary, ATieOfValuesGivesTheSmallest) {
    Scratch s;
    std::vector<std::int32_t> low = kmpAutomaton("ababac", "abc"), high = low;
    low[5] = 0;  // a at 5, which should be 1
    high[5] = 3;
    const std::string a = s.put("high.txt", values(high, 6)), b = s.put("low.txt", values(low, 6));
    for (const auto& files : {std::vector<std::string>{a, b}, std::vector<std::string>{b, a}}) {
        const ChildResult r = runArgs({"--check", "--summary", "ababac", files[0], files[1]});
        EXPECT_NE(r.out.find("\n    a at state 5: wrong in 2 of 2, most often as 0 (1); should be 1 ("),
                  std::string::npos)
            << r.out;
        const ChildResult j = runArgs({"--check", "--summary", "--json", "ababac", files[0], files[1]});
        EXPECT_NE(j.out.find("\"state\":5,\"count\":2,\"value\":0,\"value_count\":1,"), std::string::npos) << j.out;
    }
}

// The summary keeps each pattern once, not once for each of its wrong
// entries: a table of 120,000 entries, nearly all wrong, of a pattern of
// 60,000 letters, is summed up within a limit of memory that a copy of the
// pattern for each entry (over 7 GB) could not keep to.
TEST(Summary, MemoryIsLinearInTheWrongEntries) {
#ifdef KMP_DFA_SANITIZED
    GTEST_SKIP() << "the sanitizers' shadow memory does not fit an address-space limit";
#endif
    Scratch s;
    std::string pat;
    for (int k = 0; k < 30000; ++k) pat += "ab";
    // Zeros but the last value (a table of zeros is counted apart from the
    // entries): 89,999 wrong entries, each of them kept once.
    std::vector<std::int32_t> cells(2 * pat.size(), 0);
    cells.back() = 1;
    const std::string zeros = s.put("zeros.txt", values(cells, pat.size()));
    ChildOptions opt;
    opt.args = {"--check", "--summary", pat, zeros};
    opt.addressSpace = 768ull << 20;
    const ChildResult r = runChild("", opt);
    EXPECT_EQ(r.status, 1) << r.out.substr(0, 300);  // --check's status: it differs
    const std::vector<std::string> said = linesOf(r.out);
    ASSERT_GT(said.size(), 2u);
    EXPECT_EQ(said[1], "Summary of 1 submission");
    EXPECT_NE(r.out.find("  the commonest wrong entries:\n    a at state 0: wrong in 1 of 1, most often as 0 (1)"),
              std::string::npos)
        << r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0);
}

// The prefix function of pat by its definition: pi[j] is the length of the
// longest proper border of pat[0..j].
std::vector<std::int32_t> prefixFunction(const std::string& pat) {
    std::vector<std::int32_t> pi(pat.size(), 0);
    for (std::size_t j = 0; j < pat.size(); ++j)
        for (std::size_t b = j; b > 0; --b)
            if (pat.compare(0, b, pat, j + 1 - b, b) == 0) {
                pi[j] = static_cast<std::int32_t>(b);
                break;
            }
    return pi;
}

// The slip of a table reads the same in every output: the JSON's
// slip.kind, the CSV's slip column, the summary's slips (JSON and text)
// and the feedback file's slip line (for a table not read whole, its
// trouble line, which says the fit), each table made here with the slip it
// is named by.
TEST(Summary, ASlipReadsTheSameInEveryOutput) {
    const std::string pat = "ababac";
    const std::size_t m = pat.size();
    const std::vector<std::int32_t> A = correctCells(pat), pi = prefixFunction(pat);
    auto swapped = A;  // rows a and b
    std::swap_ranges(swapped.begin(), swapped.begin() + static_cast<std::ptrdiff_t>(m), swapped.begin() + m);
    std::vector<std::int32_t> byState(A.size());
    for (std::size_t q = 0; q < A.size(); ++q) byState[q] = A[q % 3 * m + q / 3];
    auto dropped = A;  // value 5 left out
    dropped.erase(dropped.begin() + 4);
    auto missing = dropped;  // and the last typed as 0
    missing.push_back(0);
    auto extra = A;  // a 7 typed as value 5
    extra.insert(extra.begin() + 4, 7);
    auto tooMany = extra;
    tooMany.pop_back();
    auto later = pi, earlier = pi;  // each the right value of the entry before it, or after it
    std::rotate(earlier.rbegin(), earlier.rbegin() + 1, earlier.rend());
    earlier[0] = 0;
    std::rotate(later.begin(), later.begin() + 1, later.end());
    later.back() = pi.back();
    const struct {
        const char* form;
        std::vector<std::int32_t> values;
        const char* slip;  // "" for none
        const char* by;    // JSON's "by" of a shift, or null
        const char* fit;   // the trouble line's words on a table not read whole, or null
    } cases[] = {
        {"dfa", A, "", nullptr, nullptr},
        {"dfa", swapped, "rows_permuted", nullptr, nullptr},
        {"dfa", byState, "state_by_state", nullptr, nullptr},
        {"dfa", missing, "one_missing", nullptr, nullptr},
        {"dfa", tooMany, "one_too_many", nullptr, nullptr},
        {"dfa", dropped, "one_missing", nullptr, ": a value is missing at value 5 (a at state 4)\n"},
        {"dfa", extra, "one_too_many", nullptr, ": one value too many at value 5 (a at state 4)\n"},
        {"pi", earlier, "shifted", "-1", nullptr},
        {"pi", later, "shifted", "1", nullptr},
        {"pi", pi, "", nullptr, nullptr},
    };
    ASSERT_EQ(values(earlier, m), "0 0 0 1 2 3\n");
    for (const auto& c : cases) {
        Scratch s;
        const std::string file = s.put("s.txt", values(c.values, m)), slip = c.slip, form = c.form;
        SCOPED_TRACE(form + " " + values(c.values, m));

        const Json object = parsed(linesOf(runArgs({"--check", "--form", form, "--json", pat, file}).out).at(0));
        const Json* said = object["slip"];
        ASSERT_NE(said, nullptr);
        EXPECT_EQ(said->isNull() ? "" : (*said)["kind"]->latin1(), slip);
        if (c.by) {
            ASSERT_NE((*said)["by"], nullptr);
            EXPECT_EQ((*said)["by"]->number, c.by);
        }

        const CsvRead csv = readCsv(runArgs({"--check", "--form", form, "--csv", pat, file}).out);
        ASSERT_EQ(csv.records.size(), 2u) << csv.error;
        ASSERT_EQ(csv.records[0].at(6), "slip");
        EXPECT_EQ(csv.records[1].at(6), slip);

        const std::vector<std::string> summary =
            linesOf(runArgs({"--check", "--form", form, "--json", "--summary", pat, file}).out);
        const Json counts = parsed(summary.at(1));
        const Json* slips = counts["slips"];
        ASSERT_NE(slips, nullptr);
        ASSERT_EQ(slips->members.size(), slip.empty() ? 0u : 1u);
        if (!slip.empty()) {
            EXPECT_EQ(std::string(slips->members[0].first.begin(), slips->members[0].first.end()), slip);
            EXPECT_EQ(slips->members[0].second.number, "1");
        }
        const std::string text = runArgs({"--check", "--form", form, "--summary", pat, file}).out;
        EXPECT_NE(text.find(slip.empty() ? "\n  slips: none\n" : "\n  slips: " + slip + " 1\n"), std::string::npos)
            << text;

        runArgs({"--check", "--form", form, "--feedback", s.dir + "/fb", "--feedback-level", "1", pat, file});
        const std::string feedback = slurp(s.dir + "/fb/s.feedback.txt");
        std::string words = slip;
        std::replace(words.begin(), words.end(), '_', ' ');
        const std::size_t at = feedback.find("It looks like a typing slip: ");
        // A table one value short or over is graded as mended: its slip is
        // named, after what was read of it.
        if (c.fit) {
            EXPECT_NE(feedback.find(std::string(c.fit).substr(0, std::strlen(c.fit) - 1) + ".\n"), std::string::npos)
                << feedback;
        }
        if (slip.empty()) {
            EXPECT_EQ(at, std::string::npos) << feedback;
        } else {
            EXPECT_NE(feedback.find("It looks like a typing slip: " + words + ".\n"), std::string::npos) << feedback;
            EXPECT_NE(feedback.find("by the rule that one slip explains every difference"), std::string::npos)
                << feedback;
        }
    }
}

}  // namespace
