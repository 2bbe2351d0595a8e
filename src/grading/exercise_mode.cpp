// exercise_mode: --exercise, the roster of patterns drawn for the ids read
// from standard input; see exercise_mode.h.
#include "exercise_mode.h"

#include "csv.h"
#include "decimal.h"
#include "exercise.h"
#include "table_files.h"
#include "table_reader.h"

#include <unistd.h>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace {

// number: s as a decimal count, or false when it is not one.
bool number(const std::string& s, std::size_t& v) {
    const char* end = s.data() + s.size();
    const auto r = std::from_chars(s.data(), end, v);
    return !s.empty() && r.ec == std::errc() && r.ptr == end;
}

// drawBounds: the K and N of o, the defaults where none was given, and 0
// for a word that is not a count (past every bound).
void drawBounds(const ExerciseOptions& o, std::size_t& letters, std::size_t& length) {
    letters = defaultExerciseLetters;
    length = defaultExerciseLength;
    if (!o.letters.empty() && !number(o.letters, letters)) letters = 0;
    if (!o.length.empty() && !number(o.length, length)) length = 0;
}

// writeRow writes the roster's row of the id held in line (trimmed here),
// if it is not empty.
void writeRow(std::string_view line, ExerciseDraw& draw, std::uint64_t& ids, std::uint64_t& shared, std::string& row,
              Output& out) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) return;
    line = line.substr(first, line.find_last_not_of(" \t") + 1 - first);
    row.clear();
    csvField(row, line);
    row += ',';
    bool alike = false;
    row += draw.next(line, alike);
    ++ids;
    shared += alike ? 1 : 0;
    out << row << eol;
}

}  // namespace

std::string exerciseUsage(const ExerciseOptions& o) {
    if (o.seed.empty()) return "the SEED is empty";
    std::size_t letters = 0, length = 0;
    drawBounds(o, letters, length);
    if (letters > maxExerciseLetters) letters = 0;
    return exerciseTrouble(static_cast<unsigned>(letters), length);
}

int printExercises(const ExerciseOptions& o, Output& out) {
    return finished(out, [&] {
        std::size_t letters = 0, length = 0;
        drawBounds(o, letters, length);
        std::vector<char> buffer(std::size_t{1} << 16);
        TableSource in(readingFrom(STDIN_FILENO, flushing(out)), buffer);
        out << "id,pattern" << eol;
        std::string line, row;
        ExerciseDraw draw(o.seed, static_cast<unsigned>(letters), length);
        std::uint64_t ids = 0, shared = 0;
        for (;;) {
            const std::ptrdiff_t got = in.take(buffer.data(), buffer.size());
            if (got < 0) {
                out << "** cannot read standard input: " << std::strerror(errno) << eol;
                return static_cast<int>(status::trouble);
            }
            if (got == 0) break;
            const std::string_view piece(buffer.data(), static_cast<std::size_t>(got));
            for (std::size_t at = 0;;) {
                const std::size_t end = piece.find('\n', at);
                if (end == std::string_view::npos) {
                    line.append(piece.substr(at));
                    break;
                }
                line.append(piece.substr(at, end - at));
                writeRow(line, draw, ids, shared, row, out);
                line.clear();
                at = end + 1;
            }
        }
        writeRow(line, draw, ids, shared, row, out);
        if (shared == 0) return static_cast<int>(status::automaton);
        // Fewer patterns than ids: say how many ids have another's.
        out << "** " << decimal(shared) << (shared == 1 ? " id has" : " ids have")
            << " an earlier id's pattern: the draw of length " << decimal(length) << " over " << decimal(letters)
            << (letters == 1 ? " letter" : " letters") << " has only "
            << decimal(exercisePatterns(static_cast<unsigned>(letters), length, ids)) << " for the " << decimal(ids)
            << " ids; --length or --letters draws more" << eol;
        return static_cast<int>(status::differs);
    });
}
