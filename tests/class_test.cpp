// A class graded by roster: the CSV read and written as RFC 4180 has it
// (against a decoder written here), the roster's columns and rows, and the
// executable's lines, JSON objects and CSV rows on a class folder, held to
// --check's own line on each file, with the class's exit statuses.
#include "automaton.h"
#include "child.h"
#include "csv.h"
#include "json_parse.h"
#include "roster.h"
#include "scratch.h"
#include "utf8.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Records = std::vector<std::vector<std::string>>;

// Whole record lists are compared, so the number of records and fields is held as well as their
// text. A line end closes a record and starts no other: "a,b\n" and "a,b" both give one record. An
// empty text gives no record, while "\n" gives one record with one empty field.
TEST(Csv, ReadsWhatSpreadsheetsExport) {
    const struct {
        std::string text;
        Records records;
    } cases[] = {
        {"", {}},
        {"a,b\n", {{"a", "b"}}},
        {"a,b", {{"a", "b"}}},
        {"a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        {"\xEF\xBB\xBF"
         "id,file\n",
         {{"id", "file"}}},
        {"\"a,b\",\"say \"\"hi\"\"\"\n", {{"a,b", "say \"hi\""}}},
        {"\"two\r\nlines\",x\n", {{"two\r\nlines", "x"}}},
        {"a,,\n", {{"a", "", ""}}},
        {"a,\n", {{"a", ""}}},
        {"a,", {{"a", ""}}},
        {"\n", {{""}}},
        {"a\rb,c\n", {{"a\rb", "c"}}},  // a lone CR is a byte of the field
        {"\"\"\n", {{""}}},
        {"Zoë,Å\n", {{"Zoë", "Å"}}},
    };
    for (const auto& c : cases) {
        const CsvRead r = readCsv(c.text);
        EXPECT_EQ(r.error, "") << c.text;
        EXPECT_EQ(r.records, c.records) << c.text;
    }
    // Here at counts records from 1: the open quote in "a,b\n\"c,d\n" belongs to the second
    // record, so at is 2. The roster's own message repeats this number as "record 2".
    const struct {
        std::string text, error;
        std::size_t at;
    } bad[] = {
        {"a,b\n\"c,d\n", "a quote is never closed", 2},
        {"a\"b\n", "a quote inside a field that does not start with one", 1},
        {"x\n\"a\"b\n", "a quoted field goes on after its closing quote", 2},
    };
    for (const auto& c : bad) {
        const CsvRead r = readCsv(c.text);
        EXPECT_EQ(r.error, c.error) << c.text;
        EXPECT_EQ(r.at, c.at) << c.text;
    }
}

TEST(Csv, OneFieldIsReadUpToWhatEndsIt) {
    // The field reader that the roster and the table reader share: each
    // field, where it leaves off (at a comma, a record's end or the text's
    // end), or the error and where it stopped.
    const struct {
        std::string text;
        std::size_t from;
        std::string field;
        std::size_t at;
        const char* error;
    } cases[] = {
        {"a,b", 0, "a", 1, nullptr},
        {"a,b", 2, "b", 3, nullptr},
        {"\"a,b\",c", 0, "a,b", 5, nullptr},
        {"\"a\"\"b\"\r\n", 0, "a\"b", 6, nullptr},
        {"\" 1 \"\n", 0, " 1 ", 5, nullptr},
        {"\"\"\"\"", 0, "\"", 4, nullptr},
        {"\"\",x", 0, "", 2, nullptr},
        {"x,\"two\nlines\"", 2, "two\nlines", 13, nullptr},
        {"a\rb,c", 0, "a\rb", 3, nullptr},
        {"\"1\" ,", 0, "1", 3, "a quoted field goes on after its closing quote"},
        {"\"1\"\"", 0, "1\"", 4, "a quote is never closed"},
        {"1\"2", 0, "1", 1, "a quote inside a field that does not start with one"},
    };
    for (const auto& c : cases) {
        std::size_t i = c.from;
        std::string field = "left over";
        const char* error = readCsvField(c.text, i, field);
        EXPECT_EQ(error == nullptr ? std::string() : std::string(error),
                  c.error == nullptr ? std::string() : std::string(c.error))
            << c.text;
        EXPECT_EQ(i, c.at) << c.text;
        if (c.error == nullptr) {
            EXPECT_EQ(field, c.field) << c.text;
        }
    }
}

