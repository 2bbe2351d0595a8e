// gradebook: grades in Moodle's and Canvas's import columns; see
// gradebook.h.
#include "gradebook.h"

#include "csv.h"
#include "decimal.h"

namespace {

constexpr std::string_view assignment = "KMP table";

// Canvas's columns that are no assignment, the three keys among them.
constexpr std::string_view canvasColumns[] = {"Student", "ID", "SIS User ID", "SIS Login ID", "Section"};

// canvasKey: the place in canvasColumns of the key the roster's ids are,
// by the name of its id column.
std::size_t canvasKey(std::string_view idColumn) {
    std::string name;
    for (const char c : idColumn)
        if (c != ' ' && c != '\t') name += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (name == "id") return 1;
    if (name == "username") return 3;
    return 2;
}

}  // namespace

std::optional<Gradebook> gradebookNamed(std::string_view name) {
    if (name == "moodle") return Gradebook::moodle;
    if (name == "canvas") return Gradebook::canvas;
    return std::nullopt;
}

void appendGradebookHeader(std::string& to, Gradebook g, std::string_view idColumn) {
    if (g == Gradebook::moodle) {
        csvField(to, idColumn);
    } else {
        for (const std::string_view c : canvasColumns) (to += c) += ',';
        to.pop_back();
    }
    (to += ',') += assignment;
}

void appendGradebookRow(std::string& to, Gradebook g, std::string_view idColumn, const Marked& k) {
    if (g == Gradebook::moodle) {
        csvField(to, k.s->id);
    } else {
        const std::size_t key = canvasKey(idColumn);
        for (std::size_t c = 0; c < std::size(canvasColumns); ++c) {
            if (c == key) csvField(to, k.s->id);
            if (c + 1 < std::size(canvasColumns)) to += ',';
        }
    }
    (to += ',') += decimal(k.score.points);
}
