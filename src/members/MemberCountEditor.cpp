#include "members/MemberCountEditor.h"

#include "members/BuzaiGrid.h"

#include <QLineEdit>

namespace tembrook {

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
    const int row = index.row();
    const QPalette normal = line->palette();
    // Every key is kept as typed (dropping one would turn 12.5 into 125); what
    // is no count shows in red with its reason and is refused whole at commit.
    QObject::connect(line, &QLineEdit::textChanged, line, [this, line, row, normal](const QString& text) {
        const auto reason = MemberCountRefusal(text);
        const auto count = reason ? std::nullopt : ParseMemberCount(text);
        QPalette p = normal;
        if (reason || (count && capacity && *count > capacity(row))) {
            p.setColor(QPalette::Text, OverMaximumText());
            p.setColor(QPalette::Base, OverMaximumBackground());
        }
        line->setPalette(p);
    });
    // Only the user's typing moves the note: opening the next cell leaves a refusal readable.
    QObject::connect(line, &QLineEdit::textEdited, line, [this](const QString& text) {
        if (refused) refused(MemberCountRefusal(text).value_or(QString()));
    });
    return editor;
}

void TMemberCountDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    if (const auto reason = MemberCountRefusal(line->text())) {
        // The cell keeps its old count; the note says why the entry was refused.
        if (refused) refused(QStringLiteral("「%1」は入力できません. %2").arg(line->text(), *reason));
        return;
    }
    if (refused) refused(QString());
    QStyledItemDelegate::setModelData(editor, model, index);
}

} // namespace tembrook
