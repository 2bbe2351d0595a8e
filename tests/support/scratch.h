// Files made for one test in a directory of its own, and a table's values
// as such a file holds them.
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

// values: the cells of a table of m states as a file holds them, a row a
// line.
inline std::string values(const std::vector<std::int32_t>& cells, std::size_t m) {
    std::string s;
    for (std::size_t e = 0; e < cells.size(); ++e) (s += std::to_string(cells[e])) += (e + 1) % m ? " " : "\n";
    return s;
}

#endif
