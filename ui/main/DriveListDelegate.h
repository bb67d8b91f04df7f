#pragma once

// Paints the drive list's free-space column across the percent column when a
// row has no percent, so "Jednotka není připravena" is read whole.

#include <QStyledItemDelegate>

class DriveListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
