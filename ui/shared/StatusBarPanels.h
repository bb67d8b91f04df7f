#pragma once

// A status bar of fixed-width text panels, addressed by index.

#include <QList>
#include <QStatusBar>

class QLabel;

class StatusBarPanels : public QStatusBar
{
    Q_OBJECT

public:
    struct Panel
    {
        int width; // pixels; the last panel also takes what is left
        Qt::Alignment alignment;
    };

    explicit StatusBarPanels(const QList<Panel>& panels, QWidget* parent = nullptr);

    int panelCount() const { return static_cast<int>(m_labels.size()); }
    QString panelText(int index) const;
    void setPanelText(int index, const QString& text);
    QLabel* panelLabel(int index) const;

private:
    QList<QLabel*> m_labels;
};
