#include "members/MemberCountEditor.h"

#include "members/BuzaiGrid.h"

#include <QLineEdit>
#include <QValidator>

namespace tembrook {

namespace {
class TMemberCountValidator : public QValidator {
public:
    TMemberCountValidator(std::function<void(const QString&)> refused, QObject* parent)
        : QValidator(parent), refused(std::move(refused))
    {
    }
    State validate(QString& input, int&) const override
    {
        if (const auto reason = MemberCountRefusal(input)) {
            if (refused) refused(*reason);
            return Invalid;
        }
        if (refused) refused(QString());
        return Acceptable;
    }

private:
    std::function<void(const QString&)> refused;
};
} // namespace

QColor OverMaximumText() { return QColor(192, 0, 0); }
QColor OverMaximumBackground() { return QColor(255, 214, 214); }

TMemberCountDelegate::TMemberCountDelegate(std::function<int(int)> capacity, std::function<void(const QString&)> refused,
                                           QObject* parent)
    : QStyledItemDelegate(parent), capacity(std::move(capacity)), refused(std::move(refused))
{
}

QWidget* TMemberCountDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line) return editor;
    line->setValidator(new TMemberCountValidator(refused, line));
    const int row = index.row();
    const QPalette normal = line->palette();
    QObject::connect(line, &QLineEdit::textChanged, line, [this, line, row, normal](const QString& text) {
        const auto count = ParseMemberCount(text);
        QPalette p = normal;
        if (count && capacity && *count > capacity(row)) {
            p.setColor(QPalette::Text, OverMaximumText());
            p.setColor(QPalette::Base, OverMaximumBackground());
        }
        line->setPalette(p);
    });
    return editor;
}

} // namespace tembrook
