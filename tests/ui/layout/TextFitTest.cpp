// Every text of every window fits the space that shows it, at the host's
// default font and at a larger one.

#include "tests/gallery/TextFit.h"
#include "tests/gallery/WindowGallery.h"

#include <QApplication>
#include <QFont>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class TextFitTest : public ::testing::TestWithParam<int>
{};

TEST_P(TextFitTest, EveryTextOfEveryWindowFits)
{
    const QFont original = QApplication::font();
    if (GetParam() > 0) {
        QFont larger = original;
        larger.setPointSize(GetParam());
        QApplication::setFont(larger);
    }
    QStringList visited;
    QStringList failures;
    {
        WindowGallery gallery;
        gallery.visitAll([&](const QString& name, QWidget* window) {
            visited << name;
            const QList<CutText> cuts = FindCutTexts(window);
            if (!cuts.isEmpty()) {
                failures << name + QStringLiteral(":\n") + DescribeCutTexts(cuts);
            }
        });
    }
    QApplication::setFont(original);
    for (const char* name :
         {"main-window-bytes", "settings-1", "about", "console", "cleaner-1", "result-junk", "result-big-files",
          "result-duplicates", "quick-clean-summary", "internet-cache", "drive-details-1", "folder-statistics",
          "folder-statistics-types", "folder-statistics-list", "watcher", "watcher-message"}) {
        EXPECT_TRUE(visited.contains(QString::fromLatin1(name))) << name << " was not opened";
    }
    EXPECT_TRUE(failures.isEmpty()) << "font " << QApplication::font().family().toStdString() << ", "
                                    << (GetParam() > 0 ? GetParam() : original.pointSize()) << " pt\n"
                                    << failures.join(QStringLiteral("\n")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(FontSizes, TextFitTest, ::testing::Values(0, 11),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param > 0 ? "Points" + std::to_string(info.param) : std::string("HostDefault");
                         });

} // namespace
