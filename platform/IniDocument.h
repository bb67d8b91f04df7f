#pragma once

// An INI document with the profile rules of the Windows view:
//  - "[Section]" lines open sections, "key=value" lines hold values, lines
//    starting with ";" are comments (kept when the document is written back);
//  - sections and keys are matched without regard to case, their first
//    spelling is kept;
//  - keys and values are trimmed of blanks at both ends, otherwise stored
//    verbatim: no escaping of "\", ";", "," or blanks inside a key;
//  - a file is read line by line: a line of valid UTF-8 as UTF-8, any other
//    line as Windows-1250 (old settings files). A file in UTF-16 or UTF-32
//    (with its byte-order mark, or UTF-16 told by its zero bytes) is read
//    whole in that encoding and written back in UTF-8. Lines end in LF, CR LF
//    or a lone CR; a line read with a lone CR is written back with CR LF. A
//    file with zero bytes that no encoding explains is no text: it reads as
//    an empty document and undecodable() says so;
//  - a line nothing changed (comments, blank lines, lines that are not
//    "key=value", a value written with the text it already held) is written
//    back byte for byte; new and changed lines are written as UTF-8 with CR LF
//    line ends. The file is replaced atomically (AtomicFile).

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace platform {

class IniDocument
{
public:
    IniDocument() = default;

    // Loads a file; a missing, unreadable or undecodable file gives an empty
    // document. Returns false when the file exists and could not be read, or
    // is no text (undecodable()).
    bool load(const QString& hostPath);
    // False, with an empty document, when the bytes are no text.
    bool parse(const QByteArray& bytes);
    // The last load or parse met bytes that are no text.
    bool undecodable() const { return m_undecodable; }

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
    // Removes every key of the section (and of its repeated blocks) for which
    // matches(key) holds, in one pass.
    void removeKeysIf(const QString& section, const std::function<bool(const QString& key)>& matches);
    void removeSection(const QString& section);
    // Sets many keys of one section at once, each as setValue would.
    void setValues(const QString& section, const std::vector<std::pair<QString, QString>>& values);
    // Calls f with each key of the section and its value, in file order.
    void forEachValue(const QString& section,
                      const std::function<void(const QString& key, const QString& value)>& f) const;

    QStringList sections() const;
    QStringList keys(const QString& section) const;

private:
    // A line that holds a value and was read from the file keeps only its
    // bytes: its key and value are decoded from them when asked for, so a
    // big file costs little more than its size.
    struct Line
    {
        QString key; // of a new or changed line
        QString value;
        QByteArray bytes;     // the line as read, with its "\r" if any; null once the line is new or changed
        bool isValue = false; // false for a comment, a blank line, a repeated key
    };
    static QString keyOf(const Line& line);
    static QString valueOf(const Line& line);
    struct Section
    {
        QString name;
        std::vector<Line> lines;
        // The blank lines after the section's last value or comment, which
        // set off the next section: new keys go before them.
        std::vector<Line> gap;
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

    // Moves the blank lines at the end of the last section into its gap.
    void closeSection();

    // The file's bytes: unchanged lines refer into them instead of holding copies.
    QByteArray m_source;
    std::vector<Line> m_preamble; // comments before the first section
    bool m_byteOrderMark = false;
    bool m_undecodable = false;
    std::vector<Section> m_sections;
    QHash<QString, size_t> m_sectionIndex; // folded name -> position in m_sections
};

} // namespace platform
