// The status bar: its three text panels, fed by the window's status texts.
#include "app/MainForm.h"

#include <QLabel>
#include <QStatusBar>

namespace tembrook {

void TMainForm::CreateStatusBar()
{
    InfoSB = new QStatusBar(this);
    InfoSB->setSizeGripEnabled(false);
    const std::array<int, TStatusPanels::Count> widths{250, 450, 200};
    for (int i = 0; i < TStatusPanels::Count; ++i) {
        auto* label = new QLabel(InfoSB);
        label->setObjectName(QStringLiteral("InfoSBPanel%1").arg(i));
        // At their designed widths while the window is wide enough; narrower
        // together (text cut at the edge) rather than overprinting each other.
        label->setMaximumWidth(widths[static_cast<std::size_t>(i)]);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        // As tall empty as with a text: the first text does not push the map up.
        label->setText(QStringLiteral("全"));
        label->setMinimumHeight(label->sizeHint().height());
        label->clear();
        InfoSB->addWidget(label, widths[static_cast<std::size_t>(i)]);
        InfoSBPanels[static_cast<std::size_t>(i)] = label;
        connect(&status, &TStatusPanels::Changed, label, [label, i](int panel, const QString& text) {
            if (panel == i) label->setText(text);
        });
    }
}

} // namespace tembrook
