/*
 * Tests message boxes, folder browsing and the shell dialog hooks, both through scripted handlers
 * and through the real Qt dialogs. Scripted cases install a MessageBoxScript, a
 * FolderBrowserScript or a picker function that answers in place of a user. Real-dialog cases use
 * answerModal, which polls for the modal widget from a timer while the blocking call runs its own
 * event loop. RealMessageBoxTest removes the installed message-box handler for each test and
 * restores it afterwards, so messageBox shows a real QMessageBox. The checks cover button sets
 * chosen by MB_ flags, default buttons, Escape, icons, plain-text line breaks, fitting on the
 * screen and mapping between host paths and drive paths.
 */
#include "platform/ui/MessageBox.h"
#include "platform/ShellDialogs.h"
#include "platform/ui/FolderBrowser.h"
#include "platform/ui/WindowFrame.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ui/MessageBoxScript.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace platform;

namespace {

TEST(MessageBoxScriptTest, AnswersExpectedBoxes)
{
    testsupport::MessageBoxScript script;
    // The script answers IDYES to a box whose text matches this fragment and records every box
    // shown.
    script.expect("ukončit", IDYES);
    EXPECT_EQ(messageBox(nullptr, "Opravdu ukončit Quorvelle?", "Potvrzení", MB_YESNO | MB_ICONQUESTION), IDYES);
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown().first().caption, "Potvrzení");
    EXPECT_EQ(script.shown().first().flags, unsigned(MB_YESNO | MB_ICONQUESTION));
    // Zero pending means every expected box was used.
    EXPECT_EQ(script.pending(), 0);
}

// Runs `answer` on the first modal widget of type W that shows, from a timer,
// while `open` runs the modal loop.
template <typename W>
void answerModal(const std::function<void(W*)>& answer, const std::function<void()>& open)
{
    bool answered = false;
    QTimer poll;
    poll.setInterval(10);
    // The timer ticks inside the modal loop that open starts, so it finds the widget once it
    // shows; stopping first keeps the answer from running twice.
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        // qobject_cast gives null for modal widgets of other types, which are skipped.
        if (W* widget = qobject_cast<W*>(QApplication::activeModalWidget())) {
            poll.stop();
            answered = true;
            answer(widget);
        }
    });
    poll.start();
    open();
    // False means open returned before any modal widget of type W appeared.
    EXPECT_TRUE(answered);
}

// The real box, with the test's handler taken away for the length of the test.
class RealMessageBoxTest : public ::testing::Test
{
protected:
    // An empty handler makes messageBox build the real dialog; the previous handler is kept so
    // later tests get it back.
    void SetUp() override { m_previous = setMessageBoxHandler({}); }
    void TearDown() override { setMessageBoxHandler(m_previous); }

private:
    MessageBoxHandler m_previous;
};

