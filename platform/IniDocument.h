#pragma once

// An INI document with the profile rules of the Windows view:
//  - "[Section]" lines open sections, "key=value" lines hold values, lines
//    starting with ";" are comments (kept when the document is written back);
//  - sections and keys are matched without regard to case, their first
//    spelling is kept;
//  - keys and values are trimmed of blanks at both ends, otherwise stored
//    verbatim: no escaping of "\", ";", "," or blanks inside a key;
//  - a file is read line by line: a line of valid UTF-8 as UTF-8, any other
//    line as Windows-1250 (old settings files);
//  - a line nothing changed (comments, blank lines, lines that are not
//    "key=value", a value written with the text it already held) is written
//    back byte for byte; new and changed lines are written as UTF-8 with CR LF
//    line ends. The file is replaced atomically (AtomicFile).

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

    // Writes the document to the file atomically (AtomicFile). On failure the
    // old file is left as it was.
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
        QString key; // empty for a line that holds no value: a comment, a blank line, a repeated key
        QString value;
        QByteArray bytes; // the line as read, with its "\r" if any; null once the line is new or changed
    };
    struct Section
    {
        QString name;
        std::vector<Line> lines;
        QHash<QString, size_t> keyIndex; // folded key -> its line
        QByteArray header;               // the "[name]" line as read; null for a new section
        // A section named again further down the file stays a block of its
        // own in its place; its keys belong to the first block of the name.
        bool repeat = false;
        std::vector<size_t> repeats; // of a first block: its repeated blocks
    };

    // Names are looked up through case-folded indexes, so that big documents
    // (the registry store) read and write in linear time.
    static QString lookupName(const QString& name);
    Section* findSection(const QString& name);
    const Section* findSection(const QString& name) const;
    Section& addSection(const QString& name);
    // The line of a key in the first block of a section or in its repeats.
    Line* findLine(Section& section, const QString& key);
    const Line* findLine(const Section& section, const QString& key) const;
    static void reindex(Section& section);
    void rebuildSectionIndex();

    std::vector<Line> m_preamble; // comments before the first section
    bool m_byteOrderMark = false;
    std::vector<Section> m_sections;
    QHash<QString, size_t> m_sectionIndex; // folded name -> position in m_sections
};

} // namespace platform
