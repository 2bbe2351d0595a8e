// summary: a class at a glance, after its lines: how many got each result,
// the scores drawn as a text histogram in tenths, the entries most often
// wrong with their commonest wrong value and why they should be what they
// should, the slips and conventions seen, and the refusals by kind; see
// summary.h.
#include "summary.h"

#include "decimal.h"
#include "json.h"
#include "marked.h"
#include "shown.h"
#include "verdict.h"

#include <algorithm>

namespace {

// The results in the order the summary counts them.
constexpr const char* resultOrder[] = {"automaton", "differs", "renumbered", "gave_up", "trouble", "missing"};

// refusalOf: the kind of a table's trouble, as the summary counts it.
std::string refusalOf(const Marked& k) {
    // add also calls this for a submission that has no report, so the row's own trouble is tested
    // before report() is dereferenced.
    if (!k.s->trouble.empty()) return "a roster row that cannot be graded";
    using K = TableTrouble::Kind;
    // The words returned are the keys of the refusals map, so kinds that return the same words are
    // counted as one. No default is given, which lets a compiler that checks switches over
    // enumerations point out a kind added later.
    switch (k.report()->troubleKind) {
    case K::count:
        return "a count of values not the table's";
    case K::refused:
        return "a word that is not a value";
    case K::stray:
        return "a stray word among labelled rows";
    case K::notALetter:
        return "a label that is no letter of the pattern";
    case K::rowTwice:
        return "a row given twice";
    case K::rowLength:
        return "a row of the wrong length";
    case K::rowMissing:
        return "a row missing";
    case K::otherValue:
        return "a row other that is not all 0";
    case K::mixedLabel:
    case K::mixedValue:
        return "labelled and bare rows mixed";
    case K::empty:
        return "an empty file";
    case K::otherPattern:
        return "another pattern's table";
    case K::noEcho:
        return "a pasted session without its echo";
    case K::utf16NoMark:
        return "UTF-16 without a byte-order mark";
    case K::notText:
        return "a file that is no text";
    case K::family:
        return "a file of edges or of JSON that cannot be read";
    // These two leave the switch for the general words after it.
    case K::unreadable:
    case K::none:
        break;
    }
    return "a file that could not be read";
}

// The ten places most often wrong: by count, then pattern, letter and state.
std::vector<const std::pair<const ClassSummary::Place, ClassSummary::Wrong>*> commonest(
    const ClassSummary::WrongMap& wrong) {
    // The pointers lead into the map itself, which spares copying each Wrong with its values; they
    // hold only as long as the map keeps those entries.
    std::vector<const std::pair<const ClassSummary::Place, ClassSummary::Wrong>*> top;
    top.reserve(wrong.size());
    for (const auto& w : wrong) top.push_back(&w);
    // The map is already in PlaceOrder and the sort is stable, so that order settles ties: counts
    // 3, 5, 3 come out as 5, then the first 3, then the second. This also fixes which places
    // survive the cut to ten.
    std::stable_sort(top.begin(), top.end(), [](auto* a, auto* b) { return a->second.count > b->second.count; });
    if (top.size() > 10) top.resize(10);
    return top;
}

// The commonest wrong value of w, the lowest of those as common.
std::pair<std::int32_t, std::uint64_t> commonestValue(const ClassSummary::Wrong& w) {
    // Values come in ascending order and only a strictly greater count replaces best, so a tie
    // keeps the lowest: 2 seen three times and 5 seen three times give {2, 3}.
    std::pair<std::int32_t, std::uint64_t> best{0, 0};
    for (const auto& [value, n] : w.values)
        if (n > best.second) best = {value, n};
    return best;
}

void appendCounts(std::string& to, const std::map<std::string, std::uint64_t>& counts) {
    if (counts.empty()) to += "none";
    const char* between = "";
    for (const auto& [name, n] : counts) {
        to += between + name + " " + decimal(n);
        between = ", ";
    }
}

// Unlike appendCounts, an empty map needs no word of its own: it becomes {}.
void appendJsonCounts(std::string& to, const std::map<std::string, std::uint64_t>& counts) {
    to += '{';
    const char* between = "";
    for (const auto& [name, n] : counts) {
        to += between;
        jsonLetters(to, name);
        to += ":" + decimal(n);
        between = ",";
    }
    to += '}';
}

}  // namespace

