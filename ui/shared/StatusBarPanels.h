#pragma once

// A status bar of fixed-width text panels, addressed by index. When the bar
// is too narrow for the panels in one row (a small screen, a large font), they
// go on in a second row, so that no text is cut.

#include <QList>
#include <QStatusBar>

class QGridLayout;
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

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Puts the panels in one row or in two, as the bar's width allows.
    void arrange();

    QList<QLabel*> m_labels;
    QGridLayout* m_grid = nullptr;
    QList<int> m_rows; // the row of each panel
};
