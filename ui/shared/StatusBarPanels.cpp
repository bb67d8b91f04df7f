#include "ui/shared/StatusBarPanels.h"

#include <QLabel>

StatusBarPanels::StatusBarPanels(const QList<Panel>& panels, QWidget* parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    for (int i = 0; i < panels.size(); ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("Panel%1").arg(i));
        label->setAlignment(panels[i].alignment | Qt::AlignVCenter);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        // The bar, not its panels, takes the mouse: a move over any panel is
        // a move over the bar.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        const bool last = i == panels.size() - 1;
        if (last) {
            label->setMinimumWidth(panels[i].width);
        } else {
            label->setFixedWidth(panels[i].width);
        }
        addWidget(label, last ? 1 : 0);
        m_labels.append(label);
    }
}

QString StatusBarPanels::panelText(int index) const
{
    return index >= 0 && index < m_labels.size() ? m_labels[index]->text() : QString();
}

void StatusBarPanels::setPanelText(int index, const QString& text)
{
    if (index >= 0 && index < m_labels.size()) {
        m_labels[index]->setText(text);
    }
}

QLabel* StatusBarPanels::panelLabel(int index) const
{
    return index >= 0 && index < m_labels.size() ? m_labels[index] : nullptr;
}
