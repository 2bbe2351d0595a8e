// forms: the forms of a pattern's KMP table from its prefix function; see forms.h.
#include "forms.h"

#include "automaton.h"
#include "decimal.h"
#include "shown.h"

#include "rules.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>

namespace {

struct Named {
    TableForm form;
    std::string_view name, title;
};

// The rows are searched in order by form and by name, so each form needs its own row here. The
// bytes \xCF\x80 are the UTF-8 spelling of π.
constexpr Named names[] = {
    {TableForm::dfa, "dfa", "DFA"},
    {TableForm::dfaMatch, "dfa-match", "DFA with a state for the match"},
    {TableForm::pi, "pi", "failure function, \xCF\x80"},
    {TableForm::next, "next", "next, 0-based"},
    {TableForm::next1, "next1", "next, 1-based"},
    {TableForm::nextval, "nextval", "nextval, 0-based"},
    {TableForm::nextval1, "nextval1", "nextval, 1-based"},
};

const Named& named(TableForm form) {
    for (const Named& n : names)
        if (n.form == form) return n;
    // A form with no row gets the first row, so the DFA has to stay first, and a form added
    // without a row would be called dfa.
    return names[0];
}

}  // namespace

std::string_view formName(TableForm form) { return named(form).name; }

std::string_view formTitle(TableForm form) { return named(form).title; }

// The name must match exactly, in case and in full; there are no abbreviations.
std::optional<TableForm> formNamed(std::string_view name) {
    for (const Named& n : names)
        if (n.name == name) return n.form;
    return std::nullopt;
}

// For a pattern of one distinct letter the DFA has 1 x m entries, as many as a failure form, so a
// count alone does not always tell the forms apart.
std::size_t formEntries(TableForm form, std::size_t m, std::size_t letters) {
    switch (form) {
    case TableForm::dfa:
        return letters * m;
    case TableForm::dfaMatch:
        return letters * (m + 1);
    default:
        return m;
    }
}

std::vector<std::int32_t> prefixFunction(std::string_view pat) {
    const std::size_t m = pat.size();
    // pi[0] stays 0, since one letter has no proper border; an empty pattern skips the loop and
    // gives an empty result.
    std::vector<std::int32_t> pi(m, 0);
    // k is pi[q - 1], the longest border of pat[0..q); each longer border
    // of pat[0..q] is a border of it followed by pat[q].
    std::size_t k = 0;
    // For ababac at q = 5, k starts at 3: pat[3] is b, not c, so k falls to pi[2] = 1, then to
    // pi[0] = 0, and pi[5] is 0. k grows by at most one for each q and every fallback lowers it,
    // which keeps the whole loop linear.
    for (std::size_t q = 1; q < m; ++q) {
        while (k > 0 && pat[k] != pat[q]) k = static_cast<std::size_t>(pi[k - 1]);
        // The fallback loop also stops at k = 0 with the letters unequal, so equality has to be
        // tested again before the border grows.
        if (pat[k] == pat[q]) ++k;
        pi[q] = static_cast<std::int32_t>(k);
    }
    return pi;
}

std::vector<std::int32_t> failureValues(std::string_view pat, const std::vector<std::int32_t>& pi, TableForm form) {
    const std::size_t m = pat.size();
    if (form == TableForm::pi) return pi;
    // Entry 0 keeps this -1, as the loops below start at 1.
    std::vector<std::int32_t> v(m, -1);
    for (std::size_t j = 1; j < m; ++j) v[j] = pi[j - 1];  // next
    // For ababac, next is -1 0 0 1 2 3. At j = 2, k = 0 and both letters are a, so v[2] becomes
    // v[0] = -1; at j = 3, k = 1 and both are b, so v[3] becomes v[1] = 0; at j = 5, k = 3 and b
    // differs from c, so 3 stays. The result is -1 0 -1 0 -1 3.
    if (form == TableForm::nextval || form == TableForm::nextval1)
        // nextval[k] for k = next[j] < j is already the improved one.
        for (std::size_t j = 1; j < m; ++j) {
            // v[j] has not been improved yet, so it is still pi[j - 1] and not negative; a -1
            // stands only in entries the loop has passed.
            const auto k = static_cast<std::size_t>(v[j]);
            if (pat[k] == pat[j]) v[j] = v[k];
        }
    // The shift to 1-based values comes last, because the nextval pass uses the values as 0-based
    // indices into pat and v.
    if (firstIndex(form) == 1)
        for (std::int32_t& x : v) ++x;
    return v;
}