// unescape: the bytes a safe text stands for, by the escapes csv.h lists:
// \\ and \uXXXX, U+DC80 to U+DCFF as the byte, others as their UTF-8.
std::string unescape(const std::string& s) {
    std::string bytes;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            bytes += s[i];
            continue;
        }
        if (s[i + 1] == '\\') {
            bytes += '\\';
            ++i;
            continue;
        }
        const unsigned c = static_cast<unsigned>(std::stoul(s.substr(i + 2, 4), nullptr, 16));
        i += 5;
        appendNameByte(bytes, c);
    }
    return bytes;
}

// cellBytes: the bytes a field csvField wrote stands for: a ' first, put
// before a text that begins with =, +, -, @, a tab, a CR or ', dropped;
// then the escapes undone.
std::string cellBytes(const std::string& field) {
    const std::string bytes = unescape(field);
    const bool guard =
        bytes.size() >= 2 && bytes[0] == '\'' && std::string("=+-@\t\r'").find(bytes[1]) != std::string::npos;
    return guard ? bytes.substr(1) : bytes;
}

// Which bytes stand as they are: valid UTF-8 that is no control character
// and no bidirectional control, and not a backslash.
TEST(Csv, FieldsKeepUtf8AndEscapeTheRest) {
    const struct {
        std::string bytes, field;
    } cases[] = {
        {"plain", "plain"},
        {"Zoë Ångström.txt", "Zoë Ångström.txt"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {" lead", "\" lead\""},
        {"tab\there", "tab\\u0009here"},
        {"line\nend", "line\\u000aend"},
        {"esc\x1b[2J", "esc\\u001b[2J"},
        {"del\x7f", "del\\u007f"},
        {"c1\xC2\x85", "c1\\u0085"},
        {"bidi\xE2\x80\xAEtxt", "bidi\\u202etxt"},
        {"mark\xE2\x80\x8E"
         "txt",
         "mark\\u200etxt"},
        {"iso\xFF", "iso\\udcff"},
        {"over\xC0\xAF", "over\\udcc0\\udcaf"},
        {"back\\slash", "back\\\\slash"},
        {"", ""},
        // A spreadsheet would run these as formulas (OWASP): a ' first.
        {"=cmd|calc!A0.txt", "'=cmd|calc!A0.txt"},
        {"+1", "'+1"},
        {"-2", "'-2"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tx", "'\\u0009x"},
        {"\rx", "'\\u000dx"},
        {"=a,b", "\"'=a,b\""},
        {"'=x", "''=x"},
        {"'s", "''s"},
        {"a=b-c", "a=b-c"},
        {"-", "-"},  // standard input's name; no spreadsheet runs it
    };
    for (const auto& c : cases) {
        std::string field;
        csvField(field, c.bytes);
        EXPECT_EQ(field, c.field) << c.bytes;
    }
    // Any bytes: the field is one CSV field whose text unescapes to them,
    // and holds no control byte and no invalid UTF-8.
    std::mt19937 random(3);
    for (int round = 0; round < 2000; ++round) {
        std::string bytes(random() % 12, '\0');
        for (char& b : bytes)
            b = static_cast<char>(round % 2 ? random() % 256 : "a,\"\\\xC3\xA9 \n\x80"[random() % 10]);
        std::string field;
        csvField(field, bytes);
        const CsvRead back = readCsv(field + "\r\n");
        ASSERT_EQ(back.error, "") << field;
        ASSERT_EQ(back.records.size(), 1u) << field;
        ASSERT_EQ(back.records[0].size(), 1u) << field;
        EXPECT_EQ(cellBytes(back.records[0][0]), bytes) << field;
        for (const char b : field) EXPECT_FALSE(static_cast<unsigned char>(b) < 0x20) << field;
        for (std::size_t i = 0; i < field.size();) {  // valid UTF-8 throughout
            char32_t ch = 0;
            const std::size_t n = validUtf8At(std::string_view(field).substr(i), ch);
            ASSERT_GT(n, 0u) << field;
            i += n;
        }
    }
}

TEST(Roster, ColumnsByNameAndRowsInOrder) {
    const Roster r = rosterOf(
        "\xEF\xBB\xBF Name ,FILE,id,Pattern\r\nZoë "
        "Å,z.txt,s1,\r\n,,,\r\nBo,/abs/b.txt,s2,abab\r\nCy,,s3,\r\nDi,d.txt,s4,a b\r\n",
        "class/", "ababac");
    ASSERT_EQ(r.trouble, "");
    ASSERT_EQ(r.rows.size(), 4u);
    EXPECT_EQ(r.rows[0].id, "s1");
    EXPECT_EQ(r.rows[0].file, "z.txt");
    EXPECT_EQ(r.rows[0].path, "class/z.txt");
    EXPECT_EQ(r.rows[0].pattern, "ababac");
    EXPECT_EQ(r.rows[0].trouble, "");
    EXPECT_EQ(r.rows[1].path, "/abs/b.txt");
    EXPECT_EQ(r.rows[1].pattern, "abab");
    EXPECT_EQ(r.rows[2].trouble, "the roster names no file");
    EXPECT_EQ(r.rows[3].trouble,
              "the roster's pattern cannot be graded: the PATTERN 'a b' holds whitespace; a pattern is one word");
    EXPECT_EQ(rosterOf("id,file\ns1,f\n", "", "").rows[0].trouble,
              "the roster gives no pattern, and no PATTERN was given");
    const struct {
        std::string text, trouble;
    } bad[] = {
        {"", "the roster is empty: its header names the columns id and file"},
        {"\n\n", "the roster is empty: its header names the columns id and file"},
        {"id,name\ns1,x\n",
         "the roster's header has no file column: it names the columns id and file, and may name pattern"},
        {"student,file\n",
         "the roster's header has no id column (id, ID number, Student ID, SIS User ID or username): it names the "
         "columns id and file, and may name pattern"},
        {"id,file\n\"s1,f\n", "the roster's record 2: a quote is never closed"},
    };
    for (const auto& c : bad) EXPECT_EQ(rosterOf(c.text, "", "ab").trouble, c.trouble) << c.text;
}

ChildResult run(const std::vector<std::string>& args, const std::string& input = "") {
    ChildOptions opt;
    opt.args = args;
    return runChild(input, opt);
}

// A class folder: the automaton, one wrong entry in the last column (no
// entry follows from it), a table cut short, a late file no row names.
struct Class {
    Scratch s;
    std::string key = values(kmpAutomaton("ababac", "abc"), 6);
    Class() {
        s.put("s01.txt", key);
        std::vector<std::int32_t> wrong = kmpAutomaton("ababac", "abc");
        wrong[6 + 5] = 0;  // b at 5
        s.put("s02.txt", values(wrong, 6));
        s.put("s03.txt", "1 1 3 1 5 1\n0 2 0 4 0 4\n0 0 0 0\n");  // two values short: trouble
        s.put("zoë.txt", values(kmpAutomaton("abab", "ab"), 4));
        s.put("late.txt", key);
        s.put("roster.csv",
              "id,file,pattern\r\ns01,s01.txt,\r\ns02,s02.txt,\r\n\"Zoë, "
              "Å\",zoë.txt,abab\r\ns03,s03.txt,\r\ns04,s04.txt,\r\n");
    }
    std::string path(const std::string& name) const { return s.dir + "/" + name; }
};

// Any bytes as a roster: its trouble, or rows that each name a file or
// say why not; CSV as the writer makes it reads back as its records.
TEST(Roster, AnyBytes) {
    std::mt19937 random(5);
    const std::string alphabet = "id,file,pattern\"\r\n ab\xEF\xBB\xBF";
    for (int round = 0; round < 3000; ++round) {
        std::string text(random() % 40, '\0');
        for (char& b : text) b = round % 3 ? alphabet[random() % alphabet.size()] : static_cast<char>(random() % 256);
        // Random text seldom makes a usable header, so odd rounds get one in front and their
        // random part reaches the code that reads rows.
        if (round % 2) text = "id,file\n" + text;
        const Roster r = rosterOf(text, "d/", "ab");
        if (!r.trouble.empty()) continue;
        for (const Submission& sub : r.rows) {
            EXPECT_TRUE(sub.hasId);
            // The default pattern ab fills an empty pattern cell, so a row without trouble must
            // have both a file and a pattern.
            EXPECT_TRUE(!sub.trouble.empty() || (!sub.file.empty() && !sub.pattern.empty())) << text;
            if (!sub.file.empty() && sub.file[0] != '/') {
                EXPECT_EQ(sub.path, "d/" + sub.file);
            }
        }
    }
    Records records;
    std::string text;
    for (int k = 0; k < 50; ++k) {
        std::vector<std::string> record;
        // The bound is drawn again before each pass, but it is at least 1 and at most 4, so a
        // record has one to four fields and never none, which CSV could not show.
        for (std::size_t f = 0; f < 1 + random() % 4; ++f) {
            std::string field(random() % 6, 'x');
            // All five characters stand for themselves or only need quotes. None is escaped, so
            // the records can be compared directly, without unescape.
            for (char& b : field) b = "a,\" b"[random() % 5];
            record.push_back(field);
            if (f) text += ',';
            csvField(text, field);
        }
        text += k % 2 ? "\r\n" : "\n";
        records.push_back(record);
    }
    EXPECT_EQ(readCsv(text).records, records);
}

// Each row holds what --check says of the file alone, with the id.
TEST(Roster, LinesJsonAndCsvOfAClass) {
    const Class c;
    const ChildResult lines = run({"--check", "--roster", c.path("roster.csv"), "ababac"});
    EXPECT_EQ(lines.status, 1);  // s04 is missing
    EXPECT_EQ(lines.err, "");
    // Checks one file by itself and cuts the folder and its slash from the line, because a
    // roster's line shows the file as the roster names it. The line end stays, so the results can
    // be joined into the whole expected output.
    auto alone = [&](const std::string& pat, const std::string& file) {
        const ChildResult r = run({"--check", pat, c.path(file)});
        return r.out.substr(c.s.dir.size() + 1);
    };
    EXPECT_EQ(lines.out, "[s01] " + alone("ababac", "s01.txt") + "[s02] " + alone("ababac", "s02.txt") + "[Zoë, Å] " +
                             alone("abab", "zoë.txt") + "[s03] " + alone("ababac", "s03.txt") +
                             "[s04] s04.txt: missing\n");

    const ChildResult csv = run({"--check", "--roster", c.path("roster.csv"), "--csv", "ababac"});
    EXPECT_EQ(csv.status, 1);
    const CsvRead rows = readCsv(csv.out);
    ASSERT_EQ(rows.error, "");
    // The raw text is compared here because readCsv takes both kinds of line end, and would not
    // show whether the header ends in CR LF.
    EXPECT_EQ(csv.out.substr(0, 2 + csv.out.find("\r\n")),
              "id,file,result,score,points,max,root_mistakes,slip,feedback\r\n");
    // 17 of 18 is 0.9444 to four places. Zoë's maximum is 8, from abab's two letters and four
    // states, not the 18 of the command's pattern. A refused or missing file scores 0 but keeps
    // its maximum. The feedback is the line without its first 9 characters, "s02.txt: ", and
    // without its line end, hence size - 10.
    const Records want = {
        {"id", "file", "result", "score", "points", "max", "root_mistakes", "slip", "feedback"},
        {"s01", "s01.txt", "automaton", "1", "18", "18", "", "", "the KMP automaton"},
        {"s02", "s02.txt", "differs", "0.9444", "17", "18", "b at 5", "",
         alone("ababac", "s02.txt").substr(9, alone("ababac", "s02.txt").size() - 10)},
        {"Zoë, Å", "zoë.txt", "automaton", "1", "8", "8", "", "", "the KMP automaton"},
        {"s03", "s03.txt", "trouble", "0", "0", "18", "", "",
         alone("ababac", "s03.txt").substr(9, alone("ababac", "s03.txt").size() - 10)},
        {"s04", "s04.txt", "missing", "0", "0", "18", "", "", "missing"},
    };
    EXPECT_EQ(rows.records, want);

    const ChildResult json = run({"--json", "--check", "--roster", c.path("roster.csv"), "ababac"});
    std::vector<std::string> objects;
    for (std::size_t at = 0; at < json.out.size();) {
        const std::size_t end = json.out.find('\n', at);
        objects.push_back(json.out.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_EQ(objects.size(), 5u);
    const char* ids[] = {"s01", "s02", "Zoë, Å", "s03", "s04"};
    const char* results[] = {"automaton", "differs", "automaton", "trouble", "missing"};
    for (std::size_t k = 0; k < 5; ++k) {
        Json o;
        std::string why;
        ASSERT_TRUE(parseJson(objects[k], o, why)) << why << objects[k];
        ASSERT_EQ(o.type, Json::Type::object) << objects[k];
        EXPECT_EQ(o.members[0].first, U"id");
        const std::string_view id = ids[k];
        // An ASCII id can be widened byte by byte, but ë and Å are two bytes each in UTF-8, so the
        // third id is compared with its code points written out.
        EXPECT_EQ(o["id"]->text, k == 2 ? std::u32string(U"Zo\u00eb, \u00c5") : std::u32string(id.begin(), id.end()));
        EXPECT_EQ(o["pattern"]->latin1(), k == 2 ? "abab" : "ababac");
        EXPECT_EQ(o["result"]->latin1(), results[k]);
        // Every object has --check's members, in its order, a missing
        // file's too.
        std::vector<std::u32string> names, checks;
        for (const auto& m : o.members) names.push_back(m.first);
        Json own;
        ASSERT_TRUE(parseJson(run({"--json", "--check", "ababac", c.path("s01.txt")}).out, own, why));
        for (const auto& m : own.members) checks.push_back(m.first);
        // The two members a roster adds come first. Without them the names must equal, in order,
        // those of a check of s01.txt alone.
        names.erase(names.begin(), names.begin() + 2);  // id and pattern
        EXPECT_EQ(names, checks) << objects[k];
        if (k == 4) {
            EXPECT_EQ(o["max"]->integer(), 18);
        }
    }
}

// Without a roster there is no id column, so a row has 8 fields and feedback is at index 7. A file
// that is not there is trouble with status 2 here, where a roster's row would say missing and the
// class would give status 1.
TEST(Roster, FileOperandsInCsv) {
    const Class c;
    const ChildResult r = run({"--check", "--csv", "ababac", c.path("s01.txt"), c.path("nope.txt")});
    EXPECT_EQ(r.status, 2);  // --check's statuses without a roster or --summary
    const CsvRead rows = readCsv(r.out);
    ASSERT_EQ(rows.records.size(), 3u) << r.out;
    ASSERT_EQ(rows.records[2].size(), 8u) << r.out;
    EXPECT_EQ(rows.records[0][0], "file");
    EXPECT_EQ(rows.records[1][0], c.path("s01.txt"));
    EXPECT_EQ(rows.records[2][1], "trouble");
    EXPECT_EQ(rows.records[2][7], "** cannot read: No such file or directory");
}

TEST(Roster, StatusOfAClass) {
    const Class c;
    // s03 is refused as too short, yet it was read, so this roster still gives 0. With no pattern
    // column, every row takes the command's PATTERN.
    c.s.put("all.csv", "id,file\ns01,s01.txt\ns02,s02.txt\ns03,s03.txt\n");
    c.s.put("bad.csv", "id,name\n");
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        // Every submission read, wrong and refused ones too: 0.
        {{"--check", "--roster", c.path("all.csv"), "ababac"}, 0},
        {{"--check", "--roster", c.path("all.csv"), "--csv", "ababac"}, 0},
        // One missing: 1.
        {{"--check", "--roster", c.path("roster.csv"), "ababac"}, 1},
        // The roster unreadable or wrong: the run failed.
        {{"--check", "--roster", c.path("none.csv"), "ababac"}, 2},
        {{"--check", "--roster", c.path("bad.csv"), "ababac"}, 2},
    };
    for (const auto& k : cases) EXPECT_EQ(run(k.args).status, k.status) << ::testing::PrintToString(k.args);
    // A wrong roster is reported on standard output, as a line under the roster's path, like an
    // unreadable submission.
    EXPECT_EQ(
        run({"--check", "--roster", c.path("bad.csv"), "ababac"}).out,
        c.path("bad.csv") +
            ": ** the roster's header has no file column: it names the columns id and file, and may name pattern\n");
}

// An id is shown in a line as a file's name is: safe UTF-8 as it is, any
// other byte as \xHH; in the CSV as a field.
TEST(Roster, IdsAreShownAsNamesAre) {
    Scratch s;
    // Neither x.txt nor y.txt is written, so both rows come out missing and only the way their ids
    // are shown differs.
    s.put("r.csv", "id,file\n\"a\x1b[2Jb\",x.txt\nZoë\xFF,y.txt\n");
    EXPECT_EQ(run({"--check", "--roster", s.dir + "/r.csv", "ab"}).out,
              "[a\\x1B[2Jb] x.txt: missing\n[Zoë\\xFF] y.txt: missing\n");
    EXPECT_EQ(run({"--check", "--csv", "--roster", s.dir + "/r.csv", "ab"}).out,
              "id,file,result,score,points,max,root_mistakes,slip,feedback\r\n"
              "a\\u001b[2Jb,x.txt,missing,0,0,4,,,missing\r\nZoë\\udcff,y.txt,missing,0,0,4,,,missing\r\n");
}

// No cell of a gradebook or of --exercise's roster begins with what a
// spreadsheet runs as a formula; a roster made of such cells reads back
// the ids and files they stand for.
TEST(Roster, CellsAreNoFormulas) {
    Scratch s;
    s.put("-1.txt", values(kmpAutomaton("ab", "ab"), 2));
    s.put("r.csv", "id,file\n=1+1,'-1.txt\n@me,=cmd|calc!A0.txt\n'+2,x.txt\n");
    const ChildResult r = run({"--check", "--csv", "--roster", s.dir + "/r.csv", "ab"});
    EXPECT_EQ(r.out,
              "id,file,result,score,points,max,root_mistakes,slip,feedback\r\n"
              "'=1+1,'-1.txt,automaton,1,4,4,,,the KMP automaton\r\n"
              "'@me,'=cmd|calc!A0.txt,missing,0,0,4,,,missing\r\n"
              "'+2,x.txt,missing,0,0,4,,,missing\r\n");
    // Every cell, read back by the roster's reader, is the text it wrote.
    for (const auto& record : readCsv(r.out).records)
        for (const std::string& cell : record)
            EXPECT_TRUE(cell.empty() || std::string("=+-@\t\r").find(cell[0]) == std::string::npos) << cell;
    const ChildResult drawn = run({"--exercise", "x"}, "-5\n=HYPERLINK(\"e\")\nplain\n");
    const CsvRead rows = readCsv(drawn.out);
    ASSERT_EQ(rows.records.size(), 4u) << drawn.out;
    EXPECT_EQ(rows.records[1][0], "'-5");
    EXPECT_EQ(rows.records[2][0], "'=HYPERLINK(\"e\")");
    EXPECT_EQ(rows.records[3][0], "plain");
}

// Of two columns of one name, the first is the roster's: a spreadsheet's
// export with a second "file" column (a note) grades the file of the first.
TEST(Roster, TheFirstColumnOfANameCounts) {
    Scratch s;
    s.put("right.txt", values(kmpAutomaton("ab", "ab"), 2));
    s.put("r.csv", "ID,File,id,file,Pattern,pattern\ns1,right.txt,x1,nowhere.txt,ab,abc\n");
    EXPECT_EQ(run({"--check", "--roster", s.dir + "/r.csv"}).out, "[s1] right.txt: the KMP automaton\n");
}

// A roster is read within bounds: an endless file ends at once, in a line.
TEST(Roster, AnEndlessRosterEnds) {
    ChildOptions opt;
    opt.timeoutSeconds = 20;
    opt.args = {"--check", "--roster", "/dev/zero", "ab"};
    const ChildResult r = runChild("", opt);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "/dev/zero: ** the roster's line 1 holds a field longer than 4096 bytes: it is no roster\n");
    // A field that long anywhere, a line of its own or among others.
    Scratch s;
    s.put("long.csv", "id,file\ns1,a.txt\ns2," + std::string(5000, 'x') + "\n");
    EXPECT_EQ(run({"--check", "--roster", s.dir + "/long.csv", "ab"}).out,
              s.dir + "/long.csv: ** the roster's line 3 holds a field longer than 4096 bytes: it is no roster\n");
    s.put("fits.csv", "id,file\ns1," + std::string(4096, 'x') + "\n");
    EXPECT_EQ(
        run({"--check", "--roster", s.dir + "/fits.csv", "ab"}).out.rfind("[s1] " + std::string(4096, 'x') + ": ", 0),
        0u);
}

// A row whose file is a FIFO, a device or a folder, or is the roster, is
// named and skipped without blocking, and fails the run; the rows after it
// are graded. Two rows of one id are both graded, and named.
TEST(Roster, RowsThatCannotBeReadAndIdsTwice) {
    Scratch s;
    ASSERT_EQ(mkfifo((s.dir + "/fifo").c_str(), 0600), 0);
    fs::create_directory(s.dir + "/folder");
    s.put("t.txt", values(kmpAutomaton("ab", "ab"), 2));
    s.put("r.csv", "id,file\nf,fifo\nd,folder\nz,/dev/zero\nr,r.csv\ns1,t.txt\nf,t.txt\n");
    ChildOptions opt;
    opt.timeoutSeconds = 20;
    opt.args = {"--check", "--roster", s.dir + "/r.csv", "ab"};
    const ChildResult r = runChild("", opt);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out,
              "[f] fifo: ** not read: the file is a FIFO, not a regular file\n"
              "[d] folder: ** not read: the file is a folder, not a regular file\n"
              "[z] /dev/zero: ** not read: the file is a device, not a regular file\n"
              "[r] r.csv: ** the file is the roster itself, not a table\n"
              "[s1] t.txt: the KMP automaton\n"
              "[f] t.txt: the KMP automaton\n" +
                  s.dir + "/r.csv: ** the id f is on 2 rows (1 and 6), and each is graded\n");
    // Without such rows, two rows of one id leave the status as it is.
    s.put("twice.csv", "id,file\ns1,t.txt\ns2,t.txt\ns1,t.txt\ns2,t.txt\ns2,t.txt\n");
    const ChildResult twice = run({"--check", "--roster", s.dir + "/twice.csv", "ab"});
    EXPECT_EQ(twice.status, 0);
    EXPECT_EQ(twice.out.substr(twice.out.find("\n" + s.dir) + 1),
              s.dir + "/twice.csv: ** the id s1 is on 2 rows (1 and 3), and each is graded\n" + s.dir +
                  "/twice.csv: ** the id s2 is on 3 rows (2, 4 and 5), and each is graded\n");
}

// The help, with the options for a class in its usage, fits 79 columns.
TEST(Roster, TheHelpFitsTheTerminal) {
    const ChildResult help = run({"--help"});
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
    EXPECT_NE(help.out.find("\n  --roster     with --check: grade the files a CSV roster names"), std::string::npos);
    EXPECT_NE(help.out.find("\n  --feedback-level\n               with --feedback"), std::string::npos);
    // --csv=moodle and --csv=canvas key their rows by a roster's ids, and
    // the help says so where it names them.
    EXPECT_NE(help.out.find("moodle or canvas, and a --roster, in its\n               import's columns"),
              std::string::npos);
    // No FILE is standard input but for --jff, which then writes the
    // automaton.
    EXPECT_NE(help.out.find("- or no FILE is standard input,\nbut --jff with no FILE writes the automaton."),
              std::string::npos);
}

}  // namespace
