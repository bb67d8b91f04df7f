// Takes a picture of every window of the program, opened with the realistic
// data of the window gallery, into a folder (docs/ by scripts/screenshots).
// Run it on a real display or under xvfb-run; it works in a sandbox of its
// own and never touches the real home folder or settings.

#include "platform/ui/MessageBox.h"
#include "platform/ui/ShellExecute.h"
#include "tests/gallery/WindowGallery.h"
#include "tests/support/Sandbox.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QLocale>
#include <QPixmap>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder> [name...]\n", argv[0]);
        return 2;
    }
    QTemporaryDir sandbox(QDir::tempPath() + "/quorvelle-shots-XXXXXX");
    if (!sandbox.isValid()) {
        return 2;
    }
    if (!testsupport::EnterSandbox(sandbox.path())) {
        return 2;
    }
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));

    QApplication app(argc, argv);
    // QUORVELLE_FONT_POINTS shows the windows at another font size.
    if (const int points = qEnvironmentVariableIntValue("QUORVELLE_FONT_POINTS"); points > 0) {
        QFont font = QApplication::font();
        font.setPointSize(points);
        QApplication::setFont(font);
    }
    platform::setMessageBoxHandler([](const platform::MessageBoxRequest&) { return int(platform::IDCANCEL); });
    platform::setShellExecuteHandler([](const platform::ShellExecuteRequest&) { return false; });
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QStringList wanted;
    for (int i = 2; i < argc; ++i) {
        wanted << QString::fromLocal8Bit(argv[i]);
    }
    int failed = 0;
    {
        WindowGallery gallery;
        gallery.visitAll([&](const QString& name, QWidget* window) {
            if (!wanted.isEmpty() && !wanted.contains(name)) {
                return;
            }
            const QString file = out.filePath(name + QStringLiteral(".png"));
            if (!window->grab().save(file)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
                ++failed;
            } else {
                std::printf("%s\n", qPrintable(file));
            }
        });
    }
    return failed == 0 ? 0 : 1;
}
