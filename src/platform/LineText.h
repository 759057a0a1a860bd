#pragma once
#include <QString>
#include <QStringList>
#include <functional>

namespace tembrook {

// The text of a list box written by line index: a fixed number of usable
// lines; a write past the last usable line is ignored. Windows show it in a
// read-only text view and mirror it through OnChange.
class TLineText {
public:
    explicit TLineText(int usableLines, const QStringList& initial = {});

    int Count() const { return static_cast<int>(lines.size()); }
    QString Line(int index) const { return (index >= 0 && index < Count()) ? lines[index] : QString(); }
    void SetLine(int index, const QString& text);
    // Usable lines from now on: lines past them go, new ones are empty.
    void SetCount(int usableLines);
    // Empties lines first..last (those that exist).
    void ClearLines(int first, int last);
    const QStringList& Lines() const { return lines; }
    QString Text() const { return lines.join(u'\n'); }

    std::function<void()> OnChange;

private:
    QStringList lines;
};

} // namespace tembrook