std::vector<std::int32_t> answerKey(std::string_view pat, std::string_view letters, TableForm form) {
    if (isFailureForm(form)) return failureValues(pat, prefixFunction(pat), form);
    std::vector<std::int32_t> A = kmpAutomaton(pat, letters);
    // An empty pattern leaves here for dfa-match too, before the prefix function's last value is
    // read.
    if (form == TableForm::dfa || pat.empty()) return A;
    // restart is a proper border's length, so it is less than m and names a column that A has.
    const std::size_t m = pat.size(), restart = static_cast<std::size_t>(prefixFunction(pat)[m - 1]);
    std::vector<std::int32_t> key(letters.size() * (m + 1));
    for (std::size_t k = 0; k < letters.size(); ++k) {
        // Rows widen from m to m + 1, so every row after the first starts at a new offset: for
        // ababac, b's row starts at 6 in A and at 7 in key.
        for (std::size_t j = 0; j < m; ++j) key[k * (m + 1) + j] = A[k * m + j];
        // For aba the restart state is 1, so state 3 repeats column 1: the rows become a: 1 1 3 1
        // and b: 0 2 0 2.
        key[k * (m + 1) + m] = A[k * m + restart];
    }
    return key;
}

// The values may be wrong ones: nothing is checked here, and linkedAutomaton refuses links that
// cannot be followed.
std::vector<std::int32_t> failureLinks(const std::vector<std::int32_t>& values, TableForm form) {
    const std::size_t m = values.size();
    std::vector<std::int32_t> link(m, -1);
    if (form == TableForm::pi) {
        // The last value of pi is no state's link, so a row wrong only there still gives the KMP
        // automaton.
        for (std::size_t j = 1; j < m; ++j) link[j] = values[j - 1];
        return link;
    }
    // Taking 1 from INT32_MIN would overflow a signed integer, so that value is passed on as it
    // is; being below -1, it is refused later like any other bad link.
    const std::int32_t less = firstIndex(form) == 1 ? 1 : 0;
    for (std::size_t j = 0; j < m; ++j)
        // A 1-based value of the least 32-bit integer is no link at all.
        link[j] = values[j] == INT32_MIN ? INT32_MIN : values[j] - less;
    return link;
}

std::optional<std::vector<std::int32_t>> linkedAutomaton(std::string_view pat, std::string_view letters,
                                                         const std::vector<std::int32_t>& link) {
    const std::size_t m = pat.size(), L = letters.size();
    // An empty pattern has an empty automaton, which is a result and not the absence of one.
    if (m == 0) return std::vector<std::int32_t>{};
    // The size is compared first, so link[0] is read only when it exists.
    if (link.size() != m || link[0] != -1) return std::nullopt;
    for (std::size_t j = 1; j < m; ++j)
        if (link[j] < -1 || link[j] >= static_cast<std::int32_t>(j)) return std::nullopt;
    const std::array<std::size_t, 256> row = letterRows(letters);
    std::vector<std::int32_t> cells(L * m, 0);
    // Columns are built from left to right, and each link is below j, so the column copied is
    // already complete. For ababac at j = 4, link 2 brings a: 3, b: 0, c: 0, and a's entry then
    // becomes 5.
    for (std::size_t j = 0; j < m; ++j) {
        if (link[j] >= 0)
            for (std::size_t k = 0; k < L; ++k) cells[k * m + j] = cells[k * m + static_cast<std::size_t>(link[j])];
        // The advancing entry is written after the copy, which would otherwise overwrite it with
        // the linked column's value.
        cells[row[static_cast<unsigned char>(pat[j])] * m + j] = static_cast<std::int32_t>(j + 1);
    }
    return cells;
}

