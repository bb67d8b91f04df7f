#include "platform/ui/MessageBox.h"

#include "platform/ui/WindowFrame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QWindow>

#include <algorithm>
#include <cmath>

#include <mutex>
#include <utility>
#include <vector>

namespace platform {

namespace {

struct HandlerSlot
{
    std::mutex mutex;
    MessageBoxHandler handler;
};

HandlerSlot& handlerSlot()
{
    static HandlerSlot slot;
    return slot;
}

struct ButtonDef
{
    int id;
    const char* text;
    QMessageBox::ButtonRole role;
};

std::vector<ButtonDef> buttonsOf(unsigned flags)
{
    const ButtonDef ok{IDOK, "OK", QMessageBox::AcceptRole};
    const ButtonDef cancel{IDCANCEL, "Storno", QMessageBox::RejectRole};
    const ButtonDef yes{IDYES, "Ano", QMessageBox::YesRole};
    const ButtonDef no{IDNO, "Ne", QMessageBox::NoRole};
    const ButtonDef abort{IDABORT, "Přerušit", QMessageBox::RejectRole};
    const ButtonDef retry{IDRETRY, "Opakovat", QMessageBox::AcceptRole};
    const ButtonDef ignore{IDIGNORE, "Ignorovat", QMessageBox::AcceptRole};
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {ok, cancel};
    case MB_ABORTRETRYIGNORE:
        return {abort, retry, ignore};
    case MB_YESNOCANCEL:
        return {yes, no, cancel};
    case MB_YESNO:
        return {yes, no};
    case MB_RETRYCANCEL:
        return {retry, cancel};
    default:
        return {ok};
    }
}

QMessageBox::Icon iconOf(unsigned flags)
{
    switch (flags & MB_ICONMASK) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// A message box never exceeds its screen's available area: a text too long
// for it (a list of twenty paths) scrolls inside the box, while the title bar
// and the buttons stay in view.
class ScreenBoundMessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        // The box sizes and places itself here.
        QMessageBox::showEvent(event);
        if (!m_textScrolls) {
            fitIntoScreen();
        }
        // The desktop may put the box's inside where its frame was meant to
        // go the first time: once the frame is known, it is kept in the area.
        whenFramed(this, [](QWidget* box) {
            const QRect area = box->screen()->availableGeometry();
            const QRect frame = box->frameGeometry();
            const QPoint inside(
                std::clamp(frame.x(), area.left(), std::max(area.left(), area.left() + area.width() - frame.width())),
                std::clamp(frame.y(), area.top(), std::max(area.top(), area.top() + area.height() - frame.height())));
            if (inside != frame.topLeft()) {
                box->windowHandle()->setFramePosition(inside);
            }
        });
    }

private:
    void fitIntoScreen()
    {
        const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
        auto* grid = qobject_cast<QGridLayout*>(layout());
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (!screen || !grid || !label || grid->indexOf(label) < 0) {
            return;
        }
        grid->activate();
        const QSize room = screen->availableGeometry().size().shrunkBy(frameMargins(this));
        if (width() <= room.width() && height() <= room.height()) {
            return;
        }
        m_textScrolls = true;
        // What the box needs besides its text.
        const QSize others = size() - label->size();
        int row = 0;
        int column = 0;
        int rowSpan = 0;
        int columnSpan = 0;
        grid->getItemPosition(grid->indexOf(label), &row, &column, &rowSpan, &columnSpan);
        // The box's own label keeps the text (and is what text() reads) but
        // is left out: the box would size itself to it again.
        grid->removeWidget(label);
        label->hide();

        // The text as the label shows it, wrapped at words (or anywhere in a
        // word longer than the line), on the box's own background.
        auto* text = new QTextEdit(this);
        text->setObjectName(QStringLiteral("MessageText"));
        text->setReadOnly(true);
        text->setTabChangesFocus(true);
        text->setFrameShape(QFrame::NoFrame);
        text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        QPalette palette = text->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
        text->setPalette(palette);
        text->document()->setDocumentMargin(0);
        text->setPlainText(label->text());
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, text);
        const int textWidth = std::max(1, std::min(label->width(), room.width() - others.width() - bar));
        text->document()->setTextWidth(textWidth);
        const int textHeight = static_cast<int>(std::ceil(text->document()->size().height()));
        text->setFixedSize(textWidth + bar, std::max(1, std::min(textHeight, room.height() - others.height())));
        grid->addWidget(text, row, column, rowSpan, columnSpan);
        // Shown now, while the box shows: the layout counts only shown widgets.
        text->show();