// The submission, its pattern, its result and its tenth are counted before the first return, so
// refused and missing submissions are part of those totals too.
void ClassSummary::add(const Marked& k) {
    ++submissions;
    // try_emplace finds the pattern's entry or starts it at 0. The iterator is kept because the
    // wrong entries below refer to this very key.
    const auto seen = patternsSeen.try_emplace(k.s->pattern, 0).first;
    ++seen->second;
    ++results[k.result];
    // The division rounds down, so 19 points of 20 give 190 / 20 = 9, and slot 10 is reached only
    // from full marks up, where min holds the index inside the array. A maximum of 0 would divide
    // by zero and goes to slot 0.
    if (k.score.max > 0)
        ++tenths[std::min<std::uint64_t>(10, k.score.points * 10 / k.score.max)];
    else
        ++tenths[0];
    const Report* r = k.report();
    // This stands ahead of the return for troubled tables, so a slip is counted whatever the
    // table's result.
    if (const std::string_view slip = r ? slipName(slipOf(*r).kind) : ""; !slip.empty()) ++slips[std::string(slip)];
    if (!r || r->result == TableResult::trouble) {
        // A missing submission shows in results alone; every other one without a usable report is
        // also given a kind of refusal.
        if (std::string_view(k.result) != "missing") ++refusals[refusalOf(k)];
        return;
    }
    // The conventions are tested independently, so one table can add to several and their sum may
    // exceed the number of submissions.
    if (r->form != TableForm::dfa) ++conventions["read as " + std::string(formName(r->form))];
    if (!r->absent.empty()) ++conventions["rows absent from an echo, read as 0"];
    if (r->fromOne) ++conventions["states numbered from 1"];
    // A table that one cause explains, and one of zeros, holds no
    // misconception of the entries it gets wrong: it is counted apart
    // from the entries' counts.
    if (const std::string_view cause = causeName(*r); !cause.empty() || r->zeros) {
        // Zeros take precedence: a table of zeros that also has a cause is counted once, under
        // "zeros".
        ++apart[r->zeros ? "zeros" : std::string(cause)];
        return;
    }
    if (r->wrong.empty()) return;
    const auto pat = seen;
    for (const ReportEntry& d : r->wrong) {
        // The key holds the address of the pattern in patternsSeen. Nodes of a std::map do not
        // move when others are inserted, so the address stays good as more submissions are added.
        Wrong& w = wrong[{&pat->first, d.letter, d.state}];
        // The right value and the reason come from the first table that gets this place wrong;
        // later ones add only to the counts.
        if (w.count++ == 0) {
            w.should = d.should;
            w.reason = reasonSaid(d);
        }
        ++w.values[d.value];
    }
}

void ClassSummary::write(Output& out, bool json, const std::vector<std::string>& unnamed,
                         std::string_view idColumn) const {
    std::string to = json ? jsonOf(unnamed, idColumn) : textOf(unnamed, idColumn);
    // Both writings end in a line end, which is dropped here because eol supplies it.
    to.pop_back();
    out << to << eol;
}

// The entries point at this object's own maps and must not outlive it.
std::vector<ClassSummary::Counted> ClassSummary::counted() const {
    return {{"slips", "slips", &slips},
            {"conventions", "conventions", &conventions},
            {"apart", "apart from the entries' counts", &apart},
            {"refusals", "refusals", &refusals}};
}