namespace {

// The strings of states up to this many letters are quoted in reasons, as
// the verdict quotes them; past it a reason gives lengths.
constexpr std::size_t quotedUpTo = 40;

// values must hold at least key.size() entries; the callers compare the counts before they come
// here.
std::size_t differences(const std::vector<std::int32_t>& key, const std::int32_t* values) {
    std::size_t d = 0;
    for (std::size_t e = 0; e < key.size(); ++e) d += key[e] != values[e];
    return d;
}

// shiftOf: whether the differing entries are the right values of their
// neighbours, after them (by +1) or before them (by -1).
FormCheck::Shift shiftOf(const std::vector<std::int32_t>& key, const std::vector<std::int32_t>& values,
                         const std::vector<FormEntry>& differing) {
    // A single wrong entry may equal a neighbour's right value by chance, so it is not taken as a
    // shift.
    if (differing.size() < 2) return FormCheck::Shift::none;
    const std::size_t n = key.size();
    bool later = true, earlier = true;
    // An entry with no neighbour on the side tested is excused. Both directions can hold at once:
    // for aa, pi is 0 1, and the values 1 0 fit either way; later is then the one reported.
    for (const FormEntry& e : differing) {
        later &= e.at + 1 == n || values[e.at] == key[e.at + 1];
        earlier &= e.at == 0 || values[e.at] == key[e.at - 1];
    }
    return later ? FormCheck::Shift::later : earlier ? FormCheck::Shift::earlier : FormCheck::Shift::none;
}

// The string a failure form's entry at is about: its first q + 1 letters
// for pi, the j letters before j for the next arrays; its length.
std::size_t lettersOfEntry(TableForm form, std::size_t at) { return form == TableForm::pi ? at + 1 : at; }

std::string shownPrefix(std::string_view pat, std::size_t n) {
    return n <= quotedUpTo ? quoted(pat.substr(0, n)) : "the first " + decimal(n) + " letters";
}

// The choice depends on n and not on the border's own length, so a string and its border are both
// quoted or both given as lengths.
std::string shownBorder(std::string_view pat, std::size_t n, std::size_t border) {
    return n <= quotedUpTo ? quoted(pat.substr(0, border)) : "of " + decimal(border);
}

}  // namespace

FormCheck checkFailureForm(std::string_view pat, std::string_view letters, TableForm form,
                           const std::vector<std::int32_t>& values) {
    // values must have one entry for each of the key's, since the loop below is bounded by the
    // key.
    FormCheck c;
    c.form = form;
    c.key = answerKey(pat, letters, form);
    const std::size_t base = firstIndex(form);
    for (std::size_t e = 0; e < c.key.size(); ++e) {
        if (values[e] == c.key[e]) continue;
        // The string's own length, as this form writes a length.
        const auto own = static_cast<std::int64_t>(lettersOfEntry(form, e) + base);
        // An entry about the empty string is left out: in next1 its own length would be written 1,
        // but there is no string there to count as its own border.
        c.differing.push_back({e, values[e], c.key[e], values[e] == own && lettersOfEntry(form, e) > 0});
    }
    // The links are followed before the early return, because right values need their automaton as
    // well.
    c.linked = linkedAutomaton(pat, letters, failureLinks(values, form));
    if (c.right()) {
        c.givesAutomaton = true;
        return c;
    }
    // The explanations are sought for wrong values only. As these differ from the key, sameAs
    // cannot come out as the form that was checked.
    c.shift = shiftOf(c.key, values, c.differing);
    c.sameAs = formOfValues(pat, letters, values.data(), values.size());
    c.givesAutomaton = c.linked && *c.linked == kmpAutomaton(pat, letters);
    return c;
}

