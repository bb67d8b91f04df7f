#pragma once

// Acts on a modal window from inside its modal loop: the test schedules the
// action, then starts the command that shows the window. The action runs
// once, as soon as a visible modal window of type W is the active modal
// window; when none shows within the time-out, the test fails.

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace testsupport {

// The object name of a scheduled action that has not run yet.
inline constexpr char kPendingModalAction[] = "testsupport.whenModal";

// Drops the actions still waiting for their window, so that none outlives
// its test and acts on the next test's windows with the last one's state.
inline void cancelPendingModalActions()
{
    const QList<QTimer*> pending =
        qApp->findChildren<QTimer*>(QString::fromLatin1(kPendingModalAction), Qt::FindDirectChildrenOnly);
    for (QTimer* timer : pending) {
        timer->stop();
        delete timer;
    }
}

template <typename W>
void whenModal(std::function<void(W*)> action, int timeoutMs = 20000)
{
    auto* timer = new QTimer(qApp);
    timer->setObjectName(QString::fromLatin1(kPendingModalAction));
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, waited, action = std::move(action), timeoutMs] {
        W* window = qobject_cast<W*>(QApplication::activeModalWidget());
        if (window && window->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(window);
            return;
        }
        *waited += timer->interval();
        if (*waited > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal " << W::staticMetaObject.className() << " appeared";
        }
    });
    timer->start(5);
}

// While alive, a modal window of type W is a test failure: it is reported
// and closed with done(2), so the test goes on instead of hanging.
template <typename W>
class ModalGuard
{
public:
    ModalGuard()
    {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [] {
            if (W* window = qobject_cast<W*>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "unexpected modal " << W::staticMetaObject.className();
                window->done(2);
            }
        });
        m_timer.start(5);
    }

private:
    QTimer m_timer;
};

} // namespace testsupport
