#pragma once

// The "searching a folder" animation of the progress boxes: a magnifying
// glass circling over a folder, 30 frames, looping while active.

#include <QWidget>

class QTimer;

class FindFolderAnimation : public QWidget
{
    Q_OBJECT

public:
    explicit FindFolderAnimation(QWidget* parent = nullptr);

    bool isActive() const;
    void setActive(bool active);
    int frame() const { return m_frame; }
    // The frame shown while the animation stands.
    int stopFrame() const { return m_stopFrame; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer* m_timer;
    int m_frame = 0;
    int m_stopFrame = 29;
};
