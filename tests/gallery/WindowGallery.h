#pragma once

// Every window of the program, opened in turn with realistic data in a
// sandbox of its own: four drives (one of terabytes, one low, one not
// ready), a folder of twenty near-equal subfolders and many small file
// types, full result lists of the three searches, a URL cache, a console
// run. Used by the text-fit test and by the screenshot tool.

#include "tests/support/TestEnv.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;
class StartupWindows;

class WindowGallery
{
public:
    WindowGallery();
    ~WindowGallery();
    WindowGallery(const WindowGallery&) = delete;
    WindowGallery& operator=(const WindowGallery&) = delete;

    // Shows each window (and each page of a window with pages), laid out,
    // and hands it to visit with a file-like name ("main-window",
    // "settings-2", ...); the window closes after the visit.
    using Visit = std::function<void(const QString& name, QWidget* window)>;
    void visitAll(const Visit& visit);

private:
    void makeData();
    void visitPages(const QString& name, QWidget* window, const Visit& visit);

    testsupport::TestEnv m_env;
    std::unique_ptr<StartupWindows> m_windows;
};
