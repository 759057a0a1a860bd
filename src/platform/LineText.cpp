/*
 * Holds a list at its set length and tells a listener through OnChange after an edit; an index
 * outside the list is ignored.
 */
#include "LineText.h"

namespace tembrook {

TLineText::TLineText(int usableLines, const QStringList& initial)
{
    for (int i = 0; i < usableLines; ++i) lines.append(i < initial.size() ? initial[i] : QString());
}

void TLineText::SetLine(int index, const QString& text)
{
    if (index < 0 || index >= Count()) return;
    lines[index] = text;
    if (OnChange) OnChange();
}

void TLineText::SetCount(int usableLines)
{
    if (usableLines == Count()) return;
    while (Count() > usableLines) lines.removeLast();
    while (Count() < usableLines) lines.append(QString());
    if (OnChange) OnChange();
}

void TLineText::ClearLines(int first, int last)
{
    bool changed = false;
    for (int i = std::max(first, 0); i <= last && i < Count(); ++i) {
        // Only a line that held text counts as a change, so clearing empty lines stays silent,
        // whereas SetLine reports even equal text.
        if (!lines[i].isEmpty()) {
            lines[i].clear();
            changed = true;
        }
    }
    if (changed && OnChange) OnChange();
}

} // namespace tembrook