std::optional<TableForm> formOfValues(std::string_view pat, std::string_view letters, const std::int32_t* values,
                                      std::size_t count) {
    // Forms can share their values, and the earlier one is then named: for ab, next and nextval
    // are both -1 0, and the answer is next.
    for (const TableForm form : tableForms) {
        // The count is tested before the comparison, which reads as many values as the form has
        // entries.
        if (formEntries(form, pat.size(), letters.size()) != count) continue;
        if (differences(answerKey(pat, letters, form), values) == 0) return form;
    }
    return std::nullopt;
}

std::optional<NearForm> nearestFailureForm(std::string_view pat, std::string_view letters, const std::int32_t* values,
                                           std::size_t count) {
    const std::size_t m = pat.size();
    if (count != m || m < 2) return std::nullopt;
    std::optional<NearForm> best;
    for (const TableForm form : tableForms) {
        if (!isFailureForm(form)) continue;
        const std::size_t right = m - differences(answerKey(pat, letters, form), values);
        // One exact form ends the search with none, even if an earlier form was already held as
        // the nearest.
        if (right == m) return std::nullopt;  // exactly a form: formOfValues names it
        // Doubling keeps the majority test in whole numbers: of 6 values at least 4 must be right.
        // The strict comparison with best leaves a tie to the earlier form.
        if (2 * right > m && (!best || right > best->right)) best = NearForm{form, right};
    }
    return best;
}

std::optional<TableForm> closestForm(std::string_view pat, std::string_view letters, const std::int32_t* values,
                                     std::size_t count) {
    std::optional<TableForm> best;
    // Starting from the largest size lets the first form of the right count be taken even when
    // every value differs from it.
    std::size_t fewest = SIZE_MAX;
    for (const TableForm form : tableForms) {
        if (formEntries(form, pat.size(), letters.size()) != count) continue;
        const std::size_t d = differences(answerKey(pat, letters, form), values);
        if (d < fewest) {
            fewest = d;
            best = form;
        }
    }
    return best;
}

std::string formEntryName(TableForm form, std::size_t at) {
    return std::string(formName(form)) + "[" + decimal(at + firstIndex(form)) + "]";
}

std::string formEntrySaid(std::string_view pat, const FormCheck& c, const FormEntry& e) {
    const TableForm form = c.form;
    std::string said =
        formEntryName(form, e.at) + " is " + decimal(e.value) + ", should be " + decimal(e.should) + ": ";
    const std::size_t n = lettersOfEntry(form, e.at), base = firstIndex(form);
    // Only the first entry of the next arrays is about no letters; its right value is the same for
    // every pattern, so there is no border to give as the reason.
    if (n == 0) return said + formEntryName(form, e.at) + " is always " + decimal(e.should);
    // When nextval has no border to give, this subtraction wraps around to a huge number; the
    // branch chosen for that case below does not read border.
    const auto border = static_cast<std::size_t>(e.should) - base;  // the right border's length, or -1 + base
    const bool improved = form == TableForm::nextval || form == TableForm::nextval1;
    if (!improved) {
        said += shownPrefix(pat, n) + " has the longest proper border " + shownBorder(pat, n, border);
    } else {
        const std::string letter = letterShown(static_cast<unsigned char>(pat[e.at]));
        const std::string at = decimal(e.at + base);
        // This holds when the right value means no border: -1 in nextval, 0 in nextval1. For
        // ababac, nextval[2] is -1, since the only border of ab is the empty one, and a follows
        // it.
        if (e.should + 1 == static_cast<std::int32_t>(base))
            said += "every border of " + shownPrefix(pat, n) + " is followed by " + letter + ", the letter at " + at;
        else
            said += shownBorder(pat, n, border) + " is the longest border of " + shownPrefix(pat, n) +
                    " not followed by " + letter + ", the letter at " + at;
    }
    // The quoted border is one shorter than the value: for ababac, next1[5] should be 3, while the
    // border of abab is ab, of length 2.
    if (base == 1) said += ", plus 1";
    if (e.ownBorder) said += " (a border is shorter than the string itself)";
    return said;
}

