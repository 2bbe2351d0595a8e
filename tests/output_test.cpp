// The output's flush policy, as a reader on the other end sees it: on a
// terminal each line as it ends; anywhere else nothing until the buffer is
// full, the program is about to wait for input, or the session ends, so that
// a file of many short lines costs a few writes instead of one a line.
#include "output.h"
#include "input.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdint>
#include <functional>
#include <memory>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

namespace {

// A temporary file for an Output to write to: what has reached it is what a
// reader could see.
class File {
public:
    File() : descriptor(open(temp.path.c_str(), O_RDWR | O_CLOEXEC)) {}
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() {
        if (descriptor >= 0) close(descriptor);
    }
    int fd() const { return descriptor; }
    std::uint64_t size() const {
        struct stat st {};
        return fstat(fd(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    }
    std::string bytes() const {
        std::string all(size(), '\0');
        const ssize_t got = pread(fd(), all.data(), all.size(), 0);
        all.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        return all;
    }

private:
    TempFile temp;
    int descriptor;
};

// A stream buffer that counts the writes it is given.
class CountingBuffer : public std::streambuf {
public:
    std::uint64_t writes = 0, bytes = 0;

protected:
    std::streamsize xsputn(const char*, std::streamsize n) override {
        writes += n > 0;
        bytes += static_cast<std::uint64_t>(n);
        return n;
    }
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        ++writes;
        ++bytes;
        return c;
    }
};

// What the sink must have written after each piece, for pieces smaller than
// the buffer: a piece that does not fit what is left of it writes what is
// buffered first, and on a terminal a line end writes the line.
struct Policy {
    std::uint64_t size;  // of the buffer
    bool eachLine;
    std::uint64_t given = 0, written = 0, writes = 0;

    void put(std::uint64_t n, bool lineEnd) {
        if (given - written + n > size) flush();
        given += n;
        if (lineEnd && eachLine) flush();
    }
    void flush() {
        writes += given > written;
        written = given;
    }
};

struct Sink {
    const char* what;
    bool descriptor, eachLine;
    std::uint64_t buffer;
};

// Writes lines of a word, a blank and a number, 2.6 MB in all (more than two
// buffers of a descriptor, and many of a stream buffer), to an Output on
// sink, and holds what has been written after every piece to the policy; a
// write is seen as the bytes out growing.
void expectPolicy(const Sink& sink) {
    constexpr int lines = 20'000;
    const std::string letters(250, 'w');
    File file;
    CountingBuffer counted;
    std::unique_ptr<Output> out =
        sink.descriptor ? std::make_unique<Output>(file.fd(), sink.eachLine) : std::make_unique<Output>(counted);
    auto written = [&] { return sink.descriptor ? file.size() : counted.bytes; };
    Policy policy{sink.buffer, sink.eachLine};
    std::uint64_t writes = 0, last = 0;
    auto check = [&](std::uint64_t n, bool lineEnd, int line) {
        policy.put(n, lineEnd);
        const std::uint64_t now = written();
        writes += now != last;
        last = now;
        ASSERT_EQ(now, policy.written) << "line " << line;
    };
    for (int k = 0; k < lines; ++k) {
        const std::string word = letters.substr(0, 1 + k * 97 % letters.size()) + ' ';
        *out << word;
        ASSERT_NO_FATAL_FAILURE(check(word.size(), false, k));
        *out << k;
        ASSERT_NO_FATAL_FAILURE(check(std::to_string(k).size(), false, k));
        *out << eol;
        ASSERT_NO_FATAL_FAILURE(check(1, true, k));
    }
    out->flush();
    policy.flush();
    writes += written() != last;
    EXPECT_EQ(written(), policy.given);
    EXPECT_EQ(writes, policy.writes);
    if (!sink.descriptor) {
        EXPECT_EQ(counted.writes, policy.writes);
    }
    if (sink.eachLine) {
        EXPECT_EQ(writes, static_cast<std::uint64_t>(lines));
    } else {
        // Every write but the last is of a buffer full to within a line.
        EXPECT_LE(writes, policy.given / (sink.buffer - 2 * letters.size()) + 1);
    }
}

TEST(Output, WritesEachLineOnATerminalAndOnlyFullBuffersElsewhere) {
    const Sink sinks[] = {
        {"a terminal", true, true, 1 << 20},
        {"a file or a pipe", true, false, 1 << 20},
        {"a stream buffer", false, false, 1 << 16},
    };
    for (const Sink& sink : sinks) {
        SCOPED_TRACE(sink.what);
        expectPolicy(sink);
    }
}

// Bytes served in chunks; each time more are asked for, what the output has
// written so far is noted first: what a reader sees while the program waits.
class Typist : public std::streambuf {
public:
    Typist(std::vector<std::string> pieces, std::function<std::string()> look)
        : chunks(std::move(pieces)), screen(std::move(look)) {}
    std::vector<std::string> seen;  // at each wait

protected:
    int_type underflow() override {
        seen.push_back(screen());
        if (next == chunks.size()) return traits_type::eof();
        std::string& c = chunks[next++];
        setg(c.data(), c.data(), c.data() + c.size());
        return traits_type::to_int_type(c[0]);
    }

private:
    std::vector<std::string> chunks;
    std::function<std::string()> screen;
    std::size_t next = 0;
};

TEST(Output, InputWritesTheOutputBeforeItWaits) {
    // Prompts p1 to p4 with a read after each of the first three: p1's word
    // ab needs the first wait; cd is in the buffer already, followed by a
    // blank, so its read waits for nothing; 12 needs a wait, and the end of
    // input after it a second. On a terminal each read writes what is
    // pending first, waiting or not.
    for (const bool eachRead : {false, true}) {
        File file;
        Output out(file.fd(), false);
        Typist typed({"ab cd ", "12"}, [&] { return file.bytes(); });
        Input in(typed, flushing(out), eachRead);
        Word w;
        std::int32_t v = 0;
        out << "p1 ";
        ASSERT_EQ(in.readWord(w), Read::taken);
        EXPECT_EQ(w.view(), "ab");
        out << "p2 ";
        ASSERT_EQ(in.readWord(w), Read::taken);
        EXPECT_EQ(w.view(), "cd");
        EXPECT_EQ(file.bytes(), eachRead ? "p1 p2 " : "p1 ") << eachRead;
        out << "p3 ";
        ASSERT_EQ(in.readValue(v), Read::taken);
        EXPECT_EQ(v, 12);
        EXPECT_EQ(typed.seen, (std::vector<std::string>{"p1 ", "p1 p2 p3 ", "p1 p2 p3 "})) << eachRead;
        // Once input has ended, nothing is waited for: p4 goes out at the end.
        out << "p4 ";
        EXPECT_EQ(in.readWord(w), Read::ended);
        EXPECT_EQ(file.bytes(), "p1 p2 p3 ") << eachRead;
        out.flush();
        EXPECT_EQ(file.bytes(), "p1 p2 p3 p4 ") << eachRead;
    }
}

}  // namespace
