#pragma once

// A result window over a list of files on a test drive D:, with the
// program's start-up windows around it.

#include "engine/TDiskCleaner.h"
#include "platform/WinTypes.h"
#include "tests/support/TestEnv.h"
#include "ui/cleaner/CleanResultModel.h"
#include "ui/cleaner/ResultListView.h"
#include "ui/cleaner/TCleanResult.h"
#include "ui/main/StartupWindows.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

class ResultWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        env.addDrive('D', platform::DriveFixed, "DATA");
        windows = std::make_unique<StartupWindows>();
    }

    void TearDown() override
    {
        window.reset();
        windows.reset();
    }

    // A file of the given size on disk and its row.
    TFileInfoItem* addFile(const QString& path, int size, qint16 group = 0, quint8 kind = ikFile)
    {
        env.writeFile(path, QByteArray(size, 'x'));
        return searcher.Results.AddFile(path, kind, clWindow, clWindowText, group, true);
    }

    // The usual list: three junk files in two folders, one empty file, a
    // temporary-folder file and the recycle-bin row.
    void addJunk()
    {
        addFile("D:\\A\\one.tmp", 100);
        addFile("D:\\A\\Sub\\two.bak", 2000);
        addFile("D:\\B\\three.tmp", 30);
        addFile("D:\\B\\empty.tmp", 0);
        addFile("C:\\Temp\\t.dat", 5, gidTempDir, ikTempFile);
        TFileInfoItem* bin = searcher.Results.AddEntry("položky v odpadkovém koši", "{Odpadkový koš}", ikRecycleBin,
                                                       clWindow, clWindowText, gidTrashBins, false);
        bin->Size = 50;
        searcher.Results.AddToTotalSize(50);
    }

    void open(int mode, quint8 level)
    {
        window = std::make_unique<TCleanResult>();
        window->SearchResult = &searcher;
        window->SearchMode = mode;
        window->SetSafetyLevel(level);
        window->show();
        QCoreApplication::processEvents();
    }

    // The rows the list paints as selected.
    QStringList highlighted() const
    {
        QStringList result;
        const QAbstractItemModel* model = window->ListView1->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 0).data(CleanResultModel::MarkedRole).toBool()) {
                result << model->index(row, rcName).data().toString();
            }
        }
        return result;
    }

    // Declared first: the sandbox outlives the windows.
    testsupport::TestEnv env;
    std::unique_ptr<StartupWindows> windows;
    TDiskCleaner searcher;
    std::unique_ptr<TCleanResult> window;
};
