#pragma once

// Buttons whose caption wraps its words onto more lines where the layout
// gives them less width than one line needs, rather than lose its end: a
// push button and a radio button. They ask for one line where there is room;
// their least width is their widest word's. The property "wordWrap" tells
// the layout test so.

#include <QPushButton>
#include <QRadioButton>

template <typename Button>
class WordWrapped : public Button
{
public:
    explicit WordWrapped(const QString& text, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    // The width and height the button adds around its caption.
    QSize chrome() const;
    QSize textSize(int width) const;
};

using WrappingButton = WordWrapped<QPushButton>;
using WrappingRadioButton = WordWrapped<QRadioButton>;

extern template class WordWrapped<QPushButton>;
extern template class WordWrapped<QRadioButton>;
