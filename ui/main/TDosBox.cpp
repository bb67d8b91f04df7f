/*
 * Builds the console output window: a list of output lines with a copy-to-clipboard popup menu, a
 * bottom panel with "Přerušit" and "Zavřít", and a 500 ms timer that asks the runner in DosMemo to
 * read more output. The runner writes through OutputLines(), a ListLines sink that holds new lines
 * back until its flush puts them into the list. Each activation clears Cancelled and disables
 * OwnerForm, and hiding enables it again and emits hidden(). Escape and the window manager's close
 * are gated by whether "Přerušit" and "Zavřít" are enabled.
 */
#include "ui/main/TDosBox.h"

#include "ui/shared/FontUnits.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

// New lines wait in a batch and go into the list together, brought into view
// once per batch: one layout of the list per batch, not one per line.
class TDosBox::ListLines : public TDosMemoLines
{
public:
    // The list is not owned; the sink lives as long as the window, which deletes it.
    explicit ListLines(QListWidget* list) : m_list(list) {}

    // Pending lines are counted too, so the runner sees the total as if every line were already in
    // the list.
    int lineCount() const override { return m_list->count() + static_cast<int>(m_pending.size()); }

    void addLine(const QString& line) override { m_pending.append(line); }

    // The last line is the newest pending one if there is any. With nothing pending and an empty
    // list, the replacement becomes the first line; otherwise the list's last item is edited in
    // place. For example, with 3 items and nothing pending, item 2 gets the new text.
    void replaceLastLine(const QString& line) override
    {
        if (!m_pending.isEmpty()) {
            m_pending.last() = line;
        } else if (m_list->count() == 0) {
            m_pending.append(line);
        } else {
            m_list->item(m_list->count() - 1)->setText(line);
        }
    }

    void flush() override
    {
        // An empty batch neither moves the current row nor scrolls.
        if (m_pending.isEmpty()) {
            return;
        }
        // All pending lines go in with one call, then the last row is made current and scrolled
        // into view once for the whole batch.
        m_list->addItems(m_pending);
        m_pending.clear();
        const int last = m_list->count() - 1;
        m_list->setCurrentRow(last);
        m_list->scrollToBottom();
    }

private:
    QListWidget* m_list;
    QStringList m_pending;
};

// A tool window with a title bar and minimize/maximize buttons but, because of
// CustomizeWindowHint, no close box.
TDosBox::TDosBox(QWidget* parent)
    : TFormEvents<QDialog>(parent,
                           Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint)
{
    setObjectName(QStringLiteral("DosBox"));
    setWindowTitle(QStringLiteral("Výpis systému DOS"));
    // As wide as the 54-character separators the check tools print.
    const FontUnits u(this);
    // The sum is the text width of 54 '=' characters plus the cell padding, the scroll bar, the
    // left and right layout margins and 8 pixels. The window takes the larger of this and 427 font
    // units.
    const int separator = u.textWidth(QString(54, QLatin1Char('='))) + FontUnits::CellPadding +
                          style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                          2 * style()->pixelMetric(QStyle::PM_LayoutLeftMargin) + 8;
    resize(std::max(u.x(427), separator), u.y(269));

    outputListBox = new QListWidget(this);
    outputListBox->setObjectName(QStringLiteral("outputListBox"));
    outputListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    outputListBox->setUniformItemSizes(true);
    // The popup menu opens at the click point, mapped from the list's viewport to screen
    // coordinates.
    outputListBox->setContextMenuPolicy(Qt::CustomContextMenu);

    pmOutputListBox = new QMenu(this);
    pmOutputListBox->setObjectName(QStringLiteral("pmOutputListBox"));
    pmKopirovatDoScrhanky = pmOutputListBox->addAction(QStringLiteral("Zkopírovat text do schránky"));
    pmKopirovatDoScrhanky->setObjectName(QStringLiteral("pmKopirovatDoScrhanky"));
    connect(pmKopirovatDoScrhanky, &QAction::triggered, this, &TDosBox::pmKopirovatDoScrhankyClick);
    connect(outputListBox, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { pmOutputListBox->popup(outputListBox->viewport()->mapToGlobal(pos)); });

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // The panel is at least the font height plus 24 pixels tall, so the buttons fit inside its
    // 8-pixel margins.
    Panel1->setFixedHeight(std::max(u.y(41), u.metrics().height() + 24));
    btnCancel = new QPushButton(QStringLiteral("Přerušit"), Panel1);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnClose = new QPushButton(QStringLiteral("Zavřít"), Panel1);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // Neither button becomes the dialog's default, so Enter in the window clicks neither of them.
    btnCancel->setAutoDefault(false);
    btnClose->setAutoDefault(false);
    connect(btnCancel, &QPushButton::clicked, this, &TDosBox::btnCancelClick);
    connect(btnClose, &QPushButton::clicked, this, &TDosBox::btnCloseClick);

    auto* buttons = new QHBoxLayout(Panel1);
    buttons->setContentsMargins(8, 8, 8, 8);
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnClose);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(outputListBox);
    layout->addWidget(Panel1);

    trParseOutput = new QTimer(this);
    trParseOutput->setObjectName(QStringLiteral("trParseOutput"));
    // The timer is only set up here; the window's user starts it.
    trParseOutput->setInterval(500);
    connect(trParseOutput, &QTimer::timeout, this, &TDosBox::trParseOutputTimer);

    m_lines = new ListLines(outputListBox);
    FormCreate();
}

