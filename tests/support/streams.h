// Stream buffers for dialogues too large to hold: an input made of pieces,
// some repeated many times, and an output that keeps each line's length and
// only its first bytes; and an input that fails partway.
#ifndef KMP_DFA_TESTS_STREAMS_H
#define KMP_DFA_TESTS_STREAMS_H

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ios>
#include <streambuf>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

class PieceSource : public std::streambuf {
public:
    // Appends piece, count times over.
    void add(const std::string& piece, std::uint64_t count = 1) {
        if (piece.empty() || count == 0) return;
        // Serve short pieces in blocks of about a MiB, so reading stays fast.
        std::uint64_t per = std::max<std::uint64_t>(1, (1u << 20) / piece.size());
        per = std::min(per, count);
        std::string block;
        for (std::uint64_t k = 0; k < per; ++k) block += piece;
        pieces.push_back({block, count / per});
        if (count % per) add(piece, count % per);
    }

protected:
    int_type underflow() override {
        while (next < pieces.size() && served == pieces[next].count) {
            ++next;
            served = 0;
        }
        if (next == pieces.size()) return traits_type::eof();
        ++served;
        std::string& b = pieces[next].block;
        setg(b.data(), b.data(), b.data() + b.size());
        return traits_type::to_int_type(b[0]);
    }

private:
    struct Piece {
        std::string block;
        std::uint64_t count;
    };
    std::vector<Piece> pieces;
    std::size_t next = 0;
    std::uint64_t served = 0;
};

class LineDigest : public std::streambuf {
public:
    struct Line {
        std::string head;  // the first bytes of the line, without its line end
        std::uint64_t length = 0;
    };
    static constexpr std::size_t keep = 200;

    // The lines so far, the unfinished one last (if it has any bytes).
    std::vector<Line> lines() const {
        std::vector<Line> all = done;
        if (current.length) all.push_back(current);
        return all;
    }

protected:
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) put(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        for (std::streamsize k = 0; k < n;) {
            if (s[k] == '\n') {
                put('\n');
                ++k;
                continue;
            }
            // Runs without a line end are counted in one go.
            std::streamsize e = k;
            while (e < n && s[e] != '\n') ++e;
            const std::size_t room = keep - std::min(keep, current.head.size());
            current.head.append(s + k, std::min<std::size_t>(room, static_cast<std::size_t>(e - k)));
            current.length += static_cast<std::uint64_t>(e - k);
            k = e;
        }
        return n;
    }

private:
    void put(char c) {
        if (c == '\n') {
            done.push_back(current);
            current = {};
            return;
        }
        if (current.head.size() < keep) current.head += c;
        ++current.length;
    }
    std::vector<Line> done;
    Line current;
};

// Serves its bytes in pieces of at most piece bytes, and fails with EIO, as a
// stream buffer can only fail, by throwing, when asked for the byte at failAt.
class FailingSource : public std::streambuf {
public:
    FailingSource(std::string all, std::size_t failByte, std::size_t most)
        : bytes(std::move(all)), failAt(failByte), piece(most) {}
    bool failed = false;

protected:
    int_type underflow() override {
        if (next == failAt) {
            failed = true;
            throw std::ios_base::failure("injected", std::error_code(EIO, std::system_category()));
        }
        if (next == bytes.size()) return traits_type::eof();
        const std::size_t n = std::min({piece, bytes.size() - next, failAt - next});
        char* p = bytes.data() + next;
        setg(p, p, p + n);
        next += n;
        return traits_type::to_int_type(*p);
    }

private:
    std::string bytes;
    std::size_t failAt, piece, next = 0;
};

#endif
