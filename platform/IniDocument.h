#pragma once

// An INI document with the profile rules of the Windows view:
//  - "[Section]" lines open sections, "key=value" lines hold values, lines
//    starting with ";" are comments (kept when the document is written back);
//  - sections and keys are matched without regard to case, their first
//    spelling is kept;
//  - keys and values are trimmed of blanks at both ends, otherwise stored
//    verbatim: no escaping of "\", ";", "," or blanks inside a key;
//  - a file is read as UTF-8, or as Windows-1250 when its bytes are not valid
//    UTF-8; it is always written as UTF-8 with CR LF line ends, atomically.

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace platform {

class IniDocument
{
public:
    IniDocument() = default;

    // Loads a file; a missing or unreadable file gives an empty document.
    // Returns false only when the file exists and could not be read.
    bool load(const QString& hostPath);
    void parse(const QByteArray& bytes);

    // Writes the document to the file atomically (a temporary file renamed
    // over the old one). On failure the old file is left as it was.
    bool save(const QString& hostPath) const;
    QByteArray serialize() const;

    bool hasSection(const QString& section) const;
    bool hasKey(const QString& section, const QString& key) const;
    // The value, or defaultValue when the key is absent.
    QString value(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    void setValue(const QString& section, const QString& key, const QString& value);
    void removeKey(const QString& section, const QString& key);
    void removeSection(const QString& section);

    QStringList sections() const;
    QStringList keys(const QString& section) const;

private:
    struct Line
    {
        QString key; // empty for a comment or blank line
        QString value;
        QString raw; // the line as read, for comments
    };
    struct Section
    {
        QString name;
        std::vector<Line> lines;
        QHash<QString, size_t> keyIndex; // folded key -> its line
    };

    // Names are looked up through case-folded indexes, so that big documents
    // (the registry store) read and write in linear time.
    static QString lookupName(const QString& name);
    Section* findSection(const QString& name);
    const Section* findSection(const QString& name) const;
    Section& addSection(const QString& name);
    const Line* findLine(const Section& section, const QString& key) const;
    static void reindex(Section& section);

    std::vector<Line> m_preamble; // comments before the first section
    std::vector<Section> m_sections;
    QHash<QString, size_t> m_sectionIndex; // folded name -> position in m_sections
};

} // namespace platform