std::string formEntryHint(std::string_view pat, const FormCheck& c, const FormEntry& e) {
    const TableForm form = c.form;
    const std::string name = formEntryName(form, e.at);
    std::string said = name + " is " + decimal(e.value) + ": ";
    const std::size_t n = lettersOfEntry(form, e.at), base = firstIndex(form);
    if (n == 0) return said + name + " is the same for every pattern";
    // A differing entry never equals its right value, so two words are enough; both numbers carry
    // the same index base, so comparing them compares the border lengths.
    const char* const than = e.should > e.value ? "longer" : "shorter";
    if (form == TableForm::nextval || form == TableForm::nextval1) {
        const std::string letter = letterShown(static_cast<unsigned char>(pat[e.at]));
        said += "the longest border of " + shownPrefix(pat, n) + " not followed by " + letter + ", the letter at " +
                decimal(e.at + base) + ", is " + than;
    } else {
        said += "the longest proper border of " + shownPrefix(pat, n) + " is " + than;
    }
    if (e.ownBorder) said += " (a border is shorter than the string itself)";
    return said;
}

std::string sameFormSaid(TableForm form, std::size_t count) {
    return (count == 1 ? std::string("this 1 value is") : "these " + decimal(count) + " values are") +
           " this pattern's " + std::string(formTitle(form));
}

std::string formMistakeSaid(const FormCheck& c) {
    // Another form's values come before a shift, because they often are one as well: the next of
    // ababac given as its pi is also shifted by one place, and the form's name says more.
    if (c.sameAs && *c.sameAs != c.form) return sameFormSaid(*c.sameAs, c.key.size());
    switch (c.shift) {
    case FormCheck::Shift::later:
        return "the values are shifted by one place: each is the right value of the entry after it";
    case FormCheck::Shift::earlier:
        return "the values are shifted by one place: each is the right value of the entry before it";
    case FormCheck::Shift::none:
        break;
    }
    // own stays true when nothing differs, hence the test for an empty list below; one wrong entry
    // of another kind is enough to drop the clause.
    bool own = true;
    for (const FormEntry& e : c.differing) own &= e.ownBorder;
    if (own && !c.differing.empty()) return "every wrong entry counts the string as its own border";
    return "";
}

std::string automatonSaid(std::string_view pat, std::string_view letters) {
    std::string said = "it gives the KMP automaton";
    const std::size_t m = pat.size();
    // The size is tested before the automaton is computed, so a long pattern costs nothing here.
    if (letters.size() * m > 64) return said;
    const std::vector<std::int32_t> A = kmpAutomaton(pat, letters);
    said += " (";
    for (std::size_t k = 0; k < letters.size(); ++k) {
        said += (k ? ", " : "") + letterShown(static_cast<unsigned char>(letters[k])) + ":";
        for (std::size_t j = 0; j < m; ++j) said += " " + decimal(A[k * m + j]);
    }
    return said + ")";
}