        // The box sizes itself to its layout again, then is placed anew:
        // over its owner, inside the area.
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(this, &request);
        const QRect area = screen->availableGeometry();
        const QMargins frame = frameMargins(this);
        const QSize outer = size().grownBy(frame);
        const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
        const QPoint centre = owner && owner->isVisible() ? owner->frameGeometry().center() : area.center();
        const int x = std::clamp(centre.x() - outer.width() / 2, area.left(),
                                 std::max(area.left(), area.left() + area.width() - outer.width()));
        const int y = std::clamp(centre.y() - outer.height() / 2, area.top(),
                                 std::max(area.top(), area.top() + area.height() - outer.height()));
        move(x, y);
    }

    bool m_textScrolls = false;
};

int showRealBox(const MessageBoxRequest& request)
{
    ScreenBoundMessageBox box(request.owner ? request.owner : QApplication::activeWindow());
    box.setWindowTitle(request.caption);
    box.setTextFormat(Qt::PlainText);
    QString text = request.text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(text);
    box.setIcon(iconOf(request.flags));

    const std::vector<ButtonDef> defs = buttonsOf(request.flags);
    std::vector<std::pair<QAbstractButton*, int>> buttons;
    const int cancelAnswer = messageBoxCancelAnswer(request.flags);
    QPushButton* escape = nullptr;
    for (const ButtonDef& def : defs) {
        QPushButton* button = box.addButton(QString::fromUtf8(def.text), def.role);
        buttons.emplace_back(button, def.id);
        if (def.id == cancelAnswer) {
            escape = button;
        }
    }
    const size_t defaultIndex = (request.flags & MB_DEFMASK) >> 8;
    const size_t index = defaultIndex < buttons.size() ? defaultIndex : 0;
    box.setDefaultButton(static_cast<QPushButton*>(buttons[index].first));
    box.setEscapeButton(escape);

    // The frame shows the caption beside its icon and buttons: the box is
    // at least as wide as that needs, so a short text does not cut it.
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const QFontMetrics title(titleFont);
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        grid->addItem(new QSpacerItem(title.horizontalAdvance(request.caption) + 4 * title.height() + 24, 0,
                                      QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    box.exec();
    const QAbstractButton* clicked = box.clickedButton();
    for (const auto& [button, id] : buttons) {
        if (button == clicked) {
            return id;
        }
    }
    return cancelAnswer;
}

} // namespace

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler)
{
    HandlerSlot& slot = handlerSlot();
    std::lock_guard lock(slot.mutex);
    return std::exchange(slot.handler, std::move(handler));
}

int messageBoxCancelAnswer(unsigned flags)
{
    switch (flags & MB_TYPEMASK) {
    case MB_OK:
        return IDOK;
    case MB_YESNO:
        return IDNO;
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    default:
        return IDCANCEL;
    }
}

int messageBox(QWidget* owner, const QString& text, const QString& caption, unsigned flags)
{
    MessageBoxHandler handler;
    {
        HandlerSlot& slot = handlerSlot();
        std::lock_guard lock(slot.mutex);
        handler = slot.handler;
    }
    const MessageBoxRequest request{owner, text, caption, flags};
    return handler ? handler(request) : showRealBox(request);
}

} // namespace platform
