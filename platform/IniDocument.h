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
//    line with a zero byte that no encoding explains is damaged: it means
//    nothing and is written back as it stands. A file made mostly of such
//    lines is no text: it reads as an empty document and undecodable() says
//    so;
//  - a line nothing changed (comments, blank lines, lines that are not
//    "key=value", a value written with the text it already held) is written
//    back byte for byte; new and changed lines are written as UTF-8 with CR LF
//    line ends. The file is replaced atomically (AtomicFile).

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace platform {

class IniDocument
{
    struct Line;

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
    void removeSection(const QString& section);

    // The value of a key as forEachValue hands it over: decoded only when asked for.
    class LazyValue
    {
    public:
        QString text() const;

    private:
        friend class IniDocument;
        LazyValue(const IniDocument& doc, const Line& line) : m_doc(doc), m_line(line) {}
        const IniDocument& m_doc;
        const Line& m_line;
    };
    // Calls f with each key of the section and its value, in file order. The
    // key is valid only during the call.
    void forEachValue(const QString& section,
                      const std::function<void(const QString& key, const LazyValue& value)>& f) const;

    // Rewrites a block of keys of a section in one pass. Each key of the
    // section (and of its repeated blocks) for which slot(key) gives a number
    // leaves its place; then every value of values is added at the end of the
    // section, in order, under keyOf(its position). A key whose slot lies
    // outside values is removed. A value equal to the one the key's old line
    // held keeps that line as it stood, byte for byte.
    void rewriteKeys(const QString& section, const std::function<std::optional<qsizetype>(const QString& key)>& slot,
                     const QStringList& values, const std::function<QString(qsizetype position)>& keyOf);

    QStringList sections() const;
    QStringList keys(const QString& section) const;

private:
    // A line as read keeps only its place in the file's bytes: its key and
    // value are decoded from them when asked for, so a big file costs little
    // more than its size. A new or changed line holds its key and value in
    // m_edits.
    struct Line
    {
        qsizetype begin = 0; // in m_source
        qsizetype size = 0;  // with its "\r" if any, without the "\n"
        // Of a value line whose key is ASCII: the key lies in the bytes
        // [keyStart, eq) from begin (less trailing blanks), "=" at eq.
        quint32 keyStart = 0;
        quint32 eq = 0;
        quint32 hash = 0;     // of the case-folded key, for a value line
        qint32 edit = -1;     // index in m_edits of a new or changed line
        bool isValue = false; // false for a comment, a blank line, a repeated key
        bool asciiKey = false;
    };
    struct Edit
    {
        QString key;
        QString value;
    };
    // A block's keys: open addressing over the lines' hashes.
    class KeyIndex
    {
    public:
        void clear();
        void insert(quint32 hash, size_t line);
        // Calls matches(line) for each line of that hash in the order they
        // were inserted until it answers true; that line, or -1.
        template <typename Matches>
        qint64 find(quint32 hash, Matches matches) const;

    private:
        void grow();
        std::vector<std::pair<quint32, quint32>> m_slots; // (hash, line + 1); line 0 is free
        size_t m_used = 0;
    };
    struct Section
    {
        QString name;
        std::vector<Line> lines;
        // The blank lines after the section's last value or comment, which
        // set off the next section: new keys go before them.
        std::vector<Line> gap;
        KeyIndex keyIndex;
        Line header;            // the "[name]" line as read
        bool hasHeader = false; // false for a new section
        // A section named again further down the file stays a block of its
        // own in its place; its keys belong to the first block of the name.
        bool repeat = false;
        std::vector<size_t> repeats; // of a first block: its repeated blocks
    };

    QString keyOf(const Line& line) const;
    QString valueOf(const Line& line) const;
    QByteArrayView bytesOf(const Line& line) const;
    // Of a line as read with an ASCII key: the key's bytes, and the value's
    // bytes less the ASCII blanks around it.
    QByteArrayView asciiKeyBytes(const Line& line) const;
    QByteArrayView asciiValueBytes(const Line& line) const;
    // Whether the line's value is value (as setValue stores it).
    bool holdsValue(const Line& line, const QString& value) const;
    // keyOf(line) into key, reusing its buffer.
    void keyInto(const Line& line, QString& key) const;
    // Whether the line's key, case-folded, is folded.
    bool keyIs(const Line& line, QStringView folded) const;

    // Names are looked up through case-folded indexes, so that big documents
    // read and write in linear time.
    static QString lookupName(const QString& name);
    Section* findSection(const QString& name);
    const Section* findSection(const QString& name) const;
    Section& addSection(const QString& name);
    // The line of a key (folded, with its hash) in the first block of a
    // section or in its repeats: (block, line), or nullopt.
    std::optional<std::pair<size_t, size_t>> findLine(const Section& section, QStringView folded, quint32 hash) const;
    Line* findLine(Section& section, const QString& key);
    const Line* findLine(const Section& section, const QString& key) const;
    static void reindex(Section& section);
    void rebuildSectionIndex();
    // Adds a value line to the end of a section's first block.
    void appendLine(Section& section, Line line);

    // Moves the blank lines at the end of the last section into its gap.
    void closeSection();

    // The file's bytes: lines as read refer into them instead of holding copies.
    QByteArray m_source;
    std::vector<Edit> m_edits;
    std::vector<Line> m_preamble; // comments before the first section
    bool m_byteOrderMark = false;
    bool m_undecodable = false;
    std::vector<Section> m_sections;
    QHash<QString, size_t> m_sectionIndex; // folded name -> position in m_sections
};

} // namespace platform
