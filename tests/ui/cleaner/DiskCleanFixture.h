#pragma once

// The cleaner window in a sandbox: drive C: of the sandbox and a fixed drive
// D:, the program's start-up windows, and the window opened as the main
// window opens it.

#include "platform/WinTypes.h"
#include "tests/support/TestEnv.h"
#include "ui/cleaner/TDiskClean.h"
#include "ui/main/StartupWindows.h"
#include "ui/main/TMainForm.h"

#include <QApplication>
#include <QListWidget>

#include <gtest/gtest.h>

#include <memory>

class DiskCleanFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        env.addDrive('D', platform::DriveFixed, "DATA");
        windows = std::make_unique<StartupWindows>();
    }

    void TearDown() override
    {
        if (DiskClean) {
            DiskClean->Idle = true;
            delete DiskClean.data();
        }
        windows.reset();
    }

    TDiskClean* open()
    {
        MainForm->DiskCleanerMClick();
        QCoreApplication::processEvents();
        return DiskClean;
    }

    // Closes the window as the user does and lets it free itself.
    void closeWindow()
    {
        DiskClean->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void file(const QString& path, qint64 size, char fill = 'x') { env.writeFile(path, QByteArray(size, fill)); }

    // The lines of a check list: "# heading", "[x] ticked", "[ ] not ticked".
    static QStringList lines(const QListWidget* list)
    {
        QStringList result;
        for (int i = 0; i < list->count(); ++i) {
            const QListWidgetItem* item = list->item(i);
            const QVariant state = item->data(Qt::CheckStateRole);
            const QString mark = !state.isValid() ? "# " : state.toInt() == Qt::Checked ? "[x] " : "[ ] ";
            result << mark + item->text();
        }
        return result;
    }

    static void tick(QListWidget* list, int row, bool ticked)
    {
        list->item(row)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }

    static void tickAll(QListWidget* list, bool ticked)
    {
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->data(Qt::CheckStateRole).isValid()) {
                tick(list, i, ticked);
            }
        }
    }

    // A search path line, ticked.
    void addSearchPath(const QString& path)
    {
        auto* item = new QListWidgetItem(path, DiskClean->PathSelector);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }

    testsupport::TestEnv env;
    std::unique_ptr<StartupWindows> windows;
};
