#include "tableexport/TableWriter.h"

#include <cstring>
#include <stdexcept>

namespace tableexport {
namespace {
struct Syntax {
  char fieldSeparator;
  bool csv;
  std::string_view lineEnd;
};

// A CSV field needing quotes, or a TSV field holding a character it cannot.
bool needsCare(const char* text, std::size_t size, const Syntax& syntax) {
  for (std::size_t i = 0; i < size; ++i) {
    const char c = text[i];
    if (c == syntax.fieldSeparator || c == '\r' || c == '\n' || (syntax.csv && c == '"')) return true;
  }
  return false;
}

// Appends a field that needsCare: quoted for CSV, its controls as spaces for
// TSV.
void appendCareful(std::string& out, std::string_view text, const Syntax& syntax) {
  if (syntax.csv) {
    out += '"';
    for (char c : text) {
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  } else {
    for (char c : text) out += (c == '\t' || c == '\r' || c == '\n') ? ' ' : c;
  }
}

void appendField(std::string& out, std::string_view text, const Syntax& syntax) {
  if (needsCare(text.data(), text.size(), syntax)) appendCareful(out, text, syntax);
  else out += text;
}
}  // namespace

char csvSeparator(char decimalSeparator) noexcept { return decimalSeparator == ',' ? ';' : ','; }

WriteStatus writeTable(const Table& table, Format format, const Sink& sink, WriteControl control) {
  if (table.header.size() != table.columns.size())
    throw std::invalid_argument("writeTable: header and columns differ in number");
  const Syntax syntax = format == Format::Csv ? Syntax{csvSeparator(table.decimalSeparator), true, "\r\n"}
                                              : Syntax{'\t', false, "\n"};
  const auto cancelled = [&] { return control.cancel && control.cancel->load(std::memory_order_relaxed); };

  std::string head;
  if (syntax.csv) head = "\xEF\xBB\xBF";
  for (std::size_t c = 0; c < table.header.size(); ++c) {
    if (c > 0) head += syntax.fieldSeparator;
    appendField(head, table.header[c], syntax);
  }
  head += syntax.lineEnd;
  if (cancelled()) return WriteStatus::Cancelled;
  if (!sink(head)) return WriteStatus::SinkFailed;

  const tabulation::Points* points = table.points.get();
  const std::size_t rows = points ? points->size() : 0;
  if (rows == 0) return WriteStatus::Done;

  const std::size_t columns = table.columns.size();
  // A row at its longest: every cell quoted with every character doubled.
  const std::size_t maxRow = columns * (2 * kCellChars + 3) + syntax.lineEnd.size();
  const std::unique_ptr<char[]> chunk(new char[kChunkBytes]);
  char* const begin = chunk.get();
  char* const limit = begin + kChunkBytes - maxRow;
  char* p = begin;
  std::string careful;
  for (std::size_t k = 0; k < rows; ++k) {
    for (std::size_t c = 0; c < columns; ++c) {
      if (c > 0) *p++ = syntax.fieldSeparator;
      const ColumnText text = table.columns[c];
      if (!text) continue;
      const int n = text(*points, k, table.decimalSeparator, p);
      const std::size_t size = n > 0 ? static_cast<std::size_t>(n) : 0;
      if (needsCare(p, size, syntax)) {
        careful.clear();
        appendCareful(careful, {p, size}, syntax);
        std::memcpy(p, careful.data(), careful.size());
        p += careful.size();
      } else {
        p += size;
      }
    }
    std::memcpy(p, syntax.lineEnd.data(), syntax.lineEnd.size());
    p += syntax.lineEnd.size();
    if (p > limit || k + 1 == rows) {
      if (cancelled()) return WriteStatus::Cancelled;
      if (!sink({begin, static_cast<std::size_t>(p - begin)})) return WriteStatus::SinkFailed;
      p = begin;
      if (control.rowsDone) control.rowsDone->store(k + 1, std::memory_order_relaxed);
    }
  }
  return WriteStatus::Done;
}

}  // namespace tableexport
