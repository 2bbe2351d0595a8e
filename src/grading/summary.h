// summary: a class at a glance, after its lines (--summary).
#ifndef KMP_DFA_SUMMARY_H
#define KMP_DFA_SUMMARY_H

#include "marked.h"
#include "output.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

// ClassSummary: what a class's summary counts, one submission at a time:
// results, scores in tenths, the wrong entries by pattern, letter and
// state, each out of the submissions of its pattern, slips, conventions and
// refusals by kind, and apart from the entries' counts the tables one cause
// explains (a slip, a renumbering, a convention) or of zeros.
class ClassSummary {
public:
    void add(const Marked& k);
    // write writes the summary after the lines: text, or with json one
    // object with "summary": true; unnamed are the files of the roster's
    // folder that no row names; idColumn the roster's column of ids, which
    // the summary names (empty without a roster).
    void write(Output& out, bool json, const std::vector<std::string>& unnamed, std::string_view idColumn = {}) const;

    struct Wrong {
        std::uint64_t count = 0;
        std::int32_t should = 0;
        std::string reason;
        std::map<std::int32_t, std::uint64_t> values;
    };
    // Place: a wrong entry's pattern (one of patterns), letter and state.
    using Place = std::tuple<const std::string*, unsigned char, std::size_t>;
    // PlaceOrder: places by pattern text, then letter, then state.
    struct PlaceOrder {
        bool operator()(const Place& a, const Place& b) const {
            const std::string &p = *std::get<0>(a), &q = *std::get<0>(b);
            if (&p != &q && p != q) return p < q;
            return std::tie(std::get<1>(a), std::get<2>(a)) < std::tie(std::get<1>(b), std::get<2>(b));
        }
    };
    using WrongMap = std::map<Place, Wrong, PlaceOrder>;

    ClassSummary() = default;
    ClassSummary(const ClassSummary&) = delete;  // its places point into its own patterns
    ClassSummary& operator=(const ClassSummary&) = delete;

private:
    std::uint64_t submissions = 0;
    // apart: the tables left out of the entries' counts, by what explains
    // them (causeName: slip, renumbering, convention) or "zeros".
    std::map<std::string, std::uint64_t> results, slips, conventions, refusals, apart;
    std::uint64_t tenths[11] = {};
    // Each pattern once, with its submissions (the n of "wrong in k of
    // n"), however many entries of its tables are wrong: the memory is
    // linear in the distinct wrong entries, not in their patterns' lengths.
    std::map<std::string, std::uint64_t, std::less<>> patternsSeen;
    std::uint64_t of(const std::string& pat) const {
        const auto at = patternsSeen.find(pat);
        return at == patternsSeen.end() ? 0 : at->second;
    }
    WrongMap wrong;
    // Counted: a count by kind, as the JSON names it and the text labels
    // it; counted() gives them in the order both writings list them.
    struct Counted {
        const char *json, *text;
        const std::map<std::string, std::uint64_t>* counts;
    };
    std::vector<Counted> counted() const;
    // The summary as one JSON object, and as text, each with its line end.
    std::string jsonOf(const std::vector<std::string>& unnamed, std::string_view idColumn) const;
    std::string textOf(const std::vector<std::string>& unnamed, std::string_view idColumn) const;
};

#endif
