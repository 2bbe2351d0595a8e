// Files made for one test: a directory of its own (Scratch) or a single
// file (TempFile), each removed with the object, and a table's values as
// such a file holds them. Every test's temporary file is made here.
#ifndef KMP_DFA_TESTS_SCRATCH_H
#define KMP_DFA_TESTS_SCRATCH_H

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

// Scratch: a directory, removed with the object.
class Scratch {
public:
    Scratch() {
        std::string name = (std::filesystem::temp_directory_path() / "kmp-dfa-test-XXXXXX").string();
        if (mkdtemp(name.data())) dir = name;
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    // put writes bytes to the file name and returns its path.
    std::string put(const std::string& name, const std::string& bytes) const {
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string dir;
};

// TempFile: one file of the test's own, holding bytes, at path: the one
// file of a Scratch, so that it is made and removed the same way.
struct TempFile {
    explicit TempFile(const std::string& bytes = "") : path(dir.put("file", bytes)) {}
    Scratch dir;  // made before path, removed after it
    std::string path;
};

// values: the cells of a table of m states as a file holds them, a row a
// line.
inline std::string values(const std::vector<std::int32_t>& cells, std::size_t m) {
    std::string s;
    for (std::size_t e = 0; e < cells.size(); ++e) (s += std::to_string(cells[e])) += (e + 1) % m ? " " : "\n";
    return s;
}

#endif
