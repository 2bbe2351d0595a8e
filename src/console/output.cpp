// output: the buffered descriptor and stream-buffer sink; see output.h.
#include "output.h"

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

Output::Output(int fd, bool byLine, std::size_t want)
    : send(sendFd), to(reinterpret_cast<void*>(static_cast<std::intptr_t>(fd))), eachLine(byLine) {
    // Without a buffer every piece is written at once, which is slow but
    // still right.
    storage.reset(new (std::nothrow) char[want]);
    if (storage) size = want;
    pos = storage.get();
    limit = pos + size;
    struct stat st {};
    ahead = !byLine && fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || (S_ISCHR(st.st_mode) && isatty(fd) == 0));
}

// A stream buffer keeps its bytes in memory anyway: a small buffer of our
// own does, made once per in-process session, many times a second under
// the fuzzer.
Output::Output(std::streambuf& sb, std::size_t want, bool runAhead)
    : send(sendStream),
      to(&sb),
      storage(new char[want]),
      size(want),
      pos(storage.get()),
      limit(pos + size),
      ahead(runAhead) {}

Output::Output() = default;

Output::~Output() = default;

int Output::sendFd(void* to, const char* s, std::size_t n) {
    const int fd = static_cast<int>(reinterpret_cast<std::intptr_t>(to));
    while (n > 0) {
        const ssize_t put = ::write(fd, s, n);
        if (put < 0) {
            if (errno == EINTR) continue;
            return errno ? errno : EIO;
        }
        s += put;
        n -= static_cast<std::size_t>(put);
    }
    return 0;
}

int Output::sendStream(void* to, const char* s, std::size_t n) {
    auto* sb = static_cast<std::streambuf*>(to);
    return sb->sputn(s, static_cast<std::streamsize>(n)) == static_cast<std::streamsize>(n) ? 0 : EIO;
}

void Output::writeAll(const char* s, std::size_t n) {
    if (errorCode) throw Gone{};
    if (send) errorCode = send(to, s, n);
    if (errorCode) throw Gone{};
}

void Output::flush() {
    const std::size_t n = static_cast<std::size_t>(pos - storage.get());
    pos = storage.get();  // what failed to go out is not tried again
    writeAll(storage.get(), n);
}

bool Output::room(std::size_t n) {
    if (size - static_cast<std::size_t>(pos - storage.get()) >= n) return true;
    flush();
    return size >= n;
}

Output& Output::put(std::string_view s) {
    if (room(s.size())) {
        std::memcpy(pos, s.data(), s.size());
        pos += s.size();
    } else {
        writeAll(s.data(), s.size());  // too large for the buffer, even empty
    }
    return *this;
}

Output& Output::fill(char c, std::int64_t count) {
    if (count <= 0) return *this;
    auto left = static_cast<std::uint64_t>(count);
    if (size == 0) {
        // Without a buffer, from a block of its own. Static, not on the
        // stack: the program runs on a small stack.
        static char block[1 << 12];
        std::fill_n(block, sizeof block, c);
        for (; left > 0; left -= std::min<std::uint64_t>(left, sizeof block))
            writeAll(block, static_cast<std::size_t>(std::min<std::uint64_t>(left, sizeof block)));
        return *this;
    }
    // A run longer than the buffer fills the whole buffer once and writes it
    // as often as it takes, so that W1's 100 MB of blanks cost a copy of
    // 1 MiB, not of all of them.
    for (;;) {
        const auto piece =
            static_cast<std::size_t>(std::min<std::uint64_t>(left, static_cast<std::size_t>(limit - pos)));
        std::memset(pos, c, piece);
        pos += piece;
        left -= piece;
        if (left == 0) return *this;
        flush();
        if (left < size) continue;
        std::memset(pos, c, size);
        for (; left >= size; left -= size) writeAll(pos, size);
    }
}
