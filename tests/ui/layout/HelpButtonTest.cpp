// Every help button of every window answers when the help file is missing:
// a click says which file was not found, as the main menu's help does.

#include "platform/Files.h"
#include "platform/Folders.h"
#include "tests/gallery/WindowGallery.h"
#include "tests/support/ui/MessageBoxScript.h"
#include "ui/shared/hh.h"

#include <QApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Ampersands are stripped first so a mnemonic marker does not block a match, e.g. "&?" becomes
// "?"; only exact captions count, so a longer caption that merely contains one is not a help
// button.
bool isHelpButton(const QPushButton* button)
{
    const QString caption = QString(button->text()).remove(QLatin1Char('&'));
    return caption == QStringLiteral("Nápověda") || caption == QStringLiteral("?");
}

TEST(HelpButtonTest, EveryHelpButtonSaysThatTheHelpFileIsMissing)
{
    // Shared by every window's visit so a button reached again through another window is clicked
    // once; windows gets one name per clicked button, silent one entry per button whose click gave
    // no fitting box.
    QSet<const QPushButton*> clicked;
    QStringList windows;
    QStringList silent;
    {
        // The inner block ends the gallery, the help session and the box script before the
        // expectations run.
        WindowGallery gallery;
        hhInitialization();
        const QString helpFile = platform::programFolder() + QStringLiteral("tamberly.chm");
        // The test depends on the help file being absent; if it exists, the test stops before any
        // click could open it.
        ASSERT_FALSE(platform::fileExists(helpFile));
        testsupport::MessageBoxScript boxes;
        // Every box is answered with OK so no box waits for input and blocks the next click.
        boxes.answerAll(platform::IDOK);
        gallery.visitAll([&](const QString& name, QWidget* window) {
            for (QPushButton* button : window->findChildren<QPushButton*>()) {
                if (!isHelpButton(button) || !button->isVisibleTo(window) || clicked.contains(button)) {
                    continue;
                }
                clicked.insert(button);
                windows << name;
                // Counted before the click so exactly one new box is needed: none, or a second
                // one, marks the button as silent.
                const qsizetype before = boxes.shown().size();
                // Clicked through the window, as the mouse's click reaches it.
                QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                                  button->mapTo(window, button->rect().center()));
                // Lets queued events run so a box raised by the click is recorded before it is
                // counted.
                QApplication::processEvents();
                if (boxes.shown().size() != before + 1 ||
                    !boxes.shown().last().text.contains(QStringLiteral("„") + helpFile +
                                                        QStringLiteral("“ nebyl nalezen"))) {
                    silent << name + QStringLiteral(" (") + button->objectName() + QLatin1Char(')');
                }
            }
        });
        hhFinalization();
    }
    // Windows are checked by name with an optional numbered suffix: "settings-2" matches
    // "settings", "settings-old" does not.
    EXPECT_TRUE(silent.isEmpty()) << silent.join(QStringLiteral(", ")).toStdString();
    // The help buttons of these windows were all found and clicked.
    for (const char* name : {"settings", "cleaner", "result-junk", "junk-groups", "internet-cache", "drive-details",
                             "folder-statistics", "watcher"}) {
        EXPECT_FALSE(windows
                         .filter(QRegularExpression(QStringLiteral("^") + QString::fromLatin1(name) +
                                                    QStringLiteral("(-\\d+)?$")))
                         .isEmpty())
            << name
            << " has no help button that was clicked; clicked in: " << windows.join(QStringLiteral(", ")).toStdString();
    }
}

} // namespace
