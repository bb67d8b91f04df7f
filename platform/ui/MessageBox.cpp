#include "platform/ui/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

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

int showRealBox(const MessageBoxRequest& request)
{
    QMessageBox box(request.owner ? request.owner : QApplication::activeWindow());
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
