/*
 * Builds the folder and extension statistics in lists that own their heap items, and derives a
 * name's extension key and last path part. TExtInfo also keeps a hash from each key to the first
 * item holding it; Add updates it and Clear empties it.
 */
#include "ui/info/DirInfo.h"

TDirInfoItem* TDirInfo::Add(const QString& Path, qint32 FileCount, qint64 Size, qint32 FolderCount)
{
    TDirInfoItem* item = NewItem();
    item->Path = Path;
    item->FileCount = FileCount;
    item->Size = Size;
    item->FolderCount = FolderCount;
    return item;
}

TDirInfoItem* TDirInfo::NewItem()
{
    m_items.push_back(std::make_unique<TDirInfoItem>());
    return m_items.back().get();
}

TExtInfoItem* TExtInfo::Add(const QString& Extension, qint64 Size, qint64 Count)
{
    m_items.push_back(std::make_unique<TExtInfoItem>(Extension));
    TExtInfoItem* item = m_items.back().get();
    item->Size = Size;
    item->Count = Count;
    // value() returns the index already stored, so a repeated key keeps pointing at its first
    // item: ".txt" added at 0 and again at 3 still maps to 0.
    m_firstIndex.insert(Extension, m_firstIndex.value(Extension, static_cast<int>(m_items.size()) - 1));
    return item;
}

TExtInfoItem* TExtInfo::NewItem()
{
    return Add(QString(), 0, 0);
}

int TExtInfo::IndexOf(const QString& Extension) const
{
    return m_firstIndex.value(Extension, -1);
}

void TExtInfo::Clear()
{
    m_items.clear();
    m_firstIndex.clear();
}

QString ExtensionKey(const QString& FileName)
{
    // The scan runs from the end. "C:\a.b\Report.TXT" yields ".txt", while "a.b\file" stops at the
    // "\" and yields an empty key.
    for (qsizetype i = FileName.size() - 1; i >= 0; --i) {
        const QChar c = FileName[i];
        if (c == QLatin1Char('\\') || c == QLatin1Char(':')) {
            break;
        }
        if (c == QLatin1Char('.')) {
            QString key = FileName.mid(i);
            for (QChar& k : key) {
                if (k >= QLatin1Char('A') && k <= QLatin1Char('Z')) {
                    k = QChar(k.unicode() + ('a' - 'A'));
                }
            }
            return key;
        }
    }
    return QString();
}

QString LastPathPart(const QString& Path)
{
    const qsizetype slash = Path.lastIndexOf(QLatin1Char('\\'));
    if (slash < 0) {
        return QString();
    }
    return Path.mid(slash + 1);
}
