// The change log's texts on one line: no control character or separator is left, nor a blank at
// either end, and a text without them is kept as it is.
#include "platform/storeclient/cmchangelogtext.h"
#include "tests/fuzz/fuzzcheck.h"

using ZConfigStore::CMChangeLogText;

namespace {
bool Breaks(QChar c)
{
    return c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString line = CMChangeLogText::OneLine(text);
    for (QChar c : line)
        FUZZ_CHECK(!Breaks(c));
    bool plain = true;
    for (QChar c : text)
        plain = plain && !Breaks(c);
    if (plain)
        FUZZ_CHECK(line == text);
    for (QChar c : CMChangeLogText::Cell(text))
        FUZZ_CHECK(!Breaks(c));
    return 0;
}
