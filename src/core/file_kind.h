// file_kind: what a file that is no text is, from its first bytes, so that a
// photo of a table or a word processor's file handed in as one is named for
// what it is ("this is a PDF, not a text table") rather than refused at a
// word of bytes.
//
// The kinds are told by their signatures at the very start: JPEG, PNG, GIF,
// WebP and HEIC images, PDF, RTF, the zip container (a Word, spreadsheet or
// presentation file of Office or OpenDocument, told apart by the names of
// the parts it holds first, else a zip file) and the old binary Office
// format. Any other bytes are left to the table's reader.
#ifndef KMP_DFA_FILE_KIND_H
#define KMP_DFA_FILE_KIND_H

#include <cstddef>
#include <string_view>

// fileKindBytes: how many first bytes fileKind needs to tell every kind.
constexpr std::size_t fileKindBytes = 512;

// fileKind: the kind of a file that starts with head (its first bytes, all
// of them when it is shorter than fileKindBytes), as a line names it ("a
// PDF", "a Word document"), or empty when head is no such kind.
std::string_view fileKind(std::string_view head);

// mayBeKind: whether head is the start of a signature that more bytes
// would finish, so that they are worth reading first.
bool mayBeKind(std::string_view head);

#endif
