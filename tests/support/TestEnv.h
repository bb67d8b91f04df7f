#pragma once

// A sandbox for one test: a fresh prefix with its own host.ini, HOME, XDG
// folders and TMPDIR, all in a temporary folder, and drives mapped to
// temporary folders. Nothing a test does through the platform reaches the
// real home, trash or settings. The session commands of host.ini are
// recorders that append their arguments to commandLog(). The recycle bin is
// the sandbox's home trash and the trash folders at the roots of the mapped
// drives, never those at the mount points of the host's devices.
//
// The default sandbox maps C: (fixed) and puts the program, Windows, system,
// temporary and user folders on it:
//   "C:\Program\", "C:\WINDOWS\", "C:\WINDOWS\system32\", "C:\Temp\",
//   "C:\Users\test\AppData\Roaming\", "...\Local\", "...\History\" and so on.

#include "tests/support/QtPrinters.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QTemporaryDir>

#include <map>

namespace testsupport {

class TestEnv
{
public:
    TestEnv();
    ~TestEnv();
    TestEnv(const TestEnv&) = delete;
    TestEnv& operator=(const TestEnv&) = delete;

    // Host folder of the whole sandbox.
    QString root() const;
    QString prefix() const;

    // Maps a drive to a new empty host folder (or to hostRoot when given)
    // and returns its host root. A type below 0 writes no type override, so
    // the type comes from the mount that holds the folder.
    QString addDrive(QChar letter, int type = 3, const QString& label = {}, const QString& hostRoot = {});
    void removeDrive(QChar letter);

    // Points the platform at a new prefix that it creates itself as on a
    // first start (C: is "/", the host's mounts are mapped, the application
    // data folders link to the sandbox's HOME), and returns its host folder.
    // Only the program folder is moved into the sandbox, so that nothing is
    // saved beside the test's executable.
    QString useFreshPrefix();

    // Writes a value of host.ini and makes the platform re-read it.
    void setHostValue(const QString& section, const QString& key, const QString& value);

    QString hostPath(const QString& windowsPath) const;
    // Creates the file (and its folders) with the given bytes.
    void writeFile(const QString& windowsPath, const QByteArray& bytes = {}) const;
    QByteArray readFile(const QString& windowsPath) const;
    void makeFolder(const QString& windowsPath) const;
    bool exists(const QString& windowsPath) const;

    // The program folder's file ("C:\Program\" + name) as a host path.
    QString programFile(const QString& name) const;

    // What the session-command recorders were asked to do, one line per call.
    QString commandLog() const;

private:
    QTemporaryDir m_dir;
    std::map<QByteArray, QByteArray> m_savedEnv;
};

} // namespace testsupport
