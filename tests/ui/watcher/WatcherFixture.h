#pragma once

// The program's start-up windows in a sandbox with the drives C: (fixed,
// "SYSTEM") and D: (removable, "USB"), for the watcher's tests.

#include "core/DiskList.h"
#include "platform/WinTypes.h"
#include "tests/support/TestEnv.h"
#include "ui/main/StartupWindows.h"
#include "ui/main/TMainForm.h"
#include "ui/watcher/TDiskWatcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>

#include <gtest/gtest.h>

#include <memory>

// The literal's bytes, its zero bytes included.
template <std::size_t N>
QByteArray RawBytes(const char (&text)[N])
{
    return QByteArray(text, N - 1);
}

class WatcherFixture : public ::testing::Test
{
protected:
    void SetUp() override { driveD = env.addDrive('D', platform::DriveRemovable, "USB"); }

    void writeSettings(const QByteArray& text) { env.writeFile("C:\\Program\\pellwick.ini", text); }
    QByteArray settingsFile() const { return env.readFile("C:\\Program\\pellwick.ini"); }

    void start() { windows = std::make_unique<StartupWindows>(); }

    // D: keeps its drive type but loses its folder: a drive without media,
    // which is low whenever it is watched.
    void makeDriveDNotReady() { ASSERT_TRUE(QDir(driveD).removeRecursively()); }

    TDiskList& list() const { return *MainForm->DiskList; }

    // Lets a window that closed itself go away.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    testsupport::TestEnv env;
    QString driveD;
    std::unique_ptr<StartupWindows> windows;
};
