// Names as the host has them, wherever the result window shows or writes one:
// files whose names hold the characters a Windows name cannot, a byte that is
// no UTF-8 and Czech letters, in a folder whose name holds some of them, are
// found by a search and read back from the list, from the reports the user
// saves (CSV and HTML), from the question that names each file when they are
// deleted one by one, and from the progress box.

#include "ui/cleaner/TCleanResult.h"

#include "tests/ui/cleaner/ResultWindowFixture.h"

#include "core/Settings.h"
#include "platform/NameMapping.h"
#include "platform/Paths.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/SaveFileScript.h"
#include "tests/support/ui/MessageBoxScript.h"
#include "tests/support/ui/ShellExecuteScript.h"
#include "ui/shared/TInfoBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

struct NameCase
{
    const char* what;
    QByteArray host;
    QString shown;
};

const NameCase kNames[] = {
    {"colon", "report:final.tmp", "report:final.tmp"},
    {"wildcards, bar and angle brackets", "a?b*c|<d>.tmp", "a?b*c|<d>.tmp"},
    {"quotation marks", "say \"hi\".tmp", "say \"hi\".tmp"},
    {"backslash", "back\\slash.tmp", "back\\slash.tmp"},
    {"a byte of no UTF-8", "bad\xff.tmp", QString("bad") + QChar(0xFFFD) + ".tmp"},
    {"Czech letters", "P\xc5\x99\xc3\xadli\xc5\xa1 \xc5\xbelu\xc5\xa5ou\xc4\x8dk\xc3\xbd.tmp",
     QString::fromUtf8("Příliš žluťoučký.tmp")},
};

const QByteArray kFolderHost = "Slo\xc5\xbeka:1";
const QString kFolderShown = QString::fromUtf8("D:\\Složka:1\\");

class DisplayNamesTest : public ResultWindowFixture
{
protected:
    void SetUp() override
    {
        ResultWindowFixture::SetUp();
        env.makeFolder("D:\\Reports");
        const QByteArray folder = platform::toHostBytes("D:\\Reports").chopped(7) + kFolderHost;
        ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
        for (const NameCase& name : kNames) {
            const int fd = ::open((folder + '/' + name.host).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            ASSERT_GE(fd, 0) << name.what;
            ::close(fd);
        }
        searcher.AddMaskGroup("*.tmp", "", true);
        searcher.Folders.Add(platform::includeTrailingBackslash("D:\\" + platform::windowsNameFromHost(kFolderHost)));
        searcher.Execute();
        ASSERT_EQ(searcher.Results.Count(), int(std::size(kNames)));
    }

    // The case of a row, by its host name.
    const NameCase* caseOf(const TFileInfoItem& row) const
    {
        const QByteArray host = platform::toHostBytes(row.GetFullName());
        for (const NameCase& name : kNames) {
            if (host.endsWith('/' + name.host)) {
                return &name;
            }
        }
        return nullptr;
    }

    QByteArray exported(const QString& name, int format)
    {
        testsupport::SaveFileScript dialog;
        dialog.answer("D:\\Reports\\" + name, format);
        testsupport::ShellExecuteScript shell;
        window->cbOpenFileAfterExport->setChecked(false);
        QTest::mouseClick(window->BitBtn1, Qt::LeftButton);
        EXPECT_EQ(dialog.pending(), 0);
        return env.readFile("D:\\Reports\\" + name + (format == efCsv ? ".csv" : ".htm"));
    }
};

TEST_F(DisplayNamesTest, ListProgressQuestionAndReportsShowTheHostsNames)
{
    open(rmJunk, 0);
    const QAbstractItemModel* model = window->ListView1->model();
    ASSERT_EQ(model->rowCount(), int(std::size(kNames)));
    for (int i = 0; i < model->rowCount(); ++i) {
        const NameCase* name = caseOf(*searcher.Results.Items(i));
        ASSERT_TRUE(name);
        SCOPED_TRACE(name->what);
        EXPECT_EQ(model->index(i, rcName).data().toString(), name->shown);
        EXPECT_EQ(model->index(i, rcFolder).data().toString(), kFolderShown);
    }

    const QByteArray csv = exported("names", efCsv);
    const QByteArray html = exported("names", efHtml);
    for (const NameCase& name : kNames) {
        SCOPED_TRACE(name.what);
        QString quoted = name.shown;
        quoted.replace('"', "\"\"");
        EXPECT_TRUE(csv.contains(("\"" + quoted + "\",\"" + kFolderShown + "\"").toUtf8())) << csv.toStdString();
        EXPECT_TRUE(html.contains(("<td valign=\"top\">" + name.shown.toHtmlEscaped() + "</td>").toUtf8()));
    }
    EXPECT_TRUE(html.contains(("<td valign=\"top\">" + kFolderShown + "</td>").toUtf8()));

    // Each file, asked about one by one and kept: the question names it as
    // the host has it.
    settings().setFlag(Setting::ConfirmEveryFile, true);
    QStringList asked;
    platform::setMessageBoxHandler([&](const platform::MessageBoxRequest& request) {
        asked << request.text;
        return int(platform::IDNO);
    });
    window->pmVyberVsechny->trigger();
    QTest::keyClick(window->ListView1, Qt::Key_Delete);
    platform::setMessageBoxHandler(nullptr);
    ASSERT_EQ(asked.size(), int(std::size(kNames)));
    for (const NameCase& name : kNames) {
        SCOPED_TRACE(name.what);
        EXPECT_TRUE(asked.contains("Smazat\n\r" + kFolderShown + name.shown + " ?"));
    }
    EXPECT_EQ(searcher.Results.Count(), int(std::size(kNames))) << "every file was kept";

    // The progress box, which the searches and the deletion tell the path
    // they are at, shows each file as the host has it.
    InfoBox->ShowInfo(window.get(), "DiskCleaner", "Odstraňuji", QString(), false, 0, true, true, false);
    for (int i = 0; i < searcher.Results.Count(); ++i) {
        const TFileInfoItem& row = *searcher.Results.Items(i);
        SCOPED_TRACE(caseOf(row)->what);
        InfoBox->SetText2Path(row.GetFullName());
        EXPECT_EQ(InfoBox->Label2->text(), kFolderShown + caseOf(row)->shown);
    }
    InfoBox->hide();
}

} // namespace