TDosBox::~TDosBox()
{
    delete m_lines;
}

TDosMemoLines* TDosBox::OutputLines()
{
    return m_lines;
}

// Only lines already in the list are returned; pending lines that have not been flushed are left
// out.
QStringList TDosBox::Lines() const
{
    QStringList lines;
    for (int i = 0; i < outputListBox->count(); ++i) {
        lines << outputListBox->item(i)->text();
    }
    return lines;
}

void TDosBox::FormCreate()
{
    Cancelled = false;
}

void TDosBox::FormActivate()
{
    // A cancel that was set before this activation no longer counts.
    Cancelled = false;
    if (OwnerForm) {
        OwnerForm->setEnabled(false);
    }
}

void TDosBox::FormHide()
{
    if (OwnerForm) {
        OwnerForm->setEnabled(true);
    }
    // Sent after the owner is enabled again.
    emit hidden();
}

void TDosBox::btnCancelClick()
{
    Cancelled = true;
}

void TDosBox::btnCloseClick()
{
    close();
}

void TDosBox::trParseOutputTimer()
{
    // Does nothing while no runner is attached.
    if (DosMemo) {
        DosMemo->ReadOutput();
    }
}

void TDosBox::pmKopirovatDoScrhankyClick()
{
    ListBoxToClipBoard();
}

// Each line counts as its first 255 characters plus 3. Copying stops at the first line that brings
// the running count to 1024 or more, and that line and every later one are left out. For example,
// four lines of 255 characters count 258, 516, 774 and 1032, so three lines are copied.
QString TDosBox::ClipboardText(const QStringList& lines)
{
    constexpr int BufferSize = 1024;
    QString text;
    int count = 0;
    for (const QString& line : lines) {
        const QString cut = line.left(255);
        count += static_cast<int>(cut.size()) + 3;
        if (count >= BufferSize) {
            break;
        }
        text += cut + QStringLiteral("\r\n");
    }
    return text;
}

void TDosBox::ListBoxToClipBoard()
{
    if (!outputListBox) {
        return;
    }
    QGuiApplication::clipboard()->setText(ClipboardText(Lines()));
}

bool TDosBox::event(QEvent* event)
{
    // An activation that the window system reports only after the window was
    // hidden (a click on "Zavřít" while inactive) must not disable the owner
    // again, since no later hide would enable it.
    if (event->type() == QEvent::WindowActivate && isVisible()) {
        FormActivate();
    }
    return TFormEvents<QDialog>::event(event);
}

void TDosBox::closeEvent(QCloseEvent* event)
{
    // While the command runs only "Přerušit" may end it: a close from the
    // window manager must not leave the run going behind a hidden window.
    if (!btnClose->isEnabled()) {
        event->ignore();
        return;
    }
    // Not QDialog's close, which would go through reject().
    event->accept();
}

void TDosBox::reject()
{
    // Escape is "Přerušit" (the cancel button), never a close.
    if (btnCancel->isEnabled()) {
        // click() emits clicked, which runs btnCancelClick and sets Cancelled. While "Přerušit" is
        // disabled, Escape does nothing.
        btnCancel->click();
    }
}