TEST_F(RealMessageBoxTest, ButtonsIconsDefaultsAndCancel)
{
    struct Case
    {
        unsigned flags;
        QStringList texts;     // the buttons, in any order
        QString defaultButton; // text of the focused default
        QString press;         // button to press; empty: Escape
        int expected;
        QMessageBox::Icon icon;
    };
    // Each row holds the flags, the expected buttons, the expected default, the button to press
    // (empty means Escape), the expected return and the icon. Escape gives IDCANCEL when a cancel
    // button exists; otherwise it gives IDOK, IDNO or IDABORT. MB_DEFBUTTONn picks the nth button,
    // so MB_DEFBUTTON2 on yes/no selects the second.
    const Case cases[] = {
        {MB_OK, {"OK"}, "OK", "", IDOK, QMessageBox::NoIcon},
        {MB_OKCANCEL | MB_ICONINFORMATION, {"OK", "Storno"}, "OK", "", IDCANCEL, QMessageBox::Information},
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, {"Ano", "Ne"}, "Ne", "Ano", IDYES, QMessageBox::Question},
        {MB_YESNO | MB_ICONWARNING, {"Ano", "Ne"}, "Ano", "", IDNO, QMessageBox::Warning},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, {"Ano", "Ne", "Storno"}, "Storno", "Ne", IDNO, QMessageBox::NoIcon},
        {MB_YESNOCANCEL, {"Ano", "Ne", "Storno"}, "Ano", "", IDCANCEL, QMessageBox::NoIcon},
        {MB_ABORTRETRYIGNORE | MB_ICONERROR | MB_DEFBUTTON2,
         {"Přerušit", "Opakovat", "Ignorovat"},
         "Opakovat",
         "Ignorovat",
         IDIGNORE,
         QMessageBox::Critical},
        {MB_ABORTRETRYIGNORE, {"Přerušit", "Opakovat", "Ignorovat"}, "Přerušit", "", IDABORT, QMessageBox::NoIcon},
        {MB_RETRYCANCEL | MB_DEFBUTTON3,
         {"Opakovat", "Storno"},
         "Opakovat",
         "Opakovat",
         IDRETRY,
         QMessageBox::NoIcon}, // a default beyond the set falls back to the first button
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.flags);
        QStringList texts;
        QString defaultText, title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // Starts as RichText so that finding PlainText proves the box set it.
        Qt::TextFormat format = Qt::RichText;
        int result = 0;
        answerModal<QMessageBox>(
            [&](QMessageBox* box) {
                title = box->windowTitle();
                text = box->text();
                format = box->textFormat();
                icon = box->icon();
                QAbstractButton* toPress = nullptr;
                for (QAbstractButton* button : box->buttons()) {
                    texts << button->text();
                    if (button->text() == t.press) {
                        toPress = button;
                    }
                }
                if (box->defaultButton()) {
                    defaultText = box->defaultButton()->text();
                }
                if (toPress) {
                    toPress->click();
                } else {
                    QTest::keyClick(box, Qt::Key_Escape);
                }
            },
            [&] { result = messageBox(nullptr, "Řádek 1\r\n<b>Řádek 2</b>", "Titulek", t.flags); });
        // Sorting makes the comparison independent of button layout order, which Qt styles may
        // change.
        texts.sort();
        QStringList expectedTexts = t.texts;
        expectedTexts.sort();
        EXPECT_EQ(texts, expectedTexts);
        EXPECT_EQ(defaultText, t.defaultButton);
        EXPECT_EQ(result, t.expected);
        EXPECT_EQ(icon, t.icon);
        EXPECT_EQ(title, "Titulek");
        EXPECT_EQ(text, "Řádek 1\n<b>Řádek 2</b>");
        EXPECT_EQ(format, Qt::PlainText);
    }
}

