#include "ui/shared/MinimizeName.h"

#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

TEST(MinimizeName, DropsFoldersFromTheLeftThenTheDriveThenCutsTheName)
{
    const QFontMetrics canvas(QApplication::font());
    const QString path = "C:\\Program Files\\Common\\Quorvelle\\readme.txt";
    const auto width = [&](const QString& text) { return canvas.horizontalAdvance(text); };

    // Each stage of the shortening, given exactly its own width, is the result.
    const QString stages[] = {
        path,
        "C:\\...\\Common\\Quorvelle\\readme.txt",
        "C:\\...\\Quorvelle\\readme.txt",
        "C:\\...\\readme.txt",
        "...\\readme.txt",
        "readme.txt",
    };
    for (const QString& stage : stages) {
        SCOPED_TRACE(stage.toStdString());
        EXPECT_EQ(MinimizeName(path, canvas, width(stage)), stage);
    }

    // Narrower than the bare name: cut in the middle, never wider than asked.
    for (int max : {width("readme.txt") - 1, width("r...t"), width("..."), 1}) {
        SCOPED_TRACE(max);
        const QString shown = MinimizeName(path, canvas, max);
        EXPECT_LE(width(shown), max);
        if (max >= width("...")) {
            EXPECT_TRUE(shown.contains("...")) << shown.toStdString();
        }
    }
    EXPECT_EQ(MinimizeName("readme.txt", canvas, 10000), "readme.txt");
}

} // namespace
