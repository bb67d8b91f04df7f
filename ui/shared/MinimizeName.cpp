#include "ui/shared/MinimizeName.h"

#include "platform/NameMapping.h"

#include <QFontMetrics>

#include <algorithm>

namespace {

const QString kDots = QStringLiteral("...");

// "\a\b\" -> "\...\b\", "...\b\" -> "...\" and so on: the first folder of
// the folder part gives way to "...".
void CutFirstDirectory(QString& Dir)
{
    const bool root = Dir.startsWith(QLatin1Char('\\'));
    if (root) {
        Dir.remove(0, 1);
    }
    if (Dir.startsWith(kDots + QLatin1Char('\\'))) {
        Dir.remove(0, 4);
    }
    const qsizetype slash = Dir.indexOf(QLatin1Char('\\'));
    if (slash >= 0) {
        Dir = kDots + QLatin1Char('\\') + Dir.mid(slash + 1);
    } else {
        Dir.clear();
    }
    if (root) {
        Dir.prepend(QLatin1Char('\\'));
    }
}

} // namespace

QString MinimizeName(const QString& FileName, const QFontMetrics& Canvas, int MaxLen)
{
    // Cut by the Windows spelling, where every "\" is a separator; measured
    // and returned as the host's text.
    const auto width = [&Canvas](const QString& text) { return Canvas.horizontalAdvance(platform::displayName(text)); };
    QString result = FileName;
    const qsizetype split = std::max(FileName.lastIndexOf(QLatin1Char('\\')), FileName.lastIndexOf(QLatin1Char(':')));
    QString dir = FileName.left(split + 1);
    const QString name = FileName.mid(split + 1);
    QString drive;
    if (dir.size() >= 2 && dir.at(1) == QLatin1Char(':')) {
        drive = dir.left(2);
        dir.remove(0, 2);
    }
    while ((!dir.isEmpty() || !drive.isEmpty()) && width(result) > MaxLen) {
        if (dir == QStringLiteral("\\...\\")) {
            drive.clear();
            dir = kDots + QLatin1Char('\\');
        } else if (dir.isEmpty()) {
            drive.clear();
        } else {
            CutFirstDirectory(dir);
        }
        result = drive + dir + name;
    }
    if (width(result) > MaxLen) {
        // The name alone is too wide: cut it in the middle, keeping its start
        // and its extension in view.
        const int dotsWidth = Canvas.horizontalAdvance(kDots);
        if (dotsWidth > MaxLen) {
            return {};
        }
        qsizetype keep = result.size();
        QString cut;
        do {
            --keep;
            const qsizetype head = (keep + 1) / 2;
            cut = result.left(head) + kDots + result.right(keep - head);
        } while (keep > 0 && width(cut) > MaxLen);
        result = cut;
    }
    return platform::displayName(result);
}