std::string ClassSummary::jsonOf(const std::vector<std::string>& unnamed, std::string_view idColumn) const {
    const auto top = commonest(wrong);
    std::string to;
    to += "{\"summary\":true,\"submissions\":" + decimal(submissions) + ",\"results\":{";
    const char* between = "";
    // Each result is written, with 0 where none was seen, so the object's keys stay the same from
    // class to class; textOf leaves such results out.
    for (const char* name : resultOrder) {
        const auto at = results.find(name);
        to += between + std::string("\"") + name + "\":" + decimal(at == results.end() ? 0 : at->second);
        between = ",";
    }
    to += "},\"tenths\":[";
    for (int t = 0; t <= 10; ++t) to += (t ? "," : "") + decimal(tenths[t]);
    to += "],\"wrong\":[";
    between = "";
    for (const auto* w : top) {
        const auto& [pat, letter, state] = w->first;
        const auto [value, n] = commonestValue(w->second);
        to += between + std::string("{\"pattern\":");
        jsonLetters(to, *pat);
        to += ",\"letter\":";
        jsonLetters(to, std::string(1, static_cast<char>(letter)));
        to += ",\"state\":" + decimal(state) + ",\"count\":" + decimal(w->second.count) +
              ",\"value\":" + decimal(value) + ",\"value_count\":" + decimal(n) +
              ",\"should\":" + decimal(w->second.should) + ",\"of\":" + decimal(of(*pat)) + ",\"reason\":";
        jsonLetters(to, w->second.reason);
        to += '}';
        between = ",";
    }
    to += "]";
    for (const Counted& c : counted()) {
        ((to += ",\"") += c.json) += "\":";
        appendJsonCounts(to, *c.counts);
    }
    to += ",\"unnamed\":[";
    between = "";
    for (const std::string& name : unnamed) {
        to += between;
        jsonName(to, name);
        between = ",";
    }
    to += "],\"id_column\":";
    if (idColumn.empty())
        to += "null";
    else
        jsonName(to, idColumn);
    return to + "}\n";
}

std::string ClassSummary::textOf(const std::vector<std::string>& unnamed, std::string_view idColumn) const {
    const auto top = commonest(wrong);
    std::string to;
    to += "Summary of " + decimal(submissions) + (submissions == 1 ? " submission\n" : " submissions\n");
    // The roster's ids are said to come from a column of another name
    // than id, a gradebook's.
    if (!idColumn.empty() && idColumn != "id") {
        to += "  ids from the roster's column ";
        nameInto(to, idColumn);
        to += '\n';
    }
    to += "  results: ";
    const char* between = "";
    for (const char* name : resultOrder) {
        const auto at = results.find(name);
        if (at == results.end()) continue;
        to += between + decimal(at->second) + " " + name;
        between = ", ";
    }
    to += "\n  scores, in tenths:\n";
    const std::uint64_t most = *std::max_element(std::begin(tenths), std::end(tenths));
    for (int t = 0; t <= 10; ++t) {
        // Bars are scaled so that the fullest tenth gets 40 marks, rounding up so that a tenth
        // with any submission shows at least one: with most at 50, a count of 1 gives (40 + 49) /
        // 50 = 1. The test for 0 avoids dividing by zero before anything was added.
        const std::size_t bar = most == 0 ? 0 : static_cast<std::size_t>((tenths[t] * 40 + most - 1) / most);
        to += t == 10 ? "    1.0  |" : "    0." + decimal(t) + "  |";
        to += std::string(bar, '#') + (tenths[t] ? " " + decimal(tenths[t]) : "") + "\n";
    }
    to += "  the commonest wrong entries:" + std::string(top.empty() ? " none\n" : "\n");
    // Places are ordered by pattern text first, so the first and last keys share a pattern exactly
    // when all do. Entries name their pattern only when there are several, judged over all wrong
    // entries and not just the ten shown.
    const bool patterns = !wrong.empty() && *std::get<0>(wrong.begin()->first) != *std::get<0>(wrong.rbegin()->first);
    for (const auto* w : top) {
        const auto& [pat, letter, state] = w->first;
        const auto [value, n] = commonestValue(w->second);
        to += "    " + entryNamed(letter, state);
        if (patterns) {
            to += " of ";
            escapeInto(to, *pat);
        }
        to += ": wrong in " + decimal(w->second.count) + " of " + decimal(of(*pat)) + ", most often as " +
              decimal(value) + " (" + decimal(n) + "); should be " + decimal(w->second.should) + " (" +
              w->second.reason + ")\n";
    }
    for (const Counted& c : counted()) {
        ((to += "  ") += c.text) += ": ";
        appendCounts(to, *c.counts);
        to += "\n";
    }
    // The line is left out when there is nothing to name, while the JSON keeps an empty array.
    if (!unnamed.empty()) {
        to += "  files no row names:";
        for (const std::string& name : unnamed) {
            to += ' ';
            nameInto(to, name);
        }
        to += '\n';
    }
    return to;
}
