#pragma once

// Internal to the XML readers: what the scanner, the parser and the file reading share.
#include "core/common/XmlStream.h"

namespace tessaro::xmlread {

// Reads the next piece of a document into `into`, at most `room` bytes: the bytes read, 0 at the end,
// negative when reading failed. Refers to the callable it is made from, which must outlive it.
class PieceReader
{
public:
    template <typename F>
    PieceReader(F &f) // NOLINT(google-explicit-constructor): made where a reader is passed
        : m_f(&f), m_call([](void *g, char *into, qsizetype room) -> qsizetype {
              return (*static_cast<F *>(g))(into, room);
          })
    {
    }
    qsizetype operator()(char *into, qsizetype room) const { return m_call(m_f, into, room); }

private:
    void *m_f;
    qsizetype (*m_call)(void *, char *, qsizetype);
};

enum class ScanOutcome { Kept, Outside, ReadFailed };

// The scanner over a source read in pieces by `read(into, room)` (bytes read, 0 at the end, negative
// when reading failed). Memory stays at one piece whatever the document's size.
ScanOutcome scanPieces(const XmlPattern &pattern, qsizetype piece, PieceReader read, XmlRead &out);

// The parser over a source read in pieces, straight into its own buffer.
XmlRead parsePieces(const XmlPattern &pattern, qsizetype piece, PieceReader read, const QString &readError);

} // namespace tessaro::xmlread
