// Text decoding, line and CSV splitting, number parsing. The copy-free field
// splitter must agree with the plain one on every line.
#include "platform/NumberStream.h"
#include "platform/TextFile.h"

#include <cstdint>
#include <cstdlib>

using namespace tembrook;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = DecodeText(bytes);
    TCsvFields fields;
    for (const QString& line : SplitLines(text)) {
        const QStringList plain = SplitCsv(line);
        fields.Split(line);
        if (fields.size() != plain.size()) std::abort();
        for (qsizetype i = 0; i < plain.size(); ++i) {
            if (fields[i] != plain[i]) std::abort();
            (void)ParseInteger(plain[i]);
            (void)ParseReal(plain[i]);
        }
    }
    (void)EncodeCp932(text);
    TNumberStream numbers(bytes);
    for (int i = 0; i < 64 && !numbers.AtEnd(); ++i) {
        if (!numbers.NextInteger()) numbers.SkipLine();
    }
    return 0;
}