namespace {

// A word of a row's text, and what it is.
struct RowWord {
    // text is a view into the text being read and must not outlive it. value stays 0 when the word
    // is not a value.
    std::string_view text;
    bool isValue = false;
    std::int32_t value = 0;
};

bool isBlankByte(char c) {
    // The newline is not among the blanks, because linesOf needs it to end a line and a comment.
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == ',' || c == ';';
}

// valueOf: whether word is a decimal 32-bit integer with an optional sign,
// as the dialogue reads one whole; its value in v.
bool valueOf(std::string_view word, std::int32_t& v) {
    const std::size_t sign = !word.empty() && (word[0] == '+' || word[0] == '-') ? 1 : 0;
    if (word.size() == sign) return false;
    // The digits are checked while the sign is still in place, so a word such as +-5 is refused;
    // with its plus removed it would read as -5.
    for (std::size_t k = sign; k < word.size(); ++k)
        if (word[k] < '0' || word[k] > '9') return false;
    // std::from_chars accepts a leading minus but not a plus.
    if (word[0] == '+') word.remove_prefix(1);
    const auto [at, error] = std::from_chars(word.data(), word.data() + word.size(), v);
    // A number outside 32 bits, such as 2147483648, gives an error here and leaves v unchanged.
    return error == std::errc() && at == word.data() + word.size();
}

// Labels are matched exactly and are not compared with the form asked for, so a row labelled pi is
// read in the same way for any form.
bool isLabel(std::string_view name, bool indices) {
    constexpr std::string_view rows[] = {"pi", "\xCF\x80", "f", "fail", "next", "next1", "nextval", "nextval1"};
    constexpr std::string_view heads[] = {"j", "i", "q"};
    if (indices) return std::find(std::begin(heads), std::end(heads), name) != std::end(heads);
    return std::find(std::begin(rows), std::end(rows), name) != std::end(rows);
}

// The words of each line, comments left out.
std::vector<std::vector<RowWord>> linesOf(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    // There is one line from the start, so that lines.back() exists before any newline is met.
    std::vector<std::vector<RowWord>> lines(1);
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            lines.emplace_back();
            ++i;
        } else if (isBlankByte(c)) {
            ++i;
        } else if (c == '#' || text.substr(i, 2) == "//") {
            while (i < text.size() && text[i] != '\n') ++i;
        } else {
            // A word runs to the next blank or newline, so a comment mark counts only at the start
            // of a word: 3#x is one word, and not a value.
            std::size_t j = i;
            while (j < text.size() && text[j] != '\n' && !isBlankByte(text[j])) ++j;
            RowWord w{text.substr(i, j - i)};
            w.isValue = valueOf(w.text, w.value);
            lines.back().push_back(w);
            i = j;
        }
    }
    return lines;
}

// labelled: whether the line starts with a label of the kind asked for
// (label:, label :, label = or label glued to its first value by a colon);
// takes it off the line.
bool takeLabel(std::vector<RowWord>& line, bool indices) {
    if (line.empty() || line[0].isValue) return false;
    std::string_view first = line[0].text;
    std::size_t drop = 1;
    std::string_view rest;
    // The label is cut at the first colon or equals sign: next:-1 gives the label next and the
    // rest -1.
    const std::size_t colon = first.find_first_of(":=");
    if (colon != std::string_view::npos) {
        rest = first.substr(colon + 1);
        first = first.substr(0, colon);
    } else if (line.size() > 1 && (line[1].text == ":" || line[1].text == "=")) {
        drop = 2;
    } else {
        return false;
    }
    // The line is changed only after this test, so an unknown label stays in place and is later
    // reported as a word that is not a value.
    if (!isLabel(first, indices)) return false;
    line.erase(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(drop));
    // What was glued to the label goes back as the line's first word, so j:0 1 2 leaves 0 1 2.
    if (!rest.empty()) {
        RowWord w{rest};
        w.isValue = valueOf(rest, w.value);
        line.insert(line.begin(), w);
    }
    return true;
}

bool isIndices(const std::vector<RowWord>& line, std::size_t m) {
    if (line.size() != m) return false;
    // A first word that is not a value counts as 0 here and is refused by the loop below.
    const std::int32_t from = line.empty() ? 0 : line[0].value;
    if (from != 0 && from != 1) return false;
    for (std::size_t k = 0; k < m; ++k)
        if (!line[k].isValue || line[k].value != from + static_cast<std::int32_t>(k)) return false;
    return true;
}

}  // namespace