// A box never exceeds the screen's available area: a text too long for it
// (the start-up warning naming twenty long [Folders] entries) scrolls inside
// the box, whose title bar and buttons stay in view; a short one does not.
TEST_F(RealMessageBoxTest, ATextTooLongForTheScreenScrollsInsideTheBox)
{
    // Twenty long warnings joined by CR CR make a text taller than a screen; each CR is expected
    // to become a newline.
    QStringList entries;
    for (int i = 0; i < 20; ++i) {
        entries << QStringLiteral("Položka Folder%1=/srv/sdílené/projekty/velmi-dlouhá-cesta-%1/podsložka/další "
                                  "v části [Folders] souboru host.ini neleží na žádné jednotce z části [Drives]. "
                                  "Opravte cestu, nebo přidejte jednotku, na které složka leží.")
                       .arg(i);
    }
    const struct
    {
        const char* name;
        QString text;
        bool scrolls;
    } cases[] = {
        {"short", QStringLiteral("Soubor nebyl nalezen."), false},
        {"twenty entries", entries.join(QStringLiteral("\r\r")), true},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        // The box's frame must fit inside the primary screen's available area.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QRect frame;
        QRect button;
        QSize boxSize;
        QString text;
        const QAbstractScrollArea* scroll = nullptr;
        int scrollRange = 0;
        answerModal<QMessageBox>(
            [&](QMessageBox* box) {
                // Lets pending layout and move events apply, so position and size are final before
                // measuring.
                QApplication::processEvents();
                // Its place is its frame's: the box with its title bar and borders.
                frame = QRect(box->pos(), box->size().grownBy(frameMargins(box)));
                boxSize = box->size();
                text = box->text();
                QAbstractButton* ok = box->buttons().value(0);
                button = QRect(ok->mapTo(box, QPoint(0, 0)), ok->size());
                // The scrolling text is found by its object name; its absence for the short text
                // is part of the check.
                scroll = box->findChild<QAbstractScrollArea*>(QStringLiteral("MessageText"));
                // A positive maximum means part of the text lies beyond the visible area.
                scrollRange = scroll ? scroll->verticalScrollBar()->maximum() : 0;
                QTest::keyClick(box, Qt::Key_Escape);
            },
            [&] { messageBox(nullptr, t.text, "Upozornění", MB_OK | MB_ICONWARNING); });
        EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "×"
                                          << frame.height() << " in " << area.width() << "×" << area.height();
        // The button, mapped into box coordinates, must lie inside the box, so limiting the box's
        // height did not push it out of view.
        EXPECT_TRUE(QRect(QPoint(0, 0), boxSize).contains(button)) << "the button is in the box";
        EXPECT_EQ(text, QString(t.text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
        EXPECT_EQ(scroll != nullptr, t.scrolls);
        if (t.scrolls) {
            EXPECT_GT(scrollRange, 0) << "the rest of the text is reached by scrolling";
        }
    }
}

class FolderBrowserTest : public ::testing::Test
{
protected:
    // Each test gets a fresh environment as a fixture member.
    testsupport::TestEnv env;
};

TEST_F(FolderBrowserTest, MapsBetweenHostAndWindowsPaths)
{
    const QString d = env.addDrive('D');
    QStringList starts;
    QStringList answers = {env.root() + "/elsewhere", d, env.hostPath("C:\\Users\\test\\Recent") + "/"};
    // Each call returns the next queued answer, or an empty string, which acts as cancel, once the
    // queue runs out.
    const HostFolderPicker picker = [&](const QString& title, const QString& start) {
        EXPECT_EQ(title, "Nalistovat adresář");
        starts << start;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    };
    {
        // A folder outside the drives is refused and the user asked again.
        testsupport::MessageBoxScript script;
        script.expect("neleží na žádné jednotce", IDOK);
        // The first answer lies outside every drive, so after the box the picker is asked again;
        // the second answer is the D: root, reported as D:\\.
        EXPECT_EQ(browseForFolderWith("Nalistovat adresář", picker), "D:\\");
    }
    // The first call starts in the C: Documents folder, and the retry starts in the refused
    // folder.
    EXPECT_EQ(starts, (QStringList{env.hostPath("C:\\Users\\test\\Documents"), env.root() + "/elsewhere"}));
    // The trailing slash on the host folder does not appear in the returned drive path.
    EXPECT_EQ(browseForFolderWith("Nalistovat adresář", picker), "C:\\Users\\test\\Recent");
    EXPECT_EQ(browseForFolderWith("Nalistovat adresář", picker), ""); // cancelled
}

TEST_F(FolderBrowserTest, RealDialogAnswersAWindowsPath)
{
    env.makeFolder("C:\\Data\\Fotky");
    // Installs the real dialogs, so browseForFolder opens a QFileDialog.
    installShellDialogs();
    QString title;
    QString result;
    answerModal<QFileDialog>(
        [&](QFileDialog* dialog) {
            title = dialog->windowTitle();
            // The dialog is pointed at the host folder and accepted; the answer must come back as
            // a drive path.
            dialog->setDirectory(env.hostPath("C:\\Data\\Fotky"));
            static_cast<QDialog*>(dialog)->accept(); // QFileDialog::accept is protected
        },
        [&] { result = browseForFolder("Nalistovat adresář pro test", 0); });
    // Removes the handler that installShellDialogs set, so later tests do not open real dialogs.
    setBrowseForFolderHandler({});
    EXPECT_EQ(title, "Nalistovat adresář pro test");
    EXPECT_EQ(result, "C:\\Data\\Fotky");
}

TEST(ShellDialogs, CancelledWithoutAHandler)
{
    setBrowseForFolderHandler({});
    // With no handler, browsing returns an empty string, as if cancelled.
    EXPECT_EQ(browseForFolder("x", 0), "");
    testsupport::FolderBrowserScript script;
    script.answer("C:\\Temp");
    EXPECT_EQ(browseForFolder("x", 0), "C:\\Temp");
    // The script's single answer is used up, so this call returns empty, yet both calls count as
    // asked.
    EXPECT_EQ(browseForFolder("x", 0), "");
    EXPECT_EQ(script.asked(), 2);
}

} // namespace
