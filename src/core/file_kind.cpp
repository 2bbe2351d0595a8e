// file_kind: a file that is no text, named by its signature; see file_kind.h.
#include "file_kind.h"

#include <algorithm>
#include <iterator>

namespace {

bool startsWith(std::string_view s, std::string_view lead) { return s.substr(0, lead.size()) == lead; }

// Whether s holds lead at byte at.
bool holdsAt(std::string_view s, std::size_t at, std::string_view lead) {
    return s.size() >= at && startsWith(s.substr(at), lead);
}

// The kind of a zip container, by the names of the parts it holds: an
// Office file's parts are in word/, xl/ or ppt/, an OpenDocument's mimetype
// part comes first and names it.
std::string_view zipKind(std::string_view head) {
    const auto has = [&](std::string_view s) { return head.find(s) != std::string_view::npos; };
    if (has("word/") || has("opendocument.text")) return "a Word document";
    if (has("xl/") || has("opendocument.spreadsheet")) return "a spreadsheet";
    if (has("ppt/") || has("opendocument.presentation")) return "a presentation";
    return "a zip file";
}

// The signatures, as their first bytes stand (those at an offset, WebP's
// and HEIC's, start with bytes that vary or that text has).
constexpr std::string_view signatures[] = {"\xFF\xD8\xFF", "\x89PNG\r\n\x1A\n",
                                           "GIF87a",       "GIF89a",
                                           "RIFF",         "%PDF",
                                           "{\\rtf",       "PK\x03\x04",
                                           "PK\x05\x06",   "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"};

}  // namespace

bool mayBeKind(std::string_view head) {
    return std::any_of(std::begin(signatures), std::end(signatures),
                       [&](std::string_view s) { return s.size() > head.size() && startsWith(s, head); });
}

std::string_view fileKind(std::string_view head) {
    if (startsWith(head, "\xFF\xD8\xFF")) return "a JPEG image";
    if (startsWith(head, "\x89PNG\r\n\x1A\n")) return "a PNG image";
    if (startsWith(head, "GIF87a") || startsWith(head, "GIF89a")) return "a GIF image";
    if (startsWith(head, "RIFF") && holdsAt(head, 8, "WEBP")) return "a WebP image";
    if (holdsAt(head, 4, "ftyp") && (holdsAt(head, 8, "hei") || holdsAt(head, 8, "mif"))) return "a HEIC image";
    if (startsWith(head, "%PDF")) return "a PDF";
    if (startsWith(head, "{\\rtf")) return "an RTF document";
    if (startsWith(head, "PK\x03\x04") || startsWith(head, "PK\x05\x06")) return zipKind(head);
    if (startsWith(head, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return "a Word or Excel file of the old binary format";
    return {};
}