FormRow readFormRow(std::string_view text, std::size_t m) {
    FormRow row;
    std::vector<std::vector<RowWord>> lines = linesOf(text);
    // Blank lines and lines with only a comment go first, so that lines[0] is the first line with
    // words in it.
    lines.erase(std::remove_if(lines.begin(), lines.end(), [](const auto& l) { return l.empty(); }), lines.end());
    // A header: a line labelled as indices, or the indices themselves with
    // a line after them.
    if (!lines.empty()) {
        const bool labelled = takeLabel(lines[0], true);
        // Bare indices are a header only if another line follows: for aaaa, 0 1 2 3 is also the
        // right pi, and alone it has to be read as the values.
        if (labelled || (lines.size() > 1 && isIndices(lines[0], m))) {
            if (!isIndices(lines[0], m)) {
                row.trouble = "the header is not the indices 0 to " + decimal(m - 1) + " or 1 to " + decimal(m);
                return row;
            }
            row.header = true;
            lines.erase(lines.begin());
        }
    }
    // The remaining lines are joined into one row, so a row may be wrapped, and each line may
    // carry a label. Two whole rows for a pattern of 6 letters give 12 values, which the count
    // below reports.
    for (std::vector<RowWord>& line : lines) {
        takeLabel(line, false);
        for (const RowWord& w : line) {
            if (!w.isValue) {
                // The position is counted from 1 among the values, header left out. Those read
                // before it stay in row.values, so a caller has to look at trouble first.
                row.trouble = "value " + decimal(row.values.size() + 1) +
                              " is not a 32-bit integer: " + quoted(w.text, shownToken);
                return row;
            }
            row.values.push_back(w.value);
        }
    }
    if (row.values.size() != m)
        row.trouble =
            (row.values.empty() ? std::string("empty")
                                : decimal(row.values.size()) + (row.values.size() == 1 ? " value" : " values")) +
            ", the row has " + decimal(m);
    return row;
}

Score formScore(const FormCheck& c, ScoreRule rule) {
    Score s;
    s.max = c.key.size();
    s.points = s.max - c.differing.size();
    s.by = rule == ScoreRule::strict ? ScoreCase::strict : ScoreCase::values;
    // The own-border mistake has a clause but is neither a form nor a shift, so it is still scored
    // entry by entry. For ababac, next given as pi has 1 of 6 entries right, yet is graded as the
    // mended row less one.
    if (rule == ScoreRule::followThrough && !c.right() && !formMistakeSaid(c).empty() &&
        (c.sameAs || c.shift != FormCheck::Shift::none))
        s = lessOne(Score{s.max, s.max, ScoreCase::explained});
    return s;
}

std::optional<LinkSearch> searchByLinks(std::string_view pat, const std::vector<std::int32_t>& link,
                                        std::string_view text) {
    const std::size_t m = pat.size();
    // The automaton is built only to test the links: once it exists, every link is -1 or an
    // earlier state, which is what makes the loop below end.
    if (m == 0 || !linkedAutomaton(pat, distinctLetters(pat), link)) return std::nullopt;
    LinkSearch s;
    std::size_t i = 0, j = 0;
    // For ab with links -1 0 in the text aab: a matches, b fails on the second a and j falls to 0,
    // that a is compared again and matches, then b matches. This makes 4 steps, and the match
    // starts at 1.
    while (i < text.size()) {
        const bool equal = pat[j] == text[i];
        s.steps.push_back({i, j, equal});
        if (equal) {
            ++i;
            if (++j == m) {
                // i has already moved past the last matched letter, so the match starts m letters
                // back.
                s.found = i - m;
                break;
            }
        } else if (link[j] < 0) {
            ++i;
            // A link of -1 can belong to a state other than 0, as nextval[2] of ababac does, so j
            // has to be reset here.
            j = 0;
        } else {
            // i stays, and the same text letter is compared with an earlier pattern letter. j
            // falls at each such step and rises only together with i, which keeps the compares
            // within twice the text's length.
            j = static_cast<std::size_t>(link[j]);
        }
    }
    return s;
}
