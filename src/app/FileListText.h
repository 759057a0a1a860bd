#pragma once
#include <QIdentityProxyModel>

namespace tembrook {

// The file list of a file dialog in the interface's language: sizes in KB,
// dates as yyyy/MM/dd HH:mm and Japanese type names, whatever the system's
// locale and whichever strings the toolkit's translation lacks.
class TFileListText : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

} // namespace tembrook
